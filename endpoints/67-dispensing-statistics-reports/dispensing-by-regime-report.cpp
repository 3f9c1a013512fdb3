// dispensing-by-regime-report: how much of each article (or article group)
// the service vouchers of a period gave, split by the patients' affiliation
// regime (contributive, subsidised, linked, private, displaced), with the
// lines counted and the value, optionally apart per unit of service,
// specialty, city, patient and voucher, as the list "LISTADO" with specialty
// and city headers and subtotals, "TOTAL GENERAL" and a blank closing object.
//
// The options are 23 items of "datosh".  The vouchers are those of the
// eight class files KQ-FACSA-0 to -7, each read by date from the start date
// to the first voucher after the end date, that pass the payer,
// re-invoicing, cost-centre, class, invoice prefix, repeat, age and
// specialty tests in that order, hold no line of warehouse "SIN99" or group
// "MO" when the exclusion is asked, and whose lines add up to a value (class
// 5 also without).  Each line of a quantity (a drugstore line also of a
// value) that passes the group and article filters is counted with its value
// reduced once by the voucher's discount factor (a surgery voucher, class 1,
// counts once).  The displaced-subsidised and displaced-linked quantities
// are counted in the work file and not listed.
#include "endpoints/67-dispensing-statistics-reports/dispensed-lines.h"
#include "endpoints/67-dispensing-statistics-reports/dispensing-listing.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-regimenes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "vocabulary/discount_factor.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
using dispensing::Figures;
namespace f = rec::factura_servicios;
namespace w = rec::temporal_regimenes;
namespace pa = rec::pacientes;

// Equals the limit each_counted_line keeps for itself. The two must change together, or the total
// behind the discount factor would cover other lines than those counted.
constexpr int kLines = 30;

