// community-next-code, tribal-territory-next-code: the next free code of a
// name register: the highest code in use plus one ("001" when the register
// is empty), found by one positioning at the last code not above "999" and
// one backward read.  Nothing is reserved: two requests before a save get
// the same code, and the save refuses the second create.  With "999" in use
// the lowest free code is answered instead (the sum would wrap to "000",
// which may be taken), and a register holding all 1000 codes is answered
// "KQ-1" / "REGISTRO LLENO".  The register's errors carry the identifier as
// text and the file's name as detail; the communities' build names the
// session and web configuration files by their descriptions.
#include <string>

#include "endpoints/46-population-group-tables/name-registers.h"

namespace {
using namespace ips;
using registers::NameRegister;

struct Build {
  const NameRegister* reg;
  bool closing_bar;  // "|" after the code
};
const Build kCommunity{&registers::kCommunities, true};
const Build kTerritory{&registers::kTerritories, false};

std::string three_digits(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), '0') + s;
}

// The lowest code the register does not hold, "001" to "998" first and
// "000" last (the code a register starts from is "001"); -1 when all are taken.
int lowest_free(File& reg, const NameRegister& r) {
  bool taken[1000] = {};
  reg.rec.clear();
  reg.rec.put(r.code, "000");
  if (reg.start(0, Relation::GreaterEqual))
    while (reg.next()) {
      std::string code = reg.rec.str(r.code);
      if (code.size() == 3 && code.find_first_not_of("0123456789") == std::string::npos) taken[std::stoi(code)] = true;
    }
  for (int n = 1; n < 1000; ++n)
    if (!taken[n]) return n;
  return taken[0] ? -1 : 0;
}

void work(Request& req, const Build& b) {
  const NameRegister& r = *b.reg;
  File reg(req, *r.layout, req.company_name(r.layout->default_name));
  registers::open_for_view(req, reg);

  std::string next = "001";
  reg.rec.clear();
  reg.rec.put(r.code, "999");
  if (reg.start(0, Relation::LessEqual) && reg.previous()) {
    std::string code = reg.rec.str(r.code);
    int highest = code.find_first_not_of("0123456789") == std::string::npos ? std::stoi(code) : 0;
    int n = highest < 999 ? highest + 1 : lowest_free(reg, r);
    if (n < 0) {
      reg.close();
      req.fail("KQ-1", "REGISTRO LLENO", req.identifier());
    }
    next = three_digits(n);
  }
  reg.close();
  req.answer("00|" + next + (b.closing_bar ? "|" : ""));
}

std::vector<Item> items() { return {kSessionKey, kCompanyDir, {"path-piece", 2}, {"unused", 4}}; }

const Endpoint kCommunityNextCode{registers::kCommunities.view_identifier, items(),
                                  registers::kCommunityViewFrame,
                                  [](Request& req) { work(req, kCommunity); },
                                  {&rec::ARCHIVO_NOMBRE_COMU},
                                  {answers::kRecord},
                                  "Answers the next free community code"};
const Endpoint kTribalTerritoryNextCode{registers::kTerritories.view_identifier, items(),
                                        registers::kTerritoryViewFrame,
                                        [](Request& req) { work(req, kTerritory); },
                                        {&rec::ARCHIVO_NOMBRE_RESGUARDO},
                                        {answers::kRecord},
                                        "Answers the next free tribal-territory code"};
}  // namespace

#if defined(IPS_COMMUNITY)
IPS_MODULE(kCommunityNextCode)
#else
IPS_MODULE(kTribalTerritoryNextCode)
#endif
