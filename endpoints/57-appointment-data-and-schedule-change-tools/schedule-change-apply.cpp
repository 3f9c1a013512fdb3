// schedule-change-apply: hands one working day of a professional over to
// another professional or date.  Every appointment of the source professional
// on the source date, in the agenda file of a slot number, gets the target
// professional and date (prime key and slot key; patient, hour and every
// other byte as read); then every schedule day of the source professional
// from the source date up to the target date is keyed to the target
// professional and date.  The answer is the one line "PROCESO TERMINADO".
//
// Each record is written under its new key before the old one is deleted,
// so a failed write loses nothing, and each appointment moved is committed
// as it moves.  An appointment whose new key is taken (also by a booking
// that got there first) ends the request "KQ-1" / "05": the appointments
// moved before it stay moved, it and those after it stay with the source,
// the schedule untouched; the key freed, the same request moves the rest.
// A schedule day whose new key is taken stays under its old key and the
// sweep goes on past it: every day of the sweep has the one target key, so
// the first moves and later days stay; each day moved is committed too.
// Source and target both the same professional and date move nothing.  No
// move tests the target's hours.  A professional with no appointment in the
// agenda file, or none from the source date on, is "KQ-1" / "08" and
// nothing moves.
//
// The move holds the target professional and date in the agenda file, as a
// booking does, so a booking of the target day waits for it.  The slot is a
// number: 0 to 14 and 90 to 99 the common agenda, 15 to 89 its own.
#include "endpoints/57-appointment-data-and-schedule-change-tools/hand-over.h"
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"

namespace {
using namespace ips;
namespace c = rec::citas;
namespace h = rec::horario_prof;

constexpr const char* kIdentifier = "schedule-change-apply";

struct Change {
  std::string source, source_date, target, target_date;
};

void check_agenda(Request& req, const Change& ch) {
  File citas(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
  citas.open_input();
  citas.rec.initialize();
  citas.rec.put(c::MEDICO_ALT, ch.source);
  const bool any = citas.start(4, Relation::Equal, c::MEDICO_ALT.width);
  citas.rec.put(c::MEDICO_FECHA_ALT, ch.source + ch.source_date);
  const bool from_date = any && citas.start(4, Relation::GreaterEqual, c::MEDICO_FECHA_ALT.width);
  citas.close();
  if (!from_date) req.fail_kq1("08");
}

void move_appointments(Request& req, const Change& ch) {
  if (ch.source == ch.target && ch.source_date == ch.target_date) return;
  const std::string prefix = ch.source + ch.source_date;
  File citas(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
  citas.hold(ch.target + ch.target_date);
  citas.open_io();
  for (;;) {
    citas.rec.initialize();
    citas.rec.put(c::MEDICO_FECHA_ALT, prefix);
    if (!citas.start(4, Relation::Equal, c::MEDICO_FECHA_ALT.width)) break;
    if (!citas.next() || citas.rec.get(c::MEDICO_FECHA_ALT) != prefix) break;
    const std::string old(citas.rec.bytes());
    citas.rec.put(c::MEDICO, ch.target);
    citas.rec.put(c::MEDICO_ALT, ch.target);
    citas.rec.put(c::FECHA, ch.target_date);
    citas.rec.put(c::FECHA_ALT, ch.target_date);
    const std::string moved(citas.rec.bytes());
    if (!handover::move(citas, citas, old, moved)) {
      citas.close();
      req.fail_kq1("05");
    }
    req.commit_writes();
  }
  citas.close();
}

void move_schedule_days(Request& req, const Change& ch) {
  File horario(req, rec::ARCHIVO_HORARIO_PROF, req.data_name(rec::ARCHIVO_HORARIO_PROF.default_name));
  horario.open_io();
  const std::string target_key = ch.target + ch.target_date;
  handover::sweep_days(horario, horario, ch.source, ch.source_date, ch.target_date,
                       [&](std::string_view) { return target_key; }, [&] { req.commit_writes(); });
  horario.close();
}

void work(Request& req) {
  const Change ch{digits(req.item_number("source-professional"), 10), fit(req.item("source-date"), 8),
                  digits(req.item_number("target-professional"), 10), fit(req.item("target-date"), 8)};
  check_agenda(req, ch);
  move_appointments(req, ch);
  move_schedule_days(req, ch);
  req.line("\"PROCESO TERMINADO\"");
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"agenda-slot", 2, true},
                          {"source-professional", 10, true}, {"source-date", 8}, {"target-professional", 10, true},
                          {"target-date", 8}},
                         handover::kScheduleChangeFrame,
                         work,
                         {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_HORARIO_PROF},
                         {answers::kList},
                         "Hands a professional's day of appointments and schedule days to another professional or date"};
}  // namespace

IPS_MODULE(kEndpoint)
