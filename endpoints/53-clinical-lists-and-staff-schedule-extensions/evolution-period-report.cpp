// evolution-period-report: the clinical activity of a period, "fecha_inicial"
// to "fecha_final": the clinical-history folios (HISTORIA-CLINICA), then the
// evolution notes (EVOLUCION-HISTORIA) of the start date's year file only,
// of one professional ("medico_w", 99 every one) and one unit ("unidad_w",
// "**" every one), as the list "LISTADO" in order of date, time and patient.
// One entry per date, time and patient: the first written stays, so a folio
// wins over a note of the same minute.  Each entry carries the patient's
// names and identification, the unit's and the insurer's names (their codes
// when not on file), the age, three diagnoses and, for a note, its orders
// counted by kind (whole quantities above zero; blank when zero).  The list
// closes with the element of blank values.
//
// The entries are gathered in a work file of the request's own, removed at
// its end; its failures are answered as file errors.  A patient not on file
// gives blank names, type and, for a note, insurer.  File errors carry a tag
// of the file as detail ("HC", "EH", "PACI", ...).  Stored values pass the
// JSON value rule.
#include <utility>

#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-temporal-evol.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"

namespace {
using namespace ips;
namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;
namespace te = rec::temporal_evol;
namespace p = rec::pacientes;

struct Period {
  std::string operator_code, first, last, unit;
  long long professional = 0;
};

// Where a folio and a note keep what the report takes.
struct Source {
  Field unit, professional, age, diagnoses;
  bool note;
};
const Source kFolio{hc::UNIT_CODE_35, hc::PROFESSIONAL, hc::AGE, text(3244, 12), false};
const Source kNote{ev::SERVICE_UNIT, ev::PROFESSIONAL, ev::AGE, text(19648, 12), true};
constexpr Field kWhen = text(23, 12);  // date, hour and minute of both

struct Report {
  Request& req;
  const Period& period;
  File temporal, pacientes, terceros, historia, evolucion, unidades;

