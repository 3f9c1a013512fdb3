// The day count of KQ-DIAS, case by case.
#include <gtest/gtest.h>

#include <string>

#include "routines/patient/kq-dias-day-count.h"

namespace {
using ips::routines::KQ_DIAS;
using ips::routines::kq_dias;
using ips::routines::KqDiasBlock;

struct DayCase {
  const char* first;
  const char* second;
  const char* days;  // the six stored characters
  long long value;
};

const DayCase kCases[] = {
    {"20210301", "20210310", "00000I", 9},
    {"20210310", "20210301", "00000Y", -9},
    {"20210310", "20210310", "00000@", 0},
    {"20210228", "20210301", "00000A", 1},
    {"20200228", "20200301", "00000B", 2},
    {"20200229", "20200301", "00000A", 1},
    {"19920228", "19920301", "00000A", 1},  // 1992 is not a listed leap year
    {"20360228", "20360301", "00000A", 1},  // nor 2036
    {"20320228", "20320301", "00000B", 2},
    {"20200101", "20201231", "00036E", 365},
    {"20201231", "20210101", "00000@", 0},  // the formula, not the calendar
    {"20211231", "20220101", "00000B", 2},
    {"20221231", "20230101", "00000A", 1},
    {"20231231", "20240101", "00000A", 1},
    {"00000000", "20210101", "73817A", 738171},
    {"        ", "20210101", "73817A", 738171},  // blanks count as zeros
    {"20210115", "20210215", "00003A", 31},
    {"20210230", "20210303", "00000A", 1},  // an impossible day is added as it is
    {"20211301", "20210101", "00000@", 0},  // month 13 has no days before it
    {"20211201", "20211301", "00033T", -334},
    {"20201301", "20200101", "00000Q", -1},  // its leap day stays in a listed year
    {"99991231", "00000101", "65249Y", -3652499},  // six digits and the sign kept
};

TEST(KqDias, TheFormulaCaseByCase) {
  for (const DayCase& c : kCases) {
    EXPECT_EQ(kq_dias(c.first, c.second), c.days) << c.first << " to " << c.second;
    KqDiasBlock b(c.first, c.second);
    KQ_DIAS(b);
    EXPECT_EQ(b.value(), c.value % 1000000) << c.first << " to " << c.second;
  }
}

TEST(KqDias, NothingCarriesFromOneCallToTheNext) {
  // A month outside 01 to 12 after a call on December counts the same as
  // after a call on January: 0 days before it.
  KqDiasBlock b("20211201", "20211215");
  KQ_DIAS(b);
  EXPECT_EQ(b.value(), 14);
  KqDiasBlock next("20210101", "20211301");
  KQ_DIAS(next);
  EXPECT_EQ(next.result(), "00000@");
  KQ_DIAS(b);  // the same block again gives the same result
  EXPECT_EQ(b.value(), 14);
}

TEST(KqDias, AFreshBlockHoldsZero) {
  KqDiasBlock b;
  EXPECT_EQ(b.result(), "00000@");
}

}  // namespace
