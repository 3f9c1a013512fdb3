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

// A country, or the blank closing country (no record).
JsonElement country(const Record* r) {
  JsonElement e;
  e.pair("CODIGO", r ? r->get(p::CODIGO) : "", 3).pair("DESCRIP", r ? r->get(p::NOMBRE) : "", 30);
  return e;
}

void work(Request& req) {
  File paises(req, rec::ARCHIVO_PAISES_RIPS, req.data_name("\\PROG\\DATOS\\KQ-PAIRIP.DAT"));
  paises.open_input();
  list_every_record(req, paises, "PAISESRIPS", country, {.close_on_same_line = true, .line_width = 200});
  paises.close();
  req.end_list();
}

constexpr MissingConfig kMissing{"KQ-2", "", missing::kUser, missing::kUsers};

const Endpoint kRipsCountryList{
    "rips-country-list", {kSessionKey, kCompanyDir, kPathPiece, {"unused", 3}},
    frames::current({.create = ConfigCreate::AnswerOnly, .missing = kMissing, .all_slashes = true}), work,
    {&rec::ARCHIVO_PAISES_RIPS},
    {answers::kList},
    "Lists the countries used in the RIPS reports"};
}  // namespace

IPS_MODULE(kRipsCountryList)
