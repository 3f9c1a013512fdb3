// The patient imports over HTTP: the invoice-detail CSV import and the
// patient update from CSV, on real flat files in the host's data root.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>

#include "vocabulary/fixed.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/day_import_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/refused_write_support.h"
#include "platform/files/file_stamps.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace pa = rec::pacientes;
namespace nu = rec::numeracion;

// These paths are spelled the way the host names its files; the tests go through local() when they
// touch a file with the standard library.
const std::string kPatientFile = std::string(demo::kDataRoot) + kCompany + "\\CONTROL\\KQ-PACIE.DAT";
const std::string kHeaderFile = std::string(demo::kDataRoot) + kCompany + "\\CONTROL\\KQ-NUMER.DAT";
// The folder read when the flat-file-folder setting is not given; the suite that changes the
// setting writes its path out in full.
const std::string kPlanos = "C:\\ZELTRIO\\PLANOS\\";

// A flat file with these lines ("\r\n" after each), replacing it.
std::map<std::string, Record> patients() {
  // Keyed by the code at its full 15 characters, so lookups must use the zero-padded form. A map
  // holds a key once, so its size counts distinct patients rather than records.
  std::map<std::string, Record> out;
  for (const std::string& raw : records_of(kPatientFile, rec::ARCHIVO_PACIENTES)) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.assign(raw);
    out.emplace(r.str(pa::COD), r);
  }
  return out;
}

Record patient(std::string_view cod, std::string_view type, std::string_view a1, std::string_view a2,
               std::string_view n1, std::string_view n2, std::string_view born) {
  Record r(rec::ARCHIVO_PACIENTES);
  // Sets the empty values first, so that fields not named here hold what a new record has and
  // whole records can be compared byte by byte.
  r.initialize();
  r.put(pa::COD, cod);
  r.put(pa::TIPO_ID, type);
  r.put(pa::_1ER_APEL, a1);
  r.put(pa::_2DO_APEL, a2);
  r.put(pa::_1ER_NOM, n1);
  r.put(pa::_2DO_NOM, n2);
  r.put(pa::NACIM, born);
  return r;
}

// Replaces the whole content of the patient file; an empty list leaves the file in place with no
// records.
void put_patients(const std::vector<Record>& list) {
  std::vector<std::string> raw;
  for (const Record& r : list) raw.emplace_back(r.bytes());
  write_records(kPatientFile, rec::ARCHIVO_PACIENTES, raw);
}

// ---- the invoice-detail CSV import ------------------------------------------------

// One invoice-detail line of 38 fields; `set` gives fields by position.
std::string detail(std::map<int, std::string> set) {
  // Defaults for positions 1 to 16, a complete and valid line by themselves. Callers change just
  // the positions their case is about.
  std::map<int, std::string> f = {{1, "1"}, {2, "FE"}, {3, "FV"}, {4, "000001"}, {5, "20210426"}, {6, "001"},
                                  {7, "CC"}, {8, "1"}, {9, "1980-01-01"}, {10, "11"}, {11, "001"}, {12, "ANA"},
                                  {13, ""}, {14, "PEREZ"}, {15, "GOMEZ"}, {16, "F"}};
  for (auto& [k, v] : set) f[k] = v;
  std::string l;
  // Writes 38 positions whatever is set, with "0" where no value was given, so positions 17 to 38
  // are zeros. Nothing is quoted or escaped: a comma inside a value would move the fields after
  // it.
  for (int i = 1; i <= 38; ++i) l += (i > 1 ? "," : "") + (f.count(i) ? f[i] : std::string("0"));
  return l;
}

std::string person(std::string id, std::string born, std::string n1, std::string n2, std::string a1, std::string a2,
                   std::string sex = "M", std::string clase = "FV", std::string factura = "000001") {
  // The arguments follow the CSV, first names before surnames, while the patient record and the
  // answer put the surnames first. The defaults give an "FV" line, which does not touch the
  // invoice headers.
  return detail({{3, clase}, {4, factura}, {8, id}, {9, born}, {12, n1}, {13, n2}, {14, a1}, {15, a2}, {16, sex}});
}

std::string detail_file(std::string_view date) {
  // The date is part of the name, so writing a file for another day places a decoy that the import
  // must not open.
  return kPlanos + "FACT-ESE\\DetalleFE" + std::string(date) + ".csv";
}

Record header(std::string_view key, std::string_view marca) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(nu::LLAVE, key);
  h.put(nu::MARCA, marca);
  // A recognisable earlier name and patient number: a header that still shows them was not written
  // by the import.
  h.put(nu::NOMBRE_PACIENTE, "NOMBRE ANTERIOR");
  h.put(nu::ID_PACIENTE, "000000000000009");
  return h;
}

// Keyed by the letter and six digits of the invoice, as in "A000101".
std::map<std::string, Record> headers() {
  std::map<std::string, Record> out;
  for (const std::string& raw : records_of(kHeaderFile, rec::ARCHIVO_NUMERACION)) {
    Record r(rec::ARCHIVO_NUMERACION);
    r.assign(raw);
    out.emplace(r.str(nu::LLAVE), r);
  }
  return out;
}

class PatientCsvImport : public DemoTest {
 public:
  // The clock stands on 27 April 2021, so the import reads the file dated 20210426, which most
  // tests here write.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210427101500"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Both files are emptied after the base set-up, so the record counts in the tests are absolute
    // and nothing carries over from the test before.
    put_patients({});
    write_records(kHeaderFile, rec::ARCHIVO_NUMERACION, {});
  }
  // The request carries company and folder but no session; the import is expected to run without
  // one.
  static Response import() { return call("patient-csv-import", datosh({kCompany, "\\CONTROL\\"})); }
  static json list(const Response& r) {
    EXPECT_EQ(r.status, 200);
    // Parsing without exceptions gives a discarded value for bad JSON. The expectation then prints
    // the body, and the null returned has size 0, so the caller's size check fails instead of
    // throwing.
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json() : j["SALUD-PLANO"];
  }
};

