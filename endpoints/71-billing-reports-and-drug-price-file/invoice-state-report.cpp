// invoice-state-report: the invoices of one payer (or of every payer,
// "0000000099") for the company's accounting period: state, place in
// capitation, billed value of the period, the journal's receivables balance
// and the difference.  "PASO" "1" checks that the payer has invoice headers;
// "PASO" "2" builds the report in the work file the front end names in
// "TEMPORAL" (a file directly in the temp folder, held against other builds
// of the same name until the answer) and answers one row per invoice.
//
// The build: the period from the control file; the journal pass books the
// payer's receivables entries per invoice (groups by company class); the
// invoice pass adds the headers admitted in the period with their period
// value; the voucher pass (every payer only) marks the invoices of the "C"
// and "E" vouchers of the period; the rows come back in key order.  A control
// file without a record is answered as its "10".  When no header is admitted
// in or after the period only the invoice pass is skipped.  A state digit
// without a text shows blanks.
#include <string>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/shared_lock.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-temporal-estado-factura.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace t = rec::temporal_estado_factura;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "invoice-state-report";
constexpr std::string_view kEveryPayer = "0000000099";

// The view is given its length of 2 because the literal holds a NUL, which would otherwise end it
// after the blank. An empty string counts as blank too.
bool blank_or_nul(std::string_view s) { return s.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos; }

// Company root, journal folder (through the checked builder) and `file`.
NameField journal_name(const Request& req, std::string_view file) {
  NameField name(100, req.data_root().name());
  name.append_item(rtrim(req.company_dir()));
  name.append_path_item(rtrim(req.item("journal-folder")));
  name.append(file);
  return name;
}

// A work-file name directly in the temp folder, or none.
bool in_temp_folder(std::string_view name) {
  // The comparison ignores case. The size test refuses the folder's own name, and what follows the
  // folder may hold no separator or colon and may not be "." or "..", so the name cannot lead into
  // another folder.
  const std::string folder = upper_ascii(Request::temp_folder());
  const std::string_view trimmed = rtrim(name);
  if (trimmed.size() <= folder.size() || upper_ascii(trimmed.substr(0, folder.size())) != folder) return false;
  const std::string_view rest = trimmed.substr(folder.size());
  return rest.find_first_of("\\/:") == std::string_view::npos && rest != "." && rest != "..";
}

// The accounting voucher types of the receivables entries and the prefix
// letter each gives to the invoice key.
bool prefix_of_type(std::string_view type, char* prefix) {
  static constexpr struct {
    const char* types[6];
    char prefix;
  } kTypes[] = {{{"30", "35", "36"}, 'T'},
                {{"40", "45", "46"}, 'P'},
                {{"50", "55", "56"}, 'A'},
                {{"34", "44", "54", "37", "47", "57"}, ' '},
                {{"1F"}, 'E'}};
  // Rows with fewer than six types leave null slots, which the `ty` test skips before comparing.
  // When no type matches, `*prefix` is left unset, so a caller may read it only after a true
  // result.
  for (const auto& k : kTypes)
    for (const char* ty : k.types)
      if (ty && type == ty) {
        *prefix = k.prefix;
        return true;
      }
  return false;
}

// The passes meet in the work file through record(), which merges by invoice key, so one invoice
// ends as one record whichever passes touch it. The journal pass must run before the invoice pass:
// it creates records in state 9, and the invoice pass replaces that with the header's state. What
// stays at 9 is an invoice with journal entries for which no later pass set a state. `temporal`
// must be open for input and output throughout.
struct Build {
  Request& req;
  File& temporal;
  const std::string nit;
  const std::string period;

  bool every_payer() const { return nit == kEveryPayer; }

  // A work record of `key`: `fresh` fills a new one, `update` an existing one.
  template <class Fresh, class Update>
  void record(std::string_view key, Fresh fresh, Update update) {
    // The lookup needs the key in the record area. After a miss the area is cleared and keyed
    // again, so `fresh` starts from an empty record, while `update` gets the stored one and
    // changes only the fields it names. Neither callback may touch the key.
    Record& w = temporal.rec;
    w.initialize();
    w.put(t::LLAVE, key);
    if (temporal.read(0)) {
      update(w);
      temporal.rewrite_must();
    } else {
      w.initialize();
      w.put(t::LLAVE, key);
      fresh(w);
      temporal.write_must();
    }
  }

