// prenatal-followup-report over HTTP on a laid period: the submission file
// byte for byte, the kinds each voucher gets, the existence check, the empty
// period, the writer's failures and the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-nacimientos.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;

const std::string kChild = "000000001012345";
const std::string kMother = "CE0000000000987";
const std::string kNewborn = "000000000099999";
const std::string kMale = "000000000055555";
const std::string kSchoolChild = "000000000044444";
// The name carries the period end, NI and the company's number filled to twelve digits, so a test
// that asks for another end must expect another name.
const std::string kFileName = "REC165ATGE20240331NI000900123456.TXT";

class PrenatalFollowup : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_company_period();
    lay_patients({{kChild, "CC ", "LOPEZ", "", "ANA", "", "20200510", "F", "5"},
                  {kMother, "NUI", "GARCIA", "DE LA CRUZ", "MARIA", "", "19960101", "F", "9"},
                  {kMale, "CC ", "RUIZ", "PAZ", "JUAN", "", "19900101", "M", "1"},
                  {kSchoolChild, "TI ", "MORA", "LIS", "LUIS", "", "20160101", "M", "3"}});
    // The births file is present but empty. A test that needs a birth lays it with births().
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
  }
  // Mode 2 makes the submission file, while the other modes stop after the existence check. The
  // default period is March 2024, which the dates in the laid vouchers are chosen around.
  static Response ask(std::string_view mode = "2", std::string_view start = "20240301",
                      std::string_view end = "20240331") {
    return call("prenatal-followup-report", datosh({kSession, kCompany, "\\CONTROL\\", mode, start, end, "XXXX"}));
  }
  // This reads the export folder and not the response, so it shows what the latest successful
  // request wrote.
  static std::string submission() { return text_of(kExport + kFileName); }
  // Only the key is put. It is the key of the delivery voucher, which is how a birth finds its
  // delivery.
  static void births(std::initializer_list<std::string_view> keys) {
    std::vector<std::string> out;
    for (std::string_view k : keys) {
      Record b(rec::ARCHIVO_NACIMIENTOS);
      b.initialize();
      b.put(rec::nacimientos::LLAVE, k);
      out.push_back(std::string(b.bytes()));
    }
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, out);
  }
};

// A child's consultation, iron and haemoglobin; a mother's control, her
// laboratory, her delivery with a contraceptive and a newborn; vouchers
// passed over; a school child's record without consultation date.
std::vector<Voucher> period() {
  // Vouchers of one patient and kind fold into one line: the child's consultation of the 5th, iron
  // of the 10th and haemoglobin of the 12th make a single kind 3 line, and the mother's vouchers
  // of the 15th and 18th a single kind 6 line. The delivery and the newborn's voucher share
  // invoice A000777. The man's control, the patient ending in 77777 who is not on file, and the
  // voucher of 1 April leave no line.
  return {
      {.key = "017000001", .date = "20240305", .patient = kChild, .purpose = "04", .age = "003",
       .lines = {code("890201")}, .weight = "0125", .height = "095"},
      {.key = "010000001", .date = "20240310", .patient = kChild, .age = "003", .lines = {article("B03AH011161")}},
      {.key = "017000002", .date = "20240312", .patient = kChild, .purpose = "04", .age = "003",
       .lines = {code("902213"), code("890205")}, .results = {{1, "01151"}}},
      {.key = "017000003", .date = "20240315", .patient = kMother, .purpose = "06", .age = "028",
       .lines = {code("890201")}, .gestation = "24"},
      {.key = "017000004", .date = "20240318", .patient = kMother, .purpose = "06", .age = "028",
       .lines = {code("906317"), code("890303"), code("A10003")}, .results = {{1, "00003"}}},
      {.key = "011000001", .date = "20240325", .patient = kMother, .purpose = "01", .age = "028",
       .lines = {code("735300")}, .invoice = "A000777", .diagnosis = "O800"},
      {.key = "010000002", .date = "20240326", .patient = kMother, .age = "028", .lines = {article("G03AC03TNP1A0")}},
      {.key = "017000005", .date = "20240325", .patient = kNewborn, .unit = "D", .age = "001",
       .lines = {code("911015")}, .invoice = "A000777"},
      {.key = "017000006", .date = "20240320", .patient = kMale, .purpose = "06", .age = "030",
       .lines = {code("890201")}},
      {.key = "017000007", .date = "20240320", .patient = "000000000077777", .purpose = "04", .age = "004",
       .lines = {code("890201")}},
      {.key = "017000008", .date = "20240321", .patient = kChild, .purpose = "04", .age = "003",
       .lines = {"", "", "", code("890301")}},
      {.key = "017000009", .date = "20240322", .patient = kSchoolChild, .purpose = "05", .age = "008",
       .lines = {code("902213"), code("890205")}, .results = {{1, "01201"}}},
      {.key = "017000010", .date = "20240401", .patient = kChild, .purpose = "04", .age = "003",
       .lines = {code("890305")}},
  };
}

