/*
 * Maps a company's tax number, a payer and a third party group to fixed account and budget item
 * strings. RubricSettings holds the configured tax numbers, and its lookups reduce a number to a
 * profile letter or a payer index, the forms the free functions take. Those functions keep no
 * state, read no settings and do not call one another, so choosing the one that fits a voucher's
 * class, year and account is left to the caller.
 */
#include "endpoints/28-accounting-postings-budget-income-and-credit-notes/budget-rubrics.h"

#include <string>

#include "frame/frame.h"
#include "frame/setting_lists.h"

namespace ips::budget {

// The slot order carries meaning: profile_of derives the letter from the index, so slot 2 must
// hold budget-profile-c to give 'C'.
RubricSettings RubricSettings::read() {
  RubricSettings s;
  s.profiles[0] = Request::setting("budget-profile-a", "");
  s.profiles[1] = Request::setting("budget-profile-b", "");
  s.profiles[2] = Request::setting("budget-profile-c", "");
  s.profiles[3] = Request::setting("budget-profile-d", "");
  s.profiles[4] = Request::setting("budget-profile-e", "");
  s.profiles[5] = Request::setting("budget-profile-f", "");
  s.profiles[6] = Request::setting("budget-profile-g", "");
  s.profiles[7] = Request::setting("budget-profile-h", "");
  s.profiles[8] = Request::setting("budget-profile-i", "");
  s.profiles[9] = Request::setting("budget-profile-j", "");
  s.profiles[10] = Request::setting("budget-profile-k", "");
  s.profiles[11] = Request::setting("budget-profile-l", "");
  s.profiles[12] = Request::setting("budget-profile-m", "");
  s.profiles[13] = Request::setting("budget-profile-n", "");
  s.profiles[14] = Request::setting("budget-profile-o", "");
  s.profiles[15] = Request::setting("budget-profile-p", "");
  // Settings count from 1 and slots from 0: budget-payer-3 sits in slot 2, payer_of answers 2, and
  // receivable_account then picks the suffix "00005".
  s.payers[0] = Request::setting("budget-payer-1", "");
  s.payers[1] = Request::setting("budget-payer-2", "");
  s.payers[2] = Request::setting("budget-payer-3", "");
  s.payers[3] = Request::setting("budget-payer-4", "");
  s.parties[0] = Request::setting("budget-party-1", "");
  s.parties[1] = Request::setting("budget-party-2", "");
  s.parties[2] = Request::setting("budget-party-3", "");
  s.parties[3] = Request::setting("budget-party-4", "");
  s.parties[4] = Request::setting("budget-party-5", "");
  s.parties[5] = Request::setting("budget-party-6", "");
  return s;
}

// The first matching slot wins, so a number listed under both c and f gives 'C'.
char RubricSettings::profile_of(const Decimal& company_nit) const {
  for (int i = 0; i < 16; ++i)
    if (listed_number(profiles[i], company_nit)) return static_cast<char>('A' + i);
  return ' ';
}

int RubricSettings::payer_of(const Decimal& nit) const {
  for (int i = 0; i < 4; ++i)
    if (listed_number(payers[i], nit)) return i;
  return -1;
}

// The caller must keep n within 1 to 6, because n - 1 indexes the array unchecked.
bool RubricSettings::is_party(int n, const Decimal& nit) const { return listed_number(parties[n - 1], nit); }

std::string receivable_account(std::string_view account, int group, char chart, int payer) {
  struct Row {
    int group;
    const char* chart6;
    const char* chart4;
  };
  // An account of 11 characters is complete, while one of six is a prefix still to be filled. Each
  // group has one row, so the row order does not matter.
  static constexpr Row kRows[] = {
      {21, "13190200001", "14092000001"}, {23, "13190400001", "14092100001"}, {24, "13190900001", "14092200001"},
      {25, "13190600001", "14092300001"}, {26, "13191300001", "14092400001"}, {27, "13191600001", "14090700001"},
      {28, "13192800001", "14093100001"}, {29, "13191100001", "14092500001"}, {30, "13191500001", "14092600001"},
      {31, "13192200001", "14092700001"}, {41, "13192200001", "14092700001"}, {42, "13192200001", "14092700001"},
      {43, "13192200001", "14092700001"}, {44, "13192200001", "14092700001"}, {45, "13192200001", "14092700001"},
      {32, "13192400001", "14092800001"}, {34, "13191800001", "14092900001"}, {36, "13192600001", "14093100001"},
      {38, "13192000001", "14092700002"}, {39, "131920", "140927"},           {46, "131919", "140927"},
  };
  // Indexed by payer_of's answer; five characters bring a six-character prefix to 11.
  static constexpr const char* kPayerSuffix[] = {"00003", "00004", "00005", "00006"};
  for (const Row& r : kRows) {
    if (r.group != group) continue;
    // Any chart other than '6' takes the 1409 column.
    const std::string head = chart == '6' ? r.chart6 : r.chart4;
    // The length alone decides. Group 39, chart '6' and payer 1 go on to give "131920" + "00004";
    // with payer -1, account "29050512345" keeps its own ending and gives "13192012345". Fitting
    // to 11 first ensures that five characters exist to take.
    if (head.size() == 11) return head;
    // Groups 39 and 46: the payer chooses the last five characters.
    return head + (payer >= 0 ? std::string(kPayerSuffix[payer]) : std::string(fit(account, 11).substr(6, 5)));
  }
  return std::string(account);
}

// Letters O and P and the blank profile share the default, which equals the value of A, F and I.
std::string class0_rubric(char profile, bool code01) {
  switch (profile) {
    case 'C': return "102010102";
    case 'D': return "A010102";
    case 'E': return "10101201";
    case 'F': return "101030202";
    case 'G': return code01 ? "10103020102" : "10103020101";
    case 'H': return "1010103";
    case 'I': return "101030202";
    case 'A': return "101030202";
    case 'J': return "11 3 0209";
    case 'K': return "101010110";
    case 'L': return "";
    case 'B': return "1010201";
    case 'M': return "101010201";
    case 'N': return "101010111";
    default: return "101030202";
  }
}

// All sixteen letters have a case, so of profile_of's answers only the blank one reaches the
// default.
std::string earlier_rubric(char profile, bool code01) {
  switch (profile) {
    case 'C': return "1020403";
    case 'D': return "A0206";
    case 'E': return "102021";
    case 'B': return "10204";
    case 'F': return "10207";
    case 'G': return code01 ? "10103013002" : "10103013001";
    case 'H': return "10201";
    case 'I': return "10207";
    case 'A': return "101030130";
    case 'L': return "A0201";
    case 'J': return "13 01";
    case 'K': return "1010201";
    case 'M': return "10207";
    case 'P': return "10402";
    case 'N': return "101010113";
    case 'O': return "10208";
    default: return "A0206";
  }
}

std::string current13_rubric(char profile) {
  switch (profile) {
    case 'D': return "A01010105";
    case 'E': return "1010110071";
    case 'F': return "10103011701";
    case 'A': return "101030117";
    case 'H': return "10101020304";
    case 'I': return "101030117";
    default: return "";
  }
}

// The group is tested first, then the profile. The flag code01 counts only for profile G in groups
// 41 and 42, private_party only for D in group 31, and code676 only for E in group 31.
std::string group_rubric(int group, char profile, bool code01, bool private_party, std::string_view code676) {
  switch (group) {
    case 41:
      if (profile == 'G') return code01 ? "1010301030102" : "1010301030101";
      return "10103010301";
    case 42:
      // Only G without code "01" and A differ here; G with "01" gets the same item as the
      // remaining profiles.
      if (profile == 'G') return code01 ? "1010301030202" : "1010301030201";
      if (profile == 'A') return "10103010302";
      return "1010301030202";
    case 43: return "10103010304";
    case 44: return profile == 'H' ? "10101020305" : "10103010305";
    case 45: return "10103010303";
    case 46:
      if (profile == 'H') return "101010205";
      if (profile == 'A') return "101030106";
      return "";
    case 31:
      switch (profile) {
        case 'D': return private_party ? "A0101010901" : "";
        // The blank test comes first so that blanks are not appended to the item; a code of "12"
        // gives "10101100412".
        case 'E': return is_blank(code676) ? "1010110091" : "101011004" + std::string(code676);
        case 'F':
        case 'I': return "101030103";
        default: return "";
      }
    default: return "";
  }
}

}  // namespace ips::budget
