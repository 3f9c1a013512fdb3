// patient-prior-invoices-TS: the newborn's voucher of a delivery's invoice.

#include "routines/statutory/patient-prior-invoices-ts-newborn-voucher.h"

#include <cstring>

#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "routines/call-block.h"
#include "routines/statutory/statutory-plain-lines.h"
#include "routines/statutory/statutory-routine-files.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Searches an invoice's vouchers for the newborn's one and hands back its date and patient. The
// routine goes through the eight class files in turn by invoice key 3 and passes vouchers to
// qualifies until one in the file is accepted. Finds go straight into the block and nothing clears
// them at the start, so a reused block must be reset by its caller. A RoutineFailure is turned
// into a code and message.
PatientPriorInvoicesTsBlock::PatientPriorInvoicesTsBlock() {
  blank_block(*this);
  std::memcpy(date, "00000000", 8);
}

namespace {

constexpr int kKeyInvoice = 3;

bool qualifies(const Record& v, std::string_view start, std::string_view end) {
  std::string_view service = v.get(f::FECHA_ING_ESTAD);
  // Dates compare as text, and both ends of the period count. Only the age's unit is tested, so an
  // age of 20 days qualifies as well as one of 2.
  if (service < start || service > end || v.get(f::UNID_EDAD_ELAB) != "D" || v.get(f::CL) != "7") return false;
  for (int i = 1; i <= f::kItemLines; ++i) {
    std::string_view code = v.get(f::ART(i));
    if (code == fit("911015", 17) || code == fit("902212", 17)) return true;
  }
  return false;
}

}  // namespace

void PATIENT_PRIOR_INVOICES_TS(Request& req, PatientPriorInvoicesTsBlock& b) {
  const std::string_view server(b.server, sizeof b.server), directory(b.directory, sizeof b.directory);
  const std::string invoice(b.invoice, 7), start(b.start, 8), end(b.end, 8);
  try {
    Record company(rec::ARCHIVO_USUARIOS);
    plain::read_company(req, server, directory, company);
    File pacientes(req, rec::ARCHIVO_PACIENTES,
                   statutory::company_file(server, directory, rec::ARCHIVO_PACIENTES.default_name));
    pacientes.routine = true;
    pacientes.open_input();
    for (int d = 0; d <= 7; ++d) {
      statutory::ClassVouchersOf vouchers(req, server, directory, d, kKeyInvoice, f::FACTURA, invoice);
      const Record& v = vouchers.voucher();
      while (vouchers.next()) {
        if (!qualifies(v, start, end)) continue;
        std::memcpy(b.date, v.get(f::FECHA).data(), 8);
        std::memcpy(b.patient, v.get(f::ID_HISTORIA).data(), 15);
        // Leaves this class file only; the outer loop goes on, so a find in file 7 replaces one in
        // file 2.
        break;
      }
      vouchers.close();
    }
    pacientes.close();
  } catch (const RoutineFailure& failure) {
    plain::failure_code(b.code, failure.status);
    plain::failure_message(b.message, failure.name);
  }
}

}  // namespace ips::routines
