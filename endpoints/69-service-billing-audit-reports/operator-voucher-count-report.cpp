// operator-voucher-count-report: for a range of months, the vouchers each
// operator created (or last corrected), counted by care setting (emergency,
// outpatient, hospital, promotion and prevention), with their billed value
// in whole pesos and the number of corrected vouchers; one line per operator
// name ("fact_w" "N"), or per operator name and voucher (with the patient
// when "fact_w" is "S").
//
// The vouchers are walked on their date from the first month on; the first
// voucher past the last month ends the walk.  With "prefijo_w" other than
// "*" the report counts one invoice: its vouchers are walked on the invoice
// key, whatever their months.  The setting of a voucher is the first that
// holds: class 7 promotion and prevention, invoice prefix "P" hospital,
// entry door 1 emergency, otherwise outpatient.  Operators' names come from
// CON003, so two codes of one name share a line.
#include <string>

#include "endpoints/shared/billing-report-kit.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-temporal-auditoria.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {
using namespace ips;
using report::Verdict;
namespace fs = rec::factura_servicios;
namespace t = rec::temporal_operador;

constexpr const char* kIdentifier = "operator-voucher-count-report";

struct Form {
  std::string admin, fecha_inicial, fecha_final;
  long long tipo_operador;
  std::string tipo_fact, pago, fact, operador, prefijo;
  long long numero, nit;
  std::string unidad;

  explicit Form(Request& req)
      : admin(req.field("admin_w", 4)),
        fecha_inicial(req.field("fecha_inicial", 6)),
        fecha_final(req.field("fecha_final", 6)),
        tipo_operador(report::number_field(req, "tipo_operador_w", 1)),
        tipo_fact(req.field("tipo_fact_w", 1)),
        pago(req.field("pago_w", 1)),
        fact(req.field("fact_w", 1)),
        operador(req.field("operador_w", 4)),
        prefijo(req.field("prefijo_w", 1)),
        numero(report::number_field(req, "numero_w", 6)),
        nit(report::number_field(req, "nit_w", 10)),
        unidad(req.field("unidad_w", 2)) {}
  bool one_invoice() const { return prefijo != "*"; }
  std::string invoice() const { return prefijo + digits(numero, 6); }
};

struct Files {
  File facturas, pacientes, terceros, numeracion, unid_serv, temporal;
  Files(Request& r, const Form& form)
      : facturas(r, rec::FACTURA_SERVICIOS, single_voucher_file_name(r)),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        numeracion(r, rec::ARCHIVO_NUMERACION, r.company_name(rec::ARCHIVO_NUMERACION.default_name)),
        unid_serv(r, rec::ARCHIVO_UNID_SERV, r.company_name(rec::ARCHIVO_UNID_SERV.default_name)),
        temporal(r, rec::ARCHIVO_TEMPORAL_OPERADOR, report::work_file_name(r, form.admin)) {}
};

// The operator counted: the creating one (tipo_operador_w 1) or the correcting one.
std::string_view counted_operator(const Form& form, const Record& v) {
  return v.get(form.tipo_operador == 1 ? fs::OPER_ELAB : fs::OPER_CORREC);
}

Verdict test(const Form& form, const Record& v) {
  if (form.one_invoice() ? v.get(fs::FACTURA) != form.invoice()
                         : v.get(fs::FECHA).substr(0, 6) > std::string_view(form.fecha_final))
    return Verdict::End;
  if (v.num(fs::REFACTURA_CON_SIGNO) > Decimal()) return Verdict::Skip;
  if (form.tipo_fact == "*" ? v.get(fs::CL) == "0" : v.get(fs::CL) != form.tipo_fact) return Verdict::Skip;
  if (!report::passes(form.pago, "*", v.get(fs::PREFIJO))) return Verdict::Skip;
  if (form.unidad != "**") {
    const std::string_view unit = v.get(fs::UNSERV);
    if (form.unidad[1] == '*' ? unit[0] != form.unidad[0] : unit != form.unidad) return Verdict::Skip;
  }
  const std::string_view op = counted_operator(form, v);
  if (is_blank(op)) return Verdict::Skip;
  if (!report::passes(form.operador, "****", op)) return Verdict::Skip;
  if (!report::passes(form.nit, v.whole(fs::NIT))) return Verdict::Skip;
  return Verdict::Take;
}

// The care-setting count of a voucher.
Field setting_count(const Record& v) {
  if (v.get(fs::CL) == "7") return t::PYP;
  if (v.get(fs::PREFIJO) == "P") return t::HOSPITAL;
  if (v.get(fs::PUERTA_ESTAD) == "1") return t::URGENCIAS;
  return t::EXTERNOS;
}

