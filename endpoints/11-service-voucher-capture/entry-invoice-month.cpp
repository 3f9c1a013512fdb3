// voucher-entry-support, option "J": a voucher's net value set against the
// monthly values of its invoice header.  The net value is the sum of the
// first 30 lines' values (kept in whole units after each addition) plus the
// VAT, less the discount and the estimated co-payment; the first monthly
// entry of the voucher's year and month whose value exceeds it is reduced
// by it in the header read.  The header is not written back: a check
// repeated on the same voucher would reduce it again.  A voucher not on
// file is "KQ-1" "01"; a header not on file, or no such month, changes
// nothing.
#include "endpoints/11-service-voucher-capture/entry-support.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"

namespace ips::entry {
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

namespace {
// The voucher's net value.
Decimal net_value(const Record& v) {
  Decimal sum(0, 0);
  for (int line = 1; line <= fs::kItemLines; ++line) sum = kept_in(sum + v.num(fs::VLR(line)), 12, 0);
  return kept_in(sum + v.num(fs::VLR_IVA) - v.num(fs::VALOR_DES) - v.num(fs::COPAGO_ESTIM), 14, 2);
}
}  // namespace

void invoice_month_check(Request& req) {
  File numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name));
  numeracion.open_io();
  std::string_view key = req.item(kVoucherKey.name);
  File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
  facturas.open_input();
  if (!facturas.read_by_key(key)) req.fail_kq1("01");
  const Record& v = facturas.rec;
  const Decimal net = net_value(v);

  if (numeracion.read_by_key(v.get(fs::FACTURA))) {
    Record& h = numeracion.rec;
    const Decimal year = v.num(fs::FECHA_ANO), month = v.num(fs::FECHA_MES);
    for (int m = 1; m <= n::kMonths; ++m) {
      if (h.num(n::ANO_FACT(m)) == year && h.num(n::MES_FACT(m)) == month && h.num(n::VLR_FACT(m)) > net) {
        h.set(n::VLR_FACT(m), h.num(n::VLR_FACT(m)) - net);
        break;
      }
    }
  }
  req.line(kDone);
  numeracion.close();
  facturas.close();
  req.end_list();
}

}  // namespace ips::entry
