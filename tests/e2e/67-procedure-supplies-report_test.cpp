// procedure-supplies-report over HTTP on the demo root: the selection of
// vouchers by class, date, doctor (the further professionals of class 1),
// client and invoice prefix; the classing and summing of their lines; the
// two listing orders with their subtotals and final line; the errors.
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
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

const std::string kPatient = "000000067100001";
const std::string kAbsent = "000000067100999";
const std::string kUnregistered = "000000000000001";
constexpr long long kEps = 800111222;     // on file
constexpr long long kOther = 900333444;   // not on file
const std::string kProc1 = "890201000000   00";
const std::string kProc2 = "890301000000   00";

std::string b(size_t k) { return std::string(k, ' '); }
std::string company(const Layout& l) { return demo::Writer::company(l.default_name); }

struct Line {
  std::string code;
  long long cents;
};
struct Voucher {
  std::string key, date, invoice;
  long long client;
  std::string patient;
  std::vector<Line> lines;
  std::string tariff = "  ";
  long long doctor = 0, total_cents = 0;
  std::vector<long long> further = {};
};

std::string raw(const Voucher& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, x.key);
  v.put(fs::FECHA, x.date);
  v.put(fs::FACTURA, x.invoice);
  v.set(fs::NIT, x.client);
  v.put(fs::ID_HISTORIA, x.patient);
  v.put(fs::TARIF, x.tariff);
  v.set(fs::MED_OTR, x.doctor);
  v.set(fs::VALOR_DES_CON_SIGNO, Decimal(x.total_cents, 2));
  const Field further[] = {fs::MED_CIR, fs::MED_AYU, fs::MED_ANE, fs::MED_INS};
  for (size_t k = 0; k < x.further.size(); ++k) v.set(further[k], x.further[k]);
  v.put(fs::DETALLE, "NOMBRE ESCRITO EN EL COMPROBANTE");
  for (size_t i = 0; i < x.lines.size(); ++i) {
    v.put(fs::ART(static_cast<int>(i) + 1), x.lines[i].code);
    v.set(fs::VLR(static_cast<int>(i) + 1), Decimal(x.lines[i].cents, 2));
  }
  return std::string(v.bytes());
}

// The vouchers of March 2024 and one of April.
std::vector<Voucher> vouchers() {
  return {
      {"010000001", "20240301", "E000100", kEps, kPatient, {{"AB0000000000001AA", 100050}}},  // a drug
      // two procedures of the invoice's agreement: the later one's description
      {"012000002", "20240305", "E000100", kEps, kAbsent, {{kProc1, 5000099}, {kProc2, 2000000}}},
      // supplies of class 3 and a procedure of no tariff entry (no header: "SO")
      {"013000003", "20240310", "P000200", kOther, kUnregistered,
       {{"XM0000000000001AA", 30000}, {"XX0000000000002AA", 20000}, {"AB0000000000009AA", 10000}}, "00"},
      {"015000004", "20240315", "X000300", kEps, kPatient, {{kProc1, 500000}}},  // a prefix of no sum
      // a positive and a larger negative drug line: the magnitude of the sum
      {"010000005", "20240331", "A000400", kEps, kPatient, {{"AB0000000000001AA", 1000}, {"AB0000000000001AA", -3050}}},
      // class 1: line 1 recomputed from the total, or the line of the
      // selected professional under line 1's code
      {"011000007", "20240320", "T000500", kEps, kPatient,
       {{kProc1, 70000}, {"QQ0000000000000AA", 10000}, {"QQ0000000000000AA", 20000}, {"QQ0000000000000AA", 40000},
        {"QQ0000000000000AA", 80000}, {"QQ0000000000000AA", 160000}},
       "T1", 1111, 1000000, {2222, 3333, 4444, 5555}},
      {"017000006", "20240401", "E000100", kEps, kPatient, {{"XM0000000000001AA", 100}}},  // after the range
  };
}

