// The fixed-width JSON element: every value at its width, the pairs' spacing
// as given, the values cleaned as the element says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/json.h"
#include "vocabulary/fixed.h"
#include "vocabulary/record.h"

using namespace ips;
using namespace std::string_literals;

TEST(JsonElement, ValuesKeepTheirWidth) {
  JsonElement e;
  e.pair("COD", "12", 4).pair("NOMBRE", "ANA", 6, {.after_colon = 3}).pair("X", "toolong", 3, {.before_key = 1});
  EXPECT_EQ(e.text(','), "{\"COD\":\"12  \",\"NOMBRE\":   \"ANA   \", \"X\":\"too\"},");
  EXPECT_EQ(e.text(' '), "{\"COD\":\"12  \",\"NOMBRE\":   \"ANA   \", \"X\":\"too\"} ");
  EXPECT_EQ(e.pairs(), "{\"COD\":\"12  \",\"NOMBRE\":   \"ANA   \", \"X\":\"too\"");
  JsonElement more = JsonElement::continued();
  more.pair("Y", "1", 1);
  EXPECT_EQ(more.pairs(), "\"Y\":\"1\"");
}

// The blank value of an element of no record: a value without any data (a
// default text view) is blanks at its width, in every form.
TEST(JsonElement, AValueWithoutDataIsBlanks) {
  for (Values v : {Values::Json, Values::NulAsBlank, Values::AsStored})
    EXPECT_EQ(JsonElement(v).pair("K", std::string_view(), 3).pair("L", std::string_view(), 0).text(' '),
              "{\"K\":\"   \",\"L\":\"\"} ");
}

TEST(JsonElement, ValuesAreCleanedAsTheElementSays) {
  const std::string stored = "a\"b\\c\0d*"s;
  EXPECT_EQ(JsonElement(Values::Json).pair("K", stored, 8).text(' '), "{\"K\":\"a b/c d*\"} ");
  EXPECT_EQ(JsonElement(Values::NulAsBlank).pair("K", stored, 8).text(' '), "{\"K\":\"a\"b\\c d*\"} ");
  EXPECT_EQ(JsonElement(Values::AsStored).pair("K", stored, 8).text(' '), "{\"K\":\"" + stored + "\"} ");
}

// A two-byte letter cut after its first byte at the end of a slot: the
// answer line's letter step would take the lone C3 and the closing quote as
// one letter, so it goes out as a blank.  Pairs are counted from the slot's
// first byte; a C3 anywhere else, or with its partner, is left as it is.
TEST(JsonElement, ALetterCutAtTheEndOfItsSlotIsABlank) {
  struct Case {
    std::string value, slot;
  } cases[] = {
      {"ABC\xC3", "ABC "},                  // the letter cut at the field's width
      {"ABC\xC3\x91", "ABC "},              // cut at the slot's width
      {"A\xC3\x91" "B", "A\xC3\x91" "B"},    // a whole letter inside
      {"AB\xC3\x91", "AB\xC3\x91"},          // a whole letter at the end
      {"A\xC3\xC3\xC3", "A\xC3\xC3 "},       // a pair, then a lone C3
      {"AB\xC3", "AB\xC3"},                 // shorter than the slot: the padding blank is its partner
  };
  for (Values v : {Values::Json, Values::NulAsBlank})
    for (const Case& c : cases)
      EXPECT_EQ(JsonElement(v).pair("K", c.value, 4).text(' '), "{\"K\":\"" + fit(c.slot, 4) + "\"} ") << c.value;
  // Values sent as stored keep every byte.
  EXPECT_EQ(JsonElement(Values::AsStored).pair("K", "ABC\xC3", 4).text(' '), "{\"K\":\"ABC\xC3\"} ");
}

TEST(JsonElement, RecordFieldsGoAtTheirWidthAndLiteralsAsTheyStand) {
  Layout l{"T", Organization::Indexed, 10, {{0, 4, false}}, {}, ""};
  Record r(l);
  r.assign("AB  CDEFGH");
  JsonElement e;
  e.pair("A", r, text(0, 4)).literal(",\"L\":[]").pair("B", r, text(4, 2));
  EXPECT_EQ(e.text(','), "{\"A\":\"AB  \",\"L\":[],\"B\":\"CD\"},");
}

