// neighbourhood-list: every record of ARCHIVO-BARRIOS as the JSON list
// "BARRIOS", in key order: key, name, commune and urban or rural zone.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-barrios.h"
#include "records/archivo-ciudad.h"

namespace {
using namespace ips;
namespace b = rec::barrios;

// One element: 154 characters, values at full width, stored bytes as they
// are but for NUL bytes (as blanks).
JsonElement element(std::string_view key, std::string_view name, std::string_view commune, std::string_view zone) {
  JsonElement e(Values::NulAsBlank);
  e.pair("LLAVE", key, 11, {.after_colon = 1})
      .pair("NOMBRE", name, 50, {.after_colon = 5})
      .pair("COMUNA", commune, 3, {.after_colon = 5})
      .pair("ZONA", zone, 25, {.after_colon = 7});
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
  JsonList list(req, "BARRIOS", {.close_on_same_line = true});
  while (barrios.next()) {
    std::string nombre = barrios.rec.str(b::NOMBRE);
    replace_all(nombre, '"', ' ');
    const char* zona = barrios.rec.whole(b::ZONA) == 1 ? "URBAN" : "RURAL";
    list.add(element(barrios.rec.get(b::LLAVE), nombre, unsigned_image(barrios.rec.get(b::COMUNA)), zona));
  }
  list.close(element("00000000000", "", "000", ""));

  barrios.close();
  ciudad.close();
  req.end_list();
}

const Endpoint kNeighbourhoodList{"neighbourhood-list", {kSessionKey, kCompanyDir, kPathPiece},
                                  frames::current({.create = ConfigCreate::WriteOnOutput,
                                                   .missing = missing::vali(missing::kUser, missing::kUsers),
                                                   .all_slashes = true,
                                                   .company_record = true}),
                                  work,
                                  {&rec::ARCHIVO_BARRIOS, &rec::ARCHIVO_CIUDAD},
                                  {answers::kList},
                                  "Lists the neighbourhood file as JSON"};
}  // namespace

IPS_MODULE(kNeighbourhoodList)
