// CSV-CONAUTO: the capitation service voucher of an imported invoice.
#include "routines/billing/csv-conauto-capitation-voucher.h"

#include <memory>
#include <vector>

#include "frame/setting_lists.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/billing/detail-line-price.h"
#include "routines/call-block.h"
#include "routines/postings/last-voucher-number.h"
#include "vocabulary/dates.h"
#include "vouchers/free_number_write.h"

namespace ips::routines {

CsvConautoBlock::CsvConautoBlock() { blank_block(*this); }
bool CsvConautoBlock::failed() const { return return_failed(*this); }

namespace {
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;

// The letters C, E and U are left out, the same three that valid_batch_prefix refuses.
constexpr std::string_view kSeriesLetters = "ABDFGHIJKLMNOPQRSTVWXYZ";
const std::string kPatient = "000000000000001";

// Codes "07", "08" and "09" come from DETAIL_LINE_PRICE, the others from post. A code added to
// either needs its text here, or the caller gets a blank check for an invoice that was not posted.
const char* message_of(std::string_view check) {
  if (check == "03") return "ERROR EN FECHA DE FACTURA";
  if (check == "04") return "ERROR EN PREFIJO";
  if (check == "05") return "ERROR FACTURA NO EXISTE";
  if (check == "07") return kPriceTooLarge;
  if (check == "08") return "NO EXISTE CONVENIO";
  if (check == "09") return "NO EXISTE TABLA CUPS";
  if (check == "17") return "NO EXISTE CODIGO CUPS";
  if (check == "18") return "CAPITA YA CONTABILIZADA";
  return "";
}

// The digit test comes first because std::stoi throws on text that does not start with a number.
// Both bounds belong to the range.
bool in_range(std::string_view s, int low, int high) {
  if (!all_digits(s)) return false;
  int v = std::stoi(std::string(s));
  return v >= low && v <= high;
}

// A close whose failure is not the call's.
void quiet_close(File& f) {
  // An optional file may never have opened, and then there is nothing to close.
  if (!f.is_open()) return;
  try {
    f.close();
  } catch (const RoutineFailure&) {
  }
}

// One call's files, opened in the routine's order and closed on every road.
struct Files {
  Request& req;
  // Both strings must stay declared ahead of the files: members are built in declaration order,
  // and company() and shared() read them to name each file.
  std::string server, directory;
  File usuarios, servicios, ciudad, terceros, articulos, cups, tablas, tarifas, pacientes, numeracion, colegios;

  NameField company(std::string_view relative) const { return routine_file_name(server, directory, relative); }
  NameField shared(std::string_view relative) const { return routine_file_name(server, "", relative); }

