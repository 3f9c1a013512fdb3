// rips-country-list: the countries of the RIPS reports (ARCHIVO-PAISES-RIPS,
// a shared table) as the JSON list "PAISESRIPS" in code order, each country
// its 3-character code and 30-character description by the frame's JSON
// value rule, closed by a blank country with "]}" on its line.  The table is
// named as the data root followed by "\PROG\DATOS\KQ-PAIRIP.DAT" (the
// doubled backslash is one separator).  A missing table is answered at its
// open, with its name; the web configuration file is never created.
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-paises-rips.h"

namespace {
using namespace ips;
namespace p = rec::paises;

JsonElement country(std::string_view code, std::string_view description) {
  JsonElement e;
  e.pair("CODIGO", code, 3).pair("DESCRIP", description, 30);
  return e;
}

void work(Request& req) {
  File paises(req, rec::ARCHIVO_PAISES_RIPS, req.data_name("\\PROG\\DATOS\\KQ-PAIRIP.DAT"));
  paises.open_input();
  JsonList list(req, "PAISESRIPS", {.close_on_same_line = true, .line_width = 200});
  while (paises.next()) list.add(country(paises.rec.get(p::CODIGO), paises.rec.get(p::NOMBRE)));
  list.close(country("", ""));
  paises.close();
  req.end_list();
}

constexpr MissingConfig kMissing{"KQ-2", "", missing::kUser, missing::kUsers};

const Endpoint kRipsCountryList{
    "rips-country-list", {kSessionKey, kCompanyDir, kPathPiece, {"unused", 3}},
    frames::current({.create = ConfigCreate::AnswerOnly, .missing = kMissing, .all_slashes = true}), work,
    {&rec::ARCHIVO_PAISES_RIPS},
    {answers::kList}};
}  // namespace

IPS_MODULE(kRipsCountryList)
