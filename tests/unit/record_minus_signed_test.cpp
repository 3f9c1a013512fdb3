// A total kept unsigned by one program and signed by another: values not
// below zero are stored as plain digits, a negative one with its minus zone,
// and both read back with their sign.
#include <gtest/gtest.h>

#include <string>

#include "vocabulary/record.h"

using namespace ips;

namespace {

namespace m {
inline constexpr Field KEY = text(0, 2);
inline constexpr Field TOTAL = minus_signed_digits(2, 5);
inline constexpr Field PLAIN = unsigned_digits(7, 5);
}  // namespace m

const Layout kTotals{"MINUS-SIGNED-SAMPLE", Organization::Indexed, 12, {key(m::KEY)},
                     {m::KEY, m::TOTAL, m::PLAIN}, "\\CONTROL\\SAMPLE.DAT"};

TEST(MinusSignedField, StoresPlainDigitsUnlessNegative) {
  struct Case {
    long long value;
    const char* stored;
  };
  const Case cases[] = {{125, "00125"}, {0, "00000"}, {-125, "0012U"}, {-1, "0000Q"}, {1234567, "34567"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Record r(kTotals);
    r.initialize();
    r.set(m::TOTAL, Decimal::whole(c.value));
    r.set(m::PLAIN, Decimal::whole(c.value));
    EXPECT_EQ(std::string(r.get(m::TOTAL)), c.stored);
    // A value not below zero: the same bytes as the unsigned field.
    if (c.value >= 0) {
      EXPECT_EQ(r.get(m::TOTAL), r.get(m::PLAIN));
    }
    EXPECT_EQ(r.num(m::TOTAL), kept_in(Decimal::whole(c.value), 5, 0));
  }
}

TEST(MinusSignedField, ReadsWhatEitherFormStored) {
  Record r(kTotals);
  r.assign("AB00125");
  EXPECT_EQ(r.num(m::TOTAL), Decimal::whole(125));
  r.assign("AB0012E");  // a plus zone, as a signed field writes it
  EXPECT_EQ(r.num(m::TOTAL), Decimal::whole(125));
  r.assign("AB0012U");
  EXPECT_EQ(r.num(m::TOTAL), Decimal::whole(-125));
  r.initialize();
  EXPECT_EQ(std::string(r.get(m::TOTAL)), "00000");
}

}  // namespace
