// professional-slot-agenda: for every professional of one attending type
// ("ATIENDE"), in code order, the days from "FECHAINICIAL" to "FECHAFINAL",
// each with the slots of the day's shifts marked "CITA DISPONIBLE" or "CITA
// AGENDADA" (with the booked patient's name and identification).  Read only.
//
// The request: the agenda slot in "datosh" (the first 500 characters) and
// the form fields "DIA" (weekday of the first day, 1 Monday to 7 Sunday),
// "FECHAINICIAL", "FECHAFINAL", "ATIENDE" and "PASO".  A blank "PASO" is
// refused before the session check; a "PASO" other than "1" answers a list
// of no line.
//
// The daily grid: the shifts of the weekday come from the professional's
// weekly table.  Shift 1 is always worked (a start of 0000 or blanks counts
// as 0700, such an end as 1200); shifts 2 to 4 when their end is not 0000.
// Slots run from the start at the professional's interval (20 minutes when
// it is zero) in clock time, while not later than the end (so the end is a
// slot when the grid reaches it; no wrap at midnight).  A slot is booked when
// one of the professional's appointments of the day starts at its time, a
// cancelled one too; an appointment off the grid books no slot.  Every
// appointment of the day is matched, however many.  Days follow the
// calendar; a "DIA" outside 1 to 7 is the weekday of the first day.  A
// first day not before the last is that one day alone, as it stands; a
// range of more days has both its days on the calendar and at most 366
// days, both counted, or is refused before any line: "KQ-1" with "FECHA
// INICIAL NO VALIDA", "FECHA FINAL NO VALIDA" or "RANGO DE FECHAS MAYOR A
// 366 DIAS" and the identifier.
//
// Lines: the professional object (three blanks before the code in "ID"),
// then per day `"YYYYMMDD":[`, its slots ("," between slots of one shift, a
// line "," between shifts and between days), "]"; then `}},`.  The list
// ends with a professional of blank code and name whose one blank slot
// stands under "FECHA".  The agenda file follows the slot as two characters.
#include <vector>

#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/item_bounds.h"
#include "frame/json.h"
#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-profesionales.h"
#include "records/extension-profesionales.h"
#include "vocabulary/dates.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace p = rec::profesionales;

constexpr const char* kIdentifier = "professional-slot-agenda";

struct Range {
  std::string first, last, attends;
  int weekday = 1;
};

struct Booked {
  int hour = 0;  // HHMM as a number
  std::string name, id;
};

// HHMM of four characters as a number, hour and minute each as digits.
int hhmm(std::string_view t) {
  const std::string s = fit(t, 4);
  return static_cast<int>(read_unsigned(s.data(), 2, 0).to_int() * 100 + read_unsigned(s.data() + 2, 2, 0).to_int());
}
int later(int time, int minutes) {
  const int m = time % 100 + minutes;
  return (time / 100 + m / 60) * 100 + m % 60;
}

int weekday_of(const std::string& d) {
  if (!dates::valid_date(d)) return 1;
  const long long n = dates::days_between("20240101", d);  // a Monday
  return static_cast<int>(((n % 7) + 7) % 7) + 1;
}

std::string slot_line(std::string_view day, int time, const Booked* b, char separator) {
  JsonElement e;
  e.pair("FECHA", day.empty() ? "" : std::string(day), 10)
      .pair("HORA", day.empty() ? "" : digits(time, 4), 5)
      .pair("DISPONIBLE", day.empty() ? "" : b ? "CITA AGENDADA" : "CITA DISPONIBLE", 20)
      .pair("NOMBRE_PACIENTE", b ? b->name : "", 50)
      .pair("ID_PACIENTE", b ? b->id : "", 15);
  return e.text(separator);
}

std::string professional_line(std::string_view code, std::string_view name) {
  JsonElement e;
  e.pair("ID", "   " + std::string(code), 13).pair("NOMBRE", name, 50);
  return e.pairs() + ",\"HORARIO\":{ ";
}

// The professional's appointments of the day, in agenda-key order.
std::vector<Booked> booked_on(File& citas, const std::string& code, const std::string& day) {
  std::vector<Booked> out;
  const std::string prefix = code + day;
  citas.rec.put(c::MEDICO_FECHA_ALT, prefix);
  if (!citas.start(4, Relation::Equal, c::MEDICO_FECHA_ALT.width)) return out;
  while (citas.next() && citas.rec.get(c::MEDICO_FECHA_ALT) == prefix)
    out.push_back({hhmm(citas.rec.get(c::HORA_CITA)), citas.rec.str(c::NOMBRE).substr(0, 50), citas.rec.str(c::PACIENTE)});
  return out;
}

