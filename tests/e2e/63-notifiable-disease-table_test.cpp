// The notifiable-disease table over HTTP on the demo root: its edit
// (notifiable-disease-edit) and its list and check (notifiable-disease-list).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/record_file.h"
#include "records/archivo-enf-transmi.h"
#include "tests/e2e/catalogue_list_support.h"
#include "vocabulary/fixed.h"

namespace ips::test {
namespace {

// The table's full name as the endpoints build it: the data root and the
// relative name that begins with a backslash, two backslashes in a row.
const std::string kTable = std::string(demo::kDataRoot) + "\\PROG\\DATOS\\KQ-ENFTR.DAT";
const std::string kTableInAnswers = "//DEMO/DATOS//PROG/DATOS/KQ-ENFTR.DAT";

std::string entry(std::string_view code, char type, std::string_view order, std::string_view filler = "") {
  return fit(code, 4) + type + std::string(order) + fit(filler, 2000);
}

class NotifiableDiseaseEdit : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {});
  }
  static Response edit(std::string_view action, std::string_view code, std::string_view type,
                       std::string_view order) {
    return call("notifiable-disease-edit", datosh({kSession, kCompany, "\\CONTROL\\", action, code, type, order}));
  }
  static void expect_done(const Response& r, const std::string& message) {
    expect_error_page(r, "00", "00|" + message, "notifiable-disease-edit");
  }
  static std::vector<std::string> table() { return records_of(kTable, rec::ARCHIVO_ENF_TRANSMI); }
};

TEST_F(NotifiableDiseaseEdit, CreateModifyDeleteAndTheirRefusals) {
  expect_done(edit("7", "A001", "1", "7"), "REGISTRO CREADO");
  ASSERT_EQ(table(), std::vector<std::string>{entry("A001", '1', "007")});
  // The key is there: "00", the record unchanged.
  expect_error_page(edit("7", "A001", "1", "9"), "KQ-2", "00", "ERROR");
  // A modify changes the order and keeps the filler as stored.
  write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {entry("A001", '1', "007", "STORED FILLER")});
  expect_done(edit("8", "A001", "1", "12"), "REGISTRO MODIFICADO");
  EXPECT_EQ(table(), std::vector<std::string>{entry("A001", '1', "012", "STORED FILLER")});
  expect_done(edit("8", "A001", "1", "12"), "REGISTRO MODIFICADO");  // the order it holds
  // Modify and delete of a key not on file (type 2 of the same code): "01".
  expect_error_page(edit("8", "A001", "2", "1"), "KQ-2", "01", "ERROR");
  expect_error_page(edit("9", "A001", "2", "1"), "KQ-2", "01", "ERROR");
  EXPECT_EQ(table().size(), 1u);
  expect_done(edit("9", "A001", "1", ""), "REGISTRO ELIMINADO");
  EXPECT_TRUE(table().empty());
  expect_error_page(edit("9", "A001", "1", ""), "KQ-2", "01", "ERROR");
}

TEST_F(NotifiableDiseaseEdit, OtherActionCodesCreateAndMeetTheDuplicateKey) {
  for (std::string_view action : {"", "1", "X"}) {
    write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {});
    expect_done(edit(action, "B02", "2", "5"), "REGISTRO CREADO");
    EXPECT_EQ(table(), std::vector<std::string>{entry("B02 ", '2', "005")}) << action;
    // On file: the write's "22" with the table's full name (its two
    // backslashes shown as slashes), nothing lost.
    expect_error_page(edit(action, "B02", "2", "6"), "22", kTableInAnswers, "notifiable-disease-edit");
    EXPECT_EQ(table(), std::vector<std::string>{entry("B02 ", '2', "005")}) << action;
  }
}

TEST_F(NotifiableDiseaseEdit, TypeAndOrderAsStored) {
  struct Case {
    const char* type;
    const char* order;
    char stored_type;
    const char* stored_order;
  } cases[] = {{"1", "7", '1', "007"},  {"1", "07", '1', "007"}, {"1", "007", '1', "007"},
               {"", "0", '0', "000"},   {" ", "999", '0', "999"}, {"A", "12", '1', "012"},
               {"9", "-4", '9', "004"}, {"3", "", '3', "000"}};
  for (const Case& c : cases) {
    write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {});
    expect_done(edit("7", "C03", c.type, c.order), "REGISTRO CREADO");
    EXPECT_EQ(table(), std::vector<std::string>{entry("C03", c.stored_type, c.stored_order)})
        << "type '" << c.type << "' order '" << c.order << "'";
  }
  // The blank type is looked up as "0" too.
  write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {entry("C03", '0', "001")});
  expect_error_page(edit("7", "C03", " ", "1"), "KQ-2", "00", "ERROR");
  expect_done(edit("8", "C03", "", "4"), "REGISTRO MODIFICADO");
}

