// What the dispensing control and the dispensing view share: the working
// year of the company's accounting control record, the names of the year
// files, and the line sender of their answers.
#pragma once

#include <string>

#include "endpoints/shared/control-record.h"
#include "frame/frame.h"
#include "records/control-dispensacion.h"
#include "records/evolucion-historia.h"
#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace ips::dispensing {

// The two-digit year of the first control record (the company root, the
// path piece and "KQ-REGCONT.DAT").
inline std::string working_year(Request& req) {
  File regcont(req, rec::REGCONT, control_record_name(req));
  regcont.open_input();
  std::string year = regcont.next() ? regcont.rec.str(rec::regcont::ANO) : "00";
  regcont.close();
  return year;
}

// A two-digit year as four: 19YY above 90, 20YY otherwise.
inline std::string four_digit_year(std::string_view yy) {
  const long long y = read_unsigned(yy.data(), yy.size(), 0).to_int();
  return digits(y > 90 ? 1900 + y : 2000 + y, 4);
}

// The dispensing records of a year (four digits).
inline NameField dispensing_name(const Request& req, std::string_view year) {
  NameField name = req.data_name(rec::CONTROL_DISPENSACION.default_name);
  name.fill_item("A1A1", year);
  return name;
}

// The evolution notes of a year (two digits).
inline NameField evolution_name(const Request& req, std::string_view yy) {
  NameField name = req.data_name(rec::EVOLUCION_HISTORIA.default_name);
  name.fill_item("X1", yy);
  return name;
}

// Every line of their answers: NUL bytes as blanks, "\" as "/", the letters
// through KQ-LETTER; the dispensing control then also blanks every "\", "/"
// and NUL of the result.
inline void send(Request& req, std::string_view line, bool blank_slashes) {
  std::string text = routines::convert_answer_line(line);
  if (blank_slashes)
    for (char& c : text)
      if (c == '\\' || c == '/' || c == '\0') c = ' ';
  req.line(text);
}

}  // namespace ips::dispensing
