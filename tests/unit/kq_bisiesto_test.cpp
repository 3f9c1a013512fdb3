// The leap-year test of KQ-BISIESTO, year by year.
#include <gtest/gtest.h>

#include "routines/common/kq-bisiesto-leap-year.h"

namespace {
using ips::routines::KQ_BISIESTO;
using ips::routines::KqBisiestoBlock;

TEST(KqBisiesto, GregorianLeapYears) {
  struct Case {
    const char* year;
    char flag;
  };
  // Century years need divisibility by 400: 1900 and 2100 give N, 2000 and 2400 give S. Four
  // blanks are expected to give S, as 0000 does.
  const Case cases[] = {{"2023", 'N'}, {"2024", 'S'}, {"1900", 'N'}, {"2000", 'S'}, {"2100", 'N'},
                        {"0000", 'S'}, {"2400", 'S'}, {"1996", 'S'}, {"9999", 'N'}, {"    ", 'S'}};
  for (const Case& c : cases) {
    KqBisiestoBlock b(c.year);
    KQ_BISIESTO(b);
    EXPECT_EQ(b.flag, c.flag) << c.year;
  }
}

TEST(KqBisiesto, WritesTheFlagOnEveryCallAndLeavesTheYear) {
  KqBisiestoBlock b("2024");
  KQ_BISIESTO(b);
  EXPECT_EQ(b.flag, 'S');
  // The block still holds S from 2024, so a routine that wrote the flag only for leap years would
  // fail the N check.
  b.year[3] = '3';
  KQ_BISIESTO(b);
  EXPECT_EQ(b.flag, 'N');
  EXPECT_EQ(std::string(b.year, 4), "2023");
}

}  // namespace
