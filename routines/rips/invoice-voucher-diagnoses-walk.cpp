// invoice-voucher-diagnoses: the voucher search of patient-prior-invoices-CF and -CC.

#include "routines/rips/invoice-voucher-diagnoses-walk.h"

#include <cstring>

#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/billing/invoice-voucher-steps.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

namespace {
// Searches the eight numbered voucher files by invoice key and copies the diagnoses of the first
// voucher that the caller's test accepts straight into the caller's buffers. Files are taken in
// ascending number and the first match ends everything, so a lower-numbered file wins. A file
// failure also ends the search, and is reported through the code and message pointers.
constexpr int kKeyInvoice = 3;  // the voucher's alternate key of the invoice
constexpr int kVoucherFiles = 8;

// The status as the return code: its second character the digit of its
// low four bits.
void put_code(char* code, Status s) {
  const std::string_view t = s.str();
  code[0] = t[0];
  // Keeps the return code numeric: '5' (0x35) stays '5', while 'A' (0x41) becomes '1' and 'J'
  // (0x4A) gives 10, hence '0'.
  code[1] = static_cast<char>('0' + (static_cast<unsigned char>(t[1]) & 0x0F) % 10);
}

void put_diagnoses(const InvoiceDiagnosesCall& c, std::string_view d1, std::string_view d2, std::string_view d3,
                   std::string_view t) {
  move_text(c.diagnoses[0], 4, d1);
  move_text(c.diagnoses[1], 4, d2);
  move_text(c.diagnoses[2], 4, d3);
  move_text(c.type, 1, t);
}
}  // namespace

void INVOICE_VOUCHER_DIAGNOSES(Request& req, const InvoiceDiagnosesCall& c,
                               const std::function<bool(const Record&, int)>& qualifies) {
  const std::string invoice = fit(c.invoice, 7);
  // The voucher files take the directory only up to its first blank.
  const std::string_view directory_to_blank = c.directory.substr(0, c.directory.find(' '));
  bool company = true;
  try {
    {
      File usuarios(req, rec::ARCHIVO_USUARIOS,
                    routine_file_name(c.server, c.directory, rec::ARCHIVO_USUARIOS.default_name));
      usuarios.routine = true;
      read_company_for_failures(usuarios);
    }
    // Set only once the company file has been read, so the handler can name the right file.
    company = false;
    for (int d = 0; d < kVoucherFiles; ++d) {
      File vouchers(req, rec::FACTURA_SERVICIOS,
                    routine_file_name(c.server, directory_to_blank,
                                      "\\CONTROL\\KQ-FACSA-" + std::to_string(d) + ".DAT"));
      vouchers.routine = true;
      vouchers.open_input();
      Record& v = vouchers.rec;
      v.clear();
      v.put(f::FACTURA, invoice);
      // Success means only that some key at or after the invoice exists, which is why the loop
      // compares the invoice again after each read.
      if (!vouchers.start(kKeyInvoice, Relation::GreaterEqual)) {
        // Blanking depends on the last file alone: if file 7 holds only a higher invoice, the
        // start succeeds, the loop ends at once and the caller's values stay.
        if (d == kVoucherFiles - 1) put_diagnoses(c, "", "", "", "");
        continue;
      }
      while (vouchers.next() && v.get(f::FACTURA) == invoice) {
        // The class reaches the test as a number, so callers compare it with plain integers.
        if (!qualifies(v, digit_value(v.get(f::CL)[0]))) continue;
        put_diagnoses(c, v.get(f::COD_DIAG_ESTAD(1)), v.get(f::COD_DIAG_ESTAD(2)), v.get(f::COD_DIAG_ESTAD(3)),
                      v.get(f::TIP_DIAG_ESTAD));
        return;
      }
    }
  } catch (const RoutineFailure& failure) {
    put_code(c.code, failure.status);
    move_text(c.message, c.message_width, company ? "NOM-USUAR-ECBL-LNK" : "NOM-SALUD");
  }
}

}  // namespace ips::routines