void lay(const std::vector<Voucher>& list) {
  std::vector<std::string> raws;
  for (const Voucher& v : list) raws.push_back(raw(v));
  write_records(demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, raws);
  for (const Layout* l : {&rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_GR_SER, &rec::MAESTRO_ARTICULOS})
    if (records_of(company(*l), *l).empty()) write_records(company(*l), *l, {});

  std::vector<std::string> tables;
  auto entry = [&](std::string_view key, std::string_view description, std::string_view division) {
    Record t(rec::ARCHIVO_TABLAS);
    t.initialize();
    t.put(rec::tablas::LLAVE, key);
    t.put(rec::tablas::DESCRIPTAB, description);
    t.put(rec::tablas::DIVTAB, division);
    tables.emplace_back(t.bytes());
  };
  entry("T12890201000000", "CONSULTA GENERAL", "D1");
  entry("T12890301000000", "CONSULTA ESPECIALISTA", "D2");
  entry("T11890201000000", "CIRUGIA MENOR", "D1");
  write_records(company(rec::ARCHIVO_TABLAS), rec::ARCHIVO_TABLAS, tables);

  Record agreement(rec::ARCHIVO_TARIFAS);
  agreement.initialize();
  agreement.put(rec::tarifas::COD, "A1");
  agreement.put(rec::tarifas::CLASS_CODE(2), "T1");
  write_records(company(rec::ARCHIVO_TARIFAS), rec::ARCHIVO_TARIFAS, {std::string(agreement.bytes())});
  Record header(rec::ARCHIVO_NUMERACION);
  header.initialize();
  header.put(rec::numeracion::LLAVE_NUM, "E000100");
  header.put(rec::numeracion::CONVENIO_NUM, "A1");
  write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, {std::string(header.bytes())});

  Record eps(rec::ARCHIVO_TERCEROS);
  eps.initialize();
  eps.set(rec::terceros::NIT, kEps);
  eps.put(rec::terceros::NOMBRE, "EPS SANITAS SA");
  put_record(company(rec::ARCHIVO_TERCEROS), rec::ARCHIVO_TERCEROS, eps.bytes());
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, kPatient);
  p.put(rec::pacientes::NOMBRE, "RODRIGUEZGARCIAPEREZ          ANA         MARIA");
  put_record(company(rec::ARCHIVO_PACIENTES), rec::ARCHIVO_PACIENTES, p.bytes());
}

using Fields = std::map<std::string, std::string>;

class ProcedureSupplies : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay(vouchers());
  }
  static Response report(const Fields& changed = {}) {
    Fields f{{"admin_w", "ADMI"},          {"fecha_inicial", "20240301"}, {"fecha_final", "20240331"},
             {"tipo_w", "*"},              {"drog_w", "S"},               {"grupo_w", "**"},
             {"cod_art_w", "*"},           {"clase_w", "  "},             {"prefijo_w", "*"},
             {"cliente_w", "0000000099"},  {"medico_w", "0000000099"},    {"div_w", "**"},
             {"total-ent-w", "N"}};
    for (const auto& [k, v] : changed) f[k] = v;
    std::vector<std::pair<std::string, std::string>> form{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}};
    for (const auto& [k, v] : f) form.emplace_back(k, v);
    return post("procedure-supplies-report", form);
  }
  static json list(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json::object() : j["LISTADO"];
  }
  // The voucher numbers of the detail lines (neither subtotal nor final line).
  static std::vector<std::string> numbers(const json& l) {
    std::vector<std::string> n;
    for (const json& e : l)
      if (e["FECHA"] != "SUB-TO" && e["FECHA"] != b(6)) n.push_back(e["COMPROBANTE"]);
    return n;
  }
};

std::string amount(std::string_view edited) { return b(12 - edited.size()) + std::string(edited); }

