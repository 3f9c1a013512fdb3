// billing-filter-query: "paso" "1" checks that a service voucher carries the
// invoice of "factura", "paso" "2" that one is dated on or after "fecha"
// (each answers "PROCESO TERMINADO"); any other "paso" lists, as "CONSULTA",
// the service vouchers (and with the authorization switch the
// authorizations) of a period that pass the fourteen items of "filtrado",
// with the patient's affiliation, the co-payment and the receipt that paid
// it.  The vouchers go into a work file of the request's own (named by the
// operator of item 14, the time and a part of the request's own, within the
// 35 characters the receipts routine reads; removed at the end), which
// billing-filter-query-A completes from the journal before it is read back.
#include <atomic>
#include <string>
#include <unistd.h>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "endpoints/71-billing-reports-and-drug-price-file/billing-filter-query-a.h"
#include "endpoints/shared/billing-report-kit.h"
#include "routines/call-block.h"
#include "records/archivo-lotes.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-temporal-consulta.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios-ext.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;
namespace t = rec::temporal_consulta;

constexpr const char* kIdentifier = "billing-filter-query";
// Equals the size of work_file in the routine's block; the two must change together, or a name
// that passes here would no longer fit there.
constexpr size_t kRoutineNameWidth = 35;

// The order is the contract with enum Filter below: split_items answers the values by position, so
// an item added, moved or removed here needs the same change there.
const std::vector<Item> kFilterItems{{"entity-filter", 10, true},
                                     {"class-filter", 1},
                                     {"branch-filter", 2},
                                     {"invoice-filter", 7},
                                     {"period-start", 8},
                                     {"period-end", 8},
                                     {"creating-operator-filter", 4},
                                     {"receipt-operator-filter", 4},
                                     {"receipt-period-flag", 1},
                                     {"authorization-switch", 1},
                                     {"copayment-switch", 1},
                                     {"patient-description-switch", 1},
                                     {"pending-switch", 1},
                                     {"operator-code", 4}};
// Positions in the vector that split_items returns for kFilterItems, used as f[kStart] and so on.
enum Filter {
  kEntity, kClass, kBranch, kInvoice, kStart, kEnd, kCreator, kReceiptOperator, kReceiptPeriod, kAuthorizations,
  kCopayment, kPatientDescription, kPending, kOperator
};