// Holds the request and its files for one run. The constructor prepares just the work file, whose
// name is built from the operator and the time; work() opens the others when it needs them.
struct Report {
  explicit Report(Request& rq)
      : req(rq),
        temporal(rq, rec::ARCHIVO_TEMPORAL_REGIMENES,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", rq.item("operator"), rq.now14(),
                                              ".TMP")),
        pacientes(rq, rec::ARCHIVO_PACIENTES, rq.patient_name()),
        terceros(rq, rec::ARCHIVO_TERCEROS, rq.third_party_name()),
        grupos(rq, rec::ARCHIVO_GRUPOS, rq.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        gr_ser(rq, rec::ARCHIVO_GR_SER, rq.company_name(rec::ARCHIVO_GR_SER.default_name)),
        tablas(rq, rec::ARCHIVO_TABLAS, rq.company_name(rec::ARCHIVO_TABLAS.default_name)),
        cups(rq, rec::ARCHIVO_CUPS, rq.data_name(rec::ARCHIVO_CUPS.default_name)),
        especialidad(rq, rec::ARCHIVO_ESPECIALIDAD, rq.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        ciudad(rq, rec::ARCHIVO_CIUDAD, rq.data_name(rec::ARCHIVO_CIUDAD.default_name)) {
    terceros.error_detail = rq.identifier() + " TERCE";
    dispensing::open_work_file(temporal);
  }
  std::string_view item(std::string_view name) const { return req.item(name); }
  // Only an exact "S" switches an option on. The "voucher" item is compared directly instead,
  // because it has more than two outcomes.
  bool on(std::string_view name) const { return req.item(name) == "S"; }
  Request& req;
  File temporal, pacientes, terceros, grupos, gr_ser, tablas, cups, especialidad, ciudad;
};

// Payer 99 and an item full of asterisks each let everything through. The asterisks must fill the
// item's declared width, four for the cost centre and three for the specialty, since the
// comparison is with the whole text.
bool voucher_passes(Report& r, const Record& v) {
  const long long payer = r.req.item_number("entity");
  if (payer != 99 && Decimal::whole(payer) != v.num(f::NIT)) return false;
  if (v.num(f::REFACTURA_CON_SIGNO) > Decimal()) return false;
  if (r.item("cost-centre") != "****" && r.item("cost-centre") != v.get(f::COSTO)) return false;
  if (r.item("class") != "*" && r.item("class") != v.get(f::CL)) return false;
  if (r.item("prefix") != "*" && r.item("prefix") != v.get(f::PREFIJO)) return false;
  if (r.on("repeat") && v.get(f::REPETID_ESTAD) != "1") return false;
  // The unit is tested with the number, so a patient of 20 months does not pass as an adult.
  if (r.on("adults") && !(v.get(f::UNID_EDAD_ELAB) == "A" && v.whole(f::VLR_EDAD_ELAB) >= 16)) return false;
  if (r.item("specialty-filter") != "***" && r.item("specialty-filter") != v.get(f::ESPEC_ELAB)) return false;
  return true;
}

// Gives the text stored with a new work record. It follows the same choice as the article key in
// count_line: a drugstore line is named by its group even when codes are asked for, another line
// by its group or its code. When the table has no entry, the key looked up, or its code part,
// stands in as the description.
std::string description_of(Report& r, const Record& v, int n) {
  const std::string code(v.get(f::ART(n)));
  const std::string group = code.substr(0, 2);
  if (v.get(f::CL) == "0")
    return r.grupos.read_by_key("0" + group) ? r.grupos.rec.str(rec::grupos::DESCRIP) : "0" + group;
  if (!r.on("code")) return r.gr_ser.read_by_key(group) ? r.gr_ser.rec.str(rec::gr_ser::DESCRIPCION) : group;
  const std::string month = std::string(r.item("start-date").substr(0, 6));
  // Both bounds are compared as text with the first six characters of the start date. A date
  // beginning 202401 sorts between them and goes on to the cups lookup below.
  if (month > "900101" || month < "010101") {
    // This table is keyed by tariff, class and code together, so the same code can have a
    // different text under each tariff.
    const std::string key = std::string(v.get(f::TARIF)) + std::string(v.get(f::CL)) + code.substr(0, 12);
    return r.tablas.read_by_key(key) ? r.tablas.rec.str(rec::tablas::DESCRIPTAB) : code.substr(0, 12);
  }
  return r.cups.read_by_key(code.substr(0, 12)) ? r.cups.rec.str(rec::cups::DESCRIP).substr(0, 30) : code.substr(0, 12);
}

// Any letter not tested falls to the contributive column. That includes the blank type left when
// the patient is not on file, so such lines are still counted under a regime.
const Field& regime_column(std::string_view regime) {
  if (regime == "S") return w::SUBSIDIADO;
  if (regime == "V") return w::VINCULADO;
  if (regime == "P") return w::PARTICULAR;
  if (regime == "D") return w::DESPLAZADO_CONT;
  if (regime == "E") return w::DESPLAZADO_SUBS;
  if (regime == "F") return w::DESPLAZADO_VINC;
  return w::CONTRIBUTIVO;
}

// Adds one line to the work file. It fills the key fields in the file's own record, tries to read
// that key, then either writes a new record or adds to the one found. A successful read replaces
// the record's contents, so everything taken from the voucher and patient is worked out before it.
// voucher_counted is shared by all the lines of one voucher.
void count_line(Report& r, const Record& v, int n, bool& voucher_counted) {
  const bool drugstore = v.get(f::CL) == "0";
  const std::string description = description_of(r, v, n);
  Record& k = r.temporal.rec;
  k.initialize();
  // With "N" the class and number keep their initial values, so lines of different vouchers can
  // meet in one record.
  if (r.item("voucher") != "N") {
    k.put(w::CLASE, std::string(1, as_digit(v.get(f::CL)[0])));
    k.put(w::NUMERO, unsigned_image(v.get(f::NRO)));
  }
  k.put(w::ARTICULO, drugstore || !r.on("code") ? v.str(f::GRUPO(n)) : v.str(f::ART(n)));
  const bool found = r.pacientes.read_by_key(v.get(f::ID_HISTORIA));
  // Without this, a patient not on file would take the name, city and regime of the one read
  // before.
  if (!found) r.pacientes.rec.clear();
  const Record& p = r.pacientes.rec;
  std::string city(p.get(pa::CIUDAD));
  // A blank city, or one starting with "00", is replaced by the company's own.
  if (is_blank(city) || city.compare(0, 2, "00") == 0) city = r.req.company().str(rec::usuarios::CIUDAD);
  k.put(w::CEDULA, v.get(f::ID_HISTORIA));
  if (r.on("patient")) {
    k.put(w::PACIENTE, v.get(f::ID_HISTORIA));
    k.put(w::APELLIDO, p.get(pa::NOMBRE).substr(0, 14));
    // The full name is one field here: the surname is taken from its start and the first name from
    // offset 30.
    k.put(w::NOMBRE, p.get(pa::NOMBRE).substr(30, 10));
  }
  if (r.on("unit")) k.put(w::UNIDAD, v.get(f::CONTROL_CAP_ESTAD));
  if (r.on("city")) k.put(w::CIUDAD, city);
  if (r.on("specialty")) k.put(w::ESPEC, v.get(f::ESPEC_ELAB));
  const Decimal quantity = kept_in(v.num(f::CANT(n)), 8, 2);
  // With "medication" on, a drugstore line adds 1 to its regime column whatever its quantity. A
  // line of 30 units then adds 30 to CANTIDAD and 1 to the regime.
  const Decimal increment = drugstore && r.on("medication") ? Decimal(100, 2) : quantity;
  const Field& column = regime_column(p.get(pa::TIPO));
  const Decimal value = v.num(f::VLR(n));
  // Decimals are dropped at each addition, not at the end: two lines of 2.50 leave 2 and then 4,
  // not 5.
  auto put_sum = [&](const Field& counter, const Decimal& sum) { k.set(counter, sum.rescaled(0)); };
  const bool first_of_voucher = !voucher_counted;
  // Set on the first counted line, so a voucher whose lines spread over several articles adds to
  // COMPROBANTES in just one record.
  voucher_counted = true;
  // No record under this key yet: the key fields set above are still in place, and the counters
  // start from this line.
  if (!r.temporal.read(0)) {
    put_sum(w::CANTIDAD, quantity);
    k.set(w::LINEAS, 1);
    k.set(w::COMPROBANTES, first_of_voucher ? 1 : 0);
    put_sum(column, increment);
    put_sum(w::VALOR, value);
    k.put(w::DESCRIP, description);
    r.temporal.write_must();
    return;
  }
  put_sum(w::CANTIDAD, k.num(w::CANTIDAD) + quantity);
  put_sum(w::LINEAS, k.num(w::LINEAS) + Decimal::whole(1));
  if (first_of_voucher) put_sum(w::COMPROBANTES, k.num(w::COMPROBANTES) + Decimal::whole(1));
  put_sum(column, k.num(column) + increment);
  put_sum(w::VALOR, k.num(w::VALOR) + value);
  r.temporal.rewrite_must();
}

// Takes one voucher through the tests, the total and the exclusion before counting its lines. The
// total has to be summed first, because each_counted_line overwrites the line values with their
// discounted amounts.
void count_voucher(Report& r, Record& v) {
  if (!voucher_passes(r, v)) return;
  r.terceros.read_by_key(unsigned_image(v.get(f::NIT)));
  Decimal total;
  bool excluded = false;
  for (int n = 1; n <= kLines; ++n) {
    total = kept_in(total + v.num(f::VLR(n)), 13, 2);
    // One such line rejects the whole voucher, not just itself.
    if (r.on("warehouse-exclusion") && (v.get(f::ALM(n)) == "SIN99" || v.get(f::GRUPO(n)) == "MO")) excluded = true;
  }
  if (excluded || (total.is_zero() && v.get(f::CL) != "5")) return;
  // A drug line without a value is not counted.
  bool voucher_counted = false;
  // The skip rule sees the value before the discount, while count_line reads it afterwards: with a
  // factor of 0.9, a line of 100.00 is counted as 90.00.
  dispensing::each_counted_line(
      v, total, r.item("group"), r.item("article"), [&](int n) { count_line(r, v, n, voucher_counted); },
      [&](int n) { return v.get(f::CL) == "0" && v.num(f::VLR(n)).is_zero(); });
}

// ---- the listing -----------------------------------------------------------

// Figures: quantity, contributive, subsidised, linked, displaced, private,
// lines, value.
enum { kQuantity, kContributive, kSubsidised, kLinked, kDisplaced, kPrivate, kLineCount, kValue, kFigures };
// Indexed by the figure constants, so the order must follow the enum. CANTIDAD keeps its place
// although line_text writes it separately.
const char* const kColumns[] = {"CANTIDAD", "CONTRIBUT", "SUBSIDIAD", "VINCULADO", "DESPLAZADO", "PARTICULAR"};

// A quantity column: the quantity form and 6 blanks.
std::string quantity_edit(const Decimal& v) { return dispensing::quantity_form(v) + std::string(6, ' '); }

// The texts and figures of one output object. Figures start as empty strings, so a default Line
// prints as a blank object, which the end of the list uses.
struct Line {
  std::string articulo, descrip, cedula, paciente, factura, ciudad, espec, unidad;
  std::vector<std::string> figures = std::vector<std::string>(kFigures);
};

std::string line_text(const Line& l, char separator) {
  JsonElement e;
  e.pair("ARTICULO", l.articulo, 20)
      .pair("DESCRIP", l.descrip, 50)
      .pair("CANTIDAD", l.figures[kQuantity], 15)
      .pair("VALOR", l.figures[kValue], 15);
  for (int c = kContributive; c <= kPrivate; ++c) e.pair(kColumns[c], l.figures[c], 15);
  e.pair("CEDULA", l.cedula, 15)
      .pair("PACIENTE", l.paciente, 25)
      .pair("FACTURA", l.factura, 6)
      .pair("CIUDAD", l.ciudad, 5)
      .pair("ESPEC", l.espec, 3)
      .pair("UNIDAD", l.unidad, 3)
      .pair("FORMUL", l.figures[kLineCount], 15);
  return e.text(separator);
}

// Relies on the value being the last figure: all before it, the line count included, take the
// quantity form, and the value takes its wider edit.
void edited(Line& l, const Figures& f) {
  for (int c = kQuantity; c <= kLineCount; ++c) l.figures[c] = quantity_edit(f[c]);
  l.figures[kValue] = dispensing::count_edit(f[kValue], 14, 11);
}

// Tells the shared listing how to sum, print and close this report. The callbacks run after this
// function returns, so mode is captured by copy, while req outlives them.
dispensing::ListingShape shape(Request& req) {
  const std::string mode(req.item("voucher"));
  dispensing::ListingShape s = dispensing::grouped_shape(w::ESPEC, w::CIUDAD, w::ARTICULO, mode == "S");
  s.figures = kFigures;
  s.add = [](const Record& r, Figures& sum) {
    // Must stay in enum order, as position alone ties a field to its figure.
    const Field fields[kFigures] = {w::CANTIDAD, w::CONTRIBUTIVO, w::SUBSIDIADO, w::VINCULADO,
                                    w::DESPLAZADO_CONT, w::PARTICULAR, w::LINEAS, w::VALOR};
    for (int c = 0; c < kFigures; ++c) sum[c] = sum[c] + r.num(fields[c]);
    sum[kLineCount] = sum[kLineCount].abs();  // the line count keeps its magnitude
  };
  dispensing::article_lines<Line>(s, w::DESCRIP, line_text, [mode](Line& l, const Record* r, const Figures& f) {
    // Without a record behind the line, its texts come out blank and only the figures are filled.
    auto v = [&](const Field& x) { return r ? r->str(x) : std::string(); };
    l.cedula = v(w::CEDULA);
    l.paciente = mode == "S" || mode == "N" ? v(w::PACIENTE_NOMBRE) : "";
    const long long number = r ? r->whole(w::NUMERO) : 0;
    // Right-aligns the number in six places, so 123 gets three blanks before it; zero, meaning no
    // voucher apart, prints blank. The number must not exceed six digits, since the subtraction is
    // unsigned.
    l.factura = number == 0 ? "" : fit("", 6 - std::to_string(number).size()) + std::to_string(number);
    l.ciudad = v(w::CIUDAD), l.espec = v(w::ESPEC), l.unidad = v(w::UNIDAD);
    edited(l, f);
  });
  dispensing::heads_and_subtotals<Line>(s, 50, line_text, edited);
  s.end = [&req](const Figures& f) {
    Line total;
    total.descrip = "TOTAL GENERAL";
    edited(total, f);
    // The comma is needed because the blank object still follows; that last one also closes the
    // array and object opened in work().
    req.line(line_text(total, ','));
    req.line(line_text(Line{}, ' ') + "]}");
  };
  return s;
}

// Two passes: the scan gathers the counts in the work file, then the listing reads them back. The
// work file is closed and reopened for input between them, and the city file is opened just for
// the second.
void work(Request& req) {
  Report r(req);
  for (File* f : {&r.pacientes, &r.terceros, &r.grupos, &r.gr_ser, &r.tablas, &r.cups, &r.especialidad})
    f->open_input();
  scan_dated_vouchers(req, req.item("start-date"), req.item("end-date"), req.identifier() + " FACT",
                      [&](Record& v) { count_voucher(r, v); });
  for (File* f : {&r.temporal, &r.terceros, &r.pacientes, &r.grupos, &r.gr_ser, &r.tablas, &r.cups, &r.especialidad})
    f->close();
  req.line("{\"LISTADO\":[");
  r.temporal.open_input();
  r.especialidad.open_input();
  r.ciudad.open_input();
  dispensing::list_work_file(req, r.temporal, r.especialidad, r.ciudad, shape(req));
  r.temporal.close();
  r.especialidad.close();
  r.ciudad.close();
  req.end_list();
}

// The number beside each item is its width, which the wildcard comparisons depend on. The entity
// is marked apart from the text items and is read through item_number.
const Endpoint kDispensingByRegimeReport{
    "dispensing-by-regime-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"operator", 4}, {"class", 1}, {"prefix", 1}, {"unit", 1}, {"patient", 1},
     {"city", 1}, {"voucher", 1}, {"specialty", 1}, {"start-date", 8}, {"end-date", 8}, {"group", 2},
     {"article", 15}, {"code", 1}, {"repeat", 1}, {"adults", 1}, {"entity", 10, true}, {"specialty-filter", 3},
     {"medication", 1}, {"cost-centre", 4}, {"warehouse-exclusion", 1}},
    frames::current({.session_equal = true, .missing = missing::vali(), .all_slashes = true,
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_TEMPORAL_REGIMENES, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_GRUPOS,
     &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD,
     &rec::ARCHIVO_CIUDAD, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Reports the articles dispensed in a range of dates, by the patients' affiliation regime"};
}  // namespace

IPS_MODULE(kDispensingByRegimeReport)