// The five kept vouchers in voucher order with their names, descriptions,
// kind sums, the client's name or code, then the final line and the empty
// object.
TEST_F(ProcedureSupplies, LinesOfEveryVoucherInVoucherOrder) {
  Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = list(r);
  ASSERT_EQ(l.size(), 7u) << r.body;
  struct Row {
    const char* number;
    const char* cl;
    const char* factura;
    std::string patient, description, entity, proced, supplies, total;
  };
  const Row rows[] = {
      {"000001", "0", "000100", "RODRIGUEZGARCIA  ANA", b(30), "EPS SANITA", b(12), amount("1,000"), amount("1,000")},
      {"000002", "2", "000100", kAbsent + b(5), "CONSULTA ESPECIALISTA" + b(9), "EPS SANITA", amount("70,000"), b(12),
       amount("70,000")},
      {"000003", "3", "000200", "NOMBRE ESCRITO EN EL", "AB0000000000" + b(18), "0900333444", amount("100"),
       amount("500"), amount("600")},
      {"000005", "0", "000400", "RODRIGUEZGARCIA  ANA", b(30), "EPS SANITA", b(12), amount("20"), amount("20")},
      // line 1: the total less lines 2 to 6, under the class-1 entry
      {"000007", "1", "000500", "RODRIGUEZGARCIA  ANA", "CIRUGIA MENOR" + b(17), "EPS SANITA", amount("6,900"), b(12),
       amount("6,900")},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(rows[i].number);
    const json& e = l[i];
    EXPECT_EQ(e["FECHA"], "202403");
    EXPECT_EQ(e["COMPROBANTE"], rows[i].number);
    EXPECT_EQ(e["CL"], rows[i].cl);
    EXPECT_EQ(e["FACTURA"], rows[i].factura);
    EXPECT_EQ(e["PACIENTE"], rows[i].patient);
    EXPECT_EQ(e["PROCEDIMIENTO"], rows[i].description);
    EXPECT_EQ(e["ENTIDAD"], rows[i].entity);
    EXPECT_EQ(e["VLR_PROCED"], rows[i].proced);
    EXPECT_EQ(e["VLR_INSUMOS"], rows[i].supplies);
    EXPECT_EQ(e["TOTAL"], rows[i].total);
  }
  EXPECT_EQ(l[5]["FECHA"], "SUB-TO");
  EXPECT_EQ(l[5]["COMPROBANTE"], "     5");
  EXPECT_EQ(l[5]["VLR_PROCED"], amount("77,000"));
  EXPECT_EQ(l[5]["VLR_INSUMOS"], amount("1,520"));
  EXPECT_EQ(l[5]["TOTAL"], amount("78,520"));
  EXPECT_EQ(l[5]["ENTIDAD"], "EPS SANITA");  // the last detail line's
  EXPECT_EQ(l[6]["FECHA"], b(6));
  EXPECT_EQ(l[6]["TOTAL"], b(12));

  // The object's fixed form, four blanks before the total's value.
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  EXPECT_EQ(lines[1], "{\"FECHA\":\"202403\",\"CL\":\"0\",\"COMPROBANTE\":\"000001\",\"FACTURA\":\"000100\","
                      "\"PACIENTE\":\"RODRIGUEZGARCIA  ANA\",\"PROCEDIMIENTO\":\"" + b(30) +
                          "\",\"ENTIDAD\":\"EPS SANITA\",\"VLR_PROCED\":\"" + b(12) + "\",\"VLR_INSUMOS\":\"" +
                          amount("1,000") + "\",\"TOTAL\":    \"" + amount("1,000") + "\"},");
  EXPECT_EQ(lines.back(), "]}");
}

