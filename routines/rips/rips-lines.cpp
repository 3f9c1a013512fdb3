// The RIPS file set: file names, line building and value forms.

#include "routines/rips/rips-lines.h"

#include <algorithm>

#include "frame/frame.h"
#include "frame/work_names.h"

namespace ips::rips {

NameField file_name(std::string_view code, std::string_view remittance6) {
  return joined_work_file_name(Request::export_folder(), {code, remittance6}, ".TXT", 35);
}

NameField work_file_name(std::string_view operator_code, std::string_view kind, std::string_view number) {
  return joined_work_file_name(Request::temp_folder(), {fit(operator_code, 4), kind, number}, ".TMP", 35);
}

// ---- the line -------------------------------------------------------------

Line& Line::add(std::string_view value, size_t width) {
  // A flag decides on the comma, not a test for empty text: a first field of width zero adds no
  // characters, yet the next one still needs its comma.
  if (fields_) text_ += ',';
  fields_ = true;
  text_ += fit(value, width);
  return *this;
}

Line& Line::add_protected(std::string_view value, size_t width) {
  protected_ = true;
  // The value is padded before its blanks are protected, so the padding takes part in the pairing:
  // "AB" at width 5 becomes "AB  *".
  return add(protect_blanks(fit(value, width)));
}

namespace {
bool dropped(char c, Drop drop) {
  if (c == ' ' || c == '\0') return true;
  switch (drop) {
    case Drop::Nothing:
      return false;
    case Drop::QuestionMarks:
      return c == '?';
    case Drop::ByteOrderMark:
      return c == '\xEF' || c == '\xBB' || c == '\xBF';
  }
  return false;
}
}  // namespace

std::string squeeze(std::string_view filled, Drop drop) {
  std::string out;
  out.reserve(filled.size());
  for (char c : filled)
    if (!dropped(c, drop)) out += c;
  return out;
}

// The order matters: a "*" turned into a blank before the squeeze would be removed by it, and
// padding added before it would vanish. The replacement covers the whole line, not only the
// protected fields.
std::string record(std::string_view filled, size_t length, Drop drop, bool protected_fields) {
  std::string out = squeeze(filled, drop);
  if (protected_fields) replace_all(out, '*', ' ');
  return fit(out, length);
}

std::string protect_blanks(std::string_view field) {
  std::string s(field);
  // Pairs of blanks from the left stay blanks; every single blank left over
  // becomes "*".
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != ' ') continue;
    // "A B" becomes "A*B"; two blanks between the letters stay and later vanish; three become a
    // pair and a "*", which ends as one blank.
    if (i + 1 < s.size() && s[i + 1] == ' ') {
      ++i;
      continue;
    }
    s[i] = '*';
  }
  return s;
}

// ---- value forms -----------------------------------------------------------

namespace {
// The digits of a whole number without leading zeros ("" for zero).
std::string plain(__int128 v) {
  std::string s;
  // Digits are taken from the low end and inserted in front. The loop runs only for positive
  // values, so callers pass magnitudes.
  for (; v > 0; v /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  return s;
}
__int128 low_digits(__int128 v, size_t n) {
  __int128 m = 1;
  // The limit of 38 keeps the power of ten within a signed 128-bit integer, whose largest value is
  // about 1.7 times 10 to the 38th.
  for (size_t i = 0; i < n && i < 38; ++i) m *= 10;
  return v % m;
}
// The low `n` digits of the magnitude's whole part, without leading zeros.
std::string significant(const Decimal& v, size_t n) { return plain(low_digits(v.abs().rescaled(0).units(), n)); }
// Pads on the left but never cuts; callers limit the digits beforehand.
std::string right(std::string_view s, size_t n) {
  return std::string(n > s.size() ? n - s.size() : 0, ' ') + std::string(s);
}
}  // namespace

// Zero is judged after the high digits are cut: at three digits 12345 gives "345", but 1000 gives
// three blanks.
std::string number_blank_when_zero(const Decimal& v, size_t n) { return right(significant(v, n), n); }

std::string number_with_digit(const Decimal& v, size_t n) {
  std::string s = significant(v, n);
  return right(s.empty() ? "0" : s, n);
}

std::string decimal_blank_when_zero(const Decimal& v, size_t whole) {
  __int128 cents = v.abs().rescaled(2).units();
  // Only the whole part loses its high digits. For 1234.56 with `whole` 3, 123456 cents become 234
  // * 100 + 56 = 23456, written "234.56".
  __int128 kept = low_digits(cents / 100, whole) * 100 + cents % 100;
  if (kept == 0) return std::string(whole + 3, ' ');
  // The decimals are padded to two digits, so 3.05 does not come out as "3.5".
  return right(plain(kept / 100) + "." + digits(static_cast<long long>(kept % 100), 2), whole + 3);
}

std::string date_from_ymd(std::string_view ymd) {
  // The fit guarantees eight characters; on a shorter value substr(6, 2) could throw. "20240315"
  // gives "15/03/2024".
  std::string d = fit(ymd, 8);
  return d.substr(6, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 4);
}

std::string date_from_dmy(std::string_view dmy) {
  std::string d = fit(dmy, 8);
  return d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4, 4);
}

std::string time_from_hhmm(std::string_view hhmm) {
  std::string t = fit(hhmm, 4);
  return t.substr(0, 2) + ":" + t.substr(2, 2);
}

