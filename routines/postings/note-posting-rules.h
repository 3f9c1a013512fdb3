// The rules of the note posting (credit-note-posting): the figures a debit
// or credit note against an invoice posts, as tables and small functions, so
// that the endpoint reads like the posting and each table is tested alone.
//
//  - the note's totals: its item value in whole units, its gross value, the
//    item value sum;
//  - the withholding at source of the reversed items: each item's rate
//    class by its article's rate, the class carrying the largest part, the
//    minimum base and the two thresholds;
//  - the receivable account by company type and payer group;
//  - the accounts of the tax, withholding, half-tax and self-withholding
//    lines and their amounts;
//  - the journal's month folder and a line number's sequence.
//
// Amounts are exact decimals; nothing here keeps state between notes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::note_posting {

// ---- the journal ------------------------------------------------------------

// The month folder of a note's journal: "\ENE\" to "\DIC\" (August "\AGT\");
// a month outside 1 to 12 gives "\DIC\".
std::string month_folder(int month);
// The line sequence of a line number: "0" and its last two digits, "099"
// for 101 (1 gives "001", 86 "086", 102 "002").
std::string line_sequence(int line_number);

// ---- the note's totals --------------------------------------------------------

// The item total after one more item: the whole units of the sum (cents
// dropped toward zero), kept in 11 digits.
Decimal add_item(const Decimal& item_total, const Decimal& item_value);
// The gross value: the tax and the item total, kept in 11 whole digits and
// two decimals.
Decimal gross_value(const Decimal& tax, const Decimal& item_total);

// ---- withholding at source ------------------------------------------------------

inline constexpr int kRateClasses = 8;
// The rate class (1 to 8) of an article's rate: 1.0, 1.5, 2.0, 3.0 and 3.5,
// 4.0, 6.0, 10.0, 11.0; 0 for any other rate.
int rate_class(const Decimal& rate);
// The withholding rate and sub-account of a class (1 to 8).
Decimal class_rate(int rate_class);
std::string class_sub_account(int rate_class);
// The rate an item is withheld at: the article's (6 characters, signed with
// one decimal, as stored) when the article is on file and its rate is
// numeric and not zero; otherwise 0 for an article code beginning "099" and
// 3.5 for any other.  A company whose withholding flag is "N" withholds
// nothing: 0.
Decimal item_rate(bool article_found, std::string_view stored_rate, std::string_view article_code,
                  char withholding_flag);

struct Withholding {
  int rate_class = 1;
  Decimal base;       // whole units
  Decimal rate;       // one decimal
  std::string sub_account;
  Decimal minimum_base;
  Decimal threshold;  // whole units
  Decimal amount;     // whole units
};
// The class that carries the largest part of the note (the first of equal
// ones; class 1 when all are zero) takes the sum of all eight accumulators
// as its base, in whole units; the company's minimum base is raised to
// 589500; the threshold is the minimum base x 123 / 100 for the rates 1.0,
// 1.5 and 3.5 and x 182 / 1000 for the others, truncated; below it nothing
// is withheld, else base x rate / 100 rounded half away from zero.
Withholding choose_withholding(const std::array<Decimal, kRateClasses>& accumulators,
                               const Decimal& company_minimum_base);

// ---- the receivable account ----------------------------------------------------

struct ReceivableInputs {
  char company_type = ' ';
  int group = 0;                    // the invoice's third party's group
  bool split_company = false;       // the company is the split-receivable company
  int payer_position = 0;           // the payer's position (1 to 4) among the receivable payers, 0 none
  std::string cost_centre;          // the invoice's cost centre (4)
  std::string invoice_sub_account;  // the invoice's sub-account code (5)
};
// The 11-character receivable account: a 6-character head by company type
// and group and a sub-account ("00001" unless the group's row says
// otherwise).  A company type outside "1" to "7" has no head: 6 blanks.
std::string receivable_account(const ReceivableInputs& in);
// The first four characters of the company's receivable accounts, as the
// note posting compares them: "1305", "1645", "1408", "1319" for the types
// "1", "2", "4", "6"; "" for the others (no line counts as receivable).
std::string receivable_prefix(char company_type);

// ---- the accounts of the other lines ---------------------------------------------

// The tax line (86) by company type; "" where the type has none.
std::string tax_account(char company_type);
// The note withholding line (90) before its sub-account, and the half-tax
// line (92), by company type; "" where the type has none.
std::string note_withholding_account(char company_type);
std::string half_tax_account(char company_type);
// The sub-account of line 90 by the note's withholding type.
std::string withholding_type_sub_account(char withholding_type);
// Half the tax, rounded to whole units half away from zero.
Decimal half_tax(const Decimal& tax);
// The computed withholding pair (72, 73): the asset account and the head of
// the payable one.
std::string computed_withholding_account(char company_type);
std::string computed_withholding_payable_head(char company_type);

// ---- self-withholding -----------------------------------------------------------

// Whether the income-tax self-withholding lines apply: the flag "S", not a
// consortium or temporary union by name, a tax number from 800000000 to
// 999999999 that is not exempt, and not company type "2".
bool income_self_withholding_applies(char flag, std::string_view company_name, const Decimal& company_nit,
                                     bool exempt_company, char company_type);
// The rate: 0.30 % for company types "4" and "6", else 0.60 %.
Decimal self_withholding_rate(char company_type);
// Line 70's amount: minus the item value sum x rate / 100, the quotient
// taken to four decimals, rounded to whole units.
Decimal income_self_withholding(const Decimal& item_value_sum, char company_type);
// Line 101's amount: the note value x rate / 1000, the quotient taken to two
// decimals, rounded to whole units; negated for a debit note (class 1).
Decimal ica_self_withholding(const Decimal& note_value, char company_type, int note_class);
// The accounts of lines 70 and 71.
std::string income_self_withholding_account(char company_type);
std::string income_self_withholding_payable(char company_type);

// ---- answers -----------------------------------------------------------------------

// The detail of the balance refusal: "Valor saldo: " and the balance edited
// in 19 characters ("-" or blank, 12 digits in groups of three, leading
// zeros blank down to the units, "." and two decimals).
std::string balance_detail(const Decimal& balance);

}  // namespace ips::note_posting