  void journal_pass(char company_class) {
    namespace m = rec::movimiento_diario;
    File movimiento(req, rec::MOVIMIENTO_DIARIO, journal_name(req, "KQ-ARCHMOV.DAT"));
    movimiento.open_input();
    // Classes 2 and 4 begin with group 1409, class 6 with 1319 and the others with 1305. Classes 4
    // and 6 then take a second turn of the loop, with 1470 and 1384.
    std::string group = company_class == '2' || company_class == '4' ? "1409" : company_class == '6' ? "1319" : "1305";
    for (;;) {
      Record& e = movimiento.rec;
      e.initialize();
      e.put(0, 4, group);
      // Positions on the first four bytes only, so the pass begins at the first entry of the group
      // whatever follows in its key. The first entry above the group ends it.
      if (movimiento.start(0, Relation::GreaterEqual, 4)) {
        while (movimiento.next()) {
          if (e.bytes(0, 4) > std::string_view(group)) break;
          // An entry is booked only if it belongs to the payer, has one of the listed voucher
          // types and is not a negative amount carrying "ZZ " at byte 42.
          if (!every_payer() && e.bytes(11, 10) != nit) continue;
          char prefix;
          if (!prefix_of_type(e.bytes(34, 2), &prefix)) continue;
          const Decimal amount = e.num(m::VALOR);
          if (amount < Decimal() && e.bytes(42, 3) == "ZZ ") continue;
          book(e, prefix, amount);
        }
      }
      // The test on `group` makes the switch happen once: on the second turn it no longer matches
      // and the loop ends.
      if (company_class == '6' && group == "1319") group = "1384";
      else if (company_class == '4' && group == "1409") group = "1470";
      else break;
    }
    movimiento.close();
  }

  void book(const Record& e, char prefix, const Decimal& amount) {
    // The invoice number is read from byte 49 for prefix 'E' and from byte 22 for the others. A
    // number of five characters is moved right behind a zero so that it matches the
    // seven-character invoice key: "12345 " under prefix 'T' becomes "012345" and the key
    // "T012345".
    std::string number(e.bytes(prefix == 'E' ? 49 : 22, 6));
    if (prefix != 'E' && (number[5] == ' ' || number[5] == '\0')) number = "0" + number.substr(0, 4) + as_digit(number[4]);
    const std::string entry_nit = unsigned_image(e.bytes(11, 10));
    // The first entry of an invoice creates the record with state 9 and the entry's payer. Later
    // entries only add to the accounting value, so an invoice with several entries shows their
    // sum.
    record(
        std::string(1, prefix) + number,
        [&](Record& w) {
          w.set(t::ESTADO, 9);
          w.put(t::NIT, entry_nit);
          w.set(t::VALOR_CONTABLE, kept_in(amount, 13, 2));
        },
        [&](Record& w) { w.set(t::VALOR_CONTABLE, kept_in(w.num(t::VALOR_CONTABLE) + amount, 13, 2)); });
  }

  // The caller must have positioned the file on the admission-date key at the period. Headers then
  // come in date order, and the first one admitted in a later month ends the pass.
  void invoice_pass(File& numeracion) {
    Record& h = numeracion.rec;
    while (numeracion.next()) {
      if (h.get(n::FECHA_ING).substr(0, 6) > std::string_view(period)) break;
      // Leaves out an invoice whose discharge falls after the period. A header with a zero
      // discharge month is not held to this test.
      if (h.whole(n::MES_RET) != 0 && h.get(n::FECHA_RET).substr(0, 6) > std::string_view(period)) continue;
      if (!every_payer() && h.get(n::NIT_NUM) != nit) continue;
      const std::string key(h.get(n::LLAVE_NUM));
      // No capitation number means a plain event invoice. A capitation number equal to the
      // invoice's own key marks the mother invoice, and any other marks a daughter.
      const std::string klass = h.whole(n::FACTCAPIT_NRO) == 0        ? "EVENTO"
                                : h.get(n::FACTCAPIT_NUM) == key ? "MADRE CAPITA"
                                                                 : "HIJA CAPITA";
      Decimal billed, paid;
      // Keys beginning with 'O' to 'Z', such as 'P' and 'T', count only the billing slots dated in
      // the period. Other keys, such as 'A' and 'E', add up all ten slots whatever their date.
      const bool by_period = key[0] >= 'O' && key[0] <= 'Z';
      for (int k = 1; k <= 10; ++k) {
        if (!by_period || h.get(n::FECHA_FACT(k)) == period) billed = kept_in(billed + h.num(n::VLR_FACT(k)), 14, 2);
        if (h.get(n::SECU_ABON(k)).substr(8, 3) == "ZZ " && h.get(n::FECHA_ABON(k)).substr(0, 6) == period)
          paid = kept_in(paid + h.num(n::VLR_ABON(k)), 14, 2);
      }
      // The nine-digit number at offset 916 is taken off once, after the ten slots. With 100000
      // billed, 5000 in matching "ZZ " slots and 20000 here, `paid` is -15000 and the value 85000.
      paid = kept_in(paid - read_unsigned(h.data() + 916, 9, 0), 14, 2);
      const Decimal value = kept_in(billed + paid, 14, 2);
      // A zero value writes nothing, so an invoice the journal pass has already booked keeps its
      // state 9 and its blank class and dates.
      if (value.is_zero()) continue;
      const char state = as_digit(h.get(n::ESTADO_NUM)[0]);
      // Fields that both a new and an existing record take from the header. On a record from the
      // journal pass this replaces state 9; the payer booked there is kept.
      auto common = [&](Record& w) {
        w.put(t::ESTADO, std::string(1, state));
        w.put(t::CLASE, klass);
        w.put(t::FECHA_INGRESO, h.get(n::FECHA_ING));
        w.put(t::FECHA_RETIRO, h.get(n::FECHA_RET));
      };
      record(
          key,
          [&](Record& w) {
            common(w);
            w.put(t::NIT, unsigned_image(h.get(n::NIT_NUM)));
            w.set(t::VALOR_FACTURADO, kept_in(value, 13, 2));
          },
          [&](Record& w) {
            common(w);
            w.set(t::VALOR_FACTURADO, kept_in(w.num(t::VALOR_FACTURADO) + value, 13, 2));
          });
    }
  }

