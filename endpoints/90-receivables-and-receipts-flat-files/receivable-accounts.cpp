/*
 * Picks an account by walking the configured rows and returning at the first that fits. The rows
 * and their fields are trimmed views, not copies, so the settings string must outlive them. The
 * payer is looked up only once a matching row's account holds a "+".
 */
#include "endpoints/90-receivables-and-receipts-flat-files/receivable-accounts.h"

#include <vector>

#include "frame/frame.h"
#include "frame/setting_lists.h"
#include "platform/common/settings.h"

namespace ips::receipts_import {

namespace {

// Empty pieces are kept so that positions hold: "a,,b" gives three pieces, and an empty string
// gives one empty piece.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos) end = s.size();
    out.push_back(trim(s.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

char installation_of(const Decimal& nit) {
  if (listed_number(Request::setting("receipts-installation-a", ""), nit)) return 'A';
  if (listed_number(Request::setting("receipts-installation-b", ""), nit)) return 'B';
  if (listed_number(Request::setting("receipts-installation-c", ""), nit)) return 'C';
  return ' ';
}

// The payer's suffix "00001" to "00004", or "" for no payer.
std::string payer_suffix(const Decimal& nit) {
  const std::string list = Request::setting("receipts-payers", "");  // the views below point into it
  std::vector<std::string_view> payers = split(list, ',');
  // An empty entry is skipped but keeps its place: in "900,,800" a match on 800 has i = 2 and
  // gives "00003".
  for (size_t i = 0; i < payers.size() && i < 4; ++i)
    if (!payers[i].empty() && listed_number(payers[i], nit)) return digits(static_cast<long long>(i + 1), 5);
  return "";
}

}  // namespace

std::string receivable_account(const AccountInput& in) {
  const char inst = installation_of(in.company_nit);
  const std::string group = digits(in.group, 2);
  const std::string table = settings::get("receipts-receivable-account-table");  // the views below point into it
  for (std::string_view row : split(table, ';')) {
    std::vector<std::string_view> f = split(row, ':');
    if (f.size() != 4) continue;
    if (f[0] != "*" && f[0] != group) continue;
    // A company in none of the lists has ' ', which passes "O" and "*" but no letter.
    if (f[1] == "O" ? inst == 'A' : (f[1] != "*" && (f[1].size() != 1 || f[1][0] != inst))) continue;
    if ((f[2] == "0" && !in.code_zero) || (f[2] == "N" && in.code_zero)) continue;
    std::string account = replace_text(f[3], "##", group);
    size_t plus = account.find('+');
    if (plus != std::string::npos) {
      std::string suffix = payer_suffix(in.invoice_nit);
      if (!suffix.empty()) return account.substr(0, plus) + suffix;
      size_t slash = account.find('/');
      // Without a "/" the empty result ends the search; later rows are not tried.
      return slash == std::string::npos ? std::string() : account.substr(slash + 1);
    }
    return account;
  }
  return "";
}

}  // namespace ips::receipts_import
