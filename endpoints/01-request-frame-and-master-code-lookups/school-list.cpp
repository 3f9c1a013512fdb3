// school-list: every record of ARCHIVO-COLEGIOS as the JSON list "COLEGIOS",
// in key order (type, city, sequence).
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-colegios.h"

namespace {
using namespace ips;
namespace c = rec::colegios;

// One element: 218 characters, every value at its full width, as stored but
// for NUL bytes (as blanks); the closing element is all blanks.
JsonElement element(const Record* r) {
  auto v = [&](const Field& f) { return r ? r->get(f) : std::string_view(); };
  JsonElement e(Values::NulAsBlank);
  e.pair("TIPO", v(c::TIPO), c::TIPO.width)
      .pair("CIUDAD", v(c::CIUDAD), c::CIUDAD.width, {.after_colon = 7})
      .pair("SECU", v(c::SECU), c::SECU.width)
      .pair("NUCLEO", v(c::NUCLEO), c::NUCLEO.width)
      .pair("DESCRIP", v(c::DESCRIP), c::DESCRIP.width)
      .pair("ZONA", v(c::ZONA), c::ZONA.width)
      .pair("DIRECCION", v(c::DIRECCION), c::DIRECCION.width)
      .pair("TELEFONO", v(c::TELEFONO), c::TELEFONO.width);
  return e;
}

void work(Request& req) {
  File colegios(req, rec::ARCHIVO_COLEGIOS, req.data_name(rec::ARCHIVO_COLEGIOS.default_name));
  colegios.open_input();
  list_every_record(req, colegios, "COLEGIOS", element);
  colegios.close();
  req.end_list();
}

const Endpoint kSchoolList{"school-list", {kSessionKey, kCompanyDir, kPathPiece},
                           frames::current({.create = ConfigCreate::WriteOnOutput,
                                            .missing = missing::kq2_identified(missing::kUsers),
                                            .all_slashes = true}),
                           work,
                           {&rec::ARCHIVO_COLEGIOS},
                           {answers::kList},
                           "Lists the schools of the catalogue as JSON"};
}  // namespace

IPS_MODULE(kSchoolList)
