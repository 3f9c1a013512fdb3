// hospital-service-list: every hospital service of the shared table
// (ARCHIVO-SERV-HOSP) as the list "SERVICIO", in code order: its two-digit
// code and its description, whose double quotes go out as blanks and whose
// Latin-1 N with tilde as the code-page-850 letters.  The list closes with a
// blank element.  The items after the company directory are not used.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-serv-hosp.h"

namespace {
using namespace ips;
namespace s = rec::serv_hosp;

// One service: 54 characters with its separator.
JsonElement element(const Record* r) {
  JsonElement e;
  e.pair("ID", r ? r->get(s::CODIGO) : "", 2)
      .pair("DESCRIPCION", r ? latin1_enye_to_cp850(r->get(s::NOMBRE)) : "", 25);
  return e;
}

void work(Request& req) {
  File servicios(req, rec::ARCHIVO_SERV_HOSP, req.data_name(rec::ARCHIVO_SERV_HOSP.default_name));
  servicios.open_input();
  list_every_record(req, servicios, "SERVICIO", element);
  servicios.close();
  req.end_list();
}

const Endpoint kHospitalServiceList{"hospital-service-list",
                                    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"number", 2, true}, {"unused", 4}},
                                    frames::kCreatedValiAllSlashes,
                                    work,
                                    {&rec::ARCHIVO_SERV_HOSP},
                                    {answers::kList},
                                    "Lists the catalogue of hospital services"};
}  // namespace

IPS_MODULE(kHospitalServiceList)
