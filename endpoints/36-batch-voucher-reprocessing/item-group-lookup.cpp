// item-group-lookup: one inventory group (ARCHIVO-GRUPOS) by its three
// characters, as received: "00" and its 30-character name as stored, or
// "01" and a blank name when no group has the code.  The answer is always
// 34 characters: status, "|", name, "|".  Errors of the group file carry the
// identifier as text and the file's full name as detail.
#include "frame/code_check.h"
#include "frame/endpoint.h"
#include "records/archivo-grupos.h"

namespace {
using namespace ips;
namespace g = rec::grupos;

void work(Request& req) {
  const std::optional<Record> group =
      checked_record(req, rec::ARCHIVO_GRUPOS, req.company_name(rec::ARCHIVO_GRUPOS.default_name), req.item("group"));
  req.answer(std::string(group ? "00" : "01") + "|" + fit(group ? group->str(g::DESCRIP) : "", 30) + "|");
}

const Endpoint kItemGroupLookup{"item-group-lookup",
                                {kSessionKey, kCompanyDir, {"path-piece", 2}, {"group", 3}, {"unused", 4}},
                                frames::current({.buffer = 100,
                                                 .create = ConfigCreate::WriteOnUpdate,
                                                 .create_sets_dot = true,
                                                 .missing = missing::vali(),
                                                 .all_slashes = true,
                                                 .description_names = true}),
                                work,
                                {&rec::ARCHIVO_GRUPOS},
                                {answers::kRecord},
                                "Answers one inventory group by its code"};
}  // namespace

IPS_MODULE(kItemGroupLookup)
