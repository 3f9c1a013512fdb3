// production-by-service and its older build production-by-service-old over
// HTTP on the demo root: the period's billed lines of the eight class files
// (or the single voucher file) summed per payer and production category, the
// answer element byte for byte, and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-grupos.h"
#include "records/archivo-pacientes-6184.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/store_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

constexpr long long kPayerA = 800111222;  // on file
constexpr long long kPayerB = 900333444;  // not on file
const std::string kPatient = "000000052111222";

std::string b(size_t n) { return std::string(n, ' '); }
std::string company_file(std::string_view relative) { return demo::Writer::company(relative); }
std::string class_file(char digit) { return company_file(voucher_class_relative(digit)); }

Record voucher(std::string_view key, std::string_view date, long long payer, std::string_view specialty = "000",
               std::string_view unit = "02") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.set(fs::NIT, payer);
  v.put(fs::ID_HISTORIA, kPatient);
  v.put(fs::ESPEC_ELAB, specialty);
  v.put(fs::UNSERV, unit);
  v.put(fs::FINALID_ESTAD, "10");
  return v;
}
void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}

// Every class file holds the vouchers of its class among `vouchers`, and
// nothing else.
void lay_class_files(const std::vector<Record>& vouchers) {
  for (char d = '0'; d <= '7'; ++d) {
    std::vector<std::string> raw;
    for (const Record& v : vouchers)
      if (v.get(fs::CL)[0] == d) raw.emplace_back(v.bytes());
    write_records(class_file(d), rec::FACTURA_SERVICIOS, raw);
  }
}