std::string invoice_number(std::string_view mark, std::string_view letter, std::string_view separator,
                           std::string_view number6) {
  std::string n = fit(number6, 6);
  // Leading blanks go along with the zeros: "000123" gives "123", and a number of zeros or blanks
  // only gives "0".
  size_t first = n.find_first_not_of("0 ");
  n = first == std::string::npos ? "0" : n.substr(first);
  return std::string(mark) + std::string(letter) + std::string(separator) + n;
}

std::string invoice_separator(std::string_view switch1, std::string_view company_separator) {
  return fit(switch1, 1) == "S" ? std::string(company_separator) : std::string();
}

// The rules are tried in order: the hyphen form, then the value as stored, then the plain number.
// The first two return at once, so the ten-digit rule for "RC" reaches only the last.
std::string identification(std::string_view stored15, std::string_view document_type, IdForm form) {
  std::string id(trim(fit(stored15, 15)));
  size_t hyphen = id.find('-');
  if (form.hyphen_form && hyphen != std::string::npos) {
    // The part before the first hyphen (its first 12 characters), the part
    // after it up to the next hyphen (its first two).
    std::string number = id.substr(0, std::min<size_t>(hyphen, 12));
    size_t first = number.find_first_not_of("0 ");
    number = first == std::string::npos ? "" : number.substr(first);
    const std::string after = id.substr(hyphen + 1);
    // "123-456-7" gives "123-45". Without a second hyphen find returns npos, and the minimum is
    // then 2. Twelve characters, a hyphen and two more make 15, so the outer cut removes nothing.
    return (number + "-" + after.substr(0, std::min<size_t>(after.find('-'), 2))).substr(0, 15);
  }
  if (form.non_digits_as_stored && !all_digits(id)) return id;
  size_t first = id.find_first_not_of('0');
  std::string number = first == std::string::npos ? "" : id.substr(first);
  // Padding follows the removal of zeros, so "0012345678" is cut to "12345678" and then restored
  // to ten digits; a longer number is left alone.
  if (form.rc_ten_digits && fit(document_type, 2) == "RC" && number.size() < 10) number = zero_padded(number, 10);
  return number;
}

std::string users_document_type(std::string_view type2) {
  std::string t = fit(type2, 2);
  return t == "PE" || t == "CN" ? "CC" : t;
}

// ---- inconsistency messages --------------------------------------------------

std::string message_with(std::string_view literal, std::string_view placeholder, std::string_view datum) {
  std::string m = fit(literal, kMessageWidth);
  if (placeholder.empty()) return m;
  size_t at = m.find(placeholder);
  // The datum is fitted to the placeholder's width, so the text after it does not shift and the
  // message keeps its 58 characters.
  if (at != std::string::npos) m.replace(at, placeholder.size(), fit(datum, placeholder.size()));
  return m;
}

std::string message_at_blanks(std::string_view literal, std::string_view datum) {
  std::string m = fit(literal, kMessageWidth);
  std::string run(datum.size(), ' ');
  // The search starts behind the literal's last nonblank character, so blanks between its words
  // are not taken. A datum wider than the blanks left finds no run and is not written.
  size_t at = m.find(run, rtrim(literal).size());
  if (!datum.empty() && at != std::string::npos) m.replace(at, datum.size(), datum);
  return m;
}

// 12345 becomes "012345" and gives "012", so a thousand consecutive counters share one reference.
std::string line_reference(long long counter) { return digits(counter, 6).substr(0, 3); }

namespace {
const char* kFormWords[][2] = {{"1 ", "CAPSULA"},   {"2 ", "TABLETAS"},     {"3 ", "PILDORAS"}, {"4 ", "GRAGEAS"},
                               {"5 ", "POLVO"},     {"6 ", "SUPOSITORIOS"}, {"7 ", "OVULOS"},   {"8 ", "POMADAS"},
                               {"9 ", "CREMAS"},    {"A ", "SOLUCIONES"},   {"B ", "JARABE"},   {"C ", "COLIRIOS"},
                               {"D ", "LOCIONES"},  {"E ", "LINIMENTOS"},   {"F ", "ELIXIR"},   {"G ", "ENEMAS"},
                               {"H ", "INHALADOR"}, {"I ", "AEROSOL"},      {"J ", "UNIDAD"},   {"K ", "AMPOLLA"}};
const char* kUnitWords[][2] = {{"1 ", "UNIDAD"},         {"2 ", "KILOGRAMOS"},  {"3 ", "GRAMOS"},
                               {"4 ", "MILIGRAMOS"},     {"5 ", "MICROGRAMOS"}, {"6 ", "LITROS"},
                               {"7 ", "MILILITROS"},     {"8 ", "CENTIMETROS"}, {"9 ", "CENTIMETROS CUB"},
                               {"A ", "MILIEQUIVALENTE"}};
}  // namespace

// The table's codes include their trailing blank and the comparison is exact, so callers pass both
// characters: "1" alone finds nothing.
std::string form_word(std::string_view code2) {
  for (auto& w : kFormWords)
    if (code2 == w[0]) return w[1];
  return "";
}

std::string unit_word(std::string_view code2) {
  for (auto& w : kUnitWords)
    if (code2 == w[0]) return w[1];
  return "";
}

}  // namespace ips::rips
