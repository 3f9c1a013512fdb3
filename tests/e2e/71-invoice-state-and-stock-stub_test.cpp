// invoice-state-report and stock-voucher-report-stub over HTTP on the demo
// root: the payer check, the report build per company class over a journal,
// headers and vouchers (rows compared and parsed as JSON), the checks of
// the form fields and of the work file's name, two builds on one name at
// once, and the stub's modes and refused paths.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-invent.h"
#include "records/regcont.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

const std::string kEps = "0800111222";
const std::string kOther = "0900333444";
const std::string kEvery = "0000000099";
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\ESTADO-FACTURAS.DAT";

std::string b(size_t k) { return std::string(k, ' '); }
std::string company(std::string_view relative) { return demo::Writer::company(relative); }

std::string entry(std::string_view account, std::string_view nit, std::string_view doc7, std::string_view type,
                  int number, std::string_view seq, long long cents, std::string_view invoice = "") {
  Record e(rec::MOVIMIENTO_DIARIO);
  e.initialize();
  e.put(0, 11, std::string(account) + "0000000");
  e.put(11, 10, nit);
  e.put(21, 7, doc7);
  e.put(28, 6, "240301");
  e.put(34, 3, std::string(type) + " ");
  e.put(37, 5, digits(number, 5));
  e.put(42, 3, seq);
  if (!invoice.empty()) e.put(49, 6, invoice);
  e.set(rec::movimiento_diario::VALOR, Decimal(cents, 2));
  return std::string(e.bytes());
}

Record header(std::string_view key, std::string_view nit, std::string_view admitted, std::string_view discharged,
              std::string_view state, std::string_view parent) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::NIT_NUM, nit);
  h.put(n::FECHA_ING, admitted);
  h.put(n::FECHA_RET, discharged);
  h.put(n::ESTADO_NUM, state);
  h.put(n::FACTCAPIT_NUM, parent);
  h.put(n::DESCRIP_NUM, "DESCRIPCION DE LA CUENTA");
  return h;
}

void set_class(char klass) {
  const std::string name = company("\\CONTROL\\KQ-ARCHUSU.DAT");
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(name, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, std::string(1, klass));
  put_record(name, rec::ARCHIVO_USUARIOS, c.bytes());
}

void set_period(std::string_view year, std::string_view month) {
  Record r(rec::REGCONT);
  r.initialize();
  r.put(rec::regcont::ANO_CONTROL, year);
  r.put(20, 6, "24" + std::string(month) + "00");
  write_records(company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {std::string(r.bytes())});
}

