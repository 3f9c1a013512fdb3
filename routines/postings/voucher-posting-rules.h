// The rules of the voucher posting (voucher-journal-posting and its older
// build bill-ledger-posting-old) as plain functions over their inputs: the
// accounts chosen by the company's account plan, the receivables, the
// journal document and the entry description, the share split of a service
// line and the client share rules, the payable and withholding of a third
// party's share, the self-withholding and the account rules of the article
// lines.  routines/postings/voucher-posting-road.cpp reads the records and
// calls them in the posting's order; the revenue accounts, the surgery
// accounts and the summary table are the engines of
// routines/postings/posting-accounts.h.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::voucher_posting {

// Which form runs: the endpoint, the routine linked into the batch
// reprocessing, or the older build of the endpoint.
enum class Build { Endpoint, Routine, Older };

// ---- accounts by account plan ------------------------------------------------

// The accounts the account plan chooses (plans "1" to "7"; `set` false for
// any other): the cash account, the base of the payables of professionals
// and third parties (the professional liability prefix), the account of the
// vouchers outside the listed payer groups ("" for plan 1) and the two
// listed payer groups.
struct PlanAccounts {
  bool set = false;
  std::string cash;
  std::string liability_prefix;
  std::string company_type_account;
  int groups[2] = {0, 0};
};
PlanAccounts plan_accounts(char plan);

// The cash account's company exceptions and card auxiliary.
struct CashInputs {
  bool second_cash_company = false;  // the company is the second cash account company
  bool branch_cash_company = false;  // the company is one of the branch cash companies
  std::string_view branch;           // the voucher key's first two characters
  std::string_view company_code;     // company record offset 136
  int payment_code = 0;
};
std::string cash_account(std::string cash, const CashInputs& in);

// The receivable of the old copayment posting: base and sub-account by plan
// and payer group, with the rules of groups 27, 31, 38, 39 and 46 that read
// the invoice header.
struct ReceivableInputs {
  char plan = ' ';
  int group = 0;
  Build build = Build::Endpoint;
  bool contract_code_company = false;
  std::string_view header_code_598;   // 4 characters
  std::string_view header_code_671;   // 5 characters
  int subaccount_payer = 0;           // 1 to 4: the header's payer is that sub-account payer; 0 none
};
struct BaseAndSub {
  std::string base;  // "" when the plan sets none
  std::string sub = "00001";
};
BaseAndSub copayment_receivable(const ReceivableInputs& in);

// The receivable line's account (the voucher's total): `cash_or_credit` for
// prefixes "E" and "C"; `in_groups` when the payer's group is one of the
// plan's two groups.  "" where the tables have none (plan 2 outside them,
// plans outside 1 to 7).
std::string receivable_line_account(char plan, bool cash_or_credit, bool in_groups,
                                    std::string_view company_type_account, Build build);

// ---- journal document and description -------------------------------------------

// The voucher-type character of a voucher whose invoice prefix is `prefix`.
struct VoucherTypeInputs {
  char prefix = ' ';
  std::string_view branch;             // the voucher key's first two characters
  std::string_view company_code;       // company record offset 136
  char default_type = ' ';             // company record offset 639
  bool second_cash_company = false;
  bool branch_type_company = false;
  bool branch_table_company = false;
};
char voucher_type(const VoucherTypeInputs& in);
// The document number: the class digit and the voucher number's last five
// digits; the older build: the class digit (or, for vouchers dated up to
// "030301", the number's second digit), the third to sixth digits and a blank.
std::string document_number(char class_digit, std::string_view number6, Build build,
                            std::string_view date_at_9 = {});

// True for the stopped invoice prefixes: every capital letter but C, E, U.
bool stopped_prefix(char prefix);

