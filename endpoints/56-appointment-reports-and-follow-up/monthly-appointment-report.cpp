// monthly-appointment-report: the monthly appointment report screen, one
// step a request by item 4:
//   "2" a tariff entry's description (the key's tariff, then the tariffs of
//       the setting monthly-report-fallback-tariffs in turn);
//   "3" a professional's name ("*** MEDICO NO EXISTE! ***" when absent);
//   "4" the report: the period's appointments of the start date's year, one
//       row per date, professional, patient, procedure and affiliate type
//       (without date and patient in detail mode "N"), with its counters of
//       appointments, attended, missed, cancelled, control, priority, first
//       and repeat visits, completed from the clinical records and answered
//       as the list "CITASMES";
//   any other value: whether the year's agenda has an appointment from the
//       start date on ("Proceso Terminado").
//
// The selection takes an appointment whose patient is given, not booked by
// the operator of monthly-report-excluded-operator, of the billing type
// ("*" all), procedure ("*" all), booking operator ("****" all), purpose
// (for type "7"; 99 all), voucher code ("**" all: the code of the voucher
// the appointment names, branch, type and number), entity ("******" all)
// and professional (99 all; compared before 888 is replaced), whose
// professional is not zero.  An appointment cancelled onto 888 counts under
// the professional kept in its observation, with its cause.  The work file
// is the request's own (operator, time and a suffix of the request's) and is
// removed at the end.
#include "endpoints/56-appointment-reports-and-follow-up/monthly-appointment-report.h"

#include "endpoints/56-appointment-reports-and-follow-up/follow-up-rules.h"
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/work_names.h"
#include "platform/common/settings.h"
#include "records/archivo-citas.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-temporal-citas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-zonas.h"
#include "records/evolucion-historia.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"
#include "vouchers/voucher_file.h"

