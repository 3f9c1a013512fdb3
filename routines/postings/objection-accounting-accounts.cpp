// objection-accounting-post-A: the account tables of the glosa postings.

#include "routines/postings/objection-accounting-accounts.h"

#include <algorithm>

namespace ips::routines::glosa_accounts {

namespace {

std::string two(int n) { return digits(n, 2); }

// "8333", the group less 20 as two digits, "00001".
std::string control_by_group(int group) { return "8333" + two(group - 20) + "00001"; }

// The first occurrence of `from` in the account, as a text search, becomes `to`.
void replace_first(std::string& account, std::string_view from, std::string_view to) {
  // An account without `from` stays as it is, so a second call for a text already replaced does
  // nothing.
  const size_t at = account.find(from);
  if (at != std::string::npos) account.replace(at, from.size(), to);
}

// Zero means no company, so a company number of zero does not match even when the list holds a
// zero.
bool listed(const std::vector<long long>& list, long long nit) {
  return nit != 0 && std::find(list.begin(), list.end(), nit) != list.end();
}

// An unset site is zero and must match no company, not even one whose own number was read as zero.
bool same(long long site, long long nit) { return site != 0 && site == nit; }

int concept_number(std::string_view concept_code) { return static_cast<int>(text_to_unsigned_whole(concept_code).to_int()); }

bool one_of_groups(int group, std::initializer_list<int> groups) {
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The receipt accounts of a class-6 company: the scheme of posting periods
// from April 2020 on, and the earlier one.
std::string class_6_receipt(int group, bool later) {
  // Groups without a case leave the switch and reach the range check below it: 32 gives
  // "83331200001" there, and 46 falls on to "83331900001".
  if (later) {
    switch (group) {
      case 21: return "83331600001";
      case 22: return "83339000001";
      case 23: return "83331600002";
      case 24: return "83339000001";
      case 25: return "83332200001";
      case 26: return "83332200001";
      case 27: return "83330700001";
      case 28: return "83332100001";
      case 29: return "83331800001";
      case 30: return "83339000001";
      case 31: return "83331900001";
      case 38: return "83331800001";
      case 39: return "83331900001";
      default: break;
    }
    if (group >= 32 && group <= 37) return control_by_group(group);
    return "83331900001";
  }
  if (group >= 21 && group <= 37) return control_by_group(group);
  if (group == 38) return "83330900001";
  if (group == 39) return "83331900001";
  return "83331100001";
}

// `period` chooses between the 1306 accounts (the invoice has a period) and the 1305 ones: group
// 10 gives "13061000001" or "13051000001". Groups 5, 45 and 90 have one account whatever the
// period.
std::string class_3_receivable(int group, bool period) {
  auto pick = [&](const char* with, const char* without) { return std::string(period ? with : without); };
  std::string head;
  if (one_of_groups(group, {3, 4, 25})) head = pick("130625", "130525");
  else if (group == 5) head = "131270";
  else if (one_of_groups(group, {10, 15, 20, 30, 35, 40, 50, 60, 65, 70, 75})) head = (period ? "1306" : "1305") + two(group);
  else if (group == 45) head = "130645";
  else if (group == 55 || group == 56) head = pick("130605", "130505");
  else if (group == 57) head = pick("130606", "130506");
  else if (group == 90) head = "130405";
  else head = pick("130625", "130525");
  return head + "00001";
}

std::string class_4_receivable(int group, long long payer, const Sites& s) {
  static constexpr struct {
    int group;
    const char* head;
  } kHeads[] = {{21, "140920"}, {22, "140902"}, {23, "140921"}, {24, "140922"}, {25, "140923"}, {26, "140924"},
                {27, "140907"}, {28, "140931"}, {29, "140925"}, {30, "140926"}, {31, "140927"}, {32, "140928"},
                {33, "140913"}, {34, "140929"}, {35, "140915"}, {36, "140931"}, {37, "140917"}, {38, "140927"},
                {39, "140927"}, {46, "140932"}};
  // The head of a group without a row. Groups 41 to 45 do not end here: effective_group has
  // already made them 31, which gives "140927".
  std::string head = "140990";
  for (const auto& h : kHeads)
    if (h.group == group) head = h.head;
  // In group 46 a listed payer has its own five-digit auxiliary in place of "00001"; the first
  // matching row wins, and an unlisted payer takes the common ending below.
  if (group == 46)
    for (const Sites::PayerAuxiliary& p : s.group_46_payers)
      if (p.payer != 0 && p.payer == payer) return head + p.auxiliary;
  return head + "00001";
}

std::string class_5_receivable(int group) {
  if (group == 3 || group == 4) return "13012506025";
  if (group == 5) return "13170406002";
  // The group's two digits close the account: 30 gives "13012506030". Groups 3, 4 and unlisted
  // ones share the account of group 25.
  if (one_of_groups(group, {10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 56, 57, 60, 65, 70, 75, 90}))
    return "130125060" + two(group);
  return "13012506025";
}

std::string class_6_receivable(int group) {
  static constexpr struct {
    int group;
    const char* head;
  } kHeads[] = {{21, "131902"}, {23, "131904"}, {24, "131909"}, {25, "131906"}, {26, "131913"},
                {27, "131916"}, {28, "131928"}, {29, "131911"}, {30, "131915"}, {31, "131922"},
                {32, "131924"}, {34, "131918"}, {36, "131926"}, {38, "131922"}, {39, "131920"},
                {46, "131919"}, {70, "138490"}, {72, "138490"}};
  // Groups 31 and 38 share the head "131922" and differ by the ending alone. A group without a
  // row, such as 22 or the 1 of a payer not on file, gives an empty text, which refuses the
  // record.
  for (const auto& h : kHeads)
    if (h.group == group) return std::string(h.head) + (group == 38 ? "00002" : "00001");
  return "";
}

// Revenue accounts by concept when the refund flag is not "N": `tail` is
// "06001" for class 5 and "00001" for the other classes.
std::string revenue_by_concept(std::string_view concept_code, bool revenue_4175, std::string_view tail) {
  // The code is compared as text, so it must come as two digits. Concept "20" in class 5 gives
  // "41200206001", or "41751006001" for the 4175 company; an unlisted concept shares the account
  // of "00".
  std::string head;
  if (concept_code == "00") head = "417501";
  else if (concept_code == "05") head = revenue_4175 ? "417505" : "410503";
  else if (concept_code == "10") head = "411027";
  else if (concept_code == "15") head = "411501";
  else if (concept_code == "20") head = revenue_4175 ? "417510" : "412002";
  else if (concept_code == "25") head = "412502";
  else if (concept_code == "30") head = "413007";
  else head = "417501";
  return head + std::string(tail);
}

}  // namespace

// Must run before the group goes into a Case, because the tables below have no rule of their own
// for 41 to 45. Group 46 passes unchanged, since the receivable tables of both classes have a row
// for it.
int effective_group(char company_class, int group) {
  if ((company_class == '4' || company_class == '6') && group >= 41 && group <= 45) return 31;
  return group;
}

std::string receipt_account(const Case& c) {
  switch (c.company_class) {
    case '3':
    case '5': return "89010100001";
    case '4':
      if (c.group >= 21 && c.group <= 37) return control_by_group(c.group);
      if (c.group == 38) return "83339000001";
      if (c.group == 39) return "83331900001";
      return "83331100001";
    // Year and month become one number so that they compare in date order: March 2020 is 202003
    // and keeps the earlier scheme, April is 202004 and takes the later one.
    case '6': return class_6_receipt(c.group, c.posting_year * 100 + c.posting_month >= 202004);
    default: return "";
  }
}

// Not a mirror of receipt_account: class 4 includes group 38 in the formula here ("83331800001"),
// and class 6 does not look at the posting month. A change to one table does not carry over to the
// other.
std::string answer_account(const Case& c) {
  switch (c.company_class) {
    case '3':
    case '5': return "89010100001";
    case '4':
      if (c.group >= 21 && c.group <= 39) return control_by_group(c.group);
      return "83331100001";
    case '6':
      if (c.group >= 21 && c.group <= 37) return control_by_group(c.group);
      if (c.group == 38) return "83330900001";
      if (c.group == 39) return "83331900001";
      return "83331100001";
    default: return "";
  }
}

std::string receivable_account(const Case& c, const Sites& s) {
  switch (c.company_class) {
    case '2': return "16150200001";
    // Class 3 asks just whether the invoice has a period number, not which one.
    case '3': return class_3_receivable(c.group, c.invoice_period_number > 0);
    case '4': return class_4_receivable(c.group, c.payer_nit, s);
    case '5': return class_5_receivable(c.group);
    case '6': return class_6_receivable(c.group);
    default: return "";
  }
}

// Gives an account for any class and concept, so the caller needs no check for an empty text.
// Class 6 builds its account in steps where a later one overrides an earlier one; class 4 looks at
// years alone; the remaining classes go by refund flag and concept.
std::string concept_account(const Case& c, const Sites& s, std::string_view concept_code) {
  const int code = concept_number(concept_code);
  if (c.company_class == '6') {
    std::string account = "58042300001";
    // An invoice period in the posting year goes to the 4312 accounts: concept 5 gives
    // "43120500090", and concept 0 takes "08" in place of its number. Concept "28" at the unit-28
    // company gives "43122800094".
    if (c.invoice_period_year > 0 && c.invoice_period_year == c.posting_year) {
      account = "4312XX00090";
      replace_first(account, "XX", code > 0 ? two(code) : "08");
      if (same(s.unit_28_company, c.company_nit) && concept_code == "28") replace_first(account, "90", "94");
    }
    // Without a period number the year of the invoice date decides. This test comes last because a
    // prior year replaces whatever account was chosen above; an unknown year (zero) does not count
    // as prior.
    const int period_year = c.invoice_period_number == 0 ? c.invoice_year : c.invoice_period_year;
    if (period_year > 0 && period_year < c.posting_year) {
      if (same(s.prior_year_expense_company, c.company_nit)) account = "58049000095";
      else if (same(s.unit_28_company, c.company_nit)) account = "58042300018";
      else account.replace(6, 5, "00091");
    }
    return account;
  }
  if (c.company_class == '4') {
    // Class 4 compares the period year alone and does not fall back on the invoice date; a year of
    // zero is posted like a current one.
    if (c.invoice_period_year > 0 && c.invoice_period_year < c.posting_year)
      return same(s.prior_year_expense_company, c.company_nit) ? "58909000005" : "58080200091";
    return "58080200090";
  }
  const bool class_5 = c.company_class == '5';
  const bool fixed_auxiliary = listed(s.fixed_auxiliary_companies, c.company_nit);
  if (c.refund_flag != 'N')
    return revenue_by_concept(concept_code, same(s.revenue_4175_company, c.company_nit), class_5 ? "06001" : "00001");
  std::string account = class_5 ? "41750106090" : "41750100090";
  const std::string_view open = class_5 ? "090" : "00090";
  const std::string_view closed = class_5 ? "001" : "00001";
  // The concept number takes the place of the first "01", and the open ending becomes the closed
  // one: concept 5 turns "41750100090" into "41750500001", or "41750106090" into "41750506001" for
  // class 5.
  if (code > 0) {
    replace_first(account, "01", two(code));
    replace_first(account, open, closed);
  }
  // Matters for concept 0, which still has the open ending here: a listed company gets
  // "41750100001" instead of "41750100090".
  if (fixed_auxiliary) replace_first(account, open, closed);
  return account;
}

Decimal self_withholding(const Decimal& accepted) {
  const Decimal product = accepted * Decimal(80, 2);                      // the rate 0.80
  // Raising the scale by two with the same units divides by 100 without a remainder. An accepted
  // value of 1000000 gives 800000, then 8000, and the result is -8000.
  const Decimal share = Decimal(product.units(), product.scale() + 2);    // divided by 100
  return (-share.rescaled(4)).rounded(0);
}

std::string self_withholding_account_a(char company_class) {
  return company_class == '5' ? "13140706002" : "13551900020";
}

// Only class 3 looks at the company number; its payable company shares the account of the default
// at the end.
std::string self_withholding_account_b(char company_class, long long company_nit, const Sites& s) {
  if (company_class == '3')
    return same(s.self_withholding_payable_company, company_nit) ? "23657500099" : "23659000099";
  if (company_class == '5') return "22011406001";
  return "23657500099";
}

bool writes_self_withholding(std::string_view company_name, char flag, std::string_view posting_date,
                             char company_class, long long company_nit, const Sites& s) {
  // Seven characters are enough for the longest prefixes. The blank in "UT " keeps a name such as
  // "UTILES" from being taken for a temporary union.
  const std::string name = fit(company_name, 7);
  for (std::string_view prefix : {"CONSORC", "UNION T", "UT ", "UT.", "U T", "U.T."})
    if (name.compare(0, prefix.size(), prefix) == 0) return false;
  if (flag == 'N') return false;
  // A text comparison, which follows date order as long as the date is six digits of year, month
  // and day: "130831" is too early, "130930" is not.
  if (fit(posting_date, 6) < "130901") return false;
  if (company_class == '2' || company_class == '4' || company_class == '6') return false;
  if (company_nit < 800000000LL || company_nit > 1000000000LL) return false;
  // With no exempt company set, `same` is false and the lines are written.
  return !same(s.self_withholding_exempt_company, company_nit);
}

}  // namespace ips::routines::glosa_accounts
