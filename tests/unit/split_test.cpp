// Cutting "datosh" into items.
#include <gtest/gtest.h>

#include "frame/frame.h"

using namespace ips;

namespace {
// The widths decide where a piece is cut or padded, and a third value of true makes the item a
// number, filled with zeros instead of blanks. The fourth item is where the two lists differ: five
// characters of text here, four digits in kNumber.
const std::vector<Item> kLookup = {kSessionKey, kCompanyDir, {"month", 2}, {"code", 5}, {"piece", 4}};
const std::vector<Item> kNumber = {kSessionKey, kCompanyDir, {"month", 2}, {"code", 4, true}, {"piece", 4}};

// Brings the buffer to a fixed width before the split, as a fixed-size field would hold it. A
// short text gains trailing blanks and a long one loses its end, so the last piece normally
// carries blanks up to the width.
std::vector<std::string> split(std::string buffer, const std::vector<Item>& items, size_t width = 100) {
  buffer.resize(width, ' ');
  return split_items(buffer, items);
}
}  // namespace

TEST(Split, FiveWellFormedItems) {
  auto v = split("000000000012345ABCDEFGHIJKLMN|EMPRESA|01|11001|0000|EXTRA", kLookup);
  EXPECT_EQ(v[0], "000000000012345ABCDEFGHIJKLMN");
  EXPECT_EQ(v[1], fit("EMPRESA", 30));
  EXPECT_EQ(v[2], "01");
  EXPECT_EQ(v[3], "11001");
  EXPECT_EQ(v[4], "0000");  // the sixth item has no effect
}

// The 36 characters hold no bar, so they form one piece, which the first item cuts to its 29
// characters. Items without a piece still come back at full width, blank for text and zeros for a
// number.
TEST(Split, NoBarFillsTheFirstItemOnly) {
  auto v = split("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", kNumber);
  EXPECT_EQ(v[0], "ABCDEFGHIJKLMNOPQRSTUVWXYZ012");
  EXPECT_EQ(v[1], std::string(30, ' '));
  EXPECT_EQ(v[3], "0000");
}

TEST(Split, EmptyItemsAreBlankOrZero) {
  // Two bars side by side make an empty piece that still uses up its item, so X lands in the fifth
  // item and not in the second.
  auto v = split("K||01||X", kNumber);
  EXPECT_EQ(v[1], std::string(30, ' '));
  EXPECT_EQ(v[3], "0000");
  EXPECT_EQ(v[4], "X   ");
}

TEST(Split, ItemsAreCutAndKeepLeadingBlanks) {
  EXPECT_EQ(split("K|E|01|1100199|P", kLookup)[3], "11001");
  EXPECT_EQ(split("K|E|01| 11001|P", kLookup)[3], " 1100");
  // A number item loses digits on the left, 12345 becoming 2345, while a text item loses
  // characters on the right. It is also right-aligned with zeros and drops the sign, so 21 and -21
  // both give 0021.
  EXPECT_EQ(split("K|E|01|12345|P", kNumber)[3], "2345");
  EXPECT_EQ(split("K|E|01|21|P", kNumber)[3], "0021");
  EXPECT_EQ(split("K|E|01|-21|P", kNumber)[3], "0021");
}

TEST(Split, BarBeyondTheBufferIsNotSeen) {
  std::string d = "K|" + std::string(120, 'E') + "|01|11001|0000";
  // The cut leaves K, the bar and 98 letters E. The second bar would stand at offset 122, so the
  // rest of the buffer is one piece for the second item and the later items find none.
  auto v = split(d.substr(0, 100), kLookup);
  EXPECT_EQ(v[1], std::string(30, 'E'));
  EXPECT_EQ(v[2], "  ");
  EXPECT_EQ(v[3], "     ");
}

TEST(Split, TrailingBarEndsTheSplit) {
  std::string b = "K|";
  // Calls split_items directly because the helper would add blanks after the bar, and the bar
  // would no longer be the last character.
  auto v = split_items(b, kLookup);
  EXPECT_EQ(v[0], fit("K", 29));
  EXPECT_EQ(v[1], std::string(30, ' '));
}

TEST(Split, PiecesEndWithTheBufferOrTheirCount) {
  struct Case {
    const char* buffer;
    size_t count;
    std::vector<std::string_view> pieces;
  };
  // The count ends the search early: with a count of 2, A||C|D yields A and the empty piece, and
  // C|D is not looked at. An empty buffer has no piece at all, while a lone bar has one empty
  // piece.
  const Case cases[] = {
      {"A|B|C", 5, {"A", "B", "C"}},
      {"A|B|", 5, {"A", "B"}},  // a "|" last: no empty piece after it
      {"A||C|D", 2, {"A", ""}},
      {"|", 3, {""}},
      {"", 3, {}},
      {"NOBAR", 3, {"NOBAR"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_pieces(c.buffer, c.count), c.pieces) << c.buffer;
}

// Every item is its piece of the buffer, cut or padded (number items as
// digits), on every buffer of up to seven characters over "A", "7", "|" and
// blank: the items agree with the pieces split_pieces finds.
TEST(Split, ItemsAreTheirPiecesOnEveryShortBuffer) {
  const std::vector<Item> items = {{"a", 2}, {"b", 3, true}, {"c", 1}, {"d", 2, true}};
  const char alphabet[] = {'A', '7', '|', ' '};
  for (size_t len = 0; len <= 7; ++len) {
    size_t combos = 1;
    // Four choices for each position give 4 to the power of len buffers, up to 16384 at length
    // seven and 21845 over all the lengths.
    for (size_t i = 0; i < len; ++i) combos *= 4;
    for (size_t c = 0; c < combos; ++c) {
      std::string b;
      // Reads c as a number in base four, lowest digit first, so each c gives a different buffer.
      // With len 2 and c 6, the digits are 2 and 1, which makes a bar followed by 7.
      for (size_t i = 0, k = c; i < len; ++i, k /= 4) b += alphabet[k % 4];
      const auto got = split_items(b, items);
      const auto pieces = split_pieces(b, items.size());
      // Must stop the test on a mismatch, since the loop below indexes got by the number of items.
      ASSERT_EQ(got.size(), items.size());
      for (size_t i = 0; i < items.size(); ++i) {
        // This is the expected value of an item that has no piece; it is overwritten below when a
        // piece exists.
        std::string want(items[i].width, items[i].number ? '0' : ' ');
        if (i < pieces.size()) {
          if (items[i].number) {
            move_unsigned(want.data(), items[i].width, 0, text_to_unsigned_whole(pieces[i]));
          } else {
            want = fit(pieces[i], items[i].width);
          }
        }
        EXPECT_EQ(got[i], want) << "buffer \"" << b << "\" item " << i;
      }
    }
  }
}