  void voucher_pass() {
    File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
    facturas.open_input();
    if (every_payer()) {
      Record& v = facturas.rec;
      v.initialize();
      // The second key starts at the first day of the period, for example "20230701" for period
      // "202307".
      v.put(fs::FECHA, period + "01");
      if (facturas.start(2, Relation::GreaterEqual)) {
        while (facturas.next()) {
          const std::string_view prefix = v.get(fs::PREFIJO);
          if (prefix != "C" && prefix != "E") continue;
          if (v.get(fs::FECHA).substr(0, 6) > std::string_view(period)) break;
          const std::string date(v.get(fs::FECHA));
          // Vouchers with prefix "C" and "E" both go to an invoice key beginning with "E". On an
          // existing record only an "E" voucher sets the state to 1, while a "C" voucher leaves
          // the state as it was.
          record(
              "E" + std::string(v.get(fs::NRO_CTA)),
              [&](Record& w) {
                w.set(t::ESTADO, 1);
                w.put(t::NIT, unsigned_image(v.get(fs::NIT)));
                w.put(t::FECHA_INGRESO, date);
                w.put(t::FECHA_RETIRO, date);
              },
              [&](Record& w) {
                if (prefix == "E") w.set(t::ESTADO, 1);
                w.put(t::COMPROBANTE, v.get(fs::LLAVE));
                w.put(t::SECUENCIA, v.get(fs::SECU_ABON_SALUD(1)).substr(0, 9));
                w.put(t::FECHA_INGRESO, date);
                w.put(t::FECHA_RETIRO, date);
              });
        }
      }
    }
    facturas.close();
  }
};

std::string amount(const Decimal& v) { return edit(v, "-Z(12).ZZ"); }

// State 9 is the one journal_pass() gives and is tested apart, since the table covers only 0 to 3.
// The range test keeps the index inside the table.
std::string_view state_text(std::string_view digit) {
  static constexpr std::string_view kTexts[] = {"ABIERTA", "CERRADA", "ANULADA", "BLOQUE."};
  if (digit == "9") return "SIN SAL";
  if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '3') return kTexts[digit[0] - '0'];
  return "";
}

// A null `w` gives a row with the same members and blank texts, which report_build() uses to close
// the list. The amounts come in already edited.
JsonElement row(const Record* w, std::string_view client, std::string_view accounting, std::string_view billed,
                std::string_view difference) {
  auto text = [&](const Field& f) { return w ? std::string(w->get(f)) : std::string(); };
  JsonElement e;
  e.pair("FACTURA", text(t::LLAVE), 7)
      .pair("NIT", text(t::NIT), 10)
      .pair("CLIENTE", client, 30)
      .pair("VALOR_CONTABILIDAD", accounting, 16)
      .pair("VALOR_FACTURACION", billed, 16)
      .pair("DIFERENCIA", difference, 16)
      .pair("DOCUMENTO", "", 15)
      .pair("ESTADO_FACTURA", w ? state_text(w->get(t::ESTADO)) : "", 7)
      .pair("COMPROBANTE", text(t::COMPROBANTE), 9)
      .pair("SECUENCIA", text(t::SECUENCIA), 9)
      .pair("TIPO_FACTURA", text(t::CLASE), 12)
      .pair("FECHA_INGRESO", text(t::FECHA_INGRESO), 8)
      .pair("FECHA_RETIRO", text(t::FECHA_RETIRO), 8);
  return e;
}

void payer_check(Request& req, const std::string& nit) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  numeracion.rec.initialize();
  // `nit` must be ten characters long, as its last one is indexed and passed through as_digit().
  // Positioning on an equal payer key is enough to prove a header exists, so no record is read.
  numeracion.rec.put(n::NIT_NUM, nit.substr(0, 9) + as_digit(nit[9]));
  if (!numeracion.start(3, Relation::Equal, 10)) req.fail("KQ-1", "08", kIdentifier);
  numeracion.close();
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

