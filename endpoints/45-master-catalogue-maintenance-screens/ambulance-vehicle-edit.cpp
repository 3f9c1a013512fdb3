// ambulance-vehicle-edit: creates ("7"), modifies ("8") or deletes ("9") one
// vehicle of the ambulance register (ARCHIVO-CARROS), the shared table that
// the accident claims name by plate.  A create writes the initial vehicle
// record (text blank, numbers zero) with the request's plate, make, service
// and ambulance codes, driver, owner, creating operator and date; a modify
// sets the same five values with the changing operator and date and keeps
// every other byte as stored.  Driver and owner are stored as sent, their
// last position made a digit.  Nothing in the request is checked for form.
//
// The vehicle is read and changed through one handle open for update, under
// the record's lock: of two racing creates of one plate one writes and the
// other is answered with the write's "22".  A create of a plate on file, or a
// change or delete of one that is not, is refused with "KQ-2" and nothing is
// written; so is any other action code ("KQ-1" / "01").  Every success
// answers "00" / "REGISTRO GUARDADO EXITOSAMENTE" on the error page's form.
// A missing register is answered "35", not created.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-carros.h"

namespace {
using namespace ips;
namespace c = rec::carros;

// The five values the screen edits.
void take_values(Record& r, const Request& req) {
  r.put(c::MARCA, req.item("MARCA"));
  r.put(c::SERV, req.item("SERV"));
  r.put(c::AMBUL, req.item("AMBUL"));
  r.put(c::CONDUCTOR, unsigned_image(req.item("CONDUCTOR")));
  r.put(c::PROPIETARIO, unsigned_image(req.item("PROPIETARIO")));
}

void work(Request& req) {
  const std::string_view action = req.item("action");
  if (action != "7" && action != "8" && action != "9") req.fail_kq1("01");

  File carros(req, rec::ARCHIVO_CARROS, req.data_name(rec::ARCHIVO_CARROS.default_name));
  carros.open_io();
  SaveResult result = save_record(carros, save_action(action), req.item("PLACA"), [&](Record& r) {
    take_values(r, req);
    if (action == "7") {
      r.put(c::OPER_CREA, req.item("operator"));
      r.put(c::FECHA_CREA, req.item("date"));
    } else {
      r.put(c::OPER_MODIF, req.item("operator"));
      r.put(c::FECHA_MODIF, req.item("date"));
    }
  });
  carros.close();
  if (result == SaveResult::Exists) req.fail("KQ-2", "REGISTRO YA EXISTE", req.identifier());
  if (result == SaveResult::Missing) req.fail("KQ-2", "REGISTRO NO EXISTE", req.identifier());
  answer_done_page(req, "REGISTRO GUARDADO EXITOSAMENTE");
}

const Endpoint kAmbulanceVehicleEdit{"ambulance-vehicle-edit",
                                     {kSessionKey, kCompanyDir, kPathPiece, {"action", 1}, {"PLACA", 6},
                                      {"MARCA", 15}, {"SERV", 1}, {"AMBUL", 1}, {"CONDUCTOR", 10},
                                      {"PROPIETARIO", 10}, {"operator", 4}, {"date", 8}},
                                     frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                      .create_sets_dot = true,
                                                      .missing = missing::kq2_identified(missing::kUsers)}),
                                     work,
                                     {&rec::ARCHIVO_CARROS},
                                     {answers::record_on(frame_pages::kErrorPage)},
                                     "Creates, changes or deletes one vehicle of the ambulance register"};
}  // namespace

IPS_MODULE(kAmbulanceVehicleEdit)
