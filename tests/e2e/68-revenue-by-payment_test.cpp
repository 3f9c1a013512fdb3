// revenue-by-payment-report over HTTP on the demo root: a period's vouchers
// of the eight voucher files by service line and payment type, with and
// without voucher detail, the vouchers left out (re-billed, another third
// party, outside the period, a zero value, an unknown invoice prefix), the
// whole-peso value cut at each line, the names of a detail line, the general
// total, the "KQ-FACEX-" files, and the errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

constexpr const char* kId = "revenue-by-payment-report";
constexpr long long kEps = 800111222;
constexpr long long kSurgeon = 7000001;
constexpr long long kDoctor = 7000002;

std::string b(size_t k) { return std::string(k, ' '); }
std::string company(std::string_view relative) { return demo::Writer::company(relative); }
// A number's digits right-aligned in `width` blanks, no sign; zero all blanks.
std::string right(long long v, size_t width) {
  if (v == 0) return b(width);
  const std::string d = std::to_string(v < 0 ? -v : v);
  return b(width - d.size()) + d;
}
// The edited whole amount (14) and quantity (6).
std::string amount(long long v) { return right(v, 14); }
std::string quantity(long long q) { return right(q, 6); }

struct Voucher {
  std::string key, date, cta;
  std::vector<long long> lines;  // values in cents
  long long nit = kEps, refactura = 0, vat = 0, discount = 0;
  std::string patient = "1001";
};

std::string raw(const Voucher& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, x.key);
  v.put(fs::FECHA, x.date);
  v.put(fs::FACTURA, x.cta);
  v.set(fs::NIT, x.nit);
  v.put(fs::ID_HISTORIA, x.patient);
  v.set(fs::REFACTURA_CON_SIGNO, x.refactura);
  v.set(fs::VLR_IVA, Decimal(x.vat, 2));
  v.set(fs::VALOR_DES_CON_SIGNO, Decimal(x.discount, 2));
  v.set(fs::MED_CIR, kSurgeon);
  v.set(fs::MED_OTR, kDoctor);
  for (size_t i = 0; i < x.lines.size(); ++i) v.set(fs::VLR(static_cast<int>(i) + 1), Decimal(x.lines[i], 2));
  return std::string(v.bytes());
}

void lay_files(const std::vector<std::vector<Voucher>>& files, char type = 'A') {
  for (char d = '0'; d <= '7'; ++d) {
    std::vector<std::string> raws;
    for (const Voucher& v : files[static_cast<size_t>(d - '0')]) raws.push_back(raw(v));
    write_records(company(voucher_class_relative(d, type)), rec::FACTURA_SERVICIOS, raws);
  }
}

void lay_third_party(long long nit, std::string_view name) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, name);
  put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
}

class RevenueByPayment : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_third_party(kEps, "EPS SALUD TOTAL DEL CARIBE Y DEL ORIENTE S.A.");
    lay_third_party(kSurgeon, "CIRUJANO PRINCIPAL");
    lay_third_party(kDoctor, "MEDICO GENERAL");
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, "1001");
    p.put(rec::pacientes::_1ER_APEL, "GOMEZ");
    p.put(rec::pacientes::_1ER_NOM, "ANA");
    put_record(company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, p.bytes());
    std::vector<std::vector<Voucher>> files(8);
    files[0] = {
        {"010000001", "20240301", "E000001", {10099, 5099}, kEps, 0, 50},  // 100 + 50 (cut at each line), VAT .50
        {"010000002", "20240302", "C000002", {20000}},
        {"010000003", "20240331", "P000003", {30000}, kEps, 0, 0, 5000},  // 300 less 50
        {"010000004", "20240315", "X000004", {40000}},                    // no payment type: not counted
        {"010000005", "20240316", "E000005", {99}},                       // 0.99 is no peso: not counted
        {"010000006", "20240317", "E000006", {50000}, kEps, 1},           // re-billed
        {"010000007", "20240318", "E000007", {60000}, 900333444},         // another third party
        {"010000008", "20240229", "E000008", {70000}},                    // before the period
        {"010000009", "20240401", "E000009", {80000}},                    // after it: ends the file
    };
    files[1] = {{"011000010", "20240310", "T000010", {100000}, kEps, 0, 0, 0, "9999"}};
    files[5] = {{"015000011", "20240311", "A000011", {-25000}},  // a credit: counted, shown without sign
                {"025000011", "20240312", "A000012", {15000}}};  // the same class and number: one detail line
    lay_files(files);
  }
  static Response report(std::string_view fact = "S", std::string_view nit = "99", std::string_view from = "20240301",
                         std::string_view to = "20240331", std::string_view kind = "1") {
    return post(kId, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                      {"admin_w", "ABCD"},
                      {"tipo_fact", std::string(kind)},
                      {"fact", std::string(fact)},
                      {"fecha_inicial", std::string(from)},
                      {"fecha_final", std::string(to)},
                      {"nit", std::string(nit)}});
  }
  static json list(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json::array() : j["LISTADO"];
  }
};