TEST_F(PatientCsvImport, CreatesPatientsFromThePreviousDaysFile) {
  write_flat(detail_file("20210426"),
             {person("1033444555", "1992-03-10", "CAMILA", "ANDREA", "HERRERA", "PRADO", "F"),
              detail({{7, "TI"}, {8, "1044555666"}, {9, "2009-08-01"}, {10, "5"}, {11, "1"}, {12, "MATEO"},
                      {14, "RIOS"}, {15, "CANO"}, {16, "M"}})});
  // A file for the clock's own day. Reading it by mistake would bring in patient 1099999999 and
  // change the counts below.
  write_flat(detail_file("20210427"), {person("1099999999", "1990-01-01", "HOY", "", "NO", "LEIDO")});
  Response r = import();
  auto lines = lines_of(r.body);
  // One line opens the list, one stands for each of the two patients, one is the blank closing
  // element and one closes the JSON.
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"SALUD-PLANO\":[");
  EXPECT_EQ(lines[1], "{\"PACIENTE\":\"HERRERA        PRADO          CAMILA      ANDREA      \",\"ID_PACIENTE\":"
                      "\"000001033444555\"},");
  // 13 characters up to the name, 54 of name, 17 up to the number, 15 of number and 3 to close
  // make 102. The widths are fixed, so the length does not depend on the patient.
  EXPECT_EQ(lines[1].size(), 102u);
  EXPECT_EQ(lines[3], "{\"PACIENTE\":\"" + std::string(54, ' ') + "\",\"ID_PACIENTE\":\"" + std::string(15, ' ') +
                          "\"}");
  EXPECT_EQ(lines[4], "]}");
  json l = list(r);
  // Clients get one element more than there are lines: the blank one, written last and without a
  // comma.
  ASSERT_EQ(l.size(), 3u);

  auto all = patients();
  ASSERT_EQ(all.size(), 2u);
  const Record& a = all.at("000001033444555");
  EXPECT_EQ(a.get(pa::TIPO_ID), "CC ");
  EXPECT_EQ(a.get(pa::NOMBRE), "HERRERA        PRADO          CAMILA      ANDREA      ");
  // The hyphens of the birth date are dropped; the two digits of the department and three of the
  // municipality are joined into CIUDAD, so 11 and 001 give "11001".
  EXPECT_EQ(a.get(pa::NACIM), "19920310");
  EXPECT_EQ(a.get(pa::SEXO), "F");
  EXPECT_EQ(a.get(pa::CIUDAD), "11001");
  EXPECT_EQ(a.get(pa::EPS), "      ");  // every other field empty
  EXPECT_EQ(a.get(pa::FECHA_CREA), "00000000");
  EXPECT_EQ(a.get(pa::VALOR_PARAGE), "000000000@");
  const Record& b = all.at("000001044555666");
  EXPECT_EQ(b.get(pa::TIPO_ID), "TI ");
  EXPECT_EQ(b.get(pa::CIUDAD), "05001");  // department 5 and municipality 1 as numbers
}

// The day's file around the turn of a month, each day on a host of its own:
// the day less one within the month, the 1st staying the 1st, never a file
// of the month or the year before.
TEST(PatientCsvImportDays, EachDayReadsTheFileOfItsRule) {
  // One clock date and the date in the name of the file that must be read on it.
  struct Day {
    const char* today;
    const char* reads;
  };
  for (Day c : {Day{"20211001", "20211001"}, Day{"20211002", "20211001"}, Day{"20211003", "20211002"},
                Day{"20210930", "20210929"}, Day{"20270101", "20270101"}, Day{"20270102", "20270101"}}) {
    Response r = day_import::post_on_day("patient-csv-import", c.today, c.reads,
                                         {person("2000000001", "1990-01-01", "ANA", "", "DIAZ", "ROA")});
    json l = json::parse(r.body, nullptr, false);
    ASSERT_FALSE(l.is_discarded()) << c.today << ": " << r.body.substr(0, 300);
    // The single patient and the closing element. On 20211002 the file is 20211001, and on
    // 20211001 it is that day's own file, not 20210930.
    ASSERT_EQ(l["SALUD-PLANO"].size(), 2u) << c.today << ": " << l.dump();
    EXPECT_EQ(l["SALUD-PLANO"][0]["ID_PACIENTE"], "000002000000001") << c.today;
  }
}

TEST_F(PatientCsvImport, AnEmptyFileAnswersTheClosingElementAlone) {
  // A patient on file beforehand shows that an empty import removes nothing.
  put_patients({patient("000000000000777", "CC ", "UNO", "", "", "", "19800101")});
  write_flat(detail_file("20210426"), {});
  Response r = import();
  auto lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 3u) << r.body;
  EXPECT_EQ(list(r).size(), 1u);
  EXPECT_EQ(patients().size(), 1u);
}

TEST_F(PatientCsvImport, APatientOnFileTakesTheFourNamesOnly) {
  // Type, birth date, sex and city differ from those in the line, so a field wrongly taken from it
  // would show in the comparison of bytes at the end.
  Record old = patient("000000012345678", "TI ", "VIEJO", "APELLIDO", "NOMBRE", "SEGUNDO", "20100101");
  old.put(pa::SEXO, "F");
  old.put(pa::CIUDAD, "76001");
  old.put(pa::EPS, "EPS002");
  old.put(pa::DIRECC, "CALLE 10");
  put_patients({old});
  write_flat(detail_file("20210426"), {detail({{7, "CC"}, {8, "VEN 12345678"}, {9, "1950-05-05"}, {10, "11"},
                                               {11, "001"}, {12, "LUIS"}, {13, ""}, {14, "NUEVO"}, {15, ""},
                                               {16, "M"}})});
  json l = list(import());
  ASSERT_EQ(l.size(), 2u);
  // The answer shows the names as stored after the change, each padded to its width of 15, 15, 12
  // and 12, with blanks for the two that came empty.
  EXPECT_EQ(l[0]["PACIENTE"], "NUEVO" + std::string(10, ' ') + std::string(15, ' ') + "LUIS" + std::string(8, ' ') +
                                  std::string(12, ' '));
  EXPECT_EQ(l[0]["ID_PACIENTE"], "000000012345678");
  Record now = patients().at("000000012345678");
  Record want = old;
  // NOMBRE spans the four name fields, so blanking it first clears the second surname and second
  // name, which the two puts after it do not fill.
  want.put(pa::NOMBRE, "");
  want.put(pa::_1ER_APEL, "NUEVO");
  want.put(pa::_1ER_NOM, "LUIS");
  EXPECT_EQ(now.bytes(), want.bytes());  // blank names blank; every other byte as before
}

