// What the specialty-procedure views have in common: their request frames,
// a pair of one line and the object of one specialty slot.  A line is written either
// with real double quotes or with "*" standing for them (turned into quotes
// as the line is sent); stored values pass the shared value rule of that
// form (frame/json.h), so every line stays JSON whatever a record holds.
#pragma once

#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "vocabulary/fixed.h"
#include "frame/frame.h"
#include "frame/json.h"
#include "records/archivo-especialidad.h"

namespace ips::specialty {

// The current build's frame (a missing configuration made on update and
// answered "KQ-2", every "/" of the server item turned), and the older
// build's: the 2020 frame with the long message record.
inline constexpr FrameBuild kFrame =
    frames::current({.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2_identified(), .all_slashes = true});
inline constexpr FrameBuild kOldFrame = frames::of_2020_long_message(
    {.create = ConfigCreate::WriteOnUpdate, .missing = missing::kq2_identified(), .all_slashes = true});

enum class Quote : char { Real = '"', Star = '*' };

// The key in quotes, a colon and the value, at its full width, in quotes.
inline std::string pair(Quote q, std::string_view key, std::string_view value) {
  const char c = static_cast<char>(q);
  std::string out;
  out += c;
  out += key;
  out += c;
  out += ':';
  out += c;
  out += q == Quote::Real ? json_text(value) : star_text(value);
  out += c;
  return out;
}

// A key alone, in quotes.
inline std::string key(Quote q, std::string_view k) {
  const char c = static_cast<char>(q);
  return std::string(1, c) + std::string(k) + c;
}

// Sends one line in its quote form.
inline void send_line(Request& req, Quote q, std::string_view text) {
  if (q == Quote::Real)
    req.line(text);
  else
    req.star_line(text);
}

// The object of slot `slot` (1 to 50): its number in six digits, the code and
// the specialty's name; slots 1 to 49 end with "},", slot 50 with "}]}",
// which also closes the slots' list and the procedure's object.
inline std::string slot_object(Quote q, int slot, std::string_view code, std::string_view name) {
  std::string out = "{" + pair(q, "ID_ESP", digits(slot, 6)) + "," + pair(q, "COD_ESP", fit(code, 3)) + "," +
                    pair(q, "DESCRIP_ESP", fit(name, 70));
  out += slot < 50 ? "}," : "}]}";
  return out;
}

// The opening of the slots' list.
inline std::string slots_opening(Quote q) { return "," + key(q, "TAB_ESPECCUPS") + ":["; }

// Reads the specialty of a slot's code: true with the record in the area, or
// false (no specialty carries the code).
inline bool read_specialty(File& especialidades, std::string_view code) {
  especialidades.rec.clear();
  especialidades.rec.put(rec::especialidad::COD_ESP, code);
  return especialidades.read();
}

}  // namespace ips::specialty
