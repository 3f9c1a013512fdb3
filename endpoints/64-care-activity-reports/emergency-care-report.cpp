// emergency-care-report: the emergency care of a period.  Mode "2" lists the
// triage records of the period (the triage file positioned on the arrival
// date and read up to the first record after the end date) as "URGENCIAS",
// each joined with the clinical history that followed it (by its folio or
// the patient's first history dated on the arrival day) or else with the
// patient's evolution notes of the start year's file, with three waits in
// minutes (arrival to history, arrival to attention, attention to history),
// the patient, the professional, the entity and the diagnosis; then a blank
// row and "TOTALES": the first wait's sum and the three averages.  Any other
// mode only checks that a triage record exists from the start date on
// ("Proceso Terminado").  No triage record from the start date on: "KQ-1" /
// "08".
//
// The minute stamps count true calendar days (leap years as they fall, a
// month outside 01 to 12 adds no days); a missing patient shows blank
// patient values; stored values go out by the lists' JSON value rule.
#include <string>

#include "endpoints/shared/control-record.h"
#include "vocabulary/day_number.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/archivo-usuarios.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/regcont.h"

namespace {
using namespace ips;
namespace tr = rec::triage;
namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;
namespace pa = rec::pacientes;

const Field kArrivalTime = at(8, 4);
const Field kAttentionTime = at(39, 4);

// ---- the forms of the values ---------------------------------------------------

// "HH:MM" from a stored HHMM: the second character of each pair as its digit.
std::string time_form(std::string_view t) {
  std::string v = fit(t, 4);
  return std::string{v[0], as_digit(v[1]), ':', v[2], as_digit(v[3])};
}
// Five positions, no leading zeros, no sign; zero is blank.
std::string minute_form(long long v) { return edit(Decimal::whole(v < 0 ? -v : v), "Z(5)"); }
// A sign position and ten positions; zero is blank.
std::string total_form(long long v) {
  if (v == 0) return std::string(11, ' ');
  return (v < 0 ? "-" : " ") + edit(Decimal::whole(v < 0 ? -v : v), "Z(10)");
}
// A stored one-character flag: blank or NUL read "N".
std::string flag(std::string_view f) { return f[0] == ' ' || f[0] == '\0' ? "N" : std::string(f); }

// ---- day numbers and minute stamps -----------------------------------------------

long long minute_stamp(std::string_view date, std::string_view time) {
  const std::string t = fit(time, 4);
  const int hours = digit_value(t[0]) * 10 + digit_value(t[1]);
  const int minutes = digit_value(t[2]) * 10 + digit_value(t[3]);
  return dates::day_number(date) * 1440 + hours * 60 + minutes;
}
// A difference held in five signed digits.
long long five_digits(long long v) { return v % 100000; }
// A month of two blanks or zeros (the digit rule reads a blank as 0).
bool no_month(std::string_view date) {
  const std::string m = fit(date, 8).substr(4, 2);
  return digit_value(m[0]) == 0 && digit_value(m[1]) == 0;
}

// ---- the report ------------------------------------------------------------

struct Report {
  Request& req;
  File triage, patients, professionals, entities, third_parties, histories, evolutions, diagnoses;
  const std::string switch_;
  const std::string entity_filter;
  const long long professional_filter;
  const bool capping;
  long long rows = 0, total[3] = {0, 0, 0};

  static NameField evolution_name(Request& r) {
    const std::string year = fit(r.item("start"), 8).substr(2, 2);
    NameField n = r.data_name("PROG\\DATOS\\KQ-HCEVO" + year + ".S17");
    if (!all_digits(year)) n.refuse();
    return n;
  }

