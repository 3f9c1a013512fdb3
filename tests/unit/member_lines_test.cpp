// The cut of a long element into lines after its members' separators, against
// the rule read byte by byte: a line ends after the last "," outside a string
// within the width (a "," inside a value is no separator), or at the width
// where there is none; a line that ends inside a string leaves the next one
// inside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/json.h"

namespace {

using ips::lines_at_members;

std::vector<std::string_view> by_the_rule(std::string_view text, size_t width) {
  std::vector<std::string_view> lines;
  bool in_string = false;
  while (text.size() > width) {
    size_t cut = 0;
    bool in = in_string, in_at_cut = in_string;
    for (size_t i = 0; i < width; ++i) {
      if (text[i] == '"') {
        in = !in;
      } else if (text[i] == ',' && !in) {
        cut = i + 1;
        in_at_cut = in;
      }
    }
    if (cut == 0) {
      cut = width;
      in_at_cut = in;
    }
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
    in_string = in_at_cut;
  }
  if (!text.empty()) lines.push_back(text);
  return lines;
}

TEST(MemberLines, EveryCutIsTheRulesCutOnRandomTexts) {
  // Widths around the 64 bytes the cut looks at in one step, and the answer
  // line's 1024; texts dense and sparse in quotes and commas, some with long
  // stretches of neither (cut at the width, a line then ending inside a
  // string), some with an odd number of quotes.
  const size_t widths[] = {1, 2, 7, 63, 64, 65, 100, 127, 128, 129, 191, 1000, 1023, 1024, 1025};
  uint32_t seed = 2027;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  int texts = 0, cut_inside = 0;
  for (size_t width : widths) {
    for (int round = 0; round < 40; ++round) {
      const size_t length = next() % (3 * width + 200);
      const unsigned dense = 1 + round % 8;
      std::string text(length, 'x');
      for (char& c : text) c = next() % (dense * 4) == 0 ? "\",:{}"[next() % 5] : "ab Z9-"[next() % 6];
      if (round % 5 == 2 && length > 10) text.replace(next() % (length - 5), 1, "\"");
      if (round % 6 == 3 && length > 2 * width + 2)
        text.replace(next() % (length - width - 1), width + 1, width + 1, '"');
      const std::vector<std::string_view> got = lines_at_members(text, width);
      const std::vector<std::string_view> want = by_the_rule(text, width);
      ASSERT_EQ(got.size(), want.size()) << "width " << width << " round " << round;
      for (size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].data(), want[k].data()) << "width " << width << " round " << round << " line " << k;
        ASSERT_EQ(got[k].size(), want[k].size()) << "width " << width << " round " << round << " line " << k;
        size_t quotes = 0;
        for (char c : want[k]) quotes += c == '"';
        cut_inside += want[k].size() == width && want[k].back() != ',' && quotes % 2 == 1;
      }
      ++texts;
    }
  }
  EXPECT_EQ(texts, 15 * 40);
  EXPECT_GT(cut_inside, 0) << "some lines end inside a string";
}

// A line that starts inside a string (the one before it was cut at the width
// in the middle of a value) takes the quote that ends the value as a closing
// one: its first "," after that is a separator.
TEST(MemberLines, ALineCutInsideAStringGoesOnInsideIt) {
  const std::string text = "{\"A\":\"" + std::string(70, 'v') + ",w\",\"B\":\"x\"}" + std::string(41, 'y');
  const std::vector<std::string_view> lines = lines_at_members(text, 64);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], text.substr(0, 64)) << "no separator: cut at the width";
  EXPECT_EQ(lines[1], std::string(12, 'v') + ",w\",") << "the \",\" inside the value is none";
  EXPECT_EQ(lines[2], "\"B\":\"x\"}" + std::string(41, 'y'));
}

}  // namespace