TEST_F(RevenueByPayment, DetailLinesByServiceLineAndPaymentType) {
  const Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 9u) << r.body;
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  EXPECT_EQ(lines[8], "]}");
  // The first voucher's line, byte for byte: 455 characters with its comma.
  const std::string first = "{\"DESCRIPCION\":\"" + fit("VENTAS DE DROGUERIA", 20) + "\",\"FACT\":\"000001\"," +
                            "\"CANTIDAD1\":\"" + quantity(1) + "\",\"CONTADO\":\"" + amount(150) + "\"," +
                            "\"CANTIDAD2\":\"" + b(6) + "\",\"HOSPITALIZADOS\":\"" + b(14) + "\"," +
                            "\"CANTIDAD3\":\"" + b(6) + "\",\"AMBULATORIO\":\"" + b(14) + "\"," +
                            "\"CANTIDAD4\":\"" + b(6) + "\",\"ACCID. TRANSITO\":\"" + b(14) + "\"," +
                            "\"TOTAL\":\"" + amount(150) + "\",\"IDENTIFICACION\":\"" + fit("1001", 15) + "\"," +
                            "\"PACIENTE\":\"" + fit("GOMEZ ANA", 30) + "\",\"ENTIDAD\":\"" +
                            fit("EPS SALUD TOTAL DEL CARIBE Y D", 30) + "\",\"MEDICO\":\"" +
                            fit("MEDICO GENERAL", 30) + "\"},";
  EXPECT_EQ(lines[1].size(), 455u);
  EXPECT_EQ(lines[1], first);
  const json l = list(r);
  ASSERT_EQ(l.size(), 7u);
  struct Row {
    const char* line;
    const char* fact;
    long long cash_q, cash, hosp_q, hosp, amb_q, amb, tran_q, tran, total;
  };
  const std::vector<Row> rows = {
      {"VENTAS DE DROGUERIA", "000001", 1, 150, 0, 0, 0, 0, 0, 0, 150},
      {"VENTAS DE DROGUERIA", "000002", 1, 200, 0, 0, 0, 0, 0, 0, 200},  // credit counts as cash
      {"VENTAS DE DROGUERIA", "000003", 0, 0, 1, 250, 0, 0, 0, 0, 250},
      {"VENTAS DE DROGUERIA", "000007", 1, 600, 0, 0, 0, 0, 0, 0, 600},  // a third party without a record
      {"CIRUGIA", "000010", 0, 0, 0, 0, 0, 0, 1, 1000, 1000},
      {"CONSULTAS Y TERAPIAS", "000011", 0, 0, 0, 0, 2, -100, 0, 0, -100},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& w = rows[i];
    const json& e = l[i];
    EXPECT_EQ(e["DESCRIPCION"], fit(w.line, 20)) << i;
    EXPECT_EQ(e["FACT"], w.fact) << i;
    EXPECT_EQ(e["CANTIDAD1"], quantity(w.cash_q)) << i;
    EXPECT_EQ(e["CONTADO"], amount(w.cash)) << i;
    EXPECT_EQ(e["CANTIDAD2"], quantity(w.hosp_q)) << i;
    EXPECT_EQ(e["HOSPITALIZADOS"], amount(w.hosp)) << i;
    EXPECT_EQ(e["CANTIDAD3"], quantity(w.amb_q)) << i;
    EXPECT_EQ(e["AMBULATORIO"], amount(w.amb)) << i;
    EXPECT_EQ(e["CANTIDAD4"], quantity(w.tran_q)) << i;
    EXPECT_EQ(e["ACCID. TRANSITO"], amount(w.tran)) << i;
    EXPECT_EQ(e["TOTAL"], amount(w.total)) << i;
  }
  EXPECT_EQ(l[3]["ENTIDAD"], b(30));
  // Surgery takes the surgeon; a patient without a record has a blank name.
  EXPECT_EQ(l[4]["MEDICO"], fit("CIRUJANO PRINCIPAL", 30));
  EXPECT_EQ(l[4]["PACIENTE"], b(30));
  EXPECT_EQ(l[4]["IDENTIFICACION"], fit("9999", 15));
  // The general total: cash 3 for 950, hospital 1 for 250, outpatient 2 for
  // -100, traffic 1 for 1000; all 2100.
  const json& g = l[6];
  EXPECT_EQ(g["DESCRIPCION"], fit("TOTAL GENERAL", 20));
  EXPECT_EQ(g["FACT"], b(6));
  EXPECT_EQ(g["CANTIDAD1"], quantity(3));
  EXPECT_EQ(g["CONTADO"], amount(950));
  EXPECT_EQ(g["CANTIDAD2"], quantity(1));
  EXPECT_EQ(g["CANTIDAD3"], quantity(2));
  EXPECT_EQ(g["AMBULATORIO"], amount(100));
  EXPECT_EQ(g["CANTIDAD4"], quantity(1));
  EXPECT_EQ(g["TOTAL"], amount(2100));
  EXPECT_EQ(g["PACIENTE"], b(30));
  EXPECT_EQ(lines[7].back(), '}');  // no comma after the total
  // The work file is the request's own and goes with it.
  for (const auto& f : std::filesystem::directory_iterator(local("C:\\ZELTRIO\\TEMP\\")))
    EXPECT_EQ(f.path().filename().string().rfind("ABCD", 0), std::string::npos) << f.path();
}