  explicit Report(Request& r)
      : req(r),
        triage(r, rec::ARCHIVO_TRIAGE, r.data_name(rec::ARCHIVO_TRIAGE.default_name)),
        patients(r, rec::ARCHIVO_PACIENTES, r.patient_name()),
        professionals(r, rec::ARCHIVO_PROFESIONALES, r.company_name("\\CONTROL\\KQ-ARCHPROF.DAT")),
        entities(r, rec::ARCHIVO_ENTIDADES, r.data_name(rec::ARCHIVO_ENTIDADES.default_name)),
        third_parties(r, rec::ARCHIVO_TERCEROS, r.third_party_name()),
        histories(r, rec::HISTORIA_CLINICA, r.data_name(rec::HISTORIA_CLINICA.default_name)),
        evolutions(r, rec::EVOLUCION_HISTORIA, evolution_name(r)),
        diagnoses(r, rec::ARCHIVO_ENFERMEDAD, r.data_name(rec::ARCHIVO_ENFERMEDAD.default_name)),
        switch_(r.item("switch")),
        entity_filter(r.item("entity")),
        professional_filter(r.item_number("professional")),
        capping(listed_number(settings::get("emergency-capping-client-nit"), r.company().num(rec::usuarios::NIT))) {
    histories.error_detail = "HISTORIA";
    evolutions.error_detail = "EVOLUCION";
  }

  // Positions the triage file on the start date; false when no record is on
  // or after it.
  bool position() {
    triage.rec.clear();
    triage.rec.put(tr::ARRIVAL_DATE, fit(req.item("start"), 8));
    return triage.start(0, Relation::GreaterEqual, 8);
  }

  // The history that followed the triage, in the history record area (its
  // initial state when there is none).
  void find_history(const Record& t, std::string& folio) {
    Record& h = histories.rec;
    const std::string patient(t.get(tr::PATIENT_IDENTIFIER));
    bool positioned = false;
    if (t.whole(tr::FOLIO_NUMBER) > 0) {
      h.clear();
      h.put(hc::ID_PACIENTE, patient);
      h.put(at(15, 8), folio);
      positioned = histories.start(0, Relation::Equal);
      if (!positioned) folio = "  000000";
    }
    if (!positioned) {
      h.clear();
      h.put(hc::ID_PACIENTE, patient);
      positioned = histories.start(0, Relation::Equal, 15);
    }
    if (positioned) {
      while (histories.next() && h.get(hc::ID_PACIENTE) == patient)
        if (h.get(hc::DATE) == t.get(tr::ARRIVAL_DATE)) return;
    }
    h.initialize();
  }

  // The patient's evolution notes when no history was found: false when the
  // patient has none.
  bool evolution_fallback(const Record& t) {
    Record& h = histories.rec;
    Record& e = evolutions.rec;
    const std::string patient(t.get(tr::PATIENT_IDENTIFIER));
    e.clear();
    e.put(ev::ID_PACIENTE, patient);
    if (!evolutions.start(0, Relation::Equal, 15)) return false;
    while (evolutions.next() && e.get(ev::ID_PACIENTE) == patient) {
      if (e.get(ev::DATE) == t.get(tr::ATTENTION_DATE)) {
        h.put(hc::DATE, e.get(ev::DATE));
        h.put(hc::TIME, e.get(ev::TIME));
      }
      if (e.get(ev::TIME) < h.get(hc::TIME)) h.put(hc::TIME, e.get(ev::TIME));
    }
    return true;
  }

  long long capped(long long wait, int priority) const { return capping && priority == 1 && wait > 1 ? 1 : wait; }

