// The rules of the voucher posting (voucher-journal-posting).

#include "routines/postings/voucher-posting-rules.h"

#include <span>

#include "routines/postings/posting-accounts.h"

namespace ips::voucher_posting {

namespace {
// Compares against the ASCII range, so a blank, a digit, a lower-case letter or an accented letter
// is not a capital, whatever the locale.
bool capital(char c) { return c >= 'A' && c <= 'Z'; }
bool cash_or_credit(char prefix) { return prefix == 'E' || prefix == 'C'; }
}  // namespace

// ---- accounts by account plan ------------------------------------------------

PlanAccounts plan_accounts(char plan) {
  // The braces fill set, cash, liability_prefix, company_type_account and groups by position, so a
  // field added to PlanAccounts in the middle shifts the values here. Plans 1, 4 and 6 have a
  // single payer group, written twice to fill both places. The default returns set as false with
  // empty accounts.
  switch (plan) {
    case '1': return {true, "11050500001", "281510", "", {1, 1}};
    case '2': return {true, "11050100001", "231010", "23100500010", {25, 30}};
    case '3':
    case '5': return {true, "11050500001", "281510", "28150500010", {25, 30}};
    case '4': return {true, "11050100001", "290510", "29050500010", {27, 27}};
    case '6': return {true, "11050100001", "240710", "24070600010", {27, 27}};
    case '7': return {true, "11010106001", "250101", "25010106002", {25, 30}};
    default: return {};
  }
}

// The company exceptions come first, then the card auxiliary. A branch cash company leaves at
// once, so its account never takes a card auxiliary, whatever the payment code.
std::string cash_account(std::string cash, const CashInputs& in) {
  if (in.branch_cash_company) return fit(in.company_code, 2) == "TB" ? "11050500002" : "11050500001";
  if (in.second_cash_company && fit(in.branch, 2) == "02") cash = "11050500002";
  // An account of another length, such as the empty one of an unset plan, goes back unchanged;
  // replace would throw on a string shorter than 6 characters.
  if (cash.size() != 11) return cash;
  const char* card = in.payment_code == 95 ? "TCR01" : in.payment_code == 96 ? "TDB01" : "00001";
  // Overwrites the last five of the 11 characters and keeps the six-digit base: "11050100001" with
  // payment code 95 becomes "110501TCR01", with 96 "110501TDB01".
  return cash.replace(6, 5, card);
}

namespace {
// The receivables of the old copayment posting, in the engine's form (the
// 11-character account of each plan's column): plans 3, 4, 6, 7 and 5.
const posting::ReceivableRow kCopaymentReceivables[] = {
    {3, "13052500001", "14099000001", "13199000001", "13012506003", "13012506025"},
    {4, "13052500001", "14099000001", "13199000001", "13012506004", "13012506025"},
    {5, "13058000001", "14099000001", "13199000001", "13012506005", "13170506001"},
    {6, "13050600001", "14099000001", "13199000001", "13012506006", "13012506025"},
    {10, "13051000001", "14099000001", "13199000001", "13012506010", "13012506010"},
    {15, "13051500001", "14099000001", "13199000001", "13012506015", "13012506015"},
    {20, "13052000001", "14099000001", "13199000001", "13012506020", "13012506020"},
    {21, "13052500001", "14090100001", "13190100001", "13012506025", "13012506025"},
    {22, "13052500001", "14090200001", "13190600001", "13012506025", "13012506025"},
    {23, "13052500001", "14090300001", "13190300001", "13012506025", "13012506025"},
    {24, "13052500001", "14090400001", "13190800001", "13012506025", "13012506025"},
    {25, "13052500001", "14090500001", "13190500001", "13012506025", "13012506025"},
    {26, "13052500001", "14090600001", "13191200001", "13012506025", "13012506025"},
    {27, "13052500001", "14090700001", "13191600001", "13012506025", "13012506025"},
    {28, "13052500001", "14091500001", "13192800001", "13012506025", "13012506025"},
    {29, "13052500001", "14090900001", "13191000001", "13012506025", "13012506025"},
    {30, "13053000001", "14091000001", "13191400001", "13012506030", "13012506030"},
    {31, "13052500001", "14091100001", "13192100001", "13012506025", "13012506025"},
    {32, "13052500001", "14091200001", "13192300001", "13012506025", "13012506025"},
    {33, "13052500001", "14091300001", "13192900001", "13012506025", "13012506025"},
    {34, "13052500001", "14091400001", "13191700001", "13012506025", "13012506025"},
    {35, "13053500001", "14091600001", "13192500001", "13012506035", "13012506035"},
    {36, "13052500001", "14091600001", "13192500001", "13012506025", "13012506025"},
    {37, "13052500001", "14091700001", "13193000001", "13012506025", "13012506025"},
    {38, "13052500001", "14091100002", "13191900001", "13012506025", "13012506025"},
    {39, "13052500001", "14091100003", "13192100001", "13012506025", "13012506025"},
    {40, "13054000001", "14099000001", "13199000001", "13012506040", "13012506040"},
    {45, "13054500001", "14099000001", "13199000001", "13012506045", "13012506045"},
    {46, "13052500001", "14091800001", "13191900001", "13012506025", "13012506025"},
    {50, "13055000001", "14099000001", "13199000001", "13012506050", "13012506050"},
    {55, "13050500001", "14099000001", "13199000001", "13012506055", "13012506055"},
    {56, "13055500001", "14099000001", "13199000001", "13012506056", "13012506056"},
    {57, "13050600001", "14099000001", "13199000001", "13012506057", "13012506057"},
    {60, "13056000001", "14099000001", "13199000001", "13012506060", "13012506060"},
    {65, "13056500001", "14099000001", "13199000001", "13012506065", "13012506065"},
    {70, "13057000001", "14709000001", "13849000001", "13012506070", "13012506070"},
    {72, "13052500001", "14709000002", "13849000002", "13012506025", "13012506025"},
    {75, "13057500001", "14099000001", "13199000001", "13012506075", "13012506075"},
    {84, "13052500001", "14849000007", "13849000007", "13012506025", "13012506025"},
    {90, "13040500001", "14099000001", "13199000001", "13012506090", "13012506090"},
    {-1, "13052500001", "14099000001", "13199000001", "13012506025", "13012506025"},
};
}  // namespace

// Looks the account up by plan and payer group, lets the group rules rewrite its sub-account, then
// cuts it into base and sub. The rules work on the whole 11-character account, so they must all
// run before the cut at the end.
BaseAndSub copayment_receivable(const ReceivableInputs& in) {
  BaseAndSub r;
  char plan = in.plan;
  if (plan == '1') {
    // Plan 1 does not use the table: a fixed base with the default sub "00001".
    r.base = "130505";
    return r;
  }
  // A plan outside 1 to 7 leaves the base empty, but sub still holds "00001"; test the base to see
  // whether there is an account.
  if (plan < '2' || plan > '7') return r;
  // Outside the endpoint build, plan 5 reads the column of plan 3. The local copy changes, so the
  // plan tests below see '3' as well.
  if (plan == '5' && in.build != Build::Endpoint) plan = '3';
  // The rules below test the group that the lookup returns, not in.group.
  const posting::Receivable found = posting::receivable_account(kCopaymentReceivables, plan, in.group, {});
  std::string account = found.account;
  const int group = found.group;
  // Rewrites characters 7 to 11 of the captured account, so calls take effect in order and the
  // last one wins.
  auto sub = [&](std::string_view s) { account.replace(6, 5, s); };
  // The routine and the older build replace the table's 13190600001 for this group.
  if (plan == '6' && group == 22 && in.build != Build::Endpoint) account = "13190700001";
  // The codes are compared with their trailing blanks because fit brings them to 4 characters.
  // "70" turns 13191600001 into 13191600002 and "80" into 13191600003; another code keeps the
  // table's sub-account.
  if (plan == '6' && group == 27 && in.contract_code_company) {
    if (fit(in.header_code_598, 4) == "70  ") sub("00002");
    if (fit(in.header_code_598, 4) == "80  ") sub("00003");
  }
  // Five digits other than "00000" become the sub-account, so "00412" gives 13192100412. A blank
  // or partly filled code falls back to "00001".
  if (plan == '6' && group == 31) {
    const std::string code = fit(in.header_code_671, 5);
    sub(all_digits(code) && code != "00000" ? code : "00001");
  }
  // The account is set first, then its sub-account: "00002" for a company without contract codes,
  // otherwise the payer's own number, so payer 3 gives 13191900003. With payer 0 a contract code
  // company stays on "00001".
  if (plan == '6' && group == 38) {
    account = "13191900001";
    if (!in.contract_code_company) sub("00002");
    else if (in.subaccount_payer > 0) sub(digits(in.subaccount_payer, 5));
  }
  // The shift by 2 puts payers 1 to 4 on sub-accounts 00003 to 00006.
  if (plan == '6' && group == 39 && in.subaccount_payer > 0) sub(digits(in.subaccount_payer + 2, 5));
  if ((plan == '4' || plan == '6') && group == 46 && in.subaccount_payer > 0) sub(digits(in.subaccount_payer, 5));
  // Replaces the base and keeps the sub-account: 13012506025 becomes 13012406025.
  if (plan == '7' && in.build == Build::Older) account.replace(0, 6, "130124");
  r.base = account.substr(0, 6);
  r.sub = account.substr(6, 5);
  return r;
}

std::string receivable_line_account(char plan, bool ec, bool in_groups, std::string_view company_type_account,
                                    Build build) {
  // Inside this branch a false ec means that the payer's group is listed. When both hold, ec
  // decides, which matters for plans 3 and 5 and for plan 7 in the older build.
  if (ec || in_groups) {
    switch (plan) {
      case '1': return "13050500001";
      case '2': return "16150200001";
      case '3': return ec ? "13052500001" : "13062500001";
      case '4': return "14090700001";
      case '5': return ec ? "13012500001" : "13062500001";
      case '6': return "13191600001";
      case '7': return build == Build::Older && ec ? "13012406025" : "13012506025";
      default: return "";
    }
  }
  // Reached when the prefix is neither cash nor credit and the group is not listed. Plans 1 and 2
  // ignore company_type_account; plans 3 to 7 return it as given.
  switch (plan) {
    case '1': return "13050500001";
    // Plan 2 has no account of its own for these vouchers: its receivable
    // of every other table.
    case '2': return "16150200001";
    case '3':
    case '4':
    case '5':
    case '6':
    case '7': return std::string(company_type_account);
    default: return "";
  }
}

// ---- journal document and description -------------------------------------------

char voucher_type(const VoucherTypeInputs& in) {
  // A prefix other than 'E' is type '1' before any company flag is looked at. For 'E' the flags
  // are tried in order and the first one set decides, so a company with two flags follows the
  // earlier rule.
  if (in.prefix != 'E') return '1';
  const std::string branch = fit(in.branch, 2);
  if (in.second_cash_company) return branch == "02" ? '2' : '1';
  if (in.branch_type_company) return fit(in.company_code, 2) == "TB" ? '2' : '1';
  if (in.branch_table_company) {
    // The order of the entries is the result: "CV" gives '1', "BC" gives '3' and "MR" gives '9'.
    // Moving an entry changes the type of its vouchers, and a tenth would pass '9' and need the
    // loop bound changed.
    static constexpr const char* kBranches[] = {"CV", "CA", "BC", "PV", "CS", "HY", "JL", "TL", "MR"};
    for (int i = 0; i < 9; ++i)
      if (branch == kBranches[i]) return static_cast<char>('1' + i);
    return 'a';
  }
  // A default type other than '1' or '2', a blank included, counts as '2'.
  return in.default_type == '1' || in.default_type == '2' ? in.default_type : '2';
}

// Both forms are 6 characters long. Class '4' with number "123456" gives "423456"; the older build
// gives "43456 ", or "23456 " for an early date.
std::string document_number(char class_digit, std::string_view number6, Build build, std::string_view date_at_9) {
  const std::string nro = fit(number6, 6);
  if (build != Build::Older) return std::string(1, class_digit) + nro.substr(1, 5);
  // The comparison is textual over 8 characters. An omitted date becomes blanks, which sort below
  // the limit, so the number's second digit is used.
  const char first = fit(date_at_9, 8) > "030301  " ? class_digit : nro[1];
  return std::string(1, first) + nro.substr(2, 4) + " ";
}

// The capital test comes first, so a blank or a digit as prefix is not stopped.
bool stopped_prefix(char prefix) { return capital(prefix) && prefix != 'C' && prefix != 'E' && prefix != 'U'; }

namespace {
// The leftmost place where `pattern` fits; npos when none.
size_t first_at(const std::string& s, std::string_view pattern) { return s.find(pattern); }
// The replacement is cut or padded to the length of the pattern, so the string keeps its length;
// without a match nothing changes.
void replace_first(std::string& s, std::string_view pattern, std::string_view by) {
  size_t at = first_at(s, pattern);
  if (at != std::string::npos) s.replace(at, pattern.size(), fit(by, pattern.size()));
}
}  // namespace

// Builds 50 characters by filling the first run of blanks that is long enough. "GOMEZ", "RUIZ",
// "ANA" and class 0 give "GOMEZ  RUIZ  ANA DROGUERIA " and blanks to the end.
std::string entry_description(bool found, std::string_view s1, std::string_view s2, std::string_view given,
                              char prefix, int voucher_class, std::string_view kept) {
  std::string d;
  if (found) {
    d = fit(s1, 15) + std::string(35, ' ');
    // The asterisks hold the two separating blanks. Without them the next search for a blank run
    // would start right after the surname and join the names together.
    replace_first(d, "  ", "**");
    replace_first(d, std::string(15, ' '), fit(s2, 15));
    replace_first(d, "  ", "**");
    replace_first(d, std::string(12, ' '), fit(given, 12));
    // Turns the separators back into blanks once the names are placed; a "**" within a name is
    // blanked too.
    for (size_t at = d.find("**"); at != std::string::npos; at = d.find("**", at + 2)) d.replace(at, 2, "  ");
  } else {
    switch (prefix) {
      case 'E': d = "CONTAD"; break;
      case 'C': d = "CREDIT"; break;
      case 'P': d = "HOSPIT"; break;
      case 'A': d = "AMBUL."; break;
      case 'T': d = "A.TRAN"; break;
      default: d = std::string(kept); break;
    }
    d = fit(d, 50);
  }
  // Each word is exactly 11 characters, the length of the blank run it replaces, so fit neither
  // cuts nor pads it. Keep that width when changing one.
  static constexpr const char* kWords[] = {" DROGUERIA ", " CIRUGIA   ", " LABORATOR ", " IMAGENOL. ",
                                           " OTROS SER ", " CONSULTAS ", " PATOLOGIA ", " P.Y.P.    "};
  // The range test guards the array index. Names of full length take 15 + 2 + 15 + 2 + 12 = 46
  // characters and leave 4 blanks, so no run of 11 is found and the word is left out.
  if (voucher_class >= 0 && voucher_class <= 7) replace_first(d, std::string(11, ' '), kWords[voucher_class]);
  return d;
}

// ---- share split of a service line --------------------------------------------------

Decimal negated_share(const Decimal& v, int percent) {
  const Decimal product = kept_in(-(v * Decimal::whole(percent)), 11, v.scale());
  // Dividing by 100 needs two more decimals, so the quotient is exact before the one rounding. For
  // 33.35 at 30 percent the product is -1000.50, the quotient -10.0050 and the share -10.01.
  return Decimal::divide(product, Decimal::whole(100), v.scale() + 2).rounded(v.scale());
}

// A share of -12.5 gives 12. The remainder by 1000 keeps the last three digits of the whole part.
int whole_share(const Decimal& percent) { return static_cast<int>(percent.abs().to_int() % 1000); }

// Takes the institution's and the third party's shares from the same value v, not one from what
// the other leaves. For 1000.00 with clinic share 30 and third share 20.0 the amounts are -300.00,
// -200.00 and, as the rest, -500.00.
SplitAmounts split_amounts(const SplitInputs& in) {
  SplitAmounts a;
  const Decimal v = kept_in(in.value, 13, 2);
  Decimal remainder = v;
  if (in.med_100) {
    a.institution = -v;
  } else {
    a.institution = negated_share(v, in.clinic_share);
    remainder = remainder + a.institution;
  }
  // Runs after the remainder was reduced by the clinic share, so it changes the institution's
  // amount and leaves the basis of the professional's amount as it was.
  if (in.full_value) a.institution = -v;
  // The test is on the share with its decimal, the amount on its whole part: a share of 0.5 passes
  // but gives 0 percent and a zero amount.
  if (in.third_share > Decimal()) {
    a.third_percent = whole_share(in.third_share);
    a.third_party = negated_share(v, a.third_percent);
    remainder = remainder + a.third_party;
  }
  // The professional gets what is left rather than a percentage of its own, so the rounding
  // differences of the other two shares end up here.
  if (!remainder.is_zero()) a.professional = -remainder;
  return a;
}

namespace {
// Drops the padding so that a comparison with == matches the whole code and not just its
// beginning.
std::string code_of(std::string_view service_code) { return std::string(rtrim(fit(service_code, 12))); }
bool starts(std::string_view code, std::string_view head) { return code.substr(0, head.size()) == head; }
}  // namespace

// The rules run from top to bottom on the caller's values, and a later one overrides an earlier
// one. Code 39145 first sets clinic to 100, but professional 3 then makes it 0 while the third
// share stays zero. Reordering the tests changes results.
void client_rules_a(const ClientRuleInputs& in, int& clinic, Decimal& third) {
  const std::string code = code_of(in.service_code);
  const std::string full = fit(in.service_code, 12);
  const std::string tariff = fit(in.tariff, 2);
  const std::string date = fit(in.date, 8);
  if (code == "39145" || code == "35604") {
    third = Decimal();
    clinic = 100;
  }
  if (in.voucher_class == 5) {
    const bool other_letter = capital(in.prefix) && in.prefix != 'C' && in.prefix != 'E' && in.prefix != 'U';
    // Prefixes 'P' and 'T' are left out for these two codes, but not for 39124 below, which asks
    // for tariff "IS" instead.
    if ((code == "39140" || code == "38100") && other_letter && in.prefix != 'P' && in.prefix != 'T')
      clinic = 0;
    else if (code == "39124" && other_letter && tariff == "IS")
      clinic = 0;
  }
  if (in.professional == 1 && (tariff == "SO" || tariff == "IS") && starts(full, "19") && in.name_first == '-')
    clinic = 0;
  // The tariff chooses which codes get 5 percent; a tariff other than "SO" and "IS" uses the codes
  // that start with 46. The remaining codes go by date.
  if (in.professional == 2) {
    bool five = false;
    if (tariff == "SO")
      five = starts(full, "31") || starts(full, "2170") || starts(full, "2171") || starts(full, "2172") ||
             code == "21210" || code == "21212";
    else if (tariff == "IS")
      five = starts(full, "31") || starts(full, "2136");
    else
      five = starts(full, "46");
    // From 19990901 on the share is 20. Before 19900101, which includes a blank date, it becomes
    // 20 if it was 30 until now. Dates in between keep the share they came with.
    if (five)
      clinic = 5;
    else if (date >= "19990901" || (date < "19900101" && clinic == 30))
      clinic = 20;
  }
  if (in.professional == 3) clinic = 0;
  if (in.professional == 4 && in.payer == Decimal::whole(9999)) clinic = 0;
  if (in.professional == 5) clinic = 30;
  if (starts(full, "2030") && text_to_unsigned_whole(date.substr(0, 4)) > Decimal::whole(2)) third = Decimal();
  // Stands last, so it overrides whatever the rules above have set.
  if (in.professional == 6) {
    third = Decimal();
    clinic = 100;
  }
}

void client_rules_b(const ClientRuleInputs& in, int& clinic, Decimal& third) {
  const std::string code = code_of(in.service_code);
  // The date limit is exclusive, and a blank date sorts below it, so the rule then applies. With
  // the third share cleared, split_amounts leaves the other 85 percent to the professional.
  if ((code == "21210" || code == "211210") && fit(in.date, 8) < "20011001") {
    clinic = 15;
    third = Decimal();
  }
}

void client_rules_c(const ClientRuleInputs& in, int& clinic, Decimal& third) {
  const std::string code = code_of(in.service_code);
  // With both shares at zero, split_amounts gives the whole value to the professional, unless
  // med_100 or full_value is set.
  if (in.professional == 7 && (code == "24102" || code == "24109" || code == "24110")) {
    third = Decimal();
    clinic = 0;
  }
}

// ---- payable, fee cost and withholding ------------------------------------------------

std::string fee_cost_account(int class_digit) {
  // Expects the digit as a number; the character '1' would arrive as 49 and fall to the default.
  switch (class_digit) {
    case 1: return "61201020050";
    case 2: return "61250320050";
    case 3: return "61250220050";
    case 4:
    case 7: return "61055620050";
    case 5: return "61105120050";
    case 6: return "61250420050";
    case 8: return "61300720050";
    default: return "";
  }
}

Withholding withholding_of(const Decimal& party, const Decimal& cost) {
  Withholding w;
  // The limit is exclusive: a tax number of exactly 800000000 is held at 10 percent on the first
  // account.
  const bool above = party > Decimal::whole(800000000);
  w.rate = above ? 11 : 10;
  w.account = above ? "23651500002" : "23651500001";
  // The negative rate turns the debit cost into a credit. For a cost of 150005.00 at 10 percent
  // the product is -1500050.00, the quotient -15000.50 and the amount -15001.
  const Decimal product = cost * Decimal::whole(-w.rate);
  w.amount = kept_in(Decimal::divide(product, Decimal::whole(100), product.scale() + 2).rounded(0), 11, 0);
  return w;
}

// ---- self-withholding (CREE) ------------------------------------------------------------

bool cree_applies(const CreeInputs& in) {
  if (!cash_or_credit(in.prefix)) return false;
  // Just 'N' switches it off; a blank goes on to the next tests.
  if (in.switch_1117 == 'N') return false;
  // The name is matched by its first characters, so "CONSORCIO" is caught by its first seven. The
  // short forms need the blank or the point: "UT " is excluded, "UTILES" is not.
  const std::string name = fit(in.company_name, 7);
  if (name == "CONSORC" || name == "UNION T") return false;
  const std::string three = name.substr(0, 3);
  if (three == "UT " || three == "UT." || three == "U T" || name.substr(0, 4) == "U.T.") return false;
  // Both ends of the range are allowed, unlike the limit in withholding_of, which leaves 800000000
  // out.
  if (in.company < Decimal::whole(800000000) || in.company > Decimal::whole(999999999)) return false;
  if (in.excluded_company) return false;
  if (in.plan == '2' || in.plan == '4' || in.plan == '6') return false;
  const std::string date = fit(in.date, 8);
  // Dates are compared as text, and no day is 00, so the first dates that pass are 20130501 for
  // switch_438 and 20130901 for switch_282. One switch with its date is enough.
  return (in.switch_438 == 'S' && date > "20130500") || (in.switch_282 == 'S' && date > "20130900");
}

CreePair cree_accounts(char plan, bool cree_company, Build build) {
  CreePair p;
  // The older build does not look at the plan, so it returns a pair even for plans that have none
  // below.
  if (build == Build::Older) return {cree_company ? "13551900002" : "13551900020", "23657500099"};
  switch (plan) {
    case '3':
      p = {cree_company ? "13551900002" : "13551900020", cree_company ? "23657500099" : "23659000099"};
      break;
    case '5': p = {"13140706001", "22011406001"}; break;
    case '7': p = {"13150706001", "22011406001"}; break;
    default: return {};
  }
  // The routine keeps the plan's debit and replaces the credit for plans 3, 5 and 7. The other
  // plans have already returned an empty pair.
  if (build == Build::Routine) p.credit = "23657500099";
  return p;
}

Decimal cree_amount(const Decimal& base, const Decimal& rate) {
  const Decimal product = base * rate;
  // For a base of 123456 at a rate of 0.40 the product is 49382.40, the quotient 493.8240 and the
  // amount 494.
  return Decimal::divide(product, Decimal::whole(100), 4).rounded(0);
}

// ---- article lines -----------------------------------------------------------------------

std::string article_account(std::string account, const ArticleInputs& in) {
  // Fixes the length at 11, so the prefix tests below also work on a short or empty account. The
  // rules then run in order and the last one that matches decides.
  account = fit(account, 11);
  // The comparison is textual, so a blank account is replaced too. "4135F" and the 6 characters of
  // the number make up the 11: number 123456 gives "4135F123456".
  if (account.substr(0, 4) < "2000") account = in.article_revenue_company ? "41350100001" : "4135F" + fit(in.number6, 6);
  const bool other_letter = stopped_prefix(in.prefix);
  if (other_letter && in.plan == '3') account = "41350100002";
  if (other_letter && in.plan == '7') account = "41010706002";
  // Overrides the plan accounts set just above.
  if (in.intensive_care_operator) account = "43122800050";
  // Tests the account as the rules above left it, so a 431262 account that one of them replaced is
  // no longer remapped.
  if (in.account_remap_company && account.compare(0, 6, "431262") == 0) account = "48089000003";
  return account;
}

}  // namespace ips::voucher_posting
