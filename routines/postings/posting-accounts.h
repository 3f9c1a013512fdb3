// The account tables and engines of the journal postings: the invoice
// postings (bill-posting-entry-list, outpatient-bill-posting) and, built on
// the same engines, the voucher, batch and receipt postings.  Every engine
// takes its tables as data: a caller names the table it posts by (the
// tables below are the invoice postings' own), so a posting with other
// accounts adds a table, not a copy of the engine.
//
//  - receivable accounts by payer group and account scheme (1 to 7);
//  - the revenue account of a service line from its tariff or catalogue
//    account: the placeholder and service-unit rules, the specialty table,
//    the client redirects by cost centre;
//  - the accounts of the surgery lines 2 to 6 by scheme and client;
//  - the accumulation of shares by account (the posting table of the
//    outpatient posting, the account table of the second scheme): a table of
//    a fixed capacity that refuses a share once full;
//  - the journal line writer: numbered lines (a three-digit counter, zero
//    amounts not written), fixed-sequence pairs, and the removal of a
//    voucher's earlier lines, which never touches a control or last-number
//    entry;
//  - the period lock of the journal's control record.
//
// Accounts are 11 characters: a 6-digit account and a 5-character
// sub-account.  Amounts are exact decimals.  Nothing here keeps state
// between postings: each posting makes its own tables and writer.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace ips::posting {

// ---- small shared rules ------------------------------------------------------

// The two-digit year of a control date widened: above 90 is 19YY, else 20YY.
int widened_year(int yy);
// The party sub-account code: the first two characters of the name and the
// last three digits of the tax number (ten digits).
std::string party_code(std::string_view name, const Decimal& tax_number);
// The `n`th entry (from 1) of a comma-separated setting list, trimmed ("" when
// it has fewer entries).
std::string list_entry(std::string_view list, int n);
// True when `number` equals one of the first `count` entries of the list
// (count 0: every entry).
bool listed_among(std::string_view list, const Decimal& number, int count = 0);
// The exception rule of the seventh share-rule client: a professional of the
// first entry of `providers` (the provider lists) keeps no share of
// procedures 24102, 24109 and 24110, nor does the group's other share.
bool client_7_exception(std::string_view service_code, const Decimal& professional, std::string_view providers);
// The account the payer's own withholding on an invoice is debited to, by
// company scheme (blank for a scheme without one).
std::string payer_withholding_account(char scheme);
// The account of a drug or supply line of the operator-area company: the
// intensive care ("UCI") and imaging ("IMA") areas' own revenue accounts by
// the first three characters of the line's operator code, `account` for
// any other.
std::string article_area_account(std::string_view operator_code, std::string account);
// Replaces the first occurrence of `placeholder` within positions
// [from, from + width) of `account` by `value`; false when it does not occur.
bool fill_placeholder(std::string& account, std::string_view placeholder, std::string_view value, size_t from = 0,
                      size_t width = std::string::npos);

// ---- receivable accounts ---------------------------------------------------------

// One row of a receivable table: a payer group and the 11-character account
// of each scheme column ("" where the column has none).
struct ReceivableRow {
  int group;
  const char* scheme_3_5;
  const char* scheme_4;
  const char* scheme_6;
  const char* scheme_7;
  const char* scheme_5 = nullptr;
};
// The invoice postings' table; its last row (group -1) serves every group
// not listed.  A table whose scheme 5 differs from scheme 3 names it in
// `scheme_5` (nullptr: the scheme 3 and 5 column).
std::span<const ReceivableRow> invoice_receivables();

// The configured companies and payers of the receivable exceptions.
struct ReceivableParties {
  Decimal company;            // the company's tax number
  Decimal payer;              // the invoice's payer
  std::string cost_centre;    // the invoice's cost centre (4)
  std::string cost_centre_companies;  // setting lists (tax numbers)
  std::string group_38_companies;
  std::string group_46_payers;        // three entries: sub-accounts 00002, 00003, 00004
  std::string group_90_payers;
};
struct Receivable {
  std::string account;  // 11 characters ("" for a scheme the table has no column for)
  int group = 0;        // the payer's group after the regrouping
};
// The receivable account of a payer of `group` under `scheme`: groups 41 to
// 45 regrouped to 31 under schemes 4 and 6, scheme 2 always 161502, the
// table's column otherwise, and the exceptions of the configured companies
// and payers.
Receivable receivable_account(std::span<const ReceivableRow> table, char scheme, int group,
                              const ReceivableParties& parties);

