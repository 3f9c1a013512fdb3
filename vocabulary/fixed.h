// Fixed-width text and numbers: the vocabulary every endpoint speaks.
//
// Text fields are left-aligned and padded with blanks.  Digit fields hold
// zoned decimals: one ASCII digit per byte, right-aligned with leading zeros;
// a signed field carries its sign in the high half of its last byte (0x4 for
// plus or zero, 0x5 for minus), so zero in ten digits is "000000000@" and -125
// in five digits is "0012U".  Moves follow COBOL's MOVE rules: text is cut or
// padded on the right; numbers are aligned on the decimal point, losing
// high-order digits and low-order decimals that do not fit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ips {

// ---- text --------------------------------------------------------------

// `s` cut or blank-padded to `n` characters.
std::string fit(std::string_view s, size_t n);
// MOVE of text into a field of `n` bytes at `dst`.
void move_text(char* dst, size_t n, std::string_view s);
// `s` without its trailing blanks.
std::string_view rtrim(std::string_view s);
// `s` without leading and trailing blanks.
std::string_view trim(std::string_view s);
// True when every byte is a blank (an empty text is blank).
bool is_blank(std::string_view s);
// True when a field was never written: all blanks or all NUL bytes.
bool is_unwritten(std::string_view s);
// Every `from` byte of `s` replaced by `to`.
void replace_all(std::string& s, char from, char to);
// Every occurrence of `from` replaced by `to` (same length or not).
std::string replace_text(std::string_view s, std::string_view from, std::string_view to);
// INSPECT ... REPLACING FIRST of a run: the first place, searched from the
// left, where `n` copies of `c` follow one another wholly inside `s` takes
// `value` cut or blank-padded to `n`.  Nothing changes, and the answer is
// false, when `s` has no such place (or `n` is 0).  The copies may be what an
// earlier replacement left: a value ending in `c` starts a run.
bool replace_first_run(std::string& s, char c, size_t n, std::string_view value);
// Text up to (not including) the first blank; all of `s` when it has none.
std::string_view up_to_blank(std::string_view s);
// Upper-cases a-z only (accented letters and other bytes stay).
std::string upper_ascii(std::string_view s);
// True when `value` is one of `choices` ("11", "12", ...).
inline bool one_of(std::string_view value, std::initializer_list<std::string_view> choices) {
  for (std::string_view c : choices)
    if (value == c) return true;
  return false;
}
// True when `c` is one of the characters of `set` (a NUL never is).
inline bool one_of(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

// ---- exact decimals ------------------------------------------------------

namespace decimal_detail {
constexpr __int128 ten_to(int n) { return n <= 0 ? 1 : 10 * ten_to(n - 1); }
}  // namespace decimal_detail

// An exact decimal number: an integer count of 10^-scale units.  Money never
// goes through floating point.
//
// Every Decimal holds at most 38 digits (|units| < 10^38) and 0 to 38
// decimals, and every operation is defined for every pair of them: nothing
// here wraps, traps or divides by zero.  A result of more digits is cut the
// way a MOVE cuts it: where the operation chooses the decimals (+, -, *) its
// lowest decimals go first, then, with no decimals left, its highest digits;
// where the caller names the decimals (rescaled, rounded, divide) the value
// at those decimals keeps its last 38 digits.  A field of n digits with d
// decimals therefore receives exactly the digits of the whole result
// whenever its whole digits and the result's kept decimals fit in 38.
class Decimal {
 public:
  static constexpr int kDigits = 38;
  static constexpr int kMaxScale = 38;

  constexpr Decimal() = default;
  // Units past 38 digits keep their last 38 (sign kept); a scale outside 0..38
  // is taken as the nearer end (the units as given).
  constexpr Decimal(__int128 units, int scale)
      : units_(units < kLimit && units > -kLimit ? units : units % kLimit),
        scale_(scale < 0 ? 0 : (scale > kMaxScale ? kMaxScale : scale)) {}
  static constexpr Decimal whole(long long v) { return Decimal(v, 0); }

  // Below 10^38 in size: what a caller does with the units itself (a
  // product, a sum of many) can pass the 128 bits that the operations here
  // never do.
  __int128 units() const { return units_; }
  int scale() const { return scale_; }
  bool is_zero() const { return units_ == 0; }
  bool negative() const { return units_ < 0; }

  // The same value with `scale` decimals: extra decimals are cut (truncated
  // toward zero, as a MOVE does), missing ones are zeros; at that scale the
  // last 38 digits are kept.
  Decimal rescaled(int scale) const;
  // Rounded half away from zero to `scale` decimals (ROUNDED).
  Decimal rounded(int scale) const;
  // The whole part, truncated toward zero, as a field of 18 digits keeps it:
  // its last 18 digits with its sign (so |to_int()| < 10^18 always).
  long long to_int() const;
  Decimal abs() const { return Decimal(units_ < 0 ? -units_ : units_, scale_); }

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  Decimal operator-() const { return Decimal(-units_, scale_); }
  // a / b with `scale` decimals, truncated toward zero.  A zero divisor gives
  // zero: a caller for whom that is a refusal (DIVIDE ... ON SIZE ERROR)
  // tests b.is_zero() itself.
  static Decimal divide(const Decimal& a, const Decimal& b, int scale);
  // Exact for every pair, whatever their scales.
  friend int compare(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
  friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }
  friend bool operator>(const Decimal& a, const Decimal& b) { return compare(a, b) > 0; }
  friend bool operator<=(const Decimal& a, const Decimal& b) { return compare(a, b) <= 0; }
  friend bool operator>=(const Decimal& a, const Decimal& b) { return compare(a, b) >= 0; }

  // Plain text: "-12.50", "0", "3.1".
  std::string str() const;

 private:
  static constexpr __int128 kLimit = decimal_detail::ten_to(kDigits);

  __int128 units_ = 0;
  int scale_ = 0;
};

// The runtime's text-to-number conversion, as used for request items and
// imported fields: leading and trailing blanks skipped, an optional sign
// ("+" or "-", in front or behind), digits with at most one decimal point;
// any other character is passed over (a second point too).  An empty or
// blank text is zero.  Any text is read, of any length: the whole part keeps
// its last 38 digits (the last n of them are what a MOVE puts in a field of
// n whole digits), then the decimals follow in the room the whole part
// leaves in 38 digits, the lower ones cut (truncated, as a MOVE cuts them).
Decimal text_to_number(std::string_view s);
// The same, keeping only the whole part and dropping the sign.
Decimal text_to_unsigned_whole(std::string_view s);

// ---- zoned digit fields --------------------------------------------------

// The one rule for a byte in a digit position: it stands for the digit of
// its low four bits.  A digit is itself; a blank, "@" and "P" (a zoned sign
// on zero) stand for 0; "A".."I" and "Q".."Y" (zoned signs) for 1..9.  A byte
// whose low four bits are above 9 stands for that value (10..15), as the
// runtime reads it: it is not brought into 0..9.
inline int digit_value(char c) { return static_cast<unsigned char>(c) & 0x0F; }
// The byte written as a digit character: the zone of the digits ("0" =
// hexadecimal 30) with the byte's low four bits.  A digit stays, a blank
// becomes "0", a zoned sign loses its sign.
inline char as_digit(char c) { return static_cast<char>(0x30 | digit_value(c)); }

// MOVE of a number into an unsigned field of `n` digits with `decimals` of
// them after the point: sign dropped, high-order digits lost.
void move_unsigned(char* dst, size_t n, int decimals, const Decimal& v);
// MOVE into a signed field: the last byte carries the sign.
void move_signed(char* dst, size_t n, int decimals, const Decimal& v);
// The value of an unsigned field; every byte counts as digit_value of it
// (a blank reads 0), as the runtime reads a bad field; of a field wider than
// 38 digits the last 38 count.
Decimal read_unsigned(const char* src, size_t n, int decimals);
// The value of a signed field (sign in the high half of the last byte; a
// plain ASCII digit there reads as plus).
Decimal read_signed(const char* src, size_t n, int decimals);
// `n` digits of an unsigned whole number, leading zeros: digits(7, 3) = "007"
// (high-order digits that do not fit are lost, as in a MOVE).
std::string digits(long long v, size_t n);
// Text right-aligned in `n` characters with "0" in front: zero_padded("123",
// 5) = "00123"; a longer text keeps its last `n` characters.
std::string zero_padded(std::string_view s, size_t n);
// A numeric field copied into an answer or key made unsigned: every byte
// copied, the last one as_digit (a blank becomes "0").
std::string unsigned_image(std::string_view field);
// True when every byte is "0".."9".
bool all_digits(std::string_view s);
// True when the text is a signed digit field as stored: every byte a digit
// but the last, which is a digit (plus) or a digit with its sign zone ("@"
// and "A".."I" plus, "P".."Y" minus).
bool signed_digits_image(std::string_view s);

// ---- edited numbers ------------------------------------------------------

// The value edited by a COBOL picture: 9 Z * , . B 0 / + - CR DB $ and
// repetitions such as "Z(5)9.99" (a count above 4,096 counts 4,096; only
// its digits count).  Floating "+", "-" and "$" strings,
// zero suppression up to the decimal point, BLANK WHEN ZERO for pictures
// of only Z's and editing characters.  The point is ".".
std::string edit(const Decimal& v, std::string_view picture);

// The older screens' edited amount: the magnitude (no sign) at `whole`
// integer positions (higher digits lost), ".", two decimals (lower ones cut);
// leading zeros are blanks, the units digit too, and zero is all blanks
// (`whole` + 3 characters).  1234.5 at 10 gives "      1234.50", 0.05 ".05".
std::string edited_amount(const Decimal& v, size_t whole);
// The value kept in a signed field of `n` digits, `decimals` of them after
// the point: lower decimals cut, higher digits lost (a MOVE and back).
Decimal kept_in(const Decimal& v, size_t n, int decimals);

// A digit field's stored characters edited "Z...Z.99" as they stand (no
// conversion to a number first): the last character made a plain digit
// (unsigned_image), the whole part taken at `whole` positions ("0" in front
// when the field has fewer), every "0" or blank before its first other
// character shown as a blank, then "." and the `decimals` last characters.
// All blanks when every character is "0" or blank.  The 14 characters
// "00000000123450" at 13 whole positions give "         1234.50".
std::string edit_stored_digits(std::string_view field, size_t whole, size_t decimals);

}  // namespace ips