void masters() {
  namespace t = rec::terceros;
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.set(t::NIT, kPayerA);
  payer.put(t::NOMBRE, "EPS SALUD TOTAL DEL NORTE Y DEL SUR S.A.");
  put_record(company_file(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, payer.bytes());
  namespace a = rec::maesart;
  Record article(rec::MAESTRO_ARTICULOS);
  article.initialize();
  article.put(a::ART_CODIGO, "0PO0000000000001AA");
  article.set(a::ART_DIVISOR, 3LL);
  put_record(company_file(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, article.bytes());
  Record group(rec::ARCHIVO_GRUPOS);
  group.initialize();
  group.put(rec::grupos::LLAVE, "0PO");
  group.put(rec::grupos::DESCRIP, "MEDICAMENTOS POS");
  put_record(company_file(rec::ARCHIVO_GRUPOS.default_name), rec::ARCHIVO_GRUPOS, group.bytes());
}

// The period's vouchers over the class files 0, 1, 2, 3, 5 and 7.
std::vector<Record> period_vouchers() {
  std::vector<Record> all;
  Record drugs = voucher("010000001", "20240305", kPayerA);
  line(drugs, 1, "PO0000000000001AA", 100, 100050);  // divisor 3: 0.33, kept as 0
  line(drugs, 2, "PO0000000000002AA", 400, 40000);   // no article: 4 units
  all.push_back(drugs);
  Record lab = voucher("GR2000002", "20240310", kPayerA);  // "GR" is read as "01"
  line(lab, 1, "903801", 200, 3000000);
  all.push_back(lab);
  Record images = voucher("013000003", "20240331", kPayerA);  // the final date
  line(images, 1, "883100", 100, 5000000);
  line(images, 2, "883101", 100, 7000000);
  line(images, 3, "883522", 100, 100);  // no category
  all.push_back(images);
  Record surgery = voucher("011000004", "20240301", kPayerB, "137");  // the initial date
  line(surgery, 1, "471101", 0, 0);
  line(surgery, 2, "", 0, 300000);
  line(surgery, 3, "", 0, 100000);
  line(surgery, 4, "", 0, 80000);
  line(surgery, 5, "", 0, 20000);
  line(surgery, 6, "", 0, 50050);
  line(surgery, 7, "", 0, 99999900);  // beyond line 6: not counted
  all.push_back(surgery);
  Record rebilled = voucher("015000005", "20240315", kPayerA);
  rebilled.set(fs::REFACTURA_CON_SIGNO, 1LL);
  line(rebilled, 1, "890201", 100, 999900);
  all.push_back(rebilled);
  Record consult = voucher("015000006", "20240316", kPayerA, "999");
  consult.set(fs::REFACTURA_CON_SIGNO, -1LL);
  line(consult, 1, "890201", 100, 2500000);
  line(consult, 2, "890202", 100, 111100);  // specialty 999, class 5: no category
  all.push_back(consult);
  Record late = voucher("015000007", "20240401", kPayerA);
  line(late, 1, "890201", 100, 100);
  all.push_back(late);
  Record early = voucher("015000008", "20240229", kPayerA);
  line(early, 1, "890201", 100, 100);
  all.push_back(early);
  Record ambulance = voucher("017000009", "20240320", kPayerA);
  line(ambulance, 1, "S350001", 200, -10000);
  all.push_back(ambulance);
  return all;
}

// The list of an answer, parsed.
json listing(const Response& r) {
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  json j = json::parse(latin1_to_utf8(text), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body;
  return j.is_discarded() ? json::object() : j;
}

struct Expected {
  const char* heading;
  const char* edit_code;
  const char* group;
  const char* code;
  const char* label;
  std::string average, quantity, value, payer;
};

std::string amount(std::string_view digits_text, bool negative = false) {
  return (negative ? "-" : " ") + b(14 - digits_text.size()) + std::string(digits_text);
}

class ProductionByService : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240405093000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    masters();
  }
  static Response report(std::string_view from = "20240301", std::string_view to = "20240331",
                         std::string_view payer = "99", std::string_view prefix = "**") {
    return call("production-by-service", datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", payer, from, to, prefix}));
  }
};

// Every pass over vouchers of six class files: the lines kept, their sums
// cut to whole units, the categories, the payers in NIT order, the element
// values at their widths and the blank closing element.
TEST_F(ProductionByService, EveryPassAcrossTheClassFiles) {
  lay_class_files(period_vouchers());
  Response r = report();
  ASSERT_EQ(r.status, 200);
  json j = listing(r);
  ASSERT_TRUE(j.contains("Listado")) << r.body;
  const json& list = j["Listado"];
  const std::string name_a = "EPS SALUD TOTAL DEL NORTE Y DE";
  const std::string stars(30, '*');
  const std::vector<Expected> expected{
      {"SERVICIOS AMBULATORIOS", "2.1", "Consulta externa y procedimien", "2.1.01",
       "Consultas de medicina general ", amount("25000"), amount("1"), amount("25000"), name_a},
      {"APOYO DIAGNOSTICO", "5.2", "Imagenologia", "5.2.01", "Radiologia e imagenes diagnost", amount("70000"),
       amount("1"), amount("70000"), name_a},
      {"APOYO DIAGNOSTICO", "5.2", "Imagenologia", "5.2.02", "Ultrasonido", amount("50000"), amount("1"),
       amount("50000"), name_a},
      {"APOYO DIAGNOSTICO", "5.3", "Laboratorio clinico", "5.3.01", "Laboratorio clinico", amount("15000"),
       amount("2"), amount("30000"), name_a},
      {"APOYO TERAPEUTICO", "6.3", "Farmacia e insumos hospitalari", "6.3.01", "Servicio farmaceutico",
       amount("350"), amount("4"), amount("1400"), name_a},
      {"", "7.3", "Servicios de ambulancias", "7.3.02", "Transporte asistencial medical", amount("50", true),
       amount("2"), amount("100", true), name_a},
      {"QUIROFANOS Y SALAS DE PARTO", "4.2", "Sala de Partos Quirofanos", "4.2.04", "Cirugia general",
       amount("5500"), amount("1"), amount("5500"), stars},
  };
  ASSERT_EQ(list.size(), expected.size() + 1) << r.body;
  for (size_t i = 0; i < expected.size(); ++i) {
    const json& e = list[i];
    const Expected& x = expected[i];
    SCOPED_TRACE(x.code);
    EXPECT_EQ(e["DESCRIP_J"], x.heading + b(30 - std::string(x.heading).size()));
    EXPECT_EQ(e["COD_EDIT_11_J"], x.edit_code);
    EXPECT_EQ(e["DESCRIP1_J"], fit(x.group, 30));
    EXPECT_EQ(e["ANO_J"], "2024");
    EXPECT_EQ(e["COD_J"], x.code);
    EXPECT_EQ(e["DESCRIP2_J"], fit(x.label, 30));
    EXPECT_EQ(e["VALOR_J"], x.average);
    EXPECT_EQ(e["VALOR1_J"], x.quantity);
    EXPECT_EQ(e["VALOR2_J"], x.value);
    EXPECT_EQ(e["DESCRIP_TER_J"], x.payer);
  }
  // The list closes with an element of blank values.
  const json& closing = list.back();
  EXPECT_EQ(closing["COD_J"], b(6));
  EXPECT_EQ(closing["VALOR2_J"], b(15));
  EXPECT_EQ(closing["DESCRIP_TER_J"], b(30));
  // The element line is 328 bytes, then "]}" after the closing one.
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"Listado\":[");
  EXPECT_EQ(lines[1].size(), 328u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines.back().substr(327), " ]}");
  // Both work files were the request's own and are gone.
  for (const std::string& name : files_in_folder(local("C:\\ZELTRIO\\TEMP\\")))
    EXPECT_FALSE(name.rfind("ADMI", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".TMP") << name;
}

// One payer, one prefix: the vouchers of the other payer and of the other
// prefixes are left out; "GR" is counted under "01", never under "GR".
TEST_F(ProductionByService, PayerAndPrefixFilters) {
  lay_class_files(period_vouchers());
  json only_b = listing(report("20240301", "20240331", "900333444"));
  ASSERT_EQ(only_b["Listado"].size(), 2u);
  EXPECT_EQ(only_b["Listado"][0]["COD_J"], "4.2.04");
  json lab_under_01 = listing(report("20240301", "20240331", "99", "01"));
  std::vector<std::string> codes;
  for (const json& e : lab_under_01["Listado"]) codes.push_back(e["COD_J"]);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "5.3.01"), codes.end());
  expect_error_page(report("20240301", "20240331", "99", "GR"), "KQ-2", "08", "production-by-service");
}

