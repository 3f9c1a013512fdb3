// hospital-care-save: creates ("7"), modifies ("8") or deletes ("9") one
// hospital service of the installation (ARCHIVO-SERV-HOSP): its two-digit
// code (the item's number, two low-order digits: "5" is "05") and its name.
// A record is written whole.  A refused action is answered "99" / "ERROR";
// any other action code takes the create road, where a code on file meets
// the write's duplicate key.
//
// Errors of the session and web configuration files carry the short
// identifier "hospital-care".
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-serv-hosp.h"

namespace {
using namespace ips;
namespace s = rec::serv_hosp;

void work(Request& req) {
  File servicios(req, rec::ARCHIVO_SERV_HOSP, req.data_name(rec::ARCHIVO_SERV_HOSP.default_name));
  servicios.open_io();
  std::string_view action = req.item("action");
  SaveResult result = save_by_code(servicios, action, req.item("service"), [&](Record& r) {
    r.clear();
    r.put(s::CODIGO, req.item("service"));
    r.put(s::NOMBRE, req.item("name"));
  });
  servicios.close();
  if (result == SaveResult::Done)
    req.answer("00|" + fit(save_text(save_action(action)), 25) + "|");
  else
    req.answer("99|" + fit("ERROR", 25) + "|");
}

const Endpoint kHospitalCareSave{
    "hospital-care-save",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"action", 1}, {"service", 2, true}, {"name", 25}},
    frames::current({.buffer = 150,
                     .create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .frame_detail = "hospital-care"}),
    work,
    {&rec::ARCHIVO_SERV_HOSP},
    {answers::kRecord},
    "Creates, changes or deletes one hospital service"};
}  // namespace

IPS_MODULE(kHospitalCareSave)
