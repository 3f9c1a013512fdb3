// dispensing-by-age-report: how much of each article (or article group, or
// service) the service vouchers of a period gave, split over the patients'
// age bands (0 to 30 days, 1 to 12 months, 1 to 4, 5 to 14, 15 to 44, 45
// to 59 and 60 years or more) and sex, optionally apart per specialty, city,
// patient and voucher, as the list "LISTADO" with specialty and city
// headers and subtotals and a general total.
//
// The options are 23 named form fields.  The vouchers are those of the eight
// class files KQ-FACSA-0 to -7, each read by date from "fecha_inicial" to the
// first voucher after "fecha_final", that pass the payer, re-invoicing,
// class, invoice prefix and number, repeat, age, specialty, cost-centre,
// pregnancy and contract tests in that order and whose lines add up to a
// value (class 5 also without).  Each line that passes the group and article
// filters is counted with its value reduced by the voucher's discount factor
// (a surgery voucher, class 1, counts once); the counts go into a work file
// of the request's own, keyed by what is counted apart, which is then listed
// in key order.  For the article of the setting age-report-shifted-article
// ages 50 to 59 count ten years older and 39 to 44 five years older.
#include "endpoints/67-dispensing-statistics-reports/dispensed-lines.h"
#include "endpoints/67-dispensing-statistics-reports/dispensing-listing.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "platform/common/settings.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-edades.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vocabulary/discount_factor.h"
#include "vouchers/invoice_vouchers.h"

