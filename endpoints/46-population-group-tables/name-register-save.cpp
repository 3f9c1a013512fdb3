// community-save, tribal-territory-save: create ("7"), modify ("8") or
// delete ("9") one entry of a name register.  The code is the item taken as
// a number and kept to three digits ("7" is "007", "1234" is "234"); the
// name is stored as sent, cut to the register's width.  A create or modify
// writes the whole record, its reserved area blank.  Any other action code
// takes the create road, where a code on file meets the write's duplicate
// key.  The entry is read and changed through one handle open for update,
// under the record's lock, so of two racing creates one writes and the other
// is refused.  Answers: "00|REGISTRO GRABADO" (MODIFICADO, BORRADO) or
// "99|ERROR" in a 54-character record.  A missing register is not created.
//
// territory-name-edit-old: the older build of the reservations' save, with
// an 8-character company directory and the older frame.
#include <string>

#include "endpoints/46-population-group-tables/name-registers.h"
#include "frame/maintain.h"

namespace {
using namespace ips;
using registers::NameRegister;

struct Build {
  const NameRegister* reg;
  Item company;
};
const Build kCommunity{&registers::kCommunities, kCompanyDir};
const Build kTerritory{&registers::kTerritories, kCompanyDir};
const Build kTerritoryOld{&registers::kTerritories, {"company-dir", 8}};

void answer(Request& req, std::string_view status, std::string_view message) {
  req.answer(std::string(status) + "|" + fit(message, 30) + "|" + std::string(20, ' '));
}

void work(Request& req, const Build& b) {
  const NameRegister& r = *b.reg;
  File reg(req, *r.layout, req.company_name(r.layout->default_name));
  reg.open_io();
  std::string_view action = req.item("action");
  SaveResult result = save_by_code(reg, action, req.item("code"), [&](Record& rec) {
    rec.clear();
    rec.put(r.code, req.item("code"));
    rec.put(r.name, req.item("name"));
  });
  reg.close();
  if (result != SaveResult::Done) return answer(req, "99", "ERROR");
  answer(req, "00", save_text(save_action(action)));
}

std::vector<Item> items(const Build& b) {
  return {kSessionKey, b.company, {"path-piece", 2}, {"action", 1}, {"code", 3, true},
          {"name", static_cast<uint16_t>(b.reg->name.width)}};
}

constexpr FrameOptions kOptions{.buffer = 500, .create = ConfigCreate::WriteOnUpdate, .create_sets_dot = true};

const Endpoint kCommunitySave{registers::kCommunities.edit_identifier, items(kCommunity), frames::current(kOptions),
                              [](Request& req) { work(req, kCommunity); }, {&rec::ARCHIVO_NOMBRE_COMU},
                              {answers::kRecord},
                              "Creates, changes or deletes one community"};
const Endpoint kTribalTerritorySave{registers::kTerritories.edit_identifier, items(kTerritory),
                                    frames::current(kOptions), [](Request& req) { work(req, kTerritory); },
                                    {&rec::ARCHIVO_NOMBRE_RESGUARDO}, {answers::kRecord},
                                    "Creates, changes or deletes one tribal territory"};
const Endpoint kTerritoryNameEditOld{registers::kTerritories.edit_identifier, items(kTerritoryOld),
                                     registers::older_frame(kOptions),
                                     [](Request& req) { work(req, kTerritoryOld); },
                                     {&rec::ARCHIVO_NOMBRE_RESGUARDO}, {answers::kFrameworksRecord},
                                     "Creates, changes or deletes one territory name (older build)"};
}  // namespace

#if defined(IPS_COMMUNITY)
IPS_MODULE(kCommunitySave)
#elif defined(IPS_OLD)
IPS_MODULE(kTerritoryNameEditOld)
#else
IPS_MODULE(kTribalTerritorySave)
#endif
