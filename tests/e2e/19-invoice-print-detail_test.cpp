// invoice-print-detail and invoice-header-amount-update over HTTP on the
// demo root: an invoice with vouchers in several class files, merged and
// sorted print lines, the surgery fee lines, the switches, the error
// answers, and the co-payment texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-atc.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/billed_voucher_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using namespace billed;

using nlohmann::json;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

const char* kPrint = "invoice-print-detail";

Record voucher(std::string_view key, std::string_view invoice, std::string_view date = "20240310") {
  Record v = billed_voucher(key, invoice, date, "1012345678", "0000001234", "A034", "");
  v.set(fs::NIT, 800130907LL);
  return v;
}

class InvoicePrintDetail : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    Record h = billed_header("A000900");
    h.put(n::NROAUTORI_NUM, "AUT-FACTURA");
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());

    Record t(rec::ARCHIVO_TARIFAS);
    t.initialize();
    t.put(rec::tarifas::COD, "ZZ");
    for (int k = 1; k <= 6; ++k) t.put(rec::tarifas::CODTABTAR(k), "T" + std::to_string(k));
    put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, t.bytes());

    for (auto [key, description, amount, equivalent] :
         {std::tuple{"T33902210     ", "HEMOGRAMA TARIFA", 0LL, "EQ902210"},
          std::tuple{"T11890201     ", "CIRUGIA TARIFA", 500LL, ""}}) {
      Record e(rec::ARCHIVO_TABLAS);
      e.initialize();
      e.put(rec::tablas::LLAVE, key);
      e.put(rec::tablas::DESCRIPTAB, description);
      e.set(rec::tablas::MONTO, Decimal(amount, 2));  // group 05 in the surgery entry
      e.put(rec::tablas::CODRIPSTAB, equivalent);
      put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());
    }

    // Two drug vouchers of one article: merged under voucher 000000.
    Record d1 = voucher("010000901", "A000900", "20240306");
    line(d1, 1, "MQACETAMINOFEN 01", 200, 2000);
    line(d1, 2, "MQNOEXISTE     01", 100, 0);  // a zero line
    line(d1, 3, "MQAMOXICILINA  01", 100, 500, "SIN99");
    d1.put(fs::COPAGO_ESTIM, "000003000");
    put_voucher(d1);
    Record d2 = voucher("010000902", "A000900", "20240308");
    line(d2, 1, "MQACETAMINOFEN 01", 100, 1000);
    put_voucher(d2);
    // A surgery voucher: the fee lines.
    Record s = voucher("011000903", "A000900");
    surgery_fees(s);
    put_voucher(s);
    // A procedure voucher.
    Record p = voucher("013000904", "A000900");
    line(p, 1, "902210", 300, 20000);
    line(p, 2, "890201", 100, 0);
    put_voucher(p);
    // Another invoice's voucher after them.
    put_voucher(voucher("013000905", "A000901"));
  }
  static Response print(std::string_view invoice = "A000900", std::string_view switches = "        ") {
    std::string d = kSession + "|" + kCompany + "|\\CONTROL\\|" + std::string(invoice);
    for (char c : switches) d += std::string("|") + c;
    return call(kPrint, d + "|ADMI");
  }
  static std::vector<std::string> answer(const Response& r) {
    std::vector<std::string> lines = list_lines(r, kPrint);
    for (std::string& l : lines) l = std::string(rtrim(l));
    return lines;
  }
  static json objects(const Response& r) { return json::parse(list_json(r))["FACTURA"]; }
  static std::string answer_of(const Response& r) {
    std::vector<std::string> lines = list_lines(r, "invoice-header-amount-update");
    return lines.size() == 1 ? std::string(rtrim(lines[0])) : r.body;
  }
};

// The object's values by key, from a JSON object of the answer.
std::string value(const json& o, const char* key) { return o[key].get<std::string>(); }