// ---- revenue account of a service line -----------------------------------------

// The line's data that the rules read.
struct RevenueLine {
  std::string_view procedure;     // 12 characters
  std::string_view service_unit;  // 2
  std::string_view specialty;     // 3
  std::string_view operator_code; // 4 (oper_elab)
  std::string_view cost_centre;   // the invoice's 4-character cost centre
  int voucher_class = 0;
};
// What a caller's rules are: the operator-area rules of one company, the
// cost-centre redirects of one company (two lists of codes), and where the
// codes are compared (the whole cost centre, each code followed by two
// blanks, or its characters 3 and 4).
struct RevenueRules {
  bool operator_area = false;
  bool redirect = false;
  std::span<const char* const> redirect_list_1;
  std::span<const char* const> redirect_list_2;
  bool codes_at_characters_3_4 = false;
  // The second service-unit template (the invoice postings' "41201000021";
  // the voucher posting's "41200100021").
  std::string unit_template_b = "41201000021";
  // The account of a line that has none: "410501ERROR", or (the voucher
  // posting) "4105", the voucher number and a blank.
  std::string blank_account = "410501ERROR";
  // The specialty sub-account applies to every account beginning "411027",
  // whatever its auxiliary (else only to "411027" and five blanks).
  bool specialty_by_prefix = false;
  // The operator-area rules: the operators' three-character prefixes and the
  // area of intensive care for the groups below "87".
  std::string intensive_care_prefix = "UCI";
  std::string imaging_prefix = "IMA";
  std::string intensive_care_low_area = "80";
  // Class-7 vouchers: an account beginning "431217" takes the sub-account "20".
  bool class_7_subaccount = false;
};
// The redirect lists of the postings (list 1 short: the outpatient
// endpoint's five codes; long: the twenty-one of the other forms).
std::span<const char* const> redirect_list_1_short();
std::span<const char* const> redirect_list_1_long();
std::span<const char* const> redirect_list_2();
// The revenue account of a line whose table or catalogue gave `account` (11
// blanks: none): "410501ERROR" for none, then the 431227 service-unit split,
// the 411027 specialty sub-account and the 41100500021 / 41201000021
// service-unit templates, then the caller's company rules.
std::string revenue_account(std::string account, const RevenueLine& line, const RevenueRules& rules);
// The two digits of the specialty table for a specialty ("" when not listed).
std::string specialty_digits(std::string_view specialty);

// ---- surgery lines ---------------------------------------------------------------

// What a cell of the surgery table does after placing its account.
enum class SurgeryStep : unsigned char {
  None,
  Delivery,       // deliveries (line 1's group 73 or 74): positions 5-6 become "37"
  UnitShort,      // the service unit replaces the first four or six positions
  SpecialtyLong,  // "EEE" := specialty, the unit prefix with "20EEE", "EEE" := specialty again
  SpecialtyA,     // positions 7-11 := "000" and the specialty digits (listed specialties only)
  SpecialtyB,     // positions 7-11 := "060" and the specialty digits (listed specialties only)
};
struct SurgeryCell {
  const char* account;  // nullptr: the line account stays
  SurgeryStep step;
};
// A surgery table: lines 2 to 6 by the columns client (schemes 3 and 5),
// other company (3, 5), schemes 4 and 6, client (7), other company (7).
struct SurgeryTable {
  SurgeryCell cells[5][5];
  // Column B gives "06001" for the specialties 020 to 023.
  bool obstetric_b_exception = false;
};
const SurgeryTable& outpatient_surgery_table();
const SurgeryTable& hospital_surgery_table();
// The voucher posting's table (voucher-journal-posting): its column client
// of scheme 7 takes the specialty and service-unit account on line 2.
const SurgeryTable& voucher_surgery_table();
struct SurgeryLine {
  int line = 0;                   // 2 to 6 (other lines: no change)
  char scheme = ' ';
  bool client = false;            // the company is a client of the table's columns
  std::string_view first_group;   // line 1's first two characters
  std::string_view service_unit;
  std::string_view specialty;
};
// The line account of a surgery line; `account` is returned unchanged for a
// scheme outside 3 to 7 or an empty cell.
std::string surgery_account(const SurgeryTable& table, const SurgeryLine& line, std::string account);

// ---- accumulation of shares by account --------------------------------------------

