// appointment-availability-grid: the slots of one professional on one date
// as the JSON list "CITAS", each "CITA DISPONIBLE" (color "2") or "CITA
// AGENDADA" (color "1").  The day's hours are, in this order of precedence,
// the special schedule of kind "2" for the date (ARCHIVO-HORARIOS-ESP-PROFE),
// the schedule day of the date (ARCHIVO-HORARIO-PROF) or the professional's
// weekly timetable for the weekday the front end names; a schedule record
// replaces all four shifts by its two.  Slots run from each worked shift's
// start to its end, both included, at the professional's slot interval (20
// minutes when it is zero); a slot is booked when one of the professional's
// appointments of that date starts at its time.  Read only.
//
// The appointment file follows the agenda suffix: "KQ-AGEND" + the suffix +
// ".S19" when the suffix is above "14" and not from "90" to "99", else
// "KQ-AGEND00.S19".  A company without special schedules yet has no special
// schedule file: the day's hours then come from the other two sources.
#include <array>
#include <vector>

#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-horarios-esp-profe.h"
#include "records/archivo-profesionales.h"
#include "endpoints/shared/agenda-file.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace h = rec::horario_prof;
namespace e = rec::horarios_esp;
namespace p = rec::profesionales;

constexpr const char* kIdentifier = "appointment-availability-grid";

struct Shift {
  std::string start = "0000";  // HHMM
  std::string end = "0000";
};
using DaySchedule = std::array<Shift, 4>;

int minutes_of(std::string_view hhmm) {
  return (digit_value(hhmm[0]) * 10 + digit_value(hhmm[1])) * 60 + digit_value(hhmm[2]) * 10 + digit_value(hhmm[3]);
}
std::string hhmm_of(int minutes) { return digits(minutes / 60, 2) + digits(minutes % 60, 2); }

// One slot line; without a time, the closing object of blank values.
JsonElement slot(std::string_view date, std::string_view time, bool booked) {
  const bool closing = time.empty();
  JsonElement o;
  o.pair("FECHA", closing ? "" : date, 8)
      .pair("HORA", time, 4)
      .pair("DISPONIBILIDAD", closing ? "" : booked ? "CITA AGENDADA" : "CITA DISPONIBLE", 20)
      .pair("color", closing ? "" : booked ? "1" : "2", 1);
  return o;
}

void work(Request& req) {
  const std::string professional(req.item("professional"));
  const std::string date(req.item("date"));
  const int weekday = static_cast<int>(req.item_number("weekday"));

  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item("suffix")));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  File horario(req, rec::ARCHIVO_HORARIO_PROF, req.data_name(rec::ARCHIVO_HORARIO_PROF.default_name));
  File especial(req, rec::ARCHIVO_HORARIOS_ESP_PROFE,
                req.company_name(rec::ARCHIVO_HORARIOS_ESP_PROFE.default_name), {.optional = true});
  for (File* f : {&citas, &profesionales, &horario, &especial}) f->open_input();

  if (!profesionales.read_by_key(professional)) req.fail("KQ-2", "01", kIdentifier);
  const Record& prof = profesionales.rec;

  // The day's shifts: the weekly timetable of the weekday (none for a
  // weekday outside 1 to 7), then the schedule day, then the special
  // schedule.
  DaySchedule day;
  if (weekday >= 1 && weekday <= p::kDays)
    for (int s = 1; s <= p::kShifts; ++s)
      day[s - 1] = {prof.str(p::horaing(weekday, s)), prof.str(p::horaret(weekday, s))};
  if (horario.read_by_key(professional + date)) {
    day = {};
    for (int s = 1; s <= 2; ++s) day[s - 1] = {horario.rec.str(h::HORA_INI(s)), horario.rec.str(h::HORA_FIN(s))};
  }
  if (especial.read_by_key(e::kGridKind + professional + date)) {
    day = {};
    day[0] = {especial.rec.str(e::HORAINI1), especial.rec.str(e::HORAFIN1)};
    day[1] = {especial.rec.str(e::HORAINI2), especial.rec.str(e::HORAFIN2)};
  }

  JsonList list(req, "CITAS", {.close_on_same_line = true});

  // The start times of the professional's appointments of the date.
  std::vector<std::string> booked;
  citas.rec.put(c::MEDICO_FECHA_ALT, professional + date);
  if (citas.start(4, Relation::Equal, c::MEDICO_FECHA_ALT.width)) {
    while (citas.next() && citas.rec.get(c::MEDICO_ALT) == professional && citas.rec.get(c::FECHA) == date)
      booked.emplace_back(citas.rec.get(c::HORA_CITA));
  }

  int interval = static_cast<int>(prof.whole(p::INTMIN));
  if (interval == 0) interval = 20;
  for (const Shift& shift : day) {
    if (minutes_of(shift.end) == 0) continue;  // not worked
    const int end = minutes_of(shift.end);
    for (int t = minutes_of(shift.start); t <= end; t += interval) {
      const std::string time = hhmm_of(t);
      bool taken = false;
      for (const std::string& b : booked) taken = taken || b == time;
      list.add(slot(date, time, taken));
    }
  }

  for (File* f : {&citas, &profesionales, &horario, &especial}) f->close();
  list.close(slot("", "", false));
  req.end_list();
}

const Endpoint kAppointmentAvailabilityGrid{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"suffix", 2}, {"professional", 10}, {"date", 8}, {"weekday", 1, true}},
    frames::current({.session_equal = true,
                     .missing = missing::vali(),
                     .all_slashes = true,
                     .company_record = true,
                     .description_names = true}),
    work,
    {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_HORARIO_PROF, &rec::ARCHIVO_HORARIOS_ESP_PROFE},
    {answers::kList},
    "Answers the free and booked appointment slots of one professional on one date"};
}  // namespace

IPS_MODULE(kAppointmentAvailabilityGrid)
