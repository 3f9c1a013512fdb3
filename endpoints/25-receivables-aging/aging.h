// What the receivables agings share: the 360-day count, the kinds of lot of
// an invoice's postings, the edited amounts of their lists and the captions
// of the customer categories.  Each aging keeps its own category recoding and
// account tables; these are only the pieces that read the same in all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/fixed.h"

namespace ips::aging {

// A date's day number in the 360-day count: year x 360 + month x 30 + day
// (each digit read by its low four bits, so blanks count as zeros).
long long day_number(std::string_view yyyymmdd);
// Two digit characters as a number (blanks count as zeros).
int two_digits(std::string_view s);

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

// How a company's categories are captioned.
enum class Naming {
  None,          // no caption is formed
  Subaccount,    // "Subcuenta xx"
  EntityTypes,   // the entity-type table, "xx otros" for a code not in it
  Subaccounts,   // the receivable-subaccount table, "xx otros" for a code not in it
};
// The 40-character caption of category `code` (two characters).
std::string category_caption(Naming naming, std::string_view code);

}  // namespace ips::aging
