// The budget item (rubric) of a collected receivable, by the installation's
// client profile: one fixed decision tree of the system, whose values differ
// from one client institution to another.  A profile is a letter "A" to "P",
// chosen by the company's tax number (settings budget-profile-a to -p); a
// company of no profile is ' '.  An empty answer means "the account master's
// budget item".
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::budget {

// The tax numbers of the settings that the rubric rules compare, read once
// per request.  An empty setting matches no number.
struct RubricSettings {
  std::string profiles[16];  // budget-profile-a .. -p
  std::string payers[4];     // budget-payer-1 .. -4
  std::string parties[6];    // budget-party-1 .. -6

  static RubricSettings read();
  // The profile letter of a company tax number, ' ' for none.
  char profile_of(const Decimal& company_nit) const;
  // 0..3 for payer 1 to 4, -1 for any other payer.
  int payer_of(const Decimal& nit) const;
  // True when `nit` is party n (1..6).
  bool is_party(int n, const Decimal& nit) const;
};

// The relabelled receivable account of a third-party collection line
// ("290505", "240706") of a third party group, for the receivable chart "6"
// (accounts 1319...) or "4" (1409...); `payer` (0..3, -1 none) completes the
// accounts of groups 39 and 46.  The account itself when the group has none.
std::string receivable_account(std::string_view account, int group, char chart, int payer);

// Class-0 service vouchers; `code01`: the origin document's code is "01".
std::string class0_rubric(char profile, bool code01);
// Documents of an earlier year.
std::string earlier_rubric(char profile, bool code01);
// Current year, groups 31 and 41 to 46, accounts whose fifth and sixth
// characters are "13".
std::string current13_rubric(char profile);
// Current year, groups 31 and 41 to 46, other accounts.  `private_party`:
// the line's third party is party 1 to 4; `code676`: the invoice's
// two-character code.
std::string group_rubric(int group, char profile, bool code01, bool private_party, std::string_view code676);

}  // namespace ips::budget
