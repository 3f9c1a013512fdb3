// The agreement tariff report and the valued tariff list over HTTP on the
// demo root: the walk over the agreements and their six linked tariffs, the
// valuation of every entry by its liquidation form, the filters and
// switches, the checks in their order, the frame's answers and the file
// failures.  Lines are compared byte for byte and every list is parsed as
// JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-sesion.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/tariff_listing_support.h"

namespace ips::test {
namespace {

using namespace listing;
using namespace std::string_literals;

// The user file, which the frame tests of both programs blank or remove to provoke the
// configuration answers.
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
// A session key that no record of the demo root carries. The report's answer to it shows this key
// where the program name otherwise stands.
const std::string kUnknownSession = "999999999999999XXXXXXXXXXXXXX";

// Agreements 01, 02 and 05; tariffs A1, A3, A6 and B1.  The daily minimum
// wage is 30,284.20 and the control year 24.
void lay_agreements() {
  // The monthly minimum wage; divided by 30 it gives the daily 30,284.20 on which form 4 entries
  // are valued.
  company(908526);
  control(24);
  write_records(kEntities, rec::ARCHIVO_ENTIDADES, {entity("EPS001")});
  // Each slot pairs a tariff code with a percentage in hundredths: "08000" is 80.00 and "12050" is
  // 120.50. The position of the slot is the service type it serves, so agreement 01 takes type 3
  // from A3 at 85.00. Agreement 05 repeats A1 so that every type is read from one tariff.
  write_records(kTarifas, rec::ARCHIVO_TARIFAS,
                {agreement("01", "CONVENIO UNO", {{"A1", "10000"}, {"A1", "08000"}, {"A3", "08500"}, {"  ", "10000"},
                                                  {"A1", "10000"}, {"A6", "10000"}}),
                 agreement("02", "CONVENIO DOS", {{"B1", "12050"}}),
                 agreement("05", "CONVENIO CINCO", std::vector<Slot>(6, Slot{"A1", "10000"}))});
  // The key is two characters of tariff, one digit of type and the procedure; after the
  // description come the liquidation form and the amount, where 2500000 in form 3 is 25,000.00.
  // The next value, when not blank, names the slot whose percentage applies: the A3 entry says "1"
  // and is valued at 100.00, not at the 85.00 of its own slot 3. "9" and "7" name no slot of the
  // six, so those entries get no value.
  write_records(kTablas, rec::ARCHIVO_TABLAS,
                {entry({"A11890201", "CONSULTA CIRUGIA", 3, 2500000, " ", "", "CUPS890201"}),
                 entry({"A11XX0001", "MARCADOR", 3, 100000, "9"}),
                 entry({"A12902210", "HEMOGRAMA", 1, 1250}),
                 entry({"A12902211", "*HEMOGRAMA VIEJO", 3, 1000}),
                 entry({"A13871121", "RADIOGRAFIA A1", 3, 4000000}),
                 entry({"A15890301", "CONSULTA SALARIO", 4, 250}),
                 entry({"A33871121", "RADIOGRAFIA \"GRUPO\"", 2, 500, "1"}),
                 entry({"A66898001", "PATOLOGIA", 3, 50000, "7"}),
                 entry({"A67898002", "CITOLOGIA", 5, 70000}),
                 entry({"B11890201", "CONSULTA B", 3, 100000})});
  // Procedure 898002 is left out on purpose: the valued list must show its description as
  // asterisks. Adding it here would break that expectation.
  write_records(kCups, rec::ARCHIVO_CUPS,
                {procedure("871121", "RADIOGRAFIA DE TORAX"),
                 procedure("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL DE URGENCIAS"),
                 procedure("890301", "CONSULTA DE CONTROL"), procedure("898001", "ESTUDIO DE COLORACION"),
                 procedure("902210", "HEMOGRAMA IV")});
  // The groups are keyed by the first two digits of the procedures used above.
  write_records(kGroups, rec::ARCHIVO_GR_SER,
                {group("87", "IMAGENES", 10), group("89", "CONSULTAS", 20), group("90", "LABORATORIO", 30)});
}

// ---- agreement-tariff-report --------------------------------------------------------

class AgreementTariffReport : public DemoTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, so that the agreement files are written over the demo root and
    // not the other way round.
    DemoTest::SetUp();
    lay_agreements();
  }
  // The order inside the braces is the order of the fields in "datosh". "**" asks for every
  // agreement and "*" for every service type; the defaults describe a call that succeeds, so each
  // test changes only the field it is about.
  static Response report(std::string_view agreement, std::string_view filter = "*", std::string_view entity = "EPS001",
                         const std::string& session = kSession) {
    return call("agreement-tariff-report", datosh({session, kCompany, "\\CONTROL\\", agreement, filter, entity}));
  }
  // Agreement/procedure, value and percentage shown of every listed entry.
  static std::vector<std::string> listed(const Response& r) {
    // Only for answers that hold a list: the final pop_back needs at least the blank closing
    // element, so an error page must be checked with expect_error_page instead. The type digit is
    // put back between tariff and procedure, which makes the strings read like the keys laid in
    // the table.
    std::vector<std::string> out;
    json list = parse(r)["Listado"];
    for (const json& e : list)
      out.push_back(s(e["COD_J"]).substr(0, 2) + s(e["CL_J"]).substr(0, 1) + std::string(rtrim(s(e["LLAVE_CUP_J"]))) +
                    "|" + s(e["VALOR_J"]) + "|" + s(e["PORRSE_J"]));
    out.pop_back();  // the blank closing element
    return out;
  }
};