TEST(JsonElement, LatinEnyeAsTheOlderScreensShowIt) {
  EXPECT_EQ(latin1_enye_to_cp850("PE\xD1" "A NI\xF1" "O \xC1\xA5"), "PE\xA5" "A NI\xA4" "O \xC1\xA5");
  // With the JSON value rule: a quote and NUL as blanks, the letters in CP850.
  EXPECT_EQ(JsonElement().pair("D", latin1_enye_to_cp850("A\"\xD1\0"s), 4).text(' '), "{\"D\":\"A \xA5 \"} ");
}

// An element longer than a line is cut after a member's separator, never
// inside a key or a value; the lines joined are the element again.
TEST(JsonElement, LongElementsAreCutAfterAMembersSeparator) {
  JsonElement e;
  e.pair("CODIGO", "A,B", 3).pair("NOMBRE", "X", 10).pair("OPERAUT4", "XXXX", 4);
  const std::string text = e.text(',');  // {"CODIGO":"A,B","NOMBRE":"X         ","OPERAUT4":"XXXX"},
  struct Case {
    size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {200, {text}},
      // The "," inside a value is no separator; the cut goes back to the last one.
      {25, {"{\"CODIGO\":\"A,B\",", "\"NOMBRE\":\"X         \",", "\"OPERAUT4\":\"XXXX\"},"}},
      {45, {"{\"CODIGO\":\"A,B\",\"NOMBRE\":\"X         \",", "\"OPERAUT4\":\"XXXX\"},"}},
      // No separator within the width: cut at the width (lines not compared).
      {8, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    std::string joined;
    for (std::string_view l : lines_at_members(text, c.width)) {
      EXPECT_LE(l.size(), c.width);
      got.emplace_back(l);
      joined += l;
    }
    if (!c.lines.empty()) {
      EXPECT_EQ(got, c.lines) << c.width;
    }
    EXPECT_EQ(joined, text);
  }
}

TEST(JsonElement, CatalogueTextWithoutStars) {
  struct Case {
    std::string stored, shown;
  } cases[] = {
      {"", ""},
      {"*RESERVADO*", " RESERVADO "},
      {"PI\xD1" "A * NI\xF1" "O", "PI\xA5" "A   NI\xA4" "O"},
      {"\"A\" \\ \xA5", "\"A\" \\ \xA5"},  // only the stars and the two letters change
      {"**\0"s, "  \0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(cp850_without_stars(c.stored), c.shown) << c.stored;
}

// Every byte at every place of a value longer than a few words: the value
// goes out by the element's rule whatever bytes stand around it.
TEST(JsonElement, EveryByteAtEveryPlaceOfALongValue) {
  auto json_rule = [](unsigned char u) -> char {
    if (u == '\\') return '/';
    if (u == '"' || u < 0x20 || u == 0x7F) return ' ';
    return static_cast<char>(u);
  };
  for (int b = 0; b < 256; ++b) {
    for (size_t at = 0; at < 21; ++at) {
      // The byte, and the byte one above it beside it (a borrow between
      // neighbours must not hide or invent a match).
      std::string value(21, 'x');
      value[at] = static_cast<char>(b);
      if (at + 1 < value.size()) value[at + 1] = static_cast<char>(b + 1);
      std::string json_want, nul_want;
      for (char c : value) {
        json_want += json_rule(static_cast<unsigned char>(c));
        nul_want += c == '\0' ? ' ' : c;
      }
      EXPECT_EQ(JsonElement(Values::Json).pair("K", value, 24).text(' '),
                "{\"K\":\"" + json_want + "   \"} ") << b << " at " << at;
      EXPECT_EQ(JsonElement(Values::NulAsBlank).pair("K", value, 24).text(' '),
                "{\"K\":\"" + nul_want + "   \"} ") << b << " at " << at;
    }
  }
}
