// history-consult-billing: completes one consultation voucher
// (FACTURA-SERVICIOS) with the clinical data that the patient's history
// folios and evolution notes of the voucher's attention date carry: the
// attention date and time, the diagnoses and their type, the external cause
// and the purpose, the state and date at discharge, pregnancy data, vital
// signs, laboratory values, screening results, and the origin of the data
// (orig_rips "HC", then "EVO").  For some procedures of configured clients it
// sets a default first diagnosis.
//
// The road of one voucher:
//   1. the voucher's class and its procedure decide whether it is completed
//      at all (classes 2 and 3 never; class 0 and procedures that the
//      catalogue marks "N" not);
//   2. the folios of the patient whose date lies in the voucher's window
//      (the attention date; five days before it for groups "73" and "74")
//      and that pass the unit, professional and client checks are taken, each
//      one over the last (the history summary, the screening marks);
//   3. the evolution notes of the attention date that pass the same checks
//      are taken likewise (the evolution summary, the scale scores);
//   4. the end rules give default diagnoses to configured clients;
//   5. the history summary, then the evolution summary are applied to the
//      voucher, which is rewritten through the handle that read it for
//      update, when anything was taken.
//
// One logic, three builds:
//   - the endpoint (a web request naming one voucher, the answer record of
//     50 characters);
//   - the routine as linked into the consultation-billing batch;
//   - the routine as linked into the RIPS export per remittance, which looks
//     at the first 30 lines in the catalogue, takes "10" procedures' record
//     date from the folio's discharge date, asks patient-prior-invoices-CB
//     for the external cause and takes the evolution's date only while the
//     voucher has none.
//
// The routine: seven parameters by reference: server prefix (30), company
// directory (35, its first 30 used), return code (2) and message (70),
// written only on a failure ("01" / "NO EXISTE FACT" for a missing voucher,
// the file status and a file tag or name after a file error; callers preset
// "00" or blanks), the voucher key (9), and a notice code (2) and message
// (35) that a missing professional sets ("01", "NO EXISTE PROFESIONAL").
// Each call starts from fresh working storage and closes every file it
// opened, also after a failure.
//
// Settings (company tax numbers, compared as numbers; empty: no client):
// consult-default-diagnosis-client (A), consult-recoding-client (B),
// consult-history-purpose-client (C), consult-routine-client (D),
// consult-evolution-purpose-client.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/clinical-billing/clinical-voucher-block.h"

namespace ips::routines {

using HistoryConsultBillingBlock = ClinicalVoucherBlock;

// Which module the routine is linked into.
enum class HistoryBuild {
  Batch,       // consult-billing-batch
  Remittance,  // rips-services-export
};

void HISTORY_CONSULT_BILLING(Request& req, HistoryConsultBillingBlock& block, HistoryBuild build);

}  // namespace ips::routines

namespace ips::clinical_billing {

// The endpoint form: completes the voucher of `voucher_key` in the
// request's company and answers the 50-character record (or the errors).
// `step_code` is the named field "paso" ("1 " asks for a quiet answer when
// the voucher does not exist).
void history_consult_billing_endpoint(Request& req, std::string_view voucher_key, std::string_view step_code);

}  // namespace ips::clinical_billing
