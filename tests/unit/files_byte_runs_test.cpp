// The commit log's rows with their long runs folded come back byte for
// byte, whatever the runs' lengths and places; bytes that are not folded
// rows, or stand for more than the row may hold, are refused.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/files/byte_runs.h"

namespace ips::files {
namespace {

// Folds byte strings with fold_runs, unfolds them with unfold_runs and expects the same bytes
// back. The shapes are chosen at the lengths where the encoding changes, then come random letters
// and random mixtures with runs. The last test feeds unfold_runs broken or oversized input and
// looks only at the success flag.
std::string folded(const std::string& s) {
  std::string out;
  fold_runs(s.data(), s.size(), &out);
  return out;
}

std::string unfolded(const std::string& f, size_t limit, bool* ok) {
  std::string out;
  *ok = unfold_runs(f.data(), f.size(), limit, &out);
  return out;
}

TEST(ByteRuns, EveryShapeComesBackAsItWas) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // 33024 bytes, nearly all in two long runs, which is why the folded form can be held under 200
  // bytes below.
  const std::string voucher = "0130001" + std::string(4000, ' ') + "000000000000000{" + std::string(29000, '0') + "A";
  const Case cases[] = {
      {"nothing", ""},
      {"one byte", "x"},
      {"seven alike: no run", std::string(7, ' ')},
      {"eight alike: the shortest run", std::string(8, ' ')},
      {"the longest short run", std::string(134, ' ')},
      {"one past it", std::string(135, ' ')},
      {"a run of a counted length", std::string(100000, '0')},
      {"runs at both ends", std::string(9, 'a') + "xyz" + std::string(20, 'b')},
      {"a run just short of a word's end", "abc" + std::string(13, ' ') + "d"},
      {"a voucher", voucher},
      {"the byte 0xFF", std::string(300, '\xff') + "\x80\x7f"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(unfolded(folded(c.bytes), c.bytes.size(), &ok), c.bytes) << c.what;
    EXPECT_TRUE(ok) << c.what;
  }
  EXPECT_LT(folded(voucher).size(), 200u);
}

TEST(ByteRuns, LiteralsOfEveryLengthAroundTheToken) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 g(7);
  for (size_t n : {1, 127, 128, 129, 255, 256, 257, 1000}) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>('a' + g() % 26);
    bool ok = false;
    EXPECT_EQ(unfolded(folded(s), n, &ok), s) << n;
    EXPECT_TRUE(ok) << n;
  }
}

TEST(ByteRuns, MixedRandomBytesComeBack) {
  std::mt19937 g(11);
  for (int round = 0; round < 200; ++round) {
    std::string s;
    while (s.size() < 5000) {
      const char c = static_cast<char>(g() % 4 == 0 ? ' ' : g() % 256);
      // Appends 0 to 39 copies about one time in three, so both runs too short to fold and
      // foldable ones occur. The last append may pass 5000, hence the limit is taken from
      // s.size().
      s.append(g() % 3 == 0 ? g() % 40 : 1, c);
    }
    bool ok = false;
    EXPECT_EQ(unfolded(folded(s), s.size(), &ok), s) << round;
    ASSERT_TRUE(ok) << round;
  }
}

TEST(ByteRuns, WhatIsNotAFoldedRowIsRefused) {
  bool ok = true;
  // The literal is split because the hex escape would otherwise take in the letters abc as digits.
  unfolded(std::string("\x05" "abc", 4), 100, &ok);
  EXPECT_FALSE(ok) << "a literal cut short";
  unfolded(std::string("\x85"), 100, &ok);
  EXPECT_FALSE(ok) << "a run without its byte";
  // The explicit length keeps the final zero byte, which is part of the count.
  unfolded(std::string("\xff\x01\x00", 3), 100, &ok);
  EXPECT_FALSE(ok) << "a count cut short";
  // Well-formed input, refused only because the limit is one byte below the 5000 it unfolds to.
  unfolded(folded(std::string(5000, ' ')), 4999, &ok);
  EXPECT_FALSE(ok) << "more than the row holds";
  unfolded(std::string("\xff\xff\xff\xff\xff" " ", 6), 1 << 20, &ok);
  EXPECT_FALSE(ok) << "a count past the limit";
}

}  // namespace
}  // namespace ips::files
