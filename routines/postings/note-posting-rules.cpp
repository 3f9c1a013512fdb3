// The rules of the note posting: the figures a debit or credit note posts.

#include "routines/postings/note-posting-rules.h"

namespace ips::note_posting {

namespace {

// Works out the accounts, rates and amounts of a note's journal lines from the values passed in;
// nothing is kept between calls, and the only shared data are constant tables. The withholding
// functions are tied together by a rate class, 1 to 8, which is a row's position in kRateClassRows
// plus one: rate_class finds it from a rate, and choose_withholding picks one from the totals per
// class. The account functions choose by the company type character, tested with type_in, where a
// null character matches no list. receivable_account also searches two tables by group, each
// ending in a default row.
bool type_in(char type, std::string_view types) { return type != '\0' && types.find(type) != std::string_view::npos; }

}  // namespace

// ---- the journal ------------------------------------------------------------

std::string month_folder(int month) {
  static constexpr const char* kFolders[] = {"\\ENE\\", "\\FEB\\", "\\MAR\\", "\\ABR\\", "\\MAY\\", "\\JUN\\",
                                             "\\JUL\\", "\\AGT\\", "\\SEP\\", "\\OCT\\", "\\NOV\\", "\\DIC\\"};
  // The range test comes before the index, so month 0 or 13 gives the December folder and never
  // reads outside the array.
  return month >= 1 && month <= 12 ? kFolders[month - 1] : "\\DIC\\";
}

std::string line_sequence(int line_number) {
  if (line_number == 101) return "099";
  return "0" + digits(line_number % 100, 2);
}

// ---- the note's totals --------------------------------------------------------

Decimal add_item(const Decimal& item_total, const Decimal& item_value) {
  return kept_in(item_total + item_value, 11, 0);
}

Decimal gross_value(const Decimal& tax, const Decimal& item_total) { return kept_in(tax + item_total, 13, 2); }

// ---- withholding at source ------------------------------------------------------

namespace {
struct RateClassRow {
  int tenths;  // the class's withholding rate in tenths of a percent
  const char* sub_account;
};
// The row order is part of the rules: class_rate and class_sub_account index by class minus one,
// and the accumulators given to choose_withholding follow the same order. Moving a row renumbers
// the classes.
constexpr RateClassRow kRateClassRows[kRateClasses] = {{10, "00001"},  {15, "00005"}, {20, "00002"},
                                                       {35, "00010"},  {40, "00004"}, {60, "00006"},
                                                       {100, "00015"}, {110, "00011"}};
}  // namespace

// Gives the class 1 to 8, or 0 when no row has the rate: 3.5 becomes 35 tenths and so class 4,
// while a zero rate gives 0.
int rate_class(const Decimal& rate) {
  const Decimal r = rate.rescaled(1);
  if (r.rescaled(1) != rate) return 0;  // a rate finer than tenths falls into no class
  const long long tenths = static_cast<long long>(r.units());
  // 3.0 percent has no row of its own and is counted in class 4, so class_rate then answers 3.5
  // for it.
  if (tenths == 30) return 4;
  for (int c = 0; c < kRateClasses; ++c)
    if (kRateClassRows[c].tenths == tenths) return c + 1;
  return 0;
}

// The class must be 1 to 8. The 0 that rate_class gives for an unlisted rate has to be sorted out
// by the caller first, as it would index before the table.
Decimal class_rate(int rate_class) { return Decimal(kRateClassRows[rate_class - 1].tenths, 1); }

std::string class_sub_account(int rate_class) { return kRateClassRows[rate_class - 1].sub_account; }

// The flag 'N' wins over everything; next comes the article's stored rate, read with one decimal,
// and last the default of 3.5 percent, or zero for article codes that begin with "099".
Decimal item_rate(bool article_found, std::string_view stored_rate, std::string_view article_code,
                  char withholding_flag) {
  if (withholding_flag == 'N') return Decimal();
  Decimal rate;
  if (article_found && signed_digits_image(stored_rate)) rate = read_signed(stored_rate.data(), stored_rate.size(), 1);
  // A stored rate of zero counts as no rate and goes on to the default, just like an article not
  // found or a field that is not numeric.
  if (!rate.is_zero()) return rate;
  return article_code.substr(0, 3) == "099" ? Decimal() : Decimal(35, 1);
}

// The class with the largest accumulator gives the rate and the sub-account, but the base is the
// sum of all classes, so the whole note is withheld at the winner's rate.
Withholding choose_withholding(const std::array<Decimal, kRateClasses>& accumulators,
                               const Decimal& company_minimum_base) {
  Withholding w;
  int winner = 0;
  Decimal all;
  for (int c = 0; c < kRateClasses; ++c) {
    // The strict comparison leaves a tie with the lower class; when all accumulators are equal or
    // zero, class 1 stays.
    if (accumulators[c] > accumulators[winner]) winner = c;
    all = all + accumulators[c];
  }
  w.rate_class = winner + 1;
  w.base = kept_in(all, 11, 0);
  w.rate = class_rate(w.rate_class);
  w.sub_account = class_sub_account(w.rate_class);
  // The company's own minimum base counts only when it is higher than 589500.
  w.minimum_base = company_minimum_base < Decimal::whole(589500) ? Decimal::whole(589500) : company_minimum_base;
  const int tenths = kRateClassRows[winner].tenths;
  const bool low_rate = tenths == 10 || tenths == 15 || tenths == 35;
  // With the minimum base at 589500, the classes of 1.0, 1.5 and 3.5 percent start at 725085 (123
  // percent of it) and the others at 107289 (182 thousandths).
  w.threshold = low_rate ? Decimal::divide(w.minimum_base * Decimal::whole(123), Decimal::whole(100), 0)
                         : Decimal::divide(w.minimum_base * Decimal::whole(182), Decimal::whole(1000), 0);
  w.threshold = kept_in(w.threshold, 10, 0);
  // Below the threshold the result still carries class, base, rate, sub-account and threshold, and
  // only the amount is left unset. A base equal to the threshold is withheld.
  if (w.base < w.threshold) return w;
  // Three decimals are kept in the division and the rounding to whole units follows: 725085 at 3.5
  // percent is 25377.975, posted as 25378.
  w.amount = kept_in(Decimal::divide(w.base * w.rate, Decimal::whole(100), 3).rounded(0), 11, 0);
  return w;
}

// ---- the receivable account ----------------------------------------------------

namespace {

// Table of company types "3", "5" and "7": the head of type 3 (its
// sub-account is always "00001"), and the head and sub-account of types 5
// and 7.  The last row serves every group not listed.
struct Table1Row {
  int group;
  const char* head_3;
  const char* head_5;
  const char* sub_5;
  const char* head_7;
  const char* sub_7;
};
// The row with group -1 must stay last: receivable_account takes the last row as its default
// before it searches. A head of six digits and a sub-account of five make the account.
constexpr Table1Row kTable1[] = {
    {3, "130525", "130124", "06025", "130124", "06025"},  {4, "130525", "130124", "06025", "130124", "06025"},
    {5, "130580", "131704", "06001", "130124", "06025"},  {6, "130506", "130124", "06025", "130124", "06025"},
    {10, "130510", "130124", "06010", "130124", "06010"}, {15, "130515", "130124", "06015", "130124", "06015"},
    {20, "130520", "130124", "06020", "130124", "06020"}, {25, "130525", "130124", "06025", "130124", "06025"},
    {30, "130530", "130124", "06030", "130124", "06030"}, {35, "130535", "130124", "06035", "130124", "06035"},
    {40, "130540", "130124", "06040", "130124", "06040"}, {45, "130545", "130124", "06045", "130124", "06045"},
    {50, "130550", "130124", "06050", "130124", "06050"}, {55, "130505", "130124", "06055", "130124", "06055"},
    {56, "130555", "130124", "06056", "130124", "06056"}, {57, "130506", "130124", "06057", "130124", "06057"},
    {60, "130560", "130124", "06060", "130124", "06060"}, {65, "130565", "130124", "06065", "130124", "06065"},
    {70, "130570", "130124", "06070", "130124", "06070"}, {75, "130575", "130124", "06075", "130124", "06075"},
    {90, "130405", "130124", "06090", "130124", "06090"}, {-1, "130525", "130124", "06025", "130124", "06025"},
};

// How a row of the table of types "4" and "6" finds its sub-account.
enum class Sub { Fixed, CostCentre, InvoiceCode, PayersA, PayersB };
struct Table2Row {
  int group;
  int split;  // 1: the row of the split-receivable company, 0: of the others, -1: of every company
  const char* head_4;
  const char* head_6;
  Sub rule;
  // Read only under Sub::Fixed; the other rules work out the sub-account and leave this empty.
  const char* sub;
};
// The first row that fits wins and the last is the default. Groups 38 and 88 have one row for the
// split-receivable company and one for the others, so both rows of a pair must be kept together in
// meaning.
constexpr Table2Row kTable2[] = {
    {21, -1, "140901", "131901", Sub::Fixed, "00001"},      {22, -1, "140902", "131907", Sub::Fixed, "00001"},
    {23, -1, "140903", "131903", Sub::Fixed, "00001"},      {24, -1, "140904", "131908", Sub::Fixed, "00001"},
    {25, -1, "140905", "131905", Sub::Fixed, "00001"},      {26, -1, "140906", "131912", Sub::Fixed, "00001"},
    {27, -1, "140907", "131916", Sub::CostCentre, ""},      {28, -1, "140915", "131927", Sub::Fixed, "00001"},
    {29, -1, "140909", "131910", Sub::Fixed, "00001"},      {30, -1, "140910", "131914", Sub::Fixed, "00001"},
    {31, -1, "140911", "131921", Sub::InvoiceCode, ""},     {32, -1, "140912", "131923", Sub::Fixed, "00001"},
    {33, -1, "140913", "131929", Sub::Fixed, "00001"},      {34, -1, "140914", "131917", Sub::Fixed, "00001"},
    {35, -1, "140916", "131925", Sub::Fixed, "00001"},      {36, -1, "140916", "131925", Sub::Fixed, "00001"},
    {37, -1, "140917", "131930", Sub::Fixed, "00001"},      {38, 1, "140918", "131919", Sub::PayersA, ""},
    {38, 0, "140911", "131921", Sub::Fixed, "00002"},       {39, -1, "140911", "131921", Sub::PayersB, ""},
    {46, -1, "140918", "131919", Sub::PayersA, ""},         {70, -1, "147090", "138490", Sub::Fixed, "00001"},
    {72, -1, "147090", "138490", Sub::Fixed, "00002"},      {84, -1, "148490", "138490", Sub::Fixed, "00007"},
    {88, 1, "140990", "138439", Sub::Fixed, "00001"},       {88, 0, "140990", "132709", Sub::Fixed, "00001"},
    {90, -1, "140990", "131990", Sub::Fixed, "00001"},      {-1, -1, "140990", "131990", Sub::Fixed, "00001"},
};

std::string table2_sub(const Table2Row& row, const ReceivableInputs& in) {
  switch (row.rule) {
    case Sub::Fixed:
      return row.sub;
    case Sub::CostCentre:
      if (!in.split_company) return "00001";
      // The cost centre is compared as four characters, so the two trailing blanks are needed for
      // a match.
      if (in.cost_centre == "70  ") return "00002";
      if (in.cost_centre == "80  ") return "00003";
      return "00001";
    case Sub::InvoiceCode: {
      const std::string code = fit(in.invoice_sub_account, 5);
      // The invoice's code is used only when it is five digits and above zero; "00000" or a blank
      // code falls back to "00001".
      if (all_digits(code) && text_to_number(code) > Decimal()) return code;
      return "00001";
    }
    case Sub::PayersA: {
      static constexpr const char* kList[] = {"00001", "00002", "00003", "00004"};
      return in.payer_position >= 1 && in.payer_position <= 4 ? kList[in.payer_position - 1] : "00001";
    }
    case Sub::PayersB: {
      static constexpr const char* kList[] = {"00003", "00004", "00005", "00006"};
      // Payer positions 1 to 4 give "00003" to "00006", but a position outside them gives "00001",
      // which is not in this list.
      return in.payer_position >= 1 && in.payer_position <= 4 ? kList[in.payer_position - 1] : "00001";
    }
  }
  return "00001";
}

}  // namespace

// Gives eleven characters. Type '5' with group 5 gives "131704" and "06001"; type '4' with group
// 25 gives "140905" and "00001".
std::string receivable_account(const ReceivableInputs& in) {
  const char type = in.company_type;
  if (type == '1') return "13050500001";
  if (type == '2') return "16150200001";
  if (type_in(type, "357")) {
    const Table1Row* row = &kTable1[std::size(kTable1) - 1];
    for (const Table1Row& r : kTable1)
      if (r.group == in.group) {
        row = &r;
        break;
      }
    if (type == '3') return std::string(row->head_3) + "00001";
    if (type == '5') return std::string(row->head_5) + row->sub_5;
    return std::string(row->head_7) + row->sub_7;
  }
  if (type_in(type, "46")) {
    const Table2Row* row = &kTable2[std::size(kTable2) - 1];
    for (const Table2Row& r : kTable2) {
      if (r.group != in.group) continue;
      // Skips the row meant for the other kind of company: for group 88 without split receivables
      // the row with split 1 is passed over and the one with split 0 taken, "132709" for type '6'.
      if (r.split != -1 && (r.split == 1) != in.split_company) continue;
      row = &r;
      break;
    }
    return std::string(type == '4' ? row->head_4 : row->head_6) + table2_sub(*row, in);
  }
  // An unlisted company type gets six blanks in place of the head, which keeps the length at
  // eleven.
  return std::string(6, ' ') + "00001";
}

// Types '3', '5' and '7' have accounts in receivable_account but no prefix here: they get an empty
// string.
std::string receivable_prefix(char company_type) {
  switch (company_type) {
    case '1': return "1305";
    case '2': return "1645";
    case '4': return "1408";
    case '6': return "1319";
    default: return "";
  }
}

// ---- the accounts of the other lines ---------------------------------------------

std::string tax_account(char company_type) {
  if (type_in(company_type, "13")) return "24080100001";
  if (company_type == '2') return "25100100001";
  if (type_in(company_type, "46")) return "24450100001";
  return "";
}

// Type '5' goes with '4' and '6' here, unlike in tax_account, which answers it with an empty
// string.
std::string note_withholding_account(char company_type) {
  if (type_in(company_type, "123")) return "13551500001";
  if (type_in(company_type, "456")) return "14220200001";
  return "";
}

std::string half_tax_account(char company_type) {
  if (type_in(company_type, "13")) return "24080100005";
  if (company_type == '2') return "25100100005";
  if (type_in(company_type, "456")) return "24450100005";
  return "";
}

// Types '1' to '8' become the last digit, so '3' gives "00053"; anything else but 'A' shares
// "00059".
std::string withholding_type_sub_account(char withholding_type) {
  if (withholding_type >= '1' && withholding_type <= '8') return std::string("0005") + withholding_type;
  if (withholding_type == 'A') return "00060";
  return "00059";
}

Decimal half_tax(const Decimal& tax) { return (tax * Decimal(50, 2)).rounded(0); }

// Every type other than '4' and '6', even an unknown one, gets the second account, so the answer
// is never empty.
std::string computed_withholding_account(char company_type) {
  return type_in(company_type, "46") ? "14220200020" : "13551500020";
}

std::string computed_withholding_payable_head(char company_type) {
  return type_in(company_type, "46") ? "243695" : "236575";
}

// ---- self-withholding -----------------------------------------------------------

bool income_self_withholding_applies(char flag, std::string_view company_name, const Decimal& company_nit,
                                     bool exempt_company, char company_type) {
  if (flag != 'S') return false;
  // Cut to seven characters because the tests look only at the start of the name: "CONSORC"
  // catches any longer word that begins so, while the same letters further on do not count.
  const std::string name = fit(company_name, 7);
  if (name.substr(0, 7) == "CONSORC" || name.substr(0, 7) == "UNION T") return false;
  const std::string first3 = name.substr(0, 3);
  if (first3 == "UT " || first3 == "UT." || first3 == "U T" || name.substr(0, 4) == "U.T.") return false;
  // Both limits are inside the range: 800000000 and 999999999 still qualify.
  if (company_nit < Decimal::whole(800000000) || company_nit > Decimal::whole(999999999)) return false;
  if (exempt_company) return false;
  return company_type != '2';
}

// The same figure serves as a percentage in income_self_withholding and as a rate per thousand in
// ica_self_withholding, so a change here moves both.
Decimal self_withholding_rate(char company_type) {
  return type_in(company_type, "46") ? Decimal(30, 2) : Decimal(60, 2);
}

// The sign is turned over: a sum of 1000000 gives -6000 at 0.60 percent, and -3000 for types '4'
// and '6'.
Decimal income_self_withholding(const Decimal& item_value_sum, char company_type) {
  const Decimal q = Decimal::divide(item_value_sum * self_withholding_rate(company_type), Decimal::whole(100), 4);
  return -(q.rounded(0));
}

// Per thousand, so 1000000 at 0.60 gives 600. Only note class 1 turns the sign, to -600, whereas
// the income amount is turned for every note.
Decimal ica_self_withholding(const Decimal& note_value, char company_type, int note_class) {
  const Decimal q = Decimal::divide(note_value * self_withholding_rate(company_type), Decimal::whole(1000), 2);
  const Decimal amount = q.rounded(0);
  return note_class == 1 ? -amount : amount;
}

std::string income_self_withholding_account(char company_type) {
  return type_in(company_type, "46") ? "14225500002" : "13551500017";
}

std::string income_self_withholding_payable(char company_type) {
  return type_in(company_type, "46") ? "24369600002" : "23657500017";
}

// ---- answers -----------------------------------------------------------------------

std::string balance_detail(const Decimal& balance) {
  return "Valor saldo: " + std::string(balance.negative() ? "-" : " ") +
         edit(balance.abs(), "ZZZ,ZZZ,ZZZ,ZZ9.99");
}

}  // namespace ips::note_posting
