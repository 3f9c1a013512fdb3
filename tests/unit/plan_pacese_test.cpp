// PLAN-PACESE through its parameter block, on real files in a temp root:
// the company record, the patient file, the cities and the schools.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "frame/endpoint.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "routines/patient/plan-pacese-patient-import-line.h"

using namespace ips;
using routines::PlanPaceseBlock;
namespace pac = rec::pacientes;

namespace {

// Runs PLAN_PACESE end to end against record files in a throwaway directory and checks both what
// comes back in the block and what lands in the patient file. The fixture builds that directory
// for each test with one company, four cities and empty school and patient files. Tests pass an
// 88-character line through call(), then read the returned block and use patients() or patient()
// to see the stored records. Settings and the file root are shared beyond a single test, so SetUp
// must put them in place before a call and TearDown must clear them afterwards.
const char* kServer = "\\\\SERVER\\SHARE";
const char* kCompanyDir = "\\EMPRESA1";
const std::string kCompanyFile = "\\\\SERVER\\SHARE\\EMPRESA1\\CONTROL\\KQ-ARCHUSU.DAT";
const std::string kPatientFile = "\\\\SERVER\\SHARE\\EMPRESA1\\CONTROL\\KQ-PACIE.DAT";
// Cities and schools sit in a folder common to the server, while the two files above belong to one
// company's folder. Only those two depend on the company directory passed in the block.
const std::string kCityFile = "\\\\SERVER\\SHARE\\PROG\\DATOS\\KQ-ARCHCIUD.DAT";
const std::string kSchoolFile = "\\\\SERVER\\SHARE\\PROG\\DATOS\\KQ-COLEG.DAT";
const Endpoint kCaller{"plan-pacese-test", {}, frames::current(), nullptr};

// Opens for output and closes again even with an empty list, so passing no records still leaves a
// file that exists. It returns void because the ASSERT macros need that; a failure ends this
// helper but not its caller.
void put_records(const std::string& name, const Layout& layout, const std::vector<Record>& records) {
  files::RecordFile f(layout.spec());
  ASSERT_TRUE(f.open(name, files::OpenMode::Output).ok()) << name;
  for (const Record& r : records) {
    files::Status s = f.write(r.data());
    // A repeated alternate key counts as a successful write, so records may share such a value.
    // Another status that is not ok stops the helper.
    ASSERT_TRUE(s.ok() || s == files::status::kDuplicateAlt) << name << " " << s.str();
  }
  ASSERT_TRUE(f.close().ok());
}

// A patient line: type, identification, birth date, city, given names,
// surnames, sex.
std::string line(std::string_view type, std::string_view id, std::string_view born, std::string_view city,
                 std::string_view given, std::string_view surname1, std::string_view surname2,
                 std::string_view sex) {
  // The widths are the line's layout and add up to its size: 3 + 15 + 10 + 5 + 24 + 15 + 15 + 1 =
  // 88. Changing one shifts the fields after it.
  return fit(type, 3) + fit(id, 15) + fit(born, 10) + fit(city, 5) + fit(given, 24) + fit(surname1, 15) +
         fit(surname2, 15) + fit(sex, 1);
}

std::string good_line(std::string_view id = "000000012345678") {
  return line("CC", id, "1980-06-15", "11001", "JUAN CARLOS", "GOMEZ", "PEREZ", "M");
}

class PlanPacese : public ::testing::Test {
 protected:
  // Builds the root first, because put_records resolves its names through the configuration set
  // here. FileFailuresComeBackInTheBlock also calls this by hand, so it must work more than once
  // in a test.
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "plan-pacese-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so root_ may only be taken from
    // it afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    files::RuntimeConfig c;
    c.root = root_;
    files::configure(c);
    // A fixed clock makes the creation date predictable: its first eight digits are the 20210427
    // expected in FECHA_CREA.
    settings::set("test-clock", "20210427101500");
    // Blank settings switch the import client's rules off unless a test turns them on.
    settings::set("import-client-tax-number", "");
    settings::set("import-client-city-code", "");

