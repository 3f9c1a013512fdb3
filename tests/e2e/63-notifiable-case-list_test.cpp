// The notifiable-case list over HTTP on the demo root: vouchers of the eight
// class files, the notifiable-disease table, the diagnosis catalogue, the
// patients and the entities laid by each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-enf-transmi.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "tests/e2e/catalogue_list_support.h"
#include "tests/e2e/store_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;

// Lays fixed records in the demo root, asks for the notifiable-case list over HTTP and compares
// the answer line by line. SetUp writes the disease table, the catalogue, the patients and the
// entities; a test then calls lay_vouchers before ask, since the vouchers are what differs between
// tests. The answer is a header line, one line per case and a closing element of blanks, which row
// rebuilds at the same widths. Tests that remove a file either write it back before the next step
// or end with it.
const std::string kTable = std::string(demo::kDataRoot) + "\\PROG\\DATOS\\KQ-ENFTR.DAT";
const std::string kCatalogue = demo::Writer::data(rec::ARCHIVO_ENFERMEDAD.default_name);
const std::string kEntities = demo::Writer::data(rec::ARCHIVO_ENTIDADES.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";

// The class files are numbered 0 to 7; the number goes into the name as a single digit.
std::string class_file(int n) { return demo::Writer::company("\\CONTROL\\KQ-FACSA-" + std::to_string(n) + ".DAT"); }

// The defaults make a voucher that passes the class filter, so a test names just what it varies.
// The member order matters because the tests fill it by position: patient, diagnosis, date,
// number, class, payer, age, second diagnosis.
struct Voucher {
  std::string patient, diagnosis, date;
  int number = 1;
  char klass = '1';
  std::string nit = "9000000001";
  std::string age = "A035";
  std::string second_diagnosis = "";
};

std::string voucher(const Voucher& v) {
  Record r(rec::FACTURA_SERVICIOS);
  r.initialize();
  r.put(fs::SUC, "01");
  r.put(fs::CL, std::string(1, v.klass));
  r.set(fs::NRO, v.number);
  r.put(fs::FECHA, v.date);
  r.put(fs::NIT, v.nit);
  r.put(fs::ID_HISTORIA, v.patient);
  r.put(fs::EDAD_ELAB, v.age);
  // Two codes of four characters lie side by side. Padding the first keeps the second in its
  // place: "J10" and "A001" give "J10 A001".
  r.put(fs::TABLA_DIAG_ESTAD, fit(v.diagnosis, 4) + fit(v.second_diagnosis, 4));
  return std::string(r.bytes());
}

// The eight class files with the vouchers given for each (the others empty).
void lay_vouchers(const std::vector<std::pair<int, Voucher>>& vouchers) {
  // The number in each pair indexes this array, so it must be 0 to 7. All eight files are written
  // on every call, which also clears the vouchers of an earlier call and brings back a class file
  // that a test removed.
  std::vector<std::string> files[8];
  for (const auto& [n, v] : vouchers) files[n].push_back(voucher(v));
  for (int n = 0; n < 8; ++n) write_records(class_file(n), rec::FACTURA_SERVICIOS, files[n]);
}

// The names go in as one string laid out in columns: 15 characters for the first surname, 15 for
// the second, then the first name. "GOMEZ" therefore needs ten blanks after it.
std::string patient(std::string_view id, std::string_view type, std::string_view names, char sex,
                    std::string_view city, char regime, std::string_view eps, std::string_view address) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, id);
  r.put(pa::TIPO_ID, type);
  r.put(pa::NOMBRE, names);
  r.put(pa::SEXO, std::string(1, sex));
  r.put(pa::CIUDAD, city);
  r.put(pa::TIPO, std::string(1, regime));
  r.put(pa::EPS, eps);
  r.put(pa::DIRECC, address);
  return std::string(r.bytes());
}

const std::string kP1 = "000000000012345";  // on file, regime "O", an entity on file
const std::string kP2 = "000000000001002";            // on file, regime "D", an entity not on file
const std::string kP3 = "000000000000777";  // not on file
const std::string kP4 = "000000000000000";  // on file, a regime outside the six