  void record(const Record& t) {
    const int priority = digit_value(t.get(tr::PRIORITY)[0]);
    const int conduct = digit_value(t.get(tr::DISPOSITION)[0]);
    if (priority == 0 || conduct == 4 || conduct == 5 || conduct == 6) return;
    const bool non_urgent = priority == 4 || priority == 5;
    if (switch_ == "S" && non_urgent) return;

    std::string folio(t.get(tr::FOLIO));
    find_history(t, folio);
    Record& h = histories.rec;
    const bool evolution = h.get(hc::DATE) == "00000000" && evolution_fallback(t);
    if (!evolution && switch_ == "N" && non_urgent) {
      h.put(hc::DATE, "");
      h.put(hc::TIME, "");
    }
    if (professional_filter != 99 && h.whole(hc::PROFESSIONAL) != professional_filter) return;
    if (entity_filter != "******" && h.get(hc::INSURER_ENTITY) != entity_filter) return;

    const long long history = minute_stamp(h.get(hc::DATE), h.get(hc::TIME));
    const long long arrival = minute_stamp(t.get(tr::ARRIVAL_DATE), t.get(kArrivalTime));
    const long long attention = minute_stamp(t.get(tr::ATTENTION_DATE), t.get(kAttentionTime));
    const bool dated = !no_month(h.get(hc::DATE));
    long long wait1 = dated ? five_digits(history - arrival) : 1;
    if (wait1 < 0) return;
    wait1 = capped(wait1, priority);
    long long wait2 = five_digits(attention - arrival);
    if (wait2 <= 0) wait2 = 1;
    long long wait3 = dated ? five_digits(history - attention) : 1;
    if (wait3 < 0) wait3 = 1;
    wait3 = capped(wait3, priority);
    total[0] += wait1;
    total[1] += wait2;
    total[2] += wait3;

    std::string professional = std::string(unsigned_image(h.get(hc::PROFESSIONAL)));
    std::string professional_name =
        professionals.read_by_key(professional) ? professionals.rec.str(rec::profesionales::NOMBRE) : professional;
    ++rows;
    const bool patient = patients.read_by_key(t.get(tr::PATIENT_IDENTIFIER));
    auto p = [&](const Field& f) { return patient ? patients.rec.str(f) : std::string(); };
    std::string entity_name;
    if (entities.read_by_key(t.get(tr::HEALTH_ENTITY))) entity_name = entities.rec.str(rec::entidades::NOMBRE);
    const std::string code(h.get(hc::diagnosis(1)));
    std::string diagnosis_name;
    if (code != "    " && code != std::string(4, '\0'))
      diagnosis_name = diagnoses.read_by_key("2" + code) ? diagnoses.rec.str(rec::enfermedad::NOMBRE) : code;

    JsonElement e;
    e.pair("ITEM", digits(rows, 4), 4)
        .pair("FECHA_ING_TRIA", t.get(tr::ARRIVAL_DATE), 10)
        .pair("HORA_ING_TRIA", time_form(t.get(kArrivalTime)), 5)
        .pair("FECHA_ATEN_TRIA", t.get(tr::ATTENTION_DATE), 10)
        .pair("HORA_ATEN_TRIA", time_form(t.get(kAttentionTime)), 5)
        .pair("FECHA_HC", h.get(hc::DATE), 10)
        .pair("HORA_HC", time_form(h.get(hc::TIME)), 5)
        .pair("MINDIF", minute_form(wait1), 5)
        .pair("MINDIF2", minute_form(wait2), 5)
        .pair("MINDIF3", minute_form(wait3), 5)
        .pair("DOC_PACI", t.get(tr::PATIENT_IDENTIFIER), 15)
        .pair("TIPO_PACI", p(pa::TIPO_ID), 3)
        .pair("PRIAPEL_PACI", p(pa::_1ER_APEL), 60)
        .pair("SEGAPEL_PACI", p(pa::_2DO_APEL), 60)
        .pair("PRINOM_PACI", p(pa::_1ER_NOM), 60)
        .pair("SEGNOM_PACI", p(pa::_2DO_NOM), 60)
        .pair("NAC_PACI", p(pa::NACIM), 8)
        .pair("SEXO_PACI", p(pa::SEXO), 1)
        .pair("TEL_PACI", p(pa::TELEFONO), 10)
        .pair("CIU_PACI", p(pa::CIUDAD), 5)
        .pair("NOM_PROFE", professional_name, 45)
        .pair("EPS", t.get(tr::HEALTH_ENTITY), 6)
        .pair("NOM_EPS", entity_name, 30)
        .pair("PRIORIDAD", std::string(1, as_digit(t.get(tr::PRIORITY)[0])), 1)
        .pair("ENF", code, 4)
        .pair("NOM_ENF", diagnosis_name, 35)
        .pair("UMI", flag(t.get(tr::UMI_INDICATOR)), 1)
        .pair("ERA", flag(t.get(tr::ERA_INDICATOR)), 1)
        .pair("REINGRESO", t.get(tr::READMISSION_INDICATOR), 1)
        .pair("ESTADO", "", 18);
    req.line(e.text(','));
  }