TEST_F(PrenatalFollowup, TheSubmissionFileByteForByte) {
  lay_vouchers(period());
  // The key must match the delivery voucher 011000001 in period().
  births({"011000001"});
  Response r = ask();
  ASSERT_EQ(body_line(r), "\"" + kFileName + "\"") << r.body;
  const std::string stars15(15, '*'), stars12(12, '*');
  // The control line ends with the number of lines after it, 4, and the second column numbers
  // those lines across all kinds. Values are rewritten on the way: weight 0125 becomes 12.500,
  // height 095 becomes 95 and result 01151 becomes 11.5. An id of digits only loses its leading
  // zeros, while CE0000000000987 stays whole. An empty name part of a patient on file is written
  // NONE, and DE LA CRUZ loses its blanks.
  const std::string expected = crlf_lines({
      "1|NI|900123456|500010012301|2024-03-01|2024-03-31|4",
      columns({"2", "1", "", "99999", "--", "", "", stars15, stars15, stars12, stars12, "1", "2024-03-25"}),
      columns({"3", "2", "CC", "1012345", "2020-05-10", "M", "2", "LOPEZ", "NONE", "ANA", "NONE", "2024-03-05", "04",
               "890201", "12.500", "95", "2024-03-10", "", "", "2024-03-12", "11.5"}),
      columns({"6", "3", "RC", kMother, "GARCIA", "DELACRUZ", "MARIA", "NONE", "1996-01-01", "24", "6", "2024-03-15",
               "06", "890201", "", "", "", "2024-03-18", "2", "", "", "", "", "", "", "", "2024-03-18"}),
      columns({"7", "4", "RC", kMother, "GARCIA", "DELACRUZ", "MARIA", "NONE", "6", "2024-03-25", "01", "735300",
               "2", "", "", "2", "", "2", "", "", "1", "2024-03-26"}),
  });
  // The school child has a voucher in the period but no line here, and the count stays at 4
  // without it.
  EXPECT_EQ(submission(), expected);
  EXPECT_TRUE(temp_files_named("RS2403-23456").empty()) << "the work file goes with the request";
}

// One voucher a case: the kind its line begins with, or none.
struct KindCase {
  const char* what;
  // The cases leave the patient out, because the loop sets the same one for all of them.
  Voucher voucher;
  // This goes into the patient record, not into the voucher.
  std::string sex;
  char kind;  // ' ': passed over
};