class InvoiceState : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    set_class('1');
    set_period("2024", "03");
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.put(rec::terceros::NIT, kEps);
    t.put(rec::terceros::NOMBRE, "EPS SANITAS SA");
    put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
    write_records(company("\\CONTROL\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO,
                  {entry("1305", kEps, "0000100", "40", 1, "001", 100000),
                   entry("1305", kEps, "012345 ", "40", 2, "001", 20000),  // five digits and a blank
                   entry("1305", kEps, "0012345", "40", 3, "001", 30000),
                   entry("1305", kEps, "0000001", "1F", 4, "001", 5000, "000777"),
                   entry("1305", kEps, "0000200", "34", 5, "001", 7000),
                   entry("1305", kEps, "0000300", "40", 6, "ZZ ", -1000),  // a negative "ZZ " entry
                   entry("1305", kOther, "0000400", "40", 7, "001", 4000),
                   entry("1305", kEps, "0000450", "99", 8, "001", 4000),  // a type of no invoice
                   entry("1306", kEps, "0000460", "40", 9, "001", 4000),
                   entry("1319", kEps, "0000470", "40", 10, "001", 100),
                   entry("1384", kEps, "0000480", "40", 11, "001", 100),
                   entry("1409", kEps, "0000500", "40", 12, "001", 100),
                   entry("1470", kEps, "0000600", "40", 13, "001", 100)});
    Record h1 = header("P000100", kEps, "20240305", "00000000", "1", "P000100");
    h1.put(n::FECHA_FACT(1), "202403");
    h1.set(n::VLR_FACT(1), Decimal(80000, 2));
    h1.put(n::FECHA_FACT(2), "202402");
    h1.set(n::VLR_FACT(2), Decimal(10000, 2));  // another period of a P invoice
    h1.put(n::FECHA_ABON(1), "20240310");
    h1.put(n::SECU_ABON(1), "00000000ZZ ");
    h1.set(n::VLR_ABON(1), Decimal(-10000, 2));
    Record h2 = header("A000600", kEps, "20240310", "00000000", "0", "P000100");
    h2.put(n::FECHA_FACT(1), "202401");
    h2.set(n::VLR_FACT(1), Decimal(30000, 2));  // every period of an A invoice
    h2.put(916, 9, "000000050");
    Record h3 = header("A000700", kEps, "20240315", "20240415", "0", "A000000");  // discharged later
    h3.put(n::FECHA_FACT(1), "202403");
    h3.set(n::VLR_FACT(1), Decimal(30000, 2));
    Record h4 = header("F000800", kOther, "20240320", "20240325", "2", "F000000");
    h4.put(n::FECHA_FACT(1), "202403");
    h4.set(n::VLR_FACT(1), Decimal(10000, 2));
    Record h5 = header("A000900", kEps, "20240401", "00000000", "0", "A000000");
    h5.put(n::FECHA_FACT(1), "202404");
    h5.set(n::VLR_FACT(1), Decimal(10000, 2));
    std::vector<std::string> headers;
    for (const Record& h : {h1, h2, h3, h4, h5}) headers.emplace_back(h.bytes());
    write_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
    auto v = [](std::string_view key, std::string_view date, std::string_view invoice) {
      Record r(rec::FACTURA_SERVICIOS);
      r.initialize();
      r.put(fs::LLAVE, key);
      r.put(fs::FECHA, date);
      r.put(fs::FACTURA, invoice);
      r.put(fs::NIT, kOther);
      r.put(fs::SECU_ABON_SALUD(1), "AB123456789");
      return std::string(r.bytes());
    };
    write_records(company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS,
                  {v("011000000", "20240229", "E000111"), v("011000001", "20240305", "E000777"),
                   v("011000002", "20240306", "C000888"), v("011000003", "20240307", "P000100"),
                   v("011000004", "20240401", "E000999")});
  }
  static Response build(const std::string& nit, const std::map<std::string, std::string>& changed = {}) {
    std::map<std::string, std::string> f{{"PASO", "2"}, {"NIT", nit}, {"TEMPORAL", kTemp}, {"HOSPITALIZACION", "S"}};
    for (const auto& [k, val] : changed) f[k] = val;
    Fields out{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}};
    for (const auto& [k, val] : f) out.emplace_back(k, val);
    return post("invoice-state-report", out);
  }
  static json rows(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json::array() : j["DATOS"];
  }
  static std::vector<std::string> keys(const json& l) {
    std::vector<std::string> k;
    for (size_t i = 0; i + 1 < l.size(); ++i) k.push_back(l[i]["FACTURA"]);
    return k;
  }
};

std::string money(std::string_view whole, std::string_view cents = "00", bool minus = false) {
  return std::string(minus ? "-" : " ") + b(12 - whole.size()) + std::string(whole) + "." + std::string(cents);
}

TEST_F(InvoiceState, OnePayerRows) {
  Response r = build(kEps);
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = rows(r);
  EXPECT_EQ(keys(l), (std::vector<std::string>{" 000200", "A000600", "E000777", "P000100", "P012345"})) << r.body;
  ASSERT_EQ(l.size(), 6u);
  const json& p100 = l[3];
  EXPECT_EQ(p100["NIT"], kEps);
  EXPECT_EQ(p100["CLIENTE"], "EPS SANITAS SA" + b(16));
  EXPECT_EQ(p100["VALOR_CONTABILIDAD"], money("1000"));
  EXPECT_EQ(p100["VALOR_FACTURACION"], money("700"));
  EXPECT_EQ(p100["DIFERENCIA"], money("300", "00", true));
  EXPECT_EQ(p100["ESTADO_FACTURA"], "CERRADA");
  EXPECT_EQ(p100["TIPO_FACTURA"], "MADRE CAPITA");
  EXPECT_EQ(p100["FECHA_INGRESO"], "20240305");
  EXPECT_EQ(p100["COMPROBANTE"], "  0000000");
  EXPECT_EQ(p100["DOCUMENTO"], b(15));
  const json& a600 = l[1];
  EXPECT_EQ(a600["VALOR_FACTURACION"], money("250"));
  EXPECT_EQ(a600["VALOR_CONTABILIDAD"], b(16));
  EXPECT_EQ(a600["ESTADO_FACTURA"], "ABIERTA");
  EXPECT_EQ(a600["TIPO_FACTURA"], "HIJA CAPITA ");
  EXPECT_EQ(l[4]["VALOR_CONTABILIDAD"], money("500")) << "12345 and a blank book as 012345";
  EXPECT_EQ(l[4]["ESTADO_FACTURA"], "SIN SAL");
  EXPECT_EQ(l[4]["VALOR_FACTURACION"], b(16));
  EXPECT_EQ(l[4]["DIFERENCIA"], money("500", "00", true));
  EXPECT_EQ(l[4]["CLIENTE"], "EPS SANITAS SA" + b(16));
  EXPECT_EQ(l[5]["FACTURA"], b(7));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_EQ(lines[0], "{\"DATOS\":[");
  EXPECT_EQ(lines[1].size(), 385u);
  EXPECT_EQ(lines.back(), "]}");
  EXPECT_TRUE(files::file_exists(kTemp)) << "the work file stays in place";
}

