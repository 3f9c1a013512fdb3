// schedule-change-worklist: hands the appointments of one day of a
// professional over to another professional or date, the morning ("AM",
// hours up to 12:59) or the afternoon ("PM", from 12:59) only when asked,
// each hour moved later by a whole number of hours (added as it stands:
// 22:30 and 2 give 24:30), and the source professional's schedule days from
// the source date up to the target date with them.  Step "4" moves and
// answers "PROCESO TERMINADO"; the other steps check: "1" the source
// professional has an appointment in the agenda file, "3" the target has,
// "2" (and any other) the source has one on the source date; each answers
// the professional's name under "DESCRIPCION".  No appointment checked is
// "KQ-1" / "08", a professional not in the register "KQ-1" / "01".
//
// The appointments of the day are selected before anything moves, so each
// moves once; a new key equal to the old one (an hour shift within the day)
// is a rewrite in place.  Each record is written under its new key, through
// the second handle, before it is deleted under its old one; a new key that
// is taken (also by a booking that got there first) leaves the record under
// its old key and the move goes on.  Each appointment moved to another day
// is committed as it moves, so that a failure keeps those moved before it
// and the same request sent again moves the rest once; a shift within the
// day itself (the target the source) lands whole or not at all, since a
// second run would shift again what the first had shifted.  Every schedule
// day of the sweep has the one target key: the first moves, later days
// stay, each day moved committed.  No move tests the
// target's hours.  The agenda handles' errors carry "-1" (the first, which
// the checks open too) and "-2" (the second, the move's).  The slot is a
// number: 0 to 14 and 90 to 99 the common agenda, 15 to 89 its own.
#include <vector>

#include "endpoints/57-appointment-data-and-schedule-change-tools/hand-over.h"
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-profesionales.h"

namespace {
using namespace ips;
namespace c = rec::citas;

constexpr const char* kIdentifier = "schedule-change-worklist";
// The error details of the first and the second agenda handle.
constexpr const char* kFirstAgendaHandle = "schedule-change-worklist-1";
constexpr const char* kSecondAgendaHandle = "schedule-change-worklist-2";

struct Change {
  std::string step, source, source_date, target, target_date, shift;
  long long hours = 0;
};

// Steps "1", "2" and "3": the professional has appointments; its name.
void check(Request& req, const Change& ch) {
  const bool target = ch.step == "3";
  const std::string& professional = target ? ch.target : ch.source;
  File citas(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
  File profesionales(req, rec::ARCHIVO_PROFESIONALES, req.company_name(rec::ARCHIVO_PROFESIONALES.default_name));
  citas.error_detail = kFirstAgendaHandle;
  citas.open_input();
  profesionales.open_input();
  citas.rec.initialize();
  bool found;
  if (target || ch.step == "1") {
    citas.rec.put(c::MEDICO_ALT, professional);
    found = citas.start(4, Relation::Equal, c::MEDICO_ALT.width);
  } else {
    citas.rec.put(c::MEDICO_FECHA_ALT, professional + ch.source_date);
    found = citas.start(4, Relation::Equal, c::MEDICO_FECHA_ALT.width);
  }
  if (!found) req.fail_kq1("08");
  if (!profesionales.read_by_key(professional)) req.fail_kq1("01");
  req.line(JsonElement().pair("DESCRIPCION", profesionales.rec, rec::profesionales::DESCRIP).closed());
  citas.close();
  profesionales.close();
}

bool in_shift(std::string_view hour, std::string_view shift) {
  if (shift == "AM") return hour <= "1259";
  if (shift == "PM") return hour >= "1259";
  return true;
}

void move_appointments(Request& req, const Change& ch) {
  const NameField name = numbered_agenda_file(req, req.item_number("agenda-slot"));
  File citas(req, rec::ARCHIVO_CITAS, name);
  File citas_w(req, rec::ARCHIVO_CITAS, name);
  citas.error_detail = kFirstAgendaHandle;
  citas_w.error_detail = kSecondAgendaHandle;
  citas_w.hold(ch.target + ch.target_date);
  citas.open_io();
  citas_w.open_io();
  const std::string prefix = ch.source + ch.source_date;
  citas.rec.initialize();
  citas.rec.put(c::MEDICO_FECHA_ALT, prefix);
  if (!citas.start(4, Relation::GreaterEqual, c::MEDICO_FECHA_ALT.width)) req.fail_kq1("08");

  std::vector<std::string> selected;  // whole records, before anything moves
  while (citas.next() && citas.rec.get(c::MEDICO_FECHA_ALT) == prefix)
    if (in_shift(citas.rec.get(c::HORA_CITA), ch.shift)) selected.emplace_back(citas.rec.bytes());

  for (const std::string& old : selected) {
    Record previous(rec::ARCHIVO_CITAS);
    previous.assign(old);
    Record moved(rec::ARCHIVO_CITAS);
    moved.assign(old);
    moved.set(c::HORA, (moved.whole(c::HORA) + ch.hours) % 100);
    moved.put(c::MEDICO, ch.target);
    moved.put(c::MEDICO_ALT, ch.target);
    moved.put(c::FECHA, ch.target_date);
    moved.put(c::FECHA_ALT, ch.target_date);
    if (moved.get(c::LLAVE) == previous.get(c::LLAVE)) {
      // A shift within the day: committed with the answer, the day whole.
      citas.rec.assign(moved.bytes());
      if (!citas.rewrite()) continue;  // gone meanwhile
    } else if (handover::move(citas, citas_w, old, moved.bytes())) {
      req.commit_writes();
    }
  }
  citas.close();
  citas_w.close();
}

void move_schedule_days(Request& req, const Change& ch) {
  const NameField name = req.data_name(rec::ARCHIVO_HORARIO_PROF.default_name);
  File horario(req, rec::ARCHIVO_HORARIO_PROF, name);
  File horario_w(req, rec::ARCHIVO_HORARIO_PROF, name);
  horario.open_io();
  horario_w.open_io();
  const std::string target_key = ch.target + ch.target_date;
  handover::sweep_days(horario, horario_w, ch.source, ch.source_date, ch.target_date,
                       [&](std::string_view) { return target_key; }, [&] { req.commit_writes(); });
  req.line("\"PROCESO TERMINADO\"");
  horario.close();
  horario_w.close();
}

void work(Request& req) {
  Change ch;
  ch.step = req.item("step");
  ch.source = digits(req.item_number("source-professional"), 10);
  ch.source_date = fit(req.item("source-date"), 8);
  ch.target = digits(req.item_number("target-professional"), 10);
  ch.target_date = fit(req.item("target-date"), 8);
  ch.shift = req.item("shift");
  ch.hours = req.item_number("hour-shift");
  if (ch.step == "4") {
    move_appointments(req, ch);
    move_schedule_days(req, ch);
  } else {
    check(req, ch);
  }
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"step", 1}, {"agenda-slot", 2, true},
                          {"source-professional", 10, true}, {"source-date", 8}, {"target-professional", 10, true},
                          {"target-date", 8}, {"shift", 2}, {"unused", 2}, {"hour-shift", 1, true}},
                         handover::kScheduleChangeFrame,
                         work,
                         {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_HORARIO_PROF, &rec::ARCHIVO_PROFESIONALES},
                         {answers::kList},
                         "Hands a professional's appointments over through second handles, with an hour shift"};
}  // namespace

IPS_MODULE(kEndpoint)