TEST_F(NotifiableDiseaseEdit, OnlyTheFirstHundredCharactersAreRead) {
  // The unused path piece pads "datosh" so that the order "12" has its "2"
  // as the 101st character: the order read is 1.
  const size_t before = datosh({kSession, kCompany, "", "7", "D04", "1", ""}).size();
  const std::string path(99 - before, ' ');
  expect_done(call("notifiable-disease-edit", datosh({kSession, kCompany, path, "7", "D04", "1", "12"})),
              "REGISTRO CREADO");
  EXPECT_EQ(table(), std::vector<std::string>{entry("D04", '1', "001")});
  expect_done(call("notifiable-disease-edit", datosh({kSession, kCompany, "", "8", "D04", "1", "12"})),
              "REGISTRO MODIFICADO");
  EXPECT_EQ(table(), std::vector<std::string>{entry("D04", '1', "012")});
}

TEST_F(NotifiableDiseaseEdit, MissingFilesAreErrorsAndNothingIsMade) {
  remove_file(kTable);
  expect_error_page(edit("7", "A001", "1", "1"), "35", kTableInAnswers, "notifiable-disease-edit");
  EXPECT_FALSE(files::file_exists(kTable));
  // A blank user item; a missing configuration is an error, not made.
  set_config("", 1);
  expect_error_page(edit("7", "A001", "1", "1"), "KQ-2", "Falta configurar usuarios", "notifiable-disease-edit");
  remove_file(kUsunet);
  expect_error_page(edit("7", "A001", "1", "1"), "35", "ARCHIVO-USUNET", "notifiable-disease-edit");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

TEST_F(NotifiableDiseaseEdit, TwoCreatesOfOneKeyEndWithOneRecord) {
  for (int round = 0; round < 8; ++round) {
    write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {});
    std::string order[2] = {"011", "022"};
    Response got[2];
    std::vector<std::thread> t;
    for (int i = 0; i < 2; ++i) t.emplace_back([&, i] { got[i] = edit(i ? "X" : "7", "E05", "1", order[i]); });
    for (std::thread& th : t) th.join();
    int created = 0;
    for (int i = 0; i < 2; ++i) {
      ErrorPage e = error_page(got[i].body);
      if (e.statuscode == "00") {
        ++created;
        EXPECT_EQ(table(), std::vector<std::string>{entry("E05", '1', order[i])}) << "round " << round;
      } else {
        // The other one found the key ("00") or met it at the write ("22").
        EXPECT_TRUE((e.statuscode == "KQ-2" && e.datosrecibidos == "00") || e.statuscode == "22")
            << e.statuscode << " " << e.datosrecibidos;
      }
    }
    EXPECT_EQ(created, 1) << "round " << round;
  }
}

// ---- the list and the check -----------------------------------------------------

std::string row(std::string_view code, std::string_view type, std::string_view order, std::string_view flag) {
  return "{\"COD_ENF_J\": \"" + fit(code, 4) + "\",\"TIPO_ENF_J\":\"" + fit(type, 1) + "\",\"ORDEN_ENF_J\":\"" +
         fit(order, 3) + "\",\"EXISTE\":\"" + fit(flag, 2) + "\"}";
}

class NotifiableDiseaseList : public DemoTest {
 protected:
  static Response ask(std::string_view paso, std::string_view codigo = "") {
    return post("notifiable-disease-list",
                {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}, {"paso", std::string(paso)},
                 {"codigo", std::string(codigo)}});
  }
};

