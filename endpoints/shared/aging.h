// What the receivables agings share: the 360-day count, the kinds of lot of
// an invoice's postings, the selection and category of an invoice header, its
// table amounts, the control record and work files, the edited amounts of
// their lists, the captions of the customer categories, the activities of the
// agings by activity (their codes, names, age columns and receivable
// accounts).  Each aging keeps what is its own; these are only the pieces
// that read the same in several.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-usuarios.h"

namespace ips {
class JsonList;
}

namespace ips::aging {

// A date's day number in the 360-day count: year x 360 + month x 30 + day
// (each digit read by its low four bits, so blanks count as zeros).
long long day_number(std::string_view yyyymmdd);
// Two digit characters as a number (blanks count as zeros).
int two_digits(std::string_view s);
// Digit characters as a number, each read by its low four bits (blanks count
// as zeros).
long long digits_number(std::string_view s);

// Lot codes of an invoice's postings: the cash-receipt lots "1R" to "6R" and
// the objection lots "GP", "GT", "GA", "GL".
bool receipt_lot(std::string_view lot);
bool objection_lot(std::string_view lot);

// A tax number or identification setting: its number, none when empty.
std::optional<Decimal> number_setting(std::string_view name);
// True when the setting holds a number equal to `v` (an empty one matches nothing).
inline bool same(const std::optional<Decimal>& setting, const Decimal& v) { return setting && *setting == v; }

// The edited amounts, zero always as blanks:
// sign, 11 integer positions (leading zeros and a zero units digit blank), ".", 2 decimals: 15;
std::string amount_15(const Decimal& v);
// the same cut after the first decimal: 14;
std::string amount_14_one_decimal(const Decimal& v);
// sign, 10 integer positions, ".", 2 decimals: 14.
std::string amount_14(const Decimal& v);
// The 5 lowest digits of a day count, leading zeros blank, then its sign: 6.
std::string days_6(const Decimal& v);
// A 10-digit identification with its leading zeros blank: 10.
std::string id_10(const Decimal& v);
// The 4 lowest digits of a day count as "9,999" (leading zeros and a
// thousands comma before a zero blank), then its sign: 6.
std::string days_6_thousands(const Decimal& v);

// ---- the invoice headers ----------------------------------------------------------

// A discharged account (state "1", a discharge month) discharged from
// `start` to `cut` (dates of 8 digits).
bool discharged_in(const Record& h, std::string_view start, std::string_view cut);
// An account billed as a part of another account.
bool part_of_another(const Record& h);

// The category of customer `nit`: its third party's group, "90" when the
// third party is missing (its record area then initialized).
std::string customer_group(File& terceros, const Decimal& nit);
// The categories that the companies of option 4 and 6 fold before the group
// filter: 41 to 46 into "31"; then, with `retired_to_others`, 24, 27 and 30
// into "90".
std::string folded_group(char option, std::string code, bool retired_to_others);

// The categories as the entity types that grouping option 3 shows them by
// (every aging folds them so).
int entity_type_group(int code);
// The category recoding by grouping option that the compact and the account
// agings share: option 3 into the entity types, options 4 and 6 into the
// receivable subaccounts; any other option keeps the code.  (The entity and
// journal agings fold options 4 and 6 by tables of their own.)
int recoded_group(char option, int code);

// An invoice header's value table up to the cut-off month, then its postings
// up to the cut-off date, slot by slot: `billed(amount)` for a period's gross
// value, `posted(lot, amount)` for a posting.
template <class Billed, class Posted>
void table_amounts(const Record& h, std::string_view cut, Billed billed, Posted posted) {
  namespace n = rec::numeracion;
  const std::string_view cut_month = cut.substr(0, 6);
  for (int i = 1; i <= 20; ++i) {
    if (i <= n::kMonths && h.get(n::FECHA_FACT(i)) <= cut_month) billed(h.num(n::VLR_FACT(i)));
    if (h.get(n::FECHA_ABON(i)) > cut) continue;
    posted(h.get(n::CLASE_ABON(i)), h.num(n::VLR_ABON(i)));
  }
}

// ---- the listings ---------------------------------------------------------------------

// The control breaks of a listing by group and customer.
struct Breaks {
  std::function<void()> group_total, group_heading, customer_total, customer_heading;
};
// Reads the work file on in its order: a record whose `net(record)` is zero
// is passed over when `zero_left_out`; before the first record the group's
// and the customer's headings, at a change of `group` the group's total and
// both headings, at a change of `customer` (a number) the customer's total
// and heading; then `line(net)`.  The caller closes the listing.
template <class Net, class Line>
void control_breaks(File& temp, const Field& group, const Field& customer, bool zero_left_out, Net net,
                    const Breaks& b, Line line) {
  bool first = true;
  std::string held_group;
  Decimal held_customer;
  const Record& r = temp.rec;
  auto group_heading = [&] {
    b.group_heading();
    held_group = r.str(group);
  };
  auto customer_heading = [&] {
    b.customer_heading();
    held_customer = r.num(customer);
  };
  while (temp.next()) {
    const Decimal n = net(r);
    if (zero_left_out && n.is_zero()) continue;
    if (first) {
      first = false;
      group_heading();
      customer_heading();
    } else if (r.get(group) != held_group) {
      b.group_total();
      group_heading();
      customer_heading();
    } else if (r.num(customer) != held_customer) {
      b.customer_total();
      customer_heading();
    }
    line(n);
  }
}

// ---- the files ------------------------------------------------------------------------

// The accounting control record of the company's folder `folder` (a request
// item), blank when the file holds none.  `error_detail` names the file in
// its error answers (empty: the endpoint's identifier).
Record control_record(Request& req, std::string_view folder, const std::string& error_detail = {});
// The name of a work file of the request's own in the temporary folder:
// `stem` with the operator and time filled in.
NameField work_file_name(Request& req, std::string_view stem = "AAAAT1T1T1");
// A work file made anew, empty, and opened for update.
void open_empty(File& f);

// The files of the compact, entity and account agings: the work file (under
// a name of the request's own, removed at the end), the invoice headers, the
// third parties (`third_parties`) and the ledger masters.
struct AgingFiles {
  AgingFiles(Request& req, const Layout& work, const NameField& third_parties);
  File temp, numeracion, terceros, maestros;
  // For the scan: the headers and third parties for input, the work file
  // made anew for update.
  void open_for_scan();
  // For the listing: the scan's files closed, the work file and the masters
  // for input.
  void open_for_listing();
  // After the listing.
  void close();
};

// What an invoice scan works on: the request, the invoice headers and the
// third parties for input, the work file for update.
struct ScanFiles {
  Request& req;
  File& numeracion;
  File& terceros;
  File& temp;
  // Adds into a column of the work record (exact; the column keeps its
  // digits).
  void add(const Field& f, const Decimal& amount) { temp.rec.set(f, temp.rec.num(f) + amount); }
  // A posting of lot `lot` into its column: a cash receipt into `receipts`,
  // an objection into `objections`, any other into `notes`.
  void add_posting(std::string_view lot, const Decimal& amount, const Field& receipts, const Field& objections,
                   const Field& notes) {
    add(receipt_lot(lot) ? receipts : objection_lot(lot) ? objections : notes, amount);
  }
};
// An invoice scan with the request's selection (the compact, entity and
// account agings): the accounts discharged from `start` to `cut`, the
// customer category filter ("**": every category) and the company's
// grouping option.
struct SelectionScan : ScanFiles {
  const std::string start = fit(req.item("start-date"), 8);
  const std::string cut = fit(req.item("cut-off-date"), 8);
  const std::string group_filter = fit(req.item("group-filter"), 2);
  const char option = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
};
// What a listing works on: the request, the list, the work file and the
// ledger masters for input, and the company's activity scheme.
struct ListingFiles {
  Request& req;
  JsonList& list;
  File& temp;
  File& maestros;
  const char scheme = req.company().get(rec::usuarios::TIPO_EMPRESA)[0];
};

// How a company's categories are captioned.
enum class Naming {
  None,          // the code itself
  Subaccount,    // "Subcuenta xx"
  EntityTypes,   // the entity-type table, "xx otros" for a code not in it
  Subaccounts,   // the receivable-subaccount table, "xx otros" for a code not in it
};
// The naming of grouping option `option`: "2" a subaccount, "3" the entity
// types, "4" and "6" the receivable subaccounts, none otherwise.
Naming naming_of(char option);
// The 40-character caption of category `code` (two characters).
std::string category_caption(Naming naming, std::string_view code);

// ---- the agings by activity ------------------------------------------------------

// The activity code of a third-party group (after the 41-to-46 merge) by the
// company's activity scheme, two digits: scheme "3" the customer types,
// schemes "4" and "6" the entity types, any other scheme the group itself.
std::string activity_code(char scheme, std::string_view group);
// The 40-character name of an activity: scheme "2" "Subcuenta xx", schemes
// "3" and "5" the customer-type names, "4" and "6" the entity-type names
// ("xx otros" for a code in no row), blank under any other scheme.
std::string activity_name(char scheme, std::string_view code);

// The class of an activity code that the work records keep: "1" for 21,
// "2" for 23, "3" for 28, "4" for 38, "5" for any other.
std::string activity_class(std::string_view activity);

// A member of a list object: its key and its value's width.
struct Slot {
  const char* key;
  size_t width;
};
// An object of the agings by activity in two lines: its values before `split`
// with the separator, then the rest with the separator; the closing object's
// second line ends the list.
void send_in_two_lines(JsonList& list, std::span<const Slot> slots, std::span<const std::string> values,
                       size_t split, bool closing = false);

// The age columns of the fourteen-column agings: not filed, then the first
// bound that the age is below (1, 31, 61, 91, 121, 181, 271, 361, 721, 1081,
// 1441, 1801), else over 1800 days.  The ten-column aging stops at 361.
inline constexpr int kAgeBounds[] = {1, 31, 61, 91, 121, 181, 271, 361, 721, 1081, 1441, 1801};
// The column (0: not filed) of an invoice's balance among `columns` (14 or 10).
int age_column(bool filed, long long age, int columns);

// The customers whose receivable account of group 39 takes the suffix 00001
// to 00004 (settings `payer-subaccount-1` to `-4`), and whether group 38 of a
// company of scheme "6" takes that suffix too (the company is
// `aging-group-38-special-company`).
struct ReceivableRules {
  std::array<std::optional<Decimal>, 4> payers;
  bool special_38 = false;
};
ReceivableRules receivable_rules(const Decimal& company_nit = Decimal::whole(-1));
// The receivable account (11 characters) of third-party group `group` (as a
// number, before the activity code) under `scheme`, by the account tables of
// schemes "6" and "4"; a suffix account ("131920", "140932") of a customer
// among none of the four shows its six digits and five blanks; under any
// other scheme the account is blank.
std::string receivable_account(char scheme, int group, const Decimal& customer, const ReceivableRules& rules);

}  // namespace ips::aging
