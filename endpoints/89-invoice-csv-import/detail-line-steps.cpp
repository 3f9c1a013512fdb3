/*
 * Works one invoice detail line through a fixed chain of steps, with LineWork carrying the results
 * from one to the next. derive must come first, since it sets the code, the class and the invoice
 * key; resolve_patient adds the patient that match_header writes into the invoice header, and
 * match_header finds the payer and agreement that pricing and the voucher need. An error code set
 * by a later step replaces an earlier one, so a line reports only the last. store_voucher files a
 * line that passed, while complete_voucher finishes the numbering of one already filed by a run
 * cut short.
 */
#include "endpoints/89-invoice-csv-import/detail-line-steps.h"

#include "endpoints/shared/header-patient-name.h"
#include "frame/setting_lists.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "routines/postings/last-voucher-number.h"
#include "vouchers/free_number_write.h"
#include "vouchers/numbering.h"
#include "vouchers/voucher_file.h"
#include "vocabulary/dates.h"

namespace ips::detail_lines {

namespace d = rec::detalle_fe;
namespace pac = rec::pacientes;
namespace num = rec::numeracion;
namespace fs = rec::factura_servicios;

RunFiles::RunFiles(Request& req)
    : terceros(req, rec::ARCHIVO_TERCEROS, req.third_party_name()),
      tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name)),
      tarifas(req, rec::ARCHIVO_TARIFAS, req.company_name(rec::ARCHIVO_TARIFAS.default_name)),
      servicios(req, rec::FACTURA_SERVICIOS, single_voucher_file_name(req)),
      articulos(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name)),
      cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name)),
      numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      pacientes(req, rec::ARCHIVO_PACIENTES, req.patient_name()) {}

// The first three files are only looked up, so they open for input. The other five are written by
// the steps below, and patients, articles, procedures and header patients already in the
// validating pass, so even a run that ends with failing lines needs them open for input and
// output.
void RunFiles::open() {
  terceros.open_input();
  tablas.open_input();
  tarifas.open_input();
  servicios.open_io();
  articulos.open_io();
  cups.open_io();
  numeracion.open_io();
  pacientes.open_io();
}

void RunFiles::close() {
  terceros.close();
  servicios.close();
  numeracion.close();
  articulos.close();
  cups.close();
  tablas.close();
  tarifas.close();
  pacientes.close();
}

// Both lists of numbers are tested here against the company's own number, so the steps only see
// two flags. The operator code is brought to four characters, the form in which ensure_item puts
// it into new articles and procedures.
RunSettings run_settings(Request& req) {
  RunSettings s;
  const Decimal nit = req.company().num(rec::usuarios::NIT);
  s.catalogue_tolerant = listed_number(Request::setting("catalogue-tolerant-tax-number", ""), nit);
  s.no_procedure_creation = listed_number(Request::setting("no-procedure-creation-tax-number", ""), nit);
  s.operator_code = fit(Request::setting("creation-operator-code", ""), 4);
  s.code_pairs = Request::setting("detail-import-item-code-pairs", "");
  return s;
}

