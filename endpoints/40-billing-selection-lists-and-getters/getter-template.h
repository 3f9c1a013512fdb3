// The getters' JSON templates: one fixed-width text per record, of fixed
// pieces and value slots, with lower-case keys, nested objects and arrays of
// a fixed number of entries.  A template is a table of its values in order,
// each with the objects it lies in ("otros_datos.nro_form"); the pieces
// between two values follow from the table:
//
//   a quote; the closings of what ends with the previous value, innermost
//   first ("}" for an object, "}" and "," for an array entry, or "}" and a
//   blank for the last entry of its array, "]" for the array); a comma
//   unless the closings ended with an entry's; the openings of what begins
//   with this value ("name":{ or "name":[, and "{" for an entry); then
//   "key":" .
//
// Values keep their width: text and digits as stored, numbers with their
// last character made a digit (a sign dropped, a blank "0"), signed numbers
// as a sign ("-" or a blank) and their 14 digits; then every value passes
// the JSON value rule (a quote or a control byte as a blank, "\" as "/").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"
#include "frame/json.h"

namespace ips::getters {

enum class Kind : uint8_t {
  Text,    // as stored
  Digits,  // as stored
  Number,  // the last character made a digit
  Signed,  // "-" when negative and not zero, else a blank; then the digits as a number
  Blank,   // never filled
};

struct Slot {
  const char* key;
  const char* inside;  // the objects the value lies in, outermost first, "." between ("" none)
  uint16_t width;      // the slot's width
  uint32_t offset;     // in the record, or in the record entry of an array
  Kind kind;
  uint16_t stored = 0;           // the stored width when shorter than the slot (0: the slot's)
  const char* after = "";        // the slot's own text after the stored value ("0", blanks)
  const char* before_key = "";   // blanks between the openings and the key
  const char* lead = "";         // blanks between the key's last quote and the value
  bool cr_as_ampersand = false;  // carriage returns in the value as "&"
};

struct Array {
  const char* name;
  int entries;
  uint32_t base;         // the first entry's offset in the record
  uint32_t entry_width;  // in the record
  std::vector<Slot> slots;
  const char* after_open = "";  // blanks between "[" and the first entry's "{"
};

// One member of a template: a value, or an array in its place.
struct Member {
  Slot slot{};
  const Array* array = nullptr;
};



namespace detail {

// One level of a value's place: an object, an array, or an entry of one.
struct Level {
  enum Type { Object, Arr, Entry } type;
  std::string name;
  int index = 0;     // the entry's number
  bool last = false;  // the last entry of its array
  const char* after_open = "";
  bool operator==(const Level& o) const { return type == o.type && name == o.name && index == o.index; }
};

inline std::vector<Level> objects_of(std::string_view inside) {
  std::vector<Level> out;
  while (!inside.empty()) {
    size_t dot = inside.find('.');
    out.push_back({Level::Object, std::string(inside.substr(0, dot))});
    inside = dot == std::string_view::npos ? std::string_view() : inside.substr(dot + 1);
  }
  return out;
}

inline std::string value_of(const Slot& s, std::string_view record, uint32_t base) {
  if (s.kind == Kind::Blank) return std::string(s.width, ' ');
  const uint32_t stored = s.stored ? s.stored : s.width - (s.kind == Kind::Signed ? 1 : 0);
  const uint32_t at = base + s.offset;
  std::string v = at < record.size() ? std::string(record.substr(at, stored)) : std::string();
  v.resize(stored, ' ');
  if (s.cr_as_ampersand) replace_all(v, '\r', '&');
  if (s.kind == Kind::Number) v = unsigned_image(v);
  if (s.kind == Kind::Signed) {
    const bool negative = (static_cast<unsigned char>(v.back()) & 0xF0) == 0x50;
    v = unsigned_image(v);
    v = (negative && v.find_first_not_of('0') != std::string::npos ? "-" : " ") + v;
  }
  v = json_text(v) + s.after;
  return fit(v, s.width);
}

class Writer {
 public:
  explicit Writer(std::string_view record) : record_(record) {}

  void value(const std::vector<Level>& place, const Slot& s, uint32_t base) {
    size_t common = 0;
    while (common < place.size() && common < open_.size() && place[common] == open_[common]) ++common;
    if (first_) {
      first_ = false;
    } else {
      out_ += '"';
      bool entry_closed = close_to(common);
      if (!entry_closed) out_ += ',';
    }
    for (size_t i = common; i < place.size(); ++i) open(place[i]);
    out_ += s.before_key;
    out_ += '"' + std::string(s.key) + "\":\"" + s.lead;
    out_ += value_of(s, record_, base);
  }

  std::string finish() {
    out_ += '"';
    close_to(0);
    return out_;
  }

 private:
  // Closes the levels from the innermost down to `keep`; true when the last
  // closing was an entry's.
  bool close_to(size_t keep) {
    bool entry = false;
    while (open_.size() > keep) {
      const Level& l = open_.back();
      if (l.type == Level::Entry) {
        out_ += l.last ? "} " : "},";
        entry = true;
      } else {
        out_ += l.type == Level::Arr ? "]" : "}";
        entry = false;
      }
      open_.pop_back();
    }
    return entry;
  }
  void open(const Level& l) {
    if (l.type == Level::Entry)
      out_ += '{';
    else
      out_ += '"' + l.name + (l.type == Level::Arr ? "\":[" : "\":{") + (l.type == Level::Arr ? l.after_open : "");
    open_.push_back(l);
  }

  std::string_view record_;
  std::string out_;
  std::vector<Level> open_;
  bool first_ = true;
};

}  // namespace detail

// The template's text for `record` (a record shorter than a field reads
// blanks there), followed by `trailer`.
inline std::string fill_template(const std::vector<Member>& members, std::string_view record,
                                 std::string_view trailer = "") {
  using namespace detail;
  Writer w(record);
  for (const Member& m : members) {
    if (!m.array) {
      w.value(objects_of(m.slot.inside), m.slot, 0);
      continue;
    }
    const Array& a = *m.array;
    for (int n = 1; n <= a.entries; ++n) {
      const uint32_t base = a.base + a.entry_width * static_cast<uint32_t>(n - 1);
      for (const Slot& s : a.slots) {
        std::vector<Level> place{{Level::Arr, a.name, 0, false, a.after_open},
                                 {Level::Entry, a.name, n, n == a.entries}};
        for (Level& l : objects_of(s.inside)) place.push_back(l);
        w.value(place, s, base);
      }
    }
  }
  return w.finish() + std::string(trailer);
}


}  // namespace ips::getters
