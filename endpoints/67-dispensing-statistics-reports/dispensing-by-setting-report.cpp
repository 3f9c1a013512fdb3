// dispensing-by-setting-report: how much of each article group (or article)
// the service vouchers of a range of months gave, split by care setting
// (emergency, outpatient, hospital: the lines of an invoice of prefix "P"),
// with the lines counted and the value, optionally apart per unit of
// service, specialty, city, patient and voucher, as the list "LISTADO" with
// specialty and city headers and subtotals and "TOTAL GENERAL".
//
// The options are 19 named form fields.  The vouchers are those of the
// company's voucher file from the first day of the start month up to the
// first voucher of the end month (not counted), that pass the payer,
// re-invoicing, cost-centre, class, invoice prefix, repeat, age and
// specialty tests in that order and whose lines add up to a value (class 5
// also without).  Each line of a quantity that passes the group and article
// filters is counted with its value reduced once by the voucher's discount
// factor (a surgery voucher, class 1, counts once), under its group's name.
// Nothing marks a line as dispensed in an emergency, so that column stays
// zero.  The configuration files are those beside the module.
#include "endpoints/67-dispensing-statistics-reports/dispensed-lines.h"
#include "endpoints/67-dispensing-statistics-reports/dispensing-listing.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-ambitos.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "vocabulary/discount_factor.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using dispensing::Figures;
namespace f = rec::factura_servicios;
namespace w = rec::temporal_ambitos;
namespace pa = rec::pacientes;

constexpr int kDateKey = 2;  // alternate key 2 of the voucher file: the voucher date
constexpr int kLines = 30;

struct Options {
  std::string admin, tipo, prefijo, unid, paci, ciudad, fact, espe, fecha_inicial, fecha_final, grupo, art, codi,
      repet, mayor, espec, med, costo;
  long long entidad = 0;
};

// The form fields in the order they are read.
const dispensing::FormField<Options> kForm[] = {
    {"admin_w", 4, &Options::admin},   {"tipo_w", 1, &Options::tipo},     {"prefijo_w", 1, &Options::prefijo},
    {"unid_w", 1, &Options::unid},     {"paci_w", 1, &Options::paci},     {"ciudad_w", 1, &Options::ciudad},
    {"fact_w", 1, &Options::fact},     {"espe_w", 1, &Options::espe},     {"fecha_inicial", 6, &Options::fecha_inicial},
    {"fecha_final", 6, &Options::fecha_final}, {"grupo_w", 2, &Options::grupo}, {"art_w", 15, &Options::art},
    {"codi_w", 1, &Options::codi},     {"repet_w", 1, &Options::repet},   {"mayor_w", 1, &Options::mayor},
    {"entidad_w", 10, nullptr, &Options::entidad}, {"espec_w", 3, &Options::espec}, {"med_w", 1, &Options::med},
    {"costo_w", 2, &Options::costo}};

Options read_options(Request& req) {
  Options o;
  dispensing::read_form(req, o, kForm);
  return o;
}

