/*
 * Prices tariff entries in exact decimals, and after most steps cuts the figure back to a fixed
 * number of digits without its sign. The main path chooses a percentage by slot, makes a factor of
 * its whole part and applies the rule of the entry's form. The daily wage is passed in already
 * worked out, while the remaining functions each compute one separate figure for the listings.
 */
#include "vocabulary/tariff_valuation.h"

namespace ips::tariff {

namespace {

// The value kept, without sign, in a field of `whole` digits and `decimals`.
Decimal kept(const Decimal& v, size_t whole, int decimals) {
  return kept_in(v.abs(), whole + static_cast<size_t>(decimals), decimals);
}

const Decimal kHundred = Decimal::whole(100);

// A component of a surgical group: cut to whole units, then to the nearest
// hundred, half up.
Decimal group_component(const Decimal& amount, const Decimal& daily_wage, const Decimal& factor) {
  // The cut comes before the rounding: 12349.99 becomes 12349, then 123.49, 123 and finally 12300,
  // while 12350 gives 12400.
  Decimal component = kept(amount * daily_wage * factor, 9, 0);
  return Decimal::divide(component, kHundred, 2).rounded(0) * kHundred;
}

}  // namespace

Decimal daily_minimum_wage(const Decimal& monthly) {
  return kept(Decimal::divide(monthly.abs(), Decimal::whole(30), 3).rounded(2), 6, 2);
}

Decimal slot_percentage(const Entry& e, const Terms& t) {
  char slot = e.percentage_slot;
  // Type 3 with a blank slot reads as slot "3". A type of 0 stays "0" and falls to the range check
  // below, which also guards the array index.
  if (slot == ' ' || slot == '0') slot = static_cast<char>('0' + e.type);
  if (slot < '1' || slot > '0' + kSlots) return Decimal(0, 2);
  return t.percentage[slot - '1'];
}

Valuation value_entry(const Entry& e, const Terms& t, const Decimal& daily_wage) {
  Valuation v;
  v.percentage = kept(slot_percentage(e, t), 3, 2);
  // Decimals of the percentage don't reach the factor: 85.50 gives 0.85, and 0.75 gives zero.
  v.factor = Decimal::divide(Decimal::whole(v.percentage.to_int()), kHundred, 2);
  v.value = Decimal::whole(0);
  v.value_without_percentage = Decimal::whole(0);
  // Leaves before the division by the factor further down.
  if (v.factor.is_zero()) return v;
  switch (e.form) {
    case '1': {
      // The three unit values are added first and cut to whole units after: three of 0.50 make 1,
      // not 0.
      Decimal points = kept(Decimal::whole((t.unit_value[0] + t.unit_value[1] + t.unit_value[2]).to_int()), 9, 0);
      v.value = (e.amount * points * v.factor).rounded(0);
      break;
    }
    case '2': {
      long long group = kept(Decimal::whole(e.amount.to_int()), 6, 0).to_int();
      // A group number outside the table is priced as group 1, which also keeps the index in
      // range.
      if (group < 1 || group > kSurgicalGroups) group = 1;
      // Each amount is rounded to hundreds on its own before it is added, so the total can differ
      // from rounding the sum once.
      for (const Decimal& amount : t.group_amount[group - 1])
        v.value = kept(v.value + group_component(amount, daily_wage, v.factor), 9, 0);
      break;
    }
    case '3': v.value = (e.amount * v.factor).rounded(0); break;
    case '4': v.value = (e.amount * daily_wage * v.factor).rounded(0); break;
    default: return v;
  }
  v.value = kept(v.value, 9, 0);
  // Undoes the factor on the value already rounded: 850 at 0.85 gives 1000.
  v.value_without_percentage = kept(Decimal::divide(v.value, v.factor, 0), 9, 0);
  return v;
}

Decimal percentage_shown(const Decimal& percentage) {
  // Without this case 100.00 would show as 0.00.
  if (percentage == kHundred) return percentage;
  return kept(percentage - kHundred, 3, 2);
}

Decimal price_in_minimum_wages(const Decimal& amount, const Decimal& daily_wage) {
  Decimal product = kept((amount * daily_wage).rounded(2), 11, 2);
  Decimal hundreds = kept(Decimal::divide(product, kHundred, 4).rounded(0), 9, 0);
  return kept(hundreds * kHundred, 11, 0);
}

Decimal minimum_wage_value(const Decimal& amount, const Decimal& monthly_wage) {
  // Dividing by 3000 takes the thirtieth and the hundredth in one step: 2 x 1000000 / 3000 is
  // 666.67, rounded to 667, and the result is 66700.
  Decimal thirtieths = kept(Decimal::divide(amount * monthly_wage.abs(), Decimal::whole(3000), 1).rounded(0), 12, 0);
  return kept(thirtieths * kHundred, 12, 0);
}

Decimal amount_at_percentage(const Decimal& amount, const Decimal& percentage) {
  return kept(Decimal::divide(amount * percentage, kHundred, 2), 12, 2);
}

}  // namespace ips::tariff
