// The rules of the filing vouchers: the journal entries that record an invoice's filing with its payer.

#include "routines/postings/filing-entries.h"

#include <span>

#include "frame/setting_lists.h"
#include "records/archivo-numeracion.h"
#include "records/movimiento-diario.h"

namespace ips::filing {

// Companies and payers are recognised by membership of numbered lists, and the rules below name
// the lists by number. Renumbering one changes the periods, accounts, classes and amounts that
// depend on it.
bool Parties::is_company(int n, const Decimal& nit) const { return listed_number(company.at(n), nit); }
bool Parties::is_payer(int n, const Decimal& code) const { return listed_number(payer.at(n), code); }

// ---- the filing period --------------------------------------------------------

std::string earliest_control_period(const Parties& p, const Decimal& c) {
  // The period is text of year, month and day in two digits each. The first match wins, so a
  // company in lists 10 and 8 gets "130101".
  if (p.is_company(11, c) || p.is_company(10, c)) return "130101";
  if (p.is_company(8, c) || p.is_company(9, c)) return "140101";
  return "120101";
}

// A scheme without a start gives no period, and selection_mode() then answers 0 whatever the
// control date is.
std::optional<Period> scheme_start(const Parties& p, const Decimal& c, char scheme) {
  switch (scheme) {
    case '3':
    case '5':
    case '7':
      if (p.is_company(8, c) || p.is_company(9, c)) return Period{2014, 1};
      if (p.is_company(10, c) || p.is_company(11, c)) return Period{2013, 1};
      return Period{2012, 1};
    case '4':
    case '6': return Period{2011, 12};
    default: return std::nullopt;
  }
}

// Mode 1 holds for the starting month alone: scheme 4 gives 1 for December 2011 and 0 for January
// 2012. class_table() uses it to choose the shorter table for high invoice numbers.
int selection_mode(const Parties& p, const Decimal& c, char scheme, int control_year, int control_month) {
  std::optional<Period> start = scheme_start(p, c, scheme);
  return start && start->year == control_year && start->month == control_month ? 1 : 0;
}

// ---- accounts -------------------------------------------------------------------

namespace {

// A scheme whose lines take whole accounts: the group, the first line's and
// the second line's account.
struct WholeRow {
  int group;
  const char* first;
  const char* second;
};

// In each row the two accounts differ in the fourth digit alone, 1306 on the first line and 1305
// on the second. A group that isn't listed gets no account, and so no voucher.
constexpr WholeRow kScheme3[] = {
    {3, "13062500001", "13052500001"},  {4, "13062500001", "13052500001"},  {5, "13068000001", "13058000001"},
    {6, "13060600001", "13050600001"},  {10, "13061000001", "13051000001"}, {15, "13061500001", "13051500001"},
    {20, "13062000001", "13052000001"}, {25, "13062500001", "13052500001"}, {30, "13063000001", "13053000001"},
    {35, "13063500001", "13053500001"}, {40, "13064000001", "13054000001"}, {45, "13064500001", "13054500001"},
    {50, "13065000001", "13055000001"}, {55, "13060500001", "13050500001"}, {56, "13065500001", "13055500001"},
    {57, "13060600001", "13050600001"}, {60, "13066000001", "13056000001"}, {65, "13066500001", "13056500001"},
    {70, "13067000001", "13057000001"}, {75, "13067500001", "13057500001"},
};

// Scheme 5: its last row (group -1) serves every group not listed.
constexpr WholeRow kScheme5[] = {
    {3, "13012506025", "13012406025"},  {4, "13012506025", "13012406025"},  {5, "13170406002", "13170406001"},
    {10, "13012506010", "13012406010"}, {15, "13012506015", "13012406015"}, {20, "13012506020", "13012406020"},
    {25, "13012506025", "13012406025"}, {30, "13012506030", "13012406030"}, {35, "13012506035", "13012406035"},
    {40, "13012506040", "13012406040"}, {45, "13012506045", "13012406045"}, {50, "13012506050", "13012406050"},
    {55, "13012506055", "13012406055"}, {56, "13012506056", "13012406056"}, {57, "13012506057", "13012406057"},
    {60, "13012506060", "13012406060"}, {65, "13012506065", "13012406065"}, {70, "13012506070", "13012406070"},
    {75, "13012506075", "13012406075"}, {90, "13012506090", "13012406090"}, {-1, "13012506025", "13012406025"},
};

// Scheme 7: both lines on the one account.
constexpr WholeRow kScheme7[] = {
    {3, "13012506003", "13012506003"},  {4, "13012506004", "13012506004"},  {5, "13012506005", "13012506005"},
    {6, "13012506006", "13012506006"},  {10, "13012506010", "13012506010"}, {15, "13012506015", "13012506015"},
    {20, "13012506020", "13012506020"}, {25, "13012506025", "13012506025"}, {30, "13012506030", "13012506030"},
    {35, "13012506035", "13012506035"}, {40, "13012506040", "13012506040"}, {45, "13012506045", "13012506045"},
    {50, "13012506050", "13012506050"}, {55, "13012506055", "13012506055"}, {56, "13012506056", "13012506056"},
    {57, "13012506057", "13012506057"}, {60, "13022506060", "13022506060"}, {65, "13012506065", "13012506065"},
    {70, "13012506070", "13012506070"}, {75, "13012506075", "13012506075"},
};

// Schemes 4 and 6: the first line's account and the sub-account (characters
// 5-6) of the second line, which keeps the rest of the first line's account
// (none: the second line keeps characters 5-6 too).  The rows whose account
// depends on the company or the payer are settled in code.
struct PartRow {
  int group;
  const char* first;
  const char* sub;
};

// Row 39 holds six characters and needs a payer suffix to become an account. Row 38 is empty
// because first_account() and counterpart_account() settle both its lines, and for row 46
// first_account() uses the payer suffix in place of the account shown.
constexpr PartRow kScheme6[] = {
    {21, "13190200001", "01"}, {22, "13190600001", "05"}, {23, "13190400001", "03"}, {24, "13190900001", "08"},
    {25, "13190600001", "05"}, {26, "13191300001", "12"}, {27, "13191600001", "16"}, {28, "13192800001", "27"},
    {29, "13191100001", "10"}, {30, "13191500001", "14"}, {31, "13192200001", "21"}, {32, "13192400001", "23"},
    {34, "13191800001", "17"}, {36, "13192600001", "25"}, {38, nullptr, nullptr},     {39, "131920", "21"},
    {44, "13192200001", "21"}, {46, "13192000001", "19"}, {70, "13849000001", "90"}, {72, "13849000002", nullptr},
};

// Row 38 has just a sub-account, since its first account is settled in code, and row 28 has
// neither. A row added with a null first account must get its own branch in first_account(), which
// otherwise builds a string from a null pointer.
constexpr PartRow kScheme4[] = {
    {21, "14092000001", "01"}, {23, "14092100001", "03"}, {24, "14092200001", "04"}, {25, "14092300001", "05"},
    {26, "14092400001", "06"}, {27, "14090700001", "07"}, {28, nullptr, nullptr},     {29, "14092500001", "09"},
    {30, "14092600001", "10"}, {31, "14092700001", "11"}, {32, "14092800001", "12"}, {34, "14092900001", "14"},
    {36, "14093100001", "16"}, {38, nullptr, "18"},       {39, "140932", "11"},      {46, "14093200001", "18"},
    {70, "14709000001", "90"}, {72, "14709000002", nullptr},
};

template <class Row>
const Row* row_of(std::span<const Row> table, int group) {
  // The first row that fits wins, and a row of group -1 fits any group. It must therefore stay
  // last in its table, as in scheme 5, or the rows after it would not be reached.
  for (const Row& r : table)
    if (r.group == group || r.group == -1) return &r;
  return nullptr;
}

std::span<const WholeRow> whole_table(char scheme) {
  switch (scheme) {
    case '3': return kScheme3;
    case '5': return kScheme5;
    case '7': return kScheme7;
    default: return {};
  }
}

// The payer suffix, or "00001" for a payer that is none of P1 to P4: the
// accounts of groups 38, 39 and 46 never keep characters of another
// invoice's account.
std::string suffix_or_first(const Parties& p, const Decimal& party) {
  return payer_suffix(p, party).value_or("00001");
}

}  // namespace

std::optional<std::string> payer_suffix(const Parties& p, const Decimal& party) {
  // The empty first element lets the list number serve as index. A payer in more than one list
  // gets the suffix of the lowest number.
  static constexpr const char* kSuffix[] = {"", "00001", "00002", "00003", "00004"};
  for (int n = 1; n <= 4; ++n)
    if (p.is_payer(n, party)) return std::string(kSuffix[n]);
  return std::nullopt;
}

// Gives the account of the voucher's first line, or nothing when the scheme or the group has none;
// write_voucher() then writes no line at all. The null entries of the tables are safe to keep only
// while groups 28 and 38 return before the row's account is used.
std::optional<std::string> first_account(const Parties& p, char scheme, const Payer& y) {
  if (scheme == '3' || scheme == '5' || scheme == '7') {
    const WholeRow* r = row_of(whole_table(scheme), y.group);
    if (!r) return std::nullopt;
    // This company's group 5 goes to 13062500001, the account of group 25, instead of the
    // 13068000001 of its row.
    if (scheme == '3' && y.group == 5 && p.is_company(1, y.company)) return std::string("13062500001");
    return std::string(r->first);
  }
  if (scheme == '6') {
    const PartRow* r = row_of(std::span<const PartRow>(kScheme6), y.group);
    if (!r) return std::nullopt;
    if (y.group == 38) {
      // A payer of list 3 gives 13192000003 here, and a payer of none of the four lists gives
      // 13192000001.
      if (p.is_company(2, y.company)) return "131920" + suffix_or_first(p, y.party);
      return std::string(p.is_company(3, y.company) ? "13192200002" : "13192000002");
    }
    if (y.group == 39) return std::string(r->first) + suffix_or_first(p, y.party);
    if (y.group == 46) return "131920" + suffix_or_first(p, y.party);
    return std::string(r->first);
  }
  if (scheme == '4') {
    const PartRow* r = row_of(std::span<const PartRow>(kScheme4), y.group);
    if (!r) return std::nullopt;
    if (y.group == 28) return std::string(p.is_company(2, y.company) ? "14093000001" : "14093100001");
    if (y.group == 38) {
      if (p.is_company(2, y.company)) return "140932" + suffix_or_first(p, y.party);
      return std::string("14092700002");
    }
    if (y.group == 39) return std::string(r->first) + suffix_or_first(p, y.party);
    if (y.group == 46) return "140932" + suffix_or_first(p, y.party);
    return std::string(r->first);
  }
  return std::nullopt;
}

// Schemes 3, 5 and 7 take the second account from their table. Schemes 4 and 6 rewrite characters
// of the first account, so `first` must be the one first_account() gave for the same payer.
std::string counterpart_account(const Parties& p, char scheme, const Payer& y, std::string_view first) {
  std::string acct = fit(first, 11);
  if (scheme == '3' || scheme == '5' || scheme == '7') {
    const WholeRow* r = row_of(whole_table(scheme), y.group);
    return r ? std::string(r->second) : acct;
  }
  if (scheme == '6') {
    const PartRow* r = row_of(std::span<const PartRow>(kScheme6), y.group);
    // The first four characters become 1319 before the sub-account is replaced: group 21 goes from
    // 13190200001 to 13190100001, and group 70 from 13849000001 to 13199000001. Group 72 has no
    // sub-account and keeps its 90.
    acct.replace(0, 4, "1319");
    if (y.group == 38)
      acct.replace(4, 2, p.is_company(3, y.company) ? "21" : "19");
    else if (r && r->sub)
      acct.replace(4, 2, r->sub);
    return acct;
  }
  if (scheme == '4') {
    const PartRow* r = row_of(std::span<const PartRow>(kScheme4), y.group);
    // Scheme 4 leaves the first four characters alone. For group 28 this turns 14093000001 into
    // 14091500001 for the companies of list 2, and 14093100001 into 14090800001 for the others.
    if (y.group == 28)
      acct.replace(4, 2, p.is_company(2, y.company) ? "15" : "08");
    else if (r && r->sub)
      acct.replace(4, 2, r->sub);
    return acct;
  }
  return acct;
}

// ---- voucher class ----------------------------------------------------------------

ClassTable class_table(const Parties& p, const Decimal& c, int mode, const Invoice& v) {
  // The tests run in order and the first that applies decides. Invoice 550000 of a list 2 company
  // is Reduced in mode 1, but Mixed in mode 0. The limits themselves are outside: 499000 is not
  // above the limit and goes on to the later tests.
  if (p.is_company(4, c) || mode == 1) return v.number > 499000 ? ClassTable::Reduced : ClassTable::Full;
  if (p.is_company(2, c) && v.number > 499000 && v.number < 599000) return ClassTable::Mixed;
  if (p.is_company(5, c) && v.number > 499000) return ClassTable::Reduced;
  if (p.is_company(1, c) && v.number < 300000 && v.header_year < 2019) return ClassTable::Reduced;
  return ClassTable::Full;
}

std::optional<std::string> voucher_class(ClassTable table, char prefix) {
  // The letters C, E and U are absent, so an invoice with one of those prefixes gets no class and
  // no voucher.
  static constexpr std::string_view kFullLetters = "ABDFGHIJKLMNOPQRSTVWXYZ";
  struct Entry {
    char letter;
    const char* reduced;
    const char* mixed;
  };
  // Upper and lower case matter, because the class becomes the lot of the journal line: A gives
  // "Ra" in the reduced table and "RA" in the mixed one. Prefixes other than A, P and T have no
  // class in either.
  static constexpr Entry kShort[] = {{'A', "Ra", "RA"}, {'P', "Rp", "Rp"}, {'T', "Rt", "RT"}};
  if (table == ClassTable::Full) {
    if (kFullLetters.find(prefix) == std::string_view::npos) return std::nullopt;
    return std::string("R") + prefix;
  }
  for (const Entry& e : kShort)
    if (e.letter == prefix) return std::string(table == ClassTable::Reduced ? e.reduced : e.mixed);
  return std::nullopt;
}

// ---- the amount -----------------------------------------------------------------------

Decimal filing_amount(const Parties& p, const Payer& y, const Decimal& amount, const Decimal& sum) {
  // An amount given by the caller wins. When it is zero, the invoice's own sum replaces it for the
  // companies of lists 2 and 6, and for those of list 3 with group 27. For the rest it stays zero,
  // and write_voucher() still writes both lines.
  if (!amount.is_zero()) return amount;
  if (p.is_company(6, y.company) || p.is_company(2, y.company) || (p.is_company(3, y.company) && y.group == 27))
    return kept_in(sum, 14, 2);
  return Decimal(0, 2);
}

// ---- the voucher ----------------------------------------------------------------------

bool write_voucher(File& diario, const Run& run, const Record& h, int group, const Decimal& posting) {
  namespace n = rec::numeracion;
  namespace m = rec::movimiento_diario;
  const Payer payer{run.company, h.num(n::NIT_NUM), group};
  const std::optional<std::string> first = first_account(run.parties, run.scheme, payer);
  // Account and class are both settled before the record is touched, so a false answer means that
  // nothing was written to the journal.
  if (!first) return false;
  const Invoice invoice{h.get(n::PREFIJO)[0], h.whole(n::NUMERO), static_cast<int>(h.whole(n::ANO_ING))};
  const std::optional<std::string> cls =
      voucher_class(class_table(run.parties, run.company, run.mode, invoice), invoice.prefix);
  if (!cls) return false;
  Decimal value_table;
  for (int i = 1; i <= 10; ++i) value_table = value_table + h.num(n::VLR_FACT(i));
  const Decimal amount = filing_amount(run.parties, payer, posting, value_table);

  Record& l = diario.rec;
  l.initialize();
  l.put(m::CUENTA, *first);
  l.set(m::NIT, h.num(n::NIT_NUM));
  l.put(m::PREFIJO_DOC, h.get(n::PREFIJO));
  l.put(m::NRO_DOC, unsigned_image(h.get(n::NUMERO)));
  l.put(m::FECHA, run.period);
  l.put(m::LOTE, *cls);
  l.put(m::NRO_COMP, unsigned_image(h.get(n::NUMERO)));
  l.put(m::SECUENCIA, "001");
  l.put(m::COSTO, "0000");
  l.put(m::TIPO_DOC, "RADICA");
  l.set(m::VALOR, amount);
  l.put(m::DETALLE, "RADICACION DE FACTURAS");
  l.put(m::PREFIJO_FACT, h.get(n::PREFIJO));
  l.put(m::OPERADOR, run.operator_code);
  l.put(m::FECHA_2201, run.date);
  l.put(m::TEXTO_2207, run.time);
  diario.write_must();

  // The second line is built in the same record, over the first. The copy is kept so that the
  // first line can be put back if it has to be erased.
  const Record first_line = l;
  l.put(m::CUENTA, counterpart_account(run.parties, run.scheme, payer, *first));
  l.set(m::VALOR, -amount);
  l.put(m::SECUENCIA, "002");
  const files::Status written = diario.try_write();
  if (!written.successful()) {
    l = first_line;
    diario.erase_must();
    diario.check(written);
  }
  return true;
}

}  // namespace ips::filing
