// The dispensation report and the imaging results lookup over HTTP on the
// demo root.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-division.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/control-dispensacion.h"
#include "records/resultados-rx.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {
namespace d = rec::dispensacion;
namespace rx = rec::resultados_rx;
using nlohmann::json;

// The year is part of the file name. The records below carry dates of 2024 to go with it, and the
// test clock stands in the same year.
const std::string kDispensing = demo::Writer::data("PROG\\DATOS\\KQ-2024DISPE.S17");
const std::string kPatients = demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name);
const std::string kPatient = "000000000000077";

// Builds one dispensation. The key is stored as a number, so "300" comes back as sixteen digits
// with leading zeros. The first two characters of the voucher are what the branch filter compares.
std::string dispensation(std::string_view key, std::string_view voucher, std::string_view date,
                         std::string_view patient = kPatient) {
  Record r(rec::CONTROL_DISPENSACION);
  r.initialize(0, 63);
  r.set(d::KEY, text_to_number(key));
  r.put(d::VOUCHER, voucher);
  r.put(d::PATIENT, patient);
  r.put(d::FOLIO, "HC000001");
  r.put(d::DATE_KEY, date);
  r.put(d::EVOLUTION_TIME, "0930");
  r.put(d::OPERATOR, "ENF1");
  return std::string(r.bytes());
}

class DispensationReport : public DemoTest {
 public:
  // Fixes the clock before the demo starts, so the result does not depend on the day the tests
  // run.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240315103000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The only patient this fixture adds. Dispensation 200 names patient 99 instead, to show a row
    // without a name.
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, kPatient);
    p.put(rec::pacientes::NOMBRE, "PEREZ          GOMEZ          ANA         MARIA");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
    // Written out of key order on purpose of the order check: 300 comes first here and third in
    // the list. Two dates lie one day outside March, and voucher "  0000004" has a blank branch.
    write_records(kDispensing, rec::CONTROL_DISPENSACION,
                  {dispensation("300", "A10000001", "20240310"), dispensation("100", "B10000002", "20240301"),
                   dispensation("200", "A10000003", "20240331", "000000000000099"),
                   dispensation("400", "  0000004", "20240305"), dispensation("500", "A10000005", "20240229"),
                   dispensation("600", "A10000006", "20240401")});
  }
  // The session values travel in datosh, while the dates and the branch are form fields of their
  // own. "**" as the branch lists every branch.
  static Response report(std::string_view first, std::string_view last, std::string_view branch) {
    return post("dispensation-report", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                                        {"admin_w", "ADMI"},
                                        {"fecha_inicial", std::string(first)},
                                        {"fecha_final", std::string(last)},
                                        {"SUCURSAL_W", std::string(branch)}});
  }
  // Returns the dispensation keys in the order listed. One object is spread over several lines, so
  // the lines are joined before parsing; this also checks that the whole answer is valid JSON.
  static std::vector<std::string> keys(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    const json j = json::parse(text);
    std::vector<std::string> k;
    for (const json& e : j["LISTADO"]) k.push_back(e["DISPE"]);
    return k;
  }
};