TEST_F(AgreementTariffReport, EveryAgreementItsSixTypesValued) {
  Response r = report("**");
  std::vector<std::string> lines = filled_lines_of(r.body);
  // One opening line, 15 entries (8 of agreement 01, 1 of 02 and 6 of 05), then the blank element
  // and the closing bracket on lines of their own.
  ASSERT_EQ(lines.size(), 1u + 15u + 2u) << r.body;
  EXPECT_EQ(lines[0], "{\"Listado\":[");
  // The description is the catalogue's, cut at 33 characters, and not the "CONSULTA CIRUGIA" of
  // the tariff entry. The year 2024 comes from the 24 of the control record.
  const std::string first = "{" + member("NIT_J", "900,123,456", 11) + "," + member("COD_DEP_J", "11", 2) + "," +
                            member("COD_MUN_J", "001", 3) + "," + member("EPS_J", "EPS001", 6) + "," +
                            member("TIP_PRES_J", "P", 1) + "," + member("LLAVE_CUP_J", "890201", 12) + "," +
                            member("COD_SER2_J", "CUPS890201", 12) + "," +
                            member("DESCRIPCION_J", "CONSULTA DE PRIMERA VEZ POR MEDIC", 33) + "," +
                            member("COD_J", "A1", 4) + "," + member("ANO_SER_J", "2024", 4) + "," +
                            member("PORRSE_J", "100.00", 6) + "," + member("VALOR_J", " 25,000.00", 10) + "," +
                            member("CL_J", "1", 2) + "," + member("FORM_J", "3", 2) + "," +
                            member("MONTO_J", "         25,000.00", 18) + "},";
  // Checks the expected text itself, so a wrong width in the members above shows here before the
  // comparison with the answer.
  EXPECT_EQ(first.size(), 336u);
  EXPECT_EQ(lines[1], first);
  // Every entry line ends in a comma, so a last object without one is needed for the body to parse
  // as JSON. The size test leaves out the comma before the first key.
  std::string closing = "{";
  // The first element spells out std::pair so that the plain braces after it are taken as the same
  // pair of key and width.
  for (auto [key, width] : {std::pair{"NIT_J", 11}, {"COD_DEP_J", 2}, {"COD_MUN_J", 3}, {"EPS_J", 6}, {"TIP_PRES_J", 1},
                            {"LLAVE_CUP_J", 12}, {"COD_SER2_J", 12}, {"DESCRIPCION_J", 33}, {"COD_J", 4},
                            {"ANO_SER_J", 4}, {"PORRSE_J", 6}, {"VALOR_J", 10}, {"CL_J", 2}, {"FORM_J", 2},
                            {"MONTO_J", 18}})
    closing += (closing.size() > 1 ? "," : "") + member(key, "", width);
  EXPECT_EQ(lines[16], closing + "}");
  EXPECT_EQ(lines[17], "]}");
  // The last column shows the distance from 100: 80.00 gives 20.00 and 120.50 gives 20.50, while
  // an exact 100 is shown as 100.00. The amounts are rounded to whole units: 2.50 daily wages of
  // 30,284.20 are 75,710.50 and show as 75,711.00.
  EXPECT_EQ(listed(r), (std::vector<std::string>{
                           // 01: types 1 and 2 of A1, 3 of A3, none of type 4, 5 of A1, 6 (and 7 as 6) of A6.
                           "A11890201| 25,000.00|100.00", "A11XX0001|          |100.00",
                           "A12902210| 17,510.00| 20.00", "A12902211|      8.00| 20.00",
                           "A33871121|340,800.00|100.00", "A15890301| 75,711.00|100.00",
                           "A66898001|          |100.00", "A66898002|          |100.00",
                           // 02: 120.50 acts as 120.
                           "B11890201|  1,200.00| 20.50",
                           // 05: A1 for every type.
                           "A11890201| 25,000.00|100.00", "A11XX0001|          |100.00",
                           "A12902210| 21,888.00|100.00", "A12902211|     10.00|100.00",
                           "A13871121| 40,000.00|100.00", "A15890301| 75,711.00|100.00"}))
      << r.body;
}

