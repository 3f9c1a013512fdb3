// The rules of the filing vouchers: the journal entries that record the
// filing of an invoice with its payer (voucher classes "R" and a letter,
// line tag "RADICA").  Kept as data and pure functions so that the endpoint
// that posts them reads like its steps:
//
//  - the filing period of a company's control record: the earliest control
//    period it admits and the first period of its account scheme, which
//    decides the selection mode (1: invoices selected by a filing-date
//    window; 0: by the control period);
//  - the two accounts of a voucher, by account scheme ("3" to "7") and the
//    payer's group, with the companies' exceptions and the payer suffix;
//  - the voucher class of an invoice by its prefix letter (three tables);
//  - the zero-amount rule.
//
// Companies and payers are the installation's tax numbers C1 to C11 and
// third-party codes P1 to P4 (settings, compared as numbers; an empty one
// names nobody).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"

namespace ips::filing {

struct Parties {
  std::array<std::string, 12> company;  // [1] .. [11]: C1 .. C11
  std::array<std::string, 5> payer;     // [1] .. [4]: P1 .. P4
  // The tax number `nit` is Cn.
  bool is_company(int n, const Decimal& nit) const;
  bool is_payer(int n, const Decimal& code) const;
};

// ---- the filing period --------------------------------------------------------

// The earliest control period (YYMMDD) the company admits.
std::string earliest_control_period(const Parties& p, const Decimal& company);
// The first period of the account scheme: year and month; none for a scheme
// other than "3" to "7".
struct Period {
  int year = 0, month = 0;
};
std::optional<Period> scheme_start(const Parties& p, const Decimal& company, char scheme);
// 1 when the control year and month are the scheme's first period, else 0.
int selection_mode(const Parties& p, const Decimal& company, char scheme, int control_year, int control_month);

// ---- accounts -------------------------------------------------------------------

struct Payer {
  Decimal company;  // the company's tax number
  Decimal party;    // the invoice's third party
  int group = 0;    // its group ("00" when it is not on file)
};
// Characters 7 to 11 of the account of payers P1 to P4 ("00001" to "00004").
std::optional<std::string> payer_suffix(const Parties& p, const Decimal& party);
// The first line's account (11 characters); none when the scheme or the
// group has no account (the invoice is skipped).
std::optional<std::string> first_account(const Parties& p, char scheme, const Payer& payer);
// The second line's account, built from the first one as the scheme says.
std::string counterpart_account(const Parties& p, char scheme, const Payer& payer, std::string_view first);

// ---- voucher class ----------------------------------------------------------------

enum class ClassTable { Full, Reduced, Mixed };
struct Invoice {
  char prefix = ' ';
  long long number = 0;
  int header_year = 0;
};
ClassTable class_table(const Parties& p, const Decimal& company, int selection_mode, const Invoice& invoice);
// "R" and a letter; none when the table lacks the prefix letter.
std::optional<std::string> voucher_class(ClassTable table, char prefix);

// ---- the amount -----------------------------------------------------------------------

// The posting amount after the zero-amount rule: a zero amount of companies
// C6 and C2 (and of C3 for payers of group 27) becomes the sum of the
// invoice's value table, kept in 14 digits.
Decimal filing_amount(const Parties& p, const Payer& payer, const Decimal& amount, const Decimal& value_table_sum);

// ---- the voucher ----------------------------------------------------------------------

// What the voucher of every invoice of one run shares.
struct Run {
  Parties parties;
  Decimal company;              // the company's tax number
  char scheme = ' ';            // its account scheme
  int mode = 0;                 // the selection mode
  std::string period;           // the control period, YYMMDD
  std::string operator_code;    // 4 characters
  std::string date, time;       // the request's, YYMMDD and HHMM
};

// Writes the filing voucher of the invoice header `h` into the journal
// (open for update): two lines built in the journal's one record area, the
// second the first with account, amount and sequence replaced.  False when
// the scheme, the group or the prefix letter has no account or class (no
// line is written).  A second line that cannot be written takes the first
// one with it before the journal's error answer: the journal never keeps
// half a voucher.
bool write_voucher(File& journal, const Run& run, const Record& h, int group, const Decimal& posting);

}  // namespace ips::filing