void report_build(Request& req, const std::string& nit) {
  File regcont(req, rec::REGCONT, journal_name(req, "KQ-REGCONT.DAT"));
  regcont.open_input();
  if (!regcont.next()) regcont.check(files::Status('1', '0'));
  // The period is six characters, year and month, so that it compares directly with the first six
  // of a stored date: "2023", "0" and "7" give "202307".
  std::string period(regcont.rec.bytes(16, 4));
  period += as_digit(regcont.rec.bytes(22, 1)[0]);
  period += as_digit(regcont.rec.bytes(23, 1)[0]);
  regcont.close();
  const std::string temporal_name = req.field("TEMPORAL", 70);
  if (blank_or_nul(temporal_name) || !in_temp_folder(temporal_name))
    req.fail("KQ-1", "FALTA NOMBRE DEL TEMPORAL", kIdentifier);
  if (blank_or_nul(req.field("HOSPITALIZACION", 1))) req.fail("KQ-1", "FALTA HOSPITALIZACION", kIdentifier);

  File temporal(req, rec::ARCHIVO_TEMPORAL_ESTADO_FACTURA, NameField(70, temporal_name));
  // The lock comes before open_output(), which empties the file; taken later, this build could
  // wipe the work file of another one still running.
  SharedFileLock lock(temporal);
  // Opening for output leaves an empty file, so no rows of an earlier build survive. It is then
  // opened again for input and output because record() has to read, rewrite and write.
  temporal.open_output();
  temporal.close();
  temporal.open_io();
  Build b{req, temporal, nit, period};
  b.journal_pass(req.company().get(rec::usuarios::TIPO_EMPRESA)[0]);

  // This file stays open after the invoice pass, because the answer loop reads headers by key from
  // it.
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_input();
  numeracion.rec.initialize();
  numeracion.rec.put(n::FECHA_ING, period);
  if (numeracion.start(7, Relation::GreaterEqual, 6)) b.invoice_pass(numeracion);
  b.voucher_pass();

  temporal.close();
  temporal.open_input();
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  terceros.open_input();
  JsonList list(req, "DATOS");
  Record& w = temporal.rec;
  w.initialize();
  // The scan starts just above a blank prefix with number zero. A blank sorts before the letters,
  // so invoices without a prefix letter come first and are included.
  w.put(t::LLAVE, " 000000");
  if (temporal.start(0, Relation::Greater)) {
    while (temporal.next()) {
      Record& h = numeracion.rec;
      // When the invoice has no header the area is cleared, otherwise the name fallback below
      // would show the description left by an earlier row.
      if (!numeracion.read_by_key(w.get(t::LLAVE))) h.initialize();
      const std::string client = terceros.read_by_key(w.get(t::NIT))
                                     ? terceros.rec.str(rec::terceros::NOMBRE)
                                     : std::string(h.get(n::DESCRIP_NUM));
      const Decimal accounting = w.num(t::VALOR_CONTABLE), billed = w.num(t::VALOR_FACTURADO);
      // The difference is billed minus accounting: 100000 billed against 120000 in the journal
      // shows -20000.
      list.add(row(&w, client, amount(accounting), amount(billed), amount(kept_in(billed - accounting, 14, 2))));
    }
  }
  list.close(row(nullptr, "", "", "", ""));
  temporal.close();
  numeracion.close();
  terceros.close();
  req.end_list();
}

void work(Request& req) {
  const std::string paso = req.field("PASO", 1);
  if (blank_or_nul(paso)) req.fail("KQ-1", "PASO INVALIDO", kIdentifier);
  const std::string nit = req.field("NIT", 10);
  if (is_blank(nit) || nit.find_first_not_of('\0') == std::string::npos)
    req.fail("KQ-1", "FALTA NIT POR DEFINIR", kIdentifier);
  if (paso == "1") return payer_check(req, nit);
  if (paso == "2") return report_build(req, nit);
  req.fail("KQ-1", "PASO NO DEFINIDO", kIdentifier);
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, {"journal-folder", 9}},
                       frames::current({.session_equal = true,
                                        .missing = missing::vali(missing::kUser),
                                        .company_record = true,
                                        .description_names = true}),
                       work,
                       {&rec::ARCHIVO_NUMERACION, &rec::REGCONT, &rec::MOVIMIENTO_DIARIO, &rec::FACTURA_SERVICIOS,
                        &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_TEMPORAL_ESTADO_FACTURA},
                       {answers::kList},
                       "Checks the payer and builds the invoice-state report of an accounting period"};

}  // namespace

IPS_MODULE(kReport)