// Five characters that make the work file the request's own: the process
// and a count of the names it gave, in base 36.
std::string own_part() {
  static std::atomic<unsigned> count{0};  // no request's data: only how many names were given
  unsigned long long n = (static_cast<unsigned long long>(::getpid()) % 1296) * 46656 + (++count % 46656);
  std::string s(5, '0');
  for (int i = 4; i >= 0; --i, n /= 36) s[static_cast<size_t>(i)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
  return s;
}

// A name longer than the block's field is refused, not shortened, because a cut name would lead
// the routine to another file than the one created here.
NameField work_name(const Request& req, std::string_view operator_code) {
  NameField n = joined_work_file_name(Request::temp_folder(), {operator_code, req.time(), own_part()}, ".TMP");
  if (n.name().size() > kRoutineNameWidth) n.refuse();
  return n;
}

// Puts the value where key number `key` lies in an otherwise initialized record and positions the
// file on it. Only the success of the start matters: no record is read, and no match ends the
// request with status "08". Characters beyond `width` are dropped.
void check(Request& req, std::string_view field, size_t width, int key, Relation rel) {
  const std::optional<std::string> value = req.field_if(field);
  if (!value) req.fail("KQ-1", "FALTA DEFINIR FACTURA", kIdentifier);
  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  facturas.open_input();
  facturas.rec.initialize();
  const files::KeySpec& k = rec::FACTURA_SERVICIOS.keys[static_cast<size_t>(key)];
  facturas.rec.put(k.offset, k.length, value->substr(0, width));
  if (!facturas.start(key, rel)) req.fail_kq1("08");
  req.line("\"PROCESO TERMINADO\"");
  facturas.close();
}

// "A000000" passes every invoice that begins with "A", "A000123" only that one, and a leading "*"
// all of them. Both texts are read at their first character, so neither may be empty.
bool invoice_passes(std::string_view filter, std::string_view invoice) {
  if (filter[0] == '*') return true;
  if (read_unsigned(filter.data() + 1, 6, 0).is_zero()) return filter[0] == invoice[0];
  return filter == invoice;
}

// One Query serves one voucher file; both passes write to the same work file. `source` goes into
// TIPO_FAC as '0' for vouchers or '1' for authorizations, which source_text later turns into
// words. The files must be open before pass() runs.
struct Query {
  Request& req;
  std::vector<std::string> f;
  File& facturas;
  File& terceros;
  File& restriccion;
  File& pacientes;
  File& work;
  char source = '0';

  // The vouchers of the file in hand from the period start on.
  void pass() {
    Record& v = facturas.rec;
    // Clearing the record first leaves nothing of an earlier read in the rest of the key, so that
    // the start depends on the date alone.
    v.initialize();
    v.put(fs::FECHA, f[kStart]);
    if (!facturas.start(2, Relation::GreaterEqual)) return;
    // Decides what a voucher dated after the period does to the walk: with a wildcard invoice
    // filter it ends the loop, with one particular invoice it is only skipped and reading goes on.
    // The operator test comes first, so another operator's voucher never ends the loop.
    const bool every_invoice = f[kInvoice][0] == '*' || read_unsigned(f[kInvoice].data() + 1, 6, 0).is_zero();
    while (facturas.next()) {
      if (f[kCreator] != "****" && f[kCreator] != v.get(fs::OPER_ELAB)) continue;
      if (v.get(fs::FECHA) > std::string_view(f[kEnd])) {
        if (every_invoice) break;
        continue;
      }
      if (v.get(fs::FECHA) < std::string_view(f[kStart])) continue;
      if (f[kBranch] != "**" && f[kBranch] != v.get(fs::SUC)) continue;
      if (!report::passes(text_to_unsigned_whole(f[kEntity]).to_int(), v.whole(fs::NIT))) continue;
      if (!invoice_passes(f[kInvoice], v.get(fs::FACTURA))) continue;
      if (f[kClass] != "*" && f[kClass] != v.get(fs::CL)) continue;
      // A value above zero leaves the voucher out; zero and negative values stay in.
      if (v.num(fs::REFACTURA_CON_SIGNO) > Decimal()) continue;
      write(v);
    }
  }

  void write(const Record& v) {
    Record& w = work.rec;
    w.initialize();
    w.put(t::TIPO_FAC, std::string(1, source));
    w.put(t::COMPROBANTE, v.get(fs::LLAVE));
    routines::fill_from_voucher(w, v, terceros, pacientes);
    // The operator's name takes two steps: the operator code, widened to 14 characters, gives an
    // identification, and that gives the third party. An operator not on file keeps ten blanks, so
    // that id[9] can still be read. When no third party matches, the key itself stands as the
    // description and the city stays as initialized.
    std::string id(10, ' ');
    if (restriccion.read_by_key(fit(v.get(fs::OPER_ELAB), 14))) id = restriccion.rec.str(rec::restriccion::IDENTIFICACION);
    const std::string key = id.substr(0, 9) + as_digit(id[9]);
    if (terceros.read_by_key(key)) {
      w.put(t::DESCRIP_OPER, terceros.rec.get(rec::terceros::NOMBRE));
      w.put(t::CIUDAD_OPER, terceros.rec.get(rec::terceros::CIUDAD));
    } else {
      w.put(t::DESCRIP_OPER, key);
    }
    // Taken by byte position, not by field name: six bytes from 17325 and the nine that follow
    // from 17331. A change of the voucher layout would not reach these numbers, nor the 13366
    // below, by itself.
    w.put(t::RECIBO, v.bytes(17331, 9));
    w.put(t::FECHA_REC_8, v.bytes(17325, 6));
    w.put(t::OBSERV, v.get(fs::DETALLE).substr(0, 40));
    w.put(t::AUTORIZACION, v.bytes(13366, 20));
    w.put(t::ARTICULO, v.get(fs::ART(1)));
    w.put(t::UNIDAD, v.get(fs::UNSERV));
    work.write_must();
  }
};

// The picture fills 15 places (sign, eleven digits, point, two decimals); the added blank makes
// the 16 of the amount columns.
std::string amount(const Decimal& v) { return edit(v, "-Z(11).ZZ") + " "; }

// '1' maps to the first text and '4' to the last; anything else, a blank included, gives the
// fallback, so the index stays within the table.
std::string_view affiliation(char d) {
  static constexpr std::string_view kTexts[] = {"COTIZANTE", "BENEFICIARIO", "COT. PENSIONADO", "UPC ADICIONAL"};
  return d >= '1' && d <= '4' ? kTexts[d - '1'] : "SIN DETERMINAR";
}
std::string_view patient_type(char c) {
  static constexpr struct {
    char c;
    std::string_view text;
  } kTypes[] = {{'C', "CONTRIBUTIVO"}, {'S', "SUBSIDIADO"},   {'V', "VINCULADO"},    {'P', "PARTICULAR"},
                {'O', "OTRO TIPO"},    {'D', "DESPLAZ CONT"}, {'E', "DESPLAZ SUBS"}, {'F', "DESPLAZ VINC"}};
  for (const auto& k : kTypes)
    if (k.c == c) return k.text;
  return "SIN DETERMIN";
}
std::string_view copayment_type(char c) {
  static constexpr std::string_view kTexts[] = {"CO-PAGO", "CUOTA MODERAD", "PAGO CONTADO", "EXENTO"};
  return c >= '1' && c <= '4' ? kTexts[c - '1'] : "NO APLICA";
}
std::string_view source_text(char c) { return c == '0' ? "FACTUR" : c == '1' ? "AUTORI" : "NO APLICA"; }

// The object of a work record, or the blank closing object (w null).
JsonElement object(const Record* w, bool patient_description, std::string_view unit) {
  // With a null record these helpers give empty text, so the closing object has the same names and
  // widths as a listed one.
  auto text = [&](const Field& f) { return w ? std::string(w->get(f)) : std::string(); };
  auto decoded = [&](std::string_view s) { return w ? std::string(s) : std::string(); };
  // Five leading blanks leave 45 of the column's 50 characters for the name.
  const std::string described =
      w ? std::string(5, ' ') + (patient_description ? text(t::NOMBRE_PACIENTE) : text(t::DESCRIP_TER)) : "";
  const Decimal copay = w ? w->num(t::COPAGO) : Decimal(), receipt = w ? w->num(t::VALOR_REC) : Decimal();
  JsonElement e;
  // VALOR_REC shows the receipt without its sign, while NETO adds it with its sign: a co-payment
  // of 5000 and a stored receipt of -5000 show "00000005000" and a net of zero.
  e.pair("COMPROBANTE", text(t::COMPROBANTE), 9)
      .pair("FACTURA", text(t::FACTURA), 7)
      .pair("FECHA_COMPROBANTE", text(t::FECHA), 8)
      .pair("DESCRIP_FACT", described, 50)
      .pair("ID_PACIENTE", text(t::ID_PACIENTE), 15)
      .pair("TIPO_AFILIACION_PACI", decoded(affiliation(w ? w->get(t::TIPO_AFILIACION)[0] : ' ')), 15)
      .pair("ESTRATO_PACIENTE", text(t::ESTRATO_PACIENTE), 1)
      .pair("TIPO_PACIENTE", decoded(patient_type(w ? w->get(t::TIPO_PACIENTE)[0] : ' ')), 12)
      .pair("TIPO_COPAGO", decoded(copayment_type(w ? w->get(t::TIPO_COPAGO)[0] : ' ')), 13)
      .pair("TIPO_FAC", w ? "   " + std::string(source_text(w->get(t::TIPO_FAC)[0])) : "", 12)
      .pair("OPERADOR_CREO", text(t::OPER_CREO), 4)
      .pair("DECRIPOPER_CREO", text(t::DESCRIP_OPER), 45)
      .pair("CIUDOPER_CREO", text(t::CIUDAD_OPER), 45)
      .pair("OPERADOR_MOD", text(t::OPER_MOD), 4)
      .pair("OPERADOR_REC", text(t::OPER_REC), 4)
      .pair("FECHA_ELAB", text(t::FECHA_MOD), 8)
      .pair("FECHA_REC", w ? " " + text(t::FECHA_REC_8) : "", 9)
      .pair("LOTE_REC", text(t::LOTE_REC), 8)
      .pair("NRO_REC", text(t::NRO_REC), 8)
      .pair("EPS_PACIENTE", text(t::EPS_PACIENTE), 6)
      .pair("VALOR_COMPROBANTE", w ? amount(w->num(t::VALOR)) : "", 16)
      .pair("COPAGO_COMPROBANTE", w ? amount(copay) : "", 16)
      .pair("VALOR_REC", w ? digits(receipt.abs().to_int(), 11) : "", 16)
      .pair("NETO", w ? amount(copay + receipt) : "", 16)
      .pair("OBSERV", text(t::OBSERV).substr(0, w ? 9 : 0), 9)
      .pair("AUTORIZACION", text(t::AUTORIZACION).substr(0, w ? 9 : 0), 9)
      .pair("ARTICULO", text(t::ARTICULO).substr(0, w ? 15 : 0), 15)
      .pair("UNIDAD_SERVICIO", unit, 35);
  return e;
}

// Must run after the routine, since the co-payment and receipt tests need the completed records.
void read_back(Request& req, File& work, const std::vector<std::string>& f) {
  work.open_input();
  File unidades(req, rec::ARCHIVO_UNID_SERV, req.company_name(rec::ARCHIVO_UNID_SERV.default_name));
  unidades.open_input();
  JsonList list(req, "CONSULTA");
  const Record& w = work.rec;
  while (work.next()) {
    const Decimal copay = w.num(t::COPAGO), receipt = w.num(t::VALOR_REC);
    // The pending switch takes precedence: with it at "S" the co-payment switch is not looked at.
    // A co-payment of 5000 with a receipt of -5000 is left out; with -3000, 2000 remains and the
    // record is listed.
    if (f[kPending] == "S") {
      if ((copay + receipt).is_zero()) continue;
    } else if (f[kCopayment] == "S" && copay.is_zero()) {
      continue;
    }
    const std::string unit = unidades.read_by_key(w.get(t::UNIDAD)) ? unidades.rec.str(rec::unid_serv::DESCRIP) : "NO EXISTE";
    list.add(object(&w, f[kPatientDescription] == "S", unit));
  }
  list.close(object(nullptr, false, ""));
  unidades.close();
  work.close();
}

// Selection writes the work file, the routine completes it by name, and read_back turns it into
// the answer. Each stage closes the work file before the next one opens it.
void query(Request& req) {
  const std::optional<std::string> filtrado = req.field_if("filtrado");
  if (!filtrado) req.fail("KQ-1", "DATOS DEL FILTRADO NO DEFINIDOS", kIdentifier);
  const std::vector<std::string> f = split_items(*filtrado, kFilterItems);

  File facturas(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req));
  File terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name());
  File restriccion(req, rec::ARCHIVO_RESTRICCION, req.data_name(std::string_view(rec::ARCHIVO_RESTRICCION.default_name).substr(1)));
  File pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name());
  for (File* file : {&facturas, &terceros, &restriccion, &pacientes}) file->open_input();

  routines::BillingFilterQueryABlock b;
  // The blank return code is what marks success later, because the routine touches it only on
  // failure.
  routines::blank_fields(b);
  move_text(b.server, sizeof b.server, req.server_name(30).name());
  move_text(b.company_dir, sizeof b.company_dir, "\\" + std::string(req.company_dir()));

  File work(req, rec::ARCHIVO_TEMPORAL_CONSULTA, work_name(req, f[kOperator]));
  report::create_work_file(work);
  Query q{req, f, facturas, terceros, restriccion, pacientes, work};
  facturas.rec.initialize();
  facturas.rec.put(fs::FECHA, f[kStart]);
  // pass() repeats this start but returns quietly when it finds nothing. Doing it here first makes
  // a period start beyond the last voucher a failure "08", before the authorizations are tried.
  if (!facturas.start(2, Relation::GreaterEqual)) req.fail_kq1("08");
  q.pass();
  if (f[kAuthorizations] == "S") {
    facturas.close();
    // Query reads this file through the voucher's field positions and key number 2, so both record
    // layouts must agree on them. Its name is the voucher file's with only the file part replaced.
    File autorizaciones(req, rec::FACTURA_SERVICIOS_EXT, facturas.name);
    autorizaciones.name.replace_first("KQ-FACSA.DAT", "KQ-FACEX.DAT");
    // An authorization file that does not open is passed over, and the list then holds vouchers
    // only.
    if (autorizaciones.try_open(OpenMode::Input).ok()) {
      Query second{req, f, autorizaciones, terceros, restriccion, pacientes, work, '1'};
      second.pass();
      autorizaciones.close();
    }
  } else {
    facturas.close();
  }
  // The work file has to be closed here, as the routine changes it through the name in the block.
  for (File* file : {&work, &pacientes, &terceros, &restriccion}) file->close();

  move_text(b.work_file, sizeof b.work_file, work.name.name());
  // The widths written out from here on repeat the array sizes of BillingFilterQueryABlock and
  // must follow any change there.
  move_text(b.period_start, 8, f[kStart]);
  move_text(b.period_end, 8, f[kEnd]);
  move_text(b.class_filter, 1, f[kClass]);
  move_text(b.invoice_filter, 7, f[kInvoice]);
  move_text(b.creating_operator, 4, f[kCreator]);
  move_text(b.receipt_operator, 4, f[kReceiptOperator]);
  move_text(b.receipt_period, 1, f[kReceiptPeriod]);
  move_text(b.branch_filter, 2, f[kBranch]);
  routines::BILLING_FILTER_QUERY_A(req, b);
  // Compared as text: two blanks sort below "0 " and pass, while a status such as "35" sorts above
  // and fails. Even "00" would count as a failure, so success must leave the code blank.
  if (std::string_view(b.code, 2) > "0 ")
    req.fail("KQ-2", std::string_view(b.code, 2), std::string_view(b.message, 35));
  read_back(req, work, f);
}

