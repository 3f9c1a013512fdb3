// What the Resolution 4505 rows of both report layouts share: the answer of
// fixed-width rows sent six answer lines a row (the site municipality of
// their provider code is prevention-site-municipality.h).
//
//   FixedRowList list(req, "{\"informe\":[", {1000, 2007, 3008, 4000, 5000, 6000});
//   for each record with a row: list.add(row);   // the row held before goes out
//   list.close();                                 // the last row, its comma a blank, then "]}"
//   req.end_list();
//
// A row is a JSON object ending with its separating comma.  It goes out as
// six lines: line i carries the row's characters after the end of line i-1
// up to end i (positions counted from 1), and what is left of the line's
// 1024 characters is blank; lines past the row are wholly blank.  The page
// joins the lines with line breaks, each without its trailing blanks, so
// each end falls just after a closing quote, never inside a name or a value.
// Every line goes through the answer-line conversion (NUL to blank, "\" to
// "/", KQ-LETTER from its initial state).
//
// Each stored value goes into its slot through slot_value, so that the
// conversion finds every slot's closing quote where the row put it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::r4505 {

// The bytes of a stored value that its row slot of `width` takes: at most
// the width, and one fewer when the last of them is a C3 without its
// partner.  KQ-LETTER turns each C3 and the byte after it into one letter,
// so a C3 that ends the slot (a two-byte letter whose second byte the width
// cut off) would take the closing quote with it; left out, its place is a
// blank.  Pairs inside the slot are kept whole.
size_t slot_length(std::string_view value, size_t width);

// The value in its slot: the slot's bytes, blank-padded to the width,
// through the JSON value rule (a quote or a control byte a blank, a
// backslash "/").  A JsonElement pair of `value.substr(0, slot_length(...))`
// at the width writes the same.
std::string slot_value(std::string_view value, size_t width);

// The patient's ethnic group and education level as both layouts' rows
// give them (left-aligned codes): an ethnic code outside the table gives two
// blanks, an education code outside it "13".
std::string ethnic_group(char code);
std::string education_level(char code);

class FixedRowList {
 public:
  // Sends the opening line.
  FixedRowList(Request& req, std::string_view opening, std::array<size_t, 6> line_ends);

  // Holds `row`; the row held before goes out first, with its comma.
  void add(std::string row);
  // The held row with its last character (the comma) a blank and "]}"
  // after it; with no row held, "]}" alone in the six lines.
  void close();

 private:
  void send_row(std::string_view text);

  Request& req_;
  std::array<size_t, 6> ends_;
  std::optional<std::string> held_;
};

}  // namespace ips::r4505
