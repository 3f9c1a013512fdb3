// Demo records of the cash receipts: a consultation voucher (01 5 000200) of
// two procedure lines in the company's single voucher file, beside the drug
// voucher of the stock movements, so that the billed items popup lists both.
#include <tuple>

#include "frame/fixed.h"
#include "records/factura-servicios.h"
#include "tools/ips-data/demo.h"

namespace ips::demo {
namespace {
namespace f = rec::factura_servicios;

void cash_receipts(Writer& w) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, "015000200");
  v.put(f::FECHA, "20240306");
  v.put(f::FACTURA, "A000100");
  v.put(f::NIT, "0800123456");
  v.put(f::ID_HISTORIA, "000000012345678");
  for (auto [n, code, qty, value] : {std::tuple{1, "890201", 100, 3500000}, std::tuple{2, "902210", 100, 1200000}}) {
    v.put(f::ART(n), code);
    v.set(f::CANT(n), Decimal(qty, 2));
    v.set(f::VLR(n), Decimal(value, 2));
  }
  w.put(Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, v);
}

}  // namespace
IPS_DEMO_STEP("27-cash-receipts", cash_receipts);
}  // namespace ips::demo
