// surgery-tariff-table over HTTP on the demo root: the check of a tariff's
// entries, the liquidation form of its first entry, and the save of a whole
// tariff agreement from "datosh" and the form fields "TAB-nnn" and "TAR-nnn".
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/files/record_file.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace t = rec::tarifas;

const std::string kAgreements = demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name);
const std::string kTables = demo::Writer::company(rec::ARCHIVO_TABLAS.default_name);
const std::string kUsunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
const std::string kDone = "\"PROCESO TERMINADO\"";

std::string stored(std::string_view code) {
  for (const std::string& r : records_of(kAgreements, rec::ARCHIVO_TARIFAS))
    if (r.compare(0, 2, code) == 0) return r;
  return "";
}

void add_table_entry(std::string_view key, int form) {
  Record r(rec::ARCHIVO_TABLAS);
  r.initialize();
  r.put(rec::tablas::LLAVE, key);
  r.set(rec::tablas::FORMA_LIQ, form);
  put_record(kTables, rec::ARCHIVO_TABLAS, r.bytes());
}

std::string field_of(const std::string& record, const Field& f) { return record.substr(f.offset, f.width); }

class SurgeryTariffTable : public DemoTest {
 protected:
  static std::string head(std::string_view mode, std::string_view tariff) {
    return datosh({kSession, kCompany, "\\CONTROL\\", mode, tariff});
  }
  // The save: action, description, minimum wage, base, the four percentages, agreement code.
  static std::string save_datosh(std::string_view action, std::string_view tariff, std::vector<std::string> rest) {
    std::string d = head("3", tariff) + "|" + std::string(action);
    for (const std::string& r : rest) d += "|" + r;
    return d;
  }
  static Response post_save(const std::string& d, Fields fields = {}) {
    fields.insert(fields.begin(), {"datosh", d});
    return post("surgery-tariff-table", fields);
  }
  static void expect_kq1(const Response& r, std::string_view text) {
    ErrorPage p = error_page(r.body);
    EXPECT_EQ(p.statuscode, "KQ-1") << r.body;
    EXPECT_EQ(p.datosrecibidos, text) << r.body;
    EXPECT_EQ(p.programa_id, "surgery-tariff-table");
  }
  static std::vector<std::string> full() { return {"CONVENIO CIRUGIA", "908526", "2", "$12.345", "1.5", "7", "100", "S"}; }
};

TEST_F(SurgeryTariffTable, TheCheckOfATariffsEntries) {
  add_table_entry("312000001", 1);
  add_table_entry("311000001", 3);
  for (const char* mode : {"1", "4", "0", ""}) {
    Response r = call("surgery-tariff-table", head(mode, "31"));
    EXPECT_EQ(r.body, kDone) << mode;
    EXPECT_EQ(json::parse(r.body), "PROCESO TERMINADO");
  }
  expect_kq1(call("surgery-tariff-table", head("1", "39")), "01");
}

TEST_F(SurgeryTariffTable, TheLiquidationFormOfTheFirstEntry) {
  add_table_entry("322000001", 1);
  add_table_entry("321000001", 3);
  Response r = call("surgery-tariff-table", head("2", "32"));
  EXPECT_EQ(r.body, "{\"TABLACIRUGIA\":[{\"FORMALIQTAB\":\"3\"}]}");
  EXPECT_EQ(r.body.size(), 38u);
  EXPECT_EQ(json::parse(r.body)["TABLACIRUGIA"][0]["FORMALIQTAB"], "3");
  expect_kq1(call("surgery-tariff-table", head("2", "39")), "NO HAY TARIFA DE CIRUGIA");
}

