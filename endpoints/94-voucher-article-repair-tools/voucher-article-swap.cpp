// voucher-article-swap: replaces a wrong article code by the right one in the
// drug vouchers of a month.  The request gives the former code, the new code
// (17 characters each, as voucher lines carry them), a month and a date: the
// window runs from the date's year, the month and day 1 to the date's year,
// the month and the date's day.  Both codes are looked up in the article
// master before anything is written: a former code it does not hold answers
// "KQ-1" / "01" / "CODIGO MALO", a new one "KQ-1" / "01" / "CODIGO BUENO",
// and nothing changes.  Then the former code's article is marked (the first
// character of its name "*") and the class-0 vouchers of the window are
// walked in date order: every line of lines 1 to 30 that carries the former
// code gets the new one, and a voucher so changed is rewritten and listed
// once with both codes.  Stock balances are not recomputed.
//
// The mark is committed before the walk, and each voucher rewritten as it
// is rewritten: a failure keeps the mark and the vouchers changed before it,
// and the same request sent again changes the rest.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"
#include "records/maestro-articulos.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;
namespace ma = rec::maesart;

constexpr const char* kIdentifier = "voucher-article-swap";

// Checks both codes, then marks the former one.
void check_and_mark(Request& req, std::string_view former, std::string_view fresh) {
  File maestro(req, rec::MAESTRO_ARTICULOS, req.company_name(rec::MAESTRO_ARTICULOS.default_name));
  maestro.open_io();
  if (!maestro.read_by_key("0" + std::string(former))) req.fail("KQ-1", "01", "CODIGO MALO");
  Record marked = maestro.rec;
  if (!maestro.read_by_key("0" + std::string(fresh))) req.fail("KQ-1", "01", "CODIGO BUENO");
  maestro.rec = marked;
  if (!maestro.read()) req.fail("KQ-1", "01", "CODIGO MALO");  // deleted meanwhile
  std::string name = maestro.rec.str(ma::ART_DESCRIPCION);
  name[0] = '*';
  maestro.rec.put(ma::ART_DESCRIPCION, name);
  maestro.rewrite_must();
  maestro.close();
  req.commit_writes();
}

void work(Request& req) {
  const std::string former(req.item("former-code"));
  const std::string fresh(req.item("new-code"));
  const std::string month = digits(req.item_number("month"), 2);
  std::string last(req.item("date"));
  const std::string first = last.substr(0, 4) + month + "01";
  last.replace(4, 2, month);

  repair::RepairRun run(req, kIdentifier);
  run.committing_each_step();
  check_and_mark(req, former, fresh);
  if (!run.position(2, Relation::GreaterEqual, first)) run.fail_no_movement();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  run.walk([&](Record& v) {
    std::string_view date = v.get(fs::FECHA);
    if (date > std::string_view(last)) return Step::End;
    if (date < std::string_view(first) || digit_value(v.get(fs::CL)[0]) != 0) return Step::Pass;
    bool changed = false;
    for (int i = 1; i <= repair::kRepairLines; ++i) {
      if (is_blank(v.get(fs::GRUPO(i))) || v.get(fs::ART(i)) != former) continue;
      v.put(fs::ART(i), fresh);
      changed = true;
    }
    if (!changed) return Step::Pass;
    run.rewrite();
    JsonElement e;
    e.pair("COMPROBANTE", v, fs::LLAVE).pair("ARTICULO", fresh, 17).pair("ARTICULO_ANT", former, 17);
    list.add(e);
    return Step::Pass;
  });
  list.close_line(JsonElement().pair("COMPROBANTE", "").closed());
  run.close();
  req.end_list();
}

const Endpoint kVoucherArticleSwap{
    kIdentifier,
    {kSessionKey, kCompanyDir, kPathPiece, {"former-code", 17}, {"new-code", 17}, {"month", 2, true}, {"date", 8}},
    repair::kOwnRepairFrame,
    work,
    {&rec::FACTURA_SERVICIOS, &rec::MAESTRO_ARTICULOS},
    {answers::kList},
    "Replaces one article code by another in a month's pharmacy vouchers"};

}  // namespace

IPS_MODULE(kVoucherArticleSwap)
