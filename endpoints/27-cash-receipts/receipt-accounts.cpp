/*
 * Builds an eleven-character account out of constant tables, selected by the company's scheme
 * digit and then by the third party's group. scheme_accounts and ClientSettings::from_settings
 * produce the two inputs that choose_receivable combines with the facts of one receipt, so both
 * come before it. choose_receivable first settles vouchers that go to the third-party account,
 * then joins a prefix, a subaccount and a five-digit auxiliary as the scheme requires. The tables
 * are constant and no state is kept between calls, so equal inputs give equal choices.
 */
#include "endpoints/27-cash-receipts/receipt-accounts.h"

#include <cstring>

#include "frame/frame.h"
#include "platform/common/setting_list.h"

namespace ips::receipts {

namespace {

// ---- the schemes ----

struct SchemeRow {
  char scheme;
  const char *cash, *third_party;
  // Two groups exempt from the third-party account on letters D, E and C; a scheme with a single
  // exempt group repeats it, as 27 and 27.
  int group_1, group_2;
  // The risk-bill posting compares `bound` as text with an account's first four characters, and
  // `subaccount` with its fifth and sixth, so these widths must stay.
  const char *receivable_1, *receivable_2, *bound, *account_group, *subaccount;
};
// Scheme 1 has no row: its fields stay blank with groups 0, and choose_receivable writes its
// account out itself.
constexpr SchemeRow kSchemes[] = {
    {'2', "11050100001", "28150500010", 25, 30, "1605", "1605", "2320", "2815", "80"},
    {'3', "11050500001", "28150500010", 25, 30, "1305", "1306", "2365", "2815", "80"},
    {'4', "11050100001", "29050500010", 27, 27, "1409", "1409", "2425", "2815", "95"},
    {'5', "11010106001", "25010106001", 25, 30, "1301", "1301", "2201", "2335", "80"},
    {'6', "11050100001", "24070600010", 27, 27, "1319", "1384", "2425", "2815", "95"},
};

// ---- scheme 3: the account prefix by group, preview and second pass ----

struct Scheme3Row {
  int group;
  const char *preview, *second_pass;
};
// The two columns differ for groups 25 and 30 alone, where the preview takes 1305 and the second
// pass 1306.
constexpr Scheme3Row kScheme3[] = {
    {3, "130625", "130625"},  {4, "130625", "130625"},  {5, "130680", "130680"},  {6, "130606", "130606"},
    {10, "130610", "130610"}, {15, "130615", "130615"}, {20, "130620", "130620"}, {25, "130525", "130625"},
    {30, "130530", "130630"}, {35, "130635", "130635"}, {40, "130640", "130640"}, {45, "130645", "130645"},
    {50, "130650", "130650"}, {55, "130605", "130605"}, {56, "130655", "130655"}, {57, "130606", "130606"},
    {60, "130660", "130660"}, {65, "130665", "130665"}, {70, "130670", "130670"}, {75, "130675", "130675"},
};
constexpr Scheme3Row kScheme3Other{0, "130525", "130625"};

// ---- scheme 5 (second pass): the last five digits by group ----

struct Scheme5Row {
  int group;
  const char* auxiliary;
};
// These digits follow a six-digit prefix, so each must be five long to make eleven.
constexpr Scheme5Row kScheme5[] = {
    {3, "06025"},  {4, "06025"},  {5, "06001"},  {10, "06010"}, {15, "06015"}, {20, "06020"}, {25, "06025"},
    {30, "06030"}, {35, "06035"}, {40, "06040"}, {45, "06045"}, {50, "06050"}, {55, "06055"}, {56, "06056"},
    {57, "06057"}, {60, "06060"}, {65, "06065"}, {70, "06070"}, {75, "06075"}, {90, "06090"},
};

// ---- schemes 4 and 6: digits 5-6 by group, the mark and the auxiliary rule ----

enum class Rule { None, Client, HeaderAuxiliary, Fixed00002, Payer };
struct SubaccountRow {
  int group;
  // Digits 5 and 6 for schemes 4 and 6, each with the invoice's second date set or unset.
  const char *s4_set, *s4_unset, *s6_set, *s6_unset;
  bool mark;  // scheme 6 without a second date: the invalid-line mark
  Rule rule;
  const char* first_four_4 = nullptr;  // the account's first four, where the row changes them
  const char* first_four_6 = nullptr;
};
// `mark` is true exactly in the rows whose two scheme 6 values differ, that is, where a missing
// second date changes the subaccount. Keep the two in step when adding a row.
constexpr SubaccountRow kSubaccounts[] = {
    {21, "20", "01", "02", "01", true, Rule::None},
    {22, "02", "02", "02", "02", false, Rule::None},
    {23, "21", "03", "04", "03", true, Rule::None},
    {24, "22", "04", "09", "08", true, Rule::None},
    {25, "23", "05", "06", "05", true, Rule::None},
    {26, "24", "06", "13", "12", true, Rule::None},
    {27, "07", "07", "16", "16", false, Rule::Client},
    {28, "31", "15", "28", "27", true, Rule::None},
    {29, "09", "25", "11", "10", true, Rule::None},
    {30, "10", "26", "15", "14", true, Rule::None},
    {31, "11", "11", "29", "29", false, Rule::HeaderAuxiliary},
    {32, "28", "12", "24", "23", true, Rule::None},
    {33, "13", "13", "29", "29", false, Rule::None},
    {34, "14", "29", "18", "17", true, Rule::None},
    {35, "15", "15", "26", "25", true, Rule::None},
    {36, "16", "31", "26", "25", true, Rule::None},
    {37, "17", "17", "30", "30", false, Rule::None},
    {38, "11", "27", "20", "19", true, Rule::Fixed00002},
    {39, "27", "11", "20", "19", true, Rule::Payer},
    {46, "32", "18", "20", "19", true, Rule::Payer},
    {70, "90", "90", "90", "90", false, Rule::None, "1470", "1384"},
    {72, "90", "90", "90", "90", false, Rule::Fixed00002, "1470", "1384"},
};
constexpr SubaccountRow kSubaccountOther{0, "90", "90", "90", "90", false, Rule::None};

const SubaccountRow& subaccount_row(int group) {
  for (const SubaccountRow& r : kSubaccounts)
    if (r.group == group) return r;
  return kSubaccountOther;
}

// A blank setting matches no number, so leaving it out switches its special case off.
bool same_number(const std::string& setting, const Decimal& number) {
  return !trim(setting).empty() && text_to_number(setting) == number;
}

// The auxiliary (last five digits) a row's rule gives; `start` when it gives none.
std::string auxiliary(Profile p, Rule rule, const ClientSettings& c, const ChoiceInput& in, std::string start) {
  switch (rule) {
    case Rule::None:
      return start;
    case Rule::Client:
      if (!same_number(c.group27_company, in.company_tax_number)) return start;
      // The code is compared at its full width of four, trailing blanks included.
      if (in.header_code == "70  ") return "00002";
      if (in.header_code == "80  ") return "00003";
      return "00001";
    case Rule::HeaderAuxiliary: {
      // The preview takes the number as it reads; the second pass only five digits.
      const bool usable = p == Profile::Preview || all_digits(in.header_auxiliary);
      // A zero auxiliary counts as absent and falls to 00001, as does one with a non-digit in the
      // second pass.
      if (usable && text_to_unsigned_whole(unsigned_image(in.header_auxiliary)).to_int() > 0)
        return unsigned_image(in.header_auxiliary);
      return "00001";
    }
    case Rule::Fixed00002:
      return "00002";
    case Rule::Payer:
      // The position in the list gives the auxiliary: the first entry yields 00003, the fourth
      // 00006, and later entries are ignored. Reordering the setting therefore changes accounts.
      for (size_t i = 0; i < c.payer_table.size() && i < 4; ++i)
        if (same_number(c.payer_table[i], in.invoice_third_party)) return digits(static_cast<long long>(3 + i), 5);
      return start;
  }
  return start;
}

}  // namespace

SchemeAccounts scheme_accounts(char scheme) {
  SchemeAccounts s;
  s.scheme = scheme;
  for (const SchemeRow& r : kSchemes) {
    if (r.scheme != scheme) continue;
    s.cash = r.cash;
    s.third_party = r.third_party;
    s.third_party_group_1 = r.group_1;
    s.third_party_group_2 = r.group_2;
    s.receivable_1 = r.receivable_1;
    s.receivable_2 = r.receivable_2;
    s.liability_bound = r.bound;
    s.account_group = r.account_group;
    s.subaccount = r.subaccount;
    break;
  }
  return s;
}

ClientSettings ClientSettings::from_settings() {
  ClientSettings c;
  c.group05_company = Request::setting("receipt-group-05-company", "");
  c.group27_company = Request::setting("receipt-group-27-company", "");
  c.payer_table = settings::list("receipt-payer-auxiliary-table")->entries();
  return c;
}

Choice choose_receivable(Profile p, const SchemeAccounts& s, const ClientSettings& c, const ChoiceInput& in) {
  const bool preview = p == Profile::Preview;
  // The preview starts from blanks, the second pass from the line's present account, which
  // survives wherever no branch below assigns another.
  Choice out{preview ? std::string(11, ' ') : fit(in.start_account, 11)};
  int group = in.group;
  // Groups 41 to 45 borrow row 31, so the preview takes their auxiliary from the invoice header;
  // in the second pass they find no row and get subaccount 90.
  if (preview && (s.scheme == '4' || s.scheme == '6') && group >= 41 && group <= 45) group = 31;

  // A third party's voucher whose third party is in neither group of the scheme.
  if (one_of(in.letter, "DEC") && group != s.third_party_group_1 && group != s.third_party_group_2) {
    if (!preview) {
      out.account = s.third_party;
    } else if (s.scheme == '1') {
      out.account = "13050500001";
    } else if (s.scheme == '3' || s.scheme == '5') {
      out.account = s.third_party;
    } else if (s.scheme == '4' || s.scheme == '6') {
      out.account = s.third_party;
      out.cash_flow_112 = true;
    }
    // Leaves before the scheme's own rules, so such a voucher never carries the invalid mark.
    return out;
  }

  const SubaccountRow& row = subaccount_row(group);
  switch (s.scheme) {
    case '1':
      if (preview) out.account = "13050500001";
      break;
    case '2':
      out.account = "16150200001";
      break;
    case '3': {
      // Starts at the fallback row, so a group missing from the table still gets a prefix.
      const Scheme3Row* r = &kScheme3Other;
      for (const Scheme3Row& x : kScheme3)
        if (x.group == group) r = &x;
      std::string prefix = preview ? r->preview : r->second_pass;
      if (preview && group == 5 && same_number(c.group05_company, in.company_tax_number)) prefix = "130625";
      // Comes after the group 5 replacement so that it also acts on its result: 130625 becomes
      // 130525. Only the first four digits change; group 10 with letter P gives 13051000001.
      if (preview && one_of(in.letter, "POQRSU")) prefix.replace(0, 4, "1305");
      out.account = prefix + "00001";
      break;
    }
    case '4':
      // Four, two and five characters make the eleven: group 34 without a second date gives 1409,
      // 29 and 00001, so 14092900001.
      out.account = std::string(row.first_four_4 ? row.first_four_4 : "1409") +
                    (in.second_date_set ? row.s4_set : row.s4_unset) + auxiliary(p, row.rule, c, in, "00001");
      break;
    case '5':
      if (preview) {
        // Eight digits and three blanks fill the width: group 25 with a second date gives 13012625
        // and the blanks.
        out.account = std::string("13012") + (in.second_date_set ? "6" : "5") + digits(group, 2) + "   ";
      } else {
        const char* aux = "06025";
        for (const Scheme5Row& x : kScheme5)
          if (x.group == group) aux = x.auxiliary;
        // Group 30 without a second date gives 130125 and 06030, so 13012506030.
        out.account = std::string(in.second_date_set ? "130126" : "130125") + aux;
      }
      break;
    case '6':
      if (preview) {
        // Groups 70 and 72 have whole accounts here, so their table rows are not used for the
        // preview's account.
        if (group == 70) {
          out.account = "13840600010";
        } else if (group == 72) {
          out.account = "13840600002";
        } else {
          // The auxiliary starts at 00010; the rules of the row change it.
          const std::string aux = auxiliary(p, row.rule, c, in, "00010");
          out.account = "240706" + aux;
        }
      } else {
        // Group 21 with a second date gives 1319, 02 and 00001, so 13190200001.
        out.account = std::string(row.first_four_6 ? row.first_four_6 : "1319") +
                      (in.second_date_set ? row.s6_set : row.s6_unset) + auxiliary(p, row.rule, c, in, "00001");
      }
      // Applies to both profiles: the preview's account ignores the second date, yet its absence
      // still marks the line.
      out.invalid = row.mark && !in.second_date_set;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace ips::receipts
