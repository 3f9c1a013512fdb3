// The valuation of a tariff-table entry under a tariff agreement, as every
// tariff listing shows it: the percentage the agreement applies, the factor,
// the value by the entry's liquidation form and the value without the
// percentage; and the listings' own figures in minimum wages.  All of it is
// exact decimal arithmetic: a product of a 14-digit amount, a 9-digit point
// value and a factor reaches 26 digits before it is rounded or cut, and a
// result keeps the low-order digits of its field, as a MOVE does.
//
//   tariff::Terms terms = ...;                          // from the agreement
//   tariff::Valuation v = tariff::value_entry({type, form, amount, slot}, terms, daily);
#pragma once

#include "vocabulary/fixed.h"

namespace ips::tariff {

inline constexpr int kSlots = 6;          // linked-tariff slots of an agreement
inline constexpr int kSurgicalGroups = 29; // surgery rows priced by group
inline constexpr int kGroupAmounts = 5;   // amounts of a row that a group adds up

// What an agreement says for the valuation.
struct Terms {
  // The percentage of each linked-tariff slot (3 whole digits, 2 decimals).
  Decimal percentage[kSlots];
  // The three unit values (the first three amounts of surgery row 30).
  Decimal unit_value[3];
  // The first five amounts of surgery rows 1 to 29, in daily minimum wages.
  Decimal group_amount[kSurgicalGroups][kGroupAmounts];
};

// What an entry says for the valuation.
struct Entry {
  int type = 0;            // 1 to 6 (a listing counts a type above 6 as 6)
  char form = ' ';         // "1" points, "2" surgical group, "3" value, "4" minimum wages
  Decimal amount;          // 12 whole digits, 2 decimals
  char percentage_slot = ' ';  // blank or "0": the entry's type; "1".."6": that slot; "9": none
};

struct Valuation {
  Decimal percentage;  // 3 + 2 digits
  Decimal factor;      // the percentage's whole part / 100
  Decimal value;       // 9 whole digits
  Decimal value_without_percentage;  // value / factor, 9 whole digits
};

// The monthly minimum wage / 30, rounded half up to hundredths, without its
// sign, kept in 6 whole and 2 decimal digits.
Decimal daily_minimum_wage(const Decimal& monthly);

// The percentage of an entry's slot: 0 for slot "9" and for a slot that
// names no slot of the agreement (7, 8 or no digit).
Decimal slot_percentage(const Entry& e, const Terms& t);
// The valuation.  A form outside 1 to 4, a slot that names none (7, 8, not a
// digit) or a zero factor give the value 0 and the value without
// percentage 0.
Valuation value_entry(const Entry& e, const Terms& t, const Decimal& daily_wage);

// The distance of a percentage from 100.00, shown as the agreement report's
// percentage: 100.00 itself shows 100.00, 85 and 115 both 15.00, 0 100.00.
Decimal percentage_shown(const Decimal& percentage);

// The price of an entry counted in daily minimum wages, in whole hundreds:
// amount x daily wage rounded to hundredths (11 whole digits kept), /100
// rounded to a whole number (9 digits kept), x100.
Decimal price_in_minimum_wages(const Decimal& amount, const Decimal& daily_wage);
// The same counted in thirtieths of the monthly minimum wage: amount x
// monthly / 3000 rounded to a whole number, x100, 12 digits kept.
Decimal minimum_wage_value(const Decimal& amount, const Decimal& monthly_wage);
// An entry amount under a percentage: amount x percentage / 100, cut to
// hundredths, unsigned, 12 whole digits kept.
Decimal amount_at_percentage(const Decimal& amount, const Decimal& percentage);

}  // namespace ips::tariff