    company(900123456);
    std::vector<Record> cities;
    // "A1001" is on file so that a department with a letter can still be found as a city. "11000"
    // and "11999" are absent on purpose, for the refused lines.
    for (const char* code : {"11001", "05001", "76001", "A1001"}) {
      Record r(rec::ARCHIVO_CIUDAD);
      r.put(rec::ciudad::CODIGO, code);
      r.put(rec::ciudad::NOMBRE, "CIUDAD");
      cities.push_back(r);
    }
    put_records(kCityFile, rec::ARCHIVO_CIUDAD, cities);
    // The school file has no records but must exist, since a missing one makes the call come back
    // with code 35.
    put_records(kSchoolFile, rec::ARCHIVO_COLEGIOS, {});
    put_records(kPatientFile, rec::ARCHIVO_PACIENTES, {});
  }
  // Resets the settings and the file configuration, which would otherwise carry over into the next
  // test, and then deletes the directory.
  void TearDown() override {
    settings::set("test-clock", "");
    settings::set("import-client-tax-number", "");
    settings::set("import-client-city-code", "");
    files::configure(files::RuntimeConfig{});
    std::filesystem::remove_all(root_);
  }

  // Writes the company file with this single record, so a test can call it again to give the
  // company another tax number.
  void company(long long nit) {
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.put(rec::usuarios::LLAVE, "CLINICA");
    c.set(rec::usuarios::NIT, nit);
    put_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {c});
  }

  // Uses a new block for each call and returns it, because the routine also writes its normalised
  // sex, type and city back into the line.
  PlanPaceseBlock call(std::string_view patient_line, std::string_view company_dir = kCompanyDir) {
    PlanPaceseBlock b;
    b.set_server(kServer);
    b.set_company(company_dir);
    b.set_line(patient_line);
    Request req(nullptr, kCaller);
    routines::PLAN_PACESE(req, b);
    return b;
  }

  // Returns the raw records in the order read_next gives them. A file that cannot be opened gives
  // an empty list, just like a file with no records.
  std::vector<std::string> patients() {
    std::vector<std::string> out;
    files::RecordFile f(rec::ARCHIVO_PACIENTES.spec());
    if (!f.open(kPatientFile, files::OpenMode::Input).ok()) return out;
    // The buffer is made a full record long beforehand, because read_next receives only a pointer
    // to it.
    std::string r(rec::ARCHIVO_PACIENTES.length, ' ');
    while (f.read_next(r.data()).ok()) out.push_back(r);
    f.close();
    return out;
  }

  // An index past the end gives a record that was not filled from the file, so a missing patient
  // shows up as failed comparisons and not as a read out of bounds.
  Record patient(size_t i) {
    Record r(rec::ARCHIVO_PACIENTES);
    auto all = patients();
    if (i < all.size()) r.assign(all[i]);
    return r;
  }

  std::string root_;
};

}  // namespace

TEST_F(PlanPacese, BlockStartsBlankWithReturnCodeZero) {
  PlanPaceseBlock b;
  EXPECT_EQ(b.return_code(), "00");
  EXPECT_EQ(b.file_text(), std::string(35, ' '));
  EXPECT_EQ(b.message(), std::string(30, ' '));
  // The line area is built with an explicit length and not read as a terminated string.
  EXPECT_EQ(std::string(b.line, 88), std::string(88, ' '));
  // The six areas add up to 220 bytes with no padding, so the block can be laid over a caller's
  // memory byte for byte.
  EXPECT_EQ(sizeof b, 30u + 35 + 2 + 35 + 88 + 30);
}

TEST_F(PlanPacese, CreatesANewPatientFromTheLine) {
  PlanPaceseBlock b = call(good_line());
  EXPECT_EQ(b.return_code(), "00");
  EXPECT_EQ(b.message(), std::string(30, ' '));
  ASSERT_EQ(patients().size(), 1u);
  Record r = patient(0);
  EXPECT_EQ(r.get(pac::COD), "000000012345678");
  EXPECT_EQ(r.get(pac::TIPO_ID), "CC ");
  EXPECT_EQ(r.get(pac::_1ER_APEL), fit("GOMEZ", 15));
  EXPECT_EQ(r.get(pac::_2DO_APEL), fit("PEREZ", 15));
  // Offset 48 is where the given names start: 18 for the identification and type, plus 15 for each
  // surname.
  EXPECT_EQ(r.get(at(48, 24)), fit("JUAN CARLOS", 24));
  // The dashes are dropped, so 1980-06-15 is stored as 19800615.
  EXPECT_EQ(r.get(pac::NACIM), "19800615");
  EXPECT_EQ(r.get(pac::SEXO), "M");
  EXPECT_EQ(r.get(pac::CIUDAD), "11001");
  EXPECT_EQ(r.get(pac::FECHA_CREA), "20210427");
  // Every other field starts initialised.
  EXPECT_EQ(r.get(pac::EPS), "      ");
  EXPECT_EQ(r.get(pac::FECHA_VENCE), "00000000");
  EXPECT_EQ(r.get(pac::VALOR_PARAGE), "000000000@");
}