TEST_F(PatientCsvImport, IdentificationsAreReadAsNumbers) {
  // Letters before the digits, a currency sign, quotes, surrounding blanks and decimals are all
  // passed over, and what is left is padded to 15 digits. "12345678.9" loses its decimal and
  // becomes the same patient as "VEN 12345678".
  struct Case {
    const char* written;
    const char* key;
  } cases[] = {
      {"VEN 12345678", "000000012345678"}, {"12345678.9", "000000012345678"}, {"v12345679", "000000012345679"},
      {"  0012345680 ", "000000012345680"}, {"$12345681", "000000012345681"}, {"123456789012345", "123456789012345"},
      {"\"12345682\"", "000000012345682"},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(person(c.written, "1990-01-01", "A", "", "B", ""));
  write_flat(detail_file("20210426"), lines);
  json l = list(import());
  ASSERT_EQ(l.size(), std::size(cases) + 1);
  auto all = patients();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(l[i]["ID_PACIENTE"], cases[i].key) << cases[i].written;
    EXPECT_EQ(all.count(cases[i].key), 1u) << cases[i].written;
  }
  EXPECT_EQ(all.size(), 6u);  // the first two are one patient
}

TEST_F(PatientCsvImport, TextIsUpperCasedQuotesBlankedAndAccentsKept) {
  // The literals are split after \xb1 because a hexadecimal escape would otherwise take in the
  // following "a". The accented letters are two bytes each in UTF-8.
  write_flat(detail_file("20210426"),
             {person("51000001", "1990-01-01", "\"pedro\"", "jos\xC3\xa9", "pe\xC3\xb1" "a", "o'neil", "m"),
              person("51000001", "1990-01-01", "SEGUNDA", "LINEA", "MISMO", "PACIENTE")});
  json l = list(import());
  ASSERT_EQ(l.size(), 3u);
  // The first line created the patient, the second gave it its names.
  EXPECT_EQ(l[0]["PACIENTE"], "PE\xC3\xb1" "A" + std::string(10, ' ') + "O'NEIL" + std::string(9, ' ') + " PEDRO " +
                                  std::string(5, ' ') + "JOS\xC3\xa9" + std::string(7, ' '));
  Record r = patients().at("000000051000001");
  // The sex comes from the first line, which created the patient; the second line for the same
  // number replaced the names.
  EXPECT_EQ(r.get(pa::SEXO), "M");
  EXPECT_EQ(r.get(pa::_1ER_NOM), fit("SEGUNDA", 12));
  EXPECT_EQ(r.get(pa::_2DO_APEL), fit("PACIENTE", 15));
}

TEST_F(PatientCsvImport, FvcLinesWriteTheInvoiceHeaderWhileItsStateAllows) {
  // Headers in the states blank, "X" and "T". The lines cover each state, a line of class "FV" and
  // an invoice with no header.
  std::vector<std::string> raw;
  for (auto [key, marca] : {std::pair{"A000101", " "}, std::pair{"A000102", "X"}, std::pair{"A000103", "T"},
                            std::pair{"A000104", " "}, std::pair{"A000105", " "}})
    raw.emplace_back(header(key, marca).bytes());
  write_records(kHeaderFile, rec::ARCHIVO_NUMERACION, raw);
  write_flat(detail_file("20210426"),
             {person("61000001", "1990-01-01", "MARIA", "JOSE", "LOPEZ", "DIAZ", "F", "FVC", "000101"),
              person("61000002", "1990-01-01", "PEDRO", "", "RUIZ", "", "M", "FVC", "000102"),
              person("61000003", "1990-01-01", "", "SEGUNDONOMBRE", "MORA", "LUNA", "M", "FVC", "103"),
              person("61000004", "1990-01-01", "LUIS", "", "SOTO", "", "M", "FV", "000104"),
              person("61000005", "1990-01-01", "EVA", "", "PAZ", "", "F", "FVC", "000999")});
  json l = list(import());
  ASSERT_EQ(l.size(), 6u);  // every line answered, header or not
  auto h = headers();
  EXPECT_EQ(h.at("A000101").get(nu::ID_PACIENTE), "000000061000001");
  // The header's name is 40 characters: two surnames of 15 and a first name of 10. The second name
  // is left out when there is a first one.
  EXPECT_EQ(h.at("A000101").get(nu::NOMBRE_PACIENTE), fit("LOPEZ", 15) + fit("DIAZ", 15) + fit("MARIA", 10));
  EXPECT_EQ(h.at("A000102").bytes(), header("A000102", "X").bytes());  // state "X": left alone
  // The line wrote the invoice as "103"; it is padded to six digits to find the key.
  EXPECT_EQ(h.at("A000103").get(nu::ID_PACIENTE), "000000061000003");
  // With the first name empty the second takes its place and is cut to ten characters,
  // "SEGUNDONOM".
  EXPECT_EQ(h.at("A000103").get(nu::NOMBRE_PACIENTE), fit("MORA", 15) + fit("LUNA", 15) + "SEGUNDONOM");
  EXPECT_EQ(h.at("A000104").bytes(), header("A000104", " ").bytes());  // class "FV"
  EXPECT_EQ(h.size(), 5u);                                             // A000999 is not created
  // The patient is stored whatever becomes of the header, also for the locked invoice and the
  // unknown one.
  EXPECT_EQ(patients().size(), 5u);
}

