// The account tables and engines of the journal postings.

#include "routines/postings/posting-accounts.h"

#include <algorithm>

#include "frame/setting_lists.h"
#include "records/archivo-maestros.h"
#include "records/movimiento-diario.h"
#include "routines/postings/journal-line-code.h"

namespace ips::posting {

namespace m = rec::movimiento_diario;

// ---- small shared rules ------------------------------------------------------

int widened_year(int yy) { return yy > 90 ? 1900 + yy : 2000 + yy; }

// The key is the first two characters of the name plus the last three digits of the tax number
// written at ten digits: a name starting "RO" with 1234567890 gives "RO890". Two parties can share
// a code, so it does not identify one by itself.
std::string party_code(std::string_view name, const Decimal& tax_number) {
  return fit(name, 2) + digits(tax_number.to_int(), 10).substr(7, 3);
}

// Entries count from 1. A number below 1 yields an empty string before the list is consulted.
std::string list_entry(std::string_view list, int n) { return n < 1 ? "" : settings::List(list).entry(n); }

// With a count of 0 the whole list is searched by listed_number; otherwise just the first count
// entries are. Blank or non-numeric entries are passed over before conversion, so a gap in the
// list does not end the search.
bool listed_among(std::string_view list, const Decimal& number, int count) {
  if (count == 0) return listed_number(list, number);
  for (int n = 1; n <= count; ++n) {
    std::string e = list_entry(list, n);
    if (!e.empty() && all_digits(e) && text_to_number(e) == number) return true;
  }
  return false;
}

// Looks for the placeholder inside the window that starts at from, and replaces its first
// occurrence. The value is fitted to the placeholder's width, so the account keeps its length:
// "431228000XX" with "89" for "XX" becomes "43122800089". If the placeholder is absent the account
// is untouched and the result is false. from may not lie beyond the end of the account, or substr
// throws.
bool fill_placeholder(std::string& account, std::string_view placeholder, std::string_view value, size_t from,
                      size_t width) {
  std::string_view range = std::string_view(account).substr(from, width);
  size_t at = range.find(placeholder);
  if (at == std::string_view::npos) return false;
  account.replace(from + at, placeholder.size(), fit(value, placeholder.size()));
  return true;
}

// ---- receivable accounts ---------------------------------------------------------

namespace {
// The closing row, group -1, serves the groups that have no row of their own, so it must stay
// last. The rows for 41 to 45 are still read under the schemes that do not regroup.
const ReceivableRow kReceivables[] = {
    {3, "13052500001", "14099000001", "13199000001", "13012506003"},
    {4, "13052500001", "14099000001", "13199000001", "13012506004"},
    {5, "13058000001", "14099000001", "13199000001", "13012506005"},
    {6, "13050600001", "14099000001", "13199000001", "13012506006"},
    {10, "13051000001", "14099000001", "13199000001", "13012506010"},
    {15, "13051500001", "14099000001", "13199000001", "13012506015"},
    {20, "13052000001", "14099000001", "13199000001", "13012506020"},
    {21, "13052500001", "14090100001", "13190100001", "13012506025"},
    {22, "13052500001", "14090200001", "13190600001", "13012506025"},
    {23, "13052500001", "14090300001", "13190300001", "13012506025"},
    {24, "13052500001", "14090400001", "13190800001", "13012506025"},
    {25, "13052500001", "14090500001", "13190500001", "13012506025"},
    {26, "13052500001", "14090600001", "13191200001", "13012506025"},
    {27, "13052500001", "14090700001", "13191600001", "13012506025"},
    {28, "13052500001", "14091500001", "13192700001", "13012506025"},
    {29, "13052500001", "14090900001", "13191000001", "13012506025"},
    {30, "13053000001", "14091000001", "13191400001", "13012506030"},
    {31, "13052500001", "14091100001", "13192100001", "13012506025"},
    {32, "13052500001", "14091200001", "13192300001", "13012506025"},
    {33, "13052500001", "14091300001", "13192900001", "13012506025"},
    {34, "13052500001", "14091400001", "13191700001", "13012506025"},
    {35, "13053500001", "14091600001", "13192500001", "13012506035"},
    {36, "13052500001", "14091600001", "13192500001", "13012506025"},
    {37, "13052500001", "14091700001", "13193000001", "13012506025"},
    {38, "13052500001", "14091100002", "13191900002", "13012506025"},
    {39, "13052500001", "14091100003", "13192100003", "13012506025"},
    {40, "13054000001", "14099000001", "13199000001", "13012506040"},
    // 41 to 45 are regrouped to 31 under schemes 4 and 6.
    {41, "13052500001", "14091100001", "13192100001", "13012506025"},
    {42, "13052500001", "14091100001", "13192100001", "13012506025"},
    {43, "13052500001", "14091100001", "13192100001", "13012506025"},
    {44, "13052500001", "14091100001", "13192100001", "13012506025"},
    {45, "13054500001", "14091100001", "13192100001", "13012506045"},
    {46, "13052500001", "14091800001", "13191900001", "13012506025"},
    {50, "13055000001", "14099000001", "13199000001", "13012506050"},
    {55, "13050500001", "14099000001", "13199000001", "13012506055"},
    {56, "13055500001", "14099000001", "13199000001", "13012506056"},
    {57, "13050600001", "14099000001", "13199000001", "13012506057"},
    {60, "13056000001", "14099000001", "13199000001", "13012506060"},
    {65, "13056500001", "14099000001", "13199000001", "13012506065"},
    {70, "13057000001", "14709000001", "13849000001", "13012506070"},
    {72, "13052500001", "14709000002", "13849000002", "13012506025"},
    {75, "13057500001", "14099000001", "13199000001", "13012506075"},
    {84, "13052500001", "14849000007", "13849000007", "13012506025"},
    {90, "13040500001", "14099000001", "13199000001", "13012506090"},
    {-1, "13052500001", "14099000001", "13199000001", "13012506025"},
};

// The first row with the group wins, otherwise the last row is the fallback; the table must
// therefore not be empty. The result refers into the caller's table and lives no longer than it.
const ReceivableRow& row_of(std::span<const ReceivableRow> table, int group) {
  for (const ReceivableRow& r : table)
    if (r.group == group) return r;
  return table.back();
}

// Scheme 5 has an account of its own only where the row supplies one, and otherwise shares that of
// scheme 3. An unknown scheme gives an empty string, which receivable_account takes as its signal
// to stop.
std::string column(const ReceivableRow& r, char scheme) {
  switch (scheme) {
    case '3': return r.scheme_3_5;
    case '5': return r.scheme_5 != nullptr ? r.scheme_5 : r.scheme_3_5;
    case '4': return r.scheme_4;
    case '6': return r.scheme_6;
    case '7': return r.scheme_7;
    default: return "";
  }
}
}  // namespace

std::span<const ReceivableRow> invoice_receivables() { return kReceivables; }

// Picks the table row by group and the column by scheme, then adjusts the account for special
// companies, cost centres and payers. Those adjustments apply to schemes 4 and 6 alone. The group
// returned is the one after regrouping, which can differ from the one passed in.
Receivable receivable_account(std::span<const ReceivableRow> table, char scheme, int group,
                              const ReceivableParties& p) {
  Receivable r;
  const bool scheme_4_6 = scheme == '4' || scheme == '6';
  // Regrouping comes before the group is stored and before the lookup, so group 43 under scheme 4
  // is reported as 31 and uses the row of 31.
  if (scheme_4_6 && group >= 41 && group <= 45) group = 31;
  r.group = group;
  // Scheme 2 has one fixed account for all groups and bypasses the table.
  if (scheme == '2') {
    r.account = "16150200001";
    return r;
  }
  r.account = column(row_of(table, group), scheme);
  // No column exists for the scheme: the caller gets an empty account with the group filled in.
  if (r.account.empty()) return r;
  const bool cost_centre_company = listed_number(p.cost_centre_companies, p.company);
  // Overwrites characters 7 to 11, the sub-account, and keeps the six characters before them. The
  // text passed must have five characters to preserve the length of eleven.
  auto sub = [&](std::string_view s) { r.account.replace(6, 5, s); };
  if (scheme_4_6 && group == 27 && cost_centre_company) {
    // The third and fourth characters of the cost centre decide; endings other than 70 and 80 keep
    // the account of the table.
    const std::string last = fit(p.cost_centre, 4).substr(2, 2);
    if (last == "70") sub("00002");
    if (last == "80") sub("00003");
  }
  // Group 38 at a cost centre company borrows the accounts of group 46, though r.group stays 38.
  // This test precedes the one on group_38_companies, so a company in both lists is handled here.
  if (scheme_4_6 && (group == 46 || (group == 38 && cost_centre_company))) {
    r.account = column(row_of(table, 46), scheme);
    // Each of the three entries is itself a list of payers. A payer in list 1 gets sub-account
    // 00002, in list 2 00003 and in list 3 00004. The loop does not stop at a match, so the
    // highest list wins when a payer is repeated.
    for (int n = 1; n <= 3; ++n)
      if (listed_among(list_entry(p.group_46_payers, n), p.payer)) sub(std::string("0000") + char('1' + n));
  } else if (scheme == '6' && group == 38 && listed_number(p.group_38_companies, p.company)) {
    // The first six characters change and the sub-account of the group's row is kept.
    r.account.replace(0, 6, "131921");
  }
  if (scheme == '6' && group == 90 && listed_number(p.group_90_payers, p.payer)) sub("00002");
  return r;
}

// ---- revenue account of a service line -----------------------------------------

namespace {
// Maps a two-digit sub-account to the specialties that post to it. Codes are three characters wide
// with a single space between them, a layout in_words depends on.
struct SpecialtyRow {
  const char* digits;
  const char* specialties;
};
// The sub-account of each specialty (103 specialties, each listed once).
const SpecialtyRow kSpecialties[] = {
    {"02", "020 021 022 023 137"}, {"03", "120 121 122"}, {"04", "130 148"}, {"05", "131"}, {"06", "133"},
    {"07", "138 140 149 370 371"}, {"08", "139"}, {"09", "143 144 145 146 147"}, {"10", "134"}, {"11", "132"},
    {"12", "135 200 201"}, {"13", "240"}, {"14", "280 281 282"}, {"17", "136 310 311"}, {"18", "760"},
    {"19", "047 320 330 331"}, {"20", "340 341"}, {"22", "350 351 352"}, {"28", "387"}, {"29", "388"},
    {"30", "053 410"}, {"31", "195 430 431"}, {"32", "056 057 440 441 442 443"}, {"33", "450 451"},
    {"35", "220 250 460 461 462 463 464 510 560 561 562 563 570 571 580"}, {"36", "180 480 481"},
    {"37", "058 490 491 492"}, {"38", "500"}, {"39", "141 511 512 513 514"}, {"41", "520 521 522"},
    {"42", "142 420 550 551"}, {"43", "160"}, {"44", "630"}, {"45", "049 590"}, {"47", "620"},
    {"49", "054 750 751"},
};

// Gives the first eight characters of the account for a set of service units; revenue_account
// appends the three-character specialty to reach eleven.
struct UnitTemplate {
  const char* units;
  const char* from_41100500021;  // the first eight characters
  // Used when the account equals rules.unit_template_b.
  const char* from_41201000021;
};
// Units that appear in no row keep the default head set in revenue_account.
const UnitTemplate kUnitTemplates[] = {
    {"01 55", "41050500", "41051000"},       {"02 05 08 42 52 56", "41100500", "41101000"},
    {"03 53", "41150500", "41151000"},       {"04 51 54", "41200500", "41201000"},
    {"11 12 13", "41153510", "41153520"},    {"21 22", "41153010", "41153020"},
    {"31 32", "41152510", "41152520"},       {"41", "41150500", "41151020"},
};

// Steps through the list by the code's width plus one space, so it compares whole words and cannot
// match across two of them. All words must be as wide as the code, which must not be empty;
// callers fit the code to that width first.
bool in_words(std::string_view words, std::string_view code) {
  for (size_t i = 0; i + code.size() <= words.size(); i += code.size() + 1)
    if (words.substr(i, code.size()) == code) return true;
  return false;
}

const char* const kRedirect1Short[] = {"E5", "EB", "ED", "EM", "G2"};
const char* const kRedirect1Long[] = {"E5", "EB", "ED", "EM", "G2", "G5", "G6", "G7", "GA", "GF", "GK",
                                      "GO", "GR", "Gd", "Gf", "Gh", "Gi", "Gm", "Gp", "Gt", "Gu"};
const char* const kRedirect2[] = {"I5", "ID", "IM", "IP", "W2", "W5", "WB", "WD", "WM"};

// With at_3_4 set, a code matches characters 3 and 4 of the cost centre, so "01E5" matches "E5".
// Otherwise the whole four-character cost centre must equal the padded code, and "01E5" does not
// match.
bool cost_centre_in(std::span<const char* const> list, std::string_view cost_centre, bool at_3_4) {
  std::string cc = fit(cost_centre, 4);
  for (const char* code : list) {
    if (at_3_4 ? cc.compare(2, 2, code) == 0 : cc == fit(code, 4)) return true;
  }
  return false;
}
}  // namespace

// The two forms of the first list are alternatives for rules.redirect_list_1; the long one
// contains the short one.
std::span<const char* const> redirect_list_1_short() { return kRedirect1Short; }
std::span<const char* const> redirect_list_1_long() { return kRedirect1Long; }
std::span<const char* const> redirect_list_2() { return kRedirect2; }

// Returns an empty string for a specialty in no row, which callers treat as a reason to leave the
// account as it is. Specialty "021" gives "02".
std::string specialty_digits(std::string_view specialty) {
  std::string sp = fit(specialty, 3);
  for (const SpecialtyRow& r : kSpecialties)
    if (in_words(r.specialties, sp)) return r.digits;
  return "";
}

// Applies the rules in a fixed order, each working on the result of the one before: blank default,
// service unit, specialty or unit template, operator area, voucher class, and finally the cost
// centre redirect. Changing the order changes accounts, because later rules test or reuse digits
// that earlier ones wrote.
std::string revenue_account(std::string account, const RevenueLine& l, const RevenueRules& rules) {
  account = fit(account, 11);
  // The default is filled in first so that the rules below apply to it as to a given account.
  if (is_blank(account)) account = fit(rules.blank_account, 11);
  const std::string unit = fit(l.service_unit, 2);
  const std::string specialty = fit(l.specialty, 3);
  if (account.compare(0, 6, "431227") == 0) {
    std::string pos;
    // A unit that does not start with a digit is turned into '?', reaches the default branch and
    // leaves the account alone, as do units starting with a digit that has no case.
    switch (digit_value(unit[0]) <= 9 && (unit[0] >= '0' && unit[0] <= '9') ? unit[0] : '?') {
      case '1': pos = "30"; break;
      case '2': pos = unit == "21" ? "28" : "29"; break;
      case '3': pos = unit == "31" ? "28" : "29"; break;
      case '5': pos = "31"; break;
      default: break;
    }
    // Keeps "4312" and rebuilds the rest: unit 21 gives "4312" + "28" + "000" + "21" =
    // "43122800021".
    if (!pos.empty()) account = account.substr(0, 4) + pos + "000" + unit;
  }
  const std::string copy = account;
  // Either the six-digit prefix is enough, or the account must be exactly those six digits
  // followed by blanks. Specialty 021 then turns "411027" into "411002", with the last five
  // characters unchanged.
  if (rules.specialty_by_prefix ? copy.compare(0, 6, "411027") == 0 : copy == "411027     ") {
    std::string d = specialty_digits(specialty);
    if (!d.empty()) account.replace(4, 2, d);
  } else if (copy == "41100500021" || copy == fit(rules.unit_template_b, 11)) {
    // Both templates follow the same path and a selects the column. From "41100500021", unit 01
    // and specialty 240 give "41050500" + "240" = "41050500240".
    const bool a = copy == "41100500021";
    std::string head = a ? "41100500" : "41101000";
    for (const UnitTemplate& t : kUnitTemplates)
      if (in_words(t.units, unit)) head = a ? t.from_41100500021 : t.from_41201000021;
    account = head + specialty;
  }
  const std::string proc = fit(l.procedure, 12);
  const std::string group = proc.substr(0, 2);
  // An operator area replaces the whole account, discarding what the unit and specialty rules
  // produced.
  if (rules.operator_area) {
    const std::string op = fit(l.operator_code, 4).substr(0, 3);
    // An empty prefix switches its test off; fitted to three blanks it would otherwise match a
    // blank operator code.
    const bool intensive = !rules.intensive_care_prefix.empty() && op == fit(rules.intensive_care_prefix, 3);
    const bool imaging = !rules.imaging_prefix.empty() && op == fit(rules.imaging_prefix, 3);
    if (intensive && group != "S1") {
      account = "431228000XX";
      // The comparison is textual. Procedure group "39" takes the configured low area, while "89"
      // is used itself and gives "43122800089". Letters sort after digits, so groups starting with
      // a letter also stand for themselves.
      fill_placeholder(account, "XX", group < "87" ? rules.intensive_care_low_area : group);
    } else if (imaging) {
      account = "431247000XX";
      fill_placeholder(account, "XX", group);
    }
  }
  // Characters 5 and 6 become "20", so 431217 turns into 431220 with the sub-account kept.
  if (rules.class_7_subaccount && l.voucher_class == 7 && account.compare(0, 6, "431217") == 0)
    account.replace(4, 2, "20");
  // The redirect runs last because it carries characters 5 and 6 of the finished account into the
  // final two positions: "43123500021" becomes "43122100035" through list 1. A cost centre in both
  // lists follows list 1.
  if (rules.redirect && l.voucher_class > 0) {
    const std::string before = account;
    if (cost_centre_in(rules.redirect_list_1, l.cost_centre, rules.codes_at_characters_3_4))
      account = "431221000" + before.substr(4, 2);
    else if (cost_centre_in(rules.redirect_list_2, l.cost_centre, rules.codes_at_characters_3_4))
      account = "431289000" + before.substr(4, 2);
  }
  return account;
}

// ---- surgery lines ---------------------------------------------------------------

namespace {
using S = SurgeryStep;
const SurgeryTable kOutpatientSurgery{
    {
        // line 2
        {{"41201000EEE", S::SpecialtyLong}, {"41200200050", S::SpecialtyA}, {"43123600002", S::Delivery},
         {"41010206050", S::SpecialtyB}, {"41010206050", S::SpecialtyB}},
        // line 3
        {{"41201500004", S::None}, {"41200200050", S::None}, {"43123600010", S::Delivery},
         {"41020200004", S::None}, {"41020200050", S::None}},
        // line 4
        {{"41201000021", S::UnitShort}, {"41200100050", S::None}, {"43123600001", S::Delivery},
         {"41020106021", S::None}, {"41020106050", S::None}},
        // line 5
        {{"41350500001", S::None}, {"41350300050", S::None}, {"43126200050", S::None}, {"41010706001", S::None},
         {"41010706050", S::None}},
        // line 6
        {{"41201500002", S::UnitShort}, {"41200400001", S::None}, {"43123600004", S::Delivery},
         {"41020206000", S::None}, {"41020206000", S::None}},
    },
    true};
const SurgeryTable kHospitalSurgery{
    {
        {{"41201000EEE", S::SpecialtyLong}, {"41200200050", S::SpecialtyA}, {"43123600002", S::Delivery},
         {"41010206050", S::SpecialtyB}, {"41010206050", S::SpecialtyB}},
        {{"41201500004", S::None}, {"41200200050", S::None}, {"43123600010", S::Delivery},
         {"41010206004", S::None}, {"41010206050", S::None}},
        {{"41201000021", S::UnitShort}, {"41200100050", S::None}, {"43123600001", S::Delivery}, {nullptr, S::None},
         {nullptr, S::None}},
        {{"41350500001", S::None}, {"41350300050", S::None}, {"43126200050", S::None}, {"41010706001", S::None},
         {"41010706050", S::None}},
        {{"41201500002", S::UnitShort}, {"41200400001", S::None}, {"43123600004", S::Delivery},
         {"41010206001", S::None}, {"41010206001", S::None}},
    },
    false};

const SurgeryTable kVoucherSurgery{
    {
        {{"41201000EEE", S::SpecialtyLong}, {"41200200050", S::SpecialtyA}, {"43123600002", S::Delivery},
         {"41201000EEE", S::SpecialtyLong}, {"41010200050", S::SpecialtyB}},
        {{"41201500004", S::None}, {"41200200050", S::None}, {"43123600010", S::Delivery},
         {"41010206004", S::None}, {"41010206050", S::None}},
        {{"41201000021", S::UnitShort}, {"41200100050", S::None}, {"43123600001", S::Delivery},
         {"41010206021", S::None}, {"41010206050", S::None}},
        {{"41350500001", S::None}, {"41350300050", S::None}, {"43126200050", S::None}, {"41010706001", S::None},
         {"41010706050", S::None}},
        {{"41201500002", S::UnitShort}, {"41200400001", S::None}, {"43123600004", S::Delivery},
         {"41010206002", S::None}, {"41010206001", S::None}},
    },
    false};

struct UnitPrefix {
  const char* units;
  const char* prefix;  // four or six characters
};
// No unit appears in two rows. That matters because the search in unit_prefix runs to the end and
// would take the last match.
const UnitPrefix kUnitPrefixes[] = {
    {"01 55", "4105"},  {"02 05 08 56", "4110"}, {"03 41 42 53", "4115"}, {"04 51 52 54", "4120"},
    {"11 12 13", "411535"}, {"21 22", "411530"}, {"31 32", "411525"},
};

// Overwrites as many characters as the prefix has, so the length stays the same. Unlisted units
// get "4120". In the long form a six-character prefix also resets the tail to "20" plus the
// specialty: unit 11 and specialty 240 turn "41201000240" into "41153520240", while unit 01 gives
// "41051000240".
void unit_prefix(std::string& account, std::string_view unit, bool long_form, std::string_view specialty) {
  std::string prefix = "4120";
  for (const UnitPrefix& p : kUnitPrefixes)
    if (in_words(p.units, fit(unit, 2))) prefix = p.prefix;
  account.replace(0, prefix.size(), prefix);
  if (long_form && prefix.size() == 6) {
    account.replace(6, 5, "20EEE");
    fill_placeholder(account, "EEE", specialty, 6, 5);
  }
}
}  // namespace

const SurgeryTable& outpatient_surgery_table() { return kOutpatientSurgery; }
const SurgeryTable& hospital_surgery_table() { return kHospitalSurgery; }
const SurgeryTable& voucher_surgery_table() { return kVoucherSurgery; }

// Chooses a cell by line and by scheme with client, then completes its account according to the
// cell's step. The account passed in is returned unchanged for a line outside 2 to 6, an unknown
// scheme or a null cell; otherwise it is fully replaced.
std::string surgery_account(const SurgeryTable& table, const SurgeryLine& l, std::string account) {
  if (l.line < 2 || l.line > 6) return account;
  int col;
  switch (l.scheme) {
    case '3':
    case '5': col = l.client ? 0 : 1; break;
    case '4':
    case '6': col = 2; break;
    case '7': col = l.client ? 3 : 4; break;
    default: return account;
  }
  const SurgeryCell& cell = table.cells[l.line - 2][col];
  if (cell.account == nullptr) return account;
  account = cell.account;
  const std::string specialty = fit(l.specialty, 3);
  switch (cell.step) {
    case S::None: break;
    case S::Delivery:
      // First groups 73 and 74 move the account from 431236 to 431237, for example "43123600002"
      // to "43123700002".
      if (fit(l.first_group, 2) == "73" || fit(l.first_group, 2) == "74") account.replace(4, 2, "37");
      break;
    case S::UnitShort: unit_prefix(account, l.service_unit, false, specialty); break;
    case S::SpecialtyLong:
      // The specialty must be in place before the prefix is applied, since a four-character prefix
      // leaves the tail alone. A six-character prefix rewrites the tail and fills the specialty in
      // again.
      fill_placeholder(account, "EEE", specialty);
      unit_prefix(account, l.service_unit, true, specialty);
      break;
    case S::SpecialtyA:
    case S::SpecialtyB: {
      std::string d = specialty_digits(specialty);
      // A specialty without digits keeps the account exactly as the table gives it.
      if (d.empty()) break;
      if (cell.step == S::SpecialtyA) {
        // Specialty 240 has digits 13, so "41200200050" becomes "41200200013".
        account.replace(6, 5, "000" + d);
      } else if (table.obstetric_b_exception && specialty >= "020" && specialty <= "023") {
        // Specialties 020 to 023 share sub-account 06001 in tables with this exception. Without
        // it, 021 would follow the general rule and get 06002. Comparing as text works because the
        // specialty has a fixed width of three.
        account.replace(6, 5, "06001");
      } else {
        account.replace(6, 5, "060" + d);
      }
      break;
    }
  }
  return account;
}

// ---- accumulation of shares by account --------------------------------------------

AccumulationTable::Added AccumulationTable::add(const Share& s) {
  // Zero amounts are turned away before the search, so they neither take up an entry nor add their
  // base.
  if (s.amount.is_zero()) return Added::Zero;
  const std::string cc = fit(s.cost_centre, 4);
  for (AccumulationEntry& e : entries_) {
    if (e.account != s.account || e.line_class != s.line_class) continue;
    if (form_.full_cost_centre ? e.cost_centre != cc : e.cost_centre + "  " != cc) continue;
    // Party separates entries only when the form asks for it; otherwise shares of different
    // parties are summed together.
    if (form_.party_in_key && !(e.party == s.party)) continue;
    // Amount and base are summed, while party and professional stay those of the share that
    // created the entry.
    e.amount = e.amount + s.amount;
    e.base = e.base + s.base;
    return Added::Merged;
  }
  // Capacity is tested after the search, so a full table still merges into existing entries. On
  // Full the share is not stored and the caller has to act on the result.
  if (entries_.size() >= form_.capacity) return Added::Full;
  entries_.push_back({s.line_class, form_.full_cost_centre ? cc : cc.substr(0, 2), fit(s.account, 11), s.amount,
                      s.base, s.party, s.professional});
  return Added::New;
}

// ---- the journal ----------------------------------------------------------------

int period_lock_digit(File& journal) {
  // The lock is kept in the journal itself, under a voucher key of eleven nines, as the first
  // character of the COSTO field. Without that record the digit is 0.
  journal.rec.put(m::COMPROBANTE, "99999999999");
  if (!journal.read(1)) return 0;
  return digit_value(journal.rec.get(m::COSTO)[0]);
}

bool remove_voucher_lines(File& journal, std::string_view voucher) {
  return remove_voucher_lines(journal, voucher, nullptr);
}

bool remove_voucher_lines(File& journal, std::string_view voucher, const std::function<void(const Record&)>& removed) {
  // The first eight characters identify the voucher; the rest of the key tells its lines apart.
  const std::string key = fit(voucher, 8);
  journal.rec.put(m::COMPROBANTE, key);
  // Positions on the first key at or after the voucher. False means there was no such position,
  // but true does not prove that a line was erased: the first record found may belong to a later
  // voucher.
  if (!journal.start(1, Relation::GreaterEqual, 8)) return false;
  while (journal.next()) {
    std::string_view id = journal.rec.get(m::COMPROBANTE);
    // Records arrive in key order, so the first different prefix ends the voucher.
    if (id.substr(0, 8) != key) break;
    if (id.substr(0, 8) == "99999999") continue;  // a control or last-number entry stays
    journal.erase_must();
    // The callback runs after the erase and receives the journal's own buffer, which the next read
    // overwrites; it must copy what it wants to keep.
    if (removed) removed(journal.rec);
  }
  return true;
}

bool add_missing_account(File& maestros, std::string_view account, std::string_view name) {
  // The account fills the first eleven characters of the key, which the blank test below relies
  // on.
  const std::string key = rec::maestros::auxiliary_key(fit(account, 11));
  // The existence check uses an input opening of its own, and the file is reopened for update only
  // when a record has to be added. The file is closed again on each way out.
  maestros.open_input();
  const bool found = maestros.read_by_key(key);
  maestros.close();
  // A blank account is refused like an existing one, so false does not tell the two apart.
  if (found || is_blank(key.substr(0, 11))) return false;
  maestros.open_io();
  // Clears the buffer so that fields not set below hold initial values instead of leftovers from
  // an earlier record.
  maestros.rec.initialize();
  maestros.rec.put(rec::maestros::LLAVE, key);
  maestros.rec.put(rec::maestros::NOMBRE, name);
  const bool added = maestros.write();  // false: another posting added it meanwhile
  maestros.close();
  return added;
}

// Callers fill line, a record separate from the file's buffer. Nothing is opened here, and an
// empty error_detail leaves the file's own text in place.
JournalWriter::JournalWriter(Request& req, const NameField& name, bool routine, std::string error_detail)
    : line(rec::MOVIMIENTO_DIARIO), req_(req), file_(req, rec::MOVIMIENTO_DIARIO, name) {
  file_.routine = routine;
  if (!error_detail.empty()) file_.error_detail = std::move(error_detail);
}

// Shared last step of the writing methods; the file must already be open. Copying line into the
// file's buffer lets the caller reuse its fields for the next entry. Balance and count advance
// after the write.
void JournalWriter::write_current() {
  file_.rec.assign(line.bytes());
  file_.write_must();
  balance_ = balance_ + line.num(m::VALOR);
  ++written_;
}

void JournalWriter::write_numbered() {
  // The number is taken before the zero test, so a line with no value still uses one up and leaves
  // a gap in the sequence. After 999 the counter returns to 0.
  counter = (counter + 1) % 1000;
  line.put(m::SECUENCIA, digits(counter, 3));
  if (line.num(m::VALOR).is_zero()) return;
  // Opens on the first line that has a value. With keep_open set, the file stays open for the
  // following lines until end_opening closes it.
  if (!file_.is_open()) file_.open_io();
  write_current();
  if (!keep_open) file_.close();
}

// Unlike write_numbered, a zero value returns before a code is taken, so the codes written run
// without gaps. next_line holds the position of the coming line and advances after the write,
// going from 999 back to 0.
void JournalWriter::write_coded() {
  if (line.num(m::VALOR).is_zero()) return;
  line.put(m::SECUENCIA, journal_line_code(next_line));
  if (!file_.is_open()) file_.open_io();
  write_current();
  if (!keep_open) file_.close();
  next_line = (next_line + 1) % 1000;
}

// May be called when no line was written, since the file is then not open.
void JournalWriter::end_opening() {
  if (file_.is_open()) file_.close();
}

// open, write_fixed and close form a sequence the caller runs itself.
void JournalWriter::open() { file_.open_io(); }
// Needs a preceding open, and writes zero values too, unlike the other writing methods.
void JournalWriter::write_fixed(std::string_view sequence) {
  line.put(m::SECUENCIA, sequence);
  write_current();
}
void JournalWriter::close() { file_.close(); }
// Opens and closes around a single line without testing is_open, so it belongs outside an opening
// that is still in progress. A zero value leaves the file untouched, although the sequence has
// already been set in line.
void JournalWriter::write_alone(std::string_view sequence) {
  line.put(m::SECUENCIA, sequence);
  if (line.num(m::VALOR).is_zero()) return;
  file_.open_io();
  write_current();
  file_.close();
}

// The first three characters of the operator code select a fixed account; other codes return the
// caller's account unchanged.
std::string article_area_account(std::string_view operator_code, std::string account) {
  const std::string_view area = operator_code.substr(0, 3);
  if (area == "UCI") return "43122800050";
  if (area == "IMA") return "43124700050";
  return account;
}

// An unknown scheme gives an empty account, which the caller has to check before posting.
std::string payer_withholding_account(char scheme) {
  switch (scheme) {
    case '1':
    case '3': return "13551800001";
    case '2': return "16751000001";
    case '4':
    case '6': return "14221100001";
    case '5':
    case '7': return "13150406001";
    default: return "";
  }
}

// The first entry of providers is itself a list of professionals. Both conditions must hold: the
// professional is in that list and the service is one of three codes, compared at the full width
// of twelve so that a longer code starting with the same digits does not match.
bool client_7_exception(std::string_view service_code, const Decimal& professional, std::string_view providers) {
  const std::string code = fit(service_code, 12);
  return listed_among(list_entry(providers, 1), professional) &&
         (code == fit("24102", 12) || code == fit("24109", 12) || code == fit("24110", 12));
}

}  // namespace ips::posting
