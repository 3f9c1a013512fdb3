// patient-prior-invoices-PU: an invoice's copayments into the RIPS export's copayment work file.

#include "routines/rips/patient-prior-invoices-pu-copayments-work-file.h"

#include <cstring>

#include "records/archivo-copagos.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-voucher-steps.h"
#include "routines/call-block.h"

namespace ips::routines {

namespace f = rec::factura_servicios;
namespace c = rec::copagos;

CopaymentBlock::CopaymentBlock() { blank_fields(*this); }

// Opens the three files, positions on the invoice and folds each of its vouchers into the work
// file by read, then rewrite or write. A RoutineFailure from any step ends in the one catch block;
// records already stored stay as they are.
void PATIENT_PRIOR_INVOICES_PU(Request& req, CopaymentBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string invoice(b.invoice, sizeof b.invoice);
  File usuarios(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  File facturas(req, rec::FACTURA_SERVICIOS, routine_file_name(server, directory, rec::FACTURA_SERVICIOS.default_name));
  File copagos(req, rec::ARCHIVO_COPAGOS, NameField(35, std::string_view(b.copayments, sizeof b.copayments)));
  for (File* x : {&usuarios, &facturas, &copagos}) x->routine = true;
  try {
    read_company_for_failures(usuarios);

    facturas.open_input();
    // A missing copayment file lets the open pass and fails at the first read.
    Status opened = copagos.try_open_io();
    if (opened != files::status::kMissing) copagos.check(opened);

    Record& v = facturas.rec;
    if (start_at_invoice(facturas, invoice)) {
      Record& r = copagos.rec;
      // The walk stops at the first voucher of another invoice, so it relies on the invoice key
      // keeping an invoice's vouchers together.
      while (facturas.next() && v.get(f::FACTURA) == invoice) {
        // Both skips come before the key is built, so a voucher passed over does not even leave a
        // record with zero totals.
        if (digit_value(v.get(f::CL)[0]) == 1) continue;
        if (v.num(f::CANT(1)) > Decimal() && v.num(f::VLR(1)).is_zero()) continue;
        const Decimal amount = v.num(f::COPAGO_CON_SIGNO);
        // This picks the field, not its value, so the same choice serves the addition and the new
        // record below.
        const Field& total = v.get(f::TIPO_COPAGO) == "1" ? c::COPAGO_1 : c::COPAGO_2;
        r.clear();
        r.put(c::FACTURA, invoice);
        r.put(c::ID_PACIENTE, v.get(f::ID_HISTORIA));
        // The key is copied out because the record area is cleared again when the read finds
        // nothing.
        const std::string key(r.get(c::LLAVE));
        if (copagos.read()) {
          if (amount > Decimal()) {
            // With type "1", 5000 and then 3000 for the same patient leave 8000 in COPAGO_1 and
            // COPAGO_2 unchanged.
            r.set(total, r.num(total) + amount);
            copagos.rewrite_must();
          }
        } else {
          r.clear();
          r.put(c::LLAVE, key);
          r.set(c::COPAGO_1, 0);
          r.set(c::COPAGO_2, 0);
          // A first voucher of type "2" with 4500 stores 0 and 4500; a negative amount stores two
          // zeros.
          if (amount > Decimal()) r.set(total, amount);
          copagos.write_must();
        }
      }
    }
    facturas.close();
    copagos.close();
  } catch (const RoutineFailure& failure) {
    // The files still open are closed as the File objects end.
    std::memcpy(b.code, failure.status.str().data(), 2);
    // The voucher file has no test of its own: a name that matches neither of the other two gives
    // "NOM-SALUD".
    const char* text = failure.name == usuarios.name.field()   ? "NOM-USUAR-ECBL-LNK"
                       : failure.name == copagos.name.field() ? "NOM-COPA"
                                                               : "NOM-SALUD";
    move_text(b.message, sizeof b.message, text);
  }
}

}  // namespace ips::routines
