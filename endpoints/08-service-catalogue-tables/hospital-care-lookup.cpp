// hospital-care-lookup: the name of one hospital service by its two-digit
// code (ARCHIVO-SERV-HOSP; the item's number, two low-order digits: "7" is
// "07", "312" is "12"), answered as "00" and the first 20 characters of the
// name, or "01" and 20 blanks.
//
// Errors of the session and web configuration files carry the short
// identifier "hospital-care".
#include "frame/endpoint.h"
#include "records/archivo-serv-hosp.h"

namespace {
using namespace ips;
namespace s = rec::serv_hosp;

void work(Request& req) {
  File servicios(req, rec::ARCHIVO_SERV_HOSP, req.data_name(rec::ARCHIVO_SERV_HOSP.default_name));
  servicios.open_input();
  servicios.rec.clear();
  servicios.rec.put(s::CODIGO, req.item("service"));
  const bool found = servicios.read();
  std::string name = found ? servicios.rec.str(s::NOMBRE).substr(0, 20) : std::string(20, ' ');
  servicios.close();
  req.answer(std::string(found ? "00" : "01") + "|" + name + "|");
}

const Endpoint kHospitalCareLookup{
    "hospital-care-lookup",
    {kSessionKey, kCompanyDir, {"path-piece", 2}, {"service", 2, true}, {"unused", 4}},
    frames::current({.buffer = 100,
                     .create = ConfigCreate::WriteOnUpdate,
                     .create_sets_dot = true,
                     .frame_detail = "hospital-care"}),
    work,
    {&rec::ARCHIVO_SERV_HOSP},
    {answers::kRecord},
    "Answers the name of one hospital service by its two-digit code"};
}  // namespace

IPS_MODULE(kHospitalCareLookup)
