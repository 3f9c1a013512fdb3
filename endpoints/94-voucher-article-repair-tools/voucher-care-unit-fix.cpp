// voucher-care-unit-fix: sets the service unit of a procedure's vouchers.
// The whole voucher file is walked in voucher-key order; every voucher of
// class 5 is listed with the article code of its first line, and one whose
// first line carries the procedure of the setting care-unit-fix-procedure
// ("890701", the code followed by blanks) gets the service unit of the
// setting care-unit-fix-unit ("01") and the entry door 1, and is rewritten
// when either changed, and committed: a failure keeps those repaired before
// it, and a second run repairs the rest.  It answers as "objection-response-letter"; a missing
// or blank web configuration is answered "KQ-2" / "Falta configurar
// usuarios" / "history-consult-billing".
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

void work(Request& req) {
  const std::string procedure = fit(Request::setting("care-unit-fix-procedure", "890701"), fs::ART(1).width);
  const std::string unit = fit(Request::setting("care-unit-fix-unit", "01"), fs::UNSERV.width);

  repair::RepairRun run(req, "history-consult-billing-2");

  run.committing_each_step();
  JsonList list(req, "FACTURAS", {.close_on_same_line = true});
  run.walk([&](Record& v) {
    if (digit_value(v.get(fs::CL)[0]) != 5) return Step::Pass;
    list.add(JsonElement().pair("LLAVE", v, fs::LLAVE).pair("ARTICULO", v, fs::ART(1)));
    if (v.get(fs::ART(1)) != procedure) return Step::Pass;
    if (v.get(fs::UNSERV) == unit && v.get(fs::PUERTA_ESTAD) == "1") return Step::Pass;
    v.put(fs::UNSERV, unit);
    v.set(fs::PUERTA_ESTAD, 1);
    return Step::Rewrite;
  });
  list.close_line(JsonElement().pair("LLAVE", "").pair("ARTICULO", "").closed());
  run.close();
  req.end_list();
}

constexpr MissingConfig kMissingConfig{"KQ-2", "history-consult-billing", missing::kUsers, missing::kUsers};

const Endpoint kVoucherCareUnitFix{"objection-response-letter",
                                   {kSessionKey, kCompanyDir, kPathPiece},
                                   frames::current({.session_equal = true,
                                                    .create = ConfigCreate::AnswerOnly,
                                                    .missing = kMissingConfig,
                                                    .company_record = true,
                                                    .frame_detail = "history-consult-billing",
                                                    .company_detail = "history-consult-billing-1"}),
                                   work,
                                   {&rec::FACTURA_SERVICIOS},
                                   {answers::kList},
                                   "Repairs the service unit of a procedure's class 5 vouchers"};

}  // namespace

IPS_MODULE(kVoucherCareUnitFix)