// Nothing from the initial date on in any class file: "KQ-2" / "08"; only
// file 7 without one: the others still count.
TEST_F(ProductionByService, NoVoucherFromTheInitialDate) {
  lay_class_files(period_vouchers());
  expect_error_page(report("20250101", "20251231"), "KQ-2", "08", "production-by-service");
  json j = listing(report("20240321", "20240331"));
  ASSERT_EQ(j["Listado"].size(), 3u);  // 5201 and 5202 of class 3, and the closing element
}

// A missing class file is its "35" with the file's number as detail; a zero
// 10-digit item of the web configuration is a missing configuration.
TEST_F(ProductionByService, Errors) {
  lay_class_files(period_vouchers());
  remove_file(class_file('4'));
  Response r = report();
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "production-by-service2");

  namespace u = rec::usunet;
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  std::vector<Record> web = records_in(config, rec::ARCHIVO_USUNET);
  ASSERT_FALSE(web.empty());
  web[0].set(u::NUMERO, 0LL);
  write_records(config, rec::ARCHIVO_USUNET, {std::string(web[0].bytes())});
  expect_error_page(report(), "KQ-2", "Falta configurar usuarios", "production-by-service");
}

// ---- the older build ----------------------------------------------------------------

class ProductionByServiceOld : public ProductionByService {
 protected:
  static Response old_report(std::string_view to, std::string_view payer = "99") {
    return call("production-by-service-old",
                datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", payer, "202401", to, "**"}));
  }
  // The patient file in the older 6184-byte record.
  static void older_patients() {
    const std::string file = company_file("\\CONTROL\\KQ-PACIE.DAT");
    remove_file(file);
    Record p(rec::ARCHIVO_PACIENTES_6184);
    p.initialize();
    p.put(rec::pacientes_6184::COD, kPatient);
    p.put(rec::pacientes_6184::TIPO, "C");
    write_records(file, rec::ARCHIVO_PACIENTES_6184, {std::string(p.bytes())});
  }
};

// The single voucher file from its first record: item 7 "202403" skips every
// voucher of March and after, counts February and long before (no lower
// bound); COD_EDIT_11_J is the section digit and two blanks.
TEST_F(ProductionByServiceOld, TheSingleFileAndItsDateTest) {
  older_patients();
  std::vector<std::string> raw;
  for (auto [key, date] : {std::pair{"015000001", "20240315"}, {"015000002", "20240229"}, {"015000003", "20230101"},
                           {"015000004", "20240301"}}) {
    Record v = voucher(key, date, kPayerA);
    line(v, 1, "890201", 100, 1000000);
    raw.emplace_back(v.bytes());
  }
  write_records(company_file("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, raw);
  lay_class_files({});  // the class files play no part
  json j = listing(old_report("202403"));
  ASSERT_EQ(j["Listado"].size(), 2u);
  const json& e = j["Listado"][0];
  EXPECT_EQ(e["COD_EDIT_11_J"], "2  ");
  EXPECT_EQ(e["COD_J"], "2.1.01");
  EXPECT_EQ(e["VALOR1_J"], amount("2"));
  EXPECT_EQ(e["VALOR2_J"], amount("20000"));
}

// An empty voucher file: "08 TEMPORAL"; the current 12072-byte patient file
// does not open under the older description ("39").
TEST_F(ProductionByServiceOld, EmptyFileAndTheCurrentPatientFile) {
  older_patients();
  write_records(company_file("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, {});
  expect_error_page(old_report("202403"), "KQ-2", "08 TEMPORAL", "production-by-service");
  Record v = voucher("015000002", "20240229", kPayerA);
  line(v, 1, "883522", 100, 1000000);  // a code of no category
  write_records(company_file("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  expect_error_page(old_report("202403"), "KQ-2", "08 TEMPORAL2", "production-by-service");

  remove_file(company_file("\\CONTROL\\KQ-PACIE.DAT"));
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, kPatient);
  write_records(company_file("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, {std::string(p.bytes())});
  ErrorPage e = error_page(old_report("202403").body);
  EXPECT_EQ(e.statuscode, "39");
  EXPECT_EQ(e.programa_id, "production-by-service");
}

// A missing web configuration is made and answered as missing; the next
// request finds it (blank) and answers the same.
TEST_F(ProductionByServiceOld, MissingConfigurationIsMade) {
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  remove_file(config);
  expect_error_page(old_report("202403"), "KQ-2", "Falta configurar usuarios", "production-by-service");
  EXPECT_EQ(records_of(config, rec::ARCHIVO_USUNET).size(), 1u);
  expect_error_page(old_report("202403"), "KQ-2", "Falta configurar usuarios", "production-by-service");
}

}  // namespace
}  // namespace ips::test
