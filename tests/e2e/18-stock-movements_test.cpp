// The stock movements from billing over HTTP on the demo root: the issue of a
// billed voucher (its movements, its settled day, a second issue that
// replaces the first), the run of the wrapper and of its older build, the
// reversal, the balance rebuild, the existence check, the stock document
// steps (document numbers under the counter's lock, the drug code, the
// balance check) and the record save.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <vector>

#include "records/archivo-grupos.h"
#include "records/archivo-saldos.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-invent.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/refused_write_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

namespace m = rec::movinv;
namespace s = rec::saldos;

const std::string kMovements = demo::Writer::company("\\CONTROL\\KQ-MOVINV.DAT");
const std::string kBalances = demo::Writer::company("\\CONTROL\\KQ-SALDO.DAT");
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kGroups = demo::Writer::company(rec::ARCHIVO_GRUPOS.default_name);
const std::string kAcetaminofen = "ALM01" "0MQACETAMINOFEN 01";

std::vector<Record> movements() {
  std::vector<Record> out;
  for (const std::string& raw : records_of(kMovements, rec::MOVIMIENTO_INVENT)) {
    Record r(rec::MOVIMIENTO_INVENT);
    r.assign(raw);
    out.push_back(r);
  }
  return out;
}

Record balance(const std::string& key) {
  Record r(rec::ARCHIVO_SALDOS);
  r.clear();
  for (const std::string& raw : records_of(kBalances, rec::ARCHIVO_SALDOS))
    if (raw.substr(0, 32) == key) r.assign(raw);
  return r;
}

Record article(std::string_view key) {
  Record a(rec::MAESTRO_ARTICULOS);
  a.clear();
  for (const std::string& raw : records_of(kArticles, rec::MAESTRO_ARTICULOS))
    if (raw.compare(0, 18, key) == 0) a.assign(raw);
  return a;
}

// The movement of a document ("201000101001").
Record movement(std::string_view document) {
  Record r(rec::MOVIMIENTO_INVENT);
  r.clear();
  for (const Record& mv : movements())
    if (mv.get(m::DOCUMENTO) == document) r = mv;
  return r;
}

class StockMovements : public DemoTest {
 protected:
  static ErrorPage plain(const std::string& module, const std::string& d) { return error_page(call(module, d).body); }
  static ErrorPage issue(std::string_view key = "010000100", std::string_view piece = "\\CONTROL\\") {
    return plain("voucher-stock-issue", datosh({kSession, kCompany, piece, key, "0"}));
  }
  // A copy of the demo voucher under another number.
  static void voucher(std::string_view number) {
    Record v(rec::FACTURA_SERVICIOS);
    v.assign(records_of(kVouchers, rec::FACTURA_SERVICIOS).at(0));
    v.put(rec::factura_servicios::NRO, number);
    put_record(kVouchers, rec::FACTURA_SERVICIOS, v.bytes());
  }
  // A drugstore voucher of one line of acetaminofen (lot `lot`) dated `date`
  // in the voucher files the issues read: a negative quantity is a return.
  static void drug_voucher(std::string_view key, std::string_view date, long long qty_cents, long long value_cents,
                           std::string_view lot = "000000000") {
    namespace f = rec::factura_servicios;
    Record v(rec::FACTURA_SERVICIOS);
    v.assign(records_of(kVouchers, rec::FACTURA_SERVICIOS).at(0));
    v.put(f::LLAVE, key);
    v.put(f::FECHA, date);
    v.set(f::CANT(1), Decimal(qty_cents, 2));
    v.set(f::VLR(1), Decimal(value_cents, 2));
    v.put(f::LOTE_TARVEXO(1), lot);
    v.set(f::CANT(2), Decimal());
    put_record(kVouchers, rec::FACTURA_SERVICIOS, v.bytes());
    put_record(demo::Writer::company(voucher_file_relative(key)), rec::FACTURA_SERVICIOS, v.bytes());
  }
  // Stock in through the document's record save: `qty` units of acetaminofen
  // of lot `lot` costing `cost` in whole pesos, from supplier `nit`.
  static ErrorPage receipt(std::string_view date, std::string_view lot, std::string_view qty, std::string_view cost,
                           std::string_view nit = "900111222", std::string_view piece = "\\CONTROL\\") {
    std::string line = "X|0MQACETAMINOFEN 01|" + std::string(lot) + "|ALM01|" + std::string(qty) + "|N|0|" +
                       std::string(cost) + "|0001|AB";
    Fields fields{{"datosh", datosh({kSession, kCompany, piece, "", "", date, "101", "123", "0", nit})},
                  {"LIN-000", line}};
    return error_page(post("stock-movement-record-save", fields).body);
  }
};

