// The texts of the electronic-invoice document: the characters that would
// break it, the Spanish letters as plain ones, dates, times and names.
#include "endpoints/20-electronic-invoice/e-bill-document.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"
#include "vocabulary/dates.h"

namespace ips::e_bill_document {

// An empty text counts too, since the search then finds no other character.
bool empty_text(std::string_view s) { return is_blank(s) || s.find_first_not_of('\0') == std::string_view::npos; }

// Swaps one character for one, so the length never changes; choose_customer relies on this when it
// cleans a whole record.
std::string replaced(std::string s, std::string_view from, char to) {
  for (char& c : s)
    if (one_of(c, from)) c = to;
  return s;
}

// Cut back to the length of the input, so callers get no padding from the block.
std::string letters(std::string_view s) {
  routines::KqLetterBlock block(s);
  routines::KQ_LETTER(block);
  return block.str().substr(0, s.size());
}

// Works on single bytes and keeps the length. The first group is applied before the second, which
// runs only on request.
std::string plain_letters(std::string s, bool second_group) {
  static constexpr unsigned char kFirst[][2] = {{0xA5, 'N'}, {0xA4, 'n'}, {0xB5, 'A'}, {0x90, 'E'},
                                                {0xD6, 'I'}, {0xE0, 'O'}, {0xE9, 'U'}};
  static constexpr unsigned char kSecond[][2] = {{0xE1, 'A'}, {0xE9, 'E'}, {0xED, 'I'}, {0xF3, 'O'}, {0xFA, 'U'}};
  for (auto [from, to] : kFirst)
    for (char& c : s)
      if (static_cast<unsigned char>(c) == from) c = static_cast<char>(to);
  if (second_group)
    for (auto [from, to] : kSecond)
      for (char& c : s)
        if (static_cast<unsigned char>(c) == from) c = static_cast<char>(to);
  return s;
}
std::string plain_enye(std::string s) {
  for (char& c : s) {
    if (static_cast<unsigned char>(c) == 0xA4) c = 'n';
    if (static_cast<unsigned char>(c) == 0xA5) c = 'N';
  }
  return s;
}

int number_of(std::string_view digits_text) {
  return static_cast<int>(read_unsigned(digits_text.data(), digits_text.size(), 0).to_int());
}

std::string dashed(std::string_view d) {
  return dates::year_text(d) + "-" + dates::month_text(d) + "-" + dates::day_text(d);
}
// Reads hours and minutes and fixes the seconds: 0830 gives 08:30:00. The text needs at least two
// characters, or substr throws.
std::string clock_text(std::string_view hhmm) {
  return std::string(hhmm.substr(0, 2)) + ":" + std::string(hhmm.substr(2, 2)) + ":00";
}

// Months 13 and 14 carry into the next year, which covers the one or two months due_date adds.
// December 31 of 2023 plus two months is month 14, so it becomes 20240228; February counts 28 days
// in every year.
std::string limited_date(int year, int month, int day) {
  if (month == 13 || month == 14) {
    ++year;
    month -= 12;
  }
  int last = 31;
  if (month == 4 || month == 6 || month == 9 || month == 11) last = 30;
  if (month == 2) last = 28;
  if (day > last) day = last;
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

// Unlike limited_date, keeps year and month as they stand, even month 13 or 14, and lowers only
// the day. A month outside 1 to 14 returns the date unchanged.
std::string day_limited(std::string_view date) {
  const int month = dates::month(date), day = dates::day(date);
  int last_day = 0;
  if (month == 4 || month == 6 || month == 9 || month == 11) last_day = 30;
  else if (month == 2 || month == 14) last_day = 28;
  else if (month >= 1 && month <= 13) last_day = 31;
  if (last_day == 0 || day <= last_day) return std::string(date);
  return std::string(date.substr(0, 6)) + digits(last_day, 2);
}

// A month outside 1 to 12 gives an empty name, not an error.
std::string_view month_name(int month) {
  static constexpr std::string_view kNames[] = {"Enero",  "Febrero",    "Marzo",   "Abril",     "Mayo",
                                                "Junio",  "Julio",      "Agosto",  "Septiembre", "Octubre",
                                                "Noviembre", "Diciembre"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : std::string_view();
}

// Each part goes in at the first double blank of a fifty-character field. The "*" holds the gap,
// since a blank would be taken for free space: PEREZ, GOMEZ and ANA become PEREZ*GOMEZ*ANA, then
// PEREZ GOMEZ ANA. A part that overruns the field is cut, and one that finds no double blank is
// dropped.
std::string composed_name(std::initializer_list<std::string_view> parts) {
  std::string name(50, ' ');
  auto at_double_blank = [&](std::string_view piece) {
    size_t pos = name.find("  ");
    if (pos == std::string::npos) return;
    name.replace(pos, std::min(piece.size(), name.size() - pos), piece.substr(0, name.size() - pos));
  };
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) at_double_blank("*");
    at_double_blank(part);
    first = false;
  }
  return replaced(name, "*", ' ');
}

// The fallback is returned as it is, even when it is empty itself.
std::string or_else(std::string_view text, std::string_view fallback) {
  return std::string(empty_text(text) ? fallback : text);
}

}  // namespace ips::e_bill_document