// One element as the list lays it: the literal keys, each value at its width.
struct Row {
  // The members follow the order of the keys in the answer. A member left empty is expected as
  // blanks of its full width, not as a missing key.
  std::string code, name, id_type, id, surname1, surname2, first_name, number, age, sex, regime, city, address,
      month, entity;
};
// The separator belongs to the line: a comma after a case, a blank after the closing element, to
// which the tests add "]}".
std::string row(const Row& w, char separator = ',') {
  return "{\"ENFER_LN\":\"" + fit(w.code, 4) + "\",\"DESCRIP_LN\":\"" + fit(w.name, 40) +
         "\",\"TIPO_ID_PACI_LN\":\"" + fit(w.id_type, 3) + "\",\"COD_PACI_LN\":\"" + fit(w.id, 15) +
         "\",\"1ER_APEL_PACI_LN\":\"" + fit(w.surname1, 15) + "\",\"2DO_APEL_PACI_LN\":\"" + fit(w.surname2, 15) +
         "\",\"1ER_NOM_PACI_LN\":\"" + fit(w.first_name, 12) + "\",\"COMPROB_LN\":\"" + fit(w.number, 6) +
         "\",\"EDAD_LN\":\"" + fit(w.age, 4) + "\",\"SEXO_LN\":\"" + fit(w.sex, 2) + "\",\"AFIL_LN\":\"" +
         fit(w.regime, 6) + "\",\"CIUDAD_PACI_LN\":\"" + fit(w.city, 5) + "\",\"DIRECC_PACI_LN\":\"" +
         fit(w.address, 30) + "\",\"FECHA_LN\":\"" + fit(w.month, 6) + "\",\"NOMBRE1_ENT_LN\":\"" +
         fit(w.entity, 30) + "\"}" + separator;
}

class NotifiableCaseList : public DemoTest {
 public:
  // One second for every request: two requests of one operator share it.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240215093000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // An entry is a code of four characters, a type and an order of three: "A0011001" is A001,
    // type 1, order 001. B002 is on the table with type 2 alone, which the filter test relies on.
    write_records(kTable, rec::ARCHIVO_ENF_TRANSMI,
                  {"A0011001", "B0022001", "J10 1002", "C0031003", "12341004", "X9991" + std::string(3, ' ')});
    // (X999 has a blank order: it is still notifiable.)
    write_records(kCatalogue, rec::ARCHIVO_ENFERMEDAD,
                  {"2A001" + fit("COLERA DEBIDO A VIBRIO CHOLERAE 01, BIOTIPO CHOLERAE", 78),
                   "2J10 " + fit("INFLUENZA DEBIDA A VIRUS DE LA INFLUENZA", 78),
                   "11234" + fit("CODIGO \"NUMERICO\"", 78), "2X999" + fit("OTRA", 78)});
    // The address of kP1 holds quotes, a backslash and a zero byte, characters that would break
    // the JSON text. The list is expected to show quotes and the zero byte as blanks and the
    // backslash as a slash, so CALLE "5" #3\B becomes CALLE  5  #3/B with the X after two blanks.
    write_records(kPatients, rec::ARCHIVO_PACIENTES,
                  {patient(kP1, "CC", "GOMEZ          PEREZ          ANA", 'F', "05001", 'O', "EPS001",
                           std::string("CALLE \"5\" #3\\B ", 15) + std::string(1, '\0') + "X"),
                   patient(kP2, "TI", "RUIZ           DIAZ           LUIS", 'M', "11001", 'D', "EPS999", "CRA 7"),
                   patient(kP4, "RC", "NN             NN             NN", 'M', "91001", 'X', "EPS001", "")});
    write_records(kEntities, rec::ARCHIVO_ENTIDADES,
                  {"EPS001" + fit("NUEVA EPS S.A. \\ REGIMEN CONTRIBUTIVO Y SUBSIDIADO", 70)});
  }
  // The payer "0000000099" asks for every payer. The operator is part of the work file's name,
  // which is why the tests look for "ADMI" among the temporary files.
  static Response ask(std::string_view from = "20240105", std::string_view to = "20240131",
                      std::string_view payer = "0000000099", std::string_view op = "ADMI") {
    return call("notifiable-case-list", datosh({kSession, kCompany, "\\CONTROL\\", op, from, to, payer}));
  }
  static std::vector<std::string> temp_files() {
    std::vector<std::string> names;
    std::string temp = local(kTemp);
    // A temporary folder that does not exist counts as one without files.
    if (std::filesystem::exists(temp))
      for (const std::string& f : files_in_folder(std::filesystem::path(temp).string())) names.push_back(f);
    return names;
  }
};

