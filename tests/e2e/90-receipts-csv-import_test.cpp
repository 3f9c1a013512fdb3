// receipts-csv-import and its older build over HTTP: a bank's receipts file
// checked against the invoices and posted as one receipt voucher, on real
// flat files and record files of the demo root.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>

#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace nu = rec::numeracion;
namespace mv = rec::movimiento_diario;

std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kParties = company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kJournal = company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kAccounts = company("\\CONTROL\\KQ-ARCHMAE.DAT");
const std::string kReceipts = std::string(demo::kDataRoot) + "PLANOS\\RECIBOS.CSV";
const std::string kLog = "C:\\ZELTRIO\\TEMP\\LOG-receipts-csv-import-20210922101500.CSV";

Record invoice(std::string_view key, long long nit, long long cents) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(nu::LLAVE, key);
  h.set(nu::NIT_NUM, nit);
  h.set(at(1914, 14, Kind::Signed, 2), Decimal(cents, 2));
  return h;
}

Record party(long long nit, int group) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, "PAGADOR " + std::to_string(nit));
  t.set(rec::terceros::GRUPO, group);
  return t;
}

std::vector<Record> receipt_entries() {
  std::vector<Record> out;
  for (const Record& r : records_in(kJournal, rec::MOVIMIENTO_DIARIO))
    if (r.str(mv::LOTE) == "1R" && r.str(at(34, 8)) != "99999999" && r.str(mv::CUENTA) != "99999999999") out.push_back(r);
  // In the voucher's order: by sequence.
  std::sort(out.begin(), out.end(),
            [](const Record& a, const Record& b) { return a.get(at(34, 11)) < b.get(at(34, 11)); });
  return out;
}

// The log's lines without their line ends and trailing blanks.
std::vector<std::string> log_lines() {
  std::vector<std::string> out;
  for (std::string l : filled_lines_of(text_of(kLog))) {
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    out.push_back(l);
  }
  return out;
}

class ReceiptsImport : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210922101500"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                  {std::string(invoice("A000501", 900111222, 100000).bytes()),
                   std::string(invoice("P000502", 900111222, 50000).bytes()),
                   std::string(invoice("A000503", 900333444, 100000).bytes()),
                   std::string(invoice("A000504", 800555666, 100000).bytes())});
    put_record(kParties, rec::ARCHIVO_TERCEROS, party(900111222, 22).bytes());
    put_record(kParties, rec::ARCHIVO_TERCEROS, party(800555666, 39).bytes());  // no payer suffix: unset
    Record a(rec::ARCHIVO_MAESTROS);
    a.initialize();
    a.put(rec::maestros::CUENTA, "11050500001");
    a.put(rec::maestros::NIVEL, "4");
    put_record(kAccounts, rec::ARCHIVO_MAESTROS, a.bytes());
  }
  static Response import(const char* module = "receipts-csv-import", std::string fecha = "20210921",
                         std::string cuenta = "11050500001", std::string name = "RECIBOS.CSV") {
    return post(module, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                         {"nombre_archivo", name},
                         {"fecha", fecha},
                         {"detalle", "RECAUDO BANCO"},
                         {"cuenta", cuenta}});
  }
};

