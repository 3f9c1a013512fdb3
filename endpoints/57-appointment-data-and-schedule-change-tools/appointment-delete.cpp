// appointment-delete: deletes the appointment of one professional, date and
// hour (the slot key) in the agenda file of a suffix: the first appointment
// at or after the slot key is read, and deleted through that handle when its
// professional (as a number), date and hour are the ones asked; several of
// one slot go one per request, in the order they were written.  Nothing but
// the slot is looked at.  The answer is the one line "CITA ELIMINADA" or "NO
// SE HA ELIMINADO NINGUNA CITA", in quotes; no appointment at or after the
// slot key answers "KQ-1" / "01".
//
// The agenda file follows the suffix as two characters: up to "14" and from
// "90" to "99" the common agenda, any other its own.
#include "endpoints/shared/agenda-file.h"
#include "frame/endpoint.h"
#include "records/archivo-citas.h"

namespace {
using namespace ips;
namespace c = rec::citas;

void work(Request& req) {
  const long long professional = req.item_number("professional");
  const std::string date = fit(req.item("date"), 8);
  const std::string hour = digits(req.item_number("hour"), 4);

  File citas(req, rec::ARCHIVO_CITAS, agenda_file_name(req, req.item("agenda-suffix")));
  citas.open_io();
  citas.rec.initialize();
  citas.rec.put(c::LLAVE_ALT, digits(professional, 10) + date + hour);
  if (!citas.start(4, Relation::GreaterEqual)) {
    citas.close();
    req.fail_kq1("01");
  }
  bool deleted = false;
  if (citas.next() && citas.rec.whole(c::MEDICO_ALT) == professional && citas.rec.get(c::FECHA_ALT) == date &&
      citas.rec.get(c::HORA_CITA) == hour) {
    citas.erase_must();
    deleted = true;
  }
  req.line(deleted ? "\"CITA ELIMINADA\"" : "\"NO SE HA ELIMINADO NINGUNA CITA\"");
  citas.close();
  req.end_list();
}

const Endpoint kEndpoint{"appointment-delete",
                         {kSessionKey, kCompanyDir, kPathPiece, {"agenda-suffix", 2}, {"professional", 10, true},
                          {"hour", 4, true}, {"date", 8}},
                         frames::current({.buffer = 500,
                                          .session_equal = true,
                                          .missing = missing::vali(),
                                          .all_slashes = true,
                                          .description_names = true}),
                         work,
                         {&rec::ARCHIVO_CITAS},
                         {answers::kList},
                         "Removes one booked appointment from the appointment book"};
}  // namespace

IPS_MODULE(kEndpoint)
