// prevention-report-build over HTTP: the row's variables 20 to 41 as one or
// more vouchers of a patient leave them: leprosy, weight and height with
// their dates and the body-mass index, nutrition, maltreatment and sexual
// violence, sexually transmitted infection and mental illness, cervical and
// breast cancer, dental fluorosis, the probable delivery date and the
// gestational age, and the childhood vaccinations with the weight and length
// at birth from the births file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/archivo-nacimientos.h"
#include "records/archivo-resol4505.h"
#include "records/archivo-terceros.h"
#include "tests/e2e/prevention_build_support.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;
namespace w = rec::resol4505;
namespace te = rec::terceros;

// The patients and their ages at 31 March 2024.
const std::string kAna = "000000000011111";   // woman, 34
const std::string kBeto = "000000000022222";  // man, 40
const std::string kEva = "000000000044444";   // girl, two months
const std::string kFio = "000000000055555";   // boy, two months
const std::string kLia = "000000000066666";   // girl, 4
const std::string kHugo = "000000000077777";  // boy, 6
// Several births fall on 1 April, a day after the report month ends, so those patients are one day
// short of a limit: Nia is 9 where Kai is 10, Ivo 19 where Max is 20, Teo 17 where Rosa is 18.
// Moving the build to a later month would shift them across the limits the cases probe.
const std::string kNia = "000000000088888";   // girl, 9
const std::string kTeo = "000000000099999";   // boy, 17
const std::string kIvo = "000000000012121";   // man, 19
const std::string kMax = "000000000013131";   // man, 20
const std::string kRosa = "000000000014141";  // woman, 18
const std::string kNeo = "000000000015151";   // boy, 28 days
const std::string kKai = "000000000016161";   // girl, 10
const std::string kPia = "000000000017171";   // girl, 5

using prevention_build::aged;
using prevention_build::all;
using prevention_build::Change;
using prevention_build::diagnosis;
using prevention_build::kPregnant;
using prevention_build::put;

// Writes procedure line `at` at its width of 17. The vaccination cases pass eight characters, six
// of code and two of dose mark, so "99313002" is the code 993130 with the mark "02"; blanks inside
// the text are significant.
Change line(int at, std::string_view c) { return put(f::ART(at), fit(c, 17)); }
// Replaces the service date that voucher_of has already laid, which is how two vouchers of one
// sequence get different days.
Change served(std::string_view date) { return put(f::FECHA_ING_ESTAD, date); }
// The voucher holds tenths of a kilogram and whole centimetres: "0655" and "160" are 65.5 kg and
// 1.60 m, and the row shows the weight as 06550, in hundredths.
Change measures(std::string_view weight, std::string_view height) {
  // The capture copies the string views and not their characters, so the text must outlive the
  // change. The callers pass string literals, which do; a temporary std::string would dangle.
  return [=](Record& r) {
    r.put(f::PESO, weight);
    r.put(f::TALLA, height);
  };
}
// Type 2 counts as a confirmed diagnosis, as type 3 does in the infection cases; type 1 is the
// impression.
const Change kConfirmed = put(f::TIP_DIAG_ESTAD, "2");
// A case mark that lets a voucher of a class without other marks into the
// report.
const Change kReported = put(f::SINTOM_RESPI, "S");

// A voucher of `patient` on `date` of the class of `key`, line 1 "890201",
// with its changes.
Record voucher_of(std::string key, std::string patient, const Change& change = {}, std::string date = "20240305") {
  Record r(rec::FACTURA_SERVICIOS);
  r.assign(voucher({.key = std::move(key), .date = std::move(date), .patient = std::move(patient), .lines = {code("890201")}}));
  // Runs last, so a change can overwrite what the voucher was built with. An empty change, written
  // {} in the tables, leaves the voucher as built and must not be called.
  if (change) change(r);
  return r;
}
// Vouchers 047000001, 047000002, ... of one patient, one change each.
std::vector<Record> sequence(const std::string& patient, std::vector<Change> changes, std::string key = "047") {
  std::vector<Record> out;
  int number = 1;
  // The prefix and a six-digit number give keys such as 047000001 and 047000002. The numbers rise
  // with the list, so key order and list order agree, and the cases about an earlier or later
  // voucher depend on that.
  for (const Change& c : changes) out.push_back(voucher_of(key + digits(number++, 6), patient, c));
  return out;
}

using prevention_build::birth;
// The mother's identification the births file holds for a child: "0" and
// the child's first 14 characters.
std::string mother_of(const std::string& child) { return "0" + child.substr(0, 14); }