// A line whose invoice header refuses its rewrite stops the import: the
// lines of the step of a thousand before it keep their patients and
// headers, the lines of its own step store nothing (a line's patient goes
// with its header); the file posted again stores every line, each patient
// once.
TEST_F(PatientCsvImport, ALineThatFailsLeavesTheStepsBeforeItStored) {
  std::vector<std::string> raw;
  for (const char* key : {"A000101", "A000102", "A000103"}) raw.emplace_back(header(key, " ").bytes());
  write_records(kHeaderFile, rec::ARCHIVO_NUMERACION, raw);
  std::vector<std::string> lines = {person("61000001", "1990-01-01", "MARIA", "", "LOPEZ", "", "F", "FVC", "000101")};
  for (int n = 2; n <= 1000; ++n) lines.push_back(person(std::to_string(61000000 + n), "1990-01-01", "ANA", "", "RUIZ", ""));
  lines.push_back(person("61001001", "1990-01-01", "PEDRO", "", "RUIZ", "", "M", "FVC", "000102"));
  lines.push_back(person("61001002", "1990-01-01", "LUIS", "", "SOTO", "", "M", "FVC", "000103"));
  write_flat(detail_file("20210426"), lines);
  {
    RefusedWrite refused(kHeaderFile, "A000103");
    ErrorPage e = error_page(import().body);
    EXPECT_NE(e.statuscode, "00");
    EXPECT_EQ(e.programa_id, "bill-detail-import");
    auto p = patients();
    EXPECT_EQ(p.size(), 1000u);
    EXPECT_EQ(p.count("000000061001000"), 1u);
    EXPECT_EQ(p.count("000000061001001"), 0u);
    auto h = headers();
    EXPECT_EQ(h.at("A000101").get(nu::ID_PACIENTE), "000000061000001");
    EXPECT_EQ(h.at("A000102").bytes(), header("A000102", " ").bytes());
    EXPECT_EQ(h.at("A000103").bytes(), header("A000103", " ").bytes());
  }
  json l = list(import());
  // 1002 lines and the closing element. The first thousand patients are on file already and are
  // changed instead of added, which leaves 1002 patients.
  ASSERT_EQ(l.size(), 1003u);
  auto p = patients();
  EXPECT_EQ(p.size(), 1002u);
  EXPECT_EQ(p.at("000000061001001").get(pa::_1ER_NOM), fit("PEDRO", 12));
  auto h = headers();
  EXPECT_EQ(h.at("A000101").get(nu::ID_PACIENTE), "000000061000001");
  EXPECT_EQ(h.at("A000102").get(nu::ID_PACIENTE), "000000061001001");
  EXPECT_EQ(h.at("A000103").get(nu::NOMBRE_PACIENTE), fit("SOTO", 15) + fit("", 15) + fit("LUIS", 10));
}

TEST_F(PatientCsvImport, MalformedLinesAreAnsweredAndChangeNothing) {
  // The header that the first broken line and the last sound line both name, so a write by the
  // broken one would be seen.
  std::vector<Record> headers_before = {header("A000201", " ")};
  write_records(kHeaderFile, rec::ARCHIVO_NUMERACION, {std::string(headers_before[0].bytes())});
  // Each case breaks one rule, in a line that is otherwise complete or too short to read. Blanks
  // around a number are accepted elsewhere, but blanks inside it are refused here, as are a number
  // of zeros and one of 16 digits.
  struct Case {
    std::string line;
    const char* error;
  } cases[] = {
      {"1,FE,FVC,000201,X,001,CC,71000001,1990-01-01,11,001,ANA", "LINEA CON MENOS DE 16 CAMPOS"},
      {"", "LINEA CON MENOS DE 16 CAMPOS"},
      {person("71000002", "1990-01-01", "ANA", "", "SOLO", "") + "," + std::string(480, 'X'),
       "LINEA DE MAS DE 550 CARACTERES"},
      {person("71000003", "1990-01-01", std::string("AN\0A", 4), "", "NUL", ""), "LINEA CON CARACTERES QUE NO SON TEXTO"},
      {person("71000004", "1990-01-01", "ANA\x01", "", "CTRL", ""), "LINEA CON CARACTERES QUE NO SON TEXTO"},
      {person("71A00005", "1990-01-01", "ANA", "", "LETRA", ""), "IDENTIFICACION NO NUMERICA"},
      {person("", "1990-01-01", "ANA", "", "VACIA", ""), "IDENTIFICACION NO NUMERICA"},
      {person("VEN", "1990-01-01", "ANA", "", "SIN DIGITOS", ""), "IDENTIFICACION NO NUMERICA"},
      {person("0000", "1990-01-01", "ANA", "", "CERO", ""), "IDENTIFICACION NO NUMERICA"},
      {person("1234567890123456", "1990-01-01", "ANA", "", "LARGA", ""), "IDENTIFICACION NO NUMERICA"},
      {person("71 000 06", "1990-01-01", "ANA", "", "BLANCOS", ""), "IDENTIFICACION NO NUMERICA"},
      {person("71000007", "1990-0A-01", "ANA", "", "FECHA", ""), "FECHA DE NACIMIENTO NO NUMERICA"},
      {person("71000008", "", "ANA", "", "SIN FECHA", ""), "FECHA DE NACIMIENTO NO NUMERICA"},
      {detail({{8, "71000009"}, {10, "1A"}}), "COD. DEPARTAMENTO NO NUMERICO"},
      {detail({{8, "71000010"}, {10, "123"}}), "COD. DEPARTAMENTO NO NUMERICO"},
      {detail({{8, "71000011"}, {11, ""}}), "COD. MUNICIPIO NO NUMERICO"},
      {person("71000012", "1990-01-01", "ANA", "", "FACTURA", "", "F", "FVC", "20A"), "NUMERO DE FACTURA NO NUMERICO"},
      {person("71000013", "1990-01-01", "ANA", "", "FACTURA", "", "F", "FVC", "1234567"),
       "NUMERO DE FACTURA NO NUMERICO"},
  };
  // Sound lines stand before and after the broken ones, to show that reading goes on past them.
  std::vector<std::string> lines = {person("71000100", "1990-01-01", "BUENA", "", "ANTES", "")};
  for (const Case& c : cases) lines.push_back(c.line);
  lines.push_back(person("71000101", "1990-01-01", "BUENA", "", "DESPUES", "", "F", "FVC", "000201"));
  write_flat(detail_file("20210426"), lines);
  json l = list(import());
  ASSERT_EQ(l.size(), lines.size() + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The broken lines start at the second line of the file: case 0 is element 1 and is reported
    // as line "2", since lines are counted from 1.
    const json& e = l[i + 1];
    EXPECT_EQ(e["LINEA"], std::to_string(i + 2)) << i;
    EXPECT_EQ(e["ERROR"], cases[i].error) << i << ": " << cases[i].line.substr(0, 80);
    EXPECT_EQ(e["ID_PACIENTE"], std::string(15, ' '));
  }
  EXPECT_FALSE(l[0].contains("ERROR"));
  EXPECT_EQ(l[lines.size() - 1]["ID_PACIENTE"], "000000071000101");
  auto all = patients();
  EXPECT_EQ(all.size(), 2u);  // the two sound lines only
  EXPECT_EQ(all.count("000000071000100"), 1u);
  EXPECT_EQ(all.count("000000071000101"), 1u);
  EXPECT_EQ(headers().at("A000201").get(nu::ID_PACIENTE), "000000071000101");  // by the sound line only
}