TEST_F(StockMovements, AnIssueWritesOneMovementPerLineAndSettlesItsDay) {
  ErrorPage p = issue();
  ASSERT_TRUE(p.parsed);
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos.substr(0, 69),
            "01|010000100|A000100|            |              |      |201000100002|");
  EXPECT_EQ(p.programa_id, "voucher-stock-issue");
  std::vector<Record> mv = movements();
  ASSERT_EQ(mv.size(), 2u);
  std::set<std::string> docs{mv[0].str(m::DOCUMENTO), mv[1].str(m::DOCUMENTO)};
  EXPECT_EQ(docs, (std::set<std::string>{"201000100001", "201000100002"}));
  Record first = mv[0].str(m::DOCUMENTO) == "201000100001" ? mv[0] : mv[1];
  EXPECT_EQ(first.str(m::ITEM), kAcetaminofen + "000000000");
  EXPECT_EQ(first.str(m::FECHA), "20240305");
  EXPECT_EQ(first.num(m::CANTIDAD), Decimal(200, 2));
  EXPECT_EQ(first.num(m::VLR_VENTA), Decimal(60000, 2));
  // Valued at the article's last cost (no stock yet): 2 x 120.00.
  EXPECT_EQ(first.num(m::VALOR), Decimal(24000, 2));
  EXPECT_EQ(first.str(m::FACTURA_REF), "000100 FAC");
  EXPECT_EQ(first.str(m::TIPO_DOC), "FACT. ");
  EXPECT_EQ(first.str(m::CENTRO_COSTO), "0000");
  Record b = balance(kAcetaminofen + "000000000");
  EXPECT_EQ(b.num(s::CANT_SALIDA(5)), Decimal(200, 2));
  EXPECT_EQ(b.num(s::VLR_SALIDA(5)), Decimal(24000, 2));
}

TEST_F(StockMovements, ASecondIssueReplacesTheFirstAndTheReversalAnnulsIt) {
  issue();
  ErrorPage again = issue();
  EXPECT_EQ(again.datosrecibidos.substr(0, 3), "00|");
  EXPECT_EQ(again.datosrecibidos.substr(21, 12), "201000100002");
  ASSERT_EQ(movements().size(), 2u);
  EXPECT_EQ(balance(kAcetaminofen + "000000000").num(s::CANT_SALIDA(5)), Decimal(200, 2));

  Response r = call("voucher-stock-issue-undo", datosh({kSession, kCompany, "\\CONTROL\\", "010000100"}));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_FALSE(lines.empty()) << r.body;
  EXPECT_NE(r.body.find("\"PROCESO TERMINADO\""), std::string::npos) << r.body;
  std::vector<Record> mv = movements();
  ASSERT_EQ(mv.size(), 1u);
  EXPECT_EQ(mv[0].str(m::DOCUMENTO), "201000100001");
  EXPECT_EQ(mv[0].str(m::TIPO_DOC), "ANULAD");
  EXPECT_TRUE(mv[0].num(m::CANTIDAD).is_zero());
  EXPECT_TRUE(balance(kAcetaminofen + "000000000").num(s::CANT_SALIDA(5)).is_zero());
}

TEST_F(StockMovements, AMissingVoucherAndAFolderThatLeavesTheCompany) {
  ErrorPage p = issue("010999999");
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "01");
  ErrorPage q = issue("010000100", "\\..\\..\\");
  EXPECT_EQ(q.statuscode.substr(0, 2), "35");
  EXPECT_TRUE(movements().empty());
}

