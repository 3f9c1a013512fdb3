// triage-register: the triage desk's back end (ARCHIVO-TRIAGE), one of three
// operations by the fourth item:
//
//   "2": the triage of the moment (item 6) and patient (item 5), or a
//        cleared record when none has that key;
//   "3": registers a new triage from the items: the record cleared to its
//        new-record values, the company code from the company record (or,
//        for the company of "triage-company-code-company", from the last two
//        characters of item 20), the age-priority flag; a triage of the same
//        patient and moment already there is answered as the file's "22";
//   else: the patient's triages with the time since each, and the
//        re-admission rule: a triage of the moment's date whose hour lies
//        less than two hours (by the hour figures alone) from the moment's
//        hour refuses the request, unless the company is the exempt one or
//        the session's operator is one of the re-admission operators.
//
// The hour and minute differences are taken apart and never combined: a
// moment 10:05 against a triage at 09:55 gives "0150".  A triage not
// attended or annulled (disposition 5 or 6), or of another date, shows
// "0000" and is not compared.  The registration itself makes no
// re-admission test.  A patient without triages answers "00" / "Proceso
// terminado".
#include "frame/endpoint.h"
#include "frame/setting_lists.h"
#include "records/archivo-triage.h"
#include "records/archivo-usuarios.h"
#include "frame/json.h"