TEST_F(AgreementTariffReport, OneAgreementAndTheServiceTypeFilter) {
  std::vector<std::string> five = listed(report("05"));
  ASSERT_EQ(five.size(), 6u);
  EXPECT_EQ(five[4], "A13871121| 40,000.00|100.00");
  EXPECT_EQ(listed(report("05", "3")), (std::vector<std::string>{"A13871121| 40,000.00|100.00"}));
  // Filter 6: the types 6 to 9 of the sixth tariff.
  EXPECT_EQ(listed(report("**", "6")),
            (std::vector<std::string>{"A66898001|          |100.00", "A66898002|          |100.00"}));
  // Type 7 is listed under filter 6 and has no filter of its own here, unlike in the valued list,
  // where "7" is a combination. A filter that matches nothing is no error: the opening line, the
  // blank element and the closing bracket still come.
  for (std::string_view none : {"0", "7", "9", " ", "X"}) {
    Response r = report("**", none);
    EXPECT_EQ(filled_lines_of(r.body).size(), 3u) << none;
    EXPECT_EQ(parse(r)["Listado"].size(), 1u) << none;
  }
}

TEST_F(AgreementTariffReport, TheChecksInTheirOrder) {
  // The agreement comes first, before the list opens.
  Response r = report("07", "*", "ZZZZZZ");
  // Both the agreement and the entity are unknown in this call, so the message proves which is
  // checked first.
  expect_error_page(r, "KQ-2", "Convenio no encontrado", "agreement-tariff-report");
  EXPECT_EQ(r.body.find("Listado"), std::string::npos);
  expect_error_page(report("01", "*", "ZZZZZZ"), "KQ-2", "ERROR! NO EXISTE ENTIDAD", "agreement-tariff-report");
  // An empty tariff file and a missing one are different answers: the first is a message of the
  // program, the second the file status 35 with the path.
  write_records(kTarifas, rec::ARCHIVO_TARIFAS, {});
  expect_error_page(report("**"), "KQ-2", "Dato obligatorio", "agreement-tariff-report");
  remove_file(kTarifas);
  Response missing = report("**");
  expect_error_page(missing, "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTAR.DAT", "agreement-tariff-report");
  EXPECT_EQ(missing.body.find("Listado"), std::string::npos);
  // Restores the tariff file removed above, so that the control file is the only one missing.
  lay_agreements();
  remove_file(kControl);
  expect_error_page(report("**"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", "agreement-tariff-report");
}

TEST_F(AgreementTariffReport, EmptyCompanyAndControlFilesGiveZeros) {
  write_records(kCompanyRecord, rec::ARCHIVO_USUARIOS, {});
  write_records(kControl, rec::REGCONT, {});
  // Filter 5 on agreement 05 leaves one entry, the form 4 consultation, whose value is a multiple
  // of the minimum wage. With no company record the wage is zero and the value is shown blank;
  // with no control record the year is 20 followed by 00.
  json list = parse(report("05", "5"))["Listado"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(s(list[0]["ANO_SER_J"]), "2000");
  EXPECT_EQ(s(list[0]["NIT_J"]), std::string(11, ' '));
  EXPECT_EQ(s(list[0]["VALOR_J"]), std::string(10, ' '));  // no minimum wage, no value
}

TEST_F(AgreementTariffReport, TheFramesAnswers) {
  expect_error_page(report("**", "*", "EPS001", kUnknownSession), "KQ-2", "UM", kUnknownSession);
  // Blanks the user name in the existing record and writes it back, so the file is present with
  // one record but names no user. The message for that is singular, the one for a missing file
  // plural.
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, "");
  write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  expect_error_page(report("**"), "KQ-2", "Falta configurar usuario", "agreement-tariff-report");
  remove_file(kUsunet);
  expect_error_page(report("**"), "KQ-2", "Falta configurar usuarios", "agreement-tariff-report");
  // The failed call leaves a user file with one record behind it, although the file was removed
  // just before. This is why the removal comes last in the test.
  EXPECT_EQ(records_of(kUsunet, rec::ARCHIVO_USUNET).size(), 1u);
}

// ---- tariff-valued-list ---------------------------------------------------------------

class TariffValuedList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_agreements();
  }
  // The last two fields are switches: "N" in the first leaves out the XX procedures, "N" in the
  // second the entries whose description starts with an asterisk. The path is a parameter here
  // because some tests lengthen or change it.
  static Response valued(std::string_view agreement, std::string_view filter = "*", std::string_view xx = "S",
                         std::string_view starred = "S", std::string_view path = "\\CONTROL\\") {
    return call("tariff-valued-list", datosh({kSession, kCompany, path, agreement, filter, xx, starred}));
  }
  // Procedure, factor, value and value without percentage of every entry.
  static std::vector<std::string> listed(const Response& r) {
    // As in the report, an answer without a list must not be passed in. The type digit is not part
    // of these strings, so "A1890201" is tariff A1 and procedure 890201.
    std::vector<std::string> out;
    json list = parse(r)["LISTADO"];
    for (const json& e : list)
      out.push_back(s(e["COD_L"]) + std::string(rtrim(s(e["COD_SER_L"]))) + "|" + s(e["FACTOR_L"]) + "|" +
                    s(e["VALOR_L"]) + "|" + s(e["VALORSIN_L"]));
    out.pop_back();  // the blank closing object
    return out;
  }
};

