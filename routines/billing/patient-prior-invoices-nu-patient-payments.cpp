// patient-prior-invoices-NU: the patient payments recorded in the service vouchers of one invoice.

#include "routines/billing/patient-prior-invoices-nu-patient-payments.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-voucher-steps.h"
#include "vouchers/voucher_file.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Sums the patient payments of one invoice's vouchers into two running totals held in the caller's
// block. The routine reads the company file first, then passes the single voucher file, or eight
// class files in turn, to one helper that adds straight into the block. A file failure ends the
// walk and is reported through the block's code and message.
VoucherPaymentsBlock::VoucherPaymentsBlock() {
  std::memset(server, ' ', sizeof server);
  std::memset(directory, ' ', sizeof directory);
  std::memset(code, ' ', sizeof code);
  std::memset(message, ' ', sizeof message);
  std::memset(invoice, ' ', sizeof invoice);
}

namespace {

// Adds the payments of the invoice's vouchers in one open voucher file;
// false when the file holds none.
bool add_payments(File& facturas, const std::string& invoice, VoucherPaymentsBlock& b) {
  Record& v = facturas.rec;
  if (!start_at_invoice(facturas, invoice)) return false;
  while (facturas.next() && v.get(f::FACTURA) == invoice) {
    // Class 2 with quantity 3 and value 0 is passed over; class 1 with the same figures goes on to
    // the payment test.
    if (digit_value(v.get(f::CL)[0]) != 1 && v.num(f::CANT(1)) > Decimal() && v.num(f::VLR(1)).is_zero()) continue;
    const Decimal amount = v.num(f::COPAGO_ESTIM);
    if (!(amount > Decimal())) continue;
    Decimal& sum = v.get(f::TIPO_COPAGO) == "1" ? b.copayments : b.moderating_fees;
    sum = kept_in(sum + amount, 14, 2);
  }
  return true;
}

}  // namespace

void PATIENT_PRIOR_INVOICES_NU(Request& req, VoucherPaymentsBlock& b, PaymentVoucherFiles files) {
  std::memcpy(b.code, "0 ", 2);
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string invoice(b.invoice, sizeof b.invoice);
  File usuarios(req, rec::ARCHIVO_USUARIOS, routine_file_name(server, directory, rec::ARCHIVO_USUARIOS.default_name));
  usuarios.routine = true;
  try {
    read_company_for_failures(usuarios);
    if (files == PaymentVoucherFiles::Single) {
      File facturas(req, rec::FACTURA_SERVICIOS,
                    routine_file_name(server, directory, rec::FACTURA_SERVICIOS.default_name));
      facturas.routine = true;
      facturas.open_input();
      // Once a voucher is found the sums keep what the caller passed in, even if no payment is
      // added.
      if (!add_payments(facturas, invoice, b)) b.moderating_fees = b.copayments = Decimal(0, 2);
      facturas.close();
      return;
    }
    for (char digit = '0'; digit <= '7'; ++digit) {
      File facturas(req, rec::FACTURA_SERVICIOS, routine_file_name(server, directory, voucher_class_relative(digit)));
      facturas.routine = true;
      facturas.open_input();
      std::memcpy(b.code, "0 ", 2);
      // The result is ignored, since a class file without vouchers must not wipe what the other
      // classes added.
      add_payments(facturas, invoice, b);
      facturas.close();
    }
  } catch (const RoutineFailure& failure) {
    // Sums added before the failure stay in the block, so the code has to be tested before they
    // are used.
    std::memcpy(b.code, failure.status.str().data(), 2);
    move_text(b.message, sizeof b.message, failure.name.substr(0, 70));
  }
}

}  // namespace ips::routines
