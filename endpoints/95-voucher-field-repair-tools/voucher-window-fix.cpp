// voucher-window-fix: two repairs of service vouchers, chosen by the option
// of the request.
//   window pass (option "1"): the drug and supply vouchers (class 0) dated in
//     the window (the settings window-fix-first and window-fix-last, 4 to 6
//     January 2021 by default) get the article class of their lines 1 to 30
//     put back in place: a code whose last character is blank and whose one
//     before is not has its 15th and 16th characters moved one place to the
//     right (the 15th becomes blank).  Each voucher is listed line by line
//     (30 lines, the codes as they stand after the pass) and rewritten when
//     a code changed.  A code the pass has put right ends in a character, so
//     a second run finds nothing to move and changes nothing.
//   key pass (options "1", after the window pass, and "2"): the voucher of
//     the key given gets the date of the setting window-fix-key-date
//     (20210113) as voucher date and admission date, and its key is answered.
// Any other option answers an empty success and opens nothing.
// It answers as "invoice-print-header".
// Each voucher of the window pass rewritten is committed: a failure (the
// key pass's "01" included) keeps those put right before it.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace {
using namespace ips;
namespace fs = rec::factura_servicios;

// The code with its class moved one place to the right, or nothing when it
// needs no move.
bool rebuilt(std::string& code) {
  if (code[16] != ' ' || code[15] == ' ') return false;
  code[16] = code[15];
  code[15] = code[14];
  code[14] = ' ';
  return true;
}

void window_pass(Request& req) {
  const std::string first = repair::date_setting("window-fix-first", "20210104");
  const std::string last = repair::date_setting("window-fix-last", "20210106");
  repair::RepairRun run(req, repair::kWindowDetail);
  run.committing_each_step();
  if (!run.position(2, Relation::GreaterEqual, first)) run.fail_no_movement();
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  run.walk_drug_lines(last, [&](Record& v, int i) {
    std::string code = v.str(fs::ART(i));
    const bool moved = rebuilt(code);
    if (moved) v.put(fs::ART(i), code);
    list.add(JsonElement().pair("LLAVE_NUM", code, fs::ART(i).width));
    return moved;
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
}

void key_pass(Request& req) {
  const std::string date = repair::date_setting("window-fix-key-date", "20210113");
  repair::RepairRun run(req, repair::kWindowDetail);
  if (!run.vouchers.read_by_key(req.item("voucher-key"))) {
    run.close();
    req.fail_kq1("01", "voucher-window-fix");
  }
  Record& v = run.voucher();
  v.put(fs::FECHA, date);
  v.put(fs::FECHA_ING_ESTAD, date);
  run.rewrite();
  req.line("{\"COMPROBANTE\":\"");
  req.line(json_text(v.get(fs::LLAVE)));
  req.line("\"}");
  run.close();
}

void work(Request& req) {
  const char option = req.item("option")[0];
  if (option == '1') window_pass(req);
  if (option == '1' || option == '2') key_pass(req);
  req.end_list();
}

const Endpoint kVoucherWindowFix{repair::kPrintHeader,
                                 {kSessionKey, kCompanyDir, kPathPiece, {"option", 1}, {"voucher-key", 9}},
                                 repair::kRepairFrameCompany,
                                 work,
                                 {&rec::FACTURA_SERVICIOS},
                                 {answers::kList, answers::page(frame_pages::kListPage)},
                                 "Puts the article class of a window's drug lines in place"};

}  // namespace

IPS_MODULE(kVoucherWindowFix)
