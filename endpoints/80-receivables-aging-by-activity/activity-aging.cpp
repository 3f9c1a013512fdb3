/*
 * Fills the shared part of an invoice's work record in the scan pass, and in the listing pass
 * turns such records into sums and edited line values. Columns and WorkFields tell the code which
 * fields and value positions to use, so listings with different layouts run through the same
 * steps. A detail adds its sums to the customer's in the Book, whose close calls carry them on to
 * the activity and general sums.
 */
#include "endpoints/80-receivables-aging-by-activity/activity-aging.h"

#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"

namespace ips::aging::activity {
namespace n = rec::numeracion;

namespace {
Decimal kept11(const Decimal& d) { return kept_in(d, 11, 0); }
}  // namespace

bool begin_record(const WorkFields& f, const ScanRules& rules, const Record& h, File& terceros, Record& r,
                  std::string* activity) {
  r.initialize();
  const Decimal customer = h.num(n::NIT_NUM).abs();
  const std::string group = folded_group(rules.scheme, customer_group(terceros, customer), false);
  // The filter is compared with the folded group, so a group that folds into another is found only
  // under the folded one.
  if (rules.filter != "**" && rules.filter != group) return false;
  r.set(f.group, two_digits(group));
  const std::string code = activity_code(rules.scheme, group);
  r.put(f.activity, code);
  if (activity) *activity = code;
  r.put(f.customer_name, terceros.rec.get(rec::terceros::NOMBRE).substr(0, 40));
  r.put(f.invoice_key, h.get(n::LLAVE_NUM));
  r.set(f.customer, customer);
  r.put(f.invoice_date, h.get(n::FECHA_RET));
  r.put(f.filing_date, h.get(n::FECHA_PRE));
  // An invoice without a filing month keeps the initialized age; otherwise cut day 1000 and filing
  // day 955 give 45.
  if (two_digits(h.get(n::MES_PRE)) != 0)
    r.set(f.age_days, Decimal::whole(rules.cut_day - day_number(h.get(n::FECHA_PRE))));
  r.set(f.copayments, h.num(n::COPAGOS_NUM).abs());
  return true;
}

Sums Sums::of(const Columns& c, const Record& r) {
  Sums s;
  for (size_t a = 0; a < c.amounts.size(); ++a) s.amounts_[a] = r.num(c.amounts[a].field);
  s.copayments_ = r.num(c.copayments.field);
  return s;
}

Decimal Sums::balance() const {
  Decimal sum;
  for (const Decimal& a : amounts_) sum = sum + a;
  // Amounts count with their stored signs and only the co-payments are subtracted: 1000 and -300
  // with co-payments of 50 give 650.
  return kept11(sum - copayments_);
}

void Sums::add(const Sums& other) {
  for (size_t a = 0; a < amounts_.size(); ++a) amounts_[a] = kept11(amounts_[a] + other.amounts_[a]);
  copayments_ = kept11(copayments_ + other.copayments_);
  for (size_t c = 0; c < ages_.size(); ++c) ages_[c] = kept11(ages_[c] + other.ages_[c]);
}

void Sums::put(const Columns& c, std::span<std::string> values) const {
  for (size_t a = 0; a < c.amounts.size(); ++a) values[c.amounts[a].value] = amount_14_one_decimal(amounts_[a]);
  values[c.copayments.value] = amount_14_one_decimal(copayments_);
  values[c.balance] = amount_14_one_decimal(balance());
  for (int a = 0; a < c.ages; ++a) values[c.first_age + a] = amount_14_one_decimal(ages_[a]);
}

void detail(const Columns& c, const DetailValues& d, const WorkFields& f, const Record& r, const Decimal& balance,
            char scheme, const ReceivableRules& rules, File& maestros, Book& book, std::span<std::string> values) {
  Sums s = Sums::of(c, r);
  const bool filed = two_digits(r.get(f.filing_month)) != 0;
  // The age column must be set before the sums are put and added, or the line and every total
  // above it would lack it.
  s.set_age(age_column(filed, r.num(f.age_days).to_int(), c.ages), balance);
  s.put(c, values);
  values[d.filing_state] = filed ? "RADICADA" : "SIN RADICAR";
  const std::string account = receivable_account(scheme, two_digits(r.get(f.group)), r.num(f.customer), rules);
  if (maestros.read_by_key(rec::maestros::auxiliary_key(account))) {
    const std::string item = maestros.rec.str(rec::maestros::PRESUPUESTO);
    values[d.budget_item] = d.budget_width ? item.substr(0, d.budget_width) : item;
  }
  // The account serves the budget item lookup above even when the invoice is not filed; only its
  // display depends on filing.
  if (filed) values[d.account] = account;
  values[d.group] = r.str(f.group);
  book.customer.add(s);
}

}  // namespace ips::aging::activity
