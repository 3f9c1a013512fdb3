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
#include "tests/e2e/patient_moves_support.h"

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
std::vector<std::string> log_lines(const std::string& name = kLog) {
  std::vector<std::string> out;
  for (std::string l : filled_lines_of(text_of(name))) {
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
  EXPECT_EQ(again.datosrecibidos, "PLANO YA CARGADO EL 20210922 101500; PARA CARGARLO DE NUEVO BORRE //DEMO/DATOS/PLANOS/RECIBOS.CSV.CARGADO");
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

// A header whose payment table holds `used` entries of other vouchers.
Record paid_invoice(std::string_view key, int used) {
  Record h = invoice(key, 900111222, 100000);
  for (int n = 1; n <= used; ++n) {
    h.set(nu::ANO_ABON(n), 2021);
    h.set(nu::MES_ABON(n), 8);
    h.set(nu::DIA_ABON(n), 1);
    h.put(nu::SECU_ABON(n), "9Z" + digits(n, 6) + "001");
    h.set(nu::VLR_ABON(n), Decimal(-100, 2));
  }
  return h;
}

std::map<std::string, std::string> headers_by_key() {
  std::map<std::string, std::string> out;
  for (const std::string& x : records_of(kHeaders, rec::ARCHIVO_NUMERACION)) out.emplace(x.substr(0, 7), x);
  return out;
}

// The journal holds one receipt: its entries balance, all carry `number`,
// and each header named in `lines` records each of its lines once.
void expect_one_receipt(const std::string& number, const std::map<std::string, int>& lines) {
  std::vector<Record> e = receipt_entries();
  int line_entries = 0;
  Decimal sum;
  for (const Record& x : e) {
    sum = sum + x.num(mv::VALOR);
    EXPECT_EQ(x.str(mv::NRO_COMP), number);
    if (!is_blank(x.get(mv::DOCUMENTO))) ++line_entries;
  }
  int want = 0;
  for (const auto& [key, count] : lines) want += count;
  EXPECT_EQ(line_entries, want);
  EXPECT_EQ(e.size(), static_cast<size_t>(want + 1));
  EXPECT_TRUE(sum.is_zero()) << sum.str();
  std::map<std::string, std::string> h = headers_by_key();
  for (const auto& [key, count] : lines) {
    Record r(rec::ARCHIVO_NUMERACION);
    r.assign(h.at(key));
    int recorded = 0;
    for (int n = 1; n <= nu::kPayments; ++n)
      if (r.get(nu::SECU_ABON(n)).substr(0, 8) == "1R" + number) ++recorded;
    EXPECT_EQ(recorded, count) << key;
  }
  EXPECT_EQ(lines_of_file(kReceipts + ".CARGADO").size(), 1u);
}

// The checking pass counts the room each invoice's payment table has for
// the file's lines on it: a line that would find the table full is logged
// and nothing is posted; the file mended (the line taken out, or put on
// another invoice) then posts once, as one balanced receipt.
TEST_F(ReceiptsImport, AHeaderWithoutRoomIsFoundBeforeAnythingIsPosted) {
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, paid_invoice("A000505", 50).bytes());  // full
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, paid_invoice("A000506", 49).bytes());  // one entry free
  const auto journal = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  const auto headers = headers_by_key();
  struct Case {
    std::vector<std::string> file;
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {{"A,501,100.00", "A,505,20.00", "P,502,50.00"}, {"002,A000505," + fit("TABLA DE ABONOS LLENA", 70) + ","}},
      {{"A,506,1.00", "A,505,0", "A,506,2.00"}, {"003,A000506," + fit("TABLA DE ABONOS LLENA", 70) + ","}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file[1]);
    write_flat(kReceipts, c.file);
    ErrorPage e = error_page(import().body);
    EXPECT_EQ(e.statuscode, "KQ-2");
    const std::string named = "ERRORES EN PLANO RECIBOS.CSV , ARCHIVO LOG ";
    ASSERT_TRUE(e.datosrecibidos.starts_with(named)) << e.datosrecibidos;
    std::string log = e.datosrecibidos.substr(named.size());
    std::replace(log.begin(), log.end(), '/', '\\');
    std::vector<std::string> want = {"LINEA,FACTURA,ERROR,"};
    want.insert(want.end(), c.logged.begin(), c.logged.end());
    EXPECT_EQ(log_lines(log), want);
    EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO), journal);
    EXPECT_EQ(headers_by_key(), headers);
    EXPECT_FALSE(files::file_exists(kReceipts + ".CARGADO"));
  }
  // Mended: the line taken out; and, on a fresh journal, put on another invoice.
  write_flat(kReceipts, {"A,501,100.00", "P,502,50.00"});
  ASSERT_EQ(import().status, 200);
  expect_one_receipt("000001", {{"A000501", 1}, {"P000502", 1}});
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, journal);
  for (const auto& [key, bytes] : headers) put_record(kHeaders, rec::ARCHIVO_NUMERACION, bytes);
  std::remove(local(kReceipts + ".CARGADO").c_str());
  write_flat(kReceipts, {"A,501,100.00", "A,506,20.00", "P,502,50.00"});
  json j = json::parse(import().body, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  expect_one_receipt("000001", {{"A000501", 1}, {"A000506", 1}, {"P000502", 1}});
  EXPECT_EQ(headers_by_key().at("A000505"), headers.at("A000505"));
}

