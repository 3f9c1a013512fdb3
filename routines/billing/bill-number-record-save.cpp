// bill-number-record-save: an invoice header made or rewritten by its key, with its totals.

#include "routines/billing/invoice-totals-rules.h"

namespace ips::routines {

namespace n = rec::numeracion;

// The invoice key decides the road: a header on file is written back as it was read, and
// third_party counts only for a header made here.
void BILL_NUMBER_RECORD_SAVE(Request& req, InvoiceBlock& b, std::string_view third_party) {
  try {
    totals::block_company(req, b);
    File numeracion(req, rec::ARCHIVO_NUMERACION, totals::block_file(b, rec::ARCHIVO_NUMERACION.default_name));
    numeracion.routine = true;
    numeracion.open_io();
    if (numeracion.read_by_key(std::string_view(b.invoice, 7))) {
      numeracion.rewrite_must();
    } else {
      // Every field starts from its initial value, so a new header carries just the key and the
      // NIT, the third party fitted to 10 characters first.
      numeracion.rec.initialize();
      numeracion.rec.put(n::LLAVE_NUM, std::string_view(b.invoice, 7));
      numeracion.rec.set(n::NIT_NUM, text_to_unsigned_whole(fit(third_party, 10)));
      numeracion.write_must();
    }
    numeracion.close();
  } catch (const RoutineFailure& f) {
    totals::fail(b, f);
  }
}

}  // namespace ips::routines