  Report(Request& r, const Period& pe)
      : req(r),
        period(pe),
        temporal(r, rec::ARCHIVO_TEMPORAL_EVOL,
                 private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", pe.operator_code, r.now14(),
                                              ".TMP")),
        pacientes(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        terceros(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        historia(r, rec::HISTORIA_CLINICA, r.data_name(rec::HISTORIA_CLINICA.default_name)),
        evolucion(r, rec::EVOLUCION_HISTORIA, year_file(r, pe.first)),
        unidades(r, rec::ARCHIVO_UNID_SERV, r.company_name(rec::ARCHIVO_UNID_SERV.default_name)) {
    temporal.remove_at_end = true;
    const std::pair<File*, const char*> tags[] = {{&pacientes, "PACI"}, {&terceros, "TERCE"}, {&historia, "HC"},
                                                  {&evolucion, "EH"},   {&unidades, "UNSER"}};
    for (auto [f, tag] : tags) f->error_detail = tag;
  }

  // The evolution file of the start date's year: its third and fourth characters.
  static NameField year_file(const Request& r, std::string_view first) {
    NameField n = r.data_name(rec::EVOLUCION_HISTORIA.default_name);
    n.fill_item("X1", first.substr(2, 2));
    return n;
  }

  void pass(File& f, const Source& s) {
    Record& r = f.rec;
    r.clear();
    r.put(hc::ALTERNA_2, period.first);
    if (!f.start(2, Relation::GreaterEqual)) return;
    while (f.next()) {
      if (r.get(hc::ALTERNA_2) > std::string_view(period.last)) break;
      if (period.unit != "**" && r.get(s.unit) != period.unit) continue;
      if (period.professional != 99 && r.whole(s.professional) != period.professional) continue;
      Record& entry = temporal.rec;
      entry.clear();
      if (temporal.read_by_key(std::string(r.get(kWhen)) + std::string(r.get(hc::ID_PACIENTE)))) continue;
      fill(entry, r, s);
      temporal.write_must();
    }
  }

  void fill(Record& entry, const Record& r, const Source& s) {
    entry.initialize();
    entry.put(te::LLAVE, std::string(r.get(kWhen)) + std::string(r.get(hc::ID_PACIENTE)));
    Record& pa = pacientes.rec;
    pa.clear();
    const bool patient = pacientes.read_by_key(r.get(hc::ID_PACIENTE));
    if (!patient) pa.clear();
    entry.put(te::APELLIDO1, pa.get(p::_1ER_APEL));
    entry.put(te::APELLIDO2, pa.get(p::_2DO_APEL));
    entry.put(te::NOMBRE, pa.get(p::_1ER_NOM));
    entry.put(te::TIPO_ID, pa.get(p::TIPO_ID));
    entry.put(te::EDAD, r.get(s.age));
    if (!s.note || patient) {
      const std::string nit(s.note ? pa.get(p::NIT_FACT) : r.get(hc::INSURER));
      terceros.rec.clear();
      entry.put(te::EPS, terceros.read_by_key(nit) ? terceros.rec.get(rec::terceros::NOMBRE) : std::string_view(nit));
    }
    const std::string unit(r.get(s.unit));
    unidades.rec.clear();
    entry.put(te::SERVICIO, unidades.read_by_key(unit) ? unidades.rec.get(rec::unid_serv::DESCRIP)
                                                       : std::string_view(unit));
    entry.put(text(te::DIAG1.offset, 12), r.get(s.diagnoses));
    if (!s.note) return;
    long long count[6] = {0, 0, 0, 0, 0, 0};
    for (int n = 1; n <= ev::kOrders; ++n) {
      const Decimal q = r.num(ev::order_quantity(n));
      const long long kind = r.whole(ev::order_kind(n));
      if (q > Decimal::whole(0) && kind >= 1 && kind <= 5) count[kind] += q.to_int();
    }
    const Field by_kind[] = {te::DROG, te::LABOR, te::IMAG, te::OTROS, te::CONS};
    for (int k = 1; k <= 5; ++k) entry.set(by_kind[k - 1], count[k] % 100000);
  }
};

const char* const kMonths[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Agt", "Sep", "Oct", "Nov", "Dic"};

std::string date_text(const Record& e) {
  const long long month = e.whole(te::MES);
  if (month < 1 || month > 12) return std::string(11, ' ');
  return std::string(kMonths[month - 1]) + " " + std::string(e.get(te::DIA)) + "/" + std::string(e.get(te::ANO));
}

std::string quantity(const Record& e, const Field& f) { return edit(e.num(f).abs(), "ZZZZZ"); }

JsonElement element(const Record* e, long long item) {
  auto v = [&](const Field& f) { return e ? e->get(f) : std::string_view(); };
  JsonElement el;
  el.pair("ITEM", e ? edit(Decimal::whole(item % 10000), "ZZZZ") : "", 4)
      .pair("FECHA", e ? date_text(*e) : "", 11)
      .pair("HORA", e ? std::string(v(te::HORA)) + ":" + std::string(v(te::MINUTO)) : "", 5)
      .pair("IDENTIFICACION", e ? fit(v(te::TIPO_ID), 3) + " " + std::string(v(te::ID_PACIENTE)) : "", 19)
      .pair("1ER_APELLIDO", v(te::APELLIDO1), 14)
      .pair("2DO_APELLIDO", " " + std::string(v(te::APELLIDO2)), 15)
      .pair("NOMBRE", v(te::NOMBRE), 10)
      .pair("SERVICIO", v(te::SERVICIO), 30)
      .pair("EDAD", v(te::EDAD), 4)
      .pair("EPS", v(te::EPS), 30)
      .pair("DIAGNOSTICO",
            e ? std::string(v(te::DIAG1)) + " " + std::string(v(te::DIAG2)) + " " + std::string(v(te::DIAG3)) : "", 14)
      .pair("DROG", e ? quantity(*e, te::DROG) : "", 5)
      .pair("LABOR", e ? quantity(*e, te::LABOR) : "", 5)
      .pair("IMAG", e ? quantity(*e, te::IMAG) : "", 5)
      .pair("CONS", e ? quantity(*e, te::CONS) : "", 5)
      .pair("OTROS", e ? quantity(*e, te::OTROS) : "", 5);
  return el;
}

void work(Request& req) {
  Period period;
  period.operator_code = req.field("admin_w", 4);
  period.first = req.field("fecha_inicial", 8);
  period.last = req.field("fecha_final", 8);
  period.professional = text_to_unsigned_whole(req.field("medico_w", 18)).to_int() % 10000000000LL;
  period.unit = req.field("unidad_w", 2);

  JsonList list(req, "LISTADO");
  Report report(req, period);
  report.temporal.open_output();
  report.temporal.close();
  report.temporal.open_io();
  for (File* f : {&report.pacientes, &report.terceros, &report.historia, &report.evolucion, &report.unidades})
    f->open_input();
  report.pass(report.historia, kFolio);
  report.pass(report.evolucion, kNote);
  report.temporal.close();

  report.temporal.open_input();
  long long item = 0;
  while (report.temporal.next()) list.add(element(&report.temporal.rec, ++item));
  list.close(element(nullptr, 0));
  report.temporal.close();
  for (File* f : {&report.terceros, &report.pacientes, &report.historia, &report.evolucion, &report.unidades})
    f->close();
  req.end_list();
}

const Endpoint kEvolutionPeriodReport{"evolution-period-report",
                                      {kSessionKey, kCompanyDir, kPathPiece},
                                      frames::newest({.session_equal = true,
                                                      .missing = missing::kq2_identified(missing::kUsers),
                                                      .config_zero_test = true,
                                                      .company_record = true,
                                                      .frame_detail = "USUNET",
                                                      .company_detail = "USUARIOS",
                                                      .session_detail = "SESION"}),
                                      work,
                                      {&rec::ARCHIVO_TEMPORAL_EVOL, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_TERCEROS,
                                       &rec::HISTORIA_CLINICA, &rec::EVOLUCION_HISTORIA, &rec::ARCHIVO_UNID_SERV},
                                      {answers::kList},
                                      "Lists the clinical folios and evolution notes of a period"};
}  // namespace

IPS_MODULE(kEvolutionPeriodReport)