TEST_F(RevenueByPayment, FiltersWithoutDetailAndTheOtherFiles) {
  struct Case {
    const char* what;
    std::string fact, nit, from, to, kind;
    std::vector<std::pair<std::string, long long>> lines;  // service line, total (general total last)
  };
  const std::vector<Case> cases = {
      {"no detail: one line a service line", "N", "99", "20240301", "20240331", "1",
       {{"VENTAS DE DROGUERIA", 1200}, {"CIRUGIA", 1000}, {"CONSULTAS Y TERAPIAS", -100}, {"TOTAL GENERAL", 2100}}},
      {"another third party", "N", "900333444", "20240301", "20240331", "1",
       {{"VENTAS DE DROGUERIA", 600}, {"TOTAL GENERAL", 600}}},
      {"one day", "N", "0800111222", "20240331", "20240331", "3",
       {{"VENTAS DE DROGUERIA", 250}, {"TOTAL GENERAL", 250}}},
      {"files positioned past the period end", "N", "99", "20240320", "20240330", "1", {{"TOTAL GENERAL", 0}}},
  };
  for (const Case& c : cases) {
    const json l = list(report(c.fact, c.nit, c.from, c.to, c.kind));
    std::vector<std::pair<std::string, long long>> got;
    for (const json& e : l) {
      const std::string total = e["TOTAL"];
      EXPECT_EQ(e["FACT"], b(6)) << c.what;
      EXPECT_EQ(e["ENTIDAD"], b(30)) << c.what;
      got.emplace_back(rtrim(std::string(e["DESCRIPCION"])), is_blank(total) ? 0 : std::stoll(total));
    }
    // The amounts carry no sign: compare the credit line by its digits.
    for (auto& [name, total] : got)
      if (name == "CONSULTAS Y TERAPIAS") total = -total;
    EXPECT_EQ(got, c.lines) << c.what;
  }
  // "tipo_fact" 2 reads the "KQ-FACEX-" files.
  std::vector<std::vector<Voucher>> facex(8);
  facex[7] = {{"017000001", "20240305", "A000001", {12300}}};
  lay_files(facex, 'B');
  const json l = list(report("N", "99", "20240301", "20240331", "2"));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0]["DESCRIPCION"], fit("PROMOCION Y PREVENC.", 20));
  EXPECT_EQ(l[0]["AMBULATORIO"], amount(123));
}

TEST_F(RevenueByPayment, Errors) {
  // Every voucher before the period start: no file positions.
  expect_error_page(report("S", "99", "20250101", "20250131"), "KQ-2", "08", kId);
  // A missing voucher file: its "35" with its name.
  remove_file(company(voucher_class_relative('3')));
  const ErrorPage e = error_page(report().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-3.DAT"), std::string::npos) << e.datosrecibidos;
  // An operator code that is no file name piece names no work file.
  const Response bad = post(kId, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                                  {"admin_w", "..\\X"},
                                  {"fecha_inicial", "20240301"},
                                  {"fecha_final", "20240331"},
                                  {"nit", "99"}});
  EXPECT_EQ(error_page(bad.body).statuscode, "35");
}

}  // namespace
}  // namespace ips::test
