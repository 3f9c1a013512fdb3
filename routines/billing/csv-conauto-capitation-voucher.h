// CSV-CONAUTO: the capitation service voucher of an imported invoice.  The
// invoice-header import calls it for an invoice just written whose line asks
// for the posting: one voucher of branch "01", class "4", a single line
// "XX" "CAPI" for the generic patient 000000000000001, valued at the
// invoice amount (a zero amount priced from the invoice's agreement and
// tariff table by detail-line-price), numbered in lot "84" through the
// eight-parameter voucher numbering.
//
// The checks before it posts (the last failing one answered): the invoice
// header exists (05), its discharge date is a date (03), its series letter is
// one that takes capitation (04), the procedure "XXCAPI" is in the catalogue
// (17; the company of fallback-code-nit takes "99996" instead, the company of
// lookup-exempt-nit looks up nothing), the zero amount found a price (08, 09).
// An invoice that already holds its capitation voucher is passed over.
// CSV_CONAUTO_AGAIN serves the rerun of a load cut short.
//
// The routine opens its files on every call and closes them on every road.
// A file failure comes back as the status in the return code and the file's
// tag in the file message; a failed check as its message, the return code
// "00"; nothing is written for either.
#pragma once

#include "frame/frame.h"

namespace ips::routines {

struct CsvConautoBlock {
  char server[30];       // the data root, "\\SERVER\SHARE\"
  char directory[35];    // the company directory
  char period[9];        // the request's path piece (the journal of lots not kept in the company's)
  char code[2];          // out: "00" or a status
  char message[45];      // out: the failing file's tag
  char invoice_key[7];   // the invoice header's key
  char amount[14];       // unsigned, 12 whole digits and 2 decimals
  char check[30];        // out: the failed check's message

  CsvConautoBlock();  // blanks, code "00"
  bool failed() const;
};

void CSV_CONAUTO(Request& req, CsvConautoBlock& b);

// For an invoice whose header a run cut short committed, its voucher and the
// lot's counter committed after it or not (a request commits its files one
// after another): as CSV_CONAUTO, a voucher not on file posted; when the
// invoice holds its capitation voucher, the lot is brought up to the
// voucher's number as its posting left it (catch_up_lot,
// routines/postings/last-voucher-number.h).
void CSV_CONAUTO_AGAIN(Request& req, CsvConautoBlock& b);

}  // namespace ips::routines