TEST_F(InvoiceState, EveryPayerWithVouchers) {
  const json l = rows(build(kEvery));
  EXPECT_EQ(keys(l), (std::vector<std::string>{" 000200", "A000600", "E000777", "E000888", "F000800", "P000100",
                                               "P000400", "P012345"}));
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[2]["COMPROBANTE"], "011000001");
  EXPECT_EQ(l[2]["SECUENCIA"], "AB1234567");
  EXPECT_EQ(l[2]["ESTADO_FACTURA"], "CERRADA");
  EXPECT_EQ(l[2]["FECHA_RETIRO"], "20240305");
  EXPECT_EQ(l[3]["NIT"], kOther);
  EXPECT_EQ(l[3]["COMPROBANTE"], "  0000000");
  EXPECT_EQ(l[3]["FECHA_INGRESO"], "20240306");
  EXPECT_EQ(l[4]["ESTADO_FACTURA"], "ANULADA");
  EXPECT_EQ(l[4]["TIPO_FACTURA"], "EVENTO" + b(6));
  EXPECT_EQ(l[4]["CLIENTE"], "DESCRIPCION DE LA CUENTA" + b(6)) << "the header's description";
}

TEST_F(InvoiceState, GroupsByCompanyClassAndPeriods) {
  struct Case {
    char klass;
    std::vector<std::string> journal;  // the keys of state "SIN SAL"
  };
  const Case cases[] = {{'1', {" 000200", "E000777", "P012345"}},
                        {'2', {"P000500"}},
                        {'4', {"P000500", "P000600"}},
                        {'6', {"P000470", "P000480"}},
                        {'X', {" 000200", "E000777", "P012345"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.klass);
    set_class(c.klass);
    const json l = rows(build(kEps));
    std::vector<std::string> journal;
    for (size_t i = 0; i + 1 < l.size(); ++i)
      if (l[i]["ESTADO_FACTURA"] == "SIN SAL") journal.push_back(l[i]["FACTURA"]);
    EXPECT_EQ(journal, c.journal);
  }
  // no header admitted in or after the period: the journal's invoices are
  // listed all the same
  set_class('1');
  set_period("2024", "12");
  EXPECT_EQ(keys(rows(build(kEps))), (std::vector<std::string>{" 000200", "E000777", "P000100", "P012345"}));
}

TEST_F(InvoiceState, ChecksInTheirOrder) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> fields;
    std::string text;
  };
  const Case cases[] = {
      {"a blank step", {{"PASO", ""}}, "PASO INVALIDO"},
      {"a blank NIT before the step", {{"PASO", "3"}, {"NIT", ""}}, "FALTA NIT POR DEFINIR"},
      {"another step", {{"PASO", "3"}}, "PASO NO DEFINIDO"},
      {"a blank work file", {{"TEMPORAL", ""}}, "FALTA NOMBRE DEL TEMPORAL"},
      {"another folder", {{"TEMPORAL", "C:\\OTRA\\ESTADO.DAT"}}, "FALTA NOMBRE DEL TEMPORAL"},
      {"a folder below", {{"TEMPORAL", "C:\\ZELTRIO\\TEMP\\SUB\\ESTADO.DAT"}}, "FALTA NOMBRE DEL TEMPORAL"},
      {"a climb", {{"TEMPORAL", "C:\\ZELTRIO\\TEMP\\.."}}, "FALTA NOMBRE DEL TEMPORAL"},
      {"no stay", {{"HOSPITALIZACION", ""}}, "FALTA HOSPITALIZACION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_error_page(build(kEps, c.fields), "KQ-1", c.text, "invoice-state-report");
  }
  // the folder compared without regard to case
  EXPECT_EQ(build(kEps, {{"TEMPORAL", "c:\\zeltrio\\temp\\estado.dat"}}).status, 200);
  // the payer check
  EXPECT_EQ(filled_lines_of(build(kEps, {{"PASO", "1x"}}).body)[0], "\"PROCESO TERMINADO\"");
  expect_error_page(build("0700700700", {{"PASO", "1"}}), "KQ-1", "08", "invoice-state-report");
  // a control file without a record, then none: its file errors, before the
  // work file's name is looked at
  write_records(company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {});
  EXPECT_EQ(error_page(build(kEps).body).statuscode, "10");
  remove_file(company("\\CONTROL\\KQ-REGCONT.DAT"));
  EXPECT_EQ(error_page(build(kEps, {{"TEMPORAL", ""}}).body).statuscode, "35");
}

