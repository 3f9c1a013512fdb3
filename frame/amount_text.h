// Numbers typed into a form, checked before they go into a record: a value
// that is not a number, or that does not fit its field, is no value at all,
// so the save refuses it instead of storing another number.
#pragma once

#include <optional>
#include <string_view>

#include "frame/fixed.h"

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

}  // namespace ips