TEST_F(PlanPacese, UpdatesAPatientOnFileKeepingBirthDateAndSex) {
  Record old(rec::ARCHIVO_PACIENTES);
  old.initialize();
  old.put(pac::COD, "000000012345678");
  old.put(pac::TIPO_ID, "TI ");
  old.put(pac::NOMBRE, "VIEJO");
  old.put(pac::NACIM, "20100101");
  old.put(pac::SEXO, "F");
  old.put(pac::CIUDAD, "05001");
  old.put(pac::EPS, "EPS001");
  old.put(pac::FECHA_CREA, "20000101");
  // Replaces the empty patient file from SetUp with one patient under the same identification as
  // good_line().
  put_records(kPatientFile, rec::ARCHIVO_PACIENTES, {old});

  PlanPaceseBlock b = call(good_line());
  EXPECT_EQ(b.message(), std::string(30, ' '));
  ASSERT_EQ(patients().size(), 1u);
  Record r = patient(0);
  EXPECT_EQ(r.get(pac::TIPO_ID), "CC ");
  EXPECT_EQ(r.get(pac::_1ER_APEL), fit("GOMEZ", 15));
  EXPECT_EQ(r.get(pac::_2DO_APEL), fit("PEREZ", 15));
  EXPECT_EQ(r.get(at(48, 24)), fit("JUAN CARLOS", 24));
  EXPECT_EQ(r.get(pac::CIUDAD), "11001");
  // An update also moves this date to the clock's day, although the stored record had 20000101.
  EXPECT_EQ(r.get(pac::FECHA_CREA), "20210427");
  EXPECT_EQ(r.get(pac::NACIM), "20100101");  // kept
  EXPECT_EQ(r.get(pac::SEXO), "F");          // kept
  EXPECT_EQ(r.get(pac::EPS), "EPS001");      // untouched
}

TEST_F(PlanPacese, NormalisesSexAndDocumentTypeInTheCallersLine) {
  PlanPaceseBlock b = call(line("AS", "000000000111111", "1980-06-15", "11001", "ANA", "RUIZ", "", "2"));
  EXPECT_EQ(b.message(), std::string(30, ' '));
  EXPECT_EQ(b.line_field(routines::plan_line::SEXO), "F");
  EXPECT_EQ(b.line_field(routines::plan_line::TIPO_ID), "ASI");
  b = call(line("MS", "000000000222222", "2015-06-15", "11001", "LUIS", "RUIZ", "", "1"));
  EXPECT_EQ(b.line_field(routines::plan_line::SEXO), "M");
  EXPECT_EQ(b.line_field(routines::plan_line::TIPO_ID), "MSI");
  // The records on file hold the normalised values too, not the "2" and "MS" that were typed.
  EXPECT_EQ(patient(0).get(pac::SEXO), "F");
  EXPECT_EQ(patient(1).get(pac::TIPO_ID), "MSI");
}

