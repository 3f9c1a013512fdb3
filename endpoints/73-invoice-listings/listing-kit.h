// What the invoice listings share: the whole-peso sums, the display forms of
// their lines (money value, ten-digit number, month-abbreviation date), the
// converting form of their line output, the value of a voucher and of a
// header's value table, and the selection of invoice headers by payer and
// prefix that the value breakdown and the totals report make.
//
//   HeaderScan scan(req, numeracion);        // positioned, or "KQ-2" / "01"
//   while (scan.next()) { if (scan.ends()) break; ... }
#pragma once

#include <array>
#include <functional>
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

// The headers of the selection by "prefix" and "nit" into a work file: the
// headers file opened, the list opened ({"Listado":[), the work file made
// empty and opened for update, `header` for each header of the selection
// (the scan ended past it, the other prefixes of one payer passed over),
// the headers file closed.
void select_headers(Request& req, File& numeracion, File& work,
                    const std::function<void(const Record&)>& header);

// Where a work file of invoice lines keeps the labels of a line.
struct LabelFields {
  Field invoice, nit, entity, admission, discharge, capitation;
};

// The labels of an invoice line: invoice, payer NIT and name, admission and
// discharge dates (as month dates), capitation invoice.  A total line has
// "TOTAL" as the invoice and the others blank (the NIT kept in a payer's).
struct InvoiceLabels {
  std::string fact = std::string(7, ' '), nit = std::string(10, ' '), entidad = std::string(40, ' '),
              fecha_ing = std::string(12, ' '), fecha_ret = std::string(12, ' '), fact_capit = std::string(7, ' ');

  void from(const Record& r, const LabelFields& f);
  void total_labels(bool keep_nit);
  // "{" and the six members, without the closing.
  std::string labels_text() const;
};

// "key":"value" with the value as JSON text.
std::string member(std::string_view key, std::string_view value);

// The payer-group and grand totals of a listing by payer: with `by_payer`,
// the group's total line before the first line of the next group; every
// line's money into both sums; at the end the last group's total line (by
// payer), the grand total line and the blank element that closes the list.
// A Line has `money`, `total(sums, keep_nit)` and `text(separator)`.
template <class Line, size_t N>
class PayerTotals {
 public:
  using Money = std::array<Decimal, N>;
  PayerTotals(Request& req, bool by_payer) : req_(req), by_payer_(by_payer) {}

  // Before a line of payer group `group`.
  void before(std::string_view group, Line& line) {
    if (!seen_) current_ = group, seen_ = true;
    if (!by_payer_ || group == current_) return;
    line.total(group_, true);
    send_converted(req_, line.text(','));
    group_ = Money{};
    current_ = group;
  }

  // The line, its money added into both sums.
  void send(const Line& line) {
    add(group_, line.money);
    add(grand_, line.money);
    send_converted(req_, line.text(','));
  }

  void finish(Line& line) {
    if (by_payer_) {
      line.total(group_, true);
      send_converted(req_, line.text(','));
    }
    line.total(grand_, false);
    send_converted(req_, line.text(','));
    send_converted(req_, Line{}.text(' ') + "]}");
  }

 private:
  static void add(Money& sums, const Money& m) {
    for (size_t k = 0; k < N; ++k) sums[k] = whole_sum(sums[k], m[k]);
  }
  Request& req_;
  const bool by_payer_;
  Money group_{}, grand_{};
  std::string current_;
  bool seen_ = false;
};

}  // namespace ips::listings
