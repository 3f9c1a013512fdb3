// The tariff-table list and the tariff price list over HTTP on the demo
// root: every tariff and one tariff, the procedure mark filter, the tariff
// and group names, the value in minimum wages by the control year, the
// prices of one entry type, the checks in their order and the frames'
// answers.  Lines are compared byte for byte and every list is parsed as
// JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/archivo-maestros.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/tariff_listing_support.h"

namespace ips::test {
namespace {

using namespace listing;
using namespace std::string_literals;

const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kMaestros = demo::Writer::company(rec::ARCHIVO_MAESTROS.default_name);

// Tariffs A1 (named, with a quote), A3 and A6 (not named) and B1; groups 87,
// 89 and 90 (88 not on file).  The monthly minimum wage is 908,526.
void lay_tables(int control_year = 24) {
  // The wage and the control year work together: with year 24 an entry in minimum wages shows its
  // value in money, while year 1 makes the table list show the ledger account. The year is a
  // parameter, but the tests here keep the default and call control() again when they need
  // another.
  company(908526);
  control(control_year);
  // The third figure of each key is the type, 1 to 7, and the amounts have two implied decimals.
  // Forms 1 to 5 all occur, and form 5 has no label. The description of A12902211 holds an
  // asterisk, quotes and an N with tilde to test how texts are cleaned.
  write_records(kTablas, rec::ARCHIVO_TABLAS,
                {entry({"A11890201", "CONSULTA CIRUGIA", 3, 2500000, " ", "41050500001", "CUPS890201"}),
                 entry({"A11XX0001", "MARCADOR", 3, 100000}),
                 entry({"A12902210", "HEMOGRAMA", 1, 1250}),
                 entry({"A12902211", "*HEMOGRAMA \"VIEJO\" NI\xD1O", 3, 1000}),
                 entry({"A13871121", "RADIOGRAFIA A1", 3, 123456789}),
                 entry({"A14880101", "SIN GRUPO", 3, 50}),
                 entry({"A15890301", "CONSULTA SALARIO", 4, 250}),
                 entry({"A33871121", "RADIOGRAFIA GRUPO", 2, 500}),
                 entry({"A66898001", "PATOLOGIA", 3, 50000}),
                 entry({"A67898002", "CITOLOGIA", 5, 70000}),
                 entry({"B11890201", "CONSULTA B", 3, 100000})});
  // XX0001, 902211 and 880101 are left out so that tariff A1 has three entries with no procedure
  // behind them, which mark "0" picks. Only 871121 carries mark "2", and it is used by both A1 and
  // A3.
  write_records(kCups, rec::ARCHIVO_CUPS,
                {procedure("871121", "RADIOGRAFIA DE TORAX", "2"), procedure("890201", "CONSULTA"),
                 procedure("890301", "CONSULTA DE CONTROL"), procedure("898001", "COLORACION"),
                 procedure("902210", "HEMOGRAMA IV")});
  write_records(kGroups, rec::ARCHIVO_GR_SER,
                {group("87", "IMAGENES", 10), group("89", "CONSULTAS", 20), group("90", "LABORATORIO CLINICO", 100)});
  // C1 has a name but no entries. It shows that the table list judges a tariff by its entries,
  // since asking for C1 is answered as if the tariff did not exist.
  write_records(kNombres, rec::ARCHIVO_NOMBRE_TAR,
                {tariff_name("A1", "TARIFA \"ISS\" 2001"), tariff_name("B1", "TARIFA SOAT"), tariff_name("C1", "SIN ENTRADAS")});
}

// ---- tariff-table-list -----------------------------------------------------------------

class TariffTableList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_tables();
  }
  // The defaults leave the list unfiltered: "**" for the group and "*" for the procedure mark. The
  // account is sent with every request, but the values tried below do not change which entries
  // come out.
  static Response table(std::string_view tariff, std::string_view group = "**", std::string_view mark = "*",
                        std::string_view account = "11050500001") {
    return call("tariff-table-list", datosh({kSession, kCompany, "\\CONTROL\\", tariff, group, mark, account}));
  }
  // Joins tariff, group and code, without the type. The records are read in the order of their
  // full key, so A1902210 of type 2 comes before A1871121 of type 3 although its group is higher.
  static std::vector<std::string> keys(const Response& r) {
    std::vector<std::string> out;
    json list = parse(r)["Listado"];
    for (const json& e : list) out.push_back(s(e["COD_J"]) + s(e["GR_SER_J"]) + std::string(rtrim(s(e["CD_SER_J"]))));
    // Drops the blank closing object. A list must have been written for this to hold, so the error
    // pages are checked without calling this helper.
    out.pop_back();
    return out;
  }
};