// Fixture of these tests: lays the same people before each test, then lets a case lay its
// vouchers, build the month over HTTP and read back one patient's row as text. The two derived
// fixtures repeat this with a setting of one installation switched on.
class PreventionVariables : public prevention_build::PreventionBuildTest {
 protected:
  // Calls the set-up of DemoTest by name, so one defined in PreventionBuildTest would be passed
  // over; the payer, the clinical records and the people are laid here instead. The people must be
  // there before a build, since age and sex decide many of the values.
  void SetUp() override {
    DemoTest::SetUp();
    prevention_build::lay_payer();
    prevention_build::lay_empty_clinical_records();
    prevention_build::lay_people(
        {{kAna, "19900315", "F"}, {kBeto, "19840101", "M"}, {kEva, "20240110", "F"}, {kFio, "20240110", "M"},
         {kLia, "20191201", "F"}, {kHugo, "20180101", "M"}, {kNia, "20140401", "F"}, {kTeo, "20060401", "M"},
         {kIvo, "20040401", "M"}, {kMax, "20030401", "M"}, {kRosa, "20050401", "F"}, {kNeo, "20240303", "M"},
         {kKai, "20130401", "F"}, {kPia, "20181215", "F"}});
  }
  // The build of the month `month` (YYYYMM); the one row of `patient`
  // after it, its `fields` joined by "|".
  static std::string row_of(const std::vector<Record>& vouchers, const std::string& patient,
                            std::initializer_list<Field> fields, const std::string& month = "202403") {
    // The loops call this many times within one test, and the expected values hold only if the
    // vouchers and the report of the case before are replaced, not added to.
    lay(vouchers);
    const Response r = build_month(month);
    const ErrorPage page = error_page(r.body);
    // A refused build comes back as its status, datum and program in place of the row, so the
    // failed comparison prints the reason for the refusal.
    if (page.statuscode != "00") return page.statuscode + " " + page.datosrecibidos + " " + page.programa_id;
    std::string out;
    int rows = 0;
    // The report's name carries the month, as in RS20240323456.DAT, so a build of January is read
    // from a file of its own.
    for (const Record& row : records_in("\\\\DEMO\\DATOS\\PROG\\DATOS\\RS" + month + "23456.DAT", rec::ARCHIVO_RESOL4505)) {
      if (row.str(w::ID) != patient) continue;
      ++rows;
      // A bar goes between values only: one field reads "01", two read "21|00000000", in the order
      // the test lists the fields.
      for (const Field& x : fields) out += (out.empty() ? "" : "|") + row.str(x);
    }
    // The vouchers of a patient must fold into a single row. None or several give "rows: 0" or
    // "rows: 2", which matches no expected value, so each case checks this as well.
    return rows == 1 ? out : "rows: " + std::to_string(rows);
  }
};

// One line of a table: the vouchers in the order they are laid, and the text row_of must return
// for the patient. `what` names the case when it fails.
struct Case {
  const char* what;
  std::vector<Record> vouchers;
  std::string patient, expected;
};

// The value moves one way, from 21 through 03 to 01. N raises 21 to 03, S raises either to 01, and
// a blank or a weaker mark on a later voucher changes nothing. The mark is compared in upper case,
// so "s" counts as no mark.
TEST_F(PreventionVariables, Leprosy) {
  const Change blank = put(f::SINTOM_PIEL, " "), no = put(f::SINTOM_PIEL, "N"), yes = put(f::SINTOM_PIEL, "S");
  const std::vector<Case> cases = {
      {"no mark on a new row", sequence(kAna, {blank}), kAna, "21"},
      {"N after no mark", sequence(kAna, {blank, no}), kAna, "03"},
      {"no mark after N", sequence(kAna, {no, blank}), kAna, "03"},
      {"S after N", sequence(kAna, {no, blank, yes}), kAna, "01"},
      {"N after S", sequence(kAna, {yes, no, blank}), kAna, "01"},
      {"a lower-case s", sequence(kAna, {put(f::SINTOM_PIEL, "s")}), kAna, "21"},
  };
  for (const Case& c : cases) EXPECT_EQ(row_of(c.vouchers, c.patient, {w::LEPRA}), c.expected) << c.what;
}