namespace ips::monthly_report {
namespace {
namespace c = rec::citas;
namespace t = rec::temporal_citas;
namespace f = rec::factura_servicios;

// The step's work file: "C:\ZELTRIO\TEMP\" + operator + HHMMSS, made the
// request's own.  An operator that is no plain name part builds no name.
NameField work_name(Request& req) {
  const std::string_view op = req.item("operator");
  NameField n = private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", op, req.now14(), ".TMP");
  if (op.find('.') != std::string_view::npos) n.refuse();
  return n;
}

NameField evolution_name_of(Request& req) {
  NameField n = req.data_name("PROG\\DATOS\\KQ-HCEVOX1.S17");
  const std::string year = fit(req.item("start-date"), 8).substr(2, 2);
  if (!all_digits(year) || !n.fill_item("X1", year)) n.refuse();
  return n;
}

void send_quoted(Request& req, std::string_view text) {
  req.line("\"" + json_text(text) + "\"");
  req.end_list();
}

void availability(Request& req) {
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_of_year(req, req.item("start-date")));
  citas.open_input();
  citas.rec.put(c::FECHA, req.item("start-date"));
  if (!citas.start(0, Relation::GreaterEqual, c::FECHA.width)) req.fail_kq1("08");
  req.line("\"Proceso Terminado\"");
  citas.close();
  req.end_list();
}

void tariff_description(Request& req) {
  File tablas(req, rec::ARCHIVO_TABLAS, req.company_name(rec::ARCHIVO_TABLAS.default_name));
  tablas.open_input();
  std::string key = fit(req.item("tariff-key"), 15);
  bool found = tablas.read_by_key(key);
  for (const std::string& tariff : settings::list("monthly-report-fallback-tariffs")->filled()) {
    if (found) break;
    key.replace(0, 2, fit(tariff, 2));
    found = tablas.read_by_key(key);
  }
  const std::string description =
      found ? tablas.rec.str(rec::tablas::DESCRIPTAB) : fit(std::string_view(key).substr(3, 12), 30);
  tablas.close();
  send_quoted(req, description);
}

void professional_name(Request& req) {
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  profesionales.open_input();
  std::string name = fit("*** MEDICO NO EXISTE! ***", 50);
  if (profesionales.read_by_key(digits(req.item_number("professional"), 10)))
    name = profesionales.rec.str(rec::profesionales::DESCRIP);
  profesionales.close();
  send_quoted(req, name);
}

// ---- the selection ---------------------------------------------------------

// The row's counters.
void add(Record& row, const Field& counter) { row.set(counter, row.num(counter) + Decimal::whole(1)); }

// The counting table: the first appointment of a row, then the later ones.
void count(Record& row, const Record& a, bool first, bool first_visit_mark) {
  const bool cancelled = a.get(c::ESTADO) == "C";
  const bool voucher = !is_blank(a.get(c::COMPROB));
  const std::string_view word = a.get(c::OBSERV_1);
  const Field& visits = first_visit_mark ? t::PRAVEZ : t::REPET;
  if (first) {
    row.set(t::CITAS, 1);
    if (cancelled) {
      row.set(t::CANCE, 1);
    } else if (voucher) {
      row.set(t::ASIST, 1);
      if (follow_up::control_procedure(row.get(t::CUP)) ||
          follow_up::observation_is_one_of(word, {"CONT", "REPO", "REP.", "EXAM", "CITA"}))
        row.set(t::CONTR, 1);
      else if (follow_up::observation_is(word, "PRIO"))
        row.set(t::PRIOR, 1);
      row.set(visits, 1);
    } else {
      row.set(t::INASI, 1);
    }
    return;
  }
  add(row, t::CITAS);
  if (cancelled) {
    add(row, t::CANCE);
  } else if (voucher) {
    add(row, t::ASIST);
  } else if (follow_up::observation_is_one_of(word, {"CONT", "CITA", "REPO", "REP."})) {
    add(row, t::CONTR);
  } else {
    add(row, t::INASI);
  }
  add(row, visits);
}

// A new row: its descriptive fields from the professional, the patient's
// billed third party and its zone, and the appointment.
void new_row(Report& r, Record& row, const Record& a, const Record* patient) {
  row.put(t::ESPEC, "");
  row.put(t::NOMBRE_MED, "");
  for (const Field& n : {t::CITAS, t::ASIST, t::INASI, t::CANCE, t::CONTR, t::PRIOR, t::PRAVEZ, t::REPET})
    row.set(n, 0);
  for (const Field& x : {t::SUC, t::COMPROBANTE, t::OPER, t::UNSERV, t::OBSERV}) row.put(x, "");
  row.put(t::FINALIDAD, "00");
  row.put(t::HORA_ATEN, "0000");
  row.put(t::HORA_FIN, "0000");
  row.put(t::FECHA_EGRE, "00000000");
  row.put(t::DIAG, "");

  if (r.profesionales.read_by_key(row.get(t::MEDICO))) {
    row.put(t::ESPEC, r.profesionales.rec.get(rec::profesionales::DETALLE));
    row.put(t::NOMBRE_MED, r.profesionales.rec.get(rec::profesionales::DESCRIP));
  } else {
    row.put(t::ESPEC, "SIN DETERMINAR");
    row.put(t::NOMBRE_MED, row.get(t::MEDICO));
  }
  row.put(t::TERCERO, "");
  row.put(t::ZONA, "");
  if (patient && r.terceros.read_by_key(unsigned_image(patient->get(rec::pacientes::NIT_FACT)))) {
    row.put(t::TERCERO, r.terceros.rec.get(rec::terceros::NOMBRE));
    if (r.zonas.read_by_key("1" + r.terceros.rec.str(rec::terceros::ZONA)))
      row.put(t::ZONA, r.zonas.rec.get(rec::zonas::DESCRIP));
  }
  row.put(t::RELLENO, "");
  if (r.mode == 'S') {
    row.put(t::OPER, a.get(c::OPER_ELAB));
    row.put(t::COMPROBANTE, a.get(c::COMPROB));
    row.put(t::SUC, a.get(c::SUC_FACT));
  }
  row.put(t::FINALIDAD, unsigned_image(a.get(c::FINALIDAD)));
  row.put(t::UNSERV, a.get(c::UNSERV));
  row.put(t::OBSERV, a.get(c::OBSERV_3));
}

// Whether the request's filters take the appointment; `voucher` is the
// appointment's voucher when it names one the voucher file holds.
bool taken(Report& r, const Record& a, const Record* voucher) {
  Request& req = r.req;
  const std::string_view patient = a.get(c::PACIENTE);
  if (is_blank(patient) || patient == "0000000000000  ") return false;
  const std::string excluded = settings::get("monthly-report-excluded-operator");
  if (!excluded.empty() && a.get(c::OPER_ELAB) == std::string_view(fit(excluded, 4))) return false;
  const std::string_view type = req.item("billing-type");
  if (type != "*" && type != a.get(c::TIPO_FACT)) return false;
  const std::string_view procedure = req.item("procedure");
  if (procedure[0] != '*' && procedure != std::string(a.get(c::CUP)) + " ") return false;
  const std::string_view booked_by = req.item("booking-operator");
  if (booked_by != "****" && booked_by != a.get(c::OPER_ELAB)) return false;
  if (type == "7" && req.item_number("purpose") != 99 && req.item_number("purpose") != a.whole(c::FINALIDAD))
    return false;
  const std::string_view code = req.item("voucher-code");
  if (code != "**" && (!voucher || voucher->get(f::COSTO) != std::string(code) + "  ")) return false;
  const std::string_view entity = req.item("entity");
  if (entity != "******" && entity != a.get(c::EPS)) return false;
  const long long professional = req.item_number("professional");
  if (professional != 99 && Decimal::whole(professional) != a.num(c::MEDICO)) return false;
  return !a.num(c::MEDICO).is_zero();
}

void select(Report& r) {
  Record row(rec::ARCHIVO_TEMPORAL_CITAS);
  while (r.citas.next()) {
    Record& a = r.citas.rec;
    if (a.get(c::FECHA) > std::string_view(r.end)) break;
    // The appointment's voucher: its branch, billing type and number.
    const Record* voucher = nullptr;
    if (!is_blank(a.get(c::COMPROB)) &&
        r.facturas.read_by_key(a.str(c::SUC_FACT) + a.str(c::TIPO_FACT) + a.str(c::COMPROB)))
      voucher = &r.facturas.rec;
    if (!taken(r, a, voucher)) continue;

    a.put(c::OBSERV, follow_up::capitals(a.get(c::OBSERV)));
    std::string cause = "0";
    if (a.whole(c::MEDICO) == c::kCancelledProfessional) {
      a.put(c::MEDICO, unsigned_image(a.get(c::MEDICO_145)));
      cause = a.str(c::CAUSA_CANC);
    }
    row.clear();
    row.put(t::MEDICO, unsigned_image(a.get(c::MEDICO)));
    if (r.mode != 'N') {
      row.put(t::FECHA, a.get(c::FECHA));
      row.put(t::PACIENTE, a.get(c::PACIENTE));
    }
    const bool patient = r.pacientes.read_by_key(a.get(c::PACIENTE));
    row.put(t::TIPO_AFIL, patient ? r.pacientes.rec.get(rec::pacientes::TIPO_AFIL) : "0");
    row.put(t::DIRECC, patient ? r.pacientes.rec.get(rec::pacientes::DIRECC) : "");
    row.put(t::CUP, a.get(c::CUP).substr(0, t::CUP.width));
    row.put(t::HORA_CIT, a.get(c::HORA_CITA));
    row.put(t::FECHA_FACT, a.get(c::FECHA_262));
    row.put(t::HORA_FACT, a.get(c::HORA_FACT));
    row.put(t::FECHA_SOLIC, a.get(c::FECHA_SOLIC));
    row.put(t::HORA_SOLIC, a.get(c::HORA_ELAB));
    row.put(t::CAUSA, cause);
    std::string screening;
    for (uint32_t o : c::kScreening) screening += a.get(c::MARCA(o));
    row.put(t::ENCUESTA, screening);

    const bool first_visit = voucher && voucher->get(f::REPETID_ESTAD) == "1";
    const std::string key(row.get(t::LLAVE));
    if (r.temporal.read_by_key(key)) {
      count(r.temporal.rec, a, false, first_visit);
      r.temporal.rewrite_must();
    } else {
      new_row(r, row, a, patient ? &r.pacientes.rec : nullptr);
      count(row, a, true, first_visit);
      r.temporal.rec.assign(row.bytes());
      r.temporal.write_must();
    }
  }
}

}  // namespace