void work(Request& req) {
  const std::optional<std::string> paso = req.field_if("paso");
  // Only the first character before any "|" counts. The appended blank gives an empty value a
  // character to read, so it falls through to the listing, as a missing "paso" does.
  const char mode = paso ? paso->substr(0, paso->find('|')).append(" ")[0] : ' ';
  if (mode == '1')
    check(req, "factura", 7, 3, Relation::Equal);
  else if (mode == '2')
    check(req, "fecha", 8, 2, Relation::GreaterEqual);
  else
    query(req);
  req.end_list();
}

// The file list also names the journal, which is not opened by the code here but walked by the
// routine that query() calls.
const Endpoint kQuery{kIdentifier,
                      {kSessionKey, kCompanyDir, kPathPiece},
                      frames::kCompanyCreatedKq2Described,
                      work,
                      {&rec::FACTURA_SERVICIOS, &rec::FACTURA_SERVICIOS_EXT, &rec::ARCHIVO_TERCEROS,
                       &rec::ARCHIVO_RESTRICCION, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TEMPORAL_CONSULTA,
                       &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_USUARIOS, &rec::MOVIMIENTO_DIARIO, &rec::ARCHIVO_LOTES},
                      {answers::kList},
                      "Tells whether an invoice or a date has vouchers, or lists a period's vouchers through filters"};

}  // namespace

IPS_MODULE(kQuery)
