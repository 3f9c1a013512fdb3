// billing-filter-query-A: completes the work file of a billing filter query
// with the receipts of the accounting journal.  It walks the journal over the
// receivable accounts of the company's type, takes the entries of the period
// that record a receipt (lot type "R"; "G" marked "C"; "F" below zero), finds
// the voucher each belongs to (an entry marked "D": the authorization, when
// the company keeps an authorization file) and, when the voucher passes the
// query's filters: completes its work record with the receipt, deletes it when
// another operator than the one asked for took the receipt, or adds the
// voucher of the period that the query had not listed.
//
// Linked into billing-filter-query only.  The block is its thirteen
// parameters side by side; a failing file puts its status into the return
// code and its full name into the message, and ends the call.
#pragma once

#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace ips::routines {

struct BillingFilterQueryABlock {
  char server[30];            // "\\SERVER\SHARE"
  char company_dir[35];       // "\" and the company directory (the routine reads 30)
  char code[2];               // return code: a file status on failure, untouched otherwise
  char message[70];           // the failing file's full name
  char work_file[35];         // the work file's full name
  char period_start[8];       // YYYYMMDD
  char period_end[8];
  char class_filter[1];       // "*": every class
  char invoice_filter[7];     // "*...": every invoice; a prefix and six zeros: every invoice of it
  char creating_operator[4];  // "****": every operator
  char receipt_operator[4];   // "****": every operator
  char receipt_period[1];     // carried only
  char branch_filter[2];      // "**": every branch
};

void BILLING_FILTER_QUERY_A(Request& req, BillingFilterQueryABlock& block);

// The company type's receivable account prefixes, in walking order (blank
// slots left out).
std::vector<std::string_view> receivable_prefixes(char company_type);

// What the query and the routine both put into a work record from a voucher
// `v`: invoice, third party's name, patient, date, value, co-payment and its
// type, the creating operator and the last change.  `terceros` and
// `pacientes` are open for input; a missing third party or patient gives the
// identification as the name.
void fill_from_voucher(Record& work, const Record& v, File& terceros, File& pacientes);

// The voucher value: lines 1 to 30, plus VAT, less the discount, in whole
// units (11 digits and the sign).
Decimal voucher_value(const Record& v);

}  // namespace ips::routines
