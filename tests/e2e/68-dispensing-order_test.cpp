// dispensing-order-report over HTTP on the demo root: a period's vouchers
// of the eight voucher files per voucher (by third party, in the three
// grouping modes and an unknown one) and per line (by article or group, the
// discount spread over the lines, unit factors, surgery as one line, the
// tariff descriptions through the invoice's agreement), the filters, the
// five payment columns and the errors.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/billed_items_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
using namespace billed_items;

constexpr const char* kId = "dispensing-order-report";

// The masters the lines are described by.
void lay_masters() {
  put(rec::ARCHIVO_TERCEROS, company(rec::ARCHIVO_TERCEROS.default_name), [](Record& t) {
    t.put(rec::terceros::NIT, kEps);
    t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL DEL CARIBE Y DEL ORIENTE S.A.");
  });
  put(rec::ARCHIVO_PACIENTES, company("\\CONTROL\\KQ-PACIE.DAT"), [](Record& p) {
    p.put(rec::pacientes::COD, "1001");
    p.put(rec::pacientes::_1ER_APEL, "GOMEZ");
    p.put(rec::pacientes::_1ER_NOM, "ANA MARIA");
  });
  put(rec::MAESTRO_ARTICULOS, company(rec::MAESTRO_ARTICULOS.default_name), [](Record& a) {
    a.put(rec::maesart::ART_CODIGO, "001ACETAMINOFEN 01");
    a.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG TABLETA");
    a.set(signed_digits(128, 6, 2), Decimal(1000, 2));  // ten units a billed unit
  });
  put(rec::ARCHIVO_GRUPOS, company(rec::ARCHIVO_GRUPOS.default_name), [](Record& g) {
    g.put(rec::grupos::LLAVE, "001");
    g.put(rec::grupos::DESCRIP, "MEDICAMENTOS");
  });
  put(rec::ARCHIVO_GR_SER, company(rec::ARCHIVO_GR_SER.default_name), [](Record& g) {
    g.put(rec::gr_ser::CODIGO, "87");
    g.put(rec::gr_ser::DESCRIPCION, "IMAGENOLOGIA");
  });
  put(rec::ARCHIVO_NUMERACION, company(rec::ARCHIVO_NUMERACION.default_name), [](Record& h) {
    h.put(rec::numeracion::LLAVE_NUM, "P000020");
    h.put(rec::numeracion::CONVENIO_NUM, "A1");
  });
  put(rec::ARCHIVO_TARIFAS, company(rec::ARCHIVO_TARIFAS.default_name), [](Record& t) {
    t.put(rec::tarifas::COD, "A1");
    t.put(rec::tarifas::CLASS_CODE(1), "T1");
  });
  for (const auto& [key, description] : std::vector<std::pair<std::string, std::string>>{
           {"T11870001000000", "RESONANCIA, CEREBRAL; SIMPLE"},  // the agreement's tariff of class 1
           {"SO5890201000000", "CONSULTA GENERAL"}})            // "SO": no invoice
    put(rec::ARCHIVO_TABLAS, company(rec::ARCHIVO_TABLAS.default_name), [&](Record& t) {
      t.put(rec::tablas::LLAVE, key);
      t.put(rec::tablas::DESCRIPTAB, description);
    });
}

class DispensingOrder : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_masters();
    lay_vouchers({
        {"010000001", "20240301", "E000010", {{"01ACETAMINOFEN 01", 250, 2000}, {"01IBUPROFENO   01", 250, 2000}},
         kEps, "OP10", "  ", 1000, 1900},
        {"012000002", "20240331", "E000010", {{"87000001000000   ", 100, 5000}}, kEps, "OP11"},
        {"012000003", "20240315", "X000030", {{"87000001000000   ", 100, 7000}}, kOther, "OP20"},
        {"015000004", "20240310", "C000040", {{"890201000000     ", 100, 3000}}, kEps, "OP10", "00"},
        {"011000005", "20240312", "P000020", {{"870001000000     ", 100, 30000}, {"870002000000     ", 100, 20000}},
         kEps, "OP10", "00", 5000},
        {"013000006", "20240313", "A000050", {{"87000001000000   ", 100, 9000}}, kEps, "OP10", "  ", 0, 0, 1},
        {"013000007", "20240401", "A000050", {{"87000001000000   ", 100, 9000}}},
        {"013000008", "20240229", "A000050", {{"87000001000000   ", 100, 9000}}},
    });
  }
  static Response report(std::string_view nit, std::string_view line_mode, std::string_view grouping,
                         std::string_view detail = " ", std::string_view op = "****", std::string_view group = "**") {
    return call(kId, datosh({kSession, kCompany, "\\CONTROL\\", nit, group, line_mode, grouping, detail, op,
                             "20240301", "20240331", "ABCD"}));
  }
};