namespace {

// The service class of the outside system's kind of service (field 19).
char service_class_of(std::string_view kind) {
  // The kind is padded to two characters, so a single digit matches with its trailing blank: "1"
  // becomes "1 " and gives '5', whereas "01" matches nothing and falls through to '7'. The class
  // decides much further on: '0' makes the line an article rather than a procedure, and the
  // voucher series is "8" and the class, so kind "28" is numbered in series "80".
  std::string k = fit(kind, 2);
  if (one_of(k, {"1 ", "2 ", "3 ", "4 "})) return '5';
  if (one_of(k, {"8 ", "9 ", "10", "17", "18", "41", "99"})) return '4';
  if (k == "13") return '2';
  if (one_of(k, {"14", "44"})) return '3';
  if (one_of(k, {"28", "29", "30", "31", "32"})) return '0';
  return '7';  // "5" to "7", "16", "34", "36", "43" and anything else
}

// Field 21 replaced by the internal code of the pair whose outside code it
// is ("OUTSIDE=INTERNAL" pairs separated by ",").
std::string replaced_code(std::string_view code, std::string_view pairs) {
  size_t start = 0;
  while (start <= pairs.size()) {
    size_t end = pairs.find(',', start);
    if (end == std::string_view::npos) end = pairs.size();
    std::string_view pair = pairs.substr(start, end - start);
    size_t eq = pair.find('=');
    // Both sides are compared at the width of the field, so blanks around a code in the setting do
    // not matter. The first matching pair wins, and its replacement is padded or cut to the same
    // width. A pair without "=" is passed over.
    if (eq != std::string_view::npos && fit(trim(pair.substr(0, eq)), code.size()) == code)
      return fit(trim(pair.substr(eq + 1)), code.size());
    // At the last pair `end` is the size of the text, so this moves `start` past it and ends the
    // loop.
    start = end + 1;
  }
  return std::string(code);
}

// A date part made digits: the last character by its low four bits.
std::string part_digits(std::string_view part) {
  std::string s(part);
  if (!s.empty()) s.back() = as_digit(s.back());
  return s;
}

// Two (or four) digits, not zero and at most `high`.
bool in_range(std::string_view s, int high) { return all_digits(s) && std::stoi(std::string(s)) >= 1 && std::stoi(std::string(s)) <= high; }

// The import's day number: 365.25 days a year, the fixed month table and
// the leap years of the table.
long long day_number(int y, int m, int dd, int* offset) {
  // The days before each month in a common year. A month outside 1 to 12 leaves *offset as the
  // previous call set it, so in age_at a birth date without a valid month is counted with the
  // offset of the run date's month.
  static const int kOffset[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (m >= 1 && m <= 12) *offset = kOffset[m - 1];
  int o = *offset;
  if (m > 2 && y >= 1996 && y <= 2032 && y % 4 == 0) ++o;
  // Reckoned in hundredths of a day to stay in whole numbers, with 50 added to round to the
  // nearest day. For 1 March 2020 the offset is 59 and one leap day: 73780500 + 6000 + 100 + 50
  // gives 737866, one more than the 737865 of 29 February.
  return (static_cast<long long>(y) * 36525 + o * 100LL + dd * 100LL + 50) / 100;
}

}  // namespace

bool derive(rec::DetailLine& l, const std::string& code_pairs, LineWork* w) {
  // The replacement is made in the line itself, so that everything reading the field afterwards,
  // the list entry included, shows the internal code.
  if (!code_pairs.empty()) l.field[d::CODIGO.position] = replaced_code(l.text(d::CODIGO), code_pairs);
  w->code = l.text(d::CODIGO).substr(0, 15);
  w->quantity = l.number(d::CANTIDAD);
  w->value = l.number(d::VALOR);
  w->copay = l.number(d::COPAGO);

  const std::string& fecha = l.text(d::FECHA_FACTURA);
  // Branch, year and month must all be blank for the line to be skipped. The test stands before
  // the defaults below, and the caller drops the work done so far.
  if (is_blank(l.text(d::SUCURSAL)) && is_blank(fecha.substr(0, 4)) && is_blank(fecha.substr(5, 2))) return false;

  w->service_class = service_class_of(l.text(d::TIPO_SERVICIO));
  if (w->service_class == '0') w->warehouse = "SIN99";
  // A service without a quantity counts as one. An article line keeps its zero, which ensure_item
  // then refuses with "15".
  if (w->service_class != '0' && w->quantity.is_zero()) w->quantity = Decimal::whole(1);
  const std::string unit = l.text(d::UNIDAD_SERVICIO);
  if (unit == "10") {
    w->unit = "08";
    w->door = "2";
  } else if (unit == "7 ") {
    w->unit = "01";
    w->door = "1";
  } else {
    w->unit = "02";
    w->door = "2";
  }
  w->date8 = l.invoice_date8();
  w->prefix = l.text(d::CLASE) == "FV " ? "E" : "A";
  // This must give the key under which bill-header-import-auto stored the header: "E" for "FV "
  // and "A" otherwise, then the number with its last character forced to a digit. If the two rules
  // part, match_header answers "05".
  w->invoice_key = w->prefix + part_digits(l.text(d::FACTURA));

  const std::string& suc = l.text(d::SUCURSAL);
  // The branch field has two parts, three characters and then two, and both must be filled. Only
  // the last two go into the voucher.
  w->error = (is_blank(suc.substr(0, 3)) || is_blank(suc.substr(3, 2))) ? "02" : "00";
  return true;
}

// Checks the parts of a date laid out as YYYY?MM?DD, without looking at the separators or at the
// length of the month: day 31 passes in any month. The caller fails the whole request on false
// instead of listing the line.
bool date_is_valid(const rec::DetailLine& l) {
  const std::string& f = l.text(d::FECHA_FACTURA);
  if (!in_range(f.substr(8, 2), 31) || !in_range(f.substr(5, 2), 12)) return false;
  // The digit test has to come first, because std::stoi throws on text it cannot convert.
  return all_digits(f.substr(0, 4)) && std::stoi(f.substr(0, 4)) >= 1995;
}

// Gives a unit letter and three digits. The difference is taken without its sign and is at least
// 1, so a birth on the run date is "D001". 45 days give "M001", as 45 / 30 is 1, and 7300 days
// give "A019", as 730000 / 36525 is 19.
std::string age_at(std::string_view birth8, std::string_view run_date) {
  int offset = 0;
  long long run = day_number(dates::year(run_date), dates::month(run_date), dates::day(run_date), &offset);
  long long born = day_number(dates::year(birth8), dates::month(birth8), dates::day(birth8), &offset);
  long long diff = run > born ? run - born : born - run;
  if (diff == 0) diff = 1;
  std::string unit;
  long long age;
  if (diff < 30) {
    unit = "D";
    age = diff;
  } else if (diff < 365) {
    unit = "M";
    age = diff / 30;
  } else {
    unit = "A";
    age = (diff * 100) / 36525 % 1000;
    if (age == 0) {
      unit = "M";
      age = 11;
    }
  }
  // Differences of 360 to 364 days divide to twelve months, which are written as one year, "A001".
  if (unit == "M" && age == 12) {
    unit = "A";
    age = 1;
  }
  return unit + digits(age, 3);
}

void resolve_patient(RunFiles& f, const rec::DetailLine& l, const std::string& run_date, LineWork* w) {
  w->patient = l.text(d::IDENTIFICACION);
  Record& r = f.pacientes.rec;
  r.initialize();
  if (f.pacientes.read_by_key(w->patient)) {
    // Only the four names are taken from the line for a known patient; the birth date, sex, city
    // and kind of identification on file stay.
    r.put(pac::_1ER_NOM, l.text(d::NOMBRE_1));
    r.put(pac::_2DO_NOM, l.text(d::NOMBRE_2));
    r.put(pac::_1ER_APEL, l.text(d::APELLIDO_1));
    r.put(pac::_2DO_APEL, l.text(d::APELLIDO_2));
    f.pacientes.rewrite_must();
  } else {
    // A new patient starts blank and zero: nothing of an earlier record.
    r.initialize();
    r.put(pac::COD, w->patient);
    r.put(pac::_1ER_NOM, l.text(d::NOMBRE_1));
    r.put(pac::_2DO_NOM, l.text(d::NOMBRE_2));
    r.put(pac::_1ER_APEL, l.text(d::APELLIDO_1));
    r.put(pac::_2DO_APEL, l.text(d::APELLIDO_2));
    const std::string& born = l.text(d::NACIMIENTO);
    // The parts are taken around the separators, so "1980-05-17" is stored as "19800517".
    r.put(pac::NACIM, part_digits(born.substr(0, 4)) + part_digits(born.substr(5, 2)) + part_digits(born.substr(8, 2)));
    r.put(pac::SEXO, l.text(d::SEXO));
    r.put(pac::CIUDAD, l.text(d::DEPARTAMENTO) + l.text(d::MUNICIPIO));
    r.put(pac::TIPO_ID, l.text(d::TIPO_ID));
    f.pacientes.write_must();
  }
  // Read back from the record, so a known patient's age follows the birth date on file even when
  // the line carries another.
  w->age = age_at(r.get(pac::NACIM), run_date);
}

bool match_header(RunFiles& f, const rec::DetailLine& l, LineWork* w) {
  Record& h = f.numeracion.rec;
  h.initialize();
  if (!f.numeracion.read_by_key(w->invoice_key)) {
    // No header: no payer and no agreement of an earlier line.
    w->error = "05";
    w->entity = "0000000000";
    w->agreement = "  ";
    return false;
  }
  const bool prefix_e = w->prefix == "E";
  const std::string marca = h.str(num::MARCA);
  // An "E" header takes the patient from every line. An "A" header does so only for class "FVC"
  // and with its mark blank or "T"; one that the header import marked "M" keeps its patient.
  if (prefix_e || ((marca == " " || marca == "T") && l.text(d::CLASE) == "FVC")) {
    h.put(num::IDPAC_NUM, w->patient);
    h.put(num::PACIENTE_NUM, header_patient_name(l.text(d::APELLIDO_1), l.text(d::APELLIDO_2),
                                                 header_given_name(l.text(d::NOMBRE_1), l.text(d::NOMBRE_2))));
    f.numeracion.rewrite_must();
  }
  w->entity = unsigned_image(h.get(num::NIT_NUM));
  w->agreement = h.str(num::CONVENIO_NUM);
  if (prefix_e) return false;
  const std::string& fecha = l.text(d::FECHA_FACTURA);
  return dates::year(h.get(num::FECHA_ING)) != static_cast<int>(text_to_unsigned_whole(fecha.substr(0, 4)).to_int()) &&
         dates::month(h.get(num::FECHA_ING)) != static_cast<int>(text_to_unsigned_whole(fecha.substr(5, 2)).to_int());
}

void ensure_item(RunFiles& f, const RunSettings& s, const rec::DetailLine& l, const std::string& file_date,
                 const std::string& now14, LineWork* w) {
  // Stands before the tolerant return, so an article without a quantity is refused for every
  // company.
  if (w->service_class == '0' && w->quantity.is_zero()) w->error = "15";
  if (s.catalogue_tolerant) return;
  const std::string code = fit(w->code, 15);
  if (w->service_class == '0') {
    Record& a = f.articulos.rec;
    a.initialize();
    // Articles are keyed by all 15 characters of the code, procedures further down by the first 12
    // only, so codes that differ from the 13th character on share one procedure.
    const std::string key = "0PO" + code.substr(0, 13) + code.substr(13, 2);
    if (f.articulos.read_by_key(key)) return;
    // A new article starts blank and zero.
    a.initialize();
    a.put(rec::maesart::ART_CODIGO, key);
    a.put(rec::maesart::ART_DESCRIPCION, l.text(d::DESCRIPCION));
    a.put(rec::maesart::ART_IVA, "0");
    a.put(rec::maesart::ART_OPER_CREA, s.operator_code);
    // The stamp the stored articles carry: the year's last three digits, the
    // month and the tens digit of the day.
    a.put(rec::maesart::ART_FECHA_CREA, now14.substr(1, 6));
    f.articulos.write_must();
    return;
  }
  Record& c = f.cups.rec;
  c.initialize();
  if (f.cups.read_by_key(code.substr(0, 12))) return;
  // The missing procedure is left out without an error here; the line goes on to pricing.
  if (s.no_procedure_creation) return;
  c.initialize();
  c.put(rec::cups::LLAVE, code.substr(0, 12));
  c.put(rec::cups::DESCRIP, l.text(d::DESCRIPCION));
  c.put(rec::cups::DIAGN, "N");
  c.put(rec::cups::OPER_ELAB, s.operator_code);
  // The creation date is that of the day file, not the day of the run.
  c.put(rec::cups::FECHA_ELAB, file_date);
  f.cups.write_must();
}

namespace {

// The line's voucher, all but its number.
Record voucher_of(const rec::DetailLine& l, const LineWork& w) {
  // complete_voucher compares this record byte for byte with the one on file. A value that changes
  // between a run and its rerun, such as a time stamp, would keep it from recognising the voucher.
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::SUC, l.text(d::SUCURSAL).substr(3, 2));
  v.put(fs::CL, std::string(1, w.service_class));
  v.put(fs::FECHA, w.date8);
  v.put(fs::PREFIJO, w.prefix);
  v.put(fs::NRO_CTA, w.invoice_key.substr(1, 6));
  v.put(fs::NIT, w.entity);
  v.put(fs::ID_HISTORIA, w.patient);
  v.put(fs::FECHA_ING_ESTAD, w.date8);
  v.put(at(62, 15), w.code);
  v.put(fs::CLASE_ART(1), "  ");
  if (w.service_class == '0') {
    // Characters 14 and 15 of an article's code are its class; for other service classes the field
    // stays blank.
    v.put(fs::CLASE_ART(1), fit(w.code, 15).substr(13, 2));
    v.put(fs::ALM(1), w.warehouse);
    v.put(fs::COD_LOTE(1), "    ");
  }
  v.set(fs::CANT(1), kept_in(w.quantity, 12, 0));
  v.set(fs::VLR(1), w.value);
  v.set(fs::COPAGO_ESTIM, w.copay);
  v.set(fs::MED_OTR, l.number(d::ID_MEDICO));
  v.put(fs::PUERTA_ESTAD, w.door);
  // Comes from DETAIL_LINE_PRICE, which the caller runs only for a line of a class above '0' that
  // brings no value of its own.
  v.put(fs::TARIF, w.table_code);
  v.put(fs::COSTO, l.text(d::COSTO));
  v.put(at(13366, 20), l.text(d::AUTORIZACION));
  v.put(at(13386, 7), "");
  v.put(fs::EDAD_ELAB, w.age);
  v.put(fs::CAUSA_ESTAD, l.text(d::CAUSA));
  v.put(fs::PERSONAL_ELAB, "2");
  v.put(fs::FINALID_ESTAD, l.text(d::FINALIDAD));
  v.put(fs::TIP_DIAG_ESTAD, l.text(d::TIPO_DIAG));
  v.put(fs::COD_DIAG_ESTAD(1), l.text(d::DIAG_1));
  v.put(fs::COD_DIAG_ESTAD(2), l.text(d::DIAG_2));
  v.put(fs::COD_DIAG_ESTAD(3), l.text(d::DIAG_3));
  v.put(fs::COD_DIAG_ESTAD(4), l.text(d::DIAG_4));
  v.put(fs::UNSERV, w.unit);
  return v;
}

// The numbering block of the line's series.
routines::VoucherNumberBlock series_block(Request& req, const LineWork& w) {
  routines::VoucherNumberBlock b;
  b.set_root(req.company_root().field());
  b.set_period(req.item("path-piece"));
  b.set_lot(" ", std::string("8") + w.service_class);
  // The block takes the date without its century: "20210204" becomes "210204".
  b.set_date(w.date8.substr(2, 6));
  return b;
}

}  // namespace

