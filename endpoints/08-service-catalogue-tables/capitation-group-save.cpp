// capitation-group-save: creates ("7"), modifies ("8") or deletes ("9") one
// capitation group of a company (ARCHIVO-GR-CAP): its code, its name and the
// marks of the eight kinds of service it covers, stored as sent; the ninth
// mark is always written blank, and a modify replaces the group whole.  A
// refused action is answered "99" / "ERROR"; any other action code takes the
// create road, where a code on file meets the write's duplicate key.
//
// The group file's error answers give the identifier as text and the file's
// name as detail.
#include "frame/endpoint.h"
#include "frame/maintain.h"
#include "records/archivo-gr-cap.h"

namespace {
using namespace ips;
namespace g = rec::gr_cap;

const std::vector<Item> kItems{kSessionKey,        kCompanyDir,     {"path-piece", 2}, {"action", 1},
                               {"group", 2},        {"name", 25},    {"proced", 1},     {"laborat", 1},
                               {"imagen", 1},       {"otrs-ser", 1}, {"consult", 1},    {"patolg", 1},
                               {"promyprev", 1},    {"medicm", 1}};

// The group as the request gives it; reserved areas and the ninth mark blank.
void build(Record& r, const Request& req) {
  r.clear();
  r.put(g::CODIGO, req.item("group"));
  r.put(g::DESCRIP, req.item("name"));
  for (size_t i = 0; i < 8; ++i) r.put(g::kKinds[i], req.item(6 + i));
}

void work(Request& req) {
  File grupos(req, rec::ARCHIVO_GR_CAP, req.company_name(rec::ARCHIVO_GR_CAP.default_name));
  grupos.error_text = req.identifier();
  grupos.error_detail = grupos.name.field();
  grupos.open_io();
  std::string_view action = req.item("action");
  SaveResult result = save_by_code(grupos, action, req.item("group"), [&](Record& r) { build(r, req); });
  grupos.close();
  if (result == SaveResult::Done)
    req.answer("00|" + fit(save_text(save_action(action)), 25) + "|");
  else
    req.answer("99|" + fit("ERROR", 25) + "|");
}

const Endpoint kCapitationGroupSave{
    "capitation-group-save", kItems,
    frames::current({.buffer = 150, .create = ConfigCreate::WriteOnUpdate, .create_sets_dot = true}), work,
    {&rec::ARCHIVO_GR_CAP},
    {answers::kRecord},
    "Creates, changes or deletes one capitation group"};
}  // namespace

IPS_MODULE(kCapitationGroupSave)
