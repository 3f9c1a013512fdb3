// Numbers typed into a form, checked before they go into a record: a value
// that is not a number, or that does not fit its field, is no value at all,
// so the save refuses it instead of storing another number.
#pragma once

#include <optional>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips {

// A whole number: digits only, blanks around them allowed; a blank text is
// zero.  Nothing when it holds any other character or more than `digits`
// significant digits.
std::optional<Decimal> whole_number_text(std::string_view text, int digits);

// A currency amount: an optional "$" (blanks may follow it), digits with ","
// between groups of three, an optional "." before the decimals; blanks around
// it allowed; a blank text is zero.  Decimals beyond `decimals` are dropped,
// not rounded.  Nothing when it is not such an amount (a sign, a letter, a
// second point, a misplaced ",") or has more than `digits` whole digits.
std::optional<Decimal> amount_text(std::string_view text, int digits, int decimals);

// A money amount as the voucher screens send it: blanks around it; an
// optional "$"; one optional sign, "+" or "-" before the number (before or
// after the "$") or after it, or "CR" or "DB" after it for a negative value;
// digits, "," between them ignored, "." before the decimals.  Decimals beyond
// `decimals` are dropped, not rounded; the whole part is kept whole (a MOVE
// into the field drops the high-order digits that do not fit).  A blank text
// is zero; zero is never negative.  Nothing when the text is no such amount
// (a letter, two signs, a second point, no digit at all).
std::optional<Decimal> money_text(std::string_view text, int decimals);

}  // namespace ips
