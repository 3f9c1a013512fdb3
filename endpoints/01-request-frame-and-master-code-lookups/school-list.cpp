// school-list: every record of ARCHIVO-COLEGIOS as the JSON list "COLEGIOS",
// in key order (type, city, sequence).
#include "frame/endpoint.h"
#include "records/archivo-colegios.h"

namespace {
using namespace ips;
namespace c = rec::colegios;

// One element: 218 characters, every value at its full width.
std::string element(const Record* r, char separator) {
  auto v = [&](const Field& f) { return r ? std::string(r->get(f)) : std::string(f.width, ' '); };
  std::string e = "{\"TIPO\":\"" + v(c::TIPO) + "\",\"CIUDAD\":       \"" + v(c::CIUDAD) + "\",\"SECU\":\"" +
                  v(c::SECU) + "\",\"NUCLEO\":\"" + v(c::NUCLEO) + "\",\"DESCRIP\":\"" + v(c::DESCRIP) +
                  "\",\"ZONA\":\"" + v(c::ZONA) + "\",\"DIRECCION\":\"" + v(c::DIRECCION) + "\",\"TELEFONO\":\"" +
                  v(c::TELEFONO) + "\"}" + separator;
  replace_all(e, '\0', ' ');
  return e;
}

void work(Request& req) {
  File colegios(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name));
  colegios.open_input();
  req.line("{\"COLEGIOS\":[");
  while (colegios.next()) req.line(element(&colegios.rec, ','));
  req.line(element(nullptr, ' '));
  req.line("]}");
  colegios.close();
  req.end_list();
}

const Endpoint kSchoolList{"school-list", {kSessionKey, kCompanyDir, kPathPiece},
                           frames::current({.create = ConfigCreate::WriteOnOutput,
                                            .missing = missing::kq2_identified(missing::kUsers),
                                            .all_slashes = true}),
                           work};
}  // namespace

IPS_MODULE(kSchoolList)
