// invoice-print-detail: the print data of one invoice in full detail.  The
// voucher scan turns the lines of the invoice's vouchers into print lines
// (ARCHIVO-TEMPORAL records), which an ordered store of the request's own
// sorts by their 161-character key and merges (equal keys add quantity and
// value); the read-back answers them in key order, two answer lines each.
#pragma once

#include <map>
#include <string>

#include "frame/frame.h"
#include "records/archivo-temporal.h"

namespace ips::invoice_print {

inline constexpr const char* kIdentifier = "invoice-print-detail";

// The working storage of one print.
struct Print {
  explicit Print(Request& r);

  Request& req;
  // The switches of "datosh".
  char drug_date, drug_detail, admission_date, service_date, drug_grouping, unit_order, zero_line, article_text;
  std::string invoice;  // the invoice key
  Decimal company_nit;  // the company record's tax number
  bool batches;         // the company's vouchers carry the batch of each article line

  // The masters, open for input from before the scan to the answer.
  File terceros, pacientes, numeracion, atc, articulos, lotes, cups, tablas, profesionales, especialidades;

  // The line being built and what travels with it.
  Record image;
  Decimal line_value, line_quantity;
  std::string tariff;  // the voucher's tariff code
  char voucher_class = '0';

  // The print lines by key.
  std::map<std::string, std::string> lines;

  bool zero_lines_left_out() const { return zero_line == 'N'; }
  bool company_batches() const { return batches; }
};

// Stores the image as a print line with the line value and quantity: a new
// key is written with them, a stored key adds them to the stored line,
// which then stands in the image.  The image leaves without co-payment and
// reference.  A zero value is not stored while zero lines are left out.
void write_line(Print& p);

// The line builders: a procedure line of voucher line i, the four surgery
// fee lines of voucher line 1, an article line of voucher line i.
void procedure_line(Print& p, const Record& voucher, int i, bool in_turn);
void surgery_fee_lines(Print& p, const Record& voucher);
void article_line(Print& p, Record& voucher, int i);

// Amounts of the answer: 19 characters, the sign, twelve whole digits in
// groups of three, the point and two decimals; zero all blanks.
std::string print_amount(const Decimal& v);
// The value over the quantity, truncated to two decimals (twelve whole
// digits kept); zero for a zero quantity.
Decimal unit_value(const Decimal& value, const Decimal& quantity);

}  // namespace ips::invoice_print
