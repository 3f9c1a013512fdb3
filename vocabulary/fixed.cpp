#include "vocabulary/fixed.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ips {

// ---- text --------------------------------------------------------------

std::string fit(std::string_view s, size_t n) {
  std::string out(n, ' ');
  size_t k = std::min(n, s.size());
  if (k > 0) std::memcpy(out.data(), s.data(), k);  // an empty view may have no data
  return out;
}

void move_text(char* dst, size_t n, std::string_view s) {
  size_t k = std::min(n, s.size());
  if (k > 0) std::memcpy(dst, s.data(), k);
  if (k < n) std::memset(dst + k, ' ', n - k);
}

std::string_view rtrim(std::string_view s) {
  // Names and fields are wide and mostly blank at the end: eight blanks at a
  // time, then the last few one by one.
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  size_t n = s.size();
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + n - 8, 8);
    if (w != kBlanks) break;
    n -= 8;
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return rtrim(s.substr(b));
}

bool is_blank(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

bool is_unwritten(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos || s.find_first_not_of('\0') == std::string_view::npos;
}

void replace_all(std::string& s, char from, char to) {
  for (char& c : s)
    if (c == from) c = to;
}

std::string replace_text(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

bool replace_first_run(std::string& s, char c, size_t n, std::string_view value) {
  if (n == 0) return false;
  const size_t at = s.find(std::string(n, c));
  if (at == std::string::npos) return false;
  move_text(s.data() + at, n, value);
  return true;
}

std::string_view up_to_blank(std::string_view s) {
  size_t p = s.find(' ');
  return p == std::string_view::npos ? s : s.substr(0, p);
}

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// ---- exact decimals ------------------------------------------------------

namespace {

using u128 = unsigned __int128;
constexpr int kDigits = Decimal::kDigits;

constexpr std::array<__int128, kDigits + 1> kPowers = [] {
  std::array<__int128, kDigits + 1> t{};
  t[0] = 1;
  for (int i = 1; i <= kDigits; ++i) t[static_cast<size_t>(i)] = t[static_cast<size_t>(i - 1)] * 10;
  return t;
}();
constexpr __int128 kLimit = kPowers[kDigits];  // 10^38: no Decimal reaches it
static_assert(kLimit == decimal_detail::ten_to(kDigits));

// 10^n for n in 0..38 (every caller's n is a difference of two scales, or
// 38 less one).
inline __int128 pow10(int n) { return kPowers[static_cast<size_t>(n)]; }

int bounded_scale(int scale) { return scale < 0 ? 0 : (scale > Decimal::kMaxScale ? Decimal::kMaxScale : scale); }

__int128 magnitude(__int128 u) { return u < 0 ? -u : u; }

// True when u * 10^k (k in 0..38) still holds in 38 digits.
bool fits_up(__int128 u, int k) {
  const __int128 room = pow10(kDigits - k);
  return u < room && u > -room;
}

bool fits_64(__int128 u) { return u == static_cast<int64_t>(u); }

// ---- wide values: exact results of up to 76 digits, before they are cut
// to 38.  Four limbs of 19 digits, the lowest first.
constexpr uint64_t kLimbBase = 10000000000000000000ull;  // 10^19
constexpr int kLimbDigits = 19;
struct Wide {
  uint64_t limb[4] = {0, 0, 0, 0};
};

// a * b, for a < 10^38 and b <= 10^38 (so the product is below 10^76).
Wide times(u128 a, u128 b) {
  const u128 base = kLimbBase;
  const u128 a0 = a % base, a1 = a / base, b0 = b % base, b1 = b / base;
  Wide w;
  u128 c = a0 * b0;
  w.limb[0] = static_cast<uint64_t>(c % base);
  c = c / base + a1 * b0;  // each partial product is below 10^38; their sum below 3 * 10^38
  c += a0 * b1;
  w.limb[1] = static_cast<uint64_t>(c % base);
  c = c / base + a1 * b1;
  w.limb[2] = static_cast<uint64_t>(c % base);
  w.limb[3] = static_cast<uint64_t>(c / base);
  return w;
}

// x + y, for a sum below 10^76.
Wide plus(const Wide& x, const Wide& y) {
  Wide w;
  uint64_t carry = 0;
  for (int i = 0; i < 4; ++i) {
    const u128 d = static_cast<u128>(x.limb[i]) + y.limb[i] + carry;  // below 2 * 10^19
    carry = d >= kLimbBase ? 1 : 0;
    w.limb[i] = static_cast<uint64_t>(d - carry * kLimbBase);
  }
  return w;
}

int compare_wide(const Wide& x, const Wide& y) {
  for (int i = 3; i >= 0; --i)
    if (x.limb[i] != y.limb[i]) return x.limb[i] < y.limb[i] ? -1 : 1;
  return 0;
}

// x - y, for x >= y.
Wide minus(const Wide& x, const Wide& y) {
  Wide w;
  uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    const uint64_t take = y.limb[i] + borrow;  // at most 10^19
    borrow = x.limb[i] < take ? 1 : 0;
    w.limb[i] = borrow ? x.limb[i] + (kLimbBase - take) : x.limb[i] - take;
  }
  return w;
}

int digit_count(uint64_t v) {
  int n = 0;
  for (; v > 0; v /= 10) ++n;
  return n;
}

int digit_count(const Wide& w) {
  for (int i = 3; i >= 0; --i)
    if (w.limb[i] != 0) return i * kLimbDigits + digit_count(w.limb[i]);
  return 0;
}

// w / 10^k, truncated (k in 0..76).
void cut_digits(Wide& w, int k) {
  const int limbs = k / kLimbDigits, rest = k % kLimbDigits;
  for (int i = 0; i < 4; ++i) w.limb[i] = i + limbs < 4 ? w.limb[i + limbs] : 0;
  if (rest == 0) return;
  const uint64_t p = static_cast<uint64_t>(pow10(rest));
  u128 carry = 0;  // below p <= 10^18
  for (int i = 3; i >= 0; --i) {
    const u128 d = carry * kLimbBase + w.limb[i];
    w.limb[i] = static_cast<uint64_t>(d / p);
    carry = d % p;
  }
}

// The exact result `w` (minus when `negative`) at `scale` decimals, kept in
// a Decimal: decimals past 38 cut, then the lowest decimals while it has
// more than 38 digits, then, with none left, its highest digits.
Decimal kept_result(bool negative, Wide w, int scale) {
  if (scale > Decimal::kMaxScale) {
    cut_digits(w, scale - Decimal::kMaxScale);
    scale = Decimal::kMaxScale;
  }
  const int extra = digit_count(w) - kDigits;
  if (extra > 0 && scale > 0) {
    const int k = std::min(extra, scale);
    cut_digits(w, k);
    scale -= k;
  }
  const __int128 u = static_cast<__int128>(static_cast<u128>(w.limb[1]) * kLimbBase + w.limb[0]);
  return Decimal(negative ? -u : u, scale);
}

// a + b at `scale` decimals (the larger of theirs) when the sum or a
// rescaled term passes 38 digits.
Decimal wide_sum(const Decimal& a, const Decimal& b, int scale) {
  const Wide x = times(static_cast<u128>(magnitude(a.units())), static_cast<u128>(pow10(scale - a.scale())));
  const Wide y = times(static_cast<u128>(magnitude(b.units())), static_cast<u128>(pow10(scale - b.scale())));
  if (a.negative() == b.negative()) return kept_result(a.negative(), plus(x, y), scale);
  if (compare_wide(x, y) >= 0) return kept_result(a.negative(), minus(x, y), scale);
  return kept_result(b.negative(), minus(y, x), scale);
}

// The last 38 digits of u * 10 + digit (u < 10^38, digit at most 15).
__int128 shifted_in(__int128 u, int digit) {
  if (u >= pow10(kDigits - 1)) u %= pow10(kDigits - 1);
  return u * 10 + digit;  // below 10^38 + 15
}

// a * 10^shift / b truncated, at `scale` decimals, its last 38 digits: the
// long division of the remainder one digit at a time (b is not zero).  Ten
// times the remainder can pass 128 bits, so it is taken as ten additions,
// each brought below b.
Decimal wide_quotient(__int128 a, __int128 b, int shift, int scale) {
  const u128 d = static_cast<u128>(magnitude(b));
  __int128 q = magnitude(a) / magnitude(b);
  u128 r = static_cast<u128>(magnitude(a)) % d;
  for (int i = 0; i < shift; ++i) {
    u128 ten_r = 0;  // below d: 10 r = digit * d + ten_r
    int digit = 0;
    for (int t = 0; t < 10; ++t) {
      ten_r += r;  // below 2 d < 2 * 10^38
      if (ten_r >= d) {
        ten_r -= d;
        ++digit;
      }
    }
    r = ten_r;
    q = shifted_in(q, digit);
  }
  return Decimal((a < 0) != (b < 0) ? -q : q, scale);
}

}  // namespace

Decimal Decimal::rescaled(int scale) const {
  scale = bounded_scale(scale);
  if (scale == scale_) return *this;
  if (scale > scale_) {
    const int k = scale - scale_;
    if (fits_up(units_, k)) return Decimal(units_ * pow10(k), scale);
    return Decimal(units_ % pow10(kDigits - k) * pow10(k), scale);  // its last 38 digits
  }
  const int k = scale_ - scale;
  if (k <= 18 && fits_64(units_))
    return Decimal(static_cast<int64_t>(units_) / static_cast<int64_t>(pow10(k)), scale);
  return Decimal(units_ / pow10(k), scale);
}

Decimal Decimal::rounded(int scale) const {
  scale = bounded_scale(scale);
  if (scale >= scale_) return rescaled(scale);
  const __int128 p = pow10(scale_ - scale);
  __int128 q = units_ / p, r = units_ % p;
  if (r < 0) r = -r;
  if (r >= p - r) q += (units_ < 0 ? -1 : 1);
  return Decimal(q, scale);
}

long long Decimal::to_int() const {
  constexpr __int128 kField = 1000000000000000000LL;  // 10^18
  const __int128 w = scale_ == 0 ? units_ : units_ / pow10(scale_);
  return static_cast<long long>(w < kField && w > -kField ? w : w % kField);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  const int s = std::max(a.scale_, b.scale_);
  __int128 x = a.units_, y = b.units_;
  if (a.scale_ != s) {
    if (!fits_up(x, s - a.scale_)) return wide_sum(a, b, s);
    x *= pow10(s - a.scale_);
  }
  if (b.scale_ != s) {
    if (!fits_up(y, s - b.scale_)) return wide_sum(a, b, s);
    y *= pow10(s - b.scale_);
  }
  __int128 r;
  if (__builtin_add_overflow(x, y, &r) || r >= kLimit || r <= -kLimit) return wide_sum(a, b, s);
  return Decimal(r, s);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  const int s = a.scale_ + b.scale_;
  if (fits_64(a.units_) && fits_64(b.units_)) {
    // Below 2^126, itself below 10^38.
    const __int128 p = a.units_ * b.units_;
    if (s <= Decimal::kMaxScale) return Decimal(p, s);
    return Decimal(p / pow10(s - Decimal::kMaxScale), Decimal::kMaxScale);
  }
  return kept_result(a.negative() != b.negative(),
                     times(static_cast<u128>(magnitude(a.units_)), static_cast<u128>(magnitude(b.units_))), s);
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int scale) {
  // a.u/10^as / (b.u/10^bs) = a.u*10^(bs+scale-as) / b.u  in units of 10^-scale
  scale = bounded_scale(scale);
  if (b.units_ == 0) return Decimal(0, scale);
  const int shift = b.scale_ + scale - a.scale_;  // -38 to 76
  if (shift >= 0) {
    if (shift <= kDigits && fits_up(a.units_, shift)) return Decimal(a.units_ * pow10(shift) / b.units_, scale);
    return wide_quotient(a.units_, b.units_, shift, scale);
  }
  // A divisor of 38 digits or more once shifted is above any dividend.
  if (!fits_up(b.units_, -shift)) return Decimal(0, scale);
  return Decimal(a.units_ / (b.units_ * pow10(-shift)), scale);
}

int compare(const Decimal& a, const Decimal& b) {
  __int128 x = a.units_, y = b.units_;
  // A term that passes 38 digits at the other's scale is the larger one in
  // size (it is not zero), so its sign decides.
  if (a.scale_ < b.scale_) {
    if (!fits_up(x, b.scale_ - a.scale_)) return x < 0 ? -1 : 1;
    x *= pow10(b.scale_ - a.scale_);
  } else if (b.scale_ < a.scale_) {
    if (!fits_up(y, a.scale_ - b.scale_)) return y < 0 ? 1 : -1;
    y *= pow10(a.scale_ - b.scale_);
  }
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::string Decimal::str() const {
  __int128 u = units_ < 0 ? -units_ : units_;
  std::string d;
  do {
    d.insert(d.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    u /= 10;
  } while (u > 0);
  while (static_cast<int>(d.size()) <= scale_) d.insert(d.begin(), '0');
  if (scale_ > 0) d.insert(d.end() - scale_, '.');
  if (units_ < 0) d.insert(d.begin(), '-');
  return d;
}

namespace {
// The reading of a text of at most 18 characters: no bound can be reached,
// and the digits fit 64 bits.
Decimal short_text_to_number(std::string_view s) {
  bool neg = false, point = false;
  uint64_t w = 0;
  int scale = 0;
  for (char c : s) {
    const unsigned d = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    if (d <= 9) {
      w = w * 10 + d;
      scale += point;
    } else if (c == '-') {
      neg = true;
    } else if (c == '.' && !point) {
      point = true;
    }
  }
  const __int128 u = static_cast<__int128>(w);
  return Decimal(neg ? -u : u, scale);
}
}  // namespace

Decimal text_to_number(std::string_view s) {
  s = trim(s);
  if (s.size() <= 18) return short_text_to_number(s);
  bool neg = false, point = false;
  __int128 u = 0;
  // `held`: the digits of u from its first one that is not zero; u < 10^held.
  int scale = 0, held = 0;
  for (char c : s) {
    const unsigned d = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    if (d <= 9) {
      // Past 38 digits a whole digit pushes out the highest one; a decimal
      // past the room left is cut.
      if (held < kDigits && scale < Decimal::kMaxScale) {
        u = u * 10 + d;
        scale += point;
        held += u != 0;
      } else if (!point) {
        u = shifted_in(u, static_cast<int>(d));
      }
    } else if (c == '-') {
      neg = true;
    } else if (c == '.' && !point) {
      point = true;
    }
  }
  return Decimal(neg ? -u : u, scale);
}

Decimal text_to_unsigned_whole(std::string_view s) {
  return text_to_number(s).abs().rescaled(0);
}

// ---- zoned digit fields --------------------------------------------------

namespace {
// The last `n` digits of |v| at `decimals` decimals, as ASCII.
void put_digits(char* dst, size_t n, int decimals, const Decimal& v) {
  __int128 u = v.rescaled(decimals).units();
  if (u < 0) u = -u;
  if (u <= static_cast<__int128>(UINT64_MAX)) {
    // Most values fit 64 bits, whose divisions by ten are multiplications.
    uint64_t w = static_cast<uint64_t>(u);
    for (size_t i = n; i > 0; --i) {
      dst[i - 1] = static_cast<char>('0' + static_cast<int>(w % 10));
      w /= 10;
    }
    return;
  }
  for (size_t i = n; i > 0; --i) {
    dst[i - 1] = static_cast<char>('0' + static_cast<int>(u % 10));
    u /= 10;
  }
}
}  // namespace

void move_unsigned(char* dst, size_t n, int decimals, const Decimal& v) {
  if (n == 0) return;
  put_digits(dst, n, decimals, v);
}

void move_signed(char* dst, size_t n, int decimals, const Decimal& v) {
  if (n == 0) return;
  put_digits(dst, n, decimals, v);
  // A value whose kept digits are all zero is stored as plus zero.
  bool zero = true;
  for (size_t i = 0; i < n; ++i)
    if (dst[i] != '0') zero = false;
  int digit = dst[n - 1] - '0';
  bool minus = v.negative() && !zero;
  dst[n - 1] = static_cast<char>((minus ? 0x50 : 0x40) | digit);
}

Decimal read_unsigned(const char* src, size_t n, int decimals) {
  if (n <= 18) {
    // Below 1.7 * 10^18 even with every byte at 15: 64 bits.
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i) w = w * 10 + static_cast<uint64_t>(digit_value(src[i]));
    return Decimal(static_cast<__int128>(w), decimals);
  }
  __int128 u = 0;
  for (size_t i = 0; i < n; ++i) {
    u = shifted_in(u, digit_value(src[i]));
    if (u >= kLimit) u -= kLimit;
  }
  return Decimal(u, decimals);
}

Decimal read_signed(const char* src, size_t n, int decimals) {
  if (n == 0) return Decimal(0, decimals);
  Decimal v = read_unsigned(src, n, decimals);
  unsigned char last = static_cast<unsigned char>(src[n - 1]);
  bool minus = (last & 0xF0) == 0x50 || (last & 0xF0) == 0x70;
  return minus ? -v : v;
}

std::string digits(long long v, size_t n) {
  std::string out(n, '0');
  move_unsigned(out.data(), n, 0, Decimal::whole(v));
  return out;
}

std::string unsigned_image(std::string_view field) {
  std::string out(field);
  if (!out.empty()) out.back() = as_digit(out.back());
  return out;
}

std::string zero_padded(std::string_view s, size_t n) {
  if (s.size() >= n) return std::string(s.substr(s.size() - n));
  return std::string(n - s.size(), '0') + std::string(s);
}

bool all_digits(std::string_view s) {
  // Eight at a time: every byte's high half is 3, and adding 6 to each keeps
  // it so only for a low half of 0 to 9 (no byte carries into the next).
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull, kSixes = 0x0606060606060606ull;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if ((w & kHigh) != kThrees || ((w + kSixes) & kHigh) != kThrees) return false;
  }
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool signed_digits_image(std::string_view s) {
  if (s.empty() || !all_digits(s.substr(0, s.size() - 1))) return false;
  unsigned char last = static_cast<unsigned char>(s.back());
  unsigned zone = last & 0xF0;
  return (last & 0x0F) <= 9 && (zone == 0x30 || zone == 0x40 || zone == 0x50);
}

// ---- edited numbers ------------------------------------------------------

namespace {
std::string expand_picture(std::string_view pic) {
  std::string out;
  for (size_t i = 0; i < pic.size(); ++i) {
    char c = pic[i];
    if (c == '(' && !out.empty()) {
      size_t close = pic.find(')', i);
      if (close == std::string_view::npos) break;
      constexpr int kMostRepeated = 4096;
      int count = 0;
      for (size_t j = i + 1; j < close; ++j)
        if (pic[j] >= '0' && pic[j] <= '9') count = std::min(kMostRepeated, count * 10 + (pic[j] - '0'));
      out.append(static_cast<size_t>(std::max(0, count - 1)), out.back());
      i = close;
    } else {
      out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
  }
  return out;
}
}  // namespace

std::string edit(const Decimal& value, std::string_view picture) {
  std::string pic = expand_picture(picture);
  // Trailing sign symbols.
  std::string trailer;
  if (pic.size() >= 2 && (pic.compare(pic.size() - 2, 2, "CR") == 0 || pic.compare(pic.size() - 2, 2, "DB") == 0)) {
    trailer = pic.substr(pic.size() - 2);
    pic.resize(pic.size() - 2);
  }
  size_t point = pic.find('.');

  // Digit positions: 9, Z, *, and every floating symbol but the first of its run.
  char floating = 0;
  size_t first_float = std::string::npos;
  for (size_t i = 0; i < pic.size(); ++i) {
    char c = pic[i];
    if (c == '+' || c == '-' || c == '$') {
      size_t count = std::count(pic.begin(), pic.end(), c);
      if (count > 1) {
        floating = c;
        first_float = i;
      }
      break;
    }
    if (c == '9' || c == 'Z' || c == '*') break;
  }
  std::vector<size_t> digit_pos;
  for (size_t i = 0; i < pic.size(); ++i) {
    char c = pic[i];
    if (c == '9' || c == 'Z' || c == '*' || (floating && c == floating && i != first_float)) digit_pos.push_back(i);
  }
  // The decimals are the digit positions after the point (a sign written
  // after the digits is none).
  int decimals = 0;
  for (size_t p : digit_pos)
    if (point != std::string::npos && p > point) ++decimals;
  // A Decimal has at most 38 decimals: the positions past them are zeros.
  const int held = std::min(decimals, Decimal::kMaxScale);
  Decimal v = value.rescaled(held);
  bool neg = v.negative() && !v.is_zero();
  __int128 u = v.units() < 0 ? -v.units() : v.units();
  std::string dig(digit_pos.size(), '0');
  for (size_t i = dig.size() - static_cast<size_t>(decimals - held); i > 0; --i) {
    dig[i - 1] = static_cast<char>('0' + static_cast<int>(u % 10));
    u /= 10;
  }
  bool all_zero = dig.find_first_not_of('0') == std::string::npos;

  std::string out(pic.size(), ' ');
  bool only_suppress = pic.find('9') == std::string::npos;
  if (all_zero && only_suppress && pic.find('*') == std::string::npos) {
    // BLANK WHEN ZERO for a picture of Z's and floating symbols only.
    return std::string(pic.size() + trailer.size(), ' ');
  }
  // Walk left to right; suppression goes on until the first non-zero digit or
  // a 9, and stops at the decimal point only when the value is not zero.
  bool suppress = true;
  size_t di = 0;
  size_t last_suppressed = std::string::npos;
  for (size_t i = 0; i < pic.size(); ++i) {
    char c = pic[i];
    bool is_digit = di < digit_pos.size() && digit_pos[di] == i;
    if (is_digit) {
      char d = dig[di++];
      if (c == '9') suppress = false;
      if (suppress && d == '0' && !(c == '9')) {
        bool after_point = point != std::string::npos && i > point;
        if (after_point && !all_zero) {
          suppress = false;
          out[i] = d;
        } else {
          out[i] = (c == '*') ? '*' : ' ';
          last_suppressed = i;
        }
      } else {
        suppress = false;
        out[i] = d;
      }
      continue;
    }
    switch (c) {
      case '.':
        if (suppress && !all_zero) suppress = false;
        if (suppress) {
          out[i] = pic.find('*') != std::string::npos ? '*' : ' ';
          last_suppressed = i;
        } else {
          out[i] = '.';
        }
        break;
      case ',':
      case 'B':
      case '0':
      case '/': {
        char ins = c == 'B' ? ' ' : c;
        if (suppress) {
          out[i] = pic.find('*') != std::string::npos ? '*' : ' ';
          last_suppressed = i;
        } else {
          out[i] = ins;
        }
        break;
      }
      case '+':
        out[i] = neg ? '-' : '+';
        if (floating == '+') last_suppressed = i;
        break;
      case '-':
        out[i] = neg ? '-' : ' ';
        if (floating == '-') last_suppressed = i;
        break;
      case '$':
        out[i] = '$';
        if (floating == '$') last_suppressed = i;
        break;
      default:
        out[i] = c;
    }
  }
  if (floating) {
    // The floating symbol stands just left of the first digit shown.
    size_t first_shown = std::string::npos;
    for (size_t k = 0; k < digit_pos.size(); ++k)
      if (out[digit_pos[k]] != ' ') {
        first_shown = digit_pos[k];
        break;
      }
    char sym = floating == '$' ? '$' : (floating == '+' ? (neg ? '-' : '+') : (neg ? '-' : ' '));
    // The floating string ends at the decimal point: a value below one keeps
    // its point, with the symbol just before it.
    size_t end = first_shown;
    if (point != std::string::npos && (end == std::string::npos || end > point)) end = point;
    for (size_t i = first_float; i < pic.size() && (end == std::string::npos || i < end); ++i)
      if (pic[i] == floating || pic[i] == ',' || pic[i] == '.' || pic[i] == 'B' || pic[i] == '0' || pic[i] == '/')
        if (i != first_shown) out[i] = ' ';
    size_t at = end == std::string::npos ? pic.size() - 1 : (end == 0 ? 0 : end - 1);
    // Skip back over insertion characters that were kept.
    out[at] = sym;
  }
  (void)last_suppressed;
  if (!trailer.empty()) out += neg ? trailer : std::string(2, ' ');
  return out;
}

std::string edit_stored_digits(std::string_view field, size_t whole, size_t decimals) {
  std::string plain = unsigned_image(field);
  size_t have = plain.size() >= decimals ? plain.size() - decimals : 0;
  std::string int_part = plain.substr(0, have), dec_part = plain.substr(have);
  if (int_part.size() < whole) int_part.insert(0, whole - int_part.size(), '0');
  int_part = int_part.substr(int_part.size() - whole);
  dec_part.insert(0, decimals - dec_part.size(), '0');
  auto zero_or_blank = [](char c) { return c == '0' || c == ' '; };
  if (std::all_of(int_part.begin(), int_part.end(), zero_or_blank) &&
      std::all_of(dec_part.begin(), dec_part.end(), zero_or_blank))
    return std::string(whole + 1 + decimals, ' ');
  for (char& c : int_part) {
    if (!zero_or_blank(c)) break;
    c = ' ';
  }
  return int_part + "." + dec_part;
}

std::string edited_amount(const Decimal& v, size_t whole) {
  Decimal kept = kept_in(v.abs(), whole + 2, 2);
  return edit(kept, "Z(" + std::to_string(whole) + ").ZZ");
}

Decimal kept_in(const Decimal& v, size_t n, int decimals) {
  // What a field of n digits keeps of v (move_signed, then read_signed):
  // the last n digits of |v| at `decimals` decimals, minus when v is
  // negative and a kept digit is not zero.
  __int128 u = v.rescaled(decimals).units();
  if (u < 0) u = -u;
  if (n < 39) u %= pow10(static_cast<int>(n));  // 10^39 is past any value
  return Decimal(v.negative() && u != 0 ? -u : u, decimals);
}

}  // namespace ips
