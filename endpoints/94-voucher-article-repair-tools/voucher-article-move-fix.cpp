// voucher-article-move-fix: moves one article code to another, with a new
// warehouse, in the drug vouchers of a window (the settings move-fix-first
// and move-fix-last, 1 to 6 January 2021 by default).  The request gives the
// code to replace and the replacement (18 characters, an article master key:
// its last 17 count) and the warehouse.  Every line of lines 1 to 30 of a
// class-0 voucher whose code is the one to replace gets the replacement and
// the warehouse and is listed (new and former code); a voucher so changed is
// rewritten once, and committed: a failure keeps the vouchers changed before
// it, and a second run replaces the rest and finds nothing more.  It answers
// as "invoice-print-header".  Stock balances are not recomputed.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

void work(Request& req) {
  const std::string first = repair::date_setting("move-fix-first", "20210101");
  const std::string last = repair::date_setting("move-fix-last", "20210106");
  const std::string replaced(req.item("replaced-code").substr(1));
  const std::string replacement(req.item("replacement-code").substr(1));
  const std::string warehouse(req.item("warehouse"));

  repair::RepairRun run(req, repair::kWindowDetail);

  run.committing_each_step();
  if (!run.position(2, Relation::GreaterEqual, first)) run.fail_no_movement();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  run.walk_drug_lines(last, [&](Record& v, int i) {
    if (is_blank(v.get(fs::GRUPO(i))) || v.get(fs::ART(i)) != replaced) return false;
    const std::string former = v.str(fs::ART(i));
    v.put(fs::ALM(i), warehouse);
    v.put(fs::ART(i), replacement);
    JsonElement e;
    e.pair("ARTICULO", " " + replacement + " ")
        .pair("DESCRIP", std::string(31, ' '))
        .pair("ARTICULO_ANT", former + " ");
    list.add(e);
    return true;
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
  req.end_list();
}

const Endpoint kVoucherArticleMoveFix{repair::kPrintHeader,
                                      {kSessionKey, kCompanyDir, kPathPiece, {"replaced-code", 18},
                                       {"replacement-code", 18}, {"warehouse", 5}},
                                      repair::kRepairFrameCompany,
                                      work,
                                      {&rec::FACTURA_SERVICIOS},
                                      {answers::kList},
                                      "Moves an article code and its warehouse to another code in the vouchers"};

}  // namespace

IPS_MODULE(kVoucherArticleMoveFix)
