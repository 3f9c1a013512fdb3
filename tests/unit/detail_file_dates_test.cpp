// The dates in the names of the invoice-detail day files: the bill-detail
// import's (and its dated repair's) and the patient import's, each by its
// own rule.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "endpoints/03-patient-master-maintenance-and-import/patient-csv-import.h"
#include "endpoints/shared/detail-import.h"
#include "vocabulary/dates.h"

using namespace ips;

TEST(DetailFileDates, EachRuleOnTheDaysAroundAMonthsTurn) {
  struct Case {
    const char* today;
    const char* bill_detail;
    const char* patient;
  };
  for (const Case& c : std::initializer_list<Case>{{"20210901", "20210901", "20210901"},
                                                   {"20210902", "20210902", "20210901"},
                                                   {"20210903", "20210902", "20210902"},
                                                   {"20210910", "20210909", "20210909"},
                                                   {"20210930", "20210929", "20210929"},
                                                   {"20211001", "20211001", "20211001"},
                                                   {"20200229", "20200228", "20200228"},
                                                   {"20200301", "20200301", "20200301"},
                                                   {"20261231", "20261230", "20261230"},
                                                   {"20270101", "20270101", "20270101"},
                                                   {"20270102", "20270102", "20270101"},
                                                   {"20270103", "20270102", "20270102"}}) {
    EXPECT_EQ(detail_import::bill_detail_file_date(c.today), c.bill_detail) << c.today;
    EXPECT_EQ(patient_import::file_date(c.today), c.patient) << c.today;
  }
}

// Over every day of several years: a day of the same month and year, on or
// before today and at most a day before, and the calendar day before from
// the 3rd (the bill-detail rule) or the 2nd (the patient rule) on.
TEST(DetailFileDates, EveryDayStaysInItsMonth) {
  for (std::string d = "20191201"; d != "20290101"; d = dates::next_day(d)) {
    const int day = dates::day(d);
    for (const auto& [name, got, from] : {std::tuple{"bill-detail", detail_import::bill_detail_file_date(d), 3},
                                          std::tuple{"patient", patient_import::file_date(d), 2}}) {
      ASSERT_TRUE(dates::valid_date(got)) << name << " " << d << ": " << got;
      EXPECT_EQ(got.substr(0, 6), d.substr(0, 6)) << name << " " << d;
      EXPECT_EQ(got, day >= from ? dates::previous_day(d) : d) << name << " " << d;
    }
  }
}