TEST_F(StockMovements, TheWrapperIssuesARunAndOnePastTheLast) {
  voucher("000101");
  ErrorPage p = plain("voucher-stock-issue-wrapper", datosh({kSession, kCompany, "\\CONTROL\\", "100", "100"}));
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos, "PROCESO TERMINADO");
  EXPECT_EQ(movements().size(), 4u);
  // The next voucher of the run is missing.
  ErrorPage q = plain("voucher-stock-issue-wrapper", datosh({kSession, kCompany, "\\CONTROL\\", "101", "101"}));
  EXPECT_EQ(q.statuscode, "KQ-2");
  EXPECT_EQ(q.datosrecibidos, "01");
}

TEST_F(StockMovements, TheOlderRunPostsItsLinesItself) {
  voucher("000101");
  ErrorPage p = plain("voucher-stock-issue-older", datosh({kSession, kCompany, "\\CONTROL\\", "100", "100"}));
  EXPECT_EQ(p.statuscode, "00") << p.datosrecibidos;
  EXPECT_EQ(movements().size(), 4u);
  Record b = balance(kAcetaminofen + "000000000");
  EXPECT_EQ(b.num(s::CANT_SALIDA(5)), Decimal(400, 2));
}

TEST_F(StockMovements, TheRebuildPostsTheItemsMovementsIntoItsRecord) {
  issue();
  Response r = call("stock-balance-update", datosh({kSession, kCompany, "\\CONTROL\\", kAcetaminofen + "000000000"}));
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(error_page(r.body).parsed) << r.body;  // the list answer, with no line
  // The company keeps no lots: the rebuild's record has a lot of blanks.
  Record b = balance(kAcetaminofen + "         ");
  EXPECT_EQ(b.num(s::CANT_SALIDA(5)), Decimal(200, 2));
  EXPECT_EQ(b.num(s::VLR_SALIDA(5)), Decimal(24000, 2));
}

// Two movements of code "0D" on day 6: "0D1" has the column of its own in
// both builds, "0D2" only in the current one (the older build tells the
// codes by three characters and posts it as a receipt).
TEST_F(StockMovements, TheOlderRebuildTellsTheCodesByThreeCharacters) {
  issue();
  for (auto [document, qty, value] : {std::tuple{"0D1000001001", 0, 123400}, std::tuple{"0D2000001001", 100, 50000}}) {
    Record mv(rec::MOVIMIENTO_INVENT);
    mv.initialize();
    mv.put(m::ITEM, kAcetaminofen + "000000000");
    mv.put(m::FECHA, "20240306");
    mv.put(m::DOCUMENTO, document);
    mv.set(m::CANTIDAD, Decimal(qty, 2));
    mv.set(m::VALOR, Decimal(value, 2));
    put_record(kMovements, rec::MOVIMIENTO_INVENT, mv.bytes());
  }
  const std::string item = kAcetaminofen + "000000000";
  Response r = call("stock-posting-old", datosh({demo::kOlderSessionKey, kCompany, "\\CONTROL\\", item}));
  EXPECT_EQ(r.body, "00");
  Record b = balance(kAcetaminofen + "         ");
  EXPECT_EQ(b.num(s::CANT_SALIDA(5)), Decimal(200, 2));
  EXPECT_EQ(b.num(s::VLR_SALIDA(5)), Decimal(24000, 2));
  EXPECT_EQ(b.num(s::VLR_0D(6)), Decimal(1234, 0));
  EXPECT_EQ(b.num(s::CANT_ENTRADA(6)), Decimal(100, 2));
  EXPECT_EQ(b.num(s::VLR_ENTRADA(6)), Decimal(50000, 2));

  // The current build on the same movements: both in the column, no receipt.
  call("stock-balance-update", datosh({kSession, kCompany, "\\CONTROL\\", item}));
  b = balance(kAcetaminofen + "         ");
  EXPECT_EQ(b.num(s::VLR_0D(6)), Decimal(1734, 0));
  EXPECT_TRUE(b.num(s::CANT_ENTRADA(6)).is_zero());
  EXPECT_EQ(b.num(s::CANT_SALIDA(5)), Decimal(200, 2));
  // A second older rebuild counts nothing twice.
  call("stock-posting-old", datosh({demo::kOlderSessionKey, kCompany, "\\CONTROL\\", item}));
  b = balance(kAcetaminofen + "         ");
  EXPECT_EQ(b.num(s::VLR_0D(6)), Decimal(1234, 0));
  EXPECT_EQ(b.num(s::CANT_ENTRADA(6)), Decimal(100, 2));
}