TEST_F(DispensingOrder, PerVoucherByThirdParty) {
  const Response r = report("0000000099", "S", "3");
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"DATOS\":[");
  // The payer's vouchers: 30.00 + 19.00 VAT (40.00 less 10.00 discount and
  // the VAT), 50.00 cash; 30.00 credit; 500.00 less 50.00 hospital.
  const std::string eps = "{\"ORDEN_SALID\":\"" + b(10) + "\",\"CLIENTE\":\"0800111222\",\"DESCRIPCION\":\"" +
                          fit("EPS SALUD TOTAL DEL CARIBE Y D", 30) + "\",\"CANTIDAD\":\"" + count(4) +
                          "\",\"VALOR_CONT\":\"" + amt(4900 + 5000) + "\",\"VALOR_CRED\":\"" + amt(3000) +
                          "\",\"VALOR_HOSP\":\"" + amt(45000) + "\",\"VALOR_AMBU\":\"" + b(16) +
                          "\",\"VALOR_TRAN\":\"" + b(16) + "\",\"ARTICULO\":\"0" + b(17) + "\",\"CLASE\":\" \"," +
                          "\"ID_PACIENTE\":\"" + fit("1001", 15) + "\",\"DESCRIPCION_PACIENTE\":\"" +
                          fit("GOMEZ", 14) + " " + fit("ANA MARIA", 10) + "\",\"OPERADOR\":\"OP10\",\"CUENTA\":\"" +
                          b(7) + "\",\"NRO_COMPROBANTE\":\"000000\"},";
  EXPECT_EQ(lines[1], eps);
  EXPECT_EQ(lines[1].size(), 479u);
  const json l = list(r);
  ASSERT_EQ(l.size(), 3u);
  // A prefix of no column still counts; a third party without a record is its code.
  EXPECT_EQ(l[1]["CLIENTE"], kOther);
  EXPECT_EQ(l[1]["DESCRIPCION"], fit(kOther, 30));
  EXPECT_EQ(l[1]["CANTIDAD"], count(1));
  for (const char* k : {"VALOR_CONT", "VALOR_CRED", "VALOR_HOSP", "VALOR_AMBU", "VALOR_TRAN"})
    EXPECT_EQ(l[1][k], b(16)) << k;
  EXPECT_EQ(l[2]["CLIENTE"], b(10));  // the closing object
  EXPECT_EQ(lines[3].back(), '}');
  EXPECT_EQ(lines[4], "]}");
}

TEST_F(DispensingOrder, GroupingModesAndFilters) {
  struct Case {
    const char* what;
    std::string nit, grouping, op;
    std::vector<std::string> keys;  // ORDEN_SALID|CLASE|NRO_COMPROBANTE|CUENTA|OPERADOR of each record
  };
  const std::vector<Case> cases = {
      {"by discharge order and voucher", "0800111222", "1", "****",
       {"2024000077|0|000001|E000010|OP10", "2024000077|1|000005|P000020|OP10", "2024000077|2|000002|E000010|OP11",
        "2024000077|5|000004|C000040|OP10"}},
      {"by invoice", "0800111222", "2", "****",
       {"          |C|000040|C000040|OP10", "          |E|000010|E000010|OP10", "          |P|000020|P000020|OP10"}},
      {"a mode of its own keys as mode 3", "0800111222", "7", "****", {"          | |000000|       |OP10"}},
      {"an operator pattern", "0000000099", "1", "OP1*",
       {"2024000077|0|000001|E000010|OP10", "2024000077|1|000005|P000020|OP10", "2024000077|2|000002|E000010|OP11",
        "2024000077|5|000004|C000040|OP10"}},
      {"one operator: not shown", "0000000099", "1", "OP20", {"2024000077|2|000003|X000030|    "}},
      {"\"99\" unpadded is another code", "99", "1", "****", {}},
  };
  for (const Case& c : cases) {
    const json l = list(report(c.nit, "S", c.grouping, " ", c.op));
    std::vector<std::string> got;
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      const json& e = l[i];
      got.push_back(std::string(e["ORDEN_SALID"]) + "|" + std::string(e["CLASE"]) + "|" +
                    std::string(e["NRO_COMPROBANTE"]) + "|" + std::string(e["CUENTA"]) + "|" +
                    std::string(e["OPERADOR"]));
    }
    EXPECT_EQ(got, c.keys) << c.what;
  }
}