namespace {
using namespace ips;
namespace t = rec::triage;

// Digits taken from a character item: the characters as they came, the last
// one replaced by the digit of its low four bits.
std::string as_digits(std::string_view item) {
  std::string s(item);
  if (!s.empty()) s.back() = as_digit(s.back());
  return s;
}

// A number of digit characters, each counted by its low four bits.
int figure(std::string_view s) { return static_cast<int>(read_unsigned(s.data(), s.size(), 0).to_int()); }

std::string two(int v) { return digits(v, 2); }

JsonElement triage_line(const Record& r, std::string_view attention, std::string_view difference) {
  JsonElement e;
  e.pair("FECHA_ING", r.get(t::ARRIVAL_DATE), 8)
      .pair("HORA_ING", r.bytes(8, 4), 4)
      .pair("ID", r.get(t::PATIENT_IDENTIFIER), 15)
      .pair("PRIORIDAD", r.get(t::PRIORITY), 1)
      .pair("HORA_ATEN", attention, 4)
      .pair("HORA_DIF", difference, 4);
  return e;
}

std::string attention_of(const Record& r) { return std::string(r.bytes(39, 4)); }

void one_record(Request& req, File& triage) {
  triage.open_input();
  const std::string key = std::string(req.item("moment")) + std::string(req.item("patient"));
  if (!triage.read_by_key(key)) {
    triage.rec.initialize();
  }
  triage.close();
  req.line(triage_line(triage.rec, attention_of(triage.rec), "    ").text(' '));
  req.end_list();
}

void list(Request& req, File& triage) {
  const std::string_view patient = req.item("patient");
  const std::string_view moment = req.item("moment");
  const int hour = figure(moment.substr(8, 2));
  const int minute = figure(moment.substr(10, 2));
  const bool exempt = listed_number(Request::setting("triage-readmission-exempt-company", ""),
                                    req.company().num(rec::usuarios::NIT));
  const bool privileged = listed_code(Request::setting("triage-readmission-operators", ""), req.operator_code());

  triage.open_input();
  triage.rec.put(t::PATIENT_IDENTIFIER, patient);
  if (!triage.start(1, Relation::Equal)) {
    triage.close();
    req.fail("00", "Proceso terminado", req.identifier());
  }
  req.line("{\"TRIAGE\":[");
  std::string previous;
  while (triage.next() && triage.rec.get(t::PATIENT_IDENTIFIER) == patient) {
    if (!previous.empty()) req.line(previous);
    const Record& r = triage.rec;
    std::string difference = "0000";
    const int disposition = digit_value(r.get(t::DISPOSITION)[0]);
    if (disposition != 5 && disposition != 6 && r.get(t::ARRIVAL_DATE) == moment.substr(0, 8)) {
      const int hours = std::abs(hour - figure(r.get(t::ARRIVAL_HOUR)));
      const int minutes = std::abs(minute - figure(r.get(t::ARRIVAL_MINUTE)));
      difference = two(hours) + two(minutes);
      if (!exempt && hours < 2 && !privileged) {
        triage.close();
        req.fail("KQ-2", "Reingreso debe ser mayor 2 hrs", req.identifier());
      }
    }
    previous = triage_line(r, attention_of(r), difference).text(',');
  }
  triage.close();
  previous.back() = ' ';
  req.line(previous + "]}");
  req.end_list();
}

void registration(Request& req, File& triage) {
  triage.open_io();
  Record& r = triage.rec;
  r.initialize();
  const std::string_view moment = req.item("moment");
  r.put(t::ARRIVAL_DATE, moment.substr(0, 8));
  r.put(t::ARRIVAL_HOUR, as_digits(moment.substr(8, 2)));
  r.put(t::ARRIVAL_MINUTE, as_digits(moment.substr(10, 2)));
  r.put(t::PATIENT_IDENTIFIER, req.item("patient"));
  r.put(t::AGE_UNIT, req.item("age-unit"));
  r.put(t::AGE, as_digits(req.item("age")));
  r.put(t::HEALTH_ENTITY, req.item("health-entity"));
  r.put(t::TRAUMA_INDICATOR, req.item("trauma-indicator"));
  r.put(t::CREATING_OPERATOR, req.item("creating-operator"));
  r.put(t::VALUE_B, req.item("value-b"));
  r.put(t::REFERRED_ADMISSION_INDICATOR, req.item("referred-admission-indicator"));
  r.put(t::INDICATOR_A, req.item("indicator-a"));
  r.put(t::ERA_INDICATOR, req.item("era-indicator"));
  r.put(t::READMISSION_INDICATOR, req.item("readmission-indicator"));
  r.put(t::VALUE_C, as_digits(req.item("value-c")));
  r.put(t::OBSERVATION, req.item("observation"));
  r.put(t::PRIORITY, as_digits(req.item("priority")));
  const std::string_view pregnancy = req.item("pregnancy-indicator");
  r.put(t::PREGNANCY_INDICATOR, pregnancy == "9" ? "0" : as_digits(pregnancy));

  std::string company_code(req.company().get(rec::usuarios::SUCURSAL));
  const std::string_view override_code = req.item("company-code").substr(28, 2);
  if (listed_number(Request::setting("triage-company-code-company", ""), req.company().num(rec::usuarios::NIT)) &&
      override_code != "  ")
    company_code = std::string(override_code);
  r.put(t::COMPANY_CODE, company_code);

  const std::string_view unit = req.item("age-unit");
  const int age = figure(req.item("age"));
  const bool flagged = unit == "D" || unit == "M" || (unit == "A" && (age < 6 || age > 65));
  r.put(t::AGE_PRIORITY_FLAG, flagged ? "S" : " ");

  triage.write_must();
  triage.close();
  req.line("\"PROCESO SATISFACTORIO\"");
  req.end_list();
}

void work(Request& req) {
  File triage(req, rec::ARCHIVO_TRIAGE, req.data_name(rec::ARCHIVO_TRIAGE.default_name));
  const std::string_view operation = req.item("operation");
  if (operation == "2") {
    one_record(req, triage);
  } else if (operation == "3") {
    registration(req, triage);
  } else {
    list(req, triage);
  }
}

const Endpoint kTriageRegister{
    "triage-register",
    {kSessionKey, kCompanyDir, {"unused", 9}, {"operation", 1}, {"patient", 15}, {"moment", 12},
     {"health-entity", 6}, {"age-unit", 1}, {"age", 3}, {"trauma-indicator", 1}, {"creating-operator", 4},
     {"value-b", 1, true}, {"referred-admission-indicator", 1}, {"indicator-a", 1}, {"era-indicator", 1},
     {"readmission-indicator", 1}, {"value-c", 3}, {"observation", 30}, {"priority", 1}, {"company-code", 30},
     {"pregnancy-indicator", 1}},
    frames::current({.create = ConfigCreate::AnswerOnly,
                     .missing = missing::kq2_identified(missing::kUser),
                     .company_record = true}),
    work,
    {&rec::ARCHIVO_TRIAGE},
    {answers::kList},
    "Serves the triage desk: a patient's triages, one triage, its save"};

}  // namespace

IPS_MODULE(kTriageRegister)
