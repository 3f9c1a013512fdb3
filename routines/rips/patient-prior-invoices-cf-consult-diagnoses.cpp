// patient-prior-invoices-CF: the diagnoses of the invoice's consultation voucher.

#include "records/factura-servicios.h"
#include "routines/rips/invoice-voucher-diagnoses-walk.h"
#include "routines/rips/patient-prior-invoices-cf-cc-invoice-diagnoses.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

// Supplies only the test for a consultation voucher; the shared walk opens the files, calls this
// test for each voucher of the invoice, copies the diagnoses and reports failures.
void PATIENT_PRIOR_INVOICES_CF(Request& req, ConsultDiagnosesBlock& b) {
  INVOICE_VOUCHER_DIAGNOSES(req, invoice_diagnoses_call(b), [](const Record& v, int cl) {
    return (cl == 5 || cl == 7) && v.str(f::ART(1)).substr(0, 2) == "89" && !is_blank(v.get(f::COD_DIAG_ESTAD(1)));
  });
}

}  // namespace ips::routines
