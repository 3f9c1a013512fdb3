// neighbourhood-list: every record of ARCHIVO-BARRIOS as the JSON list
// "BARRIOS", in key order: key, name, commune and urban or rural zone.
#include "frame/endpoint.h"
#include "records/archivo-barrios.h"
#include "records/archivo-ciudad.h"

namespace {
using namespace ips;
namespace b = rec::barrios;

// One element: 154 characters, values at full width; the separator slot is
// "," after a neighbourhood and a blank in the closing element.
std::string element(std::string_view key, std::string_view name, std::string_view commune, std::string_view zone,
                    char separator) {
  std::string e = "{\"LLAVE\": \"" + fit(key, 11) + "\",\"NOMBRE\":     \"" + fit(name, 50) +
                  "\",\"COMUNA\":     \"" + fit(commune, 3) + "\",\"ZONA\":       \"" + fit(zone, 25) + "\"}" +
                  separator;
  replace_all(e, '\0', ' ');
  return e;
}

void work(Request& req) {
  // The neighbourhood file: "\\", the server item with every "/" as "\", then
  // "\PROG\DATOS\KQ-BARRIO-P.DAT".
  NameField name = req.server_name();
  name.append("\\PROG\\DATOS\\KQ-BARRIO-P.DAT");

  File barrios(req, rec::ARCHIVO_BARRIOS, name);
  File ciudad(req, rec::ARCHIVO_CIUDAD, req.data_name(rec::ARCHIVO_CIUDAD.default_name));
  barrios.open_input();
  ciudad.open_input();

  barrios.rec.initialize();
  req.line("{\"BARRIOS\":[");
  while (barrios.next()) {
    std::string nombre = barrios.rec.str(b::NOMBRE);
    replace_all(nombre, '"', ' ');
    replace_all(nombre, '\0', ' ');
    barrios.rec.put(b::NOMBRE, nombre);
    std::string comuna = unsigned_image(barrios.rec.get(b::COMUNA));
    const char* zona = barrios.rec.whole(b::ZONA) == 1 ? "URBAN" : "RURAL";
    req.line(element(barrios.rec.get(b::LLAVE), nombre, comuna, zona, ','));
  }
  req.line(element("00000000000", "", "000", "", ' ') + "]}");

  barrios.close();
  ciudad.close();
  req.end_list();
}

const Endpoint kNeighbourhoodList{"neighbourhood-list", {kSessionKey, kCompanyDir, kPathPiece},
                                  frames::current({.create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::vali(missing::kUser, missing::kUsers),
                                                   .all_slashes = true,
                                                   .company_record = true}),
                                  work};
}  // namespace

IPS_MODULE(kNeighbourhoodList)
