// patient-prior-invoices-R: the discount total of an invoice's service vouchers.

#include "routines/rips/patient-prior-invoices-r-discount-total.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-voucher-steps.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// The zeros must follow the blanking, which would otherwise wipe them; the routine reads this
// field as its starting total.
DiscountVoucherBlock::DiscountVoucherBlock() {
  blank_fields(*this);
  std::memset(result, '0', sizeof result);
}

namespace {
// Padded to the field's 17 characters so that the comparison covers the whole code: "XXDTOPA1" is
// not a discount.
const std::string kDiscountCode = fit("XXDTOPA", 17);
}  // namespace

void PATIENT_PRIOR_INVOICES_R(Request& req, DiscountVoucherBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string invoice(b.invoice, sizeof b.invoice);
  File usuarios(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  File facturas(req, rec::FACTURA_SERVICIOS, routine_file_name(server, directory, rec::FACTURA_SERVICIOS.default_name));
  usuarios.routine = facturas.routine = true;
  try {
    read_company_for_failures(usuarios);

    facturas.open_input();
    Record& v = facturas.rec;
    if (!start_at_invoice(facturas, invoice)) {
      // This replaces what the caller passed: 50000 carried in from an earlier invoice comes back
      // as zero.
      b.set_result(Decimal());
    } else {
      Decimal total = b.result_value();
      while (facturas.next() && v.get(f::FACTURA) == invoice) {
        if (v.get(f::ART(1)) != kDiscountCode) continue;
        // Whole units at each addition; the field keeps twelve digits, no sign.
        total = kept_in((total + v.num(f::VLR(1))).abs(), 12, 0);
      }
      // The result is stored only after the whole walk, so a file failure midway leaves the
      // caller's starting value in the block.
      b.set_result(total);
    }
    facturas.close();
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the File objects end.
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message,
              failure.name == usuarios.name.field() ? "NOM-USUAR-ECBL-LNK" : "NOM-SALUD");
  }
}

}  // namespace ips::routines