namespace {
using namespace ips;
using dispensing::Figures;
namespace f = rec::factura_servicios;
namespace w = rec::temporal_edades;
namespace pa = rec::pacientes;

constexpr int kLines = 30;   // the lines a voucher is counted by

// The request's options, each read once.
struct Options {
  std::string admin, tipo, prefijo, paci, ciudad, fact, espe, fecha_inicial, fecha_final, grupo, art, codi, repet,
      mayor, embar, espec, valor, contrato, costo, ultmamo;
  long long numero = 0, trimes = 0, entidad = 0;
};

// The form fields in the order they are read.
const dispensing::FormField<Options> kForm[] = {
    {"admin_w", 4, &Options::admin},  {"tipo_w", 1, &Options::tipo},       {"prefijo_w", 1, &Options::prefijo},
    {"numero_w", 6, nullptr, &Options::numero}, {"paci_w", 1, &Options::paci}, {"ciudad_w", 1, &Options::ciudad},
    {"fact_w", 1, &Options::fact},    {"espe_w", 1, &Options::espe},       {"fecha_inicial", 8, &Options::fecha_inicial},
    {"fecha_final", 8, &Options::fecha_final}, {"grupo_w", 2, &Options::grupo}, {"art_w", 15, &Options::art},
    {"codi_w", 1, &Options::codi},    {"repet_w", 1, &Options::repet},     {"mayor_w", 1, &Options::mayor},
    {"embar_w", 1, &Options::embar},  {"trimes_w", 1, nullptr, &Options::trimes},
    {"entidad_w", 10, nullptr, &Options::entidad}, {"espec_w", 3, &Options::espec}, {"valor_w", 1, &Options::valor},
    {"contrato_w", 4, &Options::contrato}, {"costo_w", 2, &Options::costo}, {"ultmamo_w", 1, &Options::ultmamo}};

Options read_options(Request& req) {
  Options o;
  dispensing::read_form(req, o, kForm);
  return o;
}

// The work file: "C:\ZELTRIO\TEMP\" + the operator (its "\", "/", ":" and
// "." as "_") + HHMMSS, made the request's own.
NameField work_name(Request& req, std::string op) {
  for (char& c : op)
    if (c == '\\' || c == '/' || c == ':' || c == '.') c = '_';
  return private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", op, req.now14(), ".TMP");
}

struct Report {
  Report(Request& rq, const Options& opt)
      : req(rq), o(opt),
        temporal(rq, rec::ARCHIVO_TEMPORAL_EDADES, work_name(rq, opt.admin)),
        pacientes(rq, rec::ARCHIVO_PACIENTES, rq.patient_name()),
        grupos(rq, rec::ARCHIVO_GRUPOS, rq.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        gr_ser(rq, rec::ARCHIVO_GR_SER, rq.company_name(rec::ARCHIVO_GR_SER.default_name)),
        articulos(rq, rec::MAESTRO_ARTICULOS, rq.company_name(rec::MAESTRO_ARTICULOS.default_name)),
        cups(rq, rec::ARCHIVO_CUPS, rq.data_name(rec::ARCHIVO_CUPS.default_name)),
        numeracion(rq, rec::ARCHIVO_NUMERACION, rq.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        especialidad(rq, rec::ARCHIVO_ESPECIALIDAD, rq.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        ciudad(rq, rec::ARCHIVO_CIUDAD, rq.data_name(rec::ARCHIVO_CIUDAD.default_name)) {
    dispensing::open_work_file(temporal);
  }
  Request& req;
  const Options& o;
  File temporal, pacientes, grupos, gr_ser, articulos, cups, numeracion, especialidad, ciudad;
};

// ---- the voucher tests -----------------------------------------------------

bool cost_centre_passes(std::string_view filter, std::string_view centre) {
  if (filter == "**") return true;
  if (filter[1] == '*') return centre[0] == filter[0] && centre[1] == ' ';
  return centre.substr(0, 2) == filter && centre.substr(2, 2) == "  ";
}

bool voucher_passes(Report& r, const Record& v) {
  const Options& o = r.o;
  if (o.entidad != 99 && Decimal::whole(o.entidad) != v.num(f::NIT)) return false;
  if (v.num(f::REFACTURA_CON_SIGNO) > Decimal()) return false;
  const char cls = v.get(f::CL)[0];
  if (o.tipo == "*" ? (cls == '0' && o.codi == "S") : o.tipo[0] != cls) return false;
  if (o.prefijo != "*" && o.prefijo != v.get(f::PREFIJO)) return false;
  if (o.numero != 999999 && Decimal::whole(o.numero) != v.num(f::NRO_CTA)) return false;
  if (o.repet == "S" && v.get(f::REPETID_ESTAD) != "1") return false;
  if (o.mayor == "S" && !(v.get(f::UNID_EDAD_ELAB) == "A" && v.whole(f::VLR_EDAD_ELAB) >= 16)) return false;
  if (o.espec != "***" && o.espec != v.get(f::ESPEC_ELAB)) return false;
  if (!cost_centre_passes(o.costo, v.get(f::COSTO))) return false;
  if (o.embar != "N") {
    const std::string_view t = v.get(f::EMBAR_ESTAD);
    if (!(t == "1" || t == "2" || t == "3")) return false;
    if (o.trimes != 5 && digit_value(t[0]) != o.trimes) return false;
  }
  if (o.contrato > std::string("0   ")) {
    std::string contract = "0000";
    if (r.numeracion.read_by_key(v.get(f::FACTURA))) contract = r.numeracion.rec.str(rec::numeracion::CONTROLCAP_NUM);
    if (contract != o.contrato) return false;
  }
  return true;
}

// The age that the shifted article counts older: 50 to 59 ten years, then
// 39 to 44 five.
long long shifted_age(long long age) {
  if (age >= 50 && age <= 59) age += 10;
  if (age >= 39 && age <= 44) age += 5;
  return age;
}

// The band of an age: 0 days, 1 months, 2 to 6 by years; -1 none.
int band_of(std::string_view unit, long long value) {
  if (unit == "D") return 0;
  if (unit == "M") return 1;
  if (unit != "A") return -1;
  if (value >= 60) return 6;
  if (value >= 45) return 5;
  if (value >= 15) return 4;
  if (value >= 5) return 3;
  return 2;
}

// ---- the accumulation ----------------------------------------------------

struct Voucher {
  const Record& v;
  std::string age_as_read;
  long long age;  // after the shift of the shifted article
};

void count_line(Report& r, const Voucher& vo, int n, const Decimal& quantity_in, const Decimal& value) {
  const Options& o = r.o;
  const Record& v = vo.v;
  const char cls = v.get(f::CL)[0];
  const Decimal quantity = cls == '0' ? Decimal(100, 2) : kept_in(quantity_in, 8, 2);
  Record& k = r.temporal.rec;
  k.initialize();
  if (o.fact == "N") {
    k.put(w::CLASE, "0");
    k.put(w::NUMERO, "000000");
  } else {
    k.put(w::CLASE, std::string(1, as_digit(cls)));
    k.put(w::NUMERO, unsigned_image(v.get(f::NRO)));
    k.put(w::COSTO, v.get(f::COSTO).substr(0, 2));
  }
  const std::string code(v.get(f::ART(n)));
  std::string description;
  if (o.codi == "S") {
    k.put(w::ARTICULO, code);
    if (cls == '0') {
      description = r.articulos.read_by_key("0" + code) ? r.articulos.rec.str(rec::maesart::ART_DESCRIPCION)
                                                        : "0" + code;
    } else {
      description = r.cups.read_by_key(code.substr(0, 12)) ? r.cups.rec.str(rec::cups::DESCRIP) : code.substr(0, 12);
    }
  } else {
    const std::string group = code.substr(0, 2);
    k.put(w::ARTICULO, group);
    if (cls == '0') {
      description = r.grupos.read_by_key("0" + group) ? r.grupos.rec.str(rec::grupos::DESCRIP) : "0" + group;
    } else {
      description = r.gr_ser.read_by_key(group) ? r.gr_ser.rec.str(rec::gr_ser::DESCRIPCION) : group;
    }
  }
  // The patient: a missing one counts with a blank sex (as another sex)
  // and no mammography.
  const bool found = r.pacientes.read_by_key(v.get(f::ID_HISTORIA));
  if (!found) r.pacientes.rec.clear();
  const Record& p = r.pacientes.rec;
  std::string city(p.get(pa::CIUDAD));
  if (is_blank(city) || city.compare(0, 2, "00") == 0) city = r.req.company().str(rec::usuarios::CIUDAD);
  k.put(w::APELLIDO, p.get(pa::_1ER_APEL).substr(0, 14));
  k.put(w::NOMBRE, p.get(pa::_1ER_NOM).substr(0, 10));
  bool write = true;
  if (o.ultmamo == "S") {
    const Decimal mammography = found ? p.num(pa::ULT_MAMO_ANO) : Decimal();
    write = false;
    if (mammography > Decimal()) {
      const long long since = std::llabs((2000 + v.whole(f::FECHA_ANO)) - mammography.to_int()) % 100;
      write = since > 1;
    }
  }
  if (o.paci == "S") {
    k.put(w::PACIENTE, v.get(f::ID_HISTORIA));
    k.put(w::EDAD, vo.age_as_read);
    k.put(w::EMBARAZO, v.get(f::EMBAR_ESTAD));
  } else {
    k.put(w::APELLIDO, "");
    k.put(w::NOMBRE, "");
  }
  if (o.ciudad == "S") k.put(w::CIUDAD, city);
  if (o.espe == "S") k.put(w::ESPEC, v.get(f::ESPEC_ELAB));
  const Decimal amount = o.valor == "S" ? kept_in(value, 8, 2) : quantity;
  const int band = band_of(v.get(f::UNID_EDAD_ELAB), vo.age);
  const Field& sex = p.get(pa::SEXO) == "M" ? w::MASC : w::FEME;

  // Every sum drops its decimals at the counter's width.
  auto put_sum = [&](const Field& counter, const Decimal& sum) { k.set(counter, sum.rescaled(0)); };
  if (!r.temporal.read(0)) {
    put_sum(w::CANTIDAD, quantity);
    put_sum(sex, quantity.abs());
    if (band >= 0) put_sum(w::BANDA(band), amount);
    put_sum(w::VALOR, value);
    k.put(w::DESCRIP, description.substr(0, 30));
    k.put(w::FECHA, o.fact == "N" ? std::string() : std::string(v.get(f::FECHA).substr(0, 6)));
    if (write) r.temporal.write_must();
    return;
  }
  put_sum(w::CANTIDAD, k.num(w::CANTIDAD) + quantity);
  put_sum(sex, (k.num(sex) + quantity).abs());
  if (band >= 0) put_sum(w::BANDA(band), k.num(w::BANDA(band)) + amount);
  put_sum(w::VALOR, k.num(w::VALOR) + value);
  if (write) r.temporal.rewrite_must();
}

void count_voucher(Report& r, Voucher& vo, Record& v, const Decimal& total) {
  dispensing::each_counted_line(v, total, r.o.grupo, r.o.art,
                                [&](int n) { count_line(r, vo, n, v.num(f::CANT(n)), v.num(f::VLR(n))); });
}

// The walk over the eight class files.
void scan(Report& r) {
  const std::string shifted = settings::get("age-report-shifted-article");
  const bool shift = !shifted.empty() && r.o.grupo == fit(shifted, 2).substr(0, 2) &&
                     r.o.art == fit(std::string_view(shifted).substr(std::min<size_t>(2, shifted.size())), 15);
  scan_dated_vouchers(r.req, r.o.fecha_inicial, r.o.fecha_final, "", [&](Record& v) {
    if (!voucher_passes(r, v)) return;
    Voucher vo{v, v.str(f::EDAD_ELAB), v.whole(f::VLR_EDAD_ELAB)};
    if (shift && v.get(f::UNID_EDAD_ELAB) == "A") vo.age = shifted_age(vo.age);
    Decimal total;
    for (int n = 1; n <= kLines; ++n) total = kept_in(total + v.num(f::VLR(n)), 13, 2);
    if (total.is_zero() && v.get(f::CL) != "5") return;
    count_voucher(r, vo, v, total);
  });
}

// ---- the listing -----------------------------------------------------------

// Figures: quantity, the seven bands, value, male and female quantities.
enum { kQuantity = 0, kBand0 = 1, kValue = 8, kMale = 9, kFemale = 10, kFigures = 11 };
const char* const kBandKeys[w::kBands] = {"0_A_30_DIAS", "1_A_12_MESES", "1_A_4_ANOS", "5_A_14_ANOS",
                                          "15_A_44_ANOS", "45_A_59_ANOS", "60_O_MAS"};

std::string value_edit(const Decimal& v) { return dispensing::count_edit(v, 14, 11); }

// The 521-character line: the texts of a record (or blank), the figures
// edited (or blank), male and female as ten digits (or blank).
struct Line {
  std::string articulo, descrip, paciente, factura, fecha, edad, ciudad, espec, costo, embarazo;
  std::vector<std::string> figures = std::vector<std::string>(kFigures);
};

std::string line_text(const Line& l, char separator) {
  JsonElement e;
  e.pair("ARTICULO", l.articulo, 20).pair("DESCRIP", l.descrip, 30).pair("CANTIDAD", l.figures[kQuantity], 11);
  e.pair("VALOR_VENTA", l.figures[kValue], 15);
  for (int b = 0; b < w::kBands; ++b) e.pair(kBandKeys[b], l.figures[kBand0 + b], 11);
  e.pair("PACIENTE", l.paciente, 25)
      .pair("FACTURA", l.factura, 6)
      .pair("FECHA", l.fecha, 6)
      .pair("EDAD", l.edad, 4)
      .pair("CIUDAD", l.ciudad, 5)
      .pair("ESPEC", l.espec, 3)
      .pair("C_COST", l.costo, 2)
      .pair("EMBARAZO", l.embarazo, 2)
      .pair("MASC", l.figures[kMale], 10)
      .pair("FEME", l.figures[kFemale], 10);
  return e.text(separator);
}

// CANTIDAD, the bands and VALOR_VENTA of a subtotal or total.
void edited_sums(Line& l, const Figures& f) {
  l.figures[kQuantity] = dispensing::count_edit(f[kQuantity]);
  for (int b = 0; b < w::kBands; ++b) l.figures[kBand0 + b] = dispensing::count_edit(f[kBand0 + b]);
  l.figures[kValue] = value_edit(f[kValue]);
}

dispensing::ListingShape shape(Request& req, const Options& o) {
  dispensing::ListingShape s = dispensing::grouped_shape(w::ESPEC, w::CIUDAD, w::ARTICULO, o.fact == "S");
  s.figures = kFigures;
  s.add = [](const Record& r, Figures& sum) {
    sum[kQuantity] = sum[kQuantity] + r.num(w::CANTIDAD);
    for (int b = 0; b < w::kBands; ++b) sum[kBand0 + b] = sum[kBand0 + b] + r.num(w::BANDA(b));
    sum[kValue] = sum[kValue] + r.num(w::VALOR);
    sum[kMale] = sum[kMale] + r.num(w::MASC);
    sum[kFemale] = sum[kFemale] + r.num(w::FEME);
  };
  const bool per_record = s.line_per_record;
  dispensing::article_lines<Line>(s, w::DESCRIP, line_text, [per_record](Line& l, const Record* r, const Figures& f) {
    auto v = [&](const Field& x) { return r ? r->str(x) : std::string(); };
    l.paciente = per_record ? v(w::PACIENTE_NOMBRE) : "";
    l.factura = r ? r->str(w::NUMERO) : "";
    l.fecha = v(w::FECHA), l.edad = v(w::EDAD), l.ciudad = v(w::CIUDAD), l.espec = v(w::ESPEC),
    l.costo = v(w::COSTO), l.embarazo = v(w::EMBARAZO);
    edited_sums(l, f);
    l.figures[kMale] = digits(kept_in(f[kMale].abs(), 10, 0).to_int(), 10);
    l.figures[kFemale] = digits(kept_in(f[kFemale].abs(), 10, 0).to_int(), 10);
  });
  dispensing::heads_and_subtotals<Line>(s, 30, line_text, edited_sums);
  s.end = [&req](const Figures& f) {
    Line l;
    l.descrip = "TOTAL GENERAL";
    edited_sums(l, f);
    // The general 0-to-30-days total keeps 8 digits and no sign.
    l.figures[kBand0] = dispensing::count_edit(kept_in(f[kBand0].abs(), 8, 0));
    l.figures[kMale] = digits(kept_in(f[kMale].abs(), 10, 0).to_int(), 10);
    l.figures[kFemale] = digits(kept_in(f[kFemale].abs(), 10, 0).to_int(), 10);
    req.line(line_text(l, ' '));
  };
  return s;
}

void work(Request& req) {
  const Options o = read_options(req);
  Report r(req, o);
  for (File* f : {&r.pacientes, &r.grupos, &r.gr_ser, &r.articulos, &r.cups, &r.numeracion, &r.especialidad,
                  &r.ciudad})
    f->open_input();
  scan(r);
  req.line("{\"LISTADO\":[");
  r.temporal.close();
  r.temporal.open_input();
  dispensing::list_work_file(req, r.temporal, r.especialidad, r.ciudad, shape(req, o));
  for (File* f : {&r.temporal, &r.pacientes, &r.grupos, &r.gr_ser, &r.articulos, &r.cups, &r.numeracion,
                  &r.especialidad, &r.ciudad})
    f->close();
  req.line("]}");
  req.end_list();
}

const Endpoint kDispensingByAgeReport{
    "dispensing-by-age-report",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::current({.session_equal = true, .missing = missing::vali(), .all_slashes = true,
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_TEMPORAL_EDADES, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_GR_SER,
     &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_ESPECIALIDAD,
     &rec::ARCHIVO_CIUDAD, &rec::FACTURA_SERVICIOS},
    {answers::kList},
    "Reports how much of each article was given in a period, by age band and sex"};
}  // namespace

IPS_MODULE(kDispensingByAgeReport)