TEST_F(SurgeryTariffTable, ACreateFillsEntriesAndRowsFromTheFirstWithoutGaps) {
  Response r = post_save(save_datosh("7", "41", {"CONVENIO CIRUGIA", "908526", "2", "$12.345", "1.5", "7", "100", "S"}),
                         {{"TAB-001", "01|30"}, {"TAB-003", "03|$12.5"},
                          {"TAR-002", "1,250,000.50|2|3|4|5|6|7"}, {"TAR-030", "9"}});
  EXPECT_EQ(r.body, kDone);
  std::string a = stored("41");
  ASSERT_EQ(a.size(), 2429u);
  EXPECT_EQ(field_of(a, t::DESCRIP), fit("CONVENIO CIRUGIA", 25));
  EXPECT_EQ(field_of(a, t::SAL_MIN), "90852600");
  EXPECT_EQ(field_of(a, t::BASE_MED), "2");
  EXPECT_EQ(field_of(a, t::PORC_PO), "01234");  // "$12.345" cut to "$12.34"
  EXPECT_EQ(field_of(a, t::PORC_NP), "00150");
  EXPECT_EQ(field_of(a, t::PORC_MO), "00700");
  EXPECT_EQ(field_of(a, t::PORC_MQ), "10000");
  EXPECT_EQ(field_of(a, t::ACUERDO), "S");
  // Fields 001 and 003 fill entries 1 and 2; the rest are blank and zero.
  EXPECT_EQ(a.substr(27, 14), "0103000" "0301250");
  EXPECT_EQ(a.substr(41, 28), std::string("  00000  00000  00000  00000"));
  // Fields 002 and 030 fill rows 1 and 2.
  EXPECT_EQ(field_of(a, t::FEE(1, 0)), "00125000050");
  EXPECT_EQ(field_of(a, t::FEE(1, 6)), "00000000700");
  EXPECT_EQ(field_of(a, t::FEE(2, 0)), "00000000900");
  EXPECT_EQ(field_of(a, t::FEE(2, 1)), "00000000000");  // a row with fewer than seven pieces
  EXPECT_EQ(a.substr(69 + 77 * 2, 77 * 28), std::string(77 * 28, '0'));
  EXPECT_EQ(a.substr(2409), std::string(20, ' '));

  // A second create of the code is refused and changes nothing.
  expect_kq1(post_save(save_datosh("7", "41", full())), "01");
  EXPECT_EQ(stored("41"), a);
}

TEST_F(SurgeryTariffTable, AModifyTakesNothingFromTheStoredRecord) {
  Fields rows;
  for (int n = 1; n <= 30; ++n) rows.push_back({"TAR-" + digits(n, 3), "1|1|1|1|1|1|1"});
  for (int n = 1; n <= 6; ++n) rows.push_back({"TAB-" + digits(n, 3), "0" + std::to_string(n) + "|1"});
  EXPECT_EQ(post_save(save_datosh("7", "42", full()), rows).body, kDone);
  EXPECT_EQ(field_of(stored("42"), t::FEE(30, 6)), "00000000100");

  EXPECT_EQ(post_save(save_datosh("8", "42", {"NUEVO"}), {{"TAR-001", "5"}, {"TAR-002", "5"}, {"TAR-003", "5"}}).body,
            kDone);
  std::string a = stored("42");
  EXPECT_EQ(field_of(a, t::DESCRIP), fit("NUEVO", 25));
  EXPECT_EQ(field_of(a, t::FEE(3, 0)), "00000000500");
  EXPECT_EQ(a.substr(69 + 77 * 3, 77 * 27), std::string(77 * 27, '0'));  // rows 4 to 30 zero
  EXPECT_EQ(a.substr(27, 42), std::string("  00000  00000  00000  00000  00000  00000"));
  EXPECT_EQ(field_of(a, t::SAL_MIN), "00000000");
}

TEST_F(SurgeryTariffTable, OnlyNineDeletesAndOtherActionsAreRefused) {
  EXPECT_EQ(post_save(save_datosh("7", "43", full())).body, kDone);
  std::string a = stored("43");
  // A request cut before its action code, and any code but 7, 8 and 9,
  // change nothing.
  expect_kq1(call("surgery-tariff-table", head("3", "43")), "01");
  for (const char* action : {"", "5", "X"}) expect_kq1(post_save(save_datosh(action, "43", full())), "01");
  EXPECT_EQ(stored("43"), a);
  expect_kq1(post_save(save_datosh("8", "44", full())), "01");
  expect_kq1(post_save(save_datosh("9", "44", {})), "01");
  // A delete takes no part of the values.
  EXPECT_EQ(post_save(save_datosh("9", "43", {"X", "ABC", "XY", "Z"}), {{"TAR-001", "nada"}}).body, kDone);
  EXPECT_EQ(stored("43"), "");
  expect_kq1(post_save(save_datosh("9", "43", {})), "01");
}

struct Refused {
  std::vector<std::string> items;  // description, wage, base, four percentages, agreement
  Fields fields;
  const char* name;
};

