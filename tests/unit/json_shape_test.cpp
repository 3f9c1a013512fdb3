// The laid-out element: a line filled slot by slot is, byte for byte, the
// element JsonElement builds pair by pair from the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "frame/json.h"
#include "frame/json_shape.h"

using namespace ips;

namespace {

// Values of every kind a slot meets: empty, shorter than the slot, as wide,
// wider; bytes that the cleaning rules touch (NUL, controls, quote,
// backslash, 7F, C3 with and without its partner, at the slot's end too).
std::string random_value(std::mt19937& rng, size_t width) {
  static const char kSpecial[] = {'\0', '\x01', '\x1F', '"', '\\', '\x7F', '\xC3', '\xA9', ' ', '*'};
  const size_t lengths[] = {0, 1, width / 2, width > 0 ? width - 1 : 0, width, width + 1, width + 9};
  size_t n = lengths[rng() % 7];
  std::string v;
  for (size_t i = 0; i < n; ++i) {
    if (rng() % 4 == 0) v += kSpecial[rng() % sizeof kSpecial];
    else v += static_cast<char>('A' + rng() % 26);
  }
  // A C3 as the last byte that reaches the slot, now and then.
  if (rng() % 5 == 0 && width > 0 && n >= width) v[width - 1] = '\xC3';
  return v;
}

struct Form {
  Values values;
  std::vector<JsonShape::Slot> slots;
  char separator;
};

}  // namespace

TEST(JsonShape, EveryLineIsTheElementOfItsValues) {
  const std::vector<Form> forms = {
      {Values::NulAsBlank, {{"COD", 15}, {"NOMBRE", 54}, {"ESTRATO", 1}, {"FECHA_VENC", 11, 0, 1}}, ','},
      {Values::Json, {{"A", 8}, {"B", 16, 2}, {"C", 3, 1, 4}}, ' '},
      {Values::AsStored, {{"VALOR", 12}, {"X", 1}, {"LARGO", 130}}, ','},
      {Values::Json, {{"ONLY", 9}}, ','},
  };
  std::mt19937 rng(2027);
  std::string line;  // one line for every row of every form, as a list keeps it
  for (const Form& f : forms) {
    const JsonShape full(f.values, f.slots, f.separator);
    ASSERT_EQ(full.size(), f.slots.size());
    // The element as a whole answer, a text before it and one after it.
    const std::string before = "{\"LISTA\":[", after = "}";
    const JsonShape framed(f.values, f.slots, f.separator, before, after);
    std::string filled, placed, answer;
    for (int row = 0; row < 400; ++row) {
      JsonElement e(f.values);
      full.start(line);
      full.start(placed);
      framed.start(answer);
      std::vector<std::string> values;
      for (size_t i = 0; i < f.slots.size(); ++i) {
        const JsonShape::Slot& s = f.slots[i];
        const std::string raw = random_value(rng, s.width);
        // Now and then a value placed as it is stored and made json_text
        // where it lies.
        const bool as_json = rng() % 3 == 0;
        values.push_back(as_json ? json_text(raw) : raw);
        e.pair(s.key, values.back(), s.width, {.before_key = s.before_key, .after_colon = s.after_colon});
        full.put(line, i, values.back());
        const JsonShape::Placed v = full.place(placed, i, raw);
        ASSERT_EQ(v.size, std::min(raw.size(), s.width));
        if (as_json) JsonShape::json_text_in_place(v);
        const JsonShape::Placed a = framed.place(answer, i, raw);
        if (as_json) JsonShape::json_text_in_place(a);
      }
      full.finish(placed);
      framed.finish(answer);
      const std::string want = e.text(f.separator);
      ASSERT_EQ(line, want) << "put, form of " << f.slots.size() << " slots, row " << row;
      const std::vector<std::string_view> views(values.begin(), values.end());
      full.fill(filled, views.data(), views.size());
      ASSERT_EQ(filled, want) << "fill, form of " << f.slots.size() << " slots, row " << row;
      ASSERT_EQ(placed, want) << "place and finish, form of " << f.slots.size() << " slots, row " << row;
      ASSERT_EQ(answer, before + want + after) << "a whole answer, form of " << f.slots.size() << " slots, row " << row;
      // The list converts and pads the line it is given; the next row
      // starts from whatever the line holds then.
      line.resize(1024, '\x01');
      filled.resize(1024, '\x01');
      placed.resize(1024, '\x01');
    }
    // Fewer values than slots: the slots past them stay blank.
    JsonElement first(f.values);
    const std::string_view one[] = {"Q"};
    for (size_t i = 0; i < f.slots.size(); ++i) {
      const JsonShape::Slot& s = f.slots[i];
      first.pair(s.key, i == 0 ? "Q" : "", s.width, {.before_key = s.before_key, .after_colon = s.after_colon});
    }
    full.fill(filled, one, 1);
    EXPECT_EQ(filled, first.text(f.separator));
    JsonElement blank(f.values);
    for (const JsonShape::Slot& s : f.slots) blank.pair(s.key, "", s.width, {.before_key = s.before_key, .after_colon = s.after_colon});
    EXPECT_EQ(full.blank(), blank.text(f.separator));
  }
}

// Blanking bytes where they were placed: every byte of the set, wherever it
// stands in a value of any length (the words of eight and the last bytes),
// and no other byte, nor any byte of the line past the value.
TEST(JsonShape, BlankedBytesAreTheSetsBytesWhereverTheyStand) {
  const std::string_view sets[] = {std::string_view("*\"", 2), std::string_view("*\"\0", 3),
                                   std::string_view("*\"\xA4\xA5", 4)};
  const char kBytes[] = {'*', '"', '\0', '\xA4', '\xA5', 'A', ' ', '\xC3', '\x2A' + 1, '"' - 1};
  std::mt19937 rng(64);
  for (std::string_view which : sets) {
    for (size_t n = 0; n <= 40; ++n) {
      for (int round = 0; round < 60; ++round) {
        std::string line(n + 16, '#');  // the value at 4, bytes of the line around it
        for (size_t k = 0; k < n; ++k)
          line[4 + k] = round % 3 == 0 ? 'A' : kBytes[rng() % sizeof kBytes];
        if (n > 0 && round % 3 == 1) line[4 + rng() % n] = which[rng() % which.size()];
        std::string want = line;
        for (size_t k = 4; k < 4 + n; ++k)
          if (which.find(want[k]) != std::string_view::npos) want[k] = ' ';
        JsonShape::blank_bytes({line.data() + 4, n}, which);
        ASSERT_EQ(line, want) << "length " << n << ", set of " << which.size();
      }
    }
  }
}
