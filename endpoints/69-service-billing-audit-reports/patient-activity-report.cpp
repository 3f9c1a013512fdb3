// patient-activity-report: the invoiced vouchers of one patient in one
// month, one line each in voucher-key order, with the paying entity, the
// attending provider (under "IPS"), the patient's names and identification,
// the companion, the month (under "DIA") and an activity text made of the
// voucher's detail and its delivery note.  It answers under the identifier
// "procedure-supplies-report", which the front end knows it by.
//
// The patient must have vouchers at all, and the file a voucher dated in the
// month or later ("KQ-2" / "08" otherwise); the month's vouchers of every
// patient are walked in date order and the patient's invoiced ones kept.  The
// list opens once the walk is over and closes with an element of blank values.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-entidades.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-auditoria.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using report::Verdict;
namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;
namespace t = rec::temporal_actividad_paciente;

constexpr const char* kIdentifier = "procedure-supplies-report";

struct Form {
  std::string admin, fecha_inicial, paciente;
  explicit Form(Request& req)
      : admin(req.field("admin_w", 4)),
        fecha_inicial(req.field("fecha_inicial", 6)),
        paciente(digits(report::number_field(req, "paciente_w", 15), 15)) {}
};

struct Files {
  File temporal, pacientes, terceros, numeracion, facturas, entidades;
  Files(Request& r, const Form& form)
      : temporal(r, rec::ARCHIVO_TEMPORAL_ACTIVIDAD_PACIENTE, report::work_file_name(r, form.admin)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        facturas(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r)),
        entidades(r, rec::ARCHIVO_ENTIDADES, r.data_name(rec::ARCHIVO_ENTIDADES.default_name)) {}
};

Verdict test(const Form& form, const Record& v) {
  if (v.get(fs::FECHA).substr(0, 6) != form.fecha_inicial) return Verdict::End;
  if (v.get(fs::PREFIJO) == " ") return Verdict::Skip;
  if (v.get(fs::ID_HISTORIA) != form.paciente) return Verdict::Skip;
  return Verdict::Take;
}

std::string with_points(std::string_view text) {
  std::string s(text);
  replace_all(s, ',', '.');
  return s;
}

void build_record(Files& f, const Record& v, Record& w) {
  if (f.pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
    const Record& p = f.pacientes.rec;
    w.put(t::APELLIDO1, p.get(pa::_1ER_APEL).substr(0, 14));
    w.put(t::APELLIDO2, p.get(pa::_2DO_APEL).substr(0, 14));
    w.put(t::NOMBRE, p.get(pa::_1ER_NOM).substr(0, 10));
    w.put(t::ACOMPANANTE, std::string(p.get(pa::_1ER_APELA)) + std::string(p.get(pa::_2DO_APELA)));
  }
  w.put(t::DETALLE, with_points(v.get(fs::DETALLE)).substr(0, 50));
  w.put(t::ENTREGA, with_points(v.get(fs::RECIBIDO_RX)));
  const std::string payer = unsigned_image(v.get(fs::NIT));
  const std::string entity = f.terceros.read_by_key(payer) ? f.terceros.rec.str(rec::terceros::ENTIDAD) : "";
  f.entidades.open_input();
  w.put(t::ENTIDAD, f.entidades.read_by_key(entity) ? f.entidades.rec.str(rec::entidades::NOMBRE) : payer);
  f.entidades.close();
  const std::string provider = unsigned_image(v.get(fs::MED_OTR));
  w.put(t::PROVEEDOR, f.terceros.read_by_key(provider) ? f.terceros.rec.str(rec::terceros::NOMBRE) : provider);
  if (f.numeracion.read_by_key(v.get(fs::FACTURA)))
    w.put(t::OBSERVACIONES, f.numeracion.rec.get(rec::numeracion::OBSERV_NUM).substr(0, 50));
}

void keep(Files& f, const Record& v) {
  const std::string key = std::string(v.get(fs::FECHA).substr(0, 6)) + std::string(v.get(fs::ID_HISTORIA)) +
                          std::string(v.get(fs::LLAVE));
  Record& w = f.temporal.rec;
  if (f.temporal.read_by_key(key)) return;
  w.initialize();
  w.put(t::LLAVE, key);
  build_record(f, v, w);
  f.temporal.write_must();
}

// A line of the list; the closing one (no record) has every value blank.
JsonElement activity_line(const Record* w) {
  auto text = [&](const Field& fl) { return w ? std::string(w->get(fl)) : std::string(); };
  const std::string patient =
      w ? text(t::APELLIDO1) + ":" + text(t::APELLIDO2) + ":" + text(t::NOMBRE) : std::string();
  JsonElement e;
  e.pair("ENTIDAD", text(t::ENTIDAD), 70)
      .pair("IPS", text(t::PROVEEDOR), 30)
      .pair("PACIENTE", patient, 50)
      .pair("ID", w ? "  " + text(t::ID_PACIENTE) : std::string(), 17)
      .pair("ACOMPANANTE", text(t::ACOMPANANTE), 30)
      .pair("DIA", w ? text(t::MES).substr(4, 2) : std::string(), 2)
      .pair("ACTIVIDAD", w ? text(t::DETALLE) + ":" + text(t::ENTREGA).substr(0, 49) : std::string(), 100);
  return e;
}

void work(Request& req) {
  const Form form(req);
  Files f(req, form);
  report::create_work_file(f.temporal);
  for (File* x : {&f.pacientes, &f.terceros, &f.numeracion, &f.facturas}) x->open_input();
  f.facturas.rec.initialize();
  f.facturas.rec.put(fs::ID_HISTORIA, form.paciente);
  if (!f.facturas.start(5, Relation::Equal)) req.fail("KQ-2", "08", kIdentifier);
  f.facturas.rec.put(fs::FECHA, form.fecha_inicial + "  ");
  if (!f.facturas.start(2, Relation::GreaterEqual)) req.fail("KQ-2", "08", kIdentifier);
  report::walk(
      f.facturas, [&](Record& v) { return test(form, v); }, [&](Record& v) { keep(f, v); });
  report::reopen_for_reading(f.temporal);
  JsonList list(req, "LISTADO");
  while (f.temporal.next()) list.add(activity_line(&f.temporal.rec));
  for (File* x : {&f.temporal, &f.terceros, &f.facturas, &f.numeracion, &f.pacientes}) x->close();
  list.close(activity_line(nullptr));
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece},
                       frames::kNewestCheckedCompany,
                       work,
                       {&rec::ARCHIVO_TEMPORAL_ACTIVIDAD_PACIENTE, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS,
                        &rec::ARCHIVO_NUMERACION, &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_ENTIDADES},
                       {answers::kList},
                       "Lists one patient's invoiced vouchers of a month with entity, provider and activity"};

}  // namespace

IPS_MODULE(kReport)
