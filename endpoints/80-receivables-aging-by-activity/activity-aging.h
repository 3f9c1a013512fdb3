// What the three agings by activity share: the first values of an invoice's
// work record (the fields their work layouts hold alike), the two passes over
// their files, the summed amounts and age columns of their listings, and the
// values a detail takes after its amounts.  Each aging keeps its selection,
// the routing of its postings, its objects and its headings and totals.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "endpoints/shared/aging.h"
#include "frame/builds.h"
#include "frame/list.h"

namespace ips::aging::activity {

// The fields that the work records of the agings by activity hold alike.
struct WorkFields {
  Field group, activity, customer_name, invoice_key, customer, invoice_date, filing_date, age_days, copayments,
      filing_month;
};

// The options of an invoice scan.
struct ScanRules {
  char scheme;          // the company's activity scheme
  std::string filter;   // one group, or "**" for all
  long long cut_day;    // the cut-off date's day number
};

// The first values of the work record `r` (initialized here) of invoice
// header `h`: its group (the customer's, folded), activity, customer name
// (the third party's, read here), invoice, customer, dates, age (when filed)
// and co-payments.  False, with the record left initialized, when the group
// filter leaves the invoice out.  Returns the activity code through
// `activity`.
bool begin_record(const WorkFields& f, const ScanRules& rules, const Record& h, File& terceros, Record& r,
                  std::string* activity = nullptr);

// The frame of the agings by activity: the company record read (a file
// without a record answered as its "10"), a missing web configuration made
// on output and answered "KQ-2" / "Falta configurar usuarios" with the
// identifier, as is one that holds no record; the files of the error
// answers named by their descriptions, the company record's with
// `company_detail` (empty: the identifier).
constexpr FrameBuild frame(std::string_view company_detail = {}) {
  return frames::current({.create = ConfigCreate::WriteOnOutput,
                          .missing = missing::kq2_identified(missing::kUsers),
                          .empty_config_missing = true,
                          .company_record = true,
                          .description_names = true,
                          .company_detail = company_detail,
                          .company_required = true});
}

// The list form of the agings by activity.
inline constexpr ListForm kListForm{.close_on_same_line = true, .line_width = 1000};

// The two passes of an aging by activity: `scan(ScanFiles)` over the
// invoice headers and third parties into the work file `work` (made anew
// under a name of the request's own, removed at the end), then
// `listing(ListingFiles)` over the work file and the ledger masters into
// `list`.
template <class Scan, class Listing>
void two_passes(Request& req, JsonList& list, const Layout& work, Scan scan, Listing listing) {
  AgingFiles f(req, work, req.third_party_name());
  f.open_for_scan();
  scan(ScanFiles{req, f.numeracion, f.terceros, f.temp});
  f.open_for_listing();
  listing(ListingFiles{req, list, f.temp, f.maestros});
  f.close();
}

// ---- the summed columns -------------------------------------------------------------

// A summed amount of the work record and the value of the line it is shown in.
struct Amount {
  Field field;
  int value;
};
// The summed columns of a listing: the work record's amounts (the balance
// adds them), its co-payments (the balance takes them off), the value of the
// balance, the first value of the age columns and how many there are (14 or
// 10).
struct Columns {
  std::span<const Amount> amounts;
  Amount copayments;
  int balance;
  int first_age;
  int ages;
};

// The sums of a line, a customer, an activity or the whole listing.
class Sums {
 public:
  // A work record's amounts, its age columns empty.
  static Sums of(const Columns& c, const Record& r);
  // The amounts added, less the co-payments, cut to 11 whole digits.
  Decimal balance() const;
  // `v` into age column `column` (0: not filed).
  void set_age(int column, const Decimal& v) { ages_[column] = v; }
  // Each sum of `other` added, cut to 11 whole digits.
  void add(const Sums& other);
  // The edited amounts, the balance and the age columns into their values.
  void put(const Columns& c, std::span<std::string> values) const;

 private:
  std::array<Decimal, 6> amounts_{};
  Decimal copayments_;
  std::array<Decimal, 14> ages_{};
};

// The sums of the current customer and activity and of the whole listing.
struct Book {
  Sums customer, activity, general;
  // The customer's sums into the activity's, the customer's emptied.
  void close_customer() {
    activity.add(customer);
    customer = Sums{};
  }
  // The activity's sums into the general ones, the activity's emptied.
  void close_activity() {
    general.add(activity);
    activity = Sums{};
  }
};

// The control breaks of a listing by activity and customer over the work
// file (aging::control_breaks): a record's net is the balance of its summed
// columns `c`.
template <class Line>
void activity_breaks(File& temp, const WorkFields& f, const Columns& c, bool zero_left_out, const Breaks& b,
                     Line line) {
  control_breaks(
      temp, f.activity, f.customer, zero_left_out, [&c](const Record& r) { return Sums::of(c, r).balance(); }, b,
      line);
}

// ---- the detail ---------------------------------------------------------------------

// The values of a detail that follow its amounts, and the budget item's
// width (0: as the chart holds it).
struct DetailValues {
  int filing_state, budget_item, account, group;
  size_t budget_width = 0;
};

// The amounts of the work record `r` with its balance `balance` in its age
// column, put into `values` with its filing state ("RADICADA" or "SIN
// RADICAR"), the budget item of its receivable account (from the ledger
// masters), that account when filed, and its group; the line's sums are
// added into the customer's.
void detail(const Columns& c, const DetailValues& d, const WorkFields& f, const Record& r, const Decimal& balance,
            char scheme, const ReceivableRules& rules, File& maestros, Book& book, std::span<std::string> values);

}  // namespace ips::aging::activity
