// The list routines of the search popups (patients, diagnoses, procedures,
// professionals, articles), linked into each of their modules.
//
// A popup walks one master file from a start key, keeps the records that pass
// its filters, passes over the matches of the earlier pages and answers one
// page of at most fifteen entries:
//
//   PopupPage page(req, "REG_PACI", skip_count(req.field("paginacion", 10)));
//   while (file.next()) {
//     if (!matches(file.rec) || !page.on_page()) continue;
//     if (page.send(record_line(file.rec))) break;   // the fifteenth entry
//   }
//   page.close();
//
// Every line goes out through the line sender: NUL bytes as blanks, "\" as
// "/", KQ-LETTER (a fresh call each time) and every run of blanks squeezed
// to one blank.  Each page reads again from the start key; the answer carries
// no count and no mark of whether more entries follow.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"
#include "frame/list.h"

namespace ips::popups {

inline constexpr int kPageSize = 15;
inline constexpr long long kTenDigits = 10000000000LL;

// The matches passed over for "paginacion" read as a page number: its first
// 10 characters as a decimal number ("." the point), times 15, the fraction
// and the sign dropped, the low ten digits of the whole part.
inline long long skip_count(std::string_view paginacion) {
  Decimal page = text_to_number(fit(paginacion, 10));
  Decimal skipped = (page * Decimal::whole(kPageSize)).abs().rescaled(0);
  return static_cast<long long>(skipped.units() % kTenDigits);
}
// The matches passed over for "paginacion" read as a count of matches (the
// article popup): its whole value, sign dropped, in 10 digits.
inline long long match_count(std::string_view paginacion) {
  return static_cast<long long>(text_to_unsigned_whole(fit(paginacion, 10)).units() % kTenDigits);
}

// The popups' upper-casing of a typed text: a to z become capitals and ";"
// becomes "N"; every other byte (accented letters included) stays.
inline std::string upper_typed(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c == ';')
      c = 'N';
  }
  return out;
}

// How many leading characters of a search text are looked for: all of them
// when the last is not blank, else the position of the last non-blank one
// among the fourth to the last, else 3 (so a text of one or two letters, or a
// blank one, is looked for with the blanks that follow it).
inline size_t search_length(std::string_view text) {
  for (size_t n = text.size(); n >= 4; --n)
    if (text[n - 1] != ' ') return n;
  return std::min<size_t>(3, text.size());
}
// True when `field` holds the first search_length(text) characters of
// `text` somewhere, byte for byte (no case folding).
inline bool text_search(std::string_view text, std::string_view field) {
  return field.find(text.substr(0, search_length(text))) != std::string_view::npos;
}
// The prefix bound of a name-order walk: true when the first `length`
// characters of `name` are greater, byte by byte as unsigned values, than
// those of `initial` (the walk ends there).
inline bool above_prefix(std::string_view name, std::string_view initial, size_t length) {
  return fit(name, length) > fit(initial, length);
}

// The line sender's conversion of one answer line (1024 characters), in place.
void sent_form(std::string& line);

// One page of a popup's list answer.
class PopupPage {
 public:
  // Sends the list opener {"KEY":[.
  PopupPage(Request& req, std::string_view key, long long skip);
  // Counts one more match; true when it falls on this page.
  bool on_page() { return ++matched_ > skip_; }
  // Sends one entry as its three lines ("{" or ",{", the record line, "}");
  // true once the page holds fifteen entries.
  bool send(std::string_view record_line);
  // Sends "]}" and ends the list answer.
  void close();

 private:
  Request& req_;
  JsonList list_;
  long long skip_;
  long long matched_ = 0;
  int sent_ = 0;
};

}  // namespace ips::popups