// A receipt of code "1J": the current rebuild records its cost in the
// article, the older one only after its five purchase codes.
TEST_F(StockMovements, TheOlderRebuildKnowsFewerPurchaseCodes) {
  Record mv(rec::MOVIMIENTO_INVENT);
  mv.initialize();
  mv.put(m::ITEM, kAcetaminofen + "000000000");
  mv.put(m::FECHA, "20240306");
  mv.put(m::DOCUMENTO, "1J1000001001");
  mv.set(m::CANTIDAD, Decimal(100, 2));
  mv.set(m::VALOR, Decimal(15000, 2));
  put_record(kMovements, rec::MOVIMIENTO_INVENT, mv.bytes());
  auto last_cost = [] {
    for (const std::string& raw : records_of(kArticles, rec::MAESTRO_ARTICULOS))
      if (raw.compare(0, 18, "0MQACETAMINOFEN 01") == 0) {
        Record a(rec::MAESTRO_ARTICULOS);
        a.assign(raw);
        return a.num(rec::maesart::ART_COSTO_ULTIMO);
      }
    return Decimal();
  };
  const std::string item = kAcetaminofen + "000000000";
  EXPECT_EQ(call("stock-posting-old", datosh({demo::kOlderSessionKey, kCompany, "\\CONTROL\\", item})).body, "00");
  EXPECT_EQ(last_cost(), Decimal(12000, 2));
  call("stock-balance-update", datosh({kSession, kCompany, "\\CONTROL\\", item}));
  EXPECT_EQ(last_cost(), Decimal(15000, 2));
}

// The older rebuild's failures go out on the message page; a session without
// its day and hour has expired there.
TEST_F(StockMovements, TheOlderRebuildAnswersFailuresOnTheMessagePage) {
  const std::string item = kAcetaminofen + "000000000";
  Response r = call("stock-posting-old", datosh({demo::kOlderSessionKey, "..\\OTRA", "\\CONTROL\\", item}));
  EXPECT_NE(r.body.find("<title>Mensaje</title>"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("<h3>35</h3>"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("<p>stock-posting-old</p>"), std::string::npos) << r.body;
  r = call("stock-posting-old", datosh({kSession, kCompany, "\\CONTROL\\", item}));
  EXPECT_NE(r.body.find("<h3>Sesion ha Caducado!</h3>"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("<p>000000000012345</p>"), std::string::npos) << r.body;
  EXPECT_TRUE(balance(kAcetaminofen + "         ").num(s::CANT_SALIDA(5)).is_zero());
}

TEST_F(StockMovements, TheExistenceCheckLooksForItsOwnNumberLayout) {
  ErrorPage p = plain("stock-movement-exists-check", datosh({kSession, kCompany, "\\CONTROL\\", "010000100"}));
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos, "01|0");
  Record mv(rec::MOVIMIENTO_INVENT);
  mv.initialize();
  mv.put(m::ITEM, kAcetaminofen + "000000000");
  mv.put(m::FECHA, "20240305");
  mv.put(m::DOCUMENTO, "200000100001");
  put_record(kMovements, rec::MOVIMIENTO_INVENT, mv.bytes());
  p = plain("stock-movement-exists-check", datosh({kSession, kCompany, "\\CONTROL\\", "010000100"}));
  EXPECT_EQ(p.datosrecibidos, "00|1");
}

TEST_F(StockMovements, TheRecordSaveWritesALineOnceAndKeepsAStoredOne) {
  Fields fields{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "", "", "20240305", "1A0", "123", "5"})},
                {"LIN-000", "X|0MQACETAMINOFEN 01|0|ALM01|10|N|1500|1200|0001|AB"},
                {"LIN-001", "X|0MQAMOXICILINA  01|0|ALM01|0|N|0|0|0001|AB"}};
  ErrorPage p = error_page(post("stock-movement-record-save", fields).body);
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos, "REG-INVENT WRITE");
  EXPECT_EQ(p.programa_id, "stock-order-receipt-save");
  std::vector<Record> mv = movements();
  ASSERT_EQ(mv.size(), 1u);
  EXPECT_EQ(mv[0].str(m::DOCUMENTO), "1A0000123  6");
  EXPECT_EQ(mv[0].num(m::CANTIDAD), Decimal(1000, 2));
  EXPECT_EQ(mv[0].num(m::VLR_VENTA), Decimal(150000, 2));
  EXPECT_EQ(mv[0].num(m::VALOR), Decimal(120000, 2));
  p = error_page(post("stock-movement-record-save", fields).body);
  EXPECT_EQ(p.datosrecibidos, "REG-INVENT REWRITE");
  EXPECT_EQ(movements().size(), 1u);
}