TEST_F(ReceiptsImport, ACleanFileIsPostedAsOneBalancedVoucher) {
  write_flat(kReceipts, {"A,501,100.00", "P,000502,50", "A,501,$200.50,EXTRA"});
  Response r = import();
  ASSERT_EQ(r.status, 200);
  json j = json::parse(r.body, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.body.substr(0, 300);
  // Three line entries, the balancing entry, the receipt.
  ASSERT_EQ(j["MOVIMIENTOS"].size(), 5u) << r.body.substr(0, 600);
  std::string receipt = j["MOVIMIENTOS"][4]["RECIBO"];
  EXPECT_EQ(receipt.substr(0, 2), "1R");
  std::vector<Record> e = receipt_entries();
  ASSERT_EQ(e.size(), 4u);
  Decimal sum;
  for (const Record& x : e) {
    sum = sum + x.num(mv::VALOR);
    EXPECT_EQ(x.str(mv::NRO_COMP), receipt.substr(2, 6));
    EXPECT_EQ(x.str(mv::FECHA), "210921");
    EXPECT_EQ(x.str(mv::DETALLE), fit("RECAUDO BANCO", 50));
  }
  EXPECT_TRUE(sum.is_zero());  // the voucher balances
  EXPECT_EQ(e[0].str(mv::CUENTA), "13190500001");  // group 22, no presentation date
  EXPECT_EQ(e[0].num(mv::VALOR), Decimal(-10000, 2));
  EXPECT_EQ(e[0].str(mv::DOCUMENTO), "A000501");
  EXPECT_EQ(e[2].num(mv::VALOR), Decimal(-20050, 2));
  EXPECT_EQ(e[3].str(mv::CUENTA), "11050500001");
  EXPECT_EQ(e[3].num(mv::VALOR), Decimal(35050, 2));
  EXPECT_EQ(e[3].str(mv::DOCUMENTO), std::string(7, ' '));
  EXPECT_EQ(e[3].str(mv::SECUENCIA), "004");
  // The invoice headers carry their lines.
  std::map<std::string, Record> h;
  for (const Record& x : records_in(kHeaders, rec::ARCHIVO_NUMERACION)) h.emplace(x.str(nu::LLAVE), x);
  EXPECT_EQ(h.at("A000501").get(at(2316, 2)), "1R");
  EXPECT_EQ(h.at("P000502").get(at(2316, 2)), "1R");
  // The log holds its heading alone; a repeat of the file is refused.
  EXPECT_EQ(log_lines(), std::vector<std::string>{"LINEA,FACTURA,ERROR,"});
  ErrorPage again = error_page(import().body);
  EXPECT_EQ(again.statuscode, "KQ-2");
  EXPECT_EQ(again.datosrecibidos, "PLANO YA CARGADO //DEMO/DATOS/PLANOS/RECIBOS.CSV.CARGADO");
  EXPECT_EQ(receipt_entries().size(), 4u);
}

TEST_F(ReceiptsImport, EachFailureIsLoggedAndNothingIsPosted) {
  write_flat(kReceipts, {"A,501,10", "Q,501,10", "a,501,10", "A,999,10", "A,503,10", "A,501,1000.01", "A,504,10", ""});
  ErrorPage e = error_page(import().body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos,
            "ERRORES EN PLANO RECIBOS.CSV , ARCHIVO LOG C:/ZELTRIO/TEMP/LOG-receipts-csv-import-20210922101500.CSV");
  EXPECT_EQ(e.programa_id, "receipts-csv-import");
  std::vector<std::string> lines = log_lines();
  std::vector<std::string> want = {"LINEA,FACTURA,ERROR,",
                                   "002,Q000501," + fit("PREFIJO INVALIDO", 70) + ",",
                                   "003,a000501," + fit("PREFIJO INVALIDO", 70) + ",",
                                   "004,A000999," + fit("FACTURA NO EXISTE", 70) + ",",
                                   "005,A000503," + fit("TERCERO NO EXISTE", 70) + ",",
                                   "006,A000501," + fit("VALOR DIFERENTE EN LA FACTURA", 70) + ",",
                                   "007,A000504," + fit("CUENTA POR COBRAR NO DEFINIDA", 70) + ",",
                                   "008, 000000," + fit("PREFIJO INVALIDO", 70) + ","};
  ASSERT_EQ(lines.size(), want.size()) << text_of(kLog);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << i;
  EXPECT_TRUE(receipt_entries().empty());
}

TEST_F(ReceiptsImport, RequestFieldsAreChecked) {
  write_flat(kReceipts, {"A,501,10"});
  EXPECT_EQ(error_page(import("receipts-csv-import", "20210231").body).datosrecibidos, "FECHA INVALIDA 20210231");
  EXPECT_EQ(error_page(import("receipts-csv-import", "20210921", "99999999999").body).datosrecibidos,
            "CUENTA NO EXISTE 99999999999");
  ErrorPage path = error_page(import("receipts-csv-import", "20210921", "11050500001", "..\\X.CSV").body);
  EXPECT_EQ(path.statuscode, "35");
  write_flat(kReceipts, {});
  EXPECT_EQ(error_page(import().body).datosrecibidos, "PLANO SIN LINEAS PARA CONTABILIZAR RECIBOS.CSV");
  EXPECT_TRUE(receipt_entries().empty());
}

TEST_F(ReceiptsImport, TheOlderBuildNumbersThroughTheEightParameterForm) {
  write_flat(kReceipts, {"A,501,100.00"});
  json a = json::parse(import("receipts-csv-import-old").body, nullptr, false);
  ASSERT_FALSE(a.is_discarded());
  std::remove(local(kReceipts + ".CARGADO").c_str());
  write_flat(kReceipts, {"A,501,1.00", "A,501,2.00"});
  json b = json::parse(import().body, nullptr, false);
  ASSERT_FALSE(b.is_discarded());
  std::string first = a["MOVIMIENTOS"][2]["RECIBO"], second = b["MOVIMIENTOS"][3]["RECIBO"];
  // The two forms count one lot: the second voucher follows the first.
  EXPECT_EQ(std::stoi(second.substr(2)), std::stoi(first.substr(2)) + 1);
  EXPECT_EQ(receipt_entries().size(), 5u);
}

}  // namespace
}  // namespace ips::test