Report::Report(Request& rq)
    : req(rq),
      citas(rq, rec::ARCHIVO_CITAS, agenda_file_of_year(rq, rq.item("start-date"))),
      profesionales(rq, rec::ARCHIVO_PROFESIONALES, rq.company_name(rec::ARCHIVO_PROFESIONALES.default_name)),
      pacientes(rq, rec::ARCHIVO_PACIENTES, rq.patient_name()),
      facturas(rq, rec::FACTURA_SERVICIOS, single_voucher_file_name(rq)),
      entidades(rq, rec::ARCHIVO_ENTIDADES, rq.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
      gr_ser(rq, rec::ARCHIVO_GR_SER, rq.company_name(rec::ARCHIVO_GR_SER.default_name)),
      tablas(rq, rec::ARCHIVO_TABLAS, rq.company_name(rec::ARCHIVO_TABLAS.default_name)),
      terceros(rq, rec::ARCHIVO_TERCEROS, rq.third_party_name()),
      cups(rq, rec::ARCHIVO_CUPS, rq.data_name(rec::ARCHIVO_CUPS.default_name)),
      especialidad(rq, rec::ARCHIVO_ESPECIALIDAD, rq.data_name(rec::ARCHIVO_ESPECIALIDAD.default_name)),
      unid_serv(rq, rec::ARCHIVO_UNID_SERV, rq.company_name(rec::ARCHIVO_UNID_SERV.default_name)),
      zonas(rq, rec::ARCHIVO_ZONAS, rq.company_name(rec::ARCHIVO_ZONAS.default_name)),
      temporal(rq, rec::ARCHIVO_TEMPORAL_CITAS, work_name(rq)),
      evolution_name(evolution_name_of(rq)),
      start(fit(rq.item("start-date"), 8)),
      end(fit(rq.item("end-date"), 8)),
      mode(rq.item("detail-mode")[0]) {
  temporal.remove_at_end = true;
}

void report_step(Request& req) {
  Report r(req);
  r.temporal.open_output();
  r.temporal.close();
  for (File* f : {&r.citas, &r.profesionales, &r.pacientes, &r.facturas, &r.entidades, &r.gr_ser, &r.tablas,
                  &r.terceros, &r.cups, &r.especialidad, &r.unid_serv, &r.zonas})
    f->open_input();
  r.temporal.open_io();
  r.citas.rec.put(c::FECHA, r.start);
  if (!r.citas.start(0, Relation::GreaterEqual, c::FECHA.width)) req.fail_kq1("08");
  req.line("{\"CITASMES\":[");
  select(r);
  clinical_pass(r);
  answer_rows(r);
}

namespace {

void work(Request& req) {
  const std::string_view step = req.item("step");
  if (step == "2") return tariff_description(req);
  if (step == "3") return professional_name(req);
  if (step == "4") return report_step(req);
  availability(req);
}

const Endpoint kMonthlyAppointmentReport{
    "monthly-appointment-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"step", 1}, {"start-date", 8}, {"tariff-key", 15}, {"end-date", 8},
     {"billing-type", 1}, {"entity", 6}, {"voucher-code", 2}, {"unused", 1}, {"unused", 2}, {"procedure", 13},
     {"detail-mode", 1}, {"professional", 10, true}, {"booking-operator", 4}, {"purpose", 2, true},
     {"operator", 4}},
    frames::kSessionEqualCompanyDescribedAllSlashes,
    work,
    {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_PACIENTES,
     &rec::FACTURA_SERVICIOS, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TERCEROS,
     &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_ZONAS,
     &rec::ARCHIVO_TEMPORAL_CITAS, &rec::HISTORIA_CLINICA, &rec::EVOLUCION_HISTORIA, &rec::HISTORIA_ODONTOLOGIA,
     &rec::EVOLUCION_ODONTOLOGIA},
    {answers::kList},
    "Serves the monthly appointment report screen"};
}  // namespace

}  // namespace ips::monthly_report

IPS_MODULE(ips::monthly_report::kMonthlyAppointmentReport)