// A key of the voucher that the journal holds already under its voucher
// line (another account: the lot's counter behind the journal) is answered
// before any entry is written; the file posted again takes the next number.
TEST_F(ReceiptsImport, AVoucherLineOnFileIsFoundBeforeAnythingIsPosted) {
  Record stray(rec::MOVIMIENTO_DIARIO);
  stray.initialize();
  stray.put(mv::CUENTA, "28050500001");
  stray.put(mv::FECHA, "210920");
  stray.put(mv::LOTE, "1R");
  stray.put(mv::NRO_COMP, "000001");
  stray.put(mv::SECUENCIA, "002");
  stray.set(mv::VALOR, Decimal(700, 2));
  put_record(kJournal, rec::MOVIMIENTO_DIARIO, stray.bytes());
  const auto journal = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  const auto headers = headers_by_key();
  write_flat(kReceipts, {"A,501,100.00", "P,502,50.00"});
  ErrorPage e = error_page(import().body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_TRUE(e.datosrecibidos.starts_with("COMPROBANTE YA EXISTE ")) << e.datosrecibidos;
  EXPECT_EQ(headers_by_key(), headers);
  // Only the lot's counter moved on.
  size_t entries = 0;
  for (const std::string& r : records_of(kJournal, rec::MOVIMIENTO_DIARIO)) entries += r.substr(34, 2) == "1R";
  EXPECT_EQ(entries, 1u);  // the stray entry
  ASSERT_EQ(import().status, 200);
  std::vector<Record> posted;
  for (const Record& x : receipt_entries())
    if (x.str(mv::NRO_COMP) == "000002") posted.push_back(x);
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_TRUE((posted[0].num(mv::VALOR) + posted[1].num(mv::VALOR) + posted[2].num(mv::VALOR)).is_zero());
}

// A write that fails after the posting began (a file that refuses it): the
// receipt's one commit is refused, answered as the failing file's write
// ("30" and its name), and nothing of it stays, its mark removed; the file,
// mended or not, posted again then posts once as one balanced receipt.
class ReceiptsImportFailure : public ReceiptsImport {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20210922101500"}, {"busy-wait-ms", "200"}}});
  }
};

TEST_F(ReceiptsImportFailure, AFailureAfterThePostingBeganLeavesNothingPosted) {
  const auto journal = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  const auto headers = headers_by_key();
  write_flat(kReceipts, {"A,501,100.00", "P,502,50.00", "A,501,30.00"});
  {
    const patient_moves::MovedFile busy{kHeaders, &rec::ARCHIVO_NUMERACION};
    patient_moves::BusyFile held(busy, patient_moves::stranger(busy));
    ASSERT_TRUE(held.held()) << held.why();
    ErrorPage e = error_page(import().body);
    EXPECT_EQ(e.statuscode, "30");
    EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
    EXPECT_EQ(e.programa_id, "receipts-csv-import");
  }
  // Nothing of the receipt stays, its number included.
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO), journal);
  EXPECT_EQ(headers_by_key(), headers);
  EXPECT_FALSE(files::file_exists(kReceipts + ".CARGADO"));
  // Mended (an amount changed), the file posts once.
  write_flat(kReceipts, {"A,501,100.00", "P,502,50.00", "A,501,35.00"});
  json j = json::parse(import().body, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  const std::string receipt = j["MOVIMIENTOS"][4]["RECIBO"];
  expect_one_receipt(receipt.substr(2), {{"A000501", 2}, {"P000502", 1}});
}

}  // namespace
}  // namespace ips::test