TEST_F(PrenatalFollowup, TheKindOfEachVoucher) {
  // The cases sit on the edges of the age bands: 6 and 11 years give kind 4, 17 years with purpose
  // 05 gives kind 5, and 18 with the same purpose gives none. The unit counts as well as the
  // number, since 011 in months is kind 3 while 011 in years is kind 4.
  const std::vector<KindCase> cases = {
      {"a delivery of a 30-year-old woman", {.key = "011000001", .date = "20240305", .purpose = "01",
                                             .lines = {code("735300")}}, "F", '7'},
      // Kind 3 for a 4-year-old, but without a consultation: the writer deletes it.
      {"a delivery code of a 4-year-old", {.key = "011000001", .date = "20240305", .age = "004",
                                           .lines = {code("735300")}}, "F", ' '},
      {"purpose 04 with 890203 passes over", {.key = "017000001", .date = "20240305", .purpose = "04",
                                              .age = "005", .lines = {code("890203")}}, "F", ' '},
      {"purpose 06 with 890303 on line 2", {.key = "017000001", .date = "20240305", .purpose = "06",
                                            .lines = {code("906916"), code("890303")}}, "F", '6'},
      {"age 6 is kind 4", {.key = "017000001", .date = "20240305", .purpose = "04", .age = "006",
                           .lines = {code("890301")}}, "F", '4'},
      {"age 11 is kind 4", {.key = "017000001", .date = "20240305", .purpose = "04", .age = "011",
                            .lines = {code("890301")}}, "F", '4'},
      {"age 17 purpose 05 is kind 5", {.key = "017000001", .date = "20240305", .purpose = "05", .age = "017",
                                       .lines = {code("890301")}}, "F", '5'},
      {"age 18 purpose 05 passes over", {.key = "017000001", .date = "20240305", .purpose = "05", .age = "018",
                                         .lines = {code("890301")}}, "F", ' '},
      {"11 months is kind 3", {.key = "017000001", .date = "20240305", .purpose = "04", .unit = "M", .age = "011",
                               .lines = {code("890301")}}, "F", '3'},
      {"20 days is kind 3", {.key = "017000001", .date = "20240305", .purpose = "04", .unit = "D", .age = "020",
                             .lines = {code("890301")}}, "M", '3'},
      {"a man's control passes over", {.key = "017000001", .date = "20240305", .purpose = "06",
                                       .lines = {code("890201")}}, "M", ' '},
      {"a woman's iron at 30 is kind 6", {.key = "010000001", .date = "20240305", .purpose = "06",
                                          .lines = {article("B03AH011201")}}, "F", '6'},
      // Kind 3, but a drug alone gives no consultation date: the writer deletes it.
      {"a child's A11CV alone", {.key = "010000001", .date = "20240305", .age = "003",
                                 .lines = {article("A11CV019141")}}, "F", ' '},
      {"another drug passes over", {.key = "010000001", .date = "20240305", .lines = {article("N02BE010101")}},
       "F", ' '},
      {"class 5 passes over", {.key = "015000001", .date = "20240305", .purpose = "04", .age = "003",
                               .lines = {code("890201")}}, "F", ' '},
  };
  for (const KindCase& c : cases) {
    // The trace puts the case's description into a failure message, as the checks below are the
    // same lines for every case.
    SCOPED_TRACE(c.what);
    Voucher v = c.voucher;
    v.patient = kChild;
    // A consultation of the period that every case has, so that the file is never empty.
    Voucher keep{.key = "017999999", .date = "20240302", .patient = "000000000000001", .purpose = "04",
                 .age = "002", .lines = {code("890201")}};
    // The birth date is 2020 in all cases, though the ages run from 20 days to 30 years, so the
    // kind is expected to follow the age on the voucher and not the birth date. Only the sex
    // changes from case to case.
    lay_patients({{kChild, "CC ", "LOPEZ", "", "ANA", "", "20200510", c.sex, "1"},
                  {"000000000000001", "CC ", "SOL", "", "EVA", "", "20220101", "F", "1"}});
    // Without the second voucher a case that is passed over would end in the error page for an
    // empty period, and there would be no file to look into.
    lay_vouchers({v, keep});
    Response r = ask();
    // A failure here leaves the whole test, so the cases after it do not run. The comparison at
    // the end of the loop lets them go on.
    ASSERT_EQ(body_line(r), "\"" + kFileName + "\"") << r.body;
    std::vector<std::string> lines = crlf_split(submission());
    std::string kinds;
    // The loop starts at 1 to skip the control line and picks the lines with the digits of kChild,
    // which the other patient's id does not contain. The first character of a line is its kind.
    for (size_t i = 1; i < lines.size(); ++i)
      if (lines[i].find("1012345") != std::string::npos) kinds += lines[i][0];
    // All kinds found are joined, so a second line for the same patient fails the comparison too.
    EXPECT_EQ(kinds, c.kind == ' ' ? "" : std::string(1, c.kind));
  }
}

TEST_F(PrenatalFollowup, AKindWithoutConsultationDateIsDeletedAndNotCounted) {
  // This is the school child's voucher of period(), now alone, so deleting its line leaves nothing
  // to submit.
  lay_vouchers({{.key = "017000009", .date = "20240322", .patient = kSchoolChild, .purpose = "05", .age = "008",
                 .lines = {code("902213"), code("890205")}, .results = {{1, "01201"}}}});
  Response r = ask();
  const ErrorPage p = error_page(r.body);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "23");
  // The error names the work file, and only the start of its name is compared. Searching backwards
  // from position 0 finds a match at the very beginning or not at all.
  EXPECT_EQ(p.programa_id.rfind("C:/ZELTRIO/TEMP/RS2403-23456", 0), 0u) << p.programa_id;
  EXPECT_FALSE(files::file_exists(kExport + kFileName)) << "no file is made";
  EXPECT_TRUE(temp_files_named("RS2403-23456").empty());
}

