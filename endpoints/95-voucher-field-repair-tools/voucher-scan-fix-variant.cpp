// voucher-scan-fix-variant: lists the service vouchers whose invoice key
// begins with the capital letter "E", each with a running number (000001 for
// the first, the number after 999999 being 000000) and the 11 characters of
// its first payment's reference ("SECUENCI").  The whole voucher file is
// walked in voucher-key order; the list is all the tool gives: nothing is
// stored, so the file is opened for input and other writers are not held up.
#include "endpoints/shared/voucher-repair-run.h"
#include "frame/endpoint.h"
#include "frame/list.h"

namespace {
using namespace ips;
using repair::Step;
namespace fs = rec::factura_servicios;

constexpr const char* kIdentifier = "voucher-scan-fix-variant";

void work(Request& req) {
  repair::RepairRun run(req, kIdentifier, OpenMode::Input);
  JsonList list(req, "DATOS", {.close_on_same_line = true});
  long long number = 1;
  run.walk([&](Record& v) {
    if (v.get(fs::PREFIJO) != "E") return Step::Pass;
    JsonElement e;
    e.pair("LLAVE_NUM", v, fs::LLAVE).pair("NRO_FACT", digits(number, 6)).pair("SECUENCI", v, fs::SECU_ABON_SALUD(1));
    list.add(e);
    number = (number + 1) % 1000000;
    return Step::Pass;
  });
  list.close_line(JsonElement().pair("LLAVE_NUM", "").closed());
  run.close();
  req.end_list();
}

const Endpoint kVoucherScanFixVariant{kIdentifier,
                                      {kSessionKey, kCompanyDir, kPathPiece},
                                      repair::kOwnRepairFrame,
                                      work,
                                      {&rec::FACTURA_SERVICIOS},
                                      {answers::kList},
                                      "Lists the prefix \"E\" vouchers with running numbers"};

}  // namespace

IPS_MODULE(kVoucherScanFixVariant)