TEST_F(InvoiceState, TwoBuildsOnOneWorkFile) {
  const std::string want = build(kEvery).body;
  Fields f{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
           {"PASO", "2"},
           {"NIT", kEvery},
           {"TEMPORAL", kTemp},
           {"HOSPITALIZACION", "S"}};
  const std::string body = url_encode(f);
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 2; ++t)
    clients.emplace_back([&] {
      HttpConnection c(host().port());
      for (int i = 0; i < 3; ++i) {
        Response r = c.request("POST", "/invoice-state-report", body,
                               {{"Content-Type", "application/x-www-form-urlencoded"}});
        if (r.status != 200 || r.body != want) ++wrong;
      }
    });
  for (auto& c : clients) c.join();
  EXPECT_EQ(wrong.load(), 0);
}

// ---- stock-voucher-report-stub ---------------------------------------------------

class StockStub : public DemoTest {
 protected:
  static Response stub(std::string_view mode, std::string_view path) {
    return call("stock-voucher-report-stub",
                datosh({kSession, kCompany, "\\CONTROL\\", mode, path, "", "", "", "", "", "", "", "", "", "", "", "",
                        "", ""}));
  }
};

TEST_F(StockStub, ModesAndPaths) {
  write_records(std::string(demo::kDataRoot) + "EMPRESA\\CONTROL\\KQ-MOVINV.DAT", rec::MOVIMIENTO_INVENT, {});
  EXPECT_EQ(filled_lines_of(stub("1", "\\EMPRESA\\CONTROL\\KQ-MOVINV.DAT").body),
            (std::vector<std::string>{"\"PROCESO TERMINADO\""}));
  Response skipped = stub("2", "\\NADA");
  EXPECT_EQ(skipped.status, 200);
  EXPECT_TRUE(filled_lines_of(skipped.body).empty()) << skipped.body;
  ErrorPage missing = error_page(stub("1", "\\EMPRESA\\CONTROL\\KQ-NADA.DAT").body);
  EXPECT_EQ(missing.statuscode, "35");
  EXPECT_EQ(missing.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NADA.DAT");
  EXPECT_EQ(missing.programa_id, "stock-voucher-report-stub");
  for (const char* refused : {"EMPRESA\\CONTROL\\KQ-MOVINV.DAT", "\\..\\EMPRESA\\CONTROL\\KQ-MOVINV.DAT",
                              "\\EMPRESA/../EMPRESA/CONTROL/KQ-MOVINV.DAT", "\\C:\\KQ-MOVINV.DAT"})
    EXPECT_EQ(error_page(stub("1", refused).body).statuscode, "35") << refused;
  // "/" separates the path's folders as "\" does: the same file.
  EXPECT_EQ(filled_lines_of(stub("1", "\\EMPRESA/CONTROL/KQ-MOVINV.DAT").body),
            (std::vector<std::string>{"\"PROCESO TERMINADO\""}));
}

}  // namespace
}  // namespace ips::test