// The form of a table: its capacity, the cost centre it keeps (2 characters,
// matched by a share's 4-character cost centre equal to them and two blanks;
// or all 4) and whether the third party is part of an entry's identity.
struct AccumulationForm {
  size_t capacity = 1850;
  bool full_cost_centre = false;
  bool party_in_key = false;
};
struct Share {
  int line_class = 0;
  std::string cost_centre;  // 4 characters
  std::string account;      // 11
  Decimal amount;           // whole units (signed; a credit is negative)
  Decimal base;             // the line value the share comes from
  Decimal party;            // the entry's third party when it is created
  Decimal professional;
};
struct AccumulationEntry {
  int line_class = 0;
  std::string cost_centre;  // as the form keeps it
  std::string account;
  Decimal amount;
  Decimal base;
  Decimal party;
  Decimal professional;
};
class AccumulationTable {
 public:
  explicit AccumulationTable(AccumulationForm form) : form_(form) {}
  enum class Added { Merged, New, Zero, Full };
  // Adds a share: merged into the first matching entry, else a new entry;
  // a zero amount changes nothing; a share that needs a new entry in a full
  // table is refused (Full) and changes nothing.
  Added add(const Share& share);
  const std::vector<AccumulationEntry>& entries() const { return entries_; }
  size_t capacity() const { return form_.capacity; }

 private:
  AccumulationForm form_;
  std::vector<AccumulationEntry> entries_;
};

// ---- the journal ----------------------------------------------------------------

// The journal's control record (alternate key 1 "99999999999"): its digit at
// offset 45, 0 when there is none.  The file is open.
int period_lock_digit(File& journal);
// True when a lock digit lets a posting go on (0, 3 and 5).
inline bool period_open(int digit) { return digit == 0 || digit == 3 || digit == 5; }
// Deletes every journal line of the accounting voucher `voucher` (8
// characters: lot and number), in alternate-key-1 order; the control record
// and the lots' last-number entries (alternate key 1 beginning "99999999")
// are never deleted.  Returns whether the positioning found an entry at or
// after the voucher.  The file is open for update.
bool remove_voucher_lines(File& journal, std::string_view voucher);
// The same, handing each line to `removed` right after its deletion (the
// record area still holds it).
bool remove_voucher_lines(File& journal, std::string_view voucher, const std::function<void(const Record&)>& removed);

// Adds the auxiliary account `account` (11 characters) to the chart
// (ARCHIVO-MAESTROS, closed) when it is missing: a record of key and name
// only, the rest of it empty.  The chart is opened for input to look, and
// for update to add; a blank account adds nothing, and one that another
// posting added meanwhile is left as it is.  True when added.
bool add_missing_account(File& maestros, std::string_view account, std::string_view name);

// Writes journal lines: each line is the record area `line` as the caller
// fills it; the journal is opened for update, written and closed for every
// line (a failure goes to the journal's error procedure).
class JournalWriter {
 public:
  JournalWriter(Request& req, const NameField& name, bool routine, std::string error_detail = {});
  Record line;  // MOVIMIENTO-DIARIO
  // The three-digit line counter (999 + 1 gives 000).
  int counter = 0;
  // The line numbered with the next counter value; not written when its
  // amount is zero (the number is used all the same).
  void write_numbered();
  // The voucher postings' form: a line of zero amount is not written and
  // takes no number; a written one carries the line code of `next_line`
  // (routines/postings/journal-line-code.h), which then advances (999 + 1 gives 0).
  int next_line = 1;
  void write_coded();
  // With `keep_open`, write_numbered and write_coded leave the journal open
  // after the line they opened it for, and the next lines go into the same
  // opening, until end_opening(): the lines of one voucher then cost one
  // commit instead of one each.  The journal is still opened only when a
  // line is written; open() and write_alone() need it closed first.
  bool keep_open = false;
  void end_opening();
  // The line written under the fixed sequence `sequence` (no counter, zero
  // amounts written too) within an opening the caller makes with
  // open()/close().
  void open();
  void write_fixed(std::string_view sequence);
  void close();
  // The line under the fixed sequence `sequence` in an opening of its own
  // (open, write, close); not written when its amount is zero.
  void write_alone(std::string_view sequence);
  // The sum of the amounts written (debits minus credits): zero when the
  // voucher balances.
  const Decimal& balance() const { return balance_; }
  long lines_written() const { return written_; }

 private:
  void write_current();
  Request& req_;
  File file_;
  Decimal balance_;
  long written_ = 0;
};

}  // namespace ips::posting
