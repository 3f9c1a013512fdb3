// dental-consult-billing: completes one dental consultation voucher
// (FACTURA-SERVICIOS) from the patient's dental history folios
// (HISTORIA-ODONTOLOGIA) and dental evolutions (EVOLUCION-ODONTOLOGIA) of
// the voucher's attention date: diagnoses, external cause, staff type,
// procedure type, fluorosis mark, time of attention, reason for consultation
// and the origin of the data (orig_rips "HC-OD" or "EV-OD").
//
//   1. vouchers of classes 0, 2 and 3 are never worked; classes 4 to 9 only
//      when the catalogue does not mark their first procedure "N" (an
//      eligibility-override client's "890303" always passes);
//   2. the folios of the date are taken in key order (the last wins); the
//      evolutions are read from the last folio taken on (from the patient's
//      first when none was) and those of the date are taken; a promotion and
//      prevention voucher takes only records whose billing flag is "S",
//      unless the company is a flag-free client;
//   3. the coded-default client's promotion vouchers get a first diagnosis
//      from their procedure;
//   4. the folio's and then the evolutions' data go into the voucher, which
//      is rewritten through the handle that read it for update.  When
//      nothing was taken the voucher is left as it is.
//
// The routine: seven parameters by reference: server prefix (30), company
// directory (35; the batch's build reads 30 of it), return code (2) and
// message (70), written only after a file failure (the status and a file
// tag; callers preset "00" or blanks), the voucher key (9: the first nine
// characters of the voucher record the batch passes) and two parameters it
// never touches.  Each call starts from fresh working storage and closes
// every file it opened, also after a failure.
//
// Settings (company tax numbers, compared as numbers; empty: none):
// dental-eligibility-override-clients, dental-flag-free-clients,
// dental-z538-free-clients, dental-coded-default-client.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/clinical-billing/clinical-voucher-block.h"

namespace ips::routines {

using DentalConsultBillingBlock = ClinicalVoucherBlock;

// Which module the routine is linked into.
enum class DentalBuild {
  Batch,       // consult-billing-batch: 30 characters of the directory
  Remittance,  // rips-services-export: 35
};

void DENTAL_CONSULT_BILLING(Request& req, DentalConsultBillingBlock& block, DentalBuild build);

}  // namespace ips::routines

namespace ips::clinical_billing {

// The endpoint form: completes the voucher of `voucher_key` in the
// request's company (answers only its file failures; the caller answers
// "PROCESO TERMINADO").
void dental_consult_billing_endpoint(Request& req, std::string_view voucher_key);

}  // namespace ips::clinical_billing