TEST_F(PlanPacese, RefusedLinesGetTheLastFailingCheckAndChangeNothing) {
  // Checking goes on after a failure, and a later failure overwrites the earlier message. The
  // birth date cases each spoil one part: an X in the month, a letter O in the year, a blank in
  // the day.
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {
      // A bad department is also no city on file: the city's check, later, decides.
      {line("CC", "000000012345678", "1980-06-15", "X1001", "A", "B", "C", "M"), routines::kErrorCiudad},
      {line("CC", "000000012345678", "1980-06-15", "11000", "A", "B", "C", "M"), routines::kErrorCiudad},
      {line("CC", "000000012345678", "1980-06-15", "11X01", "A", "B", "C", "M"), routines::kErrorCiudad},
      {line("CC", "000000012345678", "1980-06-15", "11999", "A", "B", "C", "M"), routines::kErrorCiudad},
      {line("CC", "000000012345678", "1980-0X-15", "11001", "A", "B", "C", "M"), routines::kErrorNacimiento},
      {line("CC", "000000012345678", "198O-06-15", "11001", "A", "B", "C", "M"), routines::kErrorNacimiento},
      {line("CC", "000000012345678", "1980-06-1 ", "11001", "A", "B", "C", "M"), routines::kErrorNacimiento},
      {line("XX", "000000012345678", "1980-06-15", "11001", "A", "B", "C", "M"), routines::kErrorTipoId},
      {line("C", "000000012345678", "1980-06-15", "11001", "A", "B", "C", "M"), routines::kErrorTipoId},
      {line("CC", "000000012345678", "1980-06-15", "11001", "A", "B", "C", "X"), routines::kErrorSexo},
      {line("CC", "000000012345678", "1980-06-15", "11001", "A", "B", "C", " "), routines::kErrorSexo},
      // A bad department and a bad sex: the sex, checked last, decides.
      {line("CC", "000000012345678", "1980-06-15", "X1001", "A", "B", "C", "X"), routines::kErrorSexo},
      // A department that is no number is still looked up as written: found,
      // it leaves the department's message.
      {line("CC", "000000012345678", "1980-06-15", "A1001", "A", "B", "C", "M"), routines::kErrorDepartamento},
      // The identification becomes the key: fifteen digits only.
      {line("CC", "00000001234567X", "1980-06-15", "11001", "A", "B", "C", "M"), routines::kErrorIdentificacion},
      {line("CC", "12345678", "1980-06-15", "11001", "A", "B", "C", "M"), routines::kErrorIdentificacion},
      {line("CC", "", "1980-06-15", "11001", "A", "B", "C", "M"), routines::kErrorIdentificacion},
  };
  for (const Case& c : cases) {
    PlanPaceseBlock b = call(c.line);
    EXPECT_EQ(b.message(), fit(c.message, 30)) << c.line;
    // A refusal shows only in the message; the return code stays "00", since that one reports file
    // failures.
    EXPECT_EQ(b.return_code(), "00") << c.line;
    EXPECT_EQ(b.file_text(), std::string(35, ' ')) << c.line;
  }
  EXPECT_TRUE(patients().empty());
}

// Only digits are checked, not the calendar, so 2010-13-40 is accepted and stored as 20101340.
TEST_F(PlanPacese, MonthThirteenAndDayFortyPassTheDigitCheck) {
  PlanPaceseBlock b = call(line("TI", "000000000333333", "2010-13-40", "76001", "ANA", "DIAZ", "", "F"));
  EXPECT_EQ(b.message(), std::string(30, ' '));
  EXPECT_EQ(patient(0).get(pac::NACIM), "20101340");
}

// Identifications from 1 to 9999 get an asterisk before the first surname, which pushes its
// fifteenth letter out of the field. Zero and 10000 lie just outside and keep the surname whole.
TEST_F(PlanPacese, SmallIdentificationsMarkTheFirstSurname) {
  struct Case {
    const char* id;
    std::string surname;
  } cases[] = {
      {"000000000000001", "*" + std::string("ABCDEFGHIJKLMN")},
      {"000000000009999", "*" + std::string("ABCDEFGHIJKLMN")},
      {"000000000000000", "ABCDEFGHIJKLMNO"},
      {"000000000010000", "ABCDEFGHIJKLMNO"},
  };
  for (const Case& c : cases) {
    PlanPaceseBlock b = call(line("CC", c.id, "1980-06-15", "11001", "X", "ABCDEFGHIJKLMNO", "", "M"));
    EXPECT_EQ(b.message(), std::string(30, ' ')) << c.id;
  }
  auto all = patients();
  ASSERT_EQ(all.size(), 4u);
  for (const Case& c : cases) {
    // Without this flag a patient absent from the file would skip the comparison and the test
    // would still pass.
    bool seen = false;
    for (const std::string& raw : all)
      if (raw.compare(0, 15, c.id) == 0) {
        seen = true;
        EXPECT_EQ(raw.substr(18, 15), c.surname) << c.id;
      }
    EXPECT_TRUE(seen) << c.id;
  }
}

