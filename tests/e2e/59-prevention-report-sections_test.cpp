// prevention-report-build over HTTP: the variables from influenza to folic
// acid as one or more vouchers leave them (the vaccinations and their dose
// marks, dental plaque and delivery care, breastfeeding counselling, the
// newborn control, family planning, the prenatal controls) and the newborn
// TSH test, with the installations that change them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/prevention_row_support.h"

namespace ips::test {
namespace {

using namespace prevention_rows;

// A bacilloscopy line makes a laboratory voucher count for the report.
const Change kCounted = line(9, "901101");

// The two characters after 993510 are the dose mark. A digit is taken with a zero, a blank or N
// beside it, so "02", " 2", "2 " and "N2" all give 02, and "N " gives 01. With no mark or "00",
// the age on the voucher decides: six months gives 01, seven and eleven months give 02. At twelve
// months mark 04 is not taken as a dose and the age gives 03; N1 goes by the age in the same way.
TEST_F(PreventionResults, InfluenzaDoses) {
  const auto influenza = [](const std::vector<Record>& v) {
    // One column is asked for, so the expected text is a bare value. With several columns, as in
    // the tests below, the values come joined by "|" in the order of the list.
    return fields(v, {w::INFLUEN_NIN});
  };
  const std::vector<Case> cases = {
      {"dose 02", {voucher_of("047000001", line(1, "99351002"), kEva)}, "02"},
      {"dose after a blank", {voucher_of("047000001", line(1, "993510 2"), kEva)}, "02"},
      {"dose before a blank", {voucher_of("047000001", line(1, "9935102 "), kEva)}, "02"},
      {"N2", {voucher_of("047000001", line(1, "993510N2"), kEva)}, "02"},
      {"N and a blank", {voucher_of("047000001", line(1, "993510N "), kEva)}, "01"},
      {"N1: the voucher's age in years", {voucher_of("047000001", line(1, "993510N1"), kEva)}, "03"},
      {"no mark, six months", {voucher_of("047000001", all({line(1, "993510"), aged("M", "006")}), kEva)}, "01"},
      {"no mark, seven months", {voucher_of("047000001", all({line(1, "99351000"), aged("M", "007")}), kEva)}, "02"},
      {"no mark, eleven months", {voucher_of("047000001", all({line(1, "993510"), aged("M", "011")}), kEva)}, "02"},
      {"04, twelve months", {voucher_of("047000001", all({line(1, "99351004"), aged("M", "012")}), kEva)}, "03"},
      {"the lower line decides", {voucher_of("047000001", all({line(2, "99351003"), line(5, "99351001")}), kEva)}, "03"},
      {"line 11", {voucher_of("047000001", line(11, "99351002"), kEva)}, "00"},
      {"99351 and a blank", {voucher_of("047000001", line(1, "99351 02"), kEva)}, "00"},
      {"a laboratory voucher", {voucher_of("042000001", all({kCounted, line(1, "99351002")}), kEva)}, "00"},
      {"a girl of 5", {voucher_of("047000001", line(1, "99351002"), kLuz)}, "02"},
      {"a boy of 6", {voucher_of("047000001", line(1, "99351002"), kMax)}, "00"},
      {"a later dose, also lower",
       {voucher_of("047000001", line(1, "99351003"), kEva), voucher_of("047000002", line(1, "99351001"), kEva)}, "01"},
      {"a later voucher without the code keeps it",
       {voucher_of("047000001", line(1, "99351003"), kEva), voucher_of("047000002", {}, kEva)}, "03"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all failing cases, and the
  // case's text tells them apart.
  for (const Case& c : cases) EXPECT_EQ(influenza(c.vouchers), c.expected) << c.what;
}

TEST_F(PreventionResults, TheOtherVaccinations) {
  // yellow fever | hepatitis A | measles-mumps-rubella | papillomavirus | tetanus-diphtheria
  const auto vaccines = [](const std::vector<Record>& v) {
    return fields(v, {w::FIEBRE_AMAR, w::HEPATITIS_A, w::TRIPLE_VIR, w::VIR_PAPIL, w::TETANO});
  };
  // Without a usable mark the dose comes from the age. For measles-mumps-rubella the number counts
  // whatever its unit: 19 months gives 01, 20 days and 21 years give 02, 22 years gives 03.
  // Tetanus gives 01 at 19, 02 at 24 and 03 at 30. Yellow fever gives 01 even for mark 03. A
  // lower-case v is no mark, so 993513v2 gives 01 just as a bare 993513 does. A laboratory voucher
  // neither sets these columns nor overwrites a dose that an earlier voucher left.
  const std::vector<Case> cases = {
      {"yellow fever and hepatitis A", {voucher_of("047000001", all({line(1, "99350403"), line(2, "993502")}), kEva)},
       "01|01|00|00|00"},
      {"a boy of 6's yellow fever", {voucher_of("047000001", line(1, "99350401"), kMax)}, "00|00|00|00|00"},
      {"measles-mumps-rubella 2 and a blank", {voucher_of("047000001", line(1, "9935222 "), kEva)}, "00|00|02|00|00"},
      {"measles-mumps-rubella N2: the voucher's number", {voucher_of("047000001", line(1, "993522N2"), kEva)},
       "00|00|03|00|00"},
      {"measles-mumps-rubella, 20 days", {voucher_of("047000001", all({line(1, "993522"), aged("D", "020")}), kEva)},
       "00|00|02|00|00"},
      {"measles-mumps-rubella, 21 years", {voucher_of("047000001", all({line(1, "99352200"), aged("A", "021")}), kEva)},
       "00|00|02|00|00"},
      {"measles-mumps-rubella, 22 years", {voucher_of("047000001", all({line(1, "99352200"), aged("A", "022")}), kEva)},
       "00|00|03|00|00"},
      {"measles-mumps-rubella, 19 months", {voucher_of("047000001", all({line(1, "99352200"), aged("M", "019")}), kEva)},
       "00|00|01|00|00"},
      // Papillomavirus and tetanus-diphtheria of a woman of 34.
      {"995199 V2", {voucher_of("047000001", line(1, "995199V2"))}, "00|00|00|02|00"},
      {"995199 02 for both", {voucher_of("047000001", line(1, "99519902"))}, "00|00|00|02|02"},
      {"995199 V and a blank", {voucher_of("047000001", line(1, "995199V "))}, "00|00|00|01|00"},
      {"993513 without a mark", {voucher_of("047000001", line(3, "993513"))}, "00|00|00|01|00"},
      {"a lower-case v2", {voucher_of("047000001", line(3, "993513v2"))}, "00|00|00|01|00"},
      {"G first, V2 second", {voucher_of("047000001", all({line(1, "995199G "), line(2, "995199V2")}))}, "00|00|00|00|00"},
      {"tetanus at 30 without a mark", {voucher_of("047000001", line(1, "993120"))}, "00|00|00|00|03"},
      {"tetanus at 19", {voucher_of("047000001", all({line(1, "993120"), aged("A", "019")}))}, "00|00|00|00|01"},
      {"tetanus at 24", {voucher_of("047000001", all({line(1, "993120"), aged("A", "024")}))}, "00|00|00|00|02"},
      {"tetanus dose 5", {voucher_of("047000001", line(1, "99312005"))}, "00|00|00|00|05"},
      {"tetanus G1: the age", {voucher_of("047000001", all({line(1, "995199G1"), aged("A", "020")}))}, "00|00|00|01|02"},
      {"a laboratory voucher keeps them", {voucher_of("047000001", line(1, "99519903")), voucher_of("042000002", all({kCounted, line(1, "99519901")}))},
       "00|00|00|03|03"},
      {"a man on a laboratory voucher", {voucher_of("042000001", all({kCounted, line(1, "99519902")}), kBeto)}, "00|00|00|00|00"},
      {"a girl of two months", {voucher_of("047000001", line(1, "99519902"), kEva)}, "00|00|00|00|00"},
  };
  for (const Case& c : cases) EXPECT_EQ(vaccines(c.vouchers), c.expected) << c.what;
}

// These columns are read together because one voucher moves several of them. A delivery sets its
// date, the discharge date and gestation 02, whereas the same woman without a delivery shows 21. A
// man's row shows that the delivery code alone is not enough: his delivery date stays 18450101 and
// his discharge date 00000000.
TEST_F(PreventionResults, DentalPlaqueDeliveryAndCounselling) {
  // plaque | fluorosis | delivery | discharge | gestation | breastfeeding | newborn control
  const auto care = [](const std::vector<Record>& v) {
    return fields(v, {w::CONTROL_PLACA, w::FLUOROS_DENTAL, w::FECHA_ATEN_PARTO, w::FECHA_SALI_PARTO, w::GESTACION,
                      w::FECHA_CONS_LACTA, w::FECHA_CONT_RECIE});
  };
  // The line holds no discharge date, so the cases that need one add FECHA_SAL_ESTAD themselves.
  const Change delivery = line(1, "735000");
  // The codes are not matched alike: 99730155 still counts as plaque control 997301, but 99022301
  // does not count as counselling 990223. A discharge date with month 00, 20240007, is not copied;
  // the delivery date 20240305 takes its place. The newborn control needs an age in days and the
  // diagnosis Z762, found here as far down as position 10. Once set, its date survives a later
  // voucher whose age is in months.
  const std::vector<Case> cases = {
      {"a plaque control in March", {voucher_of("047000001", line(2, "99730155"))},
       "01|02|00000000|00000000|21|00000000|18450101"},
      {"a plaque control of a girl of two months", {voucher_of("047000001", line(2, "997301"), kEva)},
       "00|00|00000000|00000000|00|00000000|18450101"},
      {"a delivery with its discharge",
       {voucher_of("047000001", all({delivery, put(f::FECHA_SAL_ESTAD, "20240307")}))},
       "00|00|20240305|20240307|02|00000000|18450101"},
      {"a delivery without a discharge month", {voucher_of("047000001", all({delivery, put(f::FECHA_SAL_ESTAD, "20240007")}))},
       "00|00|20240305|20240305|02|00000000|18450101"},
      {"a man's delivery line", {voucher_of("047000001", delivery, kBeto)},
       "00|00|18450101|00000000|00|18450101|18450101"},
      {"breastfeeding counselling", {voucher_of("047000001", line(4, "990223"))},
       "00|00|00000000|00000000|21|20240305|18450101"},
      {"a counselling code with more", {voucher_of("047000001", all({line(4, "99022301"), put(f::EMBAR_ESTAD, "3")}))},
       "00|00|00000000|00000000|01|18000101|18450101"},
      {"a newborn's check", {voucher_of("047000001", all({aged("D", "003"), diagnosis(10, "Z762")}), kNeo)},
       "00|00|00000000|00000000|00|00000000|20240305"},
      {"a newborn's check, then a voucher in months",
       {voucher_of("047000001", all({aged("D", "003"), diagnosis(10, "Z762")}), kNeo),
        voucher_of("047000002", all({aged("M", "001"), on("20240310")}), kNeo)},
       "00|00|00000000|00000000|00|00000000|20240305"},
      {"a newborn without the check", {voucher_of("047000001", aged("D", "003"), kNeo)},
       "00|00|00000000|00000000|00|00000000|00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(care(c.vouchers), c.expected) << c.what;
}

// The first consultation's date and the supplied method with its date are filled independently.
// Purpose 03 sets the first, while a procedure or a dispensed drug sets the other two. The age
// that decides the first date is the one on the voucher: Eva, a girl of two months, gets 20240305
// when her voucher says 30 years and 18450101 when it says 2 months. The upper limit lies between
// 59 and 60 years.
TEST_F(PreventionResults, FamilyPlanning) {
  const auto planning = [](const std::vector<Record>& v) {
    return fields(v, {w::FECHA_1ER_PLA_FAMILIAR, w::SUMIN_ANTICOCEP, w::FECHA_SUMIN});
  };
  // Purpose 03 with no procedure line counts as a first consultation. With 890301 added it is a
  // follow-up, which leaves the date empty in this configuration.
  const Change purpose_3 = put(f::FINALID_ESTAD, "03");
  // An unknown method letter loses the method but keeps the date. When one voucher holds two
  // procedures, the step that runs later wins, so 861801 gives 03 over both 637300 and 697100.
  // Between vouchers the supply date matters: the procedure of 10 March stands over the dispensing
  // of 1 March, and on equal dates the first dispensing stays.
  const std::vector<Case> cases = {
      {"a first consultation with its method", {voucher_of("047000001", all({purpose_3, put(f::PLANIFIC, "2")}))},
       "20240305|05|00000000"},
      {"a method not in the table", {voucher_of("047000001", all({purpose_3, put(f::PLANIFIC, "b")}))}, "20240305|00|00000000"},
      {"a vasectomy and an implant: the later step", {voucher_of("047000001", all({line(1, "637300"), line(2, "861801")}))},
       "00000000|03|20240305"},
      {"an implant after a vasectomy code: the later step", {voucher_of("047000001", all({line(1, "697100"), line(2, "861801")}))},
       "00000000|03|20240305"},
      {"a row outside the band keeps a first consultation's date",
       {voucher_of("047000001", all({purpose_3, aged("A", "030")}), kEva)}, "20240305|00|00000000"},
      {"a follow-up elsewhere than the installation", {voucher_of("047000001", all({purpose_3, line(1, "890301")}))},
       "00000000|00|00000000"},
      {"a dispensed contraceptive", {voucher_of("040000001", drug(3, "G03AC030101"))}, "00000000|03|20240305"},
      {"a girl of two months", {voucher_of("047000001", all({purpose_3, aged("M", "002"), line(2, "697100")}), kEva)},
       "18450101|00|00000000"},
      {"an earlier dispensing keeps the later procedure",
       {voucher_of("040000001", all({drug(3, "G03AC030101"), on("20240301")})),
        voucher_of("047000002", all({line(2, "697100"), on("20240310")}))},
       "00000000|01|20240310"},
      {"59 years on the voucher", {voucher_of("047000001", all({purpose_3, aged("A", "059")}))}, "20240305|00|00000000"},
      {"60 years on the voucher", {voucher_of("047000001", all({purpose_3, aged("A", "060")}))}, "18450101|00|00000000"},
      {"a second dispensing on the same date keeps the first",
       {voucher_of("040000001", drug(3, "G03AC030101")), voucher_of("040000002", drug(1, "G03AL005161"))},
       "00000000|03|20240305"},
  };
  for (const Case& c : cases) EXPECT_EQ(planning(c.vouchers), c.expected) << c.what;
}

// The first control sets its own date and number 001 and leaves the last date empty; later
// controls move the number and the last date. A number written in NRO_CONT_PREN replaces the
// count, and the next control adds one to it: 05, then 006.
TEST_F(PreventionResults, PrenatalControls) {
  const auto prenatal = [](const std::vector<Record>& v) {
    return fields(v, {w::FECHA_1ER_CNT_PRENATAL, w::NRO_CTN_PREANATAL, w::FECHA_ULT_CNT_PRENATAL});
  };
  // Pregnancy and purpose 06 are both part of a control. The purpose 05 case keeps the pregnancy
  // and still counts nothing.
  const Change control = all({kPregnant, put(f::FINALID_ESTAD, "06")});
  // In the series the third voucher is dated before the second. Its number 05 is taken, but the
  // last date stays at 20240310, so that date never moves back. If the vouchers were taken by
  // date, the count would end at 006. Two later controls on the same date count once, giving 002
  // and not 003. Code 890305 marked as a first time opens the series just like a voucher without a
  // procedure.
  const std::vector<Case> cases = {
      {"a first control", {voucher_of("047000001", control)}, "20240305|001|00000000"},
      {"the series",
       {voucher_of("047000001", control), voucher_of("047000002", all({control, line(1, "890301"), on("20240310")})),
        voucher_of("047000003", all({control, line(1, "890301"), on("20240308"), put(f::NRO_CONT_PREN, "05")}))},
       "20240305|005|20240310"},
      {"a later control after the number", {voucher_of("047000001", all({control, put(f::NRO_CONT_PREN, "05")})),
                                           voucher_of("047000002", all({control, line(1, "890302"), on("20240310")}))},
       "20240305|006|20240310"},
      {"a later control on the same date",
       {voucher_of("047000001", control), voucher_of("047000002", all({control, line(1, "890301"), on("20240310")})),
        voucher_of("047000003", all({control, line(1, "890301"), on("20240310")}))},
       "20240305|002|20240310"},
      {"a first time on 890305", {voucher_of("047000001", all({control, line(1, "890305"), put(f::_1RA_VEZ, "S")}))},
       "20240305|001|00000000"},
      {"Z717 as first diagnosis", {voucher_of("047000001", all({control, diagnosis(1, "Z717")}))}, "00000000|000|00000000"},
      {"purpose 05", {voucher_of("047000001", all({kPregnant, put(f::FINALID_ESTAD, "05")}))}, "00000000|000|00000000"},
      {"890250 of any payer", {voucher_of("047000001", all({control, line(1, "890250")}))}, "00000000|000|00000000"},
      {"a man", {voucher_of("047000001", control, kBeto)}, "18450101|000|00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(prenatal(c.vouchers), c.expected) << c.what;
}

// The date and the result follow different rules when a second test arrives. The date already
// held, 20240306, stays although the second voucher is of 20240305, but the result becomes that of
// the second voucher, 02.
TEST_F(PreventionResults, NewbornTsh) {
  const auto tsh = [](const std::vector<Record>& v) {
    return fields(v, {w::FECHA_EXAM_TSH_NEON, w::RESUL_EXAM_TSH_NEON});
  };
  const std::vector<Case> cases = {
      {"line 25 of a newborn of 3 days", {voucher_of("047000001", all({aged("D", "003"), line(25, "904904", "    ", '2')}), kNeo)},
       "20240305|02"},
      {"line 31", {voucher_of("047000001", all({aged("D", "003"), line(31, "904904", "    ", '2')}), kNeo)}, "00000000|00"},
      {"an earlier test date stays, the result follows",
       {voucher_of("047000001", all({aged("D", "003"), line(1, "904903", "    ", '1'), on("20240306")}), kNeo),
        voucher_of("047000002", all({aged("D", "002"), line(1, "904903", "    ", '2')}), kNeo)},
       "20240306|02"},
      {"5 days over an earlier test",
       {voucher_of("047000001", all({aged("D", "003"), line(1, "904903", "    ", '1')}), kNeo),
        voucher_of("047000002", all({aged("D", "005"), line(1, "904903", "    ", '1')}), kNeo)},
       "18450101|00"},
      {"a woman", {voucher_of("047000001")}, "18450101|00"},
  };
  for (const Case& c : cases) EXPECT_EQ(tsh(c.vouchers), c.expected) << c.what;
}

// Patients whose age at the period's end sits at the limits of the row's
// age tests: plaque control (2 years), papillomavirus (9), tetanus (10, and
// above 60 with an age in years on the voucher), youth (12 to 28) and adults
// (29 on).
class PreventionRowAges : public PreventionResults {
 protected:
  // The last digits of each document repeat the person's age in 2024, so a failing case can be
  // matched to its birth date below.
  static inline const std::string kOne = "000000000100001", kTwo = "000000000100002", kEight = "000000000100008",
                                  kNine = "000000000100009", kTen = "000000000100010", kTwentyEight = "000000000100028",
                                  kTwentyNine = "000000000100029", kSixty = "000000000100060", kSixtyOne = "000000000100061";
  // Googletest calls just the most derived SetUp, so the base one must be called here or its
  // preparation would be skipped.
  void SetUp() override {
    PreventionResults::SetUp();
    // Everyone is born on 1 January, so the birthday has passed before the vouchers of 5 March and
    // the age is simply 2024 minus the birth year: 1995 gives 29.
    prevention_build::lay_people({{kOne, "20230101", "F"}, {kTwo, "20220101", "F"}, {kEight, "20160101", "F"},
                                  {kNine, "20150101", "F"}, {kTen, "20140101", "F"}, {kTwentyEight, "19960101", "F"},
                                  {kTwentyNine, "19950101", "F"}, {kSixty, "19640101", "F"}, {kSixtyOne, "19630101", "F"}});
  }
};

// The same visit is given to each person, so a difference between two rows can come from the age
// alone. The last case then changes just the age written on the voucher, to show that the upper
// tetanus limit depends on it as well as on the birth date.
TEST_F(PreventionRowAges, TheLimitsOfTheRowsAge) {
  // plaque | papillomavirus | tetanus | youth | adult
  const auto by_age = [](const std::vector<Record>& v) {
    return fields(v, {w::CONTROL_PLACA, w::VIR_PAPIL, w::TETANO, w::FECHA_1ER_CONSU_JOVEN, w::FECHA_1ER_CONSU_ADULT});
  };
  // A youth consultation with a plaque control and a papillomavirus and
  // tetanus dose 02.
  const Change visit = all({put(f::FINALID_ESTAD, "05"), line(2, "99519902"), line(3, "997301")});
  // Neighbouring ages stand on the two sides of a limit. Plaque turns to 01 at 2 years,
  // papillomavirus to 02 at 9 and tetanus to 02 at 10. At 28 the youth column takes the visit's
  // date; at 29 it returns to 18450101, and the adult column changes from 18450101 to 00000000,
  // because a youth consultation gives an adult no date. Tetanus falls back to 00 at 61, unless
  // the voucher gives its age in months.
  const std::vector<Case> cases = {
      {"1 year", {voucher_of("047000001", visit, kOne)}, "00|00|00|18450101|18450101"},
      {"2 years", {voucher_of("047000001", visit, kTwo)}, "01|00|00|18450101|18450101"},
      {"8 years", {voucher_of("047000001", visit, kEight)}, "01|00|00|18450101|18450101"},
      {"9 years", {voucher_of("047000001", visit, kNine)}, "01|02|00|18450101|18450101"},
      {"10 years", {voucher_of("047000001", visit, kTen)}, "01|02|02|18450101|18450101"},
      {"28 years", {voucher_of("047000001", visit, kTwentyEight)}, "01|02|02|20240305|18450101"},
      {"29 years", {voucher_of("047000001", visit, kTwentyNine)}, "01|02|02|18450101|00000000"},
      {"60 years", {voucher_of("047000001", visit, kSixty)}, "01|02|02|18450101|00000000"},
      {"61 years", {voucher_of("047000001", visit, kSixtyOne)}, "01|02|00|18450101|00000000"},
      {"61 years, in months on the voucher", {voucher_of("047000001", all({visit, aged("M", "011")}), kSixtyOne)},
       "01|02|02|18450101|00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(by_age(c.vouchers), c.expected) << c.what;
}

// The installations of the planning control, the prenatal exception and
// the prenatal payer.
class PreventionSectionsInstallations : public PreventionResults {
 public:
  // Googletest runs this once before the first test of the fixture, so its tests share one build
  // started with these settings. Being static, it hides a function of the same name in the base
  // instead of adding to it.
  static void SetUpTestSuite() {
    start_build({{"r4505-planning-control-client", "900123456"},
                 {"r4505-prenatal-exception-client", "900123456"},
                 {"r4505-prenatal-payer", "800111222"}});
  }
};

// The expectations here depend on the three settings together; change one in SetUpTestSuite and
// the matching block below no longer holds.
TEST_F(PreventionSectionsInstallations, TheirConsultations) {
  // With the planning setting, purpose 03 together with 890305 still counts as a first
  // consultation and gives its date.
  EXPECT_EQ(fields({voucher_of("047000001", all({put(f::FINALID_ESTAD, "03"), line(1, "890305")}))},
                   {w::FECHA_1ER_PLA_FAMILIAR}),
            "20240305");
  const Change control = all({kPregnant, put(f::FINALID_ESTAD, "06")});
  // The first voucher opens the series with 001, and the 890250 of 10 March raises it to 002 and
  // sets the last date. Without the payer setting, the same code on a pregnant woman's voucher
  // counted nothing in PrenatalControls.
  EXPECT_EQ(fields({voucher_of("047000001", control), voucher_of("047000002", all({control, line(1, "890250"), on("20240310")}))},
                   {w::FECHA_1ER_CNT_PRENATAL, w::NRO_CTN_PREANATAL, w::FECHA_ULT_CNT_PRENATAL}),
            "20240305|002|20240310")
      << "the payer's 890250 is a later control";
  // Marking the voucher as a first time does not help 89030101 here, whereas it was enough for
  // 890305 in PrenatalControls.
  EXPECT_EQ(fields({voucher_of("047000001", all({control, line(1, "89030101"), put(f::_1RA_VEZ, "S")}))},
                   {w::FECHA_1ER_CNT_PRENATAL, w::NRO_CTN_PREANATAL}),
            "00000000|000")
      << "the exception's 89030101";
  // This voucher counts as a later control with no first one before it: the number goes from 000
  // to 001 and the last date is set, but the first date stays empty.
  EXPECT_EQ(fields({voucher_of("047000001", all({control, line(1, "89030101       01")}))},
                   {w::FECHA_1ER_CNT_PRENATAL, w::NRO_CTN_PREANATAL, w::FECHA_ULT_CNT_PRENATAL}),
            "00000000|001|20240305")
      << "89030101 with an article class is a control at the exception too";
}

// The discharge-counselling installation: a delivery's counselling date is
// its discharge date, and a woman's newborn TSH date comes from the
// screening voucher of her invoice when it holds a newborn.
class PreventionSectionsDischargeCounselling : public PreventionResults {
 public:
  static void SetUpTestSuite() { start_build({{"r4505-discharge-counselling-client", "900123456"}}); }
};

TEST_F(PreventionSectionsDischargeCounselling, TheDischargeDateAndTheInvoicesNewborn) {
  // The counselling date is 20240307, the discharge, and not the voucher's 20240305. In the
  // default configuration a delivery left the counselling date empty.
  EXPECT_EQ(fields({voucher_of("047000001", all({line(1, "735000"), put(f::FECHA_SAL_ESTAD, "20240307")}))},
                   {w::FECHA_SALI_PARTO, w::FECHA_CONS_LACTA}),
            "20240307|20240307");
  EXPECT_EQ(fields({voucher_of("047000001", line(4, "990223"))}, {w::FECHA_CONS_LACTA}), "20240305")
      << "a voucher that is not a delivery is searched for counselling";
  // Ana's screening voucher of 15 February on the invoice, and Neo on it.
  const Record screening = voucher_of("042000009", all({line(1, "904903"), put(f::FECHA, "20240215"), on("20240215")}));
  // This voucher holds no TSH test. It is there so that the invoice has a patient of two days,
  // which is what lets the mother's screening date count.
  const Record newborn = voucher_of("044000001", aged("D", "002"), kNeo);
  // The glycemia voucher keeps the default date of 5 March, so a glycemia date of 15 February can
  // have come only from the screening voucher.
  const Record march = voucher_of("047000001", line(1, "903841"));
  // The mother's row gets the date without a result, which stays 00. The glycemia column shows a
  // side effect that a change to the TSH rule must keep: the screening date carries over into the
  // columns worked out after it.
  EXPECT_EQ(fields({screening, newborn, march}, {w::FECHA_EXAM_TSH_NEON, w::RESUL_EXAM_TSH_NEON, w::FECHA_TOMA_GLICEM}),
            "20240215|00|20240215")
      << "the later rules take the screening voucher's date";
  // Leaving out the newborn's voucher is the one change to the input, and the row returns to the
  // values a woman has in NewbornTsh.
  EXPECT_EQ(fields({screening, march}, {w::FECHA_EXAM_TSH_NEON, w::RESUL_EXAM_TSH_NEON}), "18450101|00")
      << "no newborn on the invoice";
}

// The prevention-only installation: folic acid of a pregnant woman's
// drugstore voucher.
class PreventionSectionsPreventionOnly : public PreventionResults {
 public:
  static void SetUpTestSuite() { start_build({{"r4505-pyp-only-client", "900123456"}}); }
};

// Pregnancy comes from the diagnosis Z340 on the drugstore voucher itself. The checks vary one
// thing at a time: the line of the drug, the drug code and the diagnosis.
TEST_F(PreventionSectionsPreventionOnly, FolicAcid) {
  EXPECT_EQ(fields({voucher_of("040000001", all({diagnosis(1, "Z340"), drug(2, "B03BF014011")}))}, {w::SUMIN_ACIDO_FOLI_GEST}),
            "01");
  EXPECT_EQ(fields({voucher_of("040000001", all({diagnosis(1, "Z340"), drug(11, "B03BF014011")}))}, {w::SUMIN_ACIDO_FOLI_GEST}),
            "00")
      << "line 11";
  // B03BB is the folic acid group of the ATC classification and B03AA an iron group, so two lines
  // of one voucher each fill their own column and neither hides the other.
  EXPECT_EQ(fields({voucher_of("040000001", all({diagnosis(1, "Z340"), drug(2, "B03BB010101"), drug(3, "B03AA070101")}))},
                   {w::SUMIN_ACIDO_FOLI_GEST, w::SUMIN_SULFA_FERR_GEST}),
            "01|01");
  // This is the drug and line of the first check without the diagnosis, so the 00 is due to the
  // missing pregnancy alone.
  EXPECT_EQ(fields({voucher_of("040000001", drug(2, "B03BF014011"))}, {w::SUMIN_ACIDO_FOLI_GEST}), "00") << "not pregnant";
}

}  // namespace
}  // namespace ips::test
