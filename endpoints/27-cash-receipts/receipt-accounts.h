// The account settings of a company's chart (the account scheme, offset 297
// of the company record) and the choice of the receivable account that a
// cash receipt credits on its first journal line.
//
// One chooser serves both roads of the cash-receipt screen: the preview,
// which chooses from the receipt's document letter and the third party of
// the paid document, and the second pass, which rechooses the first line for
// a named invoice and account.  Their differences are a profile, not a copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"

namespace ips::receipts {

// The settings a scheme selects ("2" to "6"; any other: blanks and groups 0).
struct SchemeAccounts {
  char scheme = ' ';
  std::string cash = std::string(11, ' ');          // the cash line's account
  std::string third_party = std::string(11, ' ');   // account for third parties
  int third_party_group_1 = 0, third_party_group_2 = 0;
  std::string receivable_1 = "    ", receivable_2 = "    ";  // receivable groups
  std::string liability_bound = "    ";
  std::string account_group = "    ";
  std::string subaccount = "  ";
};
SchemeAccounts scheme_accounts(char scheme);

// The installation's settings the choice compares with.
struct ClientSettings {
  std::string group05_company;            // tax number, empty: none
  std::string group27_company;
  std::vector<std::string> payer_table;   // payers of the auxiliaries 00003 to 00006
  static ClientSettings from_settings();
};

enum class Profile { Preview, SecondPass };

// What the choice looks at.
struct ChoiceInput {
  char letter = ' ';            // the document letter (preview) or the second letter (second pass)
  int group = 0;                // the third party's group (90 when not on file)
  bool second_date_set = false; // the invoice's second date has a month
  std::string header_code = "    ";      // invoice header offset 598
  std::string header_auxiliary = "00000"; // invoice header offset 671
  Decimal invoice_third_party;  // invoice header offset 21
  Decimal company_tax_number;
  std::string start_account = std::string(11, ' ');  // the second pass's first-line account
};

struct Choice {
  std::string account;          // 11 characters
  bool cash_flow_112 = false;   // line 1's cash-flow code becomes "112"
  bool invalid = false;         // the invalid-line mark "8K"
};

Choice choose_receivable(Profile profile, const SchemeAccounts& s, const ClientSettings& c, const ChoiceInput& in);

}  // namespace ips::receipts