void count(const Form& form, Files& f, report::OperatorNames& names, const Record& v) {
  const Decimal net = report::item_lines_total(v) - v.num(fs::VALOR_DES);
  const std::string& name = names.name(counted_operator(form, v));
  const std::string key = fit(name, 30) + (form.fact == "N" ? std::string("  0000000") : std::string(v.get(fs::LLAVE)));
  f.numeracion.read_by_key(v.get(fs::FACTURA));  // a missing header counts all the same
  const bool corrected = !is_blank(v.get(fs::OPER_CORREC));
  const Field setting = setting_count(v);
  auto plus_one = [](Record& w, const Field& c) { w.set(c, w.num(c) + Decimal::whole(1)); };
  report::add_to_work(
      f.temporal, key,
      [&](Record& w) {
        w.set(t::COMPROBANTES, 1);
        w.set(setting, 1);
        w.set(t::VALOR, kept_in(net.rescaled(0), 11, 0));
        if (form.fact == "S" && f.pacientes.read_by_key(v.get(fs::ID_HISTORIA))) {
          w.put(t::APELLIDO, f.pacientes.rec.get(rec::pacientes::_1ER_APEL).substr(0, 14));
          w.put(t::NOMBRE, f.pacientes.rec.get(rec::pacientes::_1ER_NOM).substr(0, 10));
        }
        if (corrected) w.set(t::CORRECCIONES, 1);
        w.put(t::FACTURA, v.get(fs::FACTURA));
      },
      [&](Record& w) {
        plus_one(w, t::COMPROBANTES);
        plus_one(w, setting);
        w.set(t::VALOR, kept_in((w.num(t::VALOR) + net).rescaled(0), 11, 0));
        if (corrected) plus_one(w, t::CORRECCIONES);
      });
}

// One line: the counts and the value as their digits without sign; every
// "," of the work record a blank.
JsonElement count_line(const Record& stored) {
  Record w(rec::ARCHIVO_TEMPORAL_OPERADOR);
  std::string bytes(stored.bytes());
  replace_all(bytes, ',', ' ');
  w.assign(bytes);
  auto magnitude = [&](const Field& c) { return digits(w.num(c).abs().to_int(), c.width); };
  JsonElement e;
  e.pair("OPERADOR", w.get(t::OPERADOR), 30)
      .pair("NR_COMPROBANTE", magnitude(t::COMPROBANTES), 6)
      .pair("NR_URGEN", magnitude(t::URGENCIAS), 6)
      .pair("NR_EXTER", magnitude(t::EXTERNOS), 6)
      .pair("NR_HOSPIT", magnitude(t::HOSPITAL), 6)
      .pair("NR_PYP", magnitude(t::PYP), 6)
      .pair("VLR_FACT", magnitude(t::VALOR), 11)
      .pair("NR_CORREC", magnitude(t::CORRECCIONES), 6)
      .pair("FACTURA", std::string(w.get(t::COMPROBANTE)) + ":" + std::string(w.get(t::FACTURA)), 17)
      .pair("PACIENTE", std::string(w.get(t::APELLIDO)) + " " + std::string(w.get(t::NOMBRE)), 30);
  return e;
}

void work(Request& req) {
  Form form(req);
  JsonList list(req, "LISTADO", {.last_without_comma = true});
  Files f(req, form);
  for (File* x : {&f.facturas, &f.pacientes, &f.terceros, &f.numeracion, &f.unid_serv}) x->open_input();
  f.facturas.rec.initialize();
  f.facturas.rec.put(fs::FECHA, form.fecha_inicial + "  ");
  if (!f.facturas.start(2, Relation::GreaterEqual)) req.fail("KQ-2", "00", kIdentifier);
  if (form.fecha_final < form.fecha_inicial) form.fecha_final = form.fecha_inicial;
  report::create_work_file(f.temporal);
  bool walking = true;
  if (form.one_invoice()) {
    f.facturas.rec.put(fs::FACTURA, form.invoice());
    walking = f.facturas.start(3, Relation::Equal);
  }
  report::OperatorNames names(req);
  if (walking)
    report::walk(
        f.facturas, [&](Record& v) { return test(form, v); }, [&](Record& v) { count(form, f, names, v); });
  report::reopen_for_reading(f.temporal);
  while (f.temporal.next()) list.add(count_line(f.temporal.rec));
  for (File* x : {&f.temporal, &f.facturas, &f.terceros, &f.pacientes, &f.numeracion, &f.unid_serv}) x->close();
  list.close();
  req.end_list();
}

const Endpoint kReport{kIdentifier,
                       {kSessionKey, kCompanyDir, kPathPiece},
                       frames::kNewestCheckedCompany,
                       work,
                       {&rec::FACTURA_SERVICIOS, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS,
                        &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_TEMPORAL_OPERADOR,
                        &rec::ARCHIVO_RESTRICCION},
                       {answers::kList},
                       "Reports each operator's vouchers of a range of months by care setting"};

}  // namespace

IPS_MODULE(kReport)
