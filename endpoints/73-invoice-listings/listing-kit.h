// What the invoice listings share: the whole-peso sums, the display forms of
// their lines (money value, ten-digit number, month-abbreviation date), the
// converting form of their line output, the value of a voucher and of a
// header's value table, and the selection of invoice headers by payer and
// prefix that the value breakdown and the totals report make.
//
//   HeaderScan scan(req, numeracion);        // positioned, or "KQ-2" / "01"
//   while (scan.next()) { if (scan.ends()) break; ... }
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::listings {

// sum + amount with the fraction dropped toward zero and only the low
// `digits` integer digits kept: the listings' whole-peso addition.
Decimal whole_sum(const Decimal& sum, const Decimal& amount, size_t digits = 9);

// A voucher's value: its thirty line values added one by one, less its
// deduction, each step cut to whole pesos of nine digits.
Decimal voucher_value(const Record& voucher);
// A header's value table, entries 1 to 10, added in whole pesos of nine digits.
Decimal value_table_sum(const Record& header);

// The money value of a line: twelve blanks for zero, else "-" or a blank
// and the magnitude right-aligned in eleven positions, leading zeros blank.
std::string money_value(const Decimal& v);
// A ten-digit number (a NIT) right-aligned in ten positions, leading zeros
// blank; ten blanks for zero.
std::string ten_digit_number(std::string_view field);
// "ENE 05/2021 " from "20210105" ("AGT" for August); twelve blanks for a
// month outside 01 to 12.
std::string month_date(std::string_view yyyymmdd);

// The converting form of the line output: the line in a 1000-character text,
// NUL to blank and "\" to "/", KQ-LETTER from its initial state, every run
// of blanks down to one; sent as the next repeated "datosrecibidos".
void send_converted(Request& req, std::string_view line);

// The header whose capitation invoice is another invoice (its number part
// above zero as a signed number and not the header's own key).
bool belongs_to_other_capitation(const Record& header);

// The header scan of a selection by payer NIT (99: every payer) and prefix
// ("*": every prefix): positioned on the payer's NIT (alternate key 3), or on
// the first header of the prefix, or on the first header of the file; a
// positioning that finds none answers "KQ-2" / "01".
class HeaderScan {
 public:
  HeaderScan(Request& req, File& numeracion, std::string_view prefix, std::string_view nit);
  // The next header; false at the end of the file.
  bool next();
  // The header read lies past the selection: another payer, or another prefix
  // when every payer is selected.
  bool ends() const;
  // The header read is of another prefix than the one selected within one payer.
  bool other_prefix() const;
  bool every_payer() const { return every_payer_; }

 private:
  File& numeracion_;
  std::string prefix_;
  Decimal nit_;
  bool every_payer_;
};

}  // namespace ips::listings
