// What the glosa documents and lists share (the response letter, the totals
// report, the period list, the response listing, the glosas of an invoice,
// the statistics and lists of glosas): the 15-character edited amount, the
// month-abbreviated date, the value state of a reason line, the result code
// of an objected value against its accepted value, the last text line of a
// detail record and the glosa file's keys they walk.  (A read whose record
// is not on file leaves blanks and zeros: File::read_or_initialize.)
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/archivo-glosas.h"
#include "records/detalle-glosas.h"
#include "vocabulary/month_names.h"

namespace ips::glosa_docs {

// The glosa layout's fields as the documents and lists name them.
namespace g = rec::glosas;

// The glosa file's alternate keys that the documents and lists walk: by
// payer, by invoice (the account), by glosa date.
inline constexpr int kPayerKey = 1;
inline constexpr int kInvoiceKey = 2;
inline constexpr int kDateKey = 4;

// Positions the open glosa file on its first glosa dated from `date` on (by
// the date key); "KQ-1" "08" when there is none.
inline void start_from_date(Request& req, File& glosas, std::string_view date) {
  glosas.rec.put(g::FECHA, date);
  if (!glosas.start(kDateKey, Relation::GreaterEqual)) req.fail_kq1("08");
}

// Twelve integer positions with leading zeros as blanks, the point, two
// decimals; no sign (a negative amount shows its digits); zero: 15 blanks.
inline std::string edited(const Decimal& v) { return edited_amount(v, 12); }

// The 16-character form: the 15-character edited amount and "-" for a
// negative value, a blank otherwise; zero: 16 blanks.
inline std::string signed_edited(const Decimal& v) {
  if (v.is_zero()) return std::string(16, ' ');
  return edited(v) + (v.negative() ? "-" : " ");
}

// A sum kept as the glosa values are: 12 integer digits and 2 decimals, a
// carry beyond them lost.
inline Decimal kept(const Decimal& v) { return kept_in(v, 14, 2); }

// The month of a YYYYMMDD text, 0 when its two characters are no month.
inline int month_of(std::string_view yyyymmdd) {
  const std::string d = fit(yyyymmdd, 8);
  if (!all_digits(d.substr(4, 2))) return 0;
  return (d[4] - '0') * 10 + (d[5] - '0');
}

// "MAR 15/2021": the month's three letters, the day and the year as stored
// (11 characters); blanks when the month is not 01 to 12.
inline std::string month_date(std::string_view yyyymmdd) {
  const std::string d = fit(yyyymmdd, 8);
  const int month = month_of(d);
  if (month < 1 || month > 12) return std::string(11, ' ');
  return std::string(dates::month_abbreviation(month)) + " " + d.substr(6, 2) + "/" + d.substr(0, 4);
}

// The first state of line `line`, 5 down to 1, in which the objected, the
// accepted or the responded value is above zero; 0 when none is.
inline int first_valued_state(const Record& glosa, int line) {
  const Decimal zero;
  for (int state = 5; state >= 1; --state)
    if (glosa.num(g::VLRGLOSA(line, state)) > zero || glosa.num(g::VLRACEPT(line, state)) > zero ||
        glosa.num(g::VLRRESPU(line, state)) > zero)
      return state;
  return 0;
}

// Whether one of the three values of line `line` at `state` is above zero.
inline bool valued_at(const Record& glosa, int line, int state) {
  const Decimal zero;
  return glosa.num(g::VLRGLOSA(line, state)) > zero || glosa.num(g::VLRACEPT(line, state)) > zero ||
         glosa.num(g::VLRRESPU(line, state)) > zero;
}

// The result code of an objected amount against its accepted amount: "996"
// nothing objected, "999" nothing accepted, "997" all accepted, else "998".
inline std::string result_code(const Decimal& objected, const Decimal& accepted) {
  if (objected.is_zero()) return "996";
  if (accepted.is_zero()) return "999";
  if (objected == accepted) return "997";
  return "998";
}


// A detail text: the first 50 and the last 40 characters of a text line.
struct DetailText {
  std::string first = std::string(50, ' ');
  std::string second = std::string(40, ' ');
};

// The text of line `line` and stage `state` of the glosa `objection_key`:
// the last of its 20 text lines that is not all blanks; blank when the
// detail record is missing or all its lines are blank.
inline DetailText last_text_line(File& detail, std::string_view objection_key, int line, int state) {
  DetailText t;
  const std::string key = fit(objection_key, 10) + digits(line, 2) + digits(state, 1);
  if (!detail.read_by_key(key)) return t;
  const std::string_view area = detail.rec.get(rec::detalle_glosas::AREA);
  for (int n = 20; n >= 1; --n) {
    const std::string_view text = area.substr(90 * static_cast<size_t>(n - 1), 90);
    if (is_blank(text)) continue;
    t.first = std::string(text.substr(0, 50));
    t.second = std::string(text.substr(50, 40));
    break;
  }
  return t;
}

}  // namespace ips::glosa_docs