TEST_F(DispensingOrder, PerLineByArticleAndGroup) {
  struct Row {
    std::string articulo, descripcion;
    long long cantidad, cont, cred, hosp;
  };
  auto rows = [](const json& l) {
    std::vector<Row> got;
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      const json& e = l[i];
      auto cents = [&](const char* k) {
        const std::string s = e[k];
        return is_blank(s) ? 0LL : std::llround(std::stod(s) * 100);
      };
      const std::string q = e["CANTIDAD"];
      const std::string d = e["DESCRIPCION"];
      got.push_back(Row{std::string(e["ARTICULO"]), std::string(rtrim(d)),
                        is_blank(q) ? 0LL : std::stoll(q), cents("VALOR_CONT"), cents("VALOR_CRED"),
                        cents("VALOR_HOSP")});
    }
    return got;
  };
  // Article level: the factor 0.7500 takes 20.00 lines to 15.00; 2.50 units of
  // ten a unit are 25, of no factor 2; surgery one line of 450.00 described
  // by its first line under the invoice agreement's tariff (the comma and
  // semicolon blanked); class 5 under "SO".
  const std::vector<Row> article = rows(list(report("0000000099", "N", "3", "S")));
  const std::vector<std::tuple<std::string, std::string, long long, long long, long long, long long>> want = {
      {fit("01ACETAMINOFEN 01", 18), "ACETAMINOFEN 500 MG TABLETA", 25, 1500, 0, 0},
      {fit("01IBUPROFENO   01", 18), "001IBUPROFENO   01", 2, 1500, 0, 0},
      {fit("870001000000", 18), "RESONANCIA  CEREBRAL  SIMPLE", 1, 0, 0, 45000},
      // the X voucher's line meets the E voucher's: counted, without value
      {fit("87000001000000", 18), "870000010000", 2, 5000, 0, 0},
      {fit("890201000000", 18), "CONSULTA GENERAL", 1, 0, 3000, 0},
  };
  ASSERT_EQ(article.size(), want.size());
  std::map<std::string, const Row*> by_item;
  for (const Row& r : article) by_item[r.articulo + r.descripcion] = &r;
  for (const auto& [art, desc, q, cont, cred, hosp] : want) {
    const Row* r = by_item[art + desc];
    ASSERT_NE(r, nullptr) << art << " " << desc;
    EXPECT_EQ(r->cantidad, q) << art;
    EXPECT_EQ(r->cont, cont) << art;
    EXPECT_EQ(r->cred, cred) << art;
    EXPECT_EQ(r->hosp, hosp) << art;
  }
  // Group level (class 5 stays by article): the two drug lines in one record
  // of the group's name, 25 and then the whole part of 25 + 2.50.
  const std::vector<Row> group = rows(list(report("0800111222", "N", "3", " ", "****", "**")));
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[0].articulo, "01" + b(16));
  EXPECT_EQ(group[0].descripcion, "MEDICAMENTOS");
  EXPECT_EQ(group[0].cantidad, 27);
  EXPECT_EQ(group[0].cont, 3000);
  EXPECT_EQ(group[1].articulo, "87" + b(16));
  EXPECT_EQ(group[1].descripcion, "IMAGENOLOGIA");
  EXPECT_EQ(group[1].cantidad, 2);  // the surgery line and the imaging line
  EXPECT_EQ(group[2].articulo, fit("890201000000", 18));
  // The group filter takes the lines of one group.
  const std::vector<Row> drugs = rows(list(report("0800111222", "N", "3", "S", "****", "01")));
  ASSERT_EQ(drugs.size(), 2u);
  EXPECT_EQ(drugs[0].articulo.substr(0, 2), "01");
}

TEST_F(DispensingOrder, DiscountOverLinesWithoutValue) {
  // A positive discount over a zero line sum: the factor is 1.0000, the
  // request goes on.
  lay_vouchers({{"010000009", "20240305", "E000090", {{"01ACETAMINOFEN 01", 100, 0}}, kEps, "OP10", "  ", 500}});
  const json l = list(report("0000000099", "N", "3", "S"));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0]["CANTIDAD"], count(10));
  EXPECT_EQ(l[0]["VALOR_CONT"], b(16));
}

TEST_F(DispensingOrder, Errors) {
  lay_vouchers({});
  expect_error_page(report("0000000099", "S", "1"), "KQ-2", "08", kId);
  lay_vouchers({{"017000001", "20240305", "E000001", {{"01ACETAMINOFEN 01", 100, 100}}}});
  EXPECT_EQ(list(report("0000000099", "S", "1")).size(), 2u);  // only file 7 holds vouchers
  remove_file(company(voucher_class_relative('3')));
  ErrorPage e = error_page(report("0000000099", "S", "1").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-3.DAT"), std::string::npos) << e.datosrecibidos;
  remove_file(company(rec::ARCHIVO_TERCEROS.default_name));
  e = error_page(report("0000000099", "S", "1").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "dispensing-order-report TERCE");
}

}  // namespace
}  // namespace ips::test
