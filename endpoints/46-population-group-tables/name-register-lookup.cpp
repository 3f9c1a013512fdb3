// community-lookup, tribal-territory-lookup: one entry of a name register
// by its code, answered "00" with the name as stored (byte for byte,
// trailing blanks kept) or "01" with a blank name.  The communities' lookup
// answers the key it read too, and makes the code's third character a digit
// (a blank becomes "0": "12" reads "120"); the reservations' lookup reads
// the code as sent.  The register's errors carry the identifier as text and
// the file's name as detail.
//
// territory-name-view-old: the older build of the reservations' lookup.
#include <string>

#include "endpoints/46-population-group-tables/name-registers.h"

namespace {
using namespace ips;
using registers::NameRegister;

struct Build {
  const NameRegister* reg;
  bool last_digit;   // the code's third character made a digit
  bool answer_code;  // the answer carries the key between status and name
};
const Build kCommunity{&registers::kCommunities, true, true};
const Build kTerritory{&registers::kTerritories, false, false};

void work(Request& req, const Build& b) {
  const NameRegister& r = *b.reg;
  File reg(req, *r.layout, req.company_name(r.layout->default_name));
  registers::open_for_view(req, reg);

  std::string key(req.item("code"));
  if (b.last_digit) key[2] = as_digit(key[2]);
  reg.rec.clear();
  bool found = reg.read_by_key(key);
  // A code not on file answers no record: its name is blank.
  std::string name = found ? reg.rec.str(r.name) : std::string(r.name.width, ' ');
  reg.close();

  std::string answer = found ? "00|" : "01|";
  if (b.answer_code) answer += key + "|";
  req.answer(answer + name);
}

std::vector<Item> items() { return {kSessionKey, kCompanyDir, {"path-piece", 2}, {"code", 3}, {"unused", 4}}; }

const Endpoint kCommunityLookup{registers::kCommunities.view_identifier, items(),
                                registers::kCommunityViewFrame,
                                [](Request& req) { work(req, kCommunity); }, {&rec::ARCHIVO_NOMBRE_COMU},
                                {answers::kRecord},
                                "Looks up one community by its code"};
const Endpoint kTribalTerritoryLookup{registers::kTerritories.view_identifier, items(), registers::kTerritoryViewFrame,
                                      [](Request& req) { work(req, kTerritory); }, {&rec::ARCHIVO_NOMBRE_RESGUARDO},
                                      {answers::kRecord},
                                      "Looks up one tribal territory by its code"};
const Endpoint kTerritoryNameViewOld{registers::kTerritories.view_identifier, items(),
                                     registers::older_frame(registers::kViewOptions),
                                     [](Request& req) { work(req, kTerritory); },
                                     {&rec::ARCHIVO_NOMBRE_RESGUARDO}, {answers::kFrameworksRecord},
                                     "Answers one territory name (older build)"};
}  // namespace

#if defined(IPS_COMMUNITY)
IPS_MODULE(kCommunityLookup)
#elif defined(IPS_OLD)
IPS_MODULE(kTerritoryNameViewOld)
#else
IPS_MODULE(kTribalTerritoryLookup)
#endif