// The entry description (50 characters) from the patient's names, or the
// word of the invoice prefix when the patient is missing (`kept`, the
// description the journal record held, when the prefix has none), then the
// service-group word of the voucher class in its first run of 11 blanks.
std::string entry_description(bool patient_found, std::string_view surname1, std::string_view surname2,
                              std::string_view given_name, char prefix, int voucher_class, std::string_view kept);

// ---- share split of a service line --------------------------------------------------

// The share of `v` at `percent` whole percent, as the split computes it:
// -(v x percent) kept in 11 digits of v's decimals, divided by 100 and
// rounded half away from zero to v's decimals.
Decimal negated_share(const Decimal& v, int percent);

// What the split reads and settles.
struct SplitInputs {
  Decimal value;                   // the line value v
  int clinic_share = 0;            // whole percent, as the lookups left it
  Decimal third_share;             // INGR_TERC, one decimal
  bool med_100 = false;            // the procedure's MED_100 is "S"
  bool full_value = false;         // the full-value rule is in force
};
struct SplitAmounts {
  Decimal institution;   // on the line account, no third party
  Decimal third_party;   // on the third party's account (zero: none)
  int third_percent = 0;
  Decimal professional;  // on the professional's liability account (zero: none)
};
// Steps 5 to 11 of the split: the three amounts (credits negative).
SplitAmounts split_amounts(const SplitInputs& in);
// The institution's share settled from a percentage with one decimal (100 -
// porcent - INGR_TERC): its whole part, its sign dropped.
int whole_share(const Decimal& percent);

// The client share rules (rule sets A, B and C of three groups of companies).
struct ClientRuleInputs {
  std::string_view service_code;  // 12 characters of the tariff entry
  char name_first = ' ';          // first character of the tariff entry's name
  std::string_view tariff;        // the tariff code (2)
  int voucher_class = 0;
  std::string_view date;          // fecha, YYYYMMDD
  char prefix = ' ';
  Decimal payer;                  // the voucher's nit
  int professional = 0;           // 1 to 7: med_otr is that configured professional; 0 none
};
void client_rules_a(const ClientRuleInputs& in, int& clinic_share, Decimal& third_share);
void client_rules_b(const ClientRuleInputs& in, int& clinic_share, Decimal& third_share);
void client_rules_c(const ClientRuleInputs& in, int& clinic_share, Decimal& third_share);

// ---- payable, fee cost and withholding ------------------------------------------------

// The cost account of a summary entry's class digit ("" for 0 and 9: the
// entry's own account stays).
std::string fee_cost_account(int class_digit);
// The withholding of a third party's share: the rate and account by its
// tax number, the amount of the cost value `cost` (a debit) rounded half
// away from zero to whole units, with the sign of the share.
struct Withholding {
  int rate = 0;
  std::string account;
  Decimal amount;  // whole units
};
Withholding withholding_of(const Decimal& party, const Decimal& cost);

// ---- self-withholding (CREE) ------------------------------------------------------------

struct CreeInputs {
  char prefix = ' ';
  char switch_1117 = ' ';
  std::string_view company_name;
  Decimal company;
  bool excluded_company = false;  // the configured excluded company
  char plan = ' ';
  char switch_438 = ' ';
  char switch_282 = ' ';
  std::string_view date;          // fecha
};
bool cree_applies(const CreeInputs& in);
struct CreePair {
  std::string debit, credit;  // "" where the plan has none
};
CreePair cree_accounts(char plan, bool cree_company, Build build);
// The self-withholding amount: base x rate / 100, rounded half away from
// zero to whole units.
Decimal cree_amount(const Decimal& base, const Decimal& rate);

// ---- article lines -----------------------------------------------------------------------

struct ArticleInputs {
  char prefix = ' ';
  char plan = ' ';
  std::string_view number6;            // the voucher number
  bool article_revenue_company = false;
  bool intensive_care_operator = false;  // the unit-operator company and its prefix
  bool account_remap_company = false;
};
std::string article_account(std::string account, const ArticleInputs& in);

}  // namespace ips::voucher_posting
