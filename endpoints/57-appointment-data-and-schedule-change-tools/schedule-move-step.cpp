// schedule-move-step: hands the appointments and schedule days of one
// professional over a range of dates to another professional, each keeping
// its date, hour and patient.  Mode "3" moves: the appointments of the
// agenda file from the first date (which must have one) to the last, then
// the schedule days of the range, and answers the receiving professional in
// quotes.  Mode "2" checks that the professional has an appointment on the
// first date, any other mode that it has one in the agenda file; both answer
// "PROCESO TERMINADO".  No appointment checked is "KQ-1" / "08".
//
// A moved appointment gets the current date as its date of change (the four
// characters before it keep the value read).  The records of the range are
// selected before anything moves; each is written under its new key through
// the second handle before it is deleted under its old one, and a delete
// that fails takes the copy out again, so no record is left under both
// professionals.  A new key that is taken leaves the record where it is; a
// receiving professional equal to the source moves nothing.  A failure takes
// back the whole hand-over: the same request sent again must find the first
// date's appointments still with the source, or it is refused "08" and the
// rest of the range never moves.  The slot is a
// number: 0 to 14 and 90 to 99 the common agenda, 15 to 89 its own.
#include <vector>

#include "endpoints/57-appointment-data-and-schedule-change-tools/hand-over.h"
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"

namespace {
using namespace ips;
namespace c = rec::citas;

constexpr const char* kIdentifier = "schedule-move-step";

struct Range {
  std::string mode, source, first, receiving, last;
};

// The professional has an appointment (on the first date, in mode "2" and
// before a move).
bool has_appointment(File& citas, const Range& r, bool on_first_date) {
  citas.rec.initialize();
  if (on_first_date) {
    citas.rec.put(c::MEDICO_FECHA_ALT, r.source + r.first);
    return citas.start(4, Relation::Equal, c::MEDICO_FECHA_ALT.width);
  }
  citas.rec.put(c::MEDICO_ALT, r.source);
  return citas.start(4, Relation::Equal, c::MEDICO_ALT.width);
}

void move_appointments(Request& req, const Range& r) {
  const NameField name = numbered_agenda_file(req, req.item_number("agenda-slot"));
  File citas(req, rec::ARCHIVO_CITAS, name);
  File citas_w(req, rec::ARCHIVO_CITAS, name);
  citas.open_io();
  citas_w.open_io();
  if (!has_appointment(citas, r, true)) req.fail_kq1("08");
  std::vector<std::string> selected;
  while (citas.next() && citas.rec.get(c::MEDICO_ALT) == r.source && std::string(citas.rec.get(c::FECHA_ALT)) <= r.last)
    selected.emplace_back(citas.rec.bytes());
  if (r.receiving == r.source) selected.clear();
  for (const std::string& old : selected) {
    Record moved(rec::ARCHIVO_CITAS);
    moved.assign(old);
    moved.put(c::MEDICO, r.receiving);
    moved.put(c::MEDICO_ALT, r.receiving);
    moved.put(c::FECHA_MOV, req.date());
    handover::move(citas, citas_w, old, moved.bytes());
  }
  citas.close();
  citas_w.close();
}

void move_schedule_days(Request& req, const Range& r) {
  const NameField name = req.data_name(rec::ARCHIVO_HORARIO_PROF.default_name);
  File horario(req, rec::ARCHIVO_HORARIO_PROF, name);
  File horario_w(req, rec::ARCHIVO_HORARIO_PROF, name);
  horario.open_io();
  horario_w.open_io();
  handover::sweep_days(horario, horario_w, r.source, r.first, r.last,
                       [&](std::string_view key) { return r.receiving + std::string(key.substr(10, 8)); });
  req.line("\"" + r.receiving + "\"");
  horario.close();
  horario_w.close();
}

void work(Request& req) {
  const Range r{std::string(req.item("mode")), digits(req.item_number("source-professional"), 10),
                fit(req.item("first-date"), 8), digits(req.item_number("receiving-professional"), 10),
                fit(req.item("last-date"), 8)};
  {
    File citas(req, rec::ARCHIVO_CITAS, numbered_agenda_file(req, req.item_number("agenda-slot")));
    citas.open_input();
    if (!has_appointment(citas, r, r.mode == "2")) req.fail_kq1("08");
    citas.close();
  }
  if (r.mode == "3") {
    move_appointments(req, r);
    move_schedule_days(req, r);
  } else {
    req.line("\"PROCESO TERMINADO\"");
  }
  req.end_list();
}

const Endpoint kEndpoint{kIdentifier,
                         {kSessionKey, kCompanyDir, kPathPiece, {"mode", 1}, {"agenda-slot", 2, true},
                          {"source-professional", 10, true}, {"first-date", 8},
                          {"receiving-professional", 10, true}, {"last-date", 8}},
                         handover::kScheduleChangeFrame,
                         work,
                         {&rec::ARCHIVO_CITAS, &rec::ARCHIVO_HORARIO_PROF},
                         {answers::kList},
                         "Hands a professional's appointments and schedule days of a range to another professional"};
}  // namespace

IPS_MODULE(kEndpoint)
