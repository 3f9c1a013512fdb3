// INITIALIZE of part of a record: the fields within the stretch take their
// empty values, kept stretches and bytes of no field keep theirs.
#include <gtest/gtest.h>

#include <string>

#include "vocabulary/record.h"

using namespace ips;

namespace {

namespace f {
inline constexpr Field KEY = text(0, 2);
inline constexpr Field NAME = text(2, 4);
inline constexpr Field COUNT = unsigned_digits(6, 3);
inline constexpr Field AMOUNT = signed_digits(9, 4, 2);
// bytes 13 and 14 belong to no field
inline constexpr Field NOTE = text(15, 3);
inline constexpr Field LAST = unsigned_digits(18, 2);
}  // namespace f

const Layout kSample{"SAMPLE", Organization::Indexed, 20, {key(f::KEY)},
                     {f::KEY, f::NAME, f::COUNT, f::AMOUNT, f::NOTE, f::LAST}, "\\CONTROL\\SAMPLE.DAT"};

Record filled() {
  Record r(kSample);
  r.assign("KYabcd1239876xyNOT42");
  return r;
}

TEST(RecordInitialize, EmptiesTheFieldsOfTheStretchOnly) {
  Record r = filled();
  r.initialize(2, 17);
  // NAME blank, COUNT zeros, AMOUNT a plus zero; the bytes of no field and
  // the fields outside the stretch (KEY, LAST) stay.
  EXPECT_EQ(std::string(r.bytes()), "KY    000000@xy   42");
}

TEST(RecordInitialize, TheWholeRecordTakesBlanksZerosAndPlusZeros) {
  Record r = filled();
  r.initialize();
  EXPECT_EQ(std::string(r.bytes()), "      000000@     00");
}

TEST(RecordInitialize, KeptStretchesKeepTheirFields) {
  Record r = filled();
  r.initialize(0, 19, {{6, 8}, {18, 19}});
  EXPECT_EQ(std::string(r.bytes()), "      123000@xy   42");
}

TEST(RecordInitialize, AFieldReachingOutOfTheStretchIsNotTouched) {
  Record r = filled();
  r.initialize(3, 10);  // NAME starts before, AMOUNT ends after: only COUNT
  EXPECT_EQ(std::string(r.bytes()), "KYabcd0009876xyNOT42");
  r = filled();
  r.initialize(0, 19, {{10, 10}});  // a kept byte inside AMOUNT keeps all of it
  EXPECT_EQ(std::string(r.bytes()), "      0009876xy   00");
}

}  // namespace

// Swap gives each record the other's bytes, as assign would; records of
// two lengths exchange them cut or blank-padded, as assign does.
TEST(RecordSwap, EachRecordTakesTheOthersBytes) {
  const Layout shorter{"SHORTER", Organization::Indexed, 6, {key(f::KEY)}, {f::KEY, f::NAME}, "\\CONTROL\\SHORT.DAT"};
  struct Case {
    const Layout* other;
    const char* mine_after;
    const char* other_after;
  };
  const Case cases[] = {
      {&kSample, "ZZzzzz000000@     00", "KYabcd1239876xyNOT42"},
      {&shorter, "QQqqqq              ", "KYabcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other->name);
    Record mine = filled();
    Record other(*c.other);
    if (c.other == &kSample) {
      other.initialize();
      other.put(f::KEY, "ZZ");
      other.put(f::NAME, "zzzz");
    } else {
      other.assign("QQqqqq");
    }
    mine.swap(other);
    EXPECT_EQ(std::string(mine.bytes()), c.mine_after);
    EXPECT_EQ(std::string(other.bytes()), c.other_after);
    EXPECT_EQ(mine.size(), kSample.length);
    EXPECT_EQ(other.size(), c.other->length);
  }
}