// A document's second line that the movement file refuses: the first line
// stays saved; the same request sent again keeps the first as it is and
// writes the second, each line once.
TEST_F(StockMovements, TheRecordSaveFailingAtItsSecondLineKeepsTheFirst) {
  Fields fields{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "", "", "20240305", "1A0", "123", "5"})},
                {"LIN-000", "X|0MQACETAMINOFEN 01|0|ALM01|10|N|1500|1200|0001|AB"},
                {"LIN-001", "X|0MQAMOXICILINA  01|0|ALM01|4|N|800|600|0001|AB"}};
  {
    RefusedWrite refused(kMovements, "1A0000123  7", m::kKeyDocumento);
    ErrorPage p = error_page(post("stock-movement-record-save", fields).body);
    EXPECT_NE(p.statuscode, "00");
    EXPECT_EQ(p.programa_id, "stock-order-receipt-save");
    std::vector<Record> mv = movements();
    ASSERT_EQ(mv.size(), 1u);
    EXPECT_EQ(mv[0].str(m::DOCUMENTO), "1A0000123  6");
  }
  ErrorPage p = error_page(post("stock-movement-record-save", fields).body);
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos, "REG-INVENT WRITE");
  std::map<std::string, Record> by_document;
  for (const Record& r : movements()) by_document.emplace(r.str(m::DOCUMENTO), r);
  ASSERT_EQ(by_document.size(), 2u);
  EXPECT_EQ(by_document.at("1A0000123  6").num(m::CANTIDAD), Decimal(1000, 2));
  EXPECT_EQ(by_document.at("1A0000123  7").num(m::CANTIDAD), Decimal(400, 2));
  EXPECT_EQ(by_document.at("1A0000123  7").num(m::VALOR), Decimal(60000, 2));
}

TEST_F(StockMovements, DocumentNumbersAreNeverGivenTwice) {
  std::string d = datosh({kSession, kCompany, "\\CONTROL\\", "1 ", "0$0$201$"});
  ErrorPage p = plain("stock-order-receipt-save", d);
  EXPECT_EQ(p.statuscode, "00");
  EXPECT_EQ(p.datosrecibidos.substr(0, 75), "201|000001|000000|" + std::string(50, ' ') + "|03|001");
  constexpr int kRequests = 64;
  std::vector<std::string> numbers(kRequests);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i)
    threads.emplace_back([&, i] {
      HttpConnection c(host().port());
      Response r = c.request("POST", "/stock-order-receipt-save", url_encode(Fields{{"datosh", d}}),
                             {{"Content-Type", "application/x-www-form-urlencoded"}});
      numbers[static_cast<size_t>(i)] = error_page(r.body).datosrecibidos.substr(4, 6);
    });
  for (std::thread& t : threads) t.join();
  std::set<std::string> distinct(numbers.begin(), numbers.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kRequests));
  EXPECT_EQ(*distinct.begin(), "000002");
  EXPECT_EQ(*distinct.rbegin(), "000065");
}