// The case of voucher 100 as listed: the name is cut at 40 characters, the leading zeros of the id
// are blanks, regime "O" reads OTRO and the date keeps its year and month.
const Row kP1A001{"A001", "COLERA DEBIDO A VIBRIO CHOLERAE 01, BIOT", "CC", "          12345", "GOMEZ", "PEREZ",
                  "ANA", "000100", "A035", "F", "OTRO", "05001", "CALLE  5  #3/B  X", "202401",
                  "NUEVA EPS S.A. / REGIMEN CONTR"};

// Nine vouchers make five cases: two lie outside the period, and 101 and 300 repeat the disease
// and patient of 100, whose number stays. The order is by code, then by patient, so 1234 comes
// before A001 and patient 1002 before 12345, whatever file or position the voucher had. A patient
// not on file shows the full id as first surname.
TEST_F(NotifiableCaseList, OneCasePerDiseaseAndPatientInKeyOrder) {
  lay_vouchers({
      {0, {kP1, "A001", "20240105", 100}},                              // the first day
      {0, {kP1, "A001", "20240110", 101, '5'}},                         // the same case again
      {0, {kP1, "J10", "20240111", 102, '5', "9000000001", "A036"}},   // another disease
      {0, {kP2, "A001", "20240131", 103, '1', "9000000001", "M011"}},  // the last day
      {0, {"999", "A001", "20240201", 104}},                            // after the period
      {0, {"998", "A001", "20240104", 105}},                            // before it
      {3, {kP1, "A001", "20240106", 300}},                              // met after file 0's
      {3, {kP3, "1234", "20240115", 301, '1', "9000000001", "D012"}},  // a patient not on file
      {5, {kP4, "C003", "20240112", 500, '5'}},                         // no catalogue name
  });
  Response r = ask();
  ASSERT_EQ(r.status, 200) << r.body;
  std::vector<std::string> lines = filled_lines_of(r.body);
  const std::vector<std::string> expected = {
      "{\"LISTADO\":[",
      row({"1234", "CODIGO  NUMERICO", "", "            777", kP3, "", "", "000301", "D012", "", "", "", "",
           "202401", ""}),
      row({"A001", "COLERA DEBIDO A VIBRIO CHOLERAE 01, BIOT", "TI", "           1002", "RUIZ", "DIAZ", "LUIS",
           "000103", "M011", "M", "DESPLA", "11001", "CRA 7", "202401", ""}),
      row(kP1A001),
      row({"C003", "", "RC", "", "NN", "NN", "NN", "000500", "A035", "M", "", "91001", "", "202401",
           "NUEVA EPS S.A. / REGIMEN CONTR"}),
      row({"J10", "INFLUENZA DEBIDA A VIRUS DE LA INFLUENZA", "CC", "          12345", "GOMEZ", "PEREZ", "ANA",
           "000102", "A036", "F", "OTRO", "05001", "CALLE  5  #3/B  X", "202401", "NUEVA EPS S.A. / REGIMEN CONTR"}),
      row({}, ' ') + "]}"};
  // Asserted before the loop, because a shorter answer would make the loop read past the end of
  // lines.
  ASSERT_EQ(lines.size(), expected.size()) << r.body;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
  // The length includes the comma after the element.
  EXPECT_EQ(lines[1].size(), 457u);
  nlohmann::json j = parse(r);
  ASSERT_EQ(j["LISTADO"].size(), 6u);
  EXPECT_EQ(s(j["LISTADO"][5]["ENFER_LN"]), "    ");  // the closing element holds blanks
  // The work file is gone.
  for (const std::string& f : temp_files()) EXPECT_EQ(f.find("ADMI"), std::string::npos) << f;
}