TEST_F(TariffValuedList, EveryAgreementInSixPassesValued) {
  Response r = valued("**");
  std::vector<std::string> lines = filled_lines_of(r.body);
  // One line less than the report for the same 15 entries, because the closing object and the
  // bracket share a line.
  ASSERT_EQ(lines.size(), 1u + 15u + 1u) << r.body;
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  // The last member is written out by hand since it has a blank after the colon, and its value is
  // nine digits of whole units followed by a blank.
  const std::string first =
      "{" + member("COD_L", "A1", 2) + "," + member("COD_SER_L", "890201", 12) + "," +
      member("DESCRIPCION_L", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL DE URGENCIAS", 80) + "," +
      member("DESCRIPCION2_L", "CONSULTA CIRUGIA", 30) + "," + member("TIPO_L", "CIRUGIA", 18) + "," +
      member("PRECIO_L", " 25,000.00", 10) + "," + member("FORMA_LIQ_L", "VALOR", 10) + "," +
      member("FACTOR_L", "100.00", 6) + "," + member("VALOR_L", " 25,000.00", 10) + "," +
      member("COD_EQUIV_L", "CUPS890201", 10) + "," + member("COD_CUENTA_L", "41259500001", 11) +
      ",\"VALORSIN_L\": \"000025000 \"},";
  EXPECT_EQ(first.size(), 398u);
  EXPECT_EQ(lines[1], first);
  // The closing object carries blank values, never the last entry's.
  std::string closing = "{";
  for (auto [key, width] : {std::pair{"COD_L", 2}, {"COD_SER_L", 12}, {"DESCRIPCION_L", 80}, {"DESCRIPCION2_L", 30},
                            {"TIPO_L", 18}, {"PRECIO_L", 10}, {"FORMA_LIQ_L", 10}, {"FACTOR_L", 6}, {"VALOR_L", 10},
                            {"COD_EQUIV_L", 10}, {"COD_CUENTA_L", 11}})
    closing += (closing.size() > 1 ? "," : "") + member(key, "", width);
  EXPECT_EQ(lines[16], closing + ",\"VALORSIN_L\": \"          \"} ]}");
  // The last column is worked back from the rounded value: 17,510 at 80.00 is 21,887.5, cut to
  // 21887, while agreement 05 shows 21888 for the same entry at 100.00. B1 is divided by 1.20, not
  // 1.205, so 1,200 gives back 1000. An entry whose slot does not exist has a blank factor; one
  // with form 5 keeps its factor and lacks only the value.
  EXPECT_EQ(listed(r), (std::vector<std::string>{
                           "A1890201|100.00| 25,000.00|000025000 ", "A1XX0001|      |          |000000000 ",
                           "A1902210| 80.00| 17,510.00|000021887 ", "A1902211| 80.00|      8.00|000000010 ",
                           "A3871121|100.00|340,800.00|000340800 ", "A1890301|100.00| 75,711.00|000075711 ",
                           // A slot 7 and a form 5 value nothing.
                           "A6898001|      |          |000000000 ", "A6898002|100.00|          |000000000 ",
                           "B1890201|120.50|  1,200.00|000001000 ",
                           "A1890201|100.00| 25,000.00|000025000 ", "A1XX0001|      |          |000000000 ",
                           "A1902210|100.00| 21,888.00|000021888 ", "A1902211|100.00|     10.00|000000010 ",
                           "A1871121|100.00| 40,000.00|000040000 ", "A1890301|100.00| 75,711.00|000075711 "}))
      << r.body;
  // Types 7 to 9 as 6; a form without a label shows its digit; a procedure
  // not in the catalogue shows asterisks and no account; quotes as blanks.
  json list = parse(r)["LISTADO"];
  EXPECT_EQ(s(list[7]["TIPO_L"]), fit("PATOLOGIAS CITOLOG", 18));
  EXPECT_EQ(s(list[7]["FORMA_LIQ_L"]), fit("5", 10));
  EXPECT_EQ(s(list[7]["DESCRIPCION_L"]), std::string(80, '*'));
  EXPECT_EQ(s(list[7]["COD_CUENTA_L"]), std::string(11, ' '));
  // Each quote becomes one blank, hence the two blanks before GRUPO; a bare quote would end the
  // JSON string early.
  EXPECT_EQ(s(list[4]["DESCRIPCION2_L"]), fit("RADIOGRAFIA  GRUPO", 30));
  EXPECT_EQ(s(list[4]["FORMA_LIQ_L"]), fit("GRUPOS", 10));
}

TEST_F(TariffValuedList, FiltersAndSwitches) {
  EXPECT_EQ(listed(valued("02")), (std::vector<std::string>{"B1890201|120.50|  1,200.00|000001000 "}));
  // Agreement 01 has eight entries; the two switches drop the XX marker and the starred HEMOGRAMA
  // VIEJO, so 902210 follows 890201 directly.
  std::vector<std::string> n = listed(valued("01", "*", "N", "N"));
  ASSERT_EQ(n.size(), 6u);
  EXPECT_EQ(n[0].substr(0, 8), "A1890201");
  EXPECT_EQ(n[1].substr(0, 8), "A1902210");
  // "7": laboratory, other services and consultations.
  std::vector<std::string> seven = listed(valued("05", "7"));
  EXPECT_EQ(seven, (std::vector<std::string>{"A1902210|100.00| 21,888.00|000021888 ",
                                             "A1902211|100.00|     10.00|000000010 ",
                                             "A1890301|100.00| 75,711.00|000075711 "}));
  EXPECT_EQ(listed(valued("**", "6")).size(), 2u);
  EXPECT_TRUE(listed(valued("**", " ")).empty());
  // Past the 100th character of "datosh" nothing is read: the switches are blank.
  std::string long_path = "\\CONTROL\\" + std::string(47, ' ');
  // All eight entries come back although both switches were sent as "N": a blank switch leaves
  // nothing out.
  EXPECT_EQ(listed(valued("01", "*", "N", "N", long_path)).size(), 8u);
  // One blank less and the placeholder switch is the 100th character.
  EXPECT_EQ(listed(valued("01", "*", "N", "N", long_path.substr(0, long_path.size() - 1))).size(), 7u);
}

TEST_F(TariffValuedList, TheAccountFollowsTheCompanyRecord) {
  company(908526, "4");
  // The same procedure shows account 41259500001 under the company record that lay_agreements
  // writes; only the company's second value has changed.
  EXPECT_EQ(s(parse(valued("02"))["LISTADO"][0]["COD_CUENTA_L"]), "48059500001");
}

TEST_F(TariffValuedList, NoAgreementToPositionOn) {
  // Neither an unknown code nor a blank one falls back to another agreement, and the list is not
  // opened before the error.
  for (std::string_view code : {"07", "  "}) {
    Response r = valued(code);
    expect_error_page(r, "KQ-2", "02", "tariff-valued-list");
    EXPECT_EQ(r.body.find("LISTADO"), std::string::npos) << code;
  }
  write_records(kTarifas, rec::ARCHIVO_TARIFAS, {});
  expect_error_page(valued("**"), "KQ-2", "02", "tariff-valued-list");
  // The tariff file is still empty here, yet the answer is the 35 of the missing table: the files
  // are opened before the agreement is looked for.
  remove_file(kTablas);
  expect_error_page(valued("**"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT", "tariff-valued-list");
  lay_agreements();
  remove_file(kControl);
  expect_error_page(valued("**"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", "tariff-valued-list");
}

TEST_F(TariffValuedList, APathPieceThatLeavesTheCompanyNamesNoFile) {
  // A parent step or a drive letter gives the same status 35 as a missing file, and the answer is
  // still a well-formed error page.
  for (std::string_view path : {"\\..\\..\\", "C:\\", "/../../"}) {
    ErrorPage e = error_page(valued("**", "*", "S", "S", path).body);
    EXPECT_TRUE(e.parsed) << path;
    EXPECT_EQ(e.statuscode, "35") << path;
    EXPECT_EQ(e.programa_id, "tariff-valued-list") << path;
  }
  // "/" separates its folders as "\" does: the company's own control file.
  EXPECT_EQ(listed(valued("**", "*", "S", "S", "/CONTROL/")), listed(valued("**")));
}

TEST_F(TariffValuedList, AnAgreementWithoutEntries) {
  // The agreement exists but no table entry has tariff ZZ, so this is a success with only the
  // blank closing object, not the "02" of an unknown agreement.
  put_record(kTarifas, rec::ARCHIVO_TARIFAS, agreement("09", "SIN ENTRADAS", {{"ZZ", "10000"}}));
  Response r = valued("09");
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 2u) << r.body;
  EXPECT_EQ(lines[1].substr(0, 13), "{\"COD_L\":\"  \"");
  EXPECT_EQ(parse(r)["LISTADO"].size(), 1u);
}

TEST_F(TariffValuedList, TheFramesAnswers) {
  Record u(rec::ARCHIVO_USUNET);
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, "");
  write_records(kUsunet, rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  // This program answers the frame's failures with "Vali" and "Kq" where the report gives "KQ-2"
  // and its own name, so the two tests cannot share their expectations.
  expect_error_page(valued("**"), "Vali", "Falta configurar usuario", "Kq");
  remove_file(kUsunet);
  expect_error_page(valued("**"), "Vali", "Falta configurar usuarios", "Kq");
}

}  // namespace
}  // namespace ips::test