void store_voucher(Request& req, RunFiles& f, const rec::DetailLine& l, const LineWork& w) {
  Record v = voucher_of(l, w);

  // The series' next number, reserved under the record lock of its counter.
  routines::VoucherNumberBlock b = series_block(req, w);
  routines::LAST_VOUCHER_NUMBER(req, b);
  if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());

  // The first free key at or after it: a key taken, when read or when
  // written by another request meanwhile ("22"), takes the next number.
  const long long first = text_to_unsigned_whole(b.number().substr(3, 6)).to_int();
  // With 120 reserved but 120 and 121 already on file, the voucher is written as 122. An empty
  // result means that no number was left, and the request fails.
  std::optional<long long> taken = write_at_free_number(f.servicios, v, first);
  if (!taken) req.fail("KQ-2", "SERIE 8" + std::string(1, w.service_class) + " SIN NUMEROS LIBRES", req.identifier());

  // The number really used goes back into the block, since it may lie past the one reserved. The
  // code and message are reset so that the test after the second call does not see what the first
  // one left.
  b.set_number("000" + digits(*taken, 6));
  b.set_date(w.date8.substr(2, 6));
  move_text(b.code, 2, "00");
  move_text(b.message, sizeof b.message, "");
  routines::LAST_VOUCHER_NUMBER_LOTS(req, b);
  if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
}

