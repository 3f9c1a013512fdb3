// stock-balance-update: rebuilds the balance record of one item (the stock
// key: warehouse, article and lot) in the company's "\CONTROL\" folder from
// the item's movements, costing them and updating the article after
// purchases (routines/stock-balance-update.h).  Answers "00" with no list
// line.
#include "frame/endpoint.h"
#include "routines/stock-balance-update.h"

namespace {
using namespace ips;

void work(Request& req) {
  stock::Rebuild r;
  r.form = stock::RebuildForm::Endpoint;
  r.names = {req.company_name("\\CONTROL\\KQ-ARCHUSU.DAT"), req.company_name("\\CONTROL\\KQ-TRANSINV.DAT"),
             req.company_name("\\CONTROL\\KQ-MAESART.DAT"), req.company_name("\\CONTROL\\KQ-GRUPOINV.DAT"),
             req.company_name("\\CONTROL\\KQ-MOVINV.DAT"),  req.company_name("\\CONTROL\\KQ-SALDO.DAT")};
  r.key = std::string(req.item("stock-key"));
  stock::rebuild_balance(req, r);
  req.end_list();
}

constexpr FrameBuild kFrame = [] {
  FrameBuild b = frames::current({.missing = missing::vali(), .all_slashes = true, .description_names = true});
  b.session_key_text = true;
  return b;
}();

const Endpoint kStockBalanceUpdate{"stock-balance-update",
                                   {kSessionKey, kCompanyDir, kPathPiece, {"stock-key", 32}},
                                   kFrame,
                                   work};
}  // namespace

IPS_MODULE(kStockBalanceUpdate)