TEST_F(TariffTableList, EveryTariffWithItsNamesAndTheWageValue) {
  Response r = table("**");
  std::vector<std::string> lines = filled_lines_of(r.body);
  // Eleven entries, the opening, the blank object and the "]}" on a line of its own. Unlike the
  // contract list, the closing here takes two lines.
  ASSERT_EQ(lines.size(), 1u + 11u + 2u) << r.body;
  EXPECT_EQ(lines[0], "{\"Listado\":[");
  // The entry is 2.50 daily wages of 30,284.20, a thirtieth of 908,526. VALOR_J drops the decimals
  // and shows 2, but the money in CTA_L is worked out from the full 2.50: 75,710.50, cut to whole
  // hundreds, gives 75700. Starting from the shown 2 would give 60500.
  const std::string wage = "{" + member("COD_J", "A1", 2) + "," + member("GR_SER_J", "89", 2) + "," +
                           member("CD_SER_J", "0301", 10) + "," + member("DESCRIP_J", "CONSULTA SALARIO", 30) + "," +
                           member("PORC_J", " 20", 3) + "," + member("TIPO_J", "CONSU", 5) + "," +
                           member("VALOR_J", "              2", 15) + "," + member("FORMA_LIQ_J", "SALAR", 6) + "," +
                           member("CTA_L", "      75700", 11) + "," + member("COD_RIPS_J", "", 11) + "," +
                           member("DESCRIP_L", "TARIFA  ISS  2001", 25) + "," + member("DESCRIPCION_L", "CONSULTAS", 30) +
                           "},";
  EXPECT_EQ(wage.size(), 321u);
  EXPECT_EQ(lines[7], wage);
  std::string closing = "{";
  for (auto [key, width] : {std::pair{"COD_J", 2}, {"GR_SER_J", 2}, {"CD_SER_J", 10}, {"DESCRIP_J", 30},
                            {"PORC_J", 3}, {"TIPO_J", 5}, {"VALOR_J", 15}, {"FORMA_LIQ_J", 6}, {"CTA_L", 11},
                            {"COD_RIPS_J", 11}, {"DESCRIP_L", 25}, {"DESCRIPCION_L", 30}})
    closing += (closing.size() > 1 ? "," : "") + member(key, "", width);
  EXPECT_EQ(lines[12], closing + "}");
  EXPECT_EQ(lines[13], "]}");
  EXPECT_EQ(keys(r), (std::vector<std::string>{"A1890201", "A1XX0001", "A1902210", "A1902211", "A1871121", "A1880101",
                                               "A1890301", "A3871121", "A6898001", "A6898002", "B1890201"}));
  json list = parse(r)["Listado"];
  EXPECT_EQ(s(list[0]["CTA_L"]), std::string(11, ' '));          // not in minimum wages
  EXPECT_EQ(s(list[4]["VALOR_J"]), "      1,234,567");           // decimals dropped
  // A group that is not on file does not stop the entry: its name is filled with asterisks and its
  // percentage is left blank. An unnamed tariff is treated in the same way in DESCRIP_L.
  EXPECT_EQ(s(list[5]["DESCRIPCION_L"]), std::string(30, '*'));  // group 88 not on file
  EXPECT_EQ(s(list[5]["PORC_J"]), "   ");
  EXPECT_EQ(s(list[6]["PORC_J"]), " 20");
  EXPECT_EQ(s(list[7]["DESCRIP_L"]), std::string(25, '*'));  // tariff A3 not named
  EXPECT_EQ(s(list[7]["FORMA_LIQ_J"]), "GRUPOS");
  EXPECT_EQ(s(list[8]["TIPO_J"]), "PATOL");
  EXPECT_EQ(s(list[9]["TIPO_J"]), "P Y P");
  EXPECT_EQ(s(list[9]["FORMA_LIQ_J"]), "      ");  // form 5 has no label
  EXPECT_EQ(s(list[10]["DESCRIP_L"]), fit("TARIFA SOAT", 25));
  EXPECT_EQ(s(list[2]["TIPO_J"]), "LABOR");
  EXPECT_EQ(s(list[7]["TIPO_J"]), "R X  ");
}