// Weight and height follow different date rules. A weight is taken when the voucher's date equals
// or follows the one on the row; a height needs a later date, or a row that has none yet. A
// voucher without a weight brings neither. The index is set together with the weight, so a height
// that arrives alone leaves it at 000.
TEST_F(PreventionVariables, WeightHeightAndTheBodyMassIndex) {
  // The index is the weight over the squared height, cut to whole units: 76.8 / 2.56 is exactly
  // 30, and 76.7 / 2.56 = 29.96 gives 029. It uses the voucher's own measures: in the same-date
  // case 70 / 1.70² = 24.2 gives 024, though the row keeps the height 160. A result of 11110, from
  // 999.9 kg at 30 cm, keeps its last three digits, 110.
  const std::vector<Case> cases = {
      {"a first voucher", sequence(kAna, {measures("0655", "160")}), kAna, "20240305|06550|20240305|160|025"},
      {"the same date: the weight is taken, the height not",
       sequence(kAna, {measures("0655", "160"), measures("0700", "170")}), kAna, "20240305|07000|20240305|160|024"},
      {"a later date takes both",
       sequence(kAna, {measures("0655", "160"), all({measures("0700", "175"), served("20240306")})}), kAna,
       "20240306|07000|20240306|175|022"},
      {"an earlier date: the height only",
       sequence(kAna, {all({measures("0700", "000"), served("20240310")}), all({measures("0650", "165"), served("20240308")})}),
       kAna, "20240310|07000|20240308|165|000"},
      {"no weight brings no height", sequence(kAna, {measures("0000", "170")}), kAna, "00000000|00000|00000000|000|000"},
      {"a blank weight", sequence(kAna, {measures("    ", "170")}), kAna, "00000000|00000|00000000|000|000"},
      {"a weight without a height", sequence(kAna, {measures("0700", "000")}), kAna, "20240305|07000|00000000|000|000"},
      {"exactly 30", sequence(kAna, {measures("0768", "160")}), kAna, "20240305|07680|20240305|160|030"},
      {"29.96 is truncated", sequence(kAna, {measures("0767", "160")}), kAna, "20240305|07670|20240305|160|029"},
      {"the index keeps three digits", sequence(kAna, {measures("9999", "030")}), kAna, "20240305|99990|20240305|030|110"},
      {"Z717 elsewhere than its installation", sequence(kAna, {all({measures("0700", "170"), diagnosis(1, "Z717")})}),
       kAna, "20240305|07000|20240305|170|024"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(row_of(c.vouchers, c.patient, {w::FECHA_PESO, w::PESO, w::FECHA_TALLA, w::TALLA, w::IMC}), c.expected)
        << c.what;
}

// The age on the voucher picks the rule: up to 18 years the patient is a child, from 19 an adult.
// A child needs a weight on the row, else the value is 21, and is then judged by diagnosis codes,
// obesity before malnutrition. An adult is 01 from an index of 30, whatever the codes say, and
// below that 02 with a malnutrition code or 03 without.
TEST_F(PreventionVariables, ObesityAndMalnutrition) {
  // Puts a weight on the child's row; without one the diagnosis codes would not be looked at and
  // the value would stay 21.
  const Change weighed = measures("0045", "055");
  // The date belongs to 02 and is not cleared when a later voucher turns a child's value to 03.
  // For an adult, a voucher without a weight leaves an earlier 02 alone, while a weighed one
  // decides again: 62.0 / 2.56 = 24.2 turns 01 into 03.
  const std::vector<Case> cases = {
      {"a child without a weight on the row", sequence(kEva, {diagnosis(1, "E669")}), kEva, "21|00000000"},
      {"a child, malnutrition in entry 2", sequence(kEva, {all({weighed, diagnosis(2, "E440")})}), kEva, "02|20240305"},
      {"obesity in entry 9 wins over malnutrition in entry 1",
       sequence(kEva, {all({weighed, diagnosis(1, "E46X"), diagnosis(9, "E669")})}), kEva, "01|00000000"},
      {"E663 and E44X are not listed", sequence(kEva, {all({weighed, diagnosis(1, "E663"), diagnosis(2, "E44X")})}), kEva,
       "03|00000000"},
      {"a child's 02 turns 03, its date stays",
       sequence(kEva, {all({weighed, diagnosis(2, "E440")}), all({served("20240310")})}), kEva, "03|20240305"},
      {"an adult of index 30, with a malnutrition code", sequence(kAna, {all({measures("0768", "160"), diagnosis(1, "E440")})}),
       kAna, "01|00000000"},
      {"an adult of index 29 and E43X", sequence(kAna, {all({measures("0767", "160"), diagnosis(1, "E43X")})}), kAna,
       "02|20240305"},
      {"an adult of index 29", sequence(kAna, {measures("0767", "160")}), kAna, "03|00000000"},
      {"an adult's 02 stays over a voucher without a weight",
       sequence(kAna, {all({measures("0767", "160"), diagnosis(1, "E43X")}), diagnosis(1, "E669")}), kAna, "02|20240305"},
      {"an adult's 01 decided afresh by a weighed voucher",
       sequence(kAna, {measures("0768", "160"), measures("0620", "160")}), kAna, "03|00000000"},
      {"years in the row's unit, 18 on the voucher: a child", sequence(kAna, {aged("A", "018")}), kAna, "21|00000000"},
      {"19 on the voucher: an adult", sequence(kAna, {aged("A", "019")}), kAna, "03|00000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(row_of(c.vouchers, c.patient, {w::NUTRICION, w::FECHA_DIAGN_NUTRI}), c.expected) << c.what;
}

// Two pairs of value and date, filled independently of each other. For maltreatment, age and sex
// choose the value: with evidence, 02 under 18, else 01 for women and for men up to 19; a man of
// 20 or more has 00 with or without it. Sexual violence is 01 or 02, and none of the cases here
// makes it depend on age or sex.
TEST_F(PreventionVariables, MaltreatmentAndSexualViolence) {
  // Causes 09 and 12 are evidence of maltreatment, as is the mark S; causes 10 and 11 are evidence
  // of sexual violence and leave maltreatment at 03.
  const Change cause09 = put(f::CAUSA_ESTAD, "09"), cause12 = put(f::CAUSA_ESTAD, "12");
  const Change cause10 = put(f::CAUSA_ESTAD, "10"), cause11 = put(f::CAUSA_ESTAD, "11");
  const Change abused = put(f::VICTI_MALTRATO, "S"), violated = put(f::VICTI_VIOLENCIA, "S");
  // A first 01 settles both value and date, while 03 and 02 still give way to later evidence. The
  // date of violence comes from the mark alone: cause 11 sets 01 undated, cause 10 beside the mark
  // suppresses the date, and a later mark does not add a date to an undated 01.
  const std::vector<Case> cases = {
      {"a man of 20, cause 09", sequence(kMax, {cause09}), kMax, "00|00000000|02|00000000"},
      {"a man of 19, cause 09", sequence(kIvo, {cause09}), kIvo, "01|20240305|02|00000000"},
      {"a woman of 18, the mark", sequence(kRosa, {abused}), kRosa, "01|20240305|02|00000000"},
      {"a boy of 17, cause 12", sequence(kTeo, {cause12}), kTeo, "02|20240305|02|00000000"},
      {"a boy of two months, cause 09", sequence(kFio, {cause09}), kFio, "02|20240305|02|00000000"},
      {"a man of 40 without evidence", sequence(kBeto, {{}}), kBeto, "00|00000000|02|00000000"},
      {"a woman without evidence", sequence(kAna, {{}}), kAna, "03|00000000|02|00000000"},
      {"01 and its date are kept", sequence(kAna, {cause09, all({cause12, served("20240310")})}), kAna,
       "01|20240305|02|00000000"},
      {"03 gives way to later evidence", sequence(kAna, {{}, all({abused, served("20240310")})}), kAna,
       "01|20240310|02|00000000"},
      {"cause 11: violence without a date", sequence(kAna, {cause11}), kAna, "03|00000000|01|00000000"},
      {"the violence mark dates it", sequence(kAna, {violated}), kAna, "03|00000000|01|20240305"},
      {"cause 10 and the mark: no date", sequence(kAna, {all({cause10, violated})}), kAna, "03|00000000|01|00000000"},
      {"violence 01 is kept, no date later", sequence(kAna, {cause11, all({violated, served("20240310")})}), kAna,
       "03|00000000|01|00000000"},
      {"02 gives way to the mark", sequence(kAna, {{}, all({violated, served("20240310")})}), kAna,
       "03|00000000|01|20240310"},
      {"lower-case marks", sequence(kAna, {all({put(f::VICTI_MALTRATO, "s"), put(f::VICTI_VIOLENCIA, "s")})}), kAna,
       "03|00000000|02|00000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(row_of(c.vouchers, c.patient, {w::MALTRATO, w::FECHA_CONSUL_MALTRA, w::VIOLEN_SEXO, w::FECHA_CONSUL_VIOL_SEXO}),
              c.expected)
        << c.what;
}

// Infection needs a confirmed diagnosis: with a listed code in any of the entries tried, up to the
// tenth, it is 01, without one 02. An impression gives 21 and even takes back an earlier 02, but
// not a 01. Mental illness moves up only, from 21 to 07 on N and to 01 on S, and stays 21 under
// the age of ten.
TEST_F(PreventionVariables, SexualInfectionAndMentalIllness) {
  const Change yes = put(f::ENFER_MENTAL, "S"), no = put(f::ENFER_MENTAL, "N");
  // The girl of nine gets 02 here because the rule that holds children under ten at 21 belongs to
  // one installation; PreventionVariablesZ717 runs the same voucher with that rule on.
  const std::vector<Case> cases = {
      {"a girl of 9 elsewhere than the installation", sequence(kNia, {kConfirmed}), kNia, "02|21"},
      {"a girl of two months", sequence(kEva, {all({kConfirmed, diagnosis(1, "A530"), yes})}), kEva, "21|21"},
      {"an impression", sequence(kAna, {all({put(f::TIP_DIAG_ESTAD, "1"), diagnosis(1, "A530")})}), kAna, "21|21"},
      {"confirmed, A530 in entry 10", sequence(kAna, {all({put(f::TIP_DIAG_ESTAD, "3"), diagnosis(10, "A530")})}), kAna, "01|21"},
      {"A520 is not listed", sequence(kAna, {all({kConfirmed, diagnosis(1, "A520")})}), kAna, "02|21"},
      {"01 is kept", sequence(kAna, {all({kConfirmed, diagnosis(1, "A64X")}), put(f::TIP_DIAG_ESTAD, "1")}), kAna, "01|21"},
      {"02 turns 21 with an impression", sequence(kAna, {kConfirmed, put(f::TIP_DIAG_ESTAD, "1")}), kAna, "21|21"},
      {"mental illness S", sequence(kAna, {yes}), kAna, "21|01"},
      {"mental illness N, then no mark", sequence(kAna, {no, {}}), kAna, "21|07"},
      {"no mark, then N", sequence(kAna, {{}, no}), kAna, "21|07"},
      {"01 is kept", sequence(kAna, {yes, no}), kAna, "21|01"},
      {"a girl of 9 with S", sequence(kNia, {yes}), kNia, "21|21"},
      {"a girl of 10 with S", sequence(kKai, {yes}), kKai, "21|01"},
  };
  for (const Case& c : cases) EXPECT_EQ(row_of(c.vouchers, c.patient, {w::INFECC_SEXO, w::ENF_MENTAL}), c.expected) << c.what;
}

// Cervical cancer is 00 for a man whatever his codes, while breast cancer is searched for both
// sexes. Girls under ten keep 21 in both; from ten on the codes decide between 01 and 02, and a 01
// survives later vouchers.
TEST_F(PreventionVariables, CancerAndFluorosis) {
  // Fluorosis reads its mark first: 1 gives 01, 0 gives 02, 2 and 3 give 21. Without a mark, the
  // sealant code 997106 on one of the first ten lines gives 02, and otherwise the value is 00.
  auto mark = [](std::string_view m) { return put(f::FLUOROSIS, m); };
  // A 01 for fluorosis is kept, but a 02 can still turn 21. In the last case the class 4 voucher
  // carries kReported so that it does enter the report; without it, the unchanged 02 would prove
  // nothing about the class.
  const std::vector<Case> cases = {
      {"a man with both codes", sequence(kBeto, {all({diagnosis(1, "C530"), diagnosis(2, "C509")})}), kBeto, "00|01|00"},
      {"a man's cervix 00 over an earlier voucher", sequence(kBeto, {diagnosis(3, "C530"), {}}), kBeto, "00|02|00"},
      {"a girl of 9", sequence(kNia, {all({diagnosis(1, "C530"), diagnosis(2, "C509")})}), kNia, "21|21|00"},
      {"a girl of two months", sequence(kEva, {diagnosis(1, "C530")}), kEva, "21|21|00"},
      {"a girl of 10 is searched", sequence(kKai, {{}}), kKai, "02|02|00"},
      {"C539 in entry 7", sequence(kAna, {diagnosis(7, "C539")}), kAna, "01|02|00"},
      {"C571 and C501 are not listed", sequence(kAna, {all({diagnosis(1, "C571"), diagnosis(2, "C501")})}), kAna, "02|02|00"},
      {"01 is kept", sequence(kAna, {all({diagnosis(1, "C570"), diagnosis(2, "C502")}), {}}), kAna, "01|01|00"},
      {"fluorosis 1", sequence(kAna, {mark("1")}), kAna, "02|02|01"},
      {"fluorosis 0", sequence(kAna, {mark("0")}), kAna, "02|02|02"},
      {"fluorosis 2", sequence(kAna, {mark("2")}), kAna, "02|02|21"},
      {"fluorosis 3", sequence(kAna, {mark("3")}), kAna, "02|02|21"},
      {"no mark, a sealant on line 3", sequence(kAna, {line(3, "997106")}), kAna, "02|02|02"},
      {"no mark, the sealant on line 11", sequence(kAna, {line(11, "997106")}), kAna, "02|02|00"},
      {"01 is kept", sequence(kAna, {mark("1"), mark("0")}), kAna, "02|02|01"},
      {"02 turns 21", sequence(kAna, {mark("0"), mark("2")}), kAna, "02|02|21"},
      {"a class 4 voucher leaves fluorosis",
       {voucher_of("047000001", kAna, mark("0")), voucher_of("044000002", kAna, all({mark("1"), kReported}))}, kAna, "02|02|02"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(row_of(c.vouchers, c.patient, {w::CANCER_CERVIX, w::CANCER_SENO, w::FLUOROS_DENTAL}), c.expected) << c.what;
}

// The delivery date is copied only while the row's gestation is 01, and a later voucher replaces
// it. The gestational age does not look at gestation: it is taken for young children, here a girl
// of five and one of two months, and stays 00 for the boy of six.
TEST_F(PreventionVariables, DeliveryDateAndGestationalAge) {
  auto fur = [](std::string_view date) { return put(f::FECHA_PARTO_FUR, date); };
  auto weeks = [](std::string_view w) { return put(f::EDAD_GEST, w); };
  // The date is tested for a month of 00 and nothing more, so 20240001 leaves the earlier date
  // while 20241301 goes through as it stands. An age of weeks must be above zero to replace one:
  // "00" does not, nor does "3R", a negative number with its sign in the last position.
  const std::vector<Case> cases = {
      {"pregnant", sequence(kAna, {all({kPregnant, fur("20240901")})}), kAna, "01|20240901|00"},
      {"a later voucher's date", sequence(kAna, {all({kPregnant, fur("20240901")}), all({kPregnant, fur("20241001")})}),
       kAna, "01|20241001|00"},
      {"a month 00 keeps the date", sequence(kAna, {all({kPregnant, fur("20240901")}), all({kPregnant, fur("20240001")})}),
       kAna, "01|20240901|00"},
      {"a month 13 is copied", sequence(kAna, {all({kPregnant, fur("20241301")})}), kAna, "01|20241301|00"},
      {"a man", sequence(kBeto, {all({kPregnant, fur("20240901")})}), kBeto, "00|00000000|00"},
      {"gestation 21 leaves it", sequence(kAna, {fur("20240901")}), kAna, "21|00000000|00"},
      {"a girl of 5", sequence(kPia, {weeks("38")}), kPia, "00|00000000|38"},
      {"a boy of 6", sequence(kHugo, {weeks("38")}), kHugo, "00|00000000|00"},
      {"two months, 40 weeks, then none", sequence(kEva, {weeks("40"), weeks("00")}), kEva, "00|00000000|40"},
      {"a negative age keeps it", sequence(kEva, {weeks("40"), weeks("3R")}), kEva, "00|00000000|40"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(row_of(c.vouchers, c.patient, {w::GESTACION, w::FECHA_APRO_PARTO, w::EDAD_GESTA}), c.expected) << c.what;
}

// BCG on any voucher of a child of five years or less, and the weight and
// length at birth from the births file for a row without them.
TEST_F(PreventionVariables, BcgAndTheBirthsSearch) {
  const Change bcg = line(2, "993102");
  auto check = [&](const char* what, std::vector<Record> vouchers, const std::string& patient, std::vector<std::string> births,
                   const std::string& expected, const std::string& month = "202403") {
    // Written anew for each check, also when `births` is empty; births left over from the check
    // before could otherwise fill the weight and length of this one.
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, births);
    EXPECT_EQ(row_of(vouchers, patient, {w::BCG, w::PESO, w::TALLA, w::FECHA_PESO, w::FECHA_TALLA}, month), expected) << what;
  };
  // The identification moves one place to the right and loses its last digit: 000000000044444
  // becomes 000000000004444.
  const std::string eva = mother_of(kEva);
  check("a boy of 6", sequence(kHugo, {bcg}), kHugo, {}, "00|00000|000|00000000|00000000");
  check("BCG on line 10", sequence(kLia, {line(10, "99310201")}), kLia, {}, "01|00000|000|00000000|00000000");
  check("BCG on line 11", sequence(kLia, {line(11, "993102")}), kLia, {}, "00|00000|000|00000000|00000000");
  // A class 4 voucher does count for BCG, unlike for hepatitis B and the vaccines with doses.
  check("BCG on a class 4 voucher", sequence(kLia, {all({bcg, kReported})}, "044"), kLia, {}, "01|00000|000|00000000|00000000");
  check("BCG is kept over a voucher without it", sequence(kLia, {bcg, {}}), kLia, {}, "01|00000|000|00000000|00000000");
  // Both births lie within the voucher's month of March and the month before, and each match
  // overwrites the last. The births file holds grams, so 3350 becomes 00335 in the row's
  // hundredths of a kilogram. The dates written are the voucher's service date, not the day of
  // birth.
  check("the month and the month before: the last birth wins",
        sequence(kEva, {all({bcg, served("20240315")})}), kEva,
        {birth("051000001", eva, "20240210", "3100", "49"), birth("051000002", eva, "20240302", "3350", "51")},
        "01|00335|051|20240315|20240315");
  // The same two births in reverse: the position in the file decides, not the date of birth, so
  // February's 3100 grams now stand.
  check("stored the other way round",
        sequence(kEva, {all({bcg, served("20240315")})}), kEva,
        {birth("051000002", eva, "20240302", "3350", "51"), birth("051000001", eva, "20240210", "3100", "49")},
        "01|00310|049|20240315|20240315");
  // For a voucher of 5 March the search begins with February, so a birth on 5 January is outside
  // it.
  check("two months before", sequence(kEva, {bcg}), kEva, {birth("051000001", eva, "20240105", "3100", "49")},
        "01|00000|000|00000000|00000000");
  check("another mother", sequence(kEva, {bcg}), kEva, {birth("051000001", mother_of(kFio), "20240302", "3100", "49")},
        "01|00000|000|00000000|00000000");
  // A match is copied without looking at its values: the second birth puts the weight back to
  // 00000, and the weight's date is set all the same.
  check("a zero weight overwrites", sequence(kEva, {bcg}), kEva,
        {birth("051000001", eva, "20240210", "3100", "49"), birth("051000002", eva, "20240301", "0000", "50")},
        "01|00000|050|20240305|20240305");
  check("a row with weight and height is not searched", sequence(kEva, {all({bcg, measures("0045", "055")})}), kEva,
        {birth("051000001", eva, "20240302", "3350", "51")}, "01|00450|055|20240305|20240305");
  // One missing measure is enough to start the search, and the match then replaces both: the
  // voucher's 4.5 kg, 00450, gives way to 00335.
  check("a row without a height is", sequence(kEva, {all({bcg, measures("0045", "000")})}), kEva,
        {birth("051000001", eva, "20240302", "3350", "51")}, "01|00335|051|20240305|20240305");
  // The search hangs on BCG having been found; a matching birth alone fills nothing.
  check("no BCG, no search", sequence(kEva, {{}}), kEva, {birth("051000001", eva, "20240302", "3350", "51")},
        "00|00000|000|00000000|00000000");
  // A January voucher takes the births of the December before.
  std::vector<Record> january = {voucher_of("047000001", kEva, bcg, "20240125")};
  // The month before January is December of the previous year, so the step back has to change the
  // year too. Subtracting one from 202401 would give 202400 and miss this birth.
  check("December before January", january, kEva, {birth("051000001", eva, "20231228", "3000", "48")},
        "01|00300|048|20240125|20240125", "202401");
  check("not November", january, kEva, {birth("051000001", eva, "20231128", "3000", "48")},
        "01|00000|000|00000000|00000000", "202401");
  check("January of the year", january, kEva, {birth("051000001", eva, "20240105", "3000", "48")},
        "01|00300|048|20240125|20240125", "202401");
}

TEST_F(PreventionVariables, HepatitisB) {
  const std::vector<Case> cases = {
      {"on line 10", sequence(kLia, {line(10, "99350301")}), kLia, "01"},
      {"on line 11", sequence(kLia, {line(11, "993503")}), kLia, "00"},
      {"a boy of 6", sequence(kHugo, {line(2, "993503")}), kHugo, "00"},
      {"a class 4 voucher", sequence(kLia, {all({line(2, "993503"), kReported})}, "044"), kLia, "00"},
      {"kept over a voucher without it", sequence(kLia, {line(2, "993503"), {}}), kLia, "01"},
  };
  for (const Case& c : cases) EXPECT_EQ(row_of(c.vouchers, c.patient, {w::HEPATITIS_B}), c.expected) << c.what;
}

// The doses of pentavalent, polio, DPT, rotavirus and pneumococcus: the
// dose mark of the first of lines 1 to 10 with the vaccine's code, else the
// age on the voucher.
struct Dose {
  // The single report field the case reads; the other vaccines' fields are not looked at.
  Field field;
  const char* code;  // line 3: the code and its dose mark
  // Unit and age go on the voucher together: D days, M months, A years. Some cases leave the unit
  // blank to reach the branch for an age in no known unit.
  const char* unit;
  const char* age;
  const char* expected;
};

// The patient is Lia throughout. Her birth date keeps her within the age limit of the vaccines, so
// the age on the voucher can run from 20 days to 5 years and affect the dose alone.
TEST_F(PreventionVariables, TheDosesByMarkAndAge) {
  const Field penta = w::PENTA, polio = w::POLIO, dpt = w::DPT, rota = w::ROTAVIR, pneumo = w::NEUMOCO;
  // A dose digit may stand in either place of the mark, as "02", " 2" or "2 ", and polio also
  // takes P forms, "P " being the first dose. A mark outside the vaccine's range falls back to the
  // age: "99313004" at six months gives 03. DPT records doses 4 and 5, so its mark 03 gives 00 and
  // not the age's dose. Rotavirus has two doses and counts a mark of 3 as 02.
  const std::vector<Dose> cases = {
      {penta, "99313002", "A", "004", "02"}, {penta, "993130 2", "A", "004", "02"}, {penta, "9931303 ", "A", "004", "03"},
      {penta, "9931300A", "A", "004", "01"}, {penta, "993130", "D", "020", "01"},   {penta, "993130", "M", "003", "01"},
      {penta, "993130", "M", "004", "02"},   {penta, "99313000", "M", "005", "02"}, {penta, "99313004", "M", "006", "03"},
      {penta, "9931301S", "A", "001", "03"}, {penta, "993130", " ", "000", "03"},
      {polio, "993501P3", "A", "004", "03"}, {polio, "993501P ", "A", "004", "01"}, {polio, "99350105", "A", "004", "05"},
      {polio, "993501 2", "A", "004", "02"}, {polio, "9935014S", "A", "004", "04"}, {polio, "9935013 ", "A", "004", "03"},
      {polio, "99519902", "A", "004", "02"}, {polio, "993501P1", "A", "004", "01"}, {polio, "993501S1", "A", "001", "03"},
      {polio, "993501", "D", "020", "01"},   {polio, "993501", "M", "003", "01"},   {polio, "993501", "M", "005", "02"},
      {polio, "993501", "M", "011", "03"},   {polio, "993501", "A", "001", "03"},   {polio, "993501", "A", "002", "04"},
      {polio, "99350100", "A", "000", "04"}, {polio, "99350106", "A", "003", "05"}, {polio, "993501", " ", "000", "05"},
      {dpt, "9931224 ", "A", "004", "04"},   {dpt, "9931225S", "A", "001", "05"},   {dpt, "99312203", "A", "004", "00"},
      {dpt, "99519905", "A", "001", "05"},   {dpt, "993122", "A", "001", "04"},     {dpt, "993122", "A", "004", "04"},
      {dpt, "993122", "A", "005", "05"},     {dpt, "9931226 ", "A", "001", "04"},   {dpt, "99312210", "A", "005", "05"},
      {dpt, "993122 4", "M", "010", "04"},
      {rota, "99351201", "M", "010", "01"},  {rota, "9935122 ", "M", "002", "02"},  {rota, "99351203", "M", "002", "02"},
      {rota, "9935123 ", "A", "001", "02"},  {rota, "993512", "M", "003", "01"},    {rota, "993512", "M", "004", "02"},
      {rota, "993512", "A", "001", "01"},    {rota, "993512", "D", "020", "01"},    {rota, "9935122S", "M", "004", "02"},
      {rota, "9935122S", "A", "001", "01"},  {rota, "99351204", "M", "002", "01"},
      {pneumo, "99310602", "A", "004", "02"}, {pneumo, "9931062 ", "A", "004", "02"}, {pneumo, "993106 2", "A", "004", "02"},
      {pneumo, "99310603", "M", "002", "03"}, {pneumo, "993106P1", "A", "004", "01"}, {pneumo, "993106", "M", "003", "01"},
      {pneumo, "993106", "M", "005", "02"},  {pneumo, "99310600", "M", "006", "03"}, {pneumo, "99310611", "M", "003", "01"},
      {pneumo, "993106", "D", "020", "03"},  {pneumo, "99310604", "A", "001", "03"},
  };
  // The failure text names field, code, unit and age, since these cases have no description of
  // their own.
  for (const Dose& c : cases)
    EXPECT_EQ(row_of(sequence(kLia, {all({line(3, c.code), aged(c.unit, c.age)})}), kLia, {c.field}), c.expected)
        << c.field.name << " " << c.code << " " << c.unit << c.age;
}

TEST_F(PreventionVariables, TheDoseStepsInSequence) {
  // In the replacement case DPT falls from 05 to 00, not to 01, since a mark of 1 is a DPT dose
  // without a value of its own. The code 995199 serves two vaccines, so a single line with mark 04
  // sets polio and DPT both to 04.
  const std::vector<Case> cases = {
      {"a boy of 6: every dose and influenza 00",
       sequence(kHugo, {all({line(2, "99313001"), line(3, "99350101"), line(4, "99312204"), line(5, "99351201"),
                             line(6, "99310601")})}),
       kHugo, "00|00|00|00|00|00"},
      {"a class 4 voucher leaves them",
       sequence(kLia, {all({line(2, "99313001"), line(3, "99350101"), line(4, "99312204"), line(5, "99351201"),
                            line(6, "99310601"), kReported})},
                "044"),
       kLia, "00|00|00|00|00|00"},
      {"the lower line wins",
       sequence(kLia, {all({line(2, "99313003"), line(5, "99313001"), line(3, "993501P2"), line(6, "99350101"),
                            line(4, "99312205"), line(7, "99312204")})}),
       kLia, "03|02|05|00|00|00"},
      {"one 995199 line counts for polio and DPT", sequence(kLia, {all({line(1, "99519904"), aged("A", "002")})}), kLia,
       "00|04|04|00|00|00"},
      {"a later voucher's lower dose replaces",
       sequence(kLia, {all({line(2, "99313003"), line(3, "99350104"), line(4, "99312205"), line(5, "99351202"),
                            line(6, "99310603")}),
                       all({line(2, "99313001"), line(3, "993501P "), line(4, "9931221 "), line(5, "99351201"),
                            line(6, "99310601")})}),
       kLia, "01|01|00|01|01|00"},
      {"a doseless voucher keeps them",
       sequence(kLia, {all({line(2, "99313003"), line(3, "99350104"), line(4, "99312205")}), aged("M", "010")}), kLia,
       "03|04|05|00|00|00"},
      {"line 11 is not seen", sequence(kLia, {all({line(11, "99313001"), line(11, "99310601")})}), kLia, "00|00|00|00|00|00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(row_of(c.vouchers, c.patient, {w::PENTA, w::POLIO, w::DPT, w::ROTAVIR, w::NEUMOCO, w::INFLUEN_NIN}), c.expected)
        << c.what;
}

// The installation of the Z717 rule: a Z717 voucher gives the row its
// height only, and its children under ten take 21 for sexually transmitted
// infection.
class PreventionVariablesZ717 : public PreventionVariables {
 public:
  // GoogleTest calls this once before the tests of the suite, and it takes the place of a suite
  // set-up inherited from the base, so the build runs with the setting from its first request.
  static void SetUpTestSuite() { start_build({{"r4505-z717-client", "900123456"}}); }
};

// The first voucher is the one that gives 07000 and index 024 in the weight tests without this
// setting. Here the weight, its date and the index stay zero and the height is still taken, even
// with a weight of zero, which elsewhere brings no height. Another diagnosis, Z718, gets the usual
// treatment.
TEST_F(PreventionVariablesZ717, TheZ717VouchersAndTheChildrenUnderTen) {
  const Change z717 = diagnosis(1, "Z717");
  // Both girls have the same confirmed voucher without a listed code. At nine the value is held at
  // 21, at ten the general rule applies and gives 02.
  const std::vector<Case> cases = {
      {"Z717: the height only", sequence(kAna, {all({measures("0700", "170"), z717})}), kAna,
       "00000000|00000|20240305|170|000|21"},
      {"Z717 without a weight", sequence(kAna, {all({measures("0000", "170"), z717})}), kAna,
       "00000000|00000|20240305|170|000|21"},
      {"another diagnosis", sequence(kAna, {all({measures("0700", "170"), diagnosis(1, "Z718")})}), kAna,
       "20240305|07000|20240305|170|024|21"},
      {"a girl of 9", sequence(kNia, {kConfirmed}), kNia, "00000000|00000|00000000|000|000|21"},
      {"a girl of 10", sequence(kKai, {kConfirmed}), kKai, "00000000|00000|00000000|000|000|02"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(row_of(c.vouchers, c.patient, {w::FECHA_PESO, w::PESO, w::FECHA_TALLA, w::TALLA, w::IMC, w::INFECC_SEXO}),
              c.expected)
        << c.what;
}

// The installation of the discharge counselling: the vouchers of a woman
// under 50 look up the newborn of their invoice first, whose match moves
// the service date for the rest of the voucher.
class PreventionVariablesDischargeCounselling : public PreventionVariables {
 public:
  // Switches on the look-up for the whole suite; the value is the client the rule is meant for.
  static void SetUpTestSuite() { start_build({{"r4505-discharge-counselling-client", "900123456"}}); }
};

// Lia's laboratory voucher of 15 February on the invoice (its first line a
// screening code), and her BCG of 5 March; a birth of her mother's in
// January.
std::vector<Record> lia_with_an_earlier_screening(const Change& voucher_age) {
  // The two vouchers are of different classes and months: the one of February is there to be found
  // through the invoice, the one of March is the one the build reports.
  return {voucher_of("042000009", kLia, line(1, "904903"), "20240215"),
          voucher_of("047000001", kLia, all({line(2, "993102"), voucher_age}))};
}

// With the look-up, the service date moves from 5 March to 15 February, and the births search with
// it, from February and March to January and February. That brings the birth of 20 January into
// reach: 3250 grams give 00325, dated 20240215. Without the look-up the same birth is out of reach
// and the measures stay zero, though BCG is still 01.
TEST_F(PreventionVariablesDischargeCounselling, TheInvoicesNewbornMovesTheServiceDate) {
  write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {birth("051000001", mother_of(kLia), "20240120", "3250", "49")});
  // A named list keeps its array alive to the end of the test, so the three calls can share it.
  const std::initializer_list<Field> fields = {w::BCG, w::PESO, w::TALLA, w::FECHA_PESO, w::FECHA_TALLA};
  // Four years on the voucher is under 50, so a small girl passes the test meant for women. The
  // limit reads the age in years, hence no look-up for the two calls below.
  EXPECT_EQ(row_of(lia_with_an_earlier_screening(aged("A", "004")), kLia, fields), "01|00325|049|20240215|20240215");
  EXPECT_EQ(row_of(lia_with_an_earlier_screening(aged("A", "050")), kLia, fields), "01|00000|000|00000000|00000000")
      << "a voucher age of 50: no look-up";
  EXPECT_EQ(row_of(lia_with_an_earlier_screening(aged("M", "004")), kLia, fields), "01|00000|000|00000000|00000000")
      << "an age in months: no look-up";
  // The moved date holds for the variables after it.
  EXPECT_EQ(row_of({voucher_of("042000009", kLia, line(1, "904903"), "20240215"),
                    voucher_of("047000001", kLia, all({line(2, "993102"), aged("A", "004"), put(f::CAUSA_ESTAD, "09")}))},
                   kLia, {w::FECHA_CONSUL_MALTRA}),
            "20240305")
      << "maltreatment comes before BCG";
}

// With the look-up in force, the code on the voucher is not enough: hepatitis B is 01 only if the
// invoice also has a newborn. Where the look-up does not apply, at a voucher age of 50, the rule
// is again that of the lines alone.
TEST_F(PreventionVariablesDischargeCounselling, HepatitisBNeedsTheInvoicesNewborn) {
  const Record hepatitis = voucher_of("047000001", kLia, all({line(1, "993503"), aged("A", "004")}));
  EXPECT_EQ(row_of({hepatitis}, kLia, {w::HEPATITIS_B}), "00") << "no newborn on the invoice";
  // Neo's voucher, with an age of two days, is the newborn the look-up finds. It belongs to
  // another patient, so row_of passes over any row of his and reads Lia's.
  const Record newborn = voucher_of("044000001", kNeo, aged("D", "002"));
  EXPECT_EQ(row_of({hepatitis, newborn}, kLia, {w::HEPATITIS_B}), "01");
  EXPECT_EQ(row_of({voucher_of("047000001", kLia, all({line(1, "993503"), aged("A", "050")}))}, kLia, {w::HEPATITIS_B}), "01")
      << "a voucher age of 50: the voucher's lines decide";
  // BCG at this installation needs no newborn.
  EXPECT_EQ(row_of({voucher_of("047000001", kLia, all({line(1, "993102"), aged("A", "004")}))}, kLia, {w::BCG}), "01");
}

}  // namespace
}  // namespace ips::test
