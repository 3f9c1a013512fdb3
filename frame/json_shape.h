// A fixed-width element laid out once: the keys, quotes, colons and blanks
// of its pairs stand where JsonElement puts them, and each value has a slot
// of its width.  A list that answers thousands of elements of one form fills
// the slots of a copy of the layout instead of building every pair again:
//
//   JsonShape shape(Values::NulAsBlank, {{"COD", 15}, {"NOMBRE", 54}}, ',');
//   shape.start(line);                 // {"COD":"...","NOMBRE":"..."},
//   shape.put(line, 0, cod);
//   shape.put(line, 1, name);
//   list.add_line(std::move(line));
//
// or every value at once:
//
//   const std::string_view values[] = {cod, name};
//   shape.fill(line, values, 2);
//
// The line's bytes are those of the same pairs built with JsonElement and
// its text(separator): each value cut or blank-padded to its width and
// cleaned as the element's Values say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ips {

enum class Values;  // frame/json.h

class JsonShape {
 public:
  // A pair: its key, its value's width, and its blanks (as Spacing says).
  struct Slot {
    std::string_view key;
    size_t width;
    size_t before_key = 0;
    size_t after_colon = 0;
  };
  // The element of these pairs (the first opens it), closed with "}" and
  // followed by `separator`.
  JsonShape(Values values, const std::vector<Slot>& slots, char separator);
  // The same element with a text before it and one after it (a whole answer
  // of one element), in the started line and around its slots.  Neither
  // holds a NUL.
  JsonShape(Values values, const std::vector<Slot>& slots, char separator, std::string_view before,
            std::string_view after);

  // `line` := the element with every value blank (its room kept).
  void start(std::string& line) const { line.assign(text_); }
  // Value `i` into its slot of a started line.
  void put(std::string& line, size_t i, std::string_view value) const;
  // `line` := the element of the `count` values, one for each slot in
  // order (slots past them blank): start and every put in one step.
  void fill(std::string& line, const std::string_view* values, size_t count) const;

  // Put in two steps, for an element whose values come one at a time:
  // place() copies value `i` into its slot of a started line as it is (cut
  // to the slot; the slot's blanks after it), and finish() then cleans every
  // slot as the element's Values say, once over the whole line.  The line is
  // then the element that put() gives.  A slot is placed at most once after
  // start().  The bytes placed may be changed in place before finish():
  //
  //   shape.start(line);
  //   shape.place(line, 0, cod);
  //   Placed name = shape.place(line, 1, stored_name);
  //   for (char& c : name) if (c == '*') c = ' ';
  //   shape.finish(line);
  struct Placed {
    char* at;
    size_t size;
    char* begin() const { return at; }
    char* end() const { return at + size; }
  };
  Placed place(std::string& line, size_t i, std::string_view value) const {
    const Place& p = slots_[i];
    const size_t n = value.size() < p.width ? value.size() : p.width;
    char* v = line.data() + p.at;
    copy_short(v, value.data(), n);  // over the layout's blanks
    return {v, n};
  }
  // A value made of parts: `value` placed as place() places it, from byte
  // `offset` of slot `i` on (cut at the slot's end), each part of a slot at
  // its own bytes.
  Placed place_at(std::string& line, size_t i, size_t offset, std::string_view value) const {
    const Place& p = slots_[i];
    const size_t room = offset < p.width ? p.width - offset : 0;
    const size_t n = value.size() < room ? value.size() : room;
    char* v = line.data() + p.at + (p.width - room);
    copy_short(v, value.data(), n);
    return {v, n};
  }
  // The placed bytes as json_text gives them (a quote or a control byte as a
  // blank, a backslash as "/"), whatever the element's Values.
  static void json_text_in_place(Placed v);
  // The placed bytes that are one of `which` as blanks.
  static void blank_bytes(Placed v, std::string_view which);
  void finish(std::string& line) const;

  size_t size() const { return slots_.size(); }

  // n bytes from `from` to `to`: values are mostly a few bytes long, and a
  // call of memcpy costs more than their copy.
  static void copy_short(char* to, const char* from, size_t n) {
    if (n >= 8) {
      if (n > 32) {
        std::memcpy(to, from, n);
        return;
      }
      uint64_t w;
      for (size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&w, from + i, 8);
        std::memcpy(to + i, &w, 8);
      }
      std::memcpy(&w, from + n - 8, 8);  // the last eight, over bytes already copied
      std::memcpy(to + n - 8, &w, 8);
    } else if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, from, 4);
      std::memcpy(&b, from + n - 4, 4);
      std::memcpy(to, &a, 4);
      std::memcpy(to + n - 4, &b, 4);
    } else {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }
  const std::string& blank() const { return text_; }

 private:
  struct Place {
    size_t at;
    size_t width;
  };
  Values values_;
  std::string text_;
  std::vector<Place> slots_;
};

}  // namespace ips