// One day's slots, shift by shift.
void day_slots(Request& req, const Record& prof, int interval, int weekday, const std::string& day,
               const std::vector<Booked>& booked) {
  bool sent = false;
  for (int s = 1; s <= p::kShifts; ++s) {
    const std::string start_text = prof.str(p::horaing(weekday, s)), end_text = prof.str(p::horaret(weekday, s));
    int start = hhmm(start_text), end = hhmm(end_text);
    if (s == 1) {
      if (start == 0) start = 700;
      if (end == 0) end = 1200;
    } else if (end == 0) {
      continue;
    }
    std::vector<int> times;
    for (int t = start; t <= end; t = later(t, interval)) times.push_back(t);
    if (times.empty()) continue;
    if (sent) req.line(",");
    for (size_t i = 0; i < times.size(); ++i) {
      const Booked* b = nullptr;
      for (const Booked& x : booked)
        if (x.hour == times[i]) {
          b = &x;
          break;
        }
      req.line(slot_line(day, times[i], b, i + 1 < times.size() ? ',' : ' '));
    }
    sent = true;
  }
}

// The professional's days, from the first day and weekday of the request.
void days_of(Request& req, File& citas, const Record& prof, int interval, const Range& r) {
  const std::string code = prof.str(p::IDENTIFICACION);
  std::string day = r.first;
  int weekday = r.weekday;
  for (;;) {
    const std::vector<Booked> booked = booked_on(citas, code, day);
    req.line("\"" + day + "\":[");
    day_slots(req, prof, interval, weekday, day, booked);
    req.line("]");
    if (!(day < r.last)) break;
    day = dates::next_day(day);  // both days are on the calendar (check_range)
    weekday = weekday % 7 + 1;
    req.line(",");
  }
}

bool blank_step(std::string_view step) { return step.empty() || step[0] == ' ' || step[0] == '\0'; }

void check_step(Request& req) {
  if (blank_step(req.field("PASO", 1))) req.fail("KQ-1", "NO TIENE DEFINIDO UN PASO", kIdentifier);
}

// A range walked day by day (its first day before its last): both days on
// the calendar and no more days than a range of days may hold.
void check_range(Request& req, const Range& r) {
  if (!(r.first < r.last)) return;
  switch (item_bounds::day_range(r.first, r.last)) {
    case item_bounds::DayRange::Within:
      return;
    case item_bounds::DayRange::NoSuchDate:
      req.fail("KQ-1", dates::valid_date(r.first) ? "FECHA FINAL NO VALIDA" : "FECHA INICIAL NO VALIDA", kIdentifier);
    case item_bounds::DayRange::TooLong:
      req.fail("KQ-1", "RANGO DE FECHAS MAYOR A " + std::to_string(item_bounds::kMostDays) + " DIAS", kIdentifier);
  }
}

void work(Request& req) {
  if (req.field("PASO", 1) != "1") return req.end_list();
  Range r;
  r.first = req.field("FECHAINICIAL", 8);
  r.last = req.field("FECHAFINAL", 8);
  r.attends = req.field("ATIENDE", 1);
  const std::string dia = req.field("DIA", 1);
  r.weekday = dia >= "1" && dia <= "7" ? dia[0] - '0' : weekday_of(r.first);
  check_range(req, r);

  req.line("{\"PROFESIONALES\":[");
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File extension(req, rec::EXTENSION_PROFESIONALES, req.company_name(rec::EXTENSION_PROFESIONALES.default_name));
  File horario(req, rec::ARCHIVO_HORARIO_PROF, req.data_name(rec::ARCHIVO_HORARIO_PROF.default_name));
  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item("agenda-slot")));
  for (File* f : {&profesionales, &extension, &horario, &citas}) f->open_input();

  profesionales.rec.put(p::IDENTIFICACION, "0000000000");
  if (!profesionales.start(0, Relation::Greater)) {
    for (File* f : {&profesionales, &extension, &horario, &citas}) f->close();
    req.fail_kq1("01");
  }
  while (profesionales.next()) {
    const Record& prof = profesionales.rec;
    if (prof.str(p::ATIENDE) != r.attends) continue;
    int interval = static_cast<int>(prof.whole(p::INTMIN));
    if (interval == 0) interval = 20;
    req.line(professional_line(prof.get(p::IDENTIFICACION), prof.get(p::DESCRIP)));
    days_of(req, citas, prof, interval, r);
    req.line("}},");
  }
  for (File* f : {&profesionales, &extension, &horario, &citas}) f->close();

  req.line(professional_line("", ""));
  req.line("\"FECHA\":[");
  req.line(slot_line("", 0, nullptr, ' '));
  req.line("]}}]}");
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"agenda-slot", 2}},
                         frames::current({.buffer = 500,
                                          .session_equal = true,
                                          .missing = missing::vali(),
                                          .all_slashes = true,
                                          .company_record = true,
                                          .description_names = true}),
                         work,
                         {&rec::ARCHIVO_PROFESIONALES, &rec::EXTENSION_PROFESIONALES, &rec::ARCHIVO_HORARIO_PROF,
                          &rec::ARCHIVO_CITAS},
                         // A step other than "1": the list page with no line.
                         {answers::kList, answers::page(frame_pages::kListPage)},
                         "Answers the free and booked slots of one attending type's professionals over a range of days",
                         check_step};
}  // namespace

IPS_MODULE(kEndpoint)