// A number that a movement already carries is refused ("KQ-2" / "40") and
// stays given: the counter keeps it, and the next request gets the one
// after it.
TEST_F(StockMovements, ANumberAMovementCarriesIsRefusedAndTheNextRequestGetsTheNext) {
  std::string d = datosh({kSession, kCompany, "\\CONTROL\\", "1 ", "0$0$201$"});
  EXPECT_EQ(plain("stock-order-receipt-save", d).datosrecibidos.substr(0, 17), "201|000001|000000");
  Record taken(rec::MOVIMIENTO_INVENT);
  taken.initialize();
  taken.put(m::LLAVE, "ALM01" "0MQACETAMINOFEN 01" "000000000" "201000002");
  taken.put(m::DOCUMENTO, "201000002001");
  put_record(kMovements, rec::MOVIMIENTO_INVENT, taken.bytes());
  ErrorPage p = plain("stock-order-receipt-save", d);
  EXPECT_EQ(p.statuscode, "KQ-2");
  EXPECT_EQ(p.datosrecibidos, "40");
  EXPECT_EQ(plain("stock-order-receipt-save", d).datosrecibidos.substr(0, 17), "201|000003|000002");
}

TEST_F(StockMovements, TheDrugCodeAndTheBalanceCheck) {
  ErrorPage p = plain("stock-order-receipt-save",
                      datosh({kSession, kCompany, "\\CONTROL\\", "5 ", "19943513-01$0MQACETAMINOFEN 01"}));
  EXPECT_EQ(p.datosrecibidos, "CUM-W REWRITE EXITOSAMENTE");
  p = plain("stock-order-receipt-save",
            datosh({kSession, kCompany, "\\CONTROL\\", "5 ", "19943513-02$0MQACETAMINOFEN 01"}));
  EXPECT_EQ(p.datosrecibidos, "YA EXISTE CUM-ART O CUM-W ESTA VACIA");
  std::string six = datosh({kSession, kCompany, "\\CONTROL\\", "6 ", "ALM01$0MQAMOXICILINA  01$000000000$05"});
  p = plain("stock-order-receipt-save", six);
  EXPECT_EQ(p.datosrecibidos, "INVALID KEY SALDOS, GRABA |00000000000000");
  issue();
  p = plain("stock-order-receipt-save", six);
  // The issued quantity is subtracted from what was received.
  EXPECT_EQ(p.datosrecibidos.substr(0, 40), "LLAVE CORRECTA, NO GRABA |00000000000100");
  p = plain("stock-order-receipt-save", datosh({kSession, kCompany, "\\CONTROL\\", "3 ", ""}));
  EXPECT_EQ(p.statuscode, "42");
}