TEST_F(SurgeryTariffTable, ValuesThatAreNoAmountOrDoNotFitAreRefused) {
  const Refused cases[] = {
      {{"X", "1234567"}, {}, "SAL_MIN"},
      {{"X", "12.5"}, {}, "SAL_MIN"},
      {{"X", "1", "12"}, {}, "BASE_MED"},
      {{"X", "1", "1", "1000"}, {}, "PORC_PO"},
      {{"X", "1", "1", "0", "-5"}, {}, "PORC_NP"},
      {{"X", "1", "1", "0", "0", "1.2.3"}, {}, "PORC_MO"},
      {{"X", "1", "1", "0", "0", "0", "12A"}, {}, "PORC_MQ"},
      {{"X"}, {{"TAB-004", "01|1000"}}, "TAB-004"},
      {{"X"}, {{"TAR-001", "1|2|3"}, {"TAR-002", "1|1,000,000,000"}}, "TAR-002"},
      {{"X"}, {{"TAR-005", "UNO"}}, "TAR-005"},
  };
  for (const Refused& c : cases) {
    for (const char* action : {"7", "8"}) {
      if (std::string_view(action) == "8") put_record(kAgreements, rec::ARCHIVO_TARIFAS, std::string("45") + "VIEJO");
      std::string before = stored("45");
      expect_kq1(post_save(save_datosh(action, "45", c.items), c.fields), "VALOR NO VALIDO: " + std::string(c.name));
      EXPECT_EQ(stored("45"), before) << c.name;
    }
    EXPECT_EQ(post_save(save_datosh("9", "45", {})).body, kDone);
  }
  // A value is taken after the cut to its width: "999.995" is "999.99".
  EXPECT_EQ(post_save(save_datosh("7", "46", {"X", "999999", "9", "999.995"}), {{"TAR-001", "999999999.99"}, {"TAR-002", "999,999,999.99"}}).body,
            kDone);
  EXPECT_EQ(field_of(stored("46"), t::PORC_PO), "99999");
  EXPECT_EQ(field_of(stored("46"), t::SAL_MIN), "99999900");
  EXPECT_EQ(field_of(stored("46"), t::FEE(1, 0)), "99999999999");
  EXPECT_EQ(field_of(stored("46"), t::FEE(2, 0)), "99999999900");  // cut to "999,999,999."
}

TEST_F(SurgeryTariffTable, MultipartFormsAndAValueWithoutBars) {
  Fields fields{{"datosh", save_datosh("7", "47", {"POR MULTIPART"})}, {"TAB-002", "07"}, {"TAR-010", "100"}};
  EXPECT_EQ(post_multipart("surgery-tariff-table", fields).body, kDone);
  std::string a = stored("47");
  EXPECT_EQ(a.substr(27, 7), "0700000");  // the code, a zero percentage
  EXPECT_EQ(field_of(a, t::FEE(1, 0)), "00000010000");
}

TEST_F(SurgeryTariffTable, MissingFilesAndConfiguration) {
  std::vector<std::string> keep = records_of(kAgreements, rec::ARCHIVO_TARIFAS);
  remove_file(kAgreements);
  ErrorPage p = error_page(post_save(save_datosh("7", "48", full())).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-ARCHTAR.DAT");
  EXPECT_EQ(p.programa_id, "surgery-tariff-table");
  EXPECT_FALSE(files::file_exists(kAgreements));
  write_records(kAgreements, rec::ARCHIVO_TARIFAS, keep);

  std::vector<std::string> tables = records_of(kTables, rec::ARCHIVO_TABLAS);
  remove_file(kTables);
  for (const char* mode : {"1", "2"}) {
    p = error_page(call("surgery-tariff-table", head(mode, "01")).body);
    EXPECT_EQ(p.statuscode, "35") << mode;
    EXPECT_EQ(p.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-TABLA.DAT");
  }
  write_records(kTables, rec::ARCHIVO_TABLAS, tables);

  std::vector<std::string> config = records_of(kUsunet, rec::ARCHIVO_USUNET);
  remove_file(kUsunet);
  p = error_page(call("surgery-tariff-table", head("1", "01")).body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.datosrecibidos, "ARCHIVO-USUNET");
  EXPECT_FALSE(files::file_exists(kUsunet));
  std::vector<std::string> blank = config;
  blank[0].replace(1, 60, std::string(60, ' '));
  write_records(kUsunet, rec::ARCHIVO_USUNET, blank);
  p = error_page(call("surgery-tariff-table", head("1", "01")).body);
  EXPECT_EQ(p.statuscode, "Vali");
  EXPECT_EQ(p.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(p.programa_id, "Kq");
  write_records(kUsunet, rec::ARCHIVO_USUNET, config);
}

}  // namespace
}  // namespace ips::test