TEST_F(NotifiableDiseaseList, EveryEntryInDiseaseOrder) {
  write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {});
  // Written in this order; the list gives the orders ascending, entries of
  // one order in the order they took it.
  for (const std::string& e : {entry("J10 ", '1', "005"), entry("A001", '1', "001"), entry("A001", '2', "001"),
                               entry("Z99\"", '1', "000"), entry("B002", '1', "001")})
    put_record(kTable, rec::ARCHIVO_ENF_TRANSMI, e);
  const std::vector<std::string> expected = {
      "{\"TRANSMISIBLES\":[",    row("A001", "1", "001", "") + ",", row("A001", "2", "001", "") + ",",
      row("B002", "1", "001", "") + ",", row("J10", "1", "005", "") + ",", row("Z99 ", "1", "000", "") + ","};
  Response r = ask("");
  ASSERT_EQ(r.status, 200);
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 7u) << r.body;
  // Order "000" first; the stored quote goes out as a blank.
  EXPECT_EQ(lines[1], expected[5]);
  for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(lines[i + 1], expected[i]) << i;
  EXPECT_EQ(lines[0], expected[0]);
  EXPECT_EQ(lines[1].size(), 73u);
  EXPECT_EQ(lines[6], row("", "", "", "") + " ]}");
  EXPECT_EQ(lines[6].size(), 75u);
  nlohmann::json j = parse(r);
  ASSERT_EQ(j["TRANSMISIBLES"].size(), 6u);
  EXPECT_EQ(s(j["TRANSMISIBLES"][0]["COD_ENF_J"]), "Z99 ");

  // A modify to another order puts the entry last of its new order; one to
  // the order it holds leaves it in place.
  auto edit = [](std::string_view code, std::string_view type, std::string_view order) {
    return call("notifiable-disease-edit", datosh({kSession, kCompany, "\\CONTROL\\", "8", code, type, order}));
  };
  const std::string modified = "00|REGISTRO MODIFICADO";
  expect_error_page(edit("B002", "1", "0"), "00", modified, "notifiable-disease-edit");
  expect_error_page(edit("A001", "1", "001"), "00", modified, "notifiable-disease-edit");
  std::vector<std::string> keys;
  const nlohmann::json after = parse(ask("2"));
  for (const nlohmann::json& e : after["TRANSMISIBLES"])
    keys.push_back(s(e["COD_ENF_J"]) + s(e["TIPO_ENF_J"]) + s(e["ORDEN_ENF_J"]));
  EXPECT_EQ(keys, (std::vector<std::string>{"Z99 1000", "B0021000", "A0011001", "A0012001", "J10 1005", "        "}));
}

TEST_F(NotifiableDiseaseList, TheCheckOfACode) {
  write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {entry("A001", '2', "003"), entry("B002", '1', "004")});
  // Absent: the one element with "NO", no header, no closing.
  Response r = ask("1", "Z999");
  EXPECT_EQ(filled_lines_of(r.body), std::vector<std::string>{row("Z999", "", "", "NO")});
  EXPECT_EQ(parse(r)["EXISTE"], "NO");
  // On file, whatever its type; only four characters are compared.
  expect_only_error(ask("1", "A001"), "KQ-1", "2Z", "notifiable-disease-list");
  expect_only_error(ask("1", "B002XYZ"), "KQ-1", "2Z", "notifiable-disease-list");
  EXPECT_EQ(filled_lines_of(ask("1", "A00").body), std::vector<std::string>{row("A00", "", "", "NO")});
  // Any other "paso" lists, and the rows never carry an earlier "NO".
  for (std::string_view paso : {"", "10", "2", " 1"}) {
    std::vector<std::string> lines = filled_lines_of(ask(paso, "Z999").body);
    ASSERT_EQ(lines.size(), 4u) << paso;
    EXPECT_EQ(lines[1], row("A001", "2", "003", "") + ",") << paso;
  }
}

TEST_F(NotifiableDiseaseList, EmptyAndMissingTableAndConfiguration) {
  write_records(kTable, rec::ARCHIVO_ENF_TRANSMI, {});
  expect_only_error(ask(""), "23", kTableInAnswers, "notifiable-disease-list");
  // The check of an empty table: absent.
  EXPECT_EQ(filled_lines_of(ask("1", "A001").body), std::vector<std::string>{row("A001", "", "", "NO")});
  remove_file(kTable);
  expect_only_error(ask(""), "35", kTableInAnswers, "notifiable-disease-list");
  expect_only_error(ask("1", "A001"), "35", kTableInAnswers, "notifiable-disease-list");
  EXPECT_FALSE(files::file_exists(kTable));
  set_config("", 1);
  expect_only_error(ask(""), "KQ-2", "Falta configurar usuarios", "notifiable-disease-list");
  remove_file(kUsunet);
  expect_only_error(ask(""), "35", "ARCHIVO-USUNET", "notifiable-disease-list");
  EXPECT_FALSE(files::file_exists(kUsunet));
}

}  // namespace
}  // namespace ips::test
