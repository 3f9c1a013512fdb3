// procedure-search-popup: the procedure search box.  One page of at most
// fifteen procedures of the CUPS catalogue (ARCHIVO-CUPS) in code order as
// the list "REG_CUPS", each with its code, description and type.
//
// "grupo" (blank: "**", every group) names the two leading characters of the
// codes listed; "patron" must occur in the description, as sent (a pattern
// of one or two characters, or a blank one, with the blanks that follow it).
// Descriptions beginning with "*" are never listed.  The company record plays
// no part.
#include "endpoints/24-search-popups-and-article-export/popup-list.h"
#include "frame/endpoint.h"
#include "frame/json.h"
#include "records/archivo-cups.h"

namespace {
using namespace ips;
using namespace ips::popups;
namespace cu = rec::cups;

constexpr std::string_view kEveryGroup = "**";

void work(Request& req) {
  const long long skip = skip_count(req.field("paginacion", 10));
  std::string group = req.field("grupo", 2);
  if (group == "  " || group == std::string(2, '\0')) group = kEveryGroup;
  const std::string pattern = req.field("patron", 10);

  PopupPage page(req, "REG_CUPS", skip);
  File cups(req, rec::ARCHIVO_CUPS, req.data_name(rec::ARCHIVO_CUPS.default_name));
  cups.open_input();
  cups.rec.initialize();
  cups.rec.put(cu::LLAVE, group == kEveryGroup ? "" : group);
  bool more = cups.start(0, Relation::GreaterEqual);
  while (more && cups.next()) {
    const Record& r = cups.rec;
    if (r.get(cu::DESCRIP)[0] == '*') continue;
    // The walk began at the group: a code of another group is past it.
    if (group != kEveryGroup && r.get(cu::GRUPO) != group) break;
    if (!text_search(pattern, r.get(cu::DESCRIP))) continue;
    if (!page.on_page()) continue;
    JsonElement e = JsonElement::continued();
    e.pair("llave", r, cu::LLAVE)
        .pair("descrip", r, cu::DESCRIP)
        .pair("tipo", std::string(1, as_digit(r.get(cu::TIPO_CUPS)[0])), 1);
    more = !page.send(e.pairs());
  }
  cups.close();
  page.close();
}

const Endpoint kProcedureSearchPopup{"procedure-search-popup",
                                     {kSessionKey, kCompanyDir, kPathPiece},
                                     frames::current({.session_equal = true,
                                                      .create = ConfigCreate::AnswerOnly,
                                                      .missing = missing::kq2_identified(missing::kUsers),
                                                      .config_zero_test = true}),
                                     work,
                                     {&rec::ARCHIVO_CUPS},
                                     {answers::kList},
                                     "Answers the procedure-search popup"};
}  // namespace

IPS_MODULE(kProcedureSearchPopup)