  // The final row: "ITEM" "0000", "PRIORIDAD" "0", every other value blank.
  static JsonElement final_row() {
    static constexpr struct {
      const char* key;
      size_t width;
    } kRow[] = {{"ITEM", 4},          {"FECHA_ING_TRIA", 10}, {"HORA_ING_TRIA", 5}, {"FECHA_ATEN_TRIA", 10},
                {"HORA_ATEN_TRIA", 5}, {"FECHA_HC", 10},       {"HORA_HC", 5},       {"MINDIF", 5},
                {"MINDIF2", 5},        {"MINDIF3", 5},         {"DOC_PACI", 15},     {"TIPO_PACI", 3},
                {"PRIAPEL_PACI", 60},  {"SEGAPEL_PACI", 60},   {"PRINOM_PACI", 60},  {"SEGNOM_PACI", 60},
                {"NAC_PACI", 8},       {"SEXO_PACI", 1},       {"TEL_PACI", 10},     {"CIU_PACI", 5},
                {"NOM_PROFE", 45},     {"EPS", 6},             {"NOM_EPS", 30},      {"PRIORIDAD", 1},
                {"ENF", 4},            {"NOM_ENF", 35},        {"UMI", 1},           {"ERA", 1},
                {"REINGRESO", 1},      {"ESTADO", 18}};
    JsonElement e;
    for (const auto& k : kRow) {
      const std::string_view key = k.key;
      e.pair(key, key == "ITEM" ? "0000" : key == "PRIORIDAD" ? "0" : "", k.width);
    }
    return e;
  }

  // Half up, kept to five digits; zero over no rows.
  long long average(long long sum) const {
    if (rows == 0) return 0;
    return ((2 * sum + rows) / (2 * rows)) % 100000;
  }

  void run() {
    for (File* f : {&triage, &patients, &professionals, &entities, &third_parties, &histories, &evolutions,
                    &diagnoses})
      f->open_input();
    if (!position()) req.fail_kq1("08");
    req.line("{\"URGENCIAS\":[");
    const std::string end = fit(req.item("end"), 8);
    while (triage.next() && triage.rec.get(tr::ARRIVAL_DATE) <= end) record(triage.rec);
    req.line(final_row().text(' '));
    req.line("],\"TOTALES\":[");
    JsonElement totals;
    totals.pair("TOTALMIN", total_form(total[0]))
        .pair("MINPROM", minute_form(average(total[0])))
        .pair("MINPROM2", minute_form(average(total[1])))
        .pair("MINPROM3", minute_form(average(total[2])));
    req.line(totals.closed() + "]}");
    for (File* f : {&triage, &patients, &professionals, &entities, &third_parties, &histories, &evolutions,
                    &diagnoses})
      f->close();
  }
};

void work(Request& req) {
  read_control_record(req);
  Report report(req);
  if (req.item("mode") == "2") {
    report.run();
  } else {
    report.triage.open_input();
    if (!report.position()) req.fail_kq1("08");
    req.line("\"Proceso Terminado\"");
    report.triage.close();
  }
  req.end_list();
}

const Endpoint kEmergencyCareReport{
    "emergency-care-report",
    {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"start", 8}, {"end", 8}, {"entity", 6},
     {"professional", 10, true}, {"switch", 1}},
    frames::kCompanyDescribed,
    work,
    {&rec::REGCONT, &rec::ARCHIVO_TRIAGE, &rec::ARCHIVO_PACIENTES, &rec::ARCHIVO_PROFESIONALES,
     &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_TERCEROS, &rec::HISTORIA_CLINICA, &rec::EVOLUCION_HISTORIA,
     &rec::ARCHIVO_ENFERMEDAD},
    {answers::kList},
    "Reports a period's triages with the care that followed and their waits"};
}  // namespace

IPS_MODULE(kEmergencyCareReport)