// A patient's return comes back into stock, but it is no purchase: the
// article's last purchase stays the receipt's (cost, date, supplier) after
// the settles of the issue and of the return.
TEST_F(StockMovements, AReturnLeavesTheLastPurchaseToTheReceipt) {
  // Ten brought forward at 640.00, ten more bought at 800.00 on the 5th.
  Record b(rec::ARCHIVO_SALDOS);
  b.initialize();
  b.put(s::LLAVE, kAcetaminofen + "000000000");
  b.set(s::CANT_ENTRADA(s::kBroughtForward), Decimal(1000, 2));
  b.set(s::VLR_ENTRADA(s::kBroughtForward), Decimal(640000, 2));
  put_record(kBalances, rec::ARCHIVO_SALDOS, b.bytes());
  EXPECT_EQ(receipt("20240305", "0", "10", "8000").datosrecibidos, "REG-INVENT WRITE");

  drug_voucher("010000101", "20240305", 100, 100000);
  EXPECT_EQ(issue("010000101").statuscode, "00");
  // The day's settle records the receipt as the last purchase.
  namespace a = rec::maesart;
  Record art = article("0MQACETAMINOFEN 01");
  EXPECT_EQ(art.num(a::ART_COSTO_ULTIMO), Decimal(80000, 2));
  EXPECT_EQ(art.str(a::ART_FECHA_ULT_COMPRA), "20240305");
  EXPECT_EQ(art.str(a::ART_NIT_ULT_COMPRA), "0900111222");
  // The issue at the average of the twenty: 14,400.00 / 20.
  EXPECT_EQ(movement("201000101001").num(m::VALOR), Decimal(72000, 2));

  drug_voucher("010000102", "20240306", -100, -100000);
  EXPECT_EQ(issue("010000102").statuscode, "00");
  Record back = movement("121000102001");
  EXPECT_EQ(back.num(m::CANTIDAD), Decimal(100, 2));
  EXPECT_EQ(back.num(m::VALOR), Decimal(72000, 2));
  EXPECT_EQ(balance(kAcetaminofen + "000000000").num(s::CANT_ENTRADA(6)), Decimal(100, 2));
  art = article("0MQACETAMINOFEN 01");
  EXPECT_EQ(art.num(a::ART_COSTO_ULTIMO), Decimal(80000, 2));
  EXPECT_EQ(art.str(a::ART_FECHA_ULT_COMPRA), "20240305");
  EXPECT_EQ(art.str(a::ART_NIT_ULT_COMPRA), "0900111222");
  EXPECT_EQ(art.num(a::ART_CANT_ULT_COMPRA), Decimal::whole(10));
  EXPECT_EQ(art.num(a::ART_COSTO_MAXIMO), Decimal(80000, 2));
}

// Lot 43: three bought for 1,000.00, then one issued and then the last two,
// all on the 5th.  The settles cost the last issue at the whole value left;
// the rebuild of the lot's balance gives the same figures, and the emptied
// lot keeps no value.
TEST_F(StockMovements, TheRebuildGivesTheLastIssueTheWholeValueAsTheSettleDoes) {
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::MANEJA_LOTES, "S");
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  Record g(rec::ARCHIVO_GRUPOS);
  g.assign(records_of(kGroups, rec::ARCHIVO_GRUPOS).at(0));
  g.put(rec::grupos::OPC_LOTE, "S");
  put_record(kGroups, rec::ARCHIVO_GRUPOS, g.bytes());
  const std::string lot = kAcetaminofen + "000000043";

  EXPECT_EQ(receipt("20240305", "43", "3", "1000").datosrecibidos, "REG-INVENT WRITE");
  drug_voucher("010000101", "20240305", 100, 100000, "000000043");
  EXPECT_EQ(issue("010000101").statuscode, "00");
  drug_voucher("010000102", "20240305", 200, 200000, "000000043");
  EXPECT_EQ(issue("010000102").statuscode, "00");
  EXPECT_EQ(movement("201000101001").num(m::VALOR), Decimal(33333, 2));
  EXPECT_EQ(movement("201000102001").num(m::VALOR), Decimal(66667, 2));
  Record settled = balance(lot);
  EXPECT_EQ(settled.num(s::CANT_ENTRADA(5)), Decimal(300, 2));
  EXPECT_EQ(settled.num(s::VLR_ENTRADA(5)), Decimal(100000, 2));
  EXPECT_EQ(settled.num(s::CANT_SALIDA(5)), Decimal(300, 2));
  EXPECT_EQ(settled.num(s::VLR_SALIDA(5)), Decimal(100000, 2));
  const std::vector<Record> before = movements();

  Response r = call("stock-balance-update", datosh({kSession, kCompany, "\\CONTROL\\", lot}));
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(error_page(r.body).parsed) << r.body;
  EXPECT_EQ(movement("201000101001").num(m::VALOR), Decimal(33333, 2));
  EXPECT_EQ(movement("201000102001").num(m::VALOR), Decimal(66667, 2));
  Record rebuilt = balance(lot);
  EXPECT_EQ(rebuilt.num(s::VLR_SALIDA(5)), Decimal(100000, 2));
  EXPECT_EQ(rebuilt.bytes(), settled.bytes());
  std::vector<Record> after = movements();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].bytes(), before[i].bytes()) << i;
}

}  // namespace
}  // namespace ips::test