TEST_F(NotifiableCaseList, TheFiltersInTheirOrder) {
  struct Case {
    const char* what;
    Voucher v;
    std::string payer;
    bool listed;
  } cases[] = {
      {"class 1, every payer", {kP1, "A001", "20240110", 100, '1'}, "0000000099", true},
      {"class 5", {kP1, "A001", "20240110", 100, '5'}, "0000000099", true},
      {"class 2", {kP1, "A001", "20240110", 100, '2'}, "0000000099", false},
      {"class 4", {kP1, "A001", "20240110", 100, '4'}, "0000000099", false},
      {"the payer asked for", {kP1, "A001", "20240110", 100, '1', "8001234567"}, "8001234567", true},
      {"another payer", {kP1, "A001", "20240110", 100, '1', "8001234568"}, "8001234567", false},
      {"diagnosis 0000", {kP1, "0000", "20240110"}, "0000000099", false},
      {"blank diagnosis", {kP1, "", "20240110"}, "0000000099", false},
      {"only the second diagnosis notifiable", {kP1, "K359", "20240110", 1, '1', "9000000001", "A035", "A001"},
       "0000000099", false},
      {"a code of type 2 only", {kP1, "B002", "20240110"}, "0000000099", false},
      {"a three-character code with its blank", {kP1, "J10", "20240110"}, "0000000099", true},
      {"a three-character code completed otherwise", {kP1, "J10X", "20240110"}, "0000000099", false},
      {"a notifiable code of blank order", {kP1, "X999", "20240110"}, "0000000099", true},
  };
  for (const Case& c : cases) {
    // The files are laid anew in each round, so the voucher of the case is the one voucher on
    // file.
    lay_vouchers({{2, c.v}});
    Response r = ask("20240105", "20240131", c.payer);
    std::vector<std::string> lines = filled_lines_of(r.body);
    ASSERT_GE(lines.size(), 2u) << c.what << ": " << r.body.substr(0, 300);
    // Header and closing element make two lines; a listed voucher adds the third.
    EXPECT_EQ(lines.size(), c.listed ? 3u : 2u) << c.what;
    parse(r);
  }
}

