// patient-prior-invoices-CC: the diagnoses of the invoice's class 1 or 4 voucher.

#include "records/factura-servicios.h"
#include "routines/rips/invoice-voucher-diagnoses-walk.h"
#include "routines/rips/patient-prior-invoices-cf-cc-invoice-diagnoses.h"

namespace ips::routines {

namespace f = rec::factura_servicios;

void PATIENT_PRIOR_INVOICES_CC(Request& req, VoucherDiagnosesBlock& b) {
  INVOICE_VOUCHER_DIAGNOSES(req, invoice_diagnoses_call(b), [](const Record& v, int cl) {
    return (cl == 1 || cl == 4) && !is_blank(v.get(f::COD_DIAG_ESTAD(1)));
  });
}

}  // namespace ips::routines