TEST_F(PrenatalFollowup, TheExistenceCheckOfTheOtherModes) {
  // One voucher dated after the period end, in the file of class 3.
  lay_vouchers({{.key = "013000001", .date = "20240415", .lines = {code("890201")}}});
  // The voucher is later than the period end and still satisfies the check, which looks only for
  // something from the start date on.
  for (std::string_view mode : {"1", "X"}) {
    Response r = ask(mode);
    EXPECT_EQ(body_line(r), "\"PROCESO TERMINADO\"") << mode;
  }
  // The short prefix matches the work files of any period or company.
  EXPECT_TRUE(temp_files_named("RS").empty()) << "no work file";
  // With the only voucher before the start date, the check fails in mode 1 and mode 2 alike.
  lay_vouchers({{.key = "013000001", .date = "20240215", .lines = {code("890201")}}});
  expect_only_error(ask("1"), "KQ-1", "08", "prenatal-followup-report", "mode 1, nothing from the start on");
  expect_only_error(ask("2"), "KQ-1", "08", "prenatal-followup-report", "mode 2, nothing from the start on");
}

TEST_F(PrenatalFollowup, APeriodEndThatIsNoDateMakesNoFile) {
  lay_vouchers(period());
  // The start is a good date and the vouchers are in place, so the request gets past the existence
  // check and fails only at the name built from the end date.
  Response r = ask("2", "20240301", "2024033X");
  const std::string name = "C:/ZELTRIO/EXPORTAR/REC165ATGE2024033XNI000900123456.TXT";
  expect_only_error(r, "KQ-2", "35", name, "the name refused");
  EXPECT_FALSE(files::file_exists(kExport + "REC165ATGE2024033XNI000900123456.TXT"));
}

TEST_F(PrenatalFollowup, AMissingClassFileAndEmptyControlFiles) {
  // One voucher is enough to pass the existence check, so the missing file is what stops the
  // request.
  lay_vouchers({period().front()});
  // No voucher of these tests is in class 6, yet its file has to be there.
  remove_file(voucher_file('6'));
  expect_only_error(ask(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-6.DAT", "prenatal-followup-report",
                    "a missing class file");
  // Laying the vouchers again also brings back the class 6 file. Otherwise the next request would
  // report that one and not the control file.
  lay_vouchers(period());
  // A file that exists without records answers 10, where a missing one answers 35.
  write_records(kControl, rec::REGCONT, {});
  expect_only_error(ask(), "10", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", "prenatal-followup-report",
                    "an empty control file");
  // This restores the control file, so that the empty company file is the next thing to fail.
  lay_company_period();
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {});
  expect_only_error(ask(), "10", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHUSU.DAT", "prenatal-followup-report",
                    "an empty company file");
}

TEST_F(PrenatalFollowup, TheFrame) {
  // The record has to be saved before the first set_config, which would otherwise leave a blank
  // user to be put back at the end. With no record in the file, at() throws and the test stops
  // here.
  const std::string configured = records_of(kUsunet, rec::ARCHIVO_USUNET).at(0);
  set_config("", 1);
  expect_only_error(ask(), "KQ-2", "Falta configurar usuarios", "prenatal-followup-report", "a blank user");
  // The user is filled in now, so the zero number alone must bring the same message as a blank
  // user.
  set_config("ADMI", 0);
  expect_only_error(ask(), "KQ-2", "Falta configurar usuarios", "prenatal-followup-report", "a zero number");
  remove_file(kUsunet);
  expect_only_error(ask(), "35", "D:/WEB/MAIN-NOVAL/BIN/ISAPI/../../DATOS/KQ-ARCHUSU.DAT",
                    "prenatal-followup-report", "a missing configuration");
  EXPECT_FALSE(files::file_exists(kUsunet)) << "not created";
  // This comes after the check above, which would find this file and fail if the order were turned
  // round.
  write_records(kUsunet, rec::ARCHIVO_USUNET, {configured});
}

}  // namespace
}  // namespace ips::test