TEST_F(PatientCsvImport, AFileOfHundredsOfLinesWithOneMalformed) {
  std::vector<Record> on_file;
  // Even numbers from 80000000 to 80000198, so half of the first two hundred lines meet a patient
  // on file.
  for (int i = 0; i < 100; ++i)
    on_file.push_back(patient(digits(80000000 + i * 2, 15), "CC ", "ANTES", "", "X", "", "19700101"));
  on_file.push_back(patient("000000089999999", "CC ", "ANTES", "", "X", "", "19700101"));
  put_patients(on_file);
  std::vector<std::string> raw;
  // Every fifth header, starting with A000300, has state "X" and must stay as it is.
  for (int i = 0; i < 50; ++i) raw.emplace_back(header("A" + digits(300 + i, 6), i % 5 == 0 ? "X" : " ").bytes());
  write_records(kHeaderFile, rec::ARCHIVO_NUMERACION, raw);

  std::vector<std::string> lines;
  for (int i = 0; i < 400; ++i) {
    if (i == 233) {
      lines.push_back(person("8999999O", "1980-01-01", "ROTA", "", "LINEA", ""));  // a letter O for a zero
      continue;
    }
    // The day runs from 1 to 28 so that each date exists in February; line index 11 gives
    // 1980-02-12.
    lines.push_back(person(std::to_string(80000000 + i), "1980-02-" + digits(1 + i % 28, 2), "NOMBRE" + digits(i, 3),
                           "", "APELLIDO" + digits(i, 3), "SEGUNDO", i % 2 ? "M" : "F", i < 50 ? "FVC" : "FV",
                           digits(300 + i, 6)));
  }
  write_flat(detail_file("20210426"), lines);
  json l = list(import());
  ASSERT_EQ(l.size(), 401u);
  EXPECT_EQ(l[233]["ERROR"], "IDENTIFICACION NO NUMERICA");
  EXPECT_EQ(l[233]["LINEA"], "234");
  auto all = patients();
  // 101 on file; 399 sound lines, 100 of them for patients on file.
  EXPECT_EQ(all.size(), 101u + 399u - 100u);
  EXPECT_EQ(all.at("000000089999999").get(pa::_1ER_APEL), fit("ANTES", 15));  // untouched by the broken line
  EXPECT_EQ(all.at("000000080000010").get(pa::_1ER_APEL), fit("APELLIDO010", 15));  // names replaced
  EXPECT_EQ(all.at("000000080000010").get(pa::NACIM), "19700101");                  // birth date kept
  EXPECT_EQ(all.at("000000080000011").get(pa::NACIM), "19800212");                  // new patient
  auto h = headers();
  // Index 1 is an "FVC" line for invoice 000301 and patient 80000001.
  EXPECT_EQ(h.at("A000301").get(nu::ID_PACIENTE), "000000080000001");
  EXPECT_EQ(h.at("A000305").get(nu::ID_PACIENTE), "000000000000009");  // state "X"
}

// The same work posted at once, on a host whose reads for update wait for
// a record another request holds no longer than a short while, as a run of
// thousands of lines outlasts the default wait: the later requests must
// wait for the first one's work, not for one of its records.
class PatientCsvImportAtOnce : public PatientCsvImport {
 public:
  // Requests give up on a held record after 100 ms here. The import has to queue requests as a
  // whole, because waiting record by record would time out.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210427101500"}, {"lock-wait-ms", "100"}}}); }
};

// Posted by several clerks at the same moment, the import of one file runs
// once after the other: each request answers the list of the patients as
// stored, as the import run again answers it, and no patient or header is
// stored twice or lost.
TEST_F(PatientCsvImportAtOnce, PostedAtOnceAnswersAsRunInTurn) {
  // Puts both files and the import file back to the same start, so that the run in turn and the
  // run at once can be compared.
  auto lay = [this] {
    SetUp();
    std::vector<Record> on_file;
    // Every fifth number from 81000000 to 81000095, all of them among the 300 imported, so the
    // final count stays at 300.
    for (int i = 0; i < 20; ++i)
      on_file.push_back(patient(digits(81000000 + i * 5, 15), "CC ", "ANTES", "", "X", "", "19700101"));
    put_patients(on_file);
    std::vector<std::string> raw;
    for (int i = 0; i < 30; ++i) raw.emplace_back(header("A" + digits(500 + i, 6), " ").bytes());
    write_records(kHeaderFile, rec::ARCHIVO_NUMERACION, raw);
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
      lines.push_back(person(std::to_string(81000000 + i), "1981-03-" + digits(1 + i % 28, 2), "NOMBRE" + digits(i, 3),
                             "", "APELLIDO" + digits(i, 3), "", i % 2 ? "M" : "F", i < 30 ? "FVC" : "FV",
                             digits(500 + i, 6)));
    write_flat(detail_file("20210426"), lines);
  };
  // Patients and headers in one list, so a difference in either file counts.
  auto stored = [] {
    std::vector<std::string> all = records_of(kPatientFile, rec::ARCHIVO_PACIENTES);
    append(all, records_of(kHeaderFile, rec::ARCHIVO_NUMERACION));
    return all;
  };
  for (int n : {1, 2, 4})
    expect_at_once_as_in_turn(host(), "patient-csv-import", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}}, n,
                              lay, stored);
  EXPECT_EQ(patients().size(), 300u);
}

