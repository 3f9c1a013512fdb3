// The age code of KQ-EDAD, case by case.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "routines/patient/kq-edad-age-between-dates.h"

namespace {
using ips::routines::KQ_EDAD;
using ips::routines::kq_edad;
using ips::routines::KqEdadBlock;

struct AgeCase {
  const char* birth;
  const char* reference;
  uint16_t held;  // the days-before-month value the block carries into the call
  const char* age;
  const char* shows;
};

const AgeCase kCases[] = {
    {"20210901", "20210901", 0, "D001", "same day: count 0 becomes 1"},
    {"20210801", "20210830", 0, "D029", "last count in days"},
    {"20210801", "20210831", 0, "M001", "30 days"},
    {"20210115", "20210214", 0, "M001", "30 days across a month end"},
    {"20191201", "20200301", 0, "M003", "91 days"},
    {"20210131", "20210301", 0, "D029", "29 days in a common year"},
    {"20200131", "20200301", 0, "M001", "30 days in a listed leap year"},
    {"20200229", "20210228", 0, "A001", "364 days: M012 becomes A001"},
    {"20210101", "20211231", 0, "A001", "364 days"},
    {"20160101", "20161231", 0, "A001", "365 days"},
    {"20181212", "20191212", 0, "A001", "365 days"},
    {"20010101", "20020101", 0, "A001", "366 days"},
    {"20000101", "20020101", 0, "A002", "two years"},
    {"20020101", "20040101", 0, "A001", "730 days, below 2 x 365.25"},
    {"20020101", "20040102", 0, "A002", "731 days"},
    {"19800615", "20210615", 0, "A040", "14975 days, below 41 x 365.25"},
    {"20000101", "20210901", 0, "A021", ""},
    {"19920310", "20210901", 0, "A029", ""},
    {"19000101", "20210901", 0, "A121", ""},
    {"10000101", "20210901", 0, "A021", "1021 years: last three digits"},
    {"20211231", "20210101", 0, " 000", "reference date before birth date"},
    {"00000000", "20210901", 0, "A021", "zero birth date"},
    {"        ", "20210901", 0, "A021", "blank birth date"},
    {"20201231", "20210101", 0, "D001", "both dates have the same day number"},
    {"20211231", "20220101", 0, "D002", "one calendar day, two day numbers"},
    {"20200228", "20200301", 0, "D002", "2020 is a listed leap year"},
    {"19920228", "19920301", 0, "D001", "1992 is not a listed leap year"},
    {"20210900", "20210901", 0, "D001", "day 00 counted as written"},
    {"2021 101", "20210901", 0, "M008", "blanks read as zeros"},
    {"20210101", "20211301", 0, "D001", "month 13 keeps the value 0"},
    {"20210101", "20211301", 90, "M003", "month 13 keeps the value 90 of April"},
    {"20200101", "20201301", 90, "M003", "month 13 of a leap year raises 90 to 91"},
};

class AgeTable : public ::testing::TestWithParam<AgeCase> {};

TEST_P(AgeTable, GivesTheCode) {
  const AgeCase& c = GetParam();
  KqEdadBlock b(c.birth, c.reference);
  b.days_before = c.held;
  std::string birth_before(b.birth, 8), reference_before(b.reference, 8);
  KQ_EDAD(b);
  EXPECT_EQ(b.age_code(), c.age) << c.birth << " / " << c.reference << ": " << c.shows;
  // The dates are read, never written.
  EXPECT_EQ(std::string(b.birth, 8), birth_before);
  EXPECT_EQ(std::string(b.reference, 8), reference_before);
}

INSTANTIATE_TEST_SUITE_P(Cases, AgeTable, ::testing::ValuesIn(kCases));

// The held value is the caller's: a fresh block always starts at 0, whatever
// an earlier call with another block numbered.
TEST(KqEdad, FreshBlockStartsFromZero) {
  KqEdadBlock april("20210415", "20210501");
  KQ_EDAD(april);
  EXPECT_EQ(april.days_before, 90);
  EXPECT_EQ(kq_edad("20210101", "20211301"), "D001");
}

// Within one block the value carries from one call to the next, as it does
// within one request.
TEST(KqEdad, BlockCarriesTheValueFromCallToCall) {
  KqEdadBlock b("20210415", "20210420");
  KQ_EDAD(b);
  EXPECT_EQ(b.age_code(), "D005");
  b.set_dates("20210101", "20211301");
  KQ_EDAD(b);
  EXPECT_EQ(b.age_code(), "M003");
}

// A birth month outside 01 to 12 takes the reference date's value in the
// same call.
TEST(KqEdad, BadBirthMonthTakesTheReferenceValue) {
  // Reference 1 September (243), birth "month 00": 243 + 1 against 243 + 1.
  EXPECT_EQ(kq_edad("20210001", "20210901"), "D001");
}

TEST(KqEdad, ThousandYearsKeepTheLastThreeDigits) {
  EXPECT_EQ(kq_edad("10210901", "20210901"), "A000");
}

TEST(KqEdad, SetsOnlyTheFourAgeCharacters) {
  KqEdadBlock b("20000101", "20210901");
  std::memcpy(b.age, "XXXX", 4);
  KQ_EDAD(b);
  EXPECT_EQ(b.age_code(), "A021");
}

// The age read back as its unit and its count.
TEST(KqEdad, AgeAccessorsReadTheCode) {
  KqEdadBlock years("20000101", "20210901");
  KQ_EDAD(years);
  EXPECT_EQ(years.unit(), 'A');
  EXPECT_TRUE(years.in_years());
  EXPECT_EQ(years.count(), 21);

  KqEdadBlock days("20210825", "20210901");
  KQ_EDAD(days);
  EXPECT_EQ(days.unit(), 'D');
  EXPECT_FALSE(days.in_years());
  EXPECT_EQ(days.count(), 7);

  KqEdadBlock unborn("20220101", "20210901");
  KQ_EDAD(unborn);
  EXPECT_EQ(unborn.unit(), ' ');
  EXPECT_EQ(unborn.count(), 0);
}

}  // namespace