void complete_voucher(Request& req, RunFiles& f, const rec::DetailLine& l, const LineWork& w) {
  Record v = voucher_of(l, w);
  routines::VoucherNumberBlock b = series_block(req, w);
  routines::LAST_VOUCHER_NUMBER(req, b, {.look_only = true, .create_missing = false});
  if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
  // From the series' next number on, as store_voucher took the first free
  // key: a key holding the line's voucher is its number, a free key tells
  // that the series is past it already.
  bool found = false;
  // The search stops where the callback answers true. With 120 next, another line's voucher there
  // moves it on to 121; if that holds this line's bytes, `found` is set and the lot is caught up
  // to 121. A free key stops it too, but with `found` still false.
  const std::optional<long long> number =
      take_next_free(text_to_unsigned_whole(b.number().substr(3, 6)).to_int(), 6, [&](long long n) {
        v.set(fs::NRO, n);
        f.servicios.rec.initialize();
        if (!f.servicios.read_by_key(v.get(fs::LLAVE))) return true;
        found = f.servicios.rec.bytes() == v.bytes();
        return found;
      });
  // Past this point `number` holds a value, because `found` is set only by a callback that also
  // ended the search.
  if (!found) return;
  b.set_number("000" + digits(*number, 6));
  b.set_date(w.date8.substr(2, 6));
  routines::catch_up_lot(req, b);
  if (b.failed()) req.fail("KQ-2", b.return_code(), b.file_message());
}

}  // namespace ips::detail_lines