TEST_F(PatientCsvImport, AMissingImportFileIsAnsweredAndTouchesNothing) {
  // The file is removed with the standard library and not through the host's own file layer, so
  // the call after it announces the change before the request is sent.
  std::filesystem::remove(local(detail_file("20210426")));
  files::note_files_changed_outside();
  put_patients({patient("000000000000777", "CC ", "UNO", "", "", "", "19800101")});
  ErrorPage e = error_page(import().body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "35");
  // The error names the file with forward slashes, though the folder is configured with
  // backslashes. The detail also shows which day was looked for.
  EXPECT_EQ(e.datosrecibidos, "C:/ZELTRIO/PLANOS/FACT-ESE/DetalleFE20210426.csv");
  EXPECT_EQ(e.programa_id, "bill-detail-import");
  EXPECT_EQ(patients().size(), 1u);
}

TEST_F(PatientCsvImport, AMissingInvoiceHeaderFileIsAnsweredNotPassedOver) {
  remove_file(kHeaderFile);
  // The line is sound and would create a patient, so an empty patient file afterwards proves that
  // nothing was stored before the error.
  write_flat(detail_file("20210426"), {person("91000001", "1990-01-01", "A", "", "B", "", "F", "FVC", "000101")});
  ErrorPage e = error_page(import().body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
  EXPECT_EQ(e.programa_id, "bill-detail-import");
  EXPECT_TRUE(patients().empty());  // the header file is opened before any line is read
}

TEST_F(PatientCsvImport, NeedsNoSessionAndCreatesAMissingWebConfiguration) {
  std::string sesion = std::string(demo::kWebFolder) + "KQ-SESION.DAT";
  std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  // Both files are kept in memory and written back at the end, because the remaining tests of the
  // suite run on the same host.
  auto sessions = records_of(sesion, rec::ARCHIVO_SESION);
  auto config = records_of(usunet, rec::ARCHIVO_USUNET);
  remove_file(sesion);
  write_flat(detail_file("20210426"), {person("92000001", "1990-01-01", "A", "", "B", "")});
  EXPECT_EQ(list(import()).size(), 2u);

  remove_file(usunet);
  ErrorPage e = error_page(import().body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(e.programa_id, "Kq");
  // The refused request itself created the file, with one record that begins with "0". The next
  // request therefore finds a configuration, though not yet a usable one.
  auto created = records_of(usunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].substr(0, 1), "0");

  // A blank user item does not stop the import once the server is named.
  Record u(rec::ARCHIVO_USUNET);
  // Starts from the saved configuration and blanks just the user, which separates this case from
  // the empty record created above.
  u.assign(config.at(0));
  u.put(rec::usunet::USUARIO, "");
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  EXPECT_EQ(list(import()).size(), 2u);
  write_records(usunet, rec::ARCHIVO_USUNET, config);
  write_records(sesion, rec::ARCHIVO_SESION, sessions);
}

class PatientCsvImportFromAnotherFolder : public PatientCsvImport {
 public:
  static void SetUpTestSuite() {
    // The folder is given without a closing backslash; the import adds it along with FACT-ESE and
    // the dated name.
    start_demo({.settings = {{"test-clock", "20210427101500"}, {"flat-file-folder", "D:\\IMPORTS\\PLANOS"}}});
  }
};

TEST_F(PatientCsvImportFromAnotherFolder, ReadsFromTheFlatFileFolderSetting) {
  write_flat("D:\\IMPORTS\\PLANOS\\FACT-ESE\\DetalleFE20210426.csv",
             {person("93000001", "1990-01-01", "OTRA", "", "CARPETA", "")});
  json l = list(import());
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0]["ID_PACIENTE"], "000000093000001");
}

// ---- the patient update from CSV ------------------------------------------------

std::string status(std::string_view text) { return fit(text, 50); }

class PatientCsvUpdate : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210901101500"}}}); }

 protected:
  static Response update(std::string_view mode, std::string_view id = "", std::string_view born = "") {
    // The mode picks the work: "1" sets insurer codes from ACTUALIZARPACI.csv, "2" sets the birth
    // date of one patient and "3" sets document types from EDADES.csv. The number and birth date
    // matter to mode "2" and are sent empty otherwise.
    return call("patient-csv-update", datosh({kSession, kCompany, "\\CONTROL\\", mode, id, born}));
  }
  static json list(const Response& r) {
    EXPECT_EQ(r.status, 200);
    // As in the import suite, bad JSON gives a null list of size 0 and the body in the failure
    // message, not an exception.
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json() : j["PACIENTES"];
  }
};

TEST_F(PatientCsvUpdate, InsurerCodesFromTheFile) {
  Record a = patient("000000012345678", "CC ", "UNO", "", "", "", "19800101");
  a.put(pa::EPS, "EPS001");
  Record b = patient("000000022222222", "CC ", "DOS", "", "", "", "19800101");
  b.put(pa::EPS, "EPS001");
  put_patients({a, b});
  // The number is matched as text here, unlike in the invoice import: "12345678" without its zeros
  // is answered as not on file. The lower-case code is stored as "EPS2" and padded to six.
  write_flat(kPlanos + "ACTUALIZARPACI.csv", {"000000012345678,eps2", "12345678,EPS009", "000000022222222,EPS003",
                                              "000000022222222,EPS004"});
  Response r = update("1");
  auto lines = lines_of(r.body);
  // The opening line, four answers, the blank closing element and the end of the JSON.
  ASSERT_EQ(lines.size(), 7u) << r.body;
  EXPECT_EQ(lines[0], "{\"PACIENTES\":[");
  EXPECT_EQ(lines[1], "{\"ESTADO\":\"" + status("PACIENTE ACTUALIZADO000000012345678") + "\"},");
  EXPECT_EQ(lines[2], "{\"ESTADO\":\"" + status("PACIENTE NO EXISTE12345678") + "\"},");
  EXPECT_EQ(lines[5], "{\"ESTADO\":\"" + std::string(50, ' ') + "\"}");
  EXPECT_EQ(lines[6], "]}");
  EXPECT_EQ(list(r).size(), 5u);
  auto all = patients();
  EXPECT_EQ(all.at("000000012345678").get(pa::EPS), "EPS2  ");
  EXPECT_EQ(all.at("000000022222222").get(pa::EPS), "EPS004");  // the later line stays
  // Rebuilds the expected record from the one laid down, so the comparison of bytes shows that
  // nothing but EPS changed.
  Record want = a;
  want.put(pa::EPS, "EPS2");
  EXPECT_EQ(all.at("000000012345678").bytes(), want.bytes());
}