TEST_F(TariffTableList, OneTariffTheMarkAndTheControlYear) {
  std::vector<std::string> a1 = keys(table("A1"));
  ASSERT_EQ(a1.size(), 7u);
  EXPECT_EQ(a1.back(), "A1890301");
  // Group 90 is on file but B1 has no entry in it, and its one entry of group 89 is still listed.
  // The group only has to exist.
  EXPECT_EQ(keys(table("B1", "90")), (std::vector<std::string>{"B1890201"}));  // the group narrows nothing
  // The mark belongs to the procedure and not to the tariff entry, so with every tariff asked for,
  // 871121 comes out once under A1 and once under A3.
  EXPECT_EQ(keys(table("**", "**", "2")), (std::vector<std::string>{"A1871121", "A3871121"}));
  // "0": the procedures not in the catalogue.
  EXPECT_EQ(keys(table("A1", "**", "0")), (std::vector<std::string>{"A1XX0001", "A1902211", "A1880101"}));
  for (std::string_view account : {"****", "11**", "110505*", "**********"})
    EXPECT_EQ(keys(table("A1", "**", "*", account)).size(), 7u) << account;
  // Control year 01: the ledger account for every form.
  control(1);
  json list = parse(table("A1"))["Listado"];
  // The first entry had a blank here in year 24, and the seventh had 75700. In year 1 both show
  // their own account, whatever their form.
  EXPECT_EQ(s(list[0]["CTA_L"]), "41050500001");
  EXPECT_EQ(s(list[6]["CTA_L"]), "41050500001");
}

TEST_F(TariffTableList, TheChecksInTheirOrder) {
  // The group before the list opens, the tariff after.
  Response group = table("ZZ", "55");
  // Both the group and the tariff are wrong, and only the group is reported. It is checked before
  // anything of the list is written, so the body holds no trace of "Listado".
  expect_error_page(group, "KQ-2", "Grupo de servicio no encontrado", "tariff-table-list");
  EXPECT_EQ(group.body.find("Listado"), std::string::npos);
  expect_error_page(table("ZZ"), "KQ-2", "Tarifa no existe - Repita", "tariff-table-list");
  expect_error_page(table("C1"), "KQ-2", "Tarifa no existe - Repita", "tariff-table-list");
  // With no entries at all, "**" still gives an empty list, whereas a single tariff without
  // entries is an error.
  write_records(kTablas, rec::ARCHIVO_TABLAS, {});
  Response empty = table("**");
  EXPECT_EQ(filled_lines_of(empty.body).size(), 3u);
  EXPECT_EQ(parse(empty)["Listado"].size(), 1u);
  remove_file(kMaestros);
  expect_error_page(table("**"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHMAE.DAT", "tariff-table-list");
}

TEST_F(TariffTableList, TheFramesAnswers) {
  remove_file(kUsunet);
  expect_error_page(table("**"), "KQ-2", "Falta configurar usuarios", "tariff-table-list");
  Record u(rec::ARCHIVO_USUNET);
  // The first call, which found no users file, leaves one behind with a single record whose user
  // is blank. Reading record 0 with at() fails the test if nothing was written. That record is why
  // the next call answers "usuario" in place of "usuarios".
  u.assign(records_of(kUsunet, rec::ARCHIVO_USUNET).at(0));
  EXPECT_TRUE(is_blank(u.get(rec::usunet::USUARIO)));
  expect_error_page(table("**"), "KQ-2", "Falta configurar usuario", "tariff-table-list");
}

// ---- tariff-price-list -------------------------------------------------------------------

class TariffPriceList : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_tables();
  }
  // The label is only echoed in TIPO_L, cut or filled to 18 places, and is not compared with the
  // type. That is why type 5 can be asked for below with the default surgery label.
  static Response prices(std::string_view type, std::string_view label = "CIRUGIA GENERAL") {
    return call("tariff-price-list", datosh({kSession, kCompany, "\\CONTROL\\", type, label}));
  }
  // Joins tariff and code, price, form and group name. The price keeps its leading blanks so that
  // its alignment is checked as well, while the texts lose their trailing ones.
  static std::vector<std::string> listed(const Response& r) {
    std::vector<std::string> out;
    json list = parse(r)["LISTADO"];
    for (const json& e : list)
      out.push_back(s(e["COD_L"]) + std::string(rtrim(s(e["COD_SER_L"]))) + "|" + s(e["PRECIO_L"]) + "|" +
                    std::string(rtrim(s(e["FORMA_LIQ_L"]))) + "|" + std::string(rtrim(s(e["DESCRIP_L"]))));
    out.pop_back();
    return out;
  }
};

