// access-route-list: the access routes (ARCHIVO-VIA-ACCESO) as the JSON list
// "VIAS_ACCESO", every route in code order with its code and its name (the
// 30 stored characters and 20 blanks), each object followed by a comma, then
// a closing object of blank values and "]}" on a line of its own.  A stored
// double quote goes out as a blank, a backslash as "/" and a NUL byte as a
// blank; nothing else is converted.  A missing web configuration file is
// made (its user item ".") and answered as the missing configuration.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-via-acceso.h"

namespace {
using namespace ips;
namespace v = rec::via_acceso;

// One route: 77 characters and the separator.
JsonElement element(const Record* r) {
  JsonElement e;
  e.pair("CODIGO", r ? r->get(v::CODIGO) : "", 2).pair("NOMBRE", r ? r->get(v::NOMBRE) : "", 50);
  return e;
}

void work(Request& req) {
  File routes(req, rec::ARCHIVO_VIA_ACCESO, req.data_name(rec::ARCHIVO_VIA_ACCESO.default_name));
  routes.open_input();
  list_every_record(req, routes, "VIAS_ACCESO", element);
  routes.close();
  req.end_list();
}

const Endpoint kAccessRouteList{"access-route-list",
                                {kSessionKey, kCompanyDir, kPathPiece},
                                frames::current({.create = ConfigCreate::WriteOnUpdate,
                                                 .create_sets_dot = true,
                                                 .missing = missing::kq2_identified(),
                                                 .all_slashes = true}),
                                work,
                                {&rec::ARCHIVO_VIA_ACCESO},
                                {answers::kList},
                                "Lists the catalogue of access routes as the JSON list \"VIAS_ACCESO\""};
}  // namespace

IPS_MODULE(kAccessRouteList)