// A patient the patient file refuses to rewrite stops the update: the
// lines of the step of a thousand before it keep their effect, the lines of
// its own step change nothing; the file run again sets every line's code.
TEST_F(PatientCsvUpdate, ALineThatFailsLeavesTheStepsBeforeItDone) {
  std::vector<Record> before;
  std::vector<std::string> lines;
  for (int n = 1; n <= 1002; ++n) {
    const std::string id = digits(11110000 + n, 15);
    Record r = patient(id, "CC ", "UNO", "", "", "", "19800101");
    r.put(pa::EPS, "EPS001");
    before.push_back(r);
    lines.push_back(id + ",EPS002");
  }
  put_patients(before);
  write_flat(kPlanos + "ACTUALIZARPACI.csv", lines);
  {
    RefusedWrite refused(kPatientFile, digits(11111002, 15));
    ErrorPage e = error_page(update("1").body);
    EXPECT_NE(e.statuscode, "00");
    EXPECT_EQ(e.programa_id, "cash-receipt-posting");
    auto all = patients();
    EXPECT_EQ(all.at(digits(11110001, 15)).get(pa::EPS), "EPS002");
    EXPECT_EQ(all.at(digits(11111000, 15)).get(pa::EPS), "EPS002");
    EXPECT_EQ(all.at(digits(11111001, 15)).get(pa::EPS), "EPS001");
    EXPECT_EQ(all.at(digits(11111002, 15)).get(pa::EPS), "EPS001");
  }
  // Running the file again is harmless for the lines already done: they set the same code once
  // more, and the answer has 1002 lines and the closing element.
  EXPECT_EQ(list(update("1")).size(), 1003u);
  for (const auto& [id, r] : patients()) EXPECT_EQ(r.get(pa::EPS), "EPS002") << id;
}

TEST_F(PatientCsvUpdate, MalformedLinesAreAnsweredAndChangeNothing) {
  Record a = patient("000000012345678", "CC ", "UNO", "", "", "", "19800101");
  a.put(pa::EPS, "EPS001");
  put_patients({a});
  // The limits tried are 6 characters of code, 15 of number and 30 of line; the fourth line has
  // 40. The length of 21 is given because the text holds a zero byte that would otherwise end it.
  write_flat(kPlanos + "ACTUALIZARPACI.csv",
             {"000000012345678", "000000012345678,EPS0011", "0000000123456789,EPS002",
              "000000012345678,EPS002,SOBRA,TEXTO,LARGO", std::string("000000012345678,EP\0S2", 21),
              "000000012345678,EPS\x1B" "2"});
  json l = list(update("1"));
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[0]["ESTADO"], status("LINEA 1: FALTA EL CODIGO DE ENTIDAD"));
  EXPECT_EQ(l[1]["ESTADO"], status("LINEA 2: ENTIDAD DE MAS DE 6 CARACTERES"));
  EXPECT_EQ(l[2]["ESTADO"], status("LINEA 3: IDENTIFICACION DE MAS DE 15"));
  EXPECT_EQ(l[3]["ESTADO"], status("LINEA 4: MAS DE 30 CARACTERES"));
  EXPECT_EQ(l[4]["ESTADO"], status("LINEA 5: CARACTERES QUE NO SON TEXTO"));
  EXPECT_EQ(l[5]["ESTADO"], status("LINEA 6: CARACTERES QUE NO SON TEXTO"));
  // Five of the six broken lines name this patient with its full number, so an unchanged record
  // shows that none of them was applied in part.
  EXPECT_EQ(patients().at("000000012345678").bytes(), a.bytes());
}

TEST_F(PatientCsvUpdate, HundredsOfLinesWithOneMalformed) {
  std::vector<Record> list_on_file;
  for (int i = 0; i < 300; ++i) {
    Record r = patient(digits(40000000 + i, 15), "CC ", "P", "", "", "", "19800101");
    r.put(pa::EPS, "EPS001");
    list_on_file.push_back(r);
  }
  put_patients(list_on_file);
  std::vector<std::string> lines;
  for (int i = 0; i < 320; ++i) lines.push_back(digits(40000000 + i, 15) + (i == 150 ? "" : ",EPS" + digits(i, 3)));
  write_flat(kPlanos + "ACTUALIZARPACI.csv", lines);
  json l = list(update("1"));
  ASSERT_EQ(l.size(), 321u);
  EXPECT_EQ(l[150]["ESTADO"], status("LINEA 151: FALTA EL CODIGO DE ENTIDAD"));
  EXPECT_EQ(l[310]["ESTADO"], status("PACIENTE NO EXISTE" + digits(40000310, 15)));
  auto all = patients();
  EXPECT_EQ(all.at(digits(40000150, 15)).get(pa::EPS), "EPS001");
  EXPECT_EQ(all.at(digits(40000149, 15)).get(pa::EPS), "EPS149");
  EXPECT_EQ(all.at(digits(40000299, 15)).get(pa::EPS), "EPS299");
}

TEST_F(PatientCsvUpdate, AnEmptyFileAnswersThreeLines) {
  write_flat(kPlanos + "EDADES.csv", {});
  // An empty file still gives the opening line, the blank element and the end of the JSON, so
  // clients can parse it as usual.
  auto lines = lines_of(update("3").body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "{\"ESTADO\":\"" + std::string(50, ' ') + "\"}");
}

