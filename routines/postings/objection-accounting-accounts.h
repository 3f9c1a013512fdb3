// The account tables of the glosa postings (objection-accounting-post-A):
// the receipt and answer accounts of the glosa control lines, the concept
// accounts of an accepted value, the receivable account of the payer and the
// CREE self-withholding pair.  An account a company class and group do not
// give is an empty text; the caller refuses the record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"

namespace ips::routines::glosa_accounts {

// The installation's companies and payers that change the accounts (tax
// numbers; zero: none).
struct Sites {
  long long prior_year_expense_company = 0;
  long long unit_28_company = 0;
  long long revenue_4175_company = 0;
  std::vector<long long> fixed_auxiliary_companies;
  struct PayerAuxiliary {
    long long payer;
    std::string auxiliary;  // five digits
  };
  std::vector<PayerAuxiliary> group_46_payers;
  long long self_withholding_exempt_company = 0;
  long long self_withholding_payable_company = 0;
};

// Everything the tables look at for one work record.
struct Case {
  char company_class = ' ';
  long long company_nit = 0;
  int group = 1;            // the third party's group, after the 41-45 rule
  long long payer_nit = 0;  // the work record's tax number
  int posting_year = 0;     // four digits
  int posting_month = 0;
  int invoice_period_year = 0;    // invoice header offset 147
  int invoice_period_number = 0;  // offset 151
  int invoice_year = 0;           // year of the invoice date (offset 139)
  char refund_flag = ' ';
};

// The group code a company of class "4" or "6" reads for groups 41 to 45.
int effective_group(char company_class, int group);

std::string receipt_account(const Case& c);
std::string answer_account(const Case& c);
std::string receivable_account(const Case& c, const Sites& s);
// `concept_code` is the entry's two-digit concept code as stored.
std::string concept_account(const Case& c, const Sites& s, std::string_view concept_code);

// The CREE self-withholding of an accepted value (the amount of line "a",
// whole pesos) and its two accounts.
Decimal self_withholding(const Decimal& accepted);
std::string self_withholding_account_a(char company_class);
std::string self_withholding_account_b(char company_class, long long company_nit, const Sites& s);
// Whether a company writes the self-withholding lines: not a consortium by
// its name, flag not "N", posting date (YYMMDD) from "130901", class not
// 2, 4 or 6, tax number from 800000000 to 1000000000 and not exempt.
bool writes_self_withholding(std::string_view company_name, char flag, std::string_view posting_date,
                             char company_class, long long company_nit, const Sites& s);

}  // namespace ips::routines::glosa_accounts