TEST_F(InvoicePrintDetail, EveryLineOfTheInvoiceSortedAndMerged) {
  // Drug grouping "N", service date "N": the drug lines take voucher 000000
  // and the discharge date, so one article of two vouchers is one line.
  Response r = print("A000900", "   NN    ");
  std::vector<std::string> lines = answer(r);
  ASSERT_EQ(lines.size(), 2u + 2 * 9) << r.body;
  EXPECT_EQ(lines.front(), "{\"FACTURA\":[");
  EXPECT_EQ(lines.back(), "]}");
  for (size_t i = 1; i + 1 < lines.size(); i += 2) {
    EXPECT_EQ(lines[i].size(), 793u) << i;
    EXPECT_EQ(lines[i + 1].size(), i + 3 == lines.size() ? 185u : 186u) << i;  // the last object has no comma
  }
  json all = objects(r);
  ASSERT_EQ(all.size(), 9u);
  std::vector<std::string> order;
  for (const json& o : all) order.push_back(value(o, "CL") + value(o, "NRO_COMP") + "/" + value(o, "CONCEPTO").substr(36, 4));
  // By patient, then date: the drug lines under the discharge date last.
  EXPECT_EQ(order, (std::vector<std::string>{"1000903/ANES", "1000903/H.AY", "1000903/H.QX", "1000903/M.QX",
                                             "1000903/SALA", "3000904/    ", "0000000/    ", "0000000/    ",
                                             "       /    "}));
  const json& merged = all[6];
  EXPECT_EQ(value(merged, "CUPS"), "MQACETAMINOFEN 01");
  EXPECT_EQ(value(merged, "FECHA"), "20240320");
  EXPECT_EQ(value(merged, "CANTIDAD"), "               3.00");
  EXPECT_EQ(value(merged, "VALOR"), "              30.00");
  EXPECT_EQ(value(merged, "VALOR_UNIT"), "              10.00");
  EXPECT_EQ(value(merged, "COPAGO"), "0000003000");  // the first stored line of the voucher
  EXPECT_EQ(value(merged, "NRO_AUTOR"), fit("AUT-FACTURA", 27));
  EXPECT_EQ(value(merged, "NIT"), "0800130907");
  EXPECT_EQ(value(merged, "DETALLE").substr(54), "1012345678        ");
  EXPECT_EQ(value(all[7], "CUPS"), "MQAMOXICILINA  01");  // "SIN99" with no pending voucher: printed
  EXPECT_EQ(value(all[7], "COPAGO"), "0000000000");
  // The surgery fees: group 05, each fee's professional, the room; no "INST".
  EXPECT_EQ(value(all[2], "CONCEPTO"), fit("CIRUGIA TARIFA", 31) + "GR 5 H.QX" + std::string(7, ' '));
  EXPECT_EQ(value(all[2], "MEDICO"), "0000000011");
  EXPECT_EQ(value(all[2], "VALOR"), "           3,000.00");
  EXPECT_EQ(value(all[3], "MEDICO"), "0000000000");
  // The procedure line: the tariff entry's description and equivalent code,
  // the unit value truncated.
  EXPECT_EQ(value(all[5], "CONCEPTO"), fit("HEMOGRAMA TARIFA", 40) + "EQ90221");
  EXPECT_EQ(value(all[5], "VALOR_UNIT"), "              66.66");
  EXPECT_EQ(value(all[8], "VALOR"), std::string(19, ' '));
}

TEST_F(InvoicePrintDetail, SwitchesChooseVoucherNumbersZeroLinesAndTexts) {
  // Blank switches: every voucher keeps its number, so nothing merges.
  json plain = objects(print());
  ASSERT_EQ(plain.size(), 10u);
  EXPECT_EQ(value(plain[0], "NRO_COMP"), "000901");
  EXPECT_EQ(value(plain[2], "NRO_COMP"), "000902");
  // Zero line switch "S": the article line of quantity 1 and value 0 is
  // printed, "DROGA" for the article that is not on file.
  json zeros = objects(print("A000900", "       S "));
  ASSERT_EQ(zeros.size(), 11u);
  EXPECT_EQ(value(zeros[2], "CONCEPTO"), fit("DROGA", 47));
  EXPECT_EQ(value(zeros[2], "VALOR"), std::string(19, ' '));
  EXPECT_EQ(value(zeros[2], "CANTIDAD"), "               1.00");
  EXPECT_EQ(value(zeros[2], "REFER"), std::string(15, ' '));
  // A pending voucher key beginning with a letter leaves the "SIN99" line out.
  Record d1(rec::FACTURA_SERVICIOS);
  for (const std::string& rec : records_of(class_file("010000901"), rec::FACTURA_SERVICIOS))
    if (rec.compare(0, 9, "010000901") == 0) d1.assign(rec);
  d1.put(fs::NRO_ENTREPENDI, "A10000001");
  put_voucher(d1);
  EXPECT_EQ(objects(print()).size(), 9u);
}

TEST_F(InvoicePrintDetail, PrefixTPrintsTheEquivalentCode) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "T000900");
  h.put(n::CONVENIO_NUM, "ZZ");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  Record p = voucher("013000910", "T000900");
  line(p, 1, "902210", 100, 5000);
  put_voucher(p);
  json all = objects(print("T000900"));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(value(all[0], "CUPS"), "EQ902210         ");
  EXPECT_EQ(value(all[0], "CONCEPTO"), fit("HEMOGRAMA TARIFA", 40) + "EQ90221");
}