TEST_F(PatientCsvUpdate, DocumentTypesFromTheAgeToday) {
  // Ages are taken at the suite's clock, 1 September 2021. A birthday on that very day does not
  // count yet: born on 20030901 is 17 and gives "TI ", born the day before is 18 and gives "CC ".
  // With the same birth date, country 862 turns "CC " into "CE ".
  struct Case {
    const char* born;
    const char* country;
    const char* before;
    const char* after;
  } cases[] = {
      {"19910901", "", "TI ", "CC "},     // 30 years, a national
      {"19910901", "862", "TI ", "CE "},  // a foreigner
      {"20030831", "", "TI ", "CC "},     // 18 years
      {"20030901", "", "CC ", "TI "},     // 17 years as the age routine counts
      {"20110901", "", "RC ", "TI "},     // 10 years
      {"20140831", "", "RC ", "TI "},     // 7 years
      {"20180901", "", "TI ", "RC "},     // 3 years
      {"20210401", "", "RC ", "CN "},     // 5 months
      {"20210820", "", "RC ", "CN "},     // 12 days
      {"20211201", "", "PA ", "PA "},     // born after today: unchanged
      {"00000000", "", "TI ", "CC "},     // a zero birth date counts as an adult
  };
  std::vector<Record> list_on_file;
  std::vector<std::string> lines;
  int n = 0;
  for (const Case& c : cases) {
    Record r = patient(digits(30000000 + ++n, 15), c.before, "P", "", "", "", c.born);
    r.put(pa::PAIS_ORIG, c.country);
    list_on_file.push_back(r);
    // Mode "3" needs just the number. The second field is there to show that it is ignored, and
    // the last line has none at all.
    lines.push_back(digits(30000000 + n, 15) + ",IGNORADO");
  }
  lines.push_back("000000099999999");
  put_patients(list_on_file);
  write_flat(kPlanos + "EDADES.csv", lines);
  json l = list(update("3"));
  // The cases, the patient that is not on file and the closing element.
  ASSERT_EQ(l.size(), std::size(cases) + 2);
  auto all = patients();
  n = 0;
  for (const Case& c : cases) {
    std::string key = digits(30000000 + ++n, 15);
    EXPECT_EQ(all.at(key).get(pa::TIPO_ID), c.after) << c.born << " " << c.country;
    // The patient born after the clock's day keeps its type and is still answered as updated, so
    // the answer does not tell whether the type changed.
    EXPECT_EQ(l[n - 1]["ESTADO"], status("PACIENTE ACTUALIZADO" + key));
  }
  EXPECT_EQ(l[std::size(cases)]["ESTADO"], status("PACIENTE NO EXISTE000000099999999"));
}

TEST_F(PatientCsvUpdate, BirthDateOfOnePatient) {
  put_patients({patient("000000012345678", "CC ", "UNO", "", "", "", "19800101")});
  // 30 February is stored as sent, because the only test is that the text is a number.
  Response r = update("2", "000000012345678", "19750230");
  EXPECT_EQ(r.body, "\"PROCESO TERMINADO\"");
  EXPECT_EQ(patients().at("000000012345678").get(pa::NACIM), "19750230");  // not checked as a date
  // The text is stored as an eight-digit number: "1975" gains zeros on the left, and the ten
  // digits of "2019750101" keep the last eight.
  update("2", "000000012345678", "1975");
  EXPECT_EQ(patients().at("000000012345678").get(pa::NACIM), "00001975");
  update("2", "000000012345678", "2019750101");
  EXPECT_EQ(patients().at("000000012345678").get(pa::NACIM), "19750101");

  // Hyphens are refused here, although the invoice import accepts them in its birth dates. The
  // stored date must stay as the update before left it.
  ErrorPage e = error_page(update("2", "000000012345678", "1975-01-01").body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "Vali");
  EXPECT_EQ(e.datosrecibidos, "FECHA DE NACIMIENTO NO NUMERICA");
  EXPECT_EQ(e.programa_id, "ARRE");
  EXPECT_EQ(patients().at("000000012345678").get(pa::NACIM), "19750101");

  // The same patient without the leading zeros is not found, so the number has to be sent at its
  // full 15 digits.
  e = error_page(update("2", "12345678", "19750101").body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "KQ-1");
  EXPECT_EQ(e.datosrecibidos, "01");
  EXPECT_EQ(e.programa_id, "ARRE");
}

TEST_F(PatientCsvUpdate, OtherModesAnswerNothing) {
  // An unknown mode is not an error: the status is 200 and the body is empty, so a client cannot
  // tell it from work done.
  for (const char* mode : {"4", " ", "X"}) {
    Response r = update(mode);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "") << mode;
  }
}

TEST_F(PatientCsvUpdate, FailuresAreAnswered) {
  std::filesystem::remove(local(kPlanos + "ACTUALIZARPACI.csv"));
  files::note_files_changed_outside();
  ErrorPage e = error_page(update("1").body);
  ASSERT_TRUE(e.parsed);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "C:/ZELTRIO/PLANOS/ACTUALIZARPACI.csv");
  EXPECT_EQ(e.programa_id, "cash-receipt-posting");

  // The flat file is written first so that the patient file is the one missing when the error is
  // read.
  write_flat(kPlanos + "EDADES.csv", {"1"});
  remove_file(kPatientFile);
  e = error_page(update("3").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PACIE.DAT");
  EXPECT_EQ(e.programa_id, "cash-receipt-posting");

  // The session is refused even though the mode sent, "X" in the folder's place aside, would be a
  // valid one.
  e = error_page(call("patient-csv-update", datosh({"000000000099999ABCDEFGHIJKLMN", kCompany, "X", "1"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "UM");

  std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  auto config = records_of(usunet, rec::ARCHIVO_USUNET);
  // Unlike the invoice import, this update does not answer with a request to configure users: it
  // gives status 35 and the name ARCHIVO-USUNET without a path. The saved configuration is written
  // back afterwards.
  remove_file(usunet);
  e = error_page(update("1").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_EQ(e.programa_id, "cash-receipt-posting");
  write_records(usunet, rec::ARCHIVO_USUNET, config);
}

}  // namespace
}  // namespace ips::test