TEST_F(NotifiableCaseList, ThePeriodAndTheEightFiles) {
  // No file holds a voucher on or after the first day: "08".
  lay_vouchers({{0, {kP1, "A001", "20240101"}}, {7, {kP1, "A001", "20240104"}}});
  // The vouchers of 1 and 4 January both lie before the first day asked for, 5 January.
  expect_only_error(ask(), "KQ-2", "08", "notifiable-case-list");
  // Only file 7 positions: no error.
  lay_vouchers({{0, {kP1, "A001", "20240101"}}, {7, {kP1, "A001", "20240120", 700}}});
  std::vector<std::string> lines = filled_lines_of(ask().body);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("\"COMPROB_LN\":\"000700\""), std::string::npos) << lines[1];
  // Vouchers on or after the first day but none in the period (a last day
  // before the first): the empty list.
  lines = filled_lines_of(ask("20240115", "20240101").body);
  // The voucher of 20 January lies after the first day, the 15th, so the "08" does not arise, but
  // it is past the last day, the 1st, and is not listed.
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"LISTADO\":[", row({}, ' ') + "]}"}));
  // A missing class file: its "35".
  remove_file(class_file(4));
  expect_only_error(ask(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT", "notifiable-case-list");
  lay_vouchers({{1, {kP1, "A001", "20240110"}}});
  // The masters: a missing table, patient file or entity file is an error.
  for (const std::string& f : {kTable, kPatients, kEntities}) {
    // The records are read before the file goes and written back at the end of the round, so that
    // one master at a time is missing.
    std::vector<std::string> kept = records_of(f, f == kTable ? rec::ARCHIVO_ENF_TRANSMI
                                                  : f == kPatients ? rec::ARCHIVO_PACIENTES
                                                                   : rec::ARCHIVO_ENTIDADES);
    remove_file(f);
    ErrorPage e = error_page(ask().body);
    EXPECT_EQ(e.statuscode, "35") << f;
    EXPECT_EQ(e.programa_id, "notifiable-case-list") << f;
    write_records(f, f == kTable ? rec::ARCHIVO_ENF_TRANSMI
                     : f == kPatients ? rec::ARCHIVO_PACIENTES
                                      : rec::ARCHIVO_ENTIDADES,
                  kept);
  }
  // Neither the lists nor the error answers above may leave a work file behind.
  for (const std::string& f : temp_files()) EXPECT_EQ(f.find("ADMI"), std::string::npos) << f;
}

TEST_F(NotifiableCaseList, AMissingConfigurationIsMadeOnce) {
  lay_vouchers({{1, {kP1, "A001", "20240110"}}});
  remove_file(kUsunet);
  expect_only_error(ask(), "KQ-2", "Falta configurar usuarios", "notifiable-case-list");
  // The refused request itself wrote this one record.
  ASSERT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  // The made record has a blank user: the same answer, the file kept.
  expect_only_error(ask(), "KQ-2", "Falta configurar usuarios", "notifiable-case-list");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
  // Several requests meeting the missing file: one makes it, none empties it.
  remove_file(kUsunet);
  std::vector<std::thread> t;
  // Sized before the threads start, so each thread writes to its own element and nothing is moved.
  std::vector<ErrorPage> got(6);
  // The index is captured by value, as the loop changes it while the threads run.
  for (int i = 0; i < 6; ++i) t.emplace_back([&, i] { got[i] = error_page(ask().body); });
  for (std::thread& th : t) th.join();
  for (const ErrorPage& e : got) EXPECT_EQ(e.datosrecibidos, "Falta configurar usuarios");
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

TEST_F(NotifiableCaseList, RequestsOfOneOperatorInOneSecondKeepTheirOwnCases) {
  // The default period finds the January voucher alone and the second period the March one alone,
  // so the two answers share no case.
  lay_vouchers({{0, {kP1, "A001", "20240105", 100}}, {1, {kP2, "J10", "20240301", 200}}});
  // The same operator, the same second (the fixed clock), two periods.
  const std::string first = ask().body, second = ask("20240201", "20240331").body;
  // If both answers were equal, a mix-up between the requests below could not show.
  ASSERT_NE(first, second);
  std::vector<std::string> got(8);
  std::vector<std::thread> t;
  // Odd requests ask for the second period and even ones for the first, all under operator ADMI
  // and the same clock.
  for (int i = 0; i < 8; ++i)
    t.emplace_back([&, i] { got[i] = i % 2 ? ask("20240201", "20240331").body : ask().body; });
  for (std::thread& th : t) th.join();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], i % 2 ? second : first) << i;
  EXPECT_EQ(filled_lines_of(first)[1], row(kP1A001));
  for (const std::string& f : temp_files()) EXPECT_EQ(f.find("ADMI"), std::string::npos) << f;
  // An operator item that is no file name piece names no work file.
  ErrorPage e = error_page(ask("20240105", "20240131", "0000000099", "..\\A").body);
  EXPECT_EQ(e.statuscode, "35");
  // The 27 characters end at the dash: the folder, the operator with its backslash shown as a
  // slash, and the clock's time 093000. What follows the dash is not compared.
  EXPECT_EQ(e.datosrecibidos.substr(0, 27), "C:/ZELTRIO/TEMP/../A093000-");
  EXPECT_EQ(e.programa_id, "notifiable-case-list");
}

}  // namespace
}  // namespace ips::test
