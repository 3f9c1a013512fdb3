// The patient's name of an invoice header composed over forty "*": names
// free of "*" side by side, and what a part that holds "*" does to the parts
// after it.
#include <gtest/gtest.h>

#include "endpoints/shared/header-patient-name.h"

using namespace ips;

TEST(HeaderPatientName, ThePartsOverFortyStars) {
  struct Case {
    const char* first_surname;
    const char* second_surname;
    const char* given;
    std::string want;
  } cases[] = {
      {"PEREZ", "SOTO", "MARIA", fit("PEREZ", 15) + fit("SOTO", 15) + fit("MARIA", 10)},
      {"PEREZ", "SOTO", "MARIA FERNANDA", fit("PEREZ", 15) + fit("SOTO", 15) + "MARIA FERN"},
      {"", "", "", std::string(40, ' ')},
      // A first surname ending in ten "*": the second surname takes the run
      // that those stars begin, and ten "*" stay at the end.
      {"PEREZ**********", "SOTO", "MARIA", "PEREZ" + fit("SOTO", 15) + fit("MARIA", 10) + std::string(10, '*')},
      // A first surname of fifteen "*" leaves the forty as they were: the
      // second surname then lies first.
      {"***************", "SOTO", "MARIA", fit("SOTO", 15) + fit("MARIA", 10) + std::string(15, '*')},
      // Stars inside a part shorter than a run are kept as letters.
      {"O*NEIL", "SOTO", "MARIA", fit("O*NEIL", 15) + fit("SOTO", 15) + fit("MARIA", 10)},
      // A second surname ending in "*" over its whole width: the given name
      // starts on its stars.
      {"PEREZ", "SOTO***********", "MARIA", fit("PEREZ", 15) + "SOTO" + fit("MARIA", 10) + std::string(11, '*')},
      // Stars followed by blanks make no run with the stars after them.
      {"PEREZ", "SOTO*****", "MARIA", fit("PEREZ", 15) + fit("SOTO*****", 15) + fit("MARIA", 10)},
  };
  for (const Case& c : cases) {
    const std::string got = header_patient_name(c.first_surname, c.second_surname, c.given);
    EXPECT_EQ(got, c.want) << c.first_surname << "|" << c.second_surname << "|" << c.given;
    EXPECT_EQ(got.size(), 40u);
  }
}