// The results fit a comparison of the whole ten-character date with a year and blanks: below
// "2003" gives CC, above it TI, and above "2013" RC. So "2013-06-30" is above "2013" and blanks,
// while the bare year is not.
TEST_F(PlanPacese, TheImportClientTakesTypeFromBirthYearAndItsOwnCity) {
  settings::set("import-client-tax-number", "900123456");
  settings::set("import-client-city-code", "05001");
  struct Case {
    const char* born;
    const char* type;
  } cases[] = {
      {"2002-12-31", "CC "}, {"2003-01-01", "TI "}, {"2013-06-30", "RC "}, {"2013      ", "TI "},
      {"2003      ", "PA "},  // equal to "2003" and blanks: the line's type stays
  };
  int n = 0;
  for (const Case& c : cases) {
    // A different identification per case gives each accepted line its own record, which the count
    // of three relies on.
    std::string id = digits(500000 + ++n, 15);
    PlanPaceseBlock b = call(line("PA", id, c.born, "11001", "X", "Y", "Z", "M"));
    EXPECT_EQ(b.line_field(routines::plan_line::TIPO_ID), c.type) << c.born;
    EXPECT_EQ(b.line_field(routines::plan_line::CIUDAD), "05001") << c.born;
  }
  // "2013" and blanks has no digits where the month goes: refused, but the
  // line came back normalised all the same.
  EXPECT_EQ(patients().size(), 3u);
  EXPECT_EQ(patient(0).get(pac::CIUDAD), "05001");
}

TEST_F(PlanPacese, AnotherCompanyIsNoImportClient) {
  settings::set("import-client-tax-number", "800999999");
  settings::set("import-client-city-code", "05001");
  PlanPaceseBlock b = call(line("PA", "000000000444444", "2002-12-31", "11001", "X", "Y", "Z", "M"));
  EXPECT_EQ(b.line_field(routines::plan_line::TIPO_ID), "PA ");
  EXPECT_EQ(b.line_field(routines::plan_line::CIUDAD), "11001");
  settings::set("import-client-tax-number", "");
  company(0);  // a blank setting never matches, not even a zero tax number
  b = call(line("PA", "000000000444445", "2002-12-31", "11001", "X", "Y", "Z", "M"));
  EXPECT_EQ(b.line_field(routines::plan_line::TIPO_ID), "PA ");
}

TEST_F(PlanPacese, FileFailuresComeBackInTheBlock) {
  struct Case {
    std::string remove;
    std::string message;
  } cases[] = {
      {kCompanyFile, "NOM-USUAR-ECBL-LNK"},
      {kPatientFile, kPatientFile.substr(0, 35)},
      {kCityFile, "NOM-CIUDA-ECBL-LNK"},
      {kSchoolFile, "NOM-COL-ECBL-LNK"},
  };
  // The framework has already run SetUp, so that first root is removed before the loop makes its
  // own.
  TearDown();  // each case sets up a root of its own
  for (const Case& c : cases) {
    SetUp();
    files::remove_file(c.remove);
    PlanPaceseBlock b = call(good_line());
    EXPECT_EQ(b.return_code(), "35") << c.remove;
    EXPECT_EQ(b.file_text(), fit(c.message, 35)) << c.remove;
    EXPECT_EQ(b.message(), std::string(30, ' ')) << c.remove;  // not set by a file failure
    EXPECT_TRUE(patients().empty()) << c.remove;
    TearDown();
  }
  // Leaves a root in place for the TearDown that the framework runs after the body.
  SetUp();
}

TEST_F(PlanPacese, ACompanyDirectoryThatLeavesItsFolderNamesNoFile) {
  // The accepted shape is a backslash and one plain folder name, as in kCompanyDir. Anything else
  // here is answered like a missing company file, with code 35.
  for (const char* dir : {"\\..\\EMPRESA1", "EMPRESA1", "\\EMP/RESA", "\\", ""}) {
    PlanPaceseBlock b = call(good_line(), dir);
    EXPECT_EQ(b.return_code(), "35") << dir;
    EXPECT_EQ(b.file_text(), fit("NOM-USUAR-ECBL-LNK", 35)) << dir;
  }
  EXPECT_TRUE(patients().empty());
}

// A refused line comes first, so a message or refusal left over from it would show in the second
// call, which uses the same identification.
TEST_F(PlanPacese, KeepsNothingFromOneCallToTheNext) {
  PlanPaceseBlock refused = call(line("CC", "000000012345678", "1980-06-15", "11001", "A", "B", "C", "X"));
  EXPECT_EQ(refused.message(), fit(routines::kErrorSexo, 30));
  PlanPaceseBlock stored = call(good_line());
  EXPECT_EQ(stored.message(), std::string(30, ' '));
  EXPECT_EQ(patients().size(), 1u);
}
