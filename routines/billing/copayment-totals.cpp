// copayment-totals: an invoice's co-payments from its service vouchers.

#include "routines/billing/invoice-totals-rules.h"

namespace ips::routines {

namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

// Sums the estimated co-payment of each voucher and keeps the sum in the header's NUMERO_903; an
// invoice without a header is left alone, with no failure reported.
void COPAYMENT_TOTALS(Request& req, InvoiceBlock& b) {
  try {
    totals::block_company(req, b);
    const std::string key(b.invoice, 7);
    File numeracion(req, rec::ARCHIVO_NUMERACION, totals::block_file(b, rec::ARCHIVO_NUMERACION.default_name));
    numeracion.routine = true;
    numeracion.open_input();
    if (!numeracion.read_by_key(key)) return numeracion.close();
    Decimal sum;
    totals::each_voucher(req, b, [&](const Record& v) { sum = sum + v.num(fs::COPAGO_ESTIM); });
    // The sum is tested before anything is written: 999999999 still passes, 1000000000 is answered
    // with "09".
    if (sum > Decimal::whole(999999999)) {
      numeracion.close();
      return totals::fail(b, "09", "VALOR DE COPAGOS EXCEDE 9 DIGITOS");
    }
    // A header that already holds the sum in clean digits is not rewritten; one with other
    // characters in the field is, even if it reads as the same number.
    if (!(numeracion.rec.num(n::NUMERO_903) == sum) || !all_digits(numeracion.rec.get(n::NUMERO_903))) {
      numeracion.close();
      numeracion.open_io();
      // The file was closed to change its open mode, so the header is read afresh and the rewrite
      // rests on its current contents.
      if (numeracion.read_by_key(key)) {
        numeracion.rec.set(n::NUMERO_903, sum);
        numeracion.rewrite_must();
      }
    }
    numeracion.close();
  } catch (const RoutineFailure& f) {
    totals::fail(b, f);
  }
}

}  // namespace ips::routines
