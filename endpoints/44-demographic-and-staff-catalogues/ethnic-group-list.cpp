// ethnic-group-list: the company's ethnic groups (ARCHIVO-ETNIAS) as the JSON
// list "ETNIAS" in code order, each group its code and 20-character
// description, closed by a blank group and "]}" on a line of its own.  In
// the description a double quote or an asterisk becomes a blank and the
// Latin-1 "Ñ" and "ñ" the code-page-850 bytes A5 and A4; the rest goes out by
// the frame's JSON value rule.  A missing catalogue is answered at its open,
// with its name (it is never created).
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/archivo-etnias.h"

namespace {
using namespace ips;
namespace e = rec::etnias;

// A group, or the blank closing group (no record).
JsonElement group(const Record* r) {
  JsonElement g;
  g.pair("COD", r ? r->get(e::CODIGO) : "", 2).pair("DESCRIP", r ? cp850_without_stars(r->get(e::DESCRIP)) : "", 20);
  return g;
}

void work(Request& req) {
  File etnias(req, rec::ARCHIVO_ETNIAS, req.company_name(rec::ARCHIVO_ETNIAS.default_name));
  etnias.open_input();
  list_every_record(req, etnias, "ETNIAS", group, {.line_width = 200});
  etnias.close();
  req.end_list();
}

const Endpoint kEthnicGroupList{"ethnic-group-list",
                                {kSessionKey, kCompanyDir, {"unused", 2}, {"unused", 2}},
                                frames::kCreatedValiAllSlashesDescribed,
                                work,
                                {&rec::ARCHIVO_ETNIAS},
                                {answers::kList},
                                "Lists the ethnic-group catalogue of one company"};
}  // namespace

IPS_MODULE(kEthnicGroupList)
