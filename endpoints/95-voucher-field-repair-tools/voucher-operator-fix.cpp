// voucher-operator-fix: clears the correction stamp that one operator left on
// the service vouchers of a month.  The walk starts at the first voucher of
// the window's first day (a window whose first day has no voucher is
// answered "KQ-1" / "08" / "SIN MOV") and reads on in date order to the end
// of the file; a voucher of the window whose correction operator is the
// configured one and whose first line carries an article is listed (its
// account key and voucher key) and rewritten with a blank operator, a zero
// date and a zero time.  Nothing else of the voucher changes.
//
// The window and the operator are the settings operator-fix-first,
// operator-fix-last and operator-fix-operator; with no operator configured no
// voucher is selected (a blank operator code would otherwise clear every
// unstamped voucher).  It answers as "invoice-print-header".
// Each voucher rewritten is committed: a failure keeps those cleared before
// it, and the same request sent again clears the rest.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

bool no_article(std::string_view code) {
  return code.find_first_not_of(' ') == std::string_view::npos ||
         code.find_first_not_of('\0') == std::string_view::npos;
}

void work(Request& req) {
  const std::string first = repair::date_setting("operator-fix-first", "20210701");
  const std::string last = repair::date_setting("operator-fix-last", "20210731");
  const std::string op = fit(Request::setting("operator-fix-operator", ""), fs::OPER_CORREC.width);

  repair::RepairRun run(req, repair::kWindowDetail);

  run.committing_each_step();
  if (!run.position(2, Relation::Equal, first)) {
    run.close();
    req.fail_kq1("08", "SIN MOV");
  }
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  run.walk([&](Record& v) {
    std::string_view date = v.get(fs::FECHA);
    if (date > last || date < first) return Step::Pass;
    if (is_blank(op) || v.get(fs::OPER_CORREC) != op) return Step::Pass;
    if (no_article(v.get(fs::ART(1)))) return Step::Pass;
    JsonElement e;
    e.pair("LLAVE_NUM", v, fs::FACTURA).pair("COMPROBANTE", v, fs::LLAVE);
    list.add(e);
    v.put(fs::OPER_CORREC, "");
    v.set(fs::FECHA_CORREC, 0);
    v.set(fs::HORA_CORREC, 0);
    return Step::Rewrite;
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
  req.end_list();
}

const Endpoint kVoucherOperatorFix{repair::kPrintHeader,
                                   {kSessionKey, kCompanyDir, kPathPiece},
                                   repair::kRepairFrameCompany,
                                   work,
                                   {&rec::FACTURA_SERVICIOS},
                                   {answers::kList},
                                   "Clears an operator's correction stamps of a month's vouchers"};

}  // namespace

IPS_MODULE(kVoucherOperatorFix)
