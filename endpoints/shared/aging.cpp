/*
 * Turns customer groups, dates and balances into the categories, age columns, accounts and
 * fixed-width texts of the receivables agings, and opens and closes the files they run on. A run
 * builds AgingFiles, then calls open_for_scan, open_for_listing and close in that order, as each
 * step closes what the one before left open. In the scan, customer_group looks up a customer's
 * group and folded_group merges some of the codes. recoded_group or activity_code then maps the
 * group to the code under which the caption tables hold its name. receivable_account works from
 * the group before that mapping.
 */
#include "endpoints/shared/aging.h"

#include <array>
#include <utility>

#include "frame/frame.h"
#include "frame/list.h"
#include "frame/work_names.h"
#include "records/archivo-maestros.h"
#include "records/archivo-terceros.h"
#include "records/regcont.h"

namespace ips::aging {

namespace {
// Nothing is checked here: neither that the characters are digits nor that the value fits, so the
// text must be short enough for a long long.
long long digits_value(std::string_view s) {
  long long v = 0;
  for (char c : s) v = v * 10 + digit_value(c);
  return v;
}
std::string sign_of(const Decimal& v) { return v.negative() ? "-" : " "; }

using Caption = std::pair<const char*, const char*>;
constexpr std::array<Caption, 10> kEntityTypes{{{"05", "05 E.P.S."},
                                                {"10", "10 IPS"},
                                                {"15", "15 MEDICINA PREPAGADA"},
                                                {"20", "20 ASEGURADORAS"},
                                                {"25", "25 PARTICULAR NATURAL"},
                                                {"30", "30 PARTICULAR JURIDICA"},
                                                {"35", "35 FONDO SOLIDARIDAD"},
                                                {"40", "40 EMPRESA SOCIAL ESTADO"},
                                                {"45", "45 ENTID. PREVISION SOC."},
                                                {"50", "50 A.R.P."}}};
constexpr std::array<Caption, 18> kSubaccounts{{{"01", "01 Plan obligatorio EPS"},
                                                {"02", "02 Plan complement. EPS"},
                                                {"03", "03 Plan subsidiado  ARS"},
                                                {"04", "04 Servicios Salud  IPS"},
                                                {"05", "05 Plan complememt. EMP"},
                                                {"06", "06 Comp. aseguradoras"},
                                                {"07", "07 Particulares"},
                                                {"08", "08 Accidentes transito"},
                                                {"09", "09 Empresa Social Estado"},
                                                {"10", "10 Ent. prevision social"},
                                                {"11", "11 Viculados subsidio"},
                                                {"12", "12 Riesgos Profes.  ARP"},
                                                {"13", "13 Cuota recuperacion"},
                                                {"14", "14 Acc. transito SOAT"},
                                                {"15", "15 Reclamaciones FOSYGA"},
                                                {"16", "16 FOSIGA desplazados"},
                                                {"17", "17 Minsalud IVA social"},
                                                {"90", "90 Otras ctas x cobrar"}}};

// The match is on the whole code, so callers fit it to two characters first. A code in no row
// still gets a caption made from itself: "07" among the entity types gives "07 otros".
template <size_t N>
std::string from_table(const std::array<Caption, N>& table, std::string_view code) {
  for (const Caption& c : table)
    if (code == c.first) return fit(c.second, 40);
  return fit(replace_text("xx otros", "xx", code), 40);
}
}  // namespace

// Only differences between two results mean anything, as an age in days with every month counted
// as 30. "20240315" gives 2024 x 360 + 3 x 30 + 15 = 728745. The number is not unique to a date:
// January 31 (30 + 31) and February 1 (60 + 1) both add 61 to the year's part, so they lie zero
// days apart.
long long day_number(std::string_view d) {
  std::string s = fit(d, 8);
  return digits_value(std::string_view(s).substr(0, 4)) * 360 + digits_value(std::string_view(s).substr(4, 2)) * 30 +
         digits_value(std::string_view(s).substr(6, 2));
}

long long digits_number(std::string_view s) { return digits_value(s); }

int two_digits(std::string_view s) { return static_cast<int>(digits_value(fit(s, 2))); }

bool receipt_lot(std::string_view lot) {
  return lot.size() == 2 && lot[1] == 'R' && lot[0] >= '1' && lot[0] <= '6';
}

bool objection_lot(std::string_view lot) { return lot == "GP" || lot == "GT" || lot == "GA" || lot == "GL"; }

std::optional<Decimal> number_setting(std::string_view name) {
  // A setting of blanks counts as empty. It gives no number rather than zero, so that same()
  // cannot match it to a customer numbered zero.
  std::string s(trim(Request::setting(name, "")));
  if (s.empty()) return std::nullopt;
  return text_to_number(s);
}

std::string amount_15(const Decimal& v) {
  if (v.is_zero()) return fit("", 15);
  return sign_of(v) + edited_amount(v, 11);
}

// Relies on the fixed layout of amount_15: dropping the 15th character removes just the second
// decimal, without rounding.
std::string amount_14_one_decimal(const Decimal& v) { return amount_15(v).substr(0, 14); }

std::string amount_14(const Decimal& v) {
  if (v.is_zero()) return fit("", 14);
  return sign_of(v) + edited_amount(v, 10);
}

// Blank only when the whole value is zero. A count whose five lowest digits are zero, such as
// 100000, still shows its sign after five blanks; -45 shows as three blanks and "45-".
std::string days_6(const Decimal& v) {
  if (v.is_zero()) return fit("", 6);
  long long low = v.abs().to_int() % 100000;
  return (low == 0 ? fit("", 5) : edit(Decimal::whole(low), "ZZZZZ")) + sign_of(v);
}

std::string days_6_thousands(const Decimal& v) {
  // The test is on the four lowest digits, not on the value as in days_6, so 10000 comes out
  // entirely blank, sign included.
  long long low = v.abs().to_int() % 10000;
  if (low == 0) return fit("", 6);
  return edit(Decimal::whole(low), "Z,ZZZ") + sign_of(v);
}

std::string id_10(const Decimal& v) {
  long long low = v.abs().to_int() % 10000000000LL;
  return low == 0 ? fit("", 10) : edit(Decimal::whole(low), "ZZZZZZZZZZ");
}

// Codes 10 to 50 in steps of five are entity types already and stay as they are. The others are
// moved, so 3 becomes 20 and 55 becomes 5, and a code in no case falls to 25.
int entity_type_group(int code) {
  switch (code) {
    case 3: return 20;
    case 4: return 21;
    case 5: return 70;
    case 10: case 15: case 20: case 25: case 30: case 35: case 40: case 45: case 50: return code;
    case 55: return 5;
    default: return 25;
  }
}

// Under options 4 and 6 several groups meet in one subaccount: 28 and 35 both give 15, while 31,
// 38 and 39 give 11. The result therefore cannot be turned back into the group, and whatever needs
// the group must take it before this call.
int recoded_group(char option, int code) {
  switch (option) {
    case '3': return entity_type_group(code);
    case '4':
    case '6':
      if (code >= 21 && code <= 27) return code - 20;
      if (code == 28) return 15;
      if (code >= 29 && code <= 37) return code - 20;
      if (code == 38 || code == 39) return 11;
      return 90;
    default: return code;
  }
}

bool discharged_in(const Record& h, std::string_view start, std::string_view cut) {
  namespace n = rec::numeracion;
  if (two_digits(h.get(n::MES_RET)) == 0 || h.get(n::ESTADO_NUM) != "1") return false;
  // The dates are compared as text, which gives date order only because both sides are year,
  // month, day in eight digits. Both ends are included.
  return h.get(n::FECHA_RET) >= start && h.get(n::FECHA_RET) <= cut;
}

bool part_of_another(const Record& h) {
  namespace n = rec::numeracion;
  // An account that names itself as the account it is billed in is not a part of another, hence
  // the second test.
  return h.num(n::FACTCAPIT_NRO) > Decimal::whole(0) && h.get(n::FACTCAPIT_NUM) != h.get(n::LLAVE_NUM);
}

// Leaves the customer's third party in the file's record, so the caller can take further fields
// from it until the next call.
std::string customer_group(File& terceros, const Decimal& nit) {
  terceros.rec.set(rec::terceros::NIT, nit);
  if (terceros.read()) return terceros.rec.str(rec::terceros::GRUPO);
  // Clears what the record area held, so that fields of an earlier customer are not taken for this
  // one's.
  terceros.rec.initialize();
  return "90";
}

std::string folded_group(char option, std::string code, bool retired_to_others) {
  if (option != '4' && option != '6') return code;
  int c = two_digits(code);
  if (c >= 41 && c <= 46) code = "31";
  // Read again because the merge may have changed the code. A merged group is now 31, which is
  // none of the three retired codes, so it stays "31" whatever the flag says.
  c = two_digits(code);
  if (retired_to_others && (c == 24 || c == 27 || c == 30)) code = "90";
  return code;
}

Record control_record(Request& req, std::string_view folder, const std::string& error_detail) {
  NameField name = req.company_root();
  name.append_path_item(folder);
  name.append("KQ-REGCONT.DAT");
  File regcont(req, rec::REGCONT, name);
  if (!error_detail.empty()) regcont.error_detail = error_detail;
  regcont.open_input();
  // The result of next() is not tested: with no record to read, this cleared area is what the
  // caller gets.
  regcont.rec.clear();
  regcont.next();
  regcont.close();
  return regcont.rec;
}

NameField work_file_name(Request& req, std::string_view stem) {
  return private_timed_work_file_name(Request::temp_folder(), stem, req.item("operator-code"), req.now14(), ".TMP");
}

// Opening for output leaves the file empty, and the second opening is what allows records to be
// read back and rewritten.
void open_empty(File& f) {
  f.open_output();
  f.close();
  f.open_io();
}

// Only names the files; none is opened until open_for_scan. The work file is marked for removal
// here, so callers need not delete it.
AgingFiles::AgingFiles(Request& req, const Layout& work, const NameField& third_parties)
    : temp(req, work, work_file_name(req)),
      numeracion(req, rec::ARCHIVO_NUMERACION, req.company_name(rec::ARCHIVO_NUMERACION.default_name)),
      terceros(req, rec::ARCHIVO_TERCEROS, third_parties),
      maestros(req, rec::ARCHIVO_MAESTROS, req.company_name(rec::ARCHIVO_MAESTROS.default_name)) {
  temp.remove_at_end = true;
}

void AgingFiles::open_for_scan() {
  numeracion.open_input();
  terceros.open_input();
  open_empty(temp);
}

// Expects the files as open_for_scan left them. Third parties are closed from here on, so
// customer_group belongs to the scan, and what the listing needs of a customer must already be in
// the work file.
void AgingFiles::open_for_listing() {
  numeracion.close();
  terceros.close();
  temp.close();
  temp.open_input();
  maestros.open_input();
}

void AgingFiles::close() {
  temp.close();
  maestros.close();
}

Naming naming_of(char option) {
  switch (option) {
    case '2': return Naming::Subaccount;
    case '3': return Naming::EntityTypes;
    case '4':
    case '6': return Naming::Subaccounts;
    default: return Naming::None;
  }
}

std::string category_caption(Naming naming, std::string_view code) {
  switch (naming) {
    case Naming::Subaccount: return fit("Subcuenta " + std::string(fit(code, 2)), 40);
    case Naming::EntityTypes: return from_table(kEntityTypes, fit(code, 2));
    case Naming::Subaccounts: return from_table(kSubaccounts, fit(code, 2));
    case Naming::None: break;
  }
  return fit(code, 40);
}

// ---- the agings by activity ------------------------------------------------------

std::string activity_code(char scheme, std::string_view group) {
  if (scheme != '3' && scheme != '4' && scheme != '6') return fit(group, 2);
  // Two digits with a leading zero, because the caption tables are keyed that way: under scheme
  // "4" group "21" becomes 1 and then "01", and group "28" becomes "15".
  return digits(recoded_group(scheme, two_digits(group)), 2);
}

std::string activity_class(std::string_view activity) {
  switch (two_digits(activity)) {
    case 21: return "1";
    case 23: return "2";
    case 28: return "3";
    case 38: return "4";
    default: return "5";
  }
}

// `values` must hold an entry for every slot, in the same order, and `split` may not exceed the
// number of slots; neither is checked.
void send_in_two_lines(JsonList& list, std::span<const Slot> slots, std::span<const std::string> values,
                       size_t split, bool closing) {
  JsonElement head;
  for (size_t v = 0; v < split; ++v) head.pair(slots[v].key, values[v], slots[v].width);
  list.send(head.pairs() + ",");
  JsonElement tail = JsonElement::continued();
  for (size_t v = split; v < slots.size(); ++v) tail.pair(slots[v].key, values[v], slots[v].width);
  if (closing)
    list.close_line(tail.text(' '));
  else
    list.send(tail.text(','));
}

// Scheme "5" is captioned from the entity types although activity_code leaves its groups unmapped,
// so a group outside that table shows as "xx otros" with its own code.
std::string activity_name(char scheme, std::string_view code) {
  switch (scheme) {
    case '2': return category_caption(Naming::Subaccount, code);
    case '3':
    case '5': return category_caption(Naming::EntityTypes, code);
    case '4':
    case '6': return category_caption(Naming::Subaccounts, code);
    default: return fit("", 40);
  }
}

// Column c covers the ages from the bound before it up to the day before its own. A filed invoice
// aged 0 or less falls in column 1, one aged 30 in column 2 and one aged 45 in column 3. With 14
// columns the twelve bounds are all used and older ages take column 13; with 10 the last bound is
// 361 and the rest take column 9. More than 14 columns would read past the bounds.
int age_column(bool filed, long long age, int columns) {
  if (!filed) return 0;
  for (int c = 1; c < columns - 1; ++c)
    if (age < kAgeBounds[c - 1]) return c;
  return columns - 1;
}

ReceivableRules receivable_rules(const Decimal& company_nit) {
  ReceivableRules r;
  // The order matters: the position in this array becomes the last digit of the account suffix in
  // receivable_account.
  r.payers = {number_setting("payer-subaccount-1"), number_setting("payer-subaccount-2"),
              number_setting("payer-subaccount-3"), number_setting("payer-subaccount-4")};
  r.special_38 = same(number_setting("aging-group-38-special-company"), company_nit);
  return r;
}

namespace {
// The receivable accounts by third-party group: scheme "6", scheme "4".  A
// six-digit account takes the customer's suffix; group 38 of scheme "6" does
// so only for the special company.
struct AccountRow {
  int group;
  const char* scheme_6;
  const char* scheme_4;
};
constexpr AccountRow kAccounts[] = {
    {21, "13190200001", "14092000001"}, {23, "13190400001", "14092100001"}, {24, "13190900001", "14092200001"},
    {25, "13190600001", "14092300001"}, {26, "13191300001", "14092400001"}, {27, "13191600001", "14090700001"},
    {28, "13192800001", "14093100001"}, {29, "13191100001", "14092500001"}, {30, "13191500001", "14092600001"},
    {31, "13192200001", "14092700001"}, {32, "13192400001", "14092800001"}, {34, "13191800001", "14092900001"},
    {36, "13192600001", "14093100001"}, {38, "13192000002", "14092700002"}, {39, "131920", "140932"},
    {70, "13849000001", "14092000001"}, {72, "13849000002", "14092000001"}};
// Used for a group in no row. Its group number 0 is never compared.
constexpr AccountRow kOtherGroups{0, "13190200001", "14092000001"};
}  // namespace

std::string receivable_account(char scheme, int group, const Decimal& customer, const ReceivableRules& rules) {
  if (scheme != '6' && scheme != '4') return fit("", 11);
  const AccountRow* row = &kOtherGroups;
  for (const AccountRow& r : kAccounts)
    if (r.group == group) row = &r;
  std::string account = scheme == '6' ? row->scheme_6 : row->scheme_4;
  // Swaps the complete account of group 38 for the six-digit one, which sends it through the
  // suffix step below.
  if (scheme == '6' && group == 38 && rules.special_38) account = "131920";
  if (account.size() == 6) {
    std::string suffix = fit("", 5);
    // Runs from the last payer to the first, so a customer set in more than one place takes the
    // lowest number. Under scheme "6", a group 39 customer equal to the second setting has k = 1,
    // suffix "00002" and account "13192000002".
    for (int k = 3; k >= 0; --k)
      if (same(rules.payers[k], customer)) suffix = "0000" + std::string(1, char('1' + k));
    account += suffix;
  }
  return account;
}

}  // namespace ips::aging
