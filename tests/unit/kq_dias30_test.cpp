// KQ-DIAS30 as a table of date pairs: equal dates, a second date before the
// first, the month ends that count as the 30th (31st of any month, 28th and
// 29th of February, the 30th and 31st of a February that is no date), a
// year's 360 days, dates that are no dates counted as the arithmetic gives,
// and the result kept in six signed digits.
#include <gtest/gtest.h>

#include <string>

#include "routines/common/kq-dias30-thirty-day-month-days.h"

namespace ips {
namespace {

TEST(KqDias30, DayCountsOnThirtyDayMonths) {
  struct Case {
    const char* first;
    const char* second;
    long long days;
  };
  const Case cases[] = {
      {"20210301", "20210301", 0},
      {"20210301", "20210201", -30},
      {"20210131", "20210201", 1},
      {"20210228", "20210301", 1},
      {"20200229", "20200301", 1},
      {"20210227", "20210228", 3},
      {"20211231", "20220101", 1},
      {"20210101", "20220101", 360},
      {"20210230", "20210301", 1},  // no date: counts as the 30th
      {"20210231", "20210301", 1},
      {"20211330", "20220101", -29},  // a month 13 adds 390 days to its year
      {"        ", "00000101", 31},     // blanks read as zeros
      {"00000101", "99991231", 599999},  // 3,599,999 cut to its last six digits
      {"99991231", "00000101", -599999},
  };
  for (const Case& c : cases) {
    routines::KqDias30Block b(c.first, c.second);
    routines::KQ_DIAS30(b);
    EXPECT_EQ(b.value(), c.days) << c.first << " to " << c.second;
    EXPECT_EQ(std::string(b.first_date, 8), c.first) << "the dates are not changed";
  }
  routines::KqDias30Block zero("20210301", "20210301");
  routines::KQ_DIAS30(zero);
  EXPECT_EQ(std::string(zero.days, 6), "00000@") << "a zero result is a positive zero";
}

}  // namespace
}  // namespace ips