TEST_F(DispensationReport, TheRangesDispensationsInKeyOrder) {
  Response r = report("20240301", "20240331", "**");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  // The opening and closing lines, plus three lines for each of the four dispensations: brace,
  // values, brace.
  ASSERT_EQ(lines.size(), 2u + 3 * 4);
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  EXPECT_EQ(lines[1], "{");
  // The name is cut to its first 30 characters, the two surname slots of 15, so ANA MARIA does not
  // appear. The time stored as 0930 goes out with a colon.
  EXPECT_EQ(lines[2], "\"COMPROBANTE\":\"B10000002\",\"DISPE\":\"0000000000000100\",\"NUMERO\":\"" + kPatient +
                          "\",\"NOMBRE\":\"PEREZ          GOMEZ          \",\"FOLIO\":\"HC000001\"," +
                          "\"FECHA\":\"20240301\",\"HORA\":\"09:30\"");
  EXPECT_EQ(lines[3], "}");
  // The comma leads the next object instead of ending the previous one, so the last object needs
  // no special treatment.
  EXPECT_EQ(lines[4], ",{");
  // A patient not on file: a blank name.
  EXPECT_NE(lines[5].find("\"NOMBRE\":\"" + std::string(30, ' ') + "\""), std::string::npos) << lines[5];
  EXPECT_EQ(lines.back(), "]}");
  // Both bounds included; 29 February and 1 April outside.
  EXPECT_EQ(keys(r), (std::vector<std::string>{"0000000000000100", "0000000000000200", "0000000000000300",
                                               "0000000000000400"}));
  // One request per case. Branch "A1" gives 200 before 300 although their vouchers run the other
  // way, which shows that the key sets the order. A one-day range lists that day, and a reversed
  // range or one in 2023 gives an empty list, not an error.
  struct Case {
    const char* first;
    const char* last;
    const char* branch;
    std::vector<std::string> keys;
  } cases[] = {
      {"20240301", "20240331", "A1", {"0000000000000200", "0000000000000300"}},
      {"20240301", "20240331", "  ", {"0000000000000400"}},  // a blank branch lists the blank branch
      {"20240310", "20240310", "**", {"0000000000000300"}},
      {"20240331", "20240301", "**", {}},
      {"20230101", "20231231", "**", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys(report(c.first, c.last, c.branch)), c.keys) << c.first << c.branch;
  // The work file is the request's own and gone at the end.
  const std::string temp = local("C:\\ZELTRIO\\TEMP\\");
  // The folder may not exist, and then there is nothing to look for. The search is for "ADMI", the
  // admin_w value sent with the request, as part of a file name.
  if (std::filesystem::exists(temp)) {
    for (const std::string& f : files_in_folder(std::filesystem::path(temp).string())) {
      EXPECT_EQ(f.find("ADMI"), std::string::npos) << f;
    }
  }
}

TEST_F(DispensationReport, AnEmptyOrMissingYearFile) {
  write_records(kDispensing, rec::CONTROL_DISPENSACION, {});
  // A file with no records at all is an error, unlike a file whose records fall outside the range,
  // which gives an empty list.
  expect_error_page(report("20240301", "20240331", "**"), "KQ-2", "08", "dispensation-report");
  remove_file(kDispensing);
  // A missing file answers status 35 with the full name of the file, so the two cases can be told
  // apart.
  expect_error_page(report("20240301", "20240331", "**"), "35", "//DEMO/DATOS/PROG/DATOS/KQ-2024DISPE.S17", "DISPE");
}

// ---- the imaging results lookup ----

const std::string kResults = demo::Writer::data(rec::RESULTADOS_RX.default_name.substr(1));
const std::string kParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kDivisions = demo::Writer::company(rec::ARCHIVO_DIVISION.default_name);

// Builds one imaging result. The key is ten digits followed by a voucher such as A10000001. The
// entity and the code are stored in fields of their own and are not taken from the key.
std::string result(std::string_view key, std::string_view date, std::string_view entity = "0000000001",
                   std::string_view code = "0000000005", std::string_view name = "PEREZ ANA") {
  Record r(rec::RESULTADOS_RX);
  r.initialize();
  r.put(rx::LLAVE, key);
  r.put(rx::ID_HISTORIA_FACT, kPatient);
  r.put(rx::DESCRIP_PACI, name);
  r.put(rx::DESCRIP_CUP, "RADIOGRAFIA DE TORAX");
  r.put(rx::SALA, code);
  r.put(rx::ID_ENTIDAD, entity);
  r.put(rx::FECHA_FACT, date);
  return std::string(r.bytes());
}

class ImagingLookup : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Four results fall in March and one on 1 April. The third has another entity and the fourth
    // another code, so a filter on either leaves a different list. The B1 key is written before
    // the last two A1 keys but must be listed after them.
    write_records(kResults, rec::RESULTADOS_RX,
                  {result("0000000001A10000001", "20240305"), result("0000000001A10000002", "20240301"),
                   result("0000000001B10000003", "20240305", "0000000002"),
                   result("0000000001A10000004", "20240310", "0000000001", "0000000007", "O*NEIL \"ANA\""),
                   result("0000000001A10000005", "20240401")});
  }
  // The first value chooses the operation: "2" a third party's name, "3" a division's, "4" the
  // result list, and the others tried here the existence check. "0000000099" for entity or code
  // and "**" for the prefix switch those filters off.
  static Response lookup(std::string_view op, std::string_view start, std::string_view end = "",
                         std::string_view entity = "0000000099", std::string_view code = "0000000099",
                         std::string_view division = "", std::string_view prefix = "**") {
    return call("imaging-results-lookup",
                datosh({kSession, kCompany, "", op, start, end, entity, code, division, prefix}));
  }
  // Returns the trimmed result keys in the order listed. The list closes with a blank row, so the
  // result ends with an empty string even when nothing matched.
  static std::vector<std::string> keys(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    const json j = json::parse(text);
    std::vector<std::string> k;
    for (const json& e : j["FACTURA"]) k.push_back(std::string(rtrim(e["LLAVE_FACT"].get<std::string>())));
    return k;
  }
};