  Files(Request& r, const CsvConautoBlock& b)
      : req(r),
        server(rtrim(std::string_view(b.server, 30))),
        directory(rtrim(std::string_view(b.directory, 35))),
        usuarios(r, rec::ARCHIVO_USUARIOS, company("\\CONTROL\\KQ-ARCHUSU.DAT")),
        servicios(r, rec::FACTURA_SERVICIOS, company("\\CONTROL\\KQ-FACSA.DAT")),
        ciudad(r, rec::ARCHIVO_CIUDAD, shared("\\PROG\\DATOS\\KQ-ARCHCIUD.DAT")),
        terceros(r, rec::ARCHIVO_TERCEROS, company("\\CONTROL\\KQ-ARCHTER.DAT")),
        articulos(r, rec::MAESTRO_ARTICULOS, company("\\CONTROL\\KQ-MAESART.DAT")),
        cups(r, rec::ARCHIVO_CUPS, shared("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT")),
        tablas(r, rec::ARCHIVO_TABLAS, company("\\CONTROL\\KQ-TABLA.DAT")),
        tarifas(r, rec::ARCHIVO_TARIFAS, company("\\CONTROL\\KQ-ARCHTAR.DAT")),
        pacientes(r, rec::ARCHIVO_PACIENTES, company("\\CONTROL\\KQ-PACIE.DAT")),
        numeracion(r, rec::ARCHIVO_NUMERACION, company("\\CONTROL\\KQ-NUMER.DAT")),
        colegios(r, rec::ARCHIVO_COLEGIOS, shared("\\PROG\\DATOS\\KQ-COLEG.DAT")) {
    // A file added to the struct must be added to all() too, or it misses this flag.
    for (File* f : all()) f->routine = true;
  }
  std::vector<File*> all() {
    return {&usuarios, &servicios, &ciudad, &terceros, &articulos, &cups, &tablas, &tarifas, &pacientes, &numeracion,
            &colegios};
  }
  // The tag a failure of `name` answers with.
  std::string tag_of(const std::string& name) {
    // The failure is matched by file name. Files with no tag here, such as the patients file,
    // answer with their own name, cut to the 45 characters of the block's message.
    if (name == usuarios.name.field()) return "NOM-USUAR-ECBL-LNK";
    if (name == servicios.name.field()) return "NOM-SALUD";
    if (name == ciudad.name.field()) return "NOM-CIUDA-ECBL-LNK";
    if (name == terceros.name.field()) return "NOM-TERCE-ECBL-LNK";
    if (name == cups.name.field()) return "NOM-CUPS-ECBL-LNK";
    if (name == tablas.name.field()) return "NOM-TAB-LNK";
    if (name == numeracion.name.field()) return "NOM-NUMER-LNK";
    if (name == colegios.name.field()) return "NOM-COL-ECBL-LNK";
    return name.substr(0, 45);
  }
  void open() {
    // Only the vouchers file is opened for writing, as it takes the new voucher; the users file is
    // absent because post has opened and closed it before this.
    servicios.open_io();
    ciudad.open_input();
    terceros.open_input();
    articulos.try_open(OpenMode::Input);  // its failures are not the call's
    cups.open_input();
    tablas.open_input();
    tarifas.try_open(OpenMode::Input);
    pacientes.open_input();
    numeracion.open_input();
    colegios.open_input();
  }
  void close() {
    ciudad.close();
    terceros.close();
    // The two files opened with try_open are closed quietly; a failure in closing the others goes
    // up to post and becomes the call's status.
    quiet_close(articulos);
    cups.close();
    numeracion.close();
    tablas.close();
    quiet_close(tarifas);
    colegios.close();
    servicios.close();
    pacientes.close();
  }
};

// True when the invoice holds a capitation voucher already: a voucher of
// branch "01", class "4" whose first line is the capitation line.
bool already_posted(File& servicios, std::string_view invoice_key) {
  // Key 3 brings the invoice's vouchers together, so the walk stops at the first one of another
  // invoice. On a match the found voucher stays in servicios.rec, and post reads its number and
  // date from there.
  Record& v = servicios.rec;
  v.initialize();
  v.put(fs::FACTURA, invoice_key);
  if (!servicios.start(3, Relation::Equal)) return false;
  while (servicios.next() && v.get(fs::FACTURA) == invoice_key)
    if (v.get(fs::SUC) == "01" && v.get(fs::CL) == "4" && v.get(fs::GRUPO(1)) == "XX" &&
        one_of(rtrim(v.get(fs::COD_ART(1))), {"CAPI", "99996"}))
      return true;
  return false;
}

// The lot of the capitation vouchers, as the call's block names its journal.
VoucherNumberBlock8 lot_block(const CsvConautoBlock& b) {
  // Number and date are left for the caller to fill, since the block serves to reserve a number,
  // to report the one taken and to catch up the lot.
  VoucherNumberBlock8 n;
  move_text(n.server, 30, std::string_view(b.server, 30));
  move_text(n.directory, 35, std::string_view(b.directory, 35));
  move_text(n.period, 9, std::string_view(b.period, 9));
  n.set_lot("84");
  return n;
}

// Its lots file the data root's shared one, its failures the files' names.
const Block8Form kForm{.company_lots = false, .tag_messages = false};

// The checks run first and each failing one replaces the code before it; pricing and the search
// for an earlier voucher run only while the code is "00". Only then is a number reserved, the
// voucher written and the lot told which number was used.
void post(Request& req, CsvConautoBlock& b, bool again) {
  reset_return(b);
  move_text(b.check, 30, "");
  // Built outside the try so that the handler can still ask it for the failing file's tag.
  Files f(req, b);
  try {
    f.usuarios.open_input();
    f.usuarios.rec.initialize();
    f.usuarios.next();
    f.usuarios.close();
    // The record buffer outlives the close, so the company's NIT can still be taken from it.
    const Decimal company_nit = f.usuarios.rec.num(rec::usuarios::NIT);
    f.open();

    const std::string key(b.invoice_key, 7);
    const Decimal amount = read_unsigned(b.amount, 14, 2);
    // For example, 123456789012.34 is kept as 23456789012.34.
    Decimal value = kept_in(amount, 13, 2);  // 11 whole digits: the highest one dropped
    std::string group = "XX", code = "CAPI";
    std::string check = "00";
    std::string table_code = "  ";

    // The invoice; without it no date of an earlier call is looked at.
    Record& h = f.numeracion.rec;
    h.initialize();
    // With a letter outside the series the header is not read at all, so "04" and "05" never
    // compete.
    const bool letter_ok = one_of(key[0], kSeriesLetters);
    bool found = false;
    if (letter_ok) {
      found = f.numeracion.read_by_key(key);
      if (!found) check = "05";
    }
    const std::string date = found ? unsigned_image(h.get(nu::FECHA_RET)) : std::string();
    // The test of found must come first: without a header the date is empty and substr(6, 2) would
    // throw. The text is year, month, day, so 20241301 fails on its month and 19941231 on its
    // year.
    if (found && (!in_range(date.substr(6, 2), 1, 31) || !in_range(date.substr(4, 2), 1, 12) ||
                  !in_range(date.substr(0, 4), 1995, 9999)))
      check = "03";
    if (!letter_ok) check = "04";

    if (!listed_number(Request::setting("lookup-exempt-nit", ""), company_nit)) {
      f.cups.rec.initialize();
      // The catalogue key is the two-character group and the code padded to 10, "XXCAPI" followed
      // by six blanks. The fallback code is taken without a look-up of its own.
      if (!f.cups.read_by_key(group + fit(code, 10))) {
        if (listed_number(Request::setting("fallback-code-nit", ""), company_nit))
          code = "99996";
        else
          check = "17";
      }
    }
    // An amount given by the caller is used as it is, and table_code then stays blank on the
    // voucher.
    if (check == "00" && value.is_zero()) {
      DetailLinePrice p;
      p.agreement = h.str(nu::CONVENIO_NUM);
      p.service_class = '4';
      p.item_code = group + fit(code, 10);
      p.quantity = Decimal::whole(1);
      // For the exempt company a missing tariff-table entry is no fault: the price comes back zero
      // with code "00", and the voucher is posted at zero.
      p.tolerant = listed_number(Request::setting("lookup-exempt-nit", ""), company_nit);
      DETAIL_LINE_PRICE(f.tarifas, f.tablas, p);
      check = p.code;
      value = p.value;
      table_code = p.table_code;
    }
    if (check == "00" && already_posted(f.servicios, key)) {
      check = "18";
      if (again) {
        // This is the record already_posted stopped at, so nothing may read or move in the
        // vouchers file between that call and this use.
        const Record& posted = f.servicios.rec;
        VoucherNumberBlock8 n = lot_block(b);
        move_text(n.number, 9, "000" + std::string(posted.get(fs::NRO)));
        // The lot's date has no century: 20240315 becomes 240315.
        move_text(n.date, 6, posted.str(fs::FECHA).substr(2, 6));
        catch_up_lot(req, n, kForm);
        // A lot that was brought up still goes on to the "18" message below and posts nothing;
        // only a failure to do so returns here, with a status and a blank check.
        if (return_failed(n)) {
          std::memcpy(b.code, n.code, 2);
          move_text(b.message, 45, n.file_message());
          f.close();
          return;
        }
      }
    }
    if (check != "00") {
      move_text(b.check, 30, message_of(check));
      f.close();
      return;
    }

    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    // already_posted knows the voucher by its branch, class, first group and code. Change any of
    // them here and there together, or a second call would post the invoice again.
    v.put(fs::SUC, "01");
    v.put(fs::CL, "4");
    v.put(fs::FECHA, date);
    v.put(fs::FACTURA, key);
    v.put(fs::NIT, unsigned_image(h.get(nu::NIT_NUM)));
    v.put(fs::ID_HISTORIA, kPatient);
    v.put(fs::FECHA_ING_ESTAD, date);
    v.put(fs::GRUPO(1), group);
    v.put(at(64, 15), code);
    // A quantity of 1.00, so the line's value is the whole amount.
    v.set(fs::CANT(1), Decimal(100, 2));
    v.set(fs::VLR(1), value);
    v.put(fs::PUERTA_ESTAD, "2");
    v.put(fs::TARIF, table_code);
    v.put(fs::COSTO, "01");
    v.put(fs::ESPEC_ELAB, "385");
    v.put(fs::EDAD_ELAB, "A035");
    v.put(fs::PERSONAL_ELAB, "2");
    v.put(fs::FINALID_ESTAD, "10");
    v.put(fs::UNSERV, "02");

    // The lot's next number, reserved under its counter's record lock; the
    // first key free of it, a key another request writes meanwhile ("22")
    // passed over too.
    VoucherNumberBlock8 n = lot_block(b);
    LAST_VOUCHER_NUMBER(req, n, kForm);
    if (return_failed(n)) {
      std::memcpy(b.code, n.code, 2);
      move_text(b.message, 45, n.file_message());
      f.close();
      return;
    }
    // The search starts at the reserved number, its last six digits, and may end at a higher one;
    // taken holds the number really used.
    std::optional<long long> taken =
        write_at_free_number(f.servicios, v, text_to_unsigned_whole(std::string_view(n.number + 3, 6)).to_int());
    if (!taken) {
      move_text(b.code, 2, "24");  // the lot is full: a file boundary, as the runtime calls it
      move_text(b.message, 45, "NOM-SALUD");
      f.close();
      return;
    }
    // The lot is told the number taken, not the one reserved: 123 goes in as "000000123".
    move_text(n.number, 9, "000" + digits(*taken, 6));
    move_text(n.date, 6, date.substr(2, 6));
    move_text(n.code, 2, "00");
    LAST_VOUCHER_NUMBER_LOTS(req, n, kForm);
    // The voucher is already written at this point, so a failure reported here concerns the lot's
    // record only.
    if (return_failed(n)) {
      std::memcpy(b.code, n.code, 2);
      move_text(b.message, 45, n.file_message());
    }
    f.close();
  } catch (const RoutineFailure& e) {
    std::memcpy(b.code, e.status.str().data(), 2);
    move_text(b.message, 45, f.tag_of(e.name));
  }
}

}  // namespace

void CSV_CONAUTO(Request& req, CsvConautoBlock& b) { post(req, b, false); }
void CSV_CONAUTO_AGAIN(Request& req, CsvConautoBlock& b) { post(req, b, true); }

}  // namespace ips::routines
