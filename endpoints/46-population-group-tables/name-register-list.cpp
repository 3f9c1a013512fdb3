// community-list, tribal-territory-list: a whole name register as a JSON
// list in code order, each entry its code and name at full width, closed by
// a blank entry and "]}".  In the name a double quote becomes a blank and
// the byte 9D the code-page-850 "Ñ" (A5); the rest goes out by the frame's
// JSON value rule.  A missing register is answered at its open, with its
// name (it is never created).
#include <string>

#include "endpoints/46-population-group-tables/name-registers.h"
#include "frame/list.h"

namespace {
using namespace ips;
using registers::NameRegister;

struct Build {
  const NameRegister* reg;
  const char* list_name;
};
const Build kCommunity{&registers::kCommunities, "COMUNIDADES"};
const Build kTerritory{&registers::kTerritories, "RESGUARDOS"};

JsonElement element(std::string_view code, std::string name, size_t width) {
  for (char& c : name) {
    if (c == '"') c = ' ';
    if (c == '\x9D') c = '\xA5';
  }
  JsonElement e;
  e.pair("COD", code, 3).pair("DESCRIP", name, width);
  return e;
}

void work(Request& req, const Build& b) {
  const NameRegister& r = *b.reg;
  File reg(req, *r.layout, req.company_name(r.layout->default_name));
  reg.open_input();
  JsonList list(req, b.list_name, {.line_width = 200});
  while (reg.next()) list.add(element(reg.rec.get(r.code), reg.rec.str(r.name), r.name.width));
  list.close(element("", "", r.name.width));
  reg.close();
  req.end_list();
}

std::vector<Item> items() { return {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 3}}; }

constexpr FrameOptions kOptions{.buffer = 100,
                                .create = ConfigCreate::WriteOnOutput,
                                .missing = missing::vali(missing::kUser, missing::kUsers),
                                .all_slashes = true,
                                .description_names = true};

const Endpoint kCommunityList{"community-list", items(), frames::current(kOptions),
                              [](Request& req) { work(req, kCommunity); }, {&rec::ARCHIVO_NOMBRE_COMU},
                              {answers::kList},
                              "Lists the communities of the population-group tables"};
const Endpoint kTribalTerritoryList{"tribal-territory-list", items(), frames::current(kOptions),
                                    [](Request& req) { work(req, kTerritory); }, {&rec::ARCHIVO_NOMBRE_RESGUARDO},
                                    {answers::kList},
                                    "Lists the tribal territories of the population-group tables"};
}  // namespace

#if defined(IPS_COMMUNITY)
IPS_MODULE(kCommunityList)
#else
IPS_MODULE(kTribalTerritoryList)
#endif