TEST_F(InvoicePrintDetail, ErrorAnswers) {
  expect_error_page(print("Z999999"), "KQ-1", "08", kPrint);
  expect_error_page(print("A000901"), "KQ-1", "01", kPrint);  // vouchers, no header
  remove_file(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name));
  expect_error_page(print(), "35", "//DEMO/DATOS/PROG/DATOS/KQ-ARCHESP.DAT", kPrint);
}

TEST_F(InvoicePrintDetail, AMissingVoucherFileIsAnsweredWithItsName) {
  remove_file(class_file("014000000"));
  expect_error_page(print(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-4.DAT", "invoice-print-detail-SAL");
}

TEST_F(InvoicePrintDetail, PrintsOfOneOperatorAtOnceKeepTheirOwnLines) {
  const std::string alone = print("A000900", "   NN    ").body;
  std::vector<std::string> got(6);
  std::vector<std::thread> clients;
  for (size_t c = 0; c < got.size(); ++c)
    clients.emplace_back([&, c] { got[c] = print("A000900", "   NN    ").body; });
  for (std::thread& t : clients) t.join();
  for (const std::string& b : got) EXPECT_EQ(b, alone);
}

// ---- invoice-header-amount-update ---------------------------------------------------

class InvoiceHeaderAmountUpdate : public InvoicePrintDetail {
 protected:
  static Response update(std::string_view key, std::string_view percentage, std::string_view value,
                         std::string_view form = "2") {
    return call("invoice-header-amount-update", datosh({kSession, kCompany, "\\CONTROL\\", key, percentage, value, form}));
  }
};

TEST_F(InvoiceHeaderAmountUpdate, CurrencyTextsAreStoredWholeOrRefused) {
  Record before = header_record("A000900");
  struct Case {
    const char* text;
    const char* value;       // stored at 903, or nullptr when refused
    const char* percentage;  // the same text as percentage: stored at 912
  };
  const std::vector<Case> cases = {
      {"1,250.75", "000001250", nullptr}, {"$ 3,500", "000003500", nullptr}, {"3,500-", "000003500", nullptr},
      {"3,500CR", "000003500", nullptr},  {"12.5", "000000012", "1250"},     {"7.559", "000000007", "0755"},
      {"100", "000000100", nullptr},      {"12,345,678", "012345678", nullptr}, {"", "000000000", "0000"},
      {"abc", nullptr, nullptr},          {"1234567890", nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Response r = update("A000900", "1", c.text);
    if (!c.value) {
      expect_error_page(r, "KQ-1", "VALOR NO VALIDO", "invoice-header-amount-update");
      continue;
    }
    EXPECT_EQ(answer_of(r), "\"PROCESO TERMINADO\"");
    EXPECT_EQ(header_record("A000900").str(n::NUMERO_903), c.value);
    Response p = update("A000900", c.text, "0");
    if (c.percentage) {
      EXPECT_EQ(header_record("A000900").str(n::PORCENTCOP_NUM), c.percentage);
    } else if (std::string(c.text) == "100" || std::string(c.text).find(',') != std::string::npos) {
      expect_error_page(p, "KQ-1", "VALOR NO VALIDO", "invoice-header-amount-update");
    }
  }
  // Only the three fields change; the form only for an invoice of prefix "P".
  update("A000900", "10", "500", "7");
  Record after = header_record("A000900");
  for (uint32_t i = 0; i < after.size(); ++i) {
    const bool field = (i >= 903 && i < 916);
    if (!field) {
      ASSERT_EQ(after.data()[i], before.data()[i]) << i;
    }
  }
  EXPECT_EQ(after.str(n::PORCENTCOP_NUM), "1000");
  Record p = before;
  p.put(n::LLAVE_NUM, "P000900");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, p.bytes());
  update("P000900", "10", "500", "12");
  EXPECT_EQ(header_record("P000900").str(n::FORMACOPAG_NUM), "2");
  expect_error_page(update("A000999", "1", "1"), "KQ-1", "01", "invoice-header-amount-update");
}

TEST_F(InvoiceHeaderAmountUpdate, ConcurrentUpdatesOfOneHeaderBothComplete) {
  std::vector<Response> got(8);
  std::vector<std::thread> clients;
  for (size_t c = 0; c < got.size(); ++c)
    clients.emplace_back([&, c] { got[c] = update("A000900", "5", std::to_string(1000 + c)); });
  for (std::thread& t : clients) t.join();
  for (const Response& r : got) EXPECT_EQ(answer_of(r), "\"PROCESO TERMINADO\"") << r.body;
  const long long stored = header_record("A000900").whole(n::NUMERO_903);
  EXPECT_GE(stored, 1000);
  EXPECT_LT(stored, 1008);
}

}  // namespace
}  // namespace ips::test