TEST_F(TariffPriceList, TheEntriesOfOneTypeOfEveryTariff) {
  Response r = prices("1");
  std::vector<std::string> lines = filled_lines_of(r.body);
  // Each of the three entries takes two lines, its object and then a comma alone. The opening, the
  // blank object and the "]}" are the other three.
  ASSERT_EQ(lines.size(), 2u * 3u + 3u) << r.body;
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  const std::string first = "{" + member("PRECIO_L", "        25,000", 14) + "," +
                            member("TIPO_L", "CIRUGIA GENERAL", 18) + "," + member("FORMA_LIQ_L", "VALOR", 10) + "," +
                            member("COD_L", "A1", 2) + "," + member("COD_SER_L", "890201", 13) + "," +
                            member("DESCRIPCION_L", "CONSULTA CIRUGIA", 30) + "," +
                            member("DESCRIP_L", "CONSULTAS", 25) + "}";
  EXPECT_EQ(first.size() + 1, 217u);
  EXPECT_EQ(lines[1], first);
  EXPECT_EQ(lines[2], ",");
  EXPECT_EQ(lines[7], "{" + member("PRECIO_L", "", 14) + "," + member("TIPO_L", "", 18) + "," +
                          member("FORMA_LIQ_L", "", 10) + "," + member("COD_L", "", 2) + "," +
                          member("COD_SER_L", "", 13) + "," + member("DESCRIPCION_L", "", 30) + "," +
                          member("DESCRIP_L", "", 25) + "}");
  EXPECT_EQ(lines[8], "]}");
  // A group not on file ("XX") shows blanks.
  EXPECT_EQ(listed(r), (std::vector<std::string>{"A1890201|        25,000|VALOR|CONSULTAS",
                                                 "A1XX0001|         1,000|VALOR|",
                                                 "B1890201|         1,000|VALOR|CONSULTAS"}));
}

TEST_F(TariffPriceList, PricesInMinimumWagesAndCleanedDescriptions) {
  // 2.50 daily minimum wages of 30,284.20: 75,710.50, 757 hundreds.
  EXPECT_EQ(listed(prices("5")), (std::vector<std::string>{"A1890301|        75,700|SALAR|CONSULTAS"}));
  // "12" is type 2; a description's quotes and "*" as blanks, its N with tilde in code page 850.
  Response r = prices("12", "LABORATORIO");
  // The two entries have different forms, points and a fixed value, but both amounts simply lose
  // their decimals: 12.50 becomes 12 and 10.00 becomes 10.
  EXPECT_EQ(listed(r), (std::vector<std::string>{"A1902210|            12|PUNTOS|LABORATORIO CLINICO",
                                                 "A1902211|            10|VALOR|LABORATORIO CLINICO"}));
  // listed() does not read DESCRIPCION_L, so the body is searched for the exact bytes. The leading
  // blank stands where the asterisk was, and each quote leaves a second blank beside the one
  // already there.
  EXPECT_NE(r.body.find(member("DESCRIPCION_L", " HEMOGRAMA  VIEJO  NI\xA5O", 30)), std::string::npos) << r.body;
  EXPECT_EQ(s(parse(r)["LISTADO"][0]["TIPO_L"]), fit("LABORATORIO", 18));
  // Type 3: amounts of twelve whole digits keep their last eleven; tariff
  // A3 has no name, so its entries are not listed.
  put_record(kTablas, rec::ARCHIVO_TABLAS, entry({"B13000001", "GRANDE", 3, 12345678901200}));
  // 12345678901200 is 123,456,789,012.00, and without its first digit it shows as 23,456,789,012.
  // The new entry has group 00, which is not on file, so its group name is blank.
  EXPECT_EQ(listed(prices("3")), (std::vector<std::string>{"A1871121|     1,234,567|VALOR|IMAGENES",
                                                           "B1000001|23,456,789,012|VALOR|"}));
}

TEST_F(TariffPriceList, NoEntryAndTheFilesAnswers) {
  // A type without entries, or a blank one, is not an error; the answer is an empty list with its
  // three lines.
  for (std::string_view type : {"8", " "}) {
    Response r = prices(type);
    EXPECT_EQ(filled_lines_of(r.body).size(), 3u) << type;
    EXPECT_EQ(parse(r)["LISTADO"].size(), 1u);
  }
  write_records(kNombres, rec::ARCHIVO_NOMBRE_TAR, {});
  // Type 1 still has three entries in the table, but without names no tariff is visited, so none
  // of them is listed.
  EXPECT_EQ(filled_lines_of(prices("1").body).size(), 3u);
  // An empty control file is no error; a missing one is answered at its open.
  write_records(kControl, rec::REGCONT, {});
  EXPECT_EQ(filled_lines_of(prices("1").body).size(), 3u);
  remove_file(kControl);
  expect_error_page(prices("1"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-REGCONT.DAT", "tariff-price-list");
  // The control file is still missing, so this answer shows that the groups file is opened before
  // it. Each removal in this test leaves the earlier ones in place to prove the order.
  remove_file(kGroups);
  expect_error_page(prices("1"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOSER.DAT", "tariff-price-list");
  remove_file(kUsunet);
  // The users file comes before the other two. As in the table list, the second answer says
  // "usuario" and not "usuarios", so the order of these two calls matters.
  expect_error_page(prices("1"), "Vali", "Falta configurar usuarios", "Kq");
  expect_error_page(prices("1"), "Vali", "Falta configurar usuario", "Kq");
}

}  // namespace
}  // namespace ips::test