struct Report {
  Report(Request& rq, const Options& opt)
      : req(rq), o(opt),
        temporal(rq, rec::ARCHIVO_TEMPORAL_AMBITOS,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", opt.admin, rq.now14(), ".TMP")),
        facturas(rq, rec::FACTURA_SERVICIOS, single_voucher_file_name(rq)),
        pacientes(rq, rec::ARCHIVO_PACIENTES, rq.patient_name()),
        grupos(rq, rec::ARCHIVO_GRUPOS, rq.company_name(rec::ARCHIVO_GRUPOS.default_name)),
        gr_ser(rq, rec::ARCHIVO_GR_SER, rq.company_name(rec::ARCHIVO_GR_SER.default_name)),
        especialidad(rq, rec::ARCHIVO_ESPECIALIDAD, rq.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
        ciudad(rq, rec::ARCHIVO_CIUDAD, rq.data_name(rec::ARCHIVO_CIUDAD.default_name)) {
    dispensing::open_work_file(temporal);
  }
  Request& req;
  const Options& o;
  File temporal, facturas, pacientes, grupos, gr_ser, especialidad, ciudad;
};

bool voucher_passes(const Options& o, const Record& v) {
  if (o.entidad != 99 && Decimal::whole(o.entidad) != v.num(f::NIT)) return false;
  if (v.num(f::REFACTURA_CON_SIGNO) > Decimal()) return false;
  if (o.costo != "**" && o.costo + "  " != v.get(f::COSTO)) return false;
  const char cls = v.get(f::CL)[0];
  if (o.tipo == "*" ? (cls == '0' && o.codi == "S") : o.tipo[0] != cls) return false;
  if (o.prefijo != "*" && o.prefijo != v.get(f::PREFIJO)) return false;
  if (o.repet == "S" && v.get(f::REPETID_ESTAD) != "1") return false;
  if (o.mayor == "S" && !(v.get(f::UNID_EDAD_ELAB) == "A" && v.whole(f::VLR_EDAD_ELAB) >= 16)) return false;
  if (o.espec != "***" && o.espec != v.get(f::ESPEC_ELAB)) return false;
  return true;
}

void count_line(Report& r, const Record& v, int n) {
  const Options& o = r.o;
  const bool drugstore = v.get(f::CL) == "0";
  const std::string group(v.get(f::GRUPO(n)));
  std::string name;
  if (drugstore)
    name = r.grupos.read_by_key("0" + group) ? r.grupos.rec.str(rec::grupos::DESCRIP) : "0" + group;
  else
    name = r.gr_ser.read_by_key(group) ? r.gr_ser.rec.str(rec::gr_ser::DESCRIPCION) : group;
  Record& k = r.temporal.rec;
  k.initialize();
  if (o.fact != "N") {
    k.put(w::CLASE, std::string(1, as_digit(v.get(f::CL)[0])));
    k.put(w::NUMERO, unsigned_image(v.get(f::NRO)));
  }
  k.put(w::ARTICULO, o.codi == "S" ? v.str(f::ART(n)) : group);
  if (o.unid == "S") k.put(w::UNIDAD, v.get(f::CONTROL_CAP_ESTAD));
  if (o.ciudad == "S" || o.paci == "S") {
    if (!r.pacientes.read_by_key(v.get(f::ID_HISTORIA))) r.pacientes.rec.clear();
    const Record& p = r.pacientes.rec;
    std::string city(p.get(pa::CIUDAD));
    if (is_blank(city) || city.compare(0, 2, "00") == 0) city = r.req.company().str(rec::usuarios::CIUDAD);
    if (o.paci == "S") {
      k.put(w::PACIENTE, v.get(f::ID_HISTORIA));
      k.put(w::APELLIDO, p.get(pa::NOMBRE).substr(0, 14));
      k.put(w::NOMBRE, p.get(pa::_1ER_NOM).substr(0, 10));
    }
    if (o.ciudad == "S") k.put(w::CIUDAD, city);
  }
  if (o.espe == "S") k.put(w::ESPEC, v.get(f::ESPEC_ELAB));
  const Decimal quantity = kept_in(v.num(f::CANT(n)), 8, 2);
  const Decimal increment = drugstore && o.med == "S" ? Decimal(100, 2) : quantity;
  const Field& column = v.get(f::PREFIJO) == "P" ? w::HOSPITAL : w::EXTERNA;
  const Decimal value = v.num(f::VLR(n));
  auto put_sum = [&](const Field& counter, const Decimal& sum) { k.set(counter, sum.rescaled(0)); };
  if (!r.temporal.read(0)) {
    put_sum(w::CANTIDAD, quantity);
    k.set(w::LINEAS, 1);
    put_sum(column, increment);
    put_sum(w::VALOR, value);
    k.put(w::DESCRIP, name);
    r.temporal.write_must();
    return;
  }
  put_sum(w::CANTIDAD, k.num(w::CANTIDAD) + quantity);
  put_sum(w::LINEAS, k.num(w::LINEAS) + Decimal::whole(1));
  put_sum(column, k.num(column) + increment);
  put_sum(w::VALOR, k.num(w::VALOR) + value);
  r.temporal.rewrite_must();
}

void count_voucher(Report& r, Record& v) {
  Decimal total;
  for (int n = 1; n <= kLines; ++n) total = kept_in(total + v.num(f::VLR(n)), 13, 2);
  if (total.is_zero() && v.get(f::CL) != "5") return;
  dispensing::each_counted_line(v, total, r.o.grupo, r.o.art, [&](int n) { count_line(r, v, n); });
}

// ---- the listing -----------------------------------------------------------

enum { kQuantity, kEmergency, kOutpatient, kHospital, kLineCount, kValue, kFigures };

struct Line {
  std::string articulo, descrip, paciente, comp, ciudad, espec, unidad;
  std::vector<std::string> figures = std::vector<std::string>(kFigures);
};

std::string line_text(const Line& l, char separator) {
  JsonElement e;
  e.pair("ARTICULO", l.articulo, 20)
      .pair("DESCRIP", l.descrip, 30)
      .pair("CANTIDAD", l.figures[kQuantity], 11)
      .pair("VALOR_VENTA", l.figures[kValue], 15)
      .pair("URGENCIAS", l.figures[kEmergency], 8)
      .pair("EXTERNA", l.figures[kOutpatient], 8)
      .pair("HOSPITAL", l.figures[kHospital], 8)
      .pair("FORMUL", l.figures[kLineCount], 8)
      .pair("PACIENTE", l.paciente, 11)
      .pair("COMP", l.comp, 11)
      .pair("CIUDAD", l.ciudad, 5)
      .pair("ESPEC", l.espec, 3)
      .pair("UNIDAD", l.unidad, 2);
  return e.text(separator);
}

// The figures in their forms: the setting columns and the count without
// the sign position.
void edited(Line& l, const Figures& f) {
  l.figures[kQuantity] = dispensing::quantity_form(f[kQuantity]);
  for (int c = kEmergency; c <= kLineCount; ++c) l.figures[c] = dispensing::quantity_form(f[c]).substr(0, 8);
  l.figures[kValue] = dispensing::count_edit(f[kValue], 14, 11);
}

dispensing::ListingShape shape(Request& req, const Options& o) {
  dispensing::ListingShape s = dispensing::grouped_shape(w::ESPEC, w::CIUDAD, w::ARTICULO, o.fact == "S");
  s.line_without_records = false;
  s.figures = kFigures;
  s.add = [](const Record& r, Figures& sum) {
    const Field fields[kFigures] = {w::CANTIDAD, w::URGENCIAS, w::EXTERNA, w::HOSPITAL, w::LINEAS, w::VALOR};
    for (int c = 0; c < kFigures; ++c) sum[c] = sum[c] + r.num(fields[c]);
    sum[kLineCount] = sum[kLineCount].abs();
  };
  const bool per_record = s.line_per_record;
  dispensing::article_lines<Line>(s, w::DESCRIP, line_text, [per_record](Line& l, const Record* r, const Figures& f) {
    auto v = [&](const Field& x) { return r ? r->str(x) : std::string(); };
    l.paciente = per_record ? v(w::PACIENTE_NOMBRE).substr(0, std::min<size_t>(11, v(w::PACIENTE_NOMBRE).size())) : "";
    const long long number = r ? r->whole(w::NUMERO) : 0;
    l.comp = number == 0 ? "" : fit("", 6 - std::to_string(number).size()) + std::to_string(number);
    l.ciudad = v(w::CIUDAD), l.espec = v(w::ESPEC), l.unidad = v(w::UNIDAD);
    edited(l, f);
  });
  dispensing::heads_and_subtotals<Line>(s, 30, line_text, edited);
  s.end = [&req](const Figures& f) {
    Line l;
    l.descrip = "TOTAL GENERAL";
    edited(l, f);
    req.line(line_text(l, ' '));
  };
  return s;
}

void work(Request& req) {
  const Options o = read_options(req);
  Report r(req, o);
  req.line("{\"LISTADO\":[");
  for (File* f : {&r.facturas, &r.pacientes, &r.grupos, &r.gr_ser, &r.especialidad, &r.ciudad}) f->open_input();
  r.facturas.rec.put(f::FECHA, o.fecha_inicial + "  ");
  if (!r.facturas.start(kDateKey, Relation::GreaterEqual)) {
    for (File* f : {&r.facturas, &r.pacientes, &r.grupos, &r.gr_ser, &r.especialidad, &r.ciudad, &r.temporal})
      f->close();
    req.fail("KQ-2", "08", req.identifier());
  }
  const std::string end = o.fecha_final + "  ";
  while (r.facturas.next()) {
    Record& v = r.facturas.rec;
    if (v.get(f::FECHA) > std::string_view(end)) break;
    if (voucher_passes(o, v)) count_voucher(r, v);
  }
  r.temporal.close();
  r.temporal.open_input();
  dispensing::list_work_file(req, r.temporal, r.especialidad, r.ciudad, shape(req, o));
  for (File* f : {&r.temporal, &r.pacientes, &r.grupos, &r.gr_ser, &r.especialidad, &r.ciudad, &r.facturas})
    f->close();
  req.line("]}");
  req.end_list();
}

const Endpoint kDispensingBySettingReport{
    "dispensing-by-setting-report",
    {kSessionKey, kCompanyDir, kPathPiece},
    frames::kNewestCheckedCompany,
    work,
    {&rec::ARCHIVO_TEMPORAL_AMBITOS, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_GRUPOS,
     &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_CIUDAD},
    {answers::kList},
    "Reports the articles dispensed over a range of months, by care setting"};
}  // namespace

IPS_MODULE(kDispensingBySettingReport)
