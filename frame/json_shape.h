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
    if (n != 0) std::memcpy(v, value.data(), n);  // over the layout's blanks
    return {v, n};
  }
  // The placed bytes as json_text gives them (a quote or a control byte as a
  // blank, a backslash as "/"), whatever the element's Values.
  static void json_text_in_place(Placed v);
  void finish(std::string& line) const;

  size_t size() const { return slots_.size(); }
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