// The selection's tests, each alone: the voucher numbers listed (none: the
// answer "08").
TEST_F(ProcedureSupplies, SelectionByClassDateDoctorClientAndPrefix) {
  struct Case {
    const char* what;
    Fields fields;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"every voucher", {}, {"000001", "000002", "000003", "000005", "000007"}},
      {"no drugs", {{"drog_w", "N"}}, {"000002", "000003", "000007"}},
      {"drugs with a lower-case n", {{"drog_w", "n"}}, {"000001", "000002", "000003", "000005", "000007"}},
      {"class 0", {{"tipo_w", "0"}, {"drog_w", "N"}}, {"000001", "000005"}},
      {"prefix C stands for E", {{"prefijo_w", "C"}}, {"000001", "000002"}},
      {"prefix E", {{"prefijo_w", "E"}}, {"000001", "000002"}},
      {"prefix P", {{"prefijo_w", "P"}}, {"000003"}},
      {"prefix e", {{"prefijo_w", "e"}}, {}},
      {"one client", {{"cliente_w", "900333444"}}, {"000003"}},
      {"a further professional", {{"medico_w", "4444"}}, {"000007"}},
      {"the own doctor", {{"medico_w", "1111"}}, {"000007"}},
      {"no such doctor", {{"medico_w", "7777"}}, {}},
      {"a part of the month", {{"fecha_inicial", "20240305"}, {"fecha_final", "20240315"}}, {"000002", "000003"}},
      {"the bounds included", {{"fecha_inicial", "20240331"}}, {"000005"}},
      {"a first date after the last", {{"fecha_inicial", "20240310"}, {"fecha_final", "20240301"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Response r = report(c.fields);
    if (c.numbers.empty()) {
      expect_error_page(r, "KQ-2", "08", "procedure-supplies-report");
      continue;
    }
    EXPECT_EQ(numbers(list(r)), c.numbers) << r.body;
  }
}

// The line rules: the selected professional's line, the division filter
// (a procedure without its tariff entry has a blank division), the group
// and code filters.  Each case: number, procedures and supplies values.
TEST_F(ProcedureSupplies, LineRulesByProfessionalDivisionGroupAndCode) {
  struct Row {
    std::string number, proced, supplies, description;
  };
  struct Case {
    const char* what;
    Fields fields;
    std::vector<Row> rows;
  };
  const std::string general = "CONSULTA GENERAL" + b(14), specialist = "CONSULTA ESPECIALISTA" + b(9);
  const Case cases[] = {
      {"position 4 counts line 4 under line 1's code",
       {{"medico_w", "4444"}},
       {{"000007", amount("400"), b(12), "CIRUGIA MENOR" + b(17)}}},
      {"the own doctor counts line 1", {{"medico_w", "1111"}}, {{"000007", amount("700"), b(12), "CIRUGIA MENOR" + b(17)}}},
      // a line passed over by the division still sets the description
      {"division D1",
       {{"div_w", "D1"}},
       {{"000002", amount("50,000"), b(12), specialist}, {"000007", amount("6,900"), b(12), "CIRUGIA MENOR" + b(17)}}},
      {"blank division: drugs, supplies and a procedure without its entry",
       {{"div_w", "  "}},
       {{"000001", b(12), amount("1,000"), b(30)},
        {"000003", amount("100"), amount("500"), "AB0000000000" + b(18)},
        {"000005", b(12), amount("20"), b(30)}}},
      // the prefix sums count the group's lines, the kind sums every line
      {"group XM", {{"grupo_w", "XM"}}, {{"000003", amount("100"), amount("500"), "AB0000000000" + b(18)}}},
      {"one article", {{"grupo_w", "XM"}, {"cod_art_w", "0000000000001"}, {"clase_w", "AA"}},
       {{"000003", b(12), amount("300"), b(30)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Response r = report(c.fields);
    const json l = list(r);
    ASSERT_EQ(l.size(), c.rows.size() + 2) << r.body;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(l[i]["COMPROBANTE"], c.rows[i].number);
      EXPECT_EQ(l[i]["VLR_PROCED"], c.rows[i].proced);
      EXPECT_EQ(l[i]["VLR_INSUMOS"], c.rows[i].supplies);
      EXPECT_EQ(l[i]["PROCEDIMIENTO"], c.rows[i].description);
    }
  }
}

// Client order: the client's records in the order written, a subtotal after
// each client, the last one's too, then the final line.
TEST_F(ProcedureSupplies, ClientOrderWithSubtotals) {
  Response r = report({{"total-ent-w", "S"}});
  const json l = list(r);
  ASSERT_EQ(l.size(), 9u) << r.body;
  const std::vector<std::string> order = {"000001", "000002", "000007", "000005", "     4", "000003", "     1"};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(l[i]["COMPROBANTE"], order[i]) << i;
  EXPECT_EQ(l[4]["VLR_PROCED"], amount("76,900"));
  EXPECT_EQ(l[4]["VLR_INSUMOS"], amount("1,020"));
  EXPECT_EQ(l[4]["TOTAL"], amount("77,920"));
  EXPECT_EQ(l[4]["ENTIDAD"], "EPS SANITA");
  EXPECT_EQ(l[6]["TOTAL"], amount("600"));
  EXPECT_EQ(l[6]["ENTIDAD"], "0900333444");
  EXPECT_EQ(l[7]["FECHA"], "SUB-TO");
  EXPECT_EQ(l[7]["COMPROBANTE"], "     5");
  EXPECT_EQ(l[7]["TOTAL"], amount("78,520"));
  // a lower-case "s" is the voucher order
  EXPECT_EQ(numbers(list(report({{"total-ent-w", "s"}}))),
            (std::vector<std::string>{"000001", "000002", "000003", "000005", "000007"}));
}

// A second voucher of the same month, number and client adds its sums to
// the stored record; the first one's texts stay.
TEST_F(ProcedureSupplies, SameMonthNumberAndClientAddUp) {
  std::vector<Voucher> list_ = vouchers();
  list_.push_back({"992000002", "20240306", "E000100", kEps, kPatient, {{kProc1, 123400}}, "T1"});
  lay(list_);
  const json l = list(report());
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[1]["COMPROBANTE"], "000002");
  EXPECT_EQ(l[1]["VLR_PROCED"], amount("71,234"));
  EXPECT_EQ(l[1]["PACIENTE"], kAbsent + b(5));
  EXPECT_EQ(l[1]["CL"], "2");
  EXPECT_EQ(l[5]["VLR_PROCED"], amount("78,234"));
}

TEST_F(ProcedureSupplies, Errors) {
  // no voucher on or after the first date
  expect_error_page(report({{"fecha_inicial", "20250101"}, {"fecha_final", "20251231"}}), "KQ-2", "08",
                    "procedure-supplies-report");
  // an inventory-group file that is not there
  remove_file(company(rec::ARCHIVO_GRUPOS));
  Response r = report();
  EXPECT_EQ(error_page(r.body).statuscode.substr(0, 2), "35") << r.body;
}

}  // namespace
}  // namespace ips::test
