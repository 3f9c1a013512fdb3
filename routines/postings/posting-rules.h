// Rules both invoice postings apply to a voucher or an invoice, beside the
// account tables of routines/postings/posting-accounts.h: the lot of an invoice
// prefix, a voucher's value, the surgery fee split, the share of a line, the
// line class by procedure code, the capitation and CREE accounts and the
// CREE gate, the professional payable prefix and the account rate of the
// chart.  The postings of vouchers and batches use them as they stand.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::posting {

// A posting refused by a rule of its own (a full table, a line without an
// account, a failed header update): the routine form puts the code and the
// message into its parameters.
struct Refused {
  std::string code;
  std::string message;
};

// A text of digits as a number (anything else counts as its digits' value).
int number(std::string_view digits_text);

// The lot code and scheme word of a second-scheme invoice by its prefix
// letter ("40" HOSPI. ... "36" SOAT); with `lot_by_number` the lot's second
// character is the invoice number's first digit.  A prefix outside the
// table gives lot "99" and a blank word.
struct VoucherLot {
  std::string lot;
  std::string word;
};
VoucherLot hospital_lot(std::string_view invoice_key, bool lot_by_number);

// Whether an accounting voucher (lot and number, 8 characters) is the one
// an invoice posting gives the invoice `invoice_key`: the outpatient
// posting's "9", the prefix letter and the number, or the hospital
// posting's lot of the prefix (in either form) and the number.
bool invoice_posting_voucher(std::string_view invoice_key, std::string_view voucher);

// Lines 1 to 30 of a voucher added.
Decimal lines_value(const Record& voucher);
// The surgery fee split of a class-1 voucher whose line 1 is above zero:
// lines 2, 3 and 4 take 280, 75 and 180 thousandths of line 1 (truncated to
// cents) for the surgeon, assistant and anaesthetist present, line 6 the
// rest, line 1 becomes zero.
void surgery_fee_split(Record& voucher);
// The share of `value` at `tenths` tenths of a percent: rounded half away
// from zero to four decimals, then to `scale` decimals (2: cents, 0: units).
Decimal share_of(const Decimal& value, int tenths, int scale = 2);
// The line class of a service line by its procedure code (first two
// characters and third): 90 gives 2, 87 and 88 3, 898 and 899 6, other 89 in
// a class-7 voucher 5, 93 8; otherwise the voucher class.
int line_class(std::string_view first_two, char third, int voucher_class);
// The first four characters of the professional liability prefix of a
// scheme ("2815" schemes 1, 3, 5; "2310" 2; "2905" 4; "2407" 6; "2501" 7).
std::string professional_prefix(char scheme);
// The capitation receivable of a child invoice by scheme ("" for 1 and 2).
std::string capitation_account(char scheme, bool alternate_company);
// The CREE self-withholding accounts by scheme ("" where none).
struct CreeAccounts {
  std::string debit, credit;
};
CreeAccounts cree_accounts(char scheme, bool alternate_company);
// Whether a company posts the CREE self-withholding: its flag, not a
// consortium or temporary union, a control date from "130901" on, not
// schemes 2, 4 and 6, a tax number from 800000000 to 1000000000 that is not
// the exempt company, and not a child invoice.
bool cree_applies(const Record& company, std::string_view control_date, std::string_view exempt_companies, bool child);
// The rate of an account in the chart (ARCHIVO-MAESTROS, open): the first
// four digits of its percentage, zero when the account is missing.
Decimal account_rate(File& maestros, std::string_view account);

}  // namespace ips::posting