TEST_F(ImagingLookup, TheResultListByItsFilters) {
  Response r = lookup("4", "20240301", "20240331");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  // The opening line, four results, the blank closing row and the end of the array.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "{\"FACTURA\":[");
  // Result-key order, dates interleaved as the keys fall.
  EXPECT_EQ(lines[1], "{\"LLAVE_FACT\":\"" + fit("0000000001A10000001", 40) + "\",\"FECHA_FACTRX\":\"20240305\"," +
                          "\"IDHISTORIA_FACTRX\":\"" + kPatient + "\",\"DESCRIPPACI_FACTRX\":\"" + fit("PEREZ ANA", 54) +
                          "\",\"DESCRIPCUP_RX\":\"" + fit("RADIOGRAFIA DE TORAX", 60) +
                          "\",\"ENTIDAD_RX\":\"0000000001\"},");
  // Pins the total width, so a column that grows or shrinks is noticed.
  EXPECT_EQ(lines[1].size(), 305u);
  // A stored "*" stays, a stored quote goes out as a blank.
  EXPECT_NE(lines[3].find("\"DESCRIPPACI_FACTRX\":\"" + fit("O*NEIL  ANA ", 54) + "\""), std::string::npos);
  EXPECT_EQ(lines[6], "]}");
  // Entity 0000000001 leaves out B10000003 although its key begins with those digits, because the
  // filter reads the entity field. Prefix "B1" is compared with the two characters after the key's
  // first ten digits. Dates compare as text: a blank start lies below every date, and a blank end
  // does too, so nothing passes it.
  struct Case {
    const char* start;
    const char* end;
    const char* entity;
    const char* code;
    const char* prefix;
    std::vector<std::string> keys;
  } cases[] = {
      {"20240301", "20240331", "0000000099", "0000000099", "**",
       {"0000000001A10000001", "0000000001A10000002", "0000000001A10000004", "0000000001B10000003", ""}},
      {"20240301", "20240331", "0000000001", "0000000099", "**",
       {"0000000001A10000001", "0000000001A10000002", "0000000001A10000004", ""}},
      {"20240301", "20240331", "0000000099", "0000000007", "**", {"0000000001A10000004", ""}},
      {"20240301", "20240331", "0000000099", "0000000099", "B1", {"0000000001B10000003", ""}},
      {"20240305", "20240305", "0000000099", "0000000099", "**", {"0000000001A10000001", "0000000001B10000003", ""}},
      {"", "20240302", "0000000099", "0000000099", "**", {"0000000001A10000002", ""}},  // no lower bound
      {"20240301", "", "0000000099", "0000000099", "**", {""}},                       // a blank end: nothing
      {"20240331", "20240301", "0000000099", "0000000099", "**", {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys(lookup("4", c.start, c.end, c.entity, c.code, "", c.prefix)), c.keys)
        << c.start << " " << c.end << " " << c.entity << " " << c.code << " " << c.prefix;
}

TEST_F(ImagingLookup, TheCheckAndTheNames) {
  // The check and the name lookups answer with one row of content followed by this blank row of 50
  // characters.
  const std::string closing = "{\"DESCRIP\":\"" + std::string(50, ' ') + "\"}";
  for (const char* op : {"1", " ", "5", "X"}) {
    // The latest result is dated 1 April, so a start on that very day still passes.
    Response r = lookup(op, "20240401");
    EXPECT_EQ(filled_lines_of(r.body), (std::vector<std::string>{"{\"CONSULTA\":[", "{\"DESCRIP\":\"" + fit("00", 50) + "\"},",
                                                                   closing, "]}"}))
        << op;
  }
  // One day later no result is left, and the check answers with an error page.
  expect_error_page(lookup("1", "20240402"), "KQ-1", "08", "imaging-results-lookup");

  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  // Stored as a number, but looked up by its ten-digit text.
  t.set(rec::terceros::NIT, 800123456);
  t.put(rec::terceros::NOMBRE, "CLINICA *LA* PAZ");
  put_record(kParties, rec::ARCHIVO_TERCEROS, t.bytes());
  Response party = lookup("2", "", "", "0800123456");
  EXPECT_EQ(filled_lines_of(party.body).at(1), "{\"DESCRIP\":\"" + fit("CLINICA *LA* PAZ", 50) + "\"},");
  // The same number without its leading zero is not found, so callers must send all ten digits.
  expect_error_page(lookup("2", "", "", "800123456"), "KQ-1", "01", "imaging-results-lookup");

  Record v(rec::ARCHIVO_DIVISION);
  v.put(rec::division::CODIGO, "D7");
  v.put(rec::division::DESCRIPCION, "RAYOS X");
  put_record(kDivisions, rec::ARCHIVO_DIVISION, v.bytes());
  // The division travels in its own position; the entity and code stay blank because this
  // operation needs neither.
  Response division = lookup("3", "", "", "", "", "D7");
  EXPECT_EQ(filled_lines_of(division.body).at(1), "{\"DESCRIP\":\"" + fit("RAYOS X", 50) + "\"},");
  expect_error_page(lookup("3", "", "", "", "", "D8"), "KQ-1", "01", "imaging-results-lookup");
}

// The results file missing: the operations that read it answer its name,
// the data root followed by "PROG\DATOS\KQ-RESRX.DAT"; the others do not
// open it.
TEST_F(ImagingLookup, AMissingResultsFileIsAnsweredWithItsName) {
  remove_file(kResults);
  const std::string name = "//DEMO/DATOS/PROG/DATOS/KQ-RESRX.DAT";
  // Covers the check, the list and a blank operation, which acts as the check.
  for (const char* op : {"1", "4", " "}) {
    // Names the operation in a failure message, which the loop would otherwise leave unclear.
    SCOPED_TRACE(op);
    expect_error_page(lookup(op, "20240301", "20240331"), "35", name, "imaging-results-lookup");
  }
  // The answer is the division's own "not found" and not status 35, so the missing results file
  // played no part in it.
  expect_error_page(lookup("3", "", "", "", "", "D8"), "KQ-1", "01", "imaging-results-lookup");
}

}  // namespace
}  // namespace ips::test
