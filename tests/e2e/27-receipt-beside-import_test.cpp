#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/receipt_support.h"
#include "tests/e2e/store_support.h"

// A cash receipt posted under the number that a receipts import of two
// invoices takes at the same moment: both give their first journal line
// the voucher line "1R000001001".  The one that writes it first keeps its
// receipt whole; the other is refused and leaves nothing of itself, neither
// a journal line nor a header entry.  The meeting is made, not hoped for:
// the test holds the store's writer, so that the first request does all its
// work and waits at its commit, its lines locked, while the second comes.
namespace ips::test {
namespace {
using namespace receipt_data;
namespace nu = rec::numeracion;
namespace mv = rec::movimiento_diario;
namespace u = rec::usuarios;

const std::string kReceipts = std::string(demo::kDataRoot) + "PLANOS\\RECIBOS.CSV";
// What the host logs when a commit waits for another program's write.
const std::string kCommitWaits = "a commit waits for another program writing the data root's store";

class ReceiptBesideImport : public ListingDemoTest {
 public:
  // The waits the test makes last as long as a busy machine needs: the
  // first request's commit for the writer the test holds, the second's
  // record locks for the first's commit.
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240315101500"}, {"busy-wait-ms", "60000"}, {"lock-wait-ms", "60000"}}});
  }

 protected:
  void lay() {
    ListingDemoTest::SetUp();
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.put(u::LLAVE, "CLINICA DEMO IPS");
    c.set(u::NIT, 900123456LL);
    c.put(u::TIPO_EMPRESA, "3");
    c.put(u::CONTROL_FACTURA, "S");
    c.put(u::ARCHIVO_TERCEROS, std::string(demo::kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    auto inv = [](std::string_view key, long long nit, long long cents) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(nu::LLAVE, key);
      h.set(nu::NIT_NUM, nit);
      h.set(at(1914, 14, Kind::Signed, 2), Decimal(cents, 2));
      h.set(nu::COPAGO_NUM, 10000);
      return std::string(h.bytes());
    };
    write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                  {inv("A000501", 900111222, 100000), inv("P000502", 900111222, 50000), inv("P000123", 800111222, 50000)});
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 900111222LL);
    t.put(rec::terceros::NOMBRE, "PAGADOR");
    t.set(rec::terceros::GRUPO, 22);
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
    Record a(rec::ARCHIVO_MAESTROS);
    a.initialize();
    a.put(rec::maestros::LLAVE, "110505000014");
    a.put(rec::maestros::NOMBRE, "CAJA");
    write_records(kMasters, rec::ARCHIVO_MAESTROS, {std::string(a.bytes())});
    remove_file(kReceipts + ".CARGADO");
    write_flat(kReceipts, {"A,501,100.00", "P,502,50.00"});
  }
  // The lot query of the receipt screen, which reads and writes nothing.
  Fields lot_query() {
    return {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "1", "1R"})}};
  }
  Fields receipt() {
    Fields f{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "7", "1R", "", "", "P000123", "", "", "", "000001",
                                "ADMI", "", "", "", "240315", "", ""})}};
    f.emplace_back("LIN-001", "11050500001|0000|0800111222|P|000123|100|0|RECIBO|X||");
    f.emplace_back("LIN-002", "13051000001|0000|0800111222|P|000123|-100|0|ABONO|X||");
    f.emplace_back("LIN-003", "11050500002|0000|0800111222|P|000123|100|0|RECIBO|X||");
    return f;
  }
  Fields import() {
    return {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
            {"nombre_archivo", "RECIBOS.CSV"},
            {"fecha", "20240315"},
            {"detalle", "RECAUDO BANCO"},
            {"cuenta", "11050500001"}};
  }
};

// What the two requests left: the journal lines of lot "1R" of each (the
// receipt's third party is 800111222, the import's 900111222) and the
// header entries of each one's invoices.
struct Left {
  int receipt_lines = 0, import_lines = 0, receipt_entries = 0, import_entries = 0;
  std::string told;
};

Left left_stored() {
  Left l;
  for (const Record& r : records_in(kJournal, rec::MOVIMIENTO_DIARIO)) {
    if (r.str(mv::LOTE) != "1R" || r.str(at(34, 8)) == "99999999") continue;
    (r.str(mv::NIT) == "0800111222" ? l.receipt_lines : l.import_lines)++;
    l.told += r.str(mv::COMPROBANTE) + " " + r.str(mv::CUENTA) + " " + r.str(mv::NIT) + "\n";
  }
  for (const Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION)) {
    const std::string key = h.str(nu::LLAVE);
    for (int e = 1; e <= nu::kPayments; ++e) {
      if (h.num(nu::VLR_ABON(e)).is_zero()) continue;
      (key == "P000123" ? l.receipt_entries : l.import_entries)++;
      l.told += key + " " + h.str(nu::SECU_ABON(e)) + "\n";
    }
  }
  return l;
}

// Which request writes the voucher's lines first.
struct Order {
  const char* name;
  bool receipt_first;
};

class ReceiptBesideImportOrder : public ReceiptBesideImport, public ::testing::WithParamInterface<Order> {};

TEST_P(ReceiptBesideImportOrder, TheRefusedOneLeavesNothing) {
  const Order order = GetParam();
  lay();
  const std::vector<Posting> postings = {{"cash-receipt-posting", receipt()}, {"receipts-csv-import", import()}};
  const Posting& first = postings[order.receipt_first ? 0 : 1];
  const Posting& second = postings[order.receipt_first ? 1 : 0];
  // The files just laid beside the host: a request that reads them first,
  // so that the host has its store open again before the writer is held.
  ASSERT_EQ(host().post("cash-receipt-posting", lot_query()).body.rfind("00|", 0), 0u);
  Response first_answer, second_answer;
  {
    // The store's writer held: the first request writes everything it
    // writes, its journal lines locked, and waits at its commit; the
    // second then meets those locks, or the lines committed once the
    // writer is let go.
    store_parts::Db writer(host().root(), true);
    ASSERT_EQ(writer.exec("BEGIN IMMEDIATE"), "");
    const std::string log = host().log();
    size_t waits = 0;
    for (size_t at = log.find(kCommitWaits); at != std::string::npos; at = log.find(kCommitWaits, at + 1)) ++waits;
    std::thread one([&] { first_answer = host().post(first.module, first.fields); });
    const bool waiting = host().wait_for_log(kCommitWaits, waits + 1);
    std::thread two([&] { second_answer = host().post(second.module, second.fields); });
    EXPECT_TRUE(waiting) << "the first request never came to its commit";
    EXPECT_EQ(writer.exec("COMMIT"), "");
    one.join();
    two.join();
  }
  const Response& receipt_answer = order.receipt_first ? first_answer : second_answer;
  const Response& import_answer = order.receipt_first ? second_answer : first_answer;
  const bool receipt_done = receipt_answer.body.find("PROCESO TERMINADO") != std::string::npos;
  const bool import_done = import_answer.body.rfind("00|", 0) == 0 &&
                           import_answer.body.find("\"RECIBO\":\"1R000001\"") != std::string::npos;
  const Left l = left_stored();
  const std::string seen = l.told + "receipt: " + receipt_answer.body.substr(0, 300) +
                           "\nimport: " + import_answer.body.substr(0, 300);
  // The first answered done and whole, the second refused with nothing.
  EXPECT_EQ(receipt_done, order.receipt_first) << seen;
  EXPECT_EQ(import_done, !order.receipt_first) << seen;
  EXPECT_EQ(l.receipt_lines, order.receipt_first ? 3 : 0) << seen;
  EXPECT_EQ(l.receipt_entries, order.receipt_first ? 1 : 0) << seen;
  EXPECT_EQ(l.import_lines, order.receipt_first ? 0 : 3) << seen;
  EXPECT_EQ(l.import_entries, order.receipt_first ? 0 : 2) << seen;
}

INSTANTIATE_TEST_SUITE_P(Orders, ReceiptBesideImportOrder,
                         ::testing::Values(Order{"ReceiptFirst", true}, Order{"ImportFirst", false}),
                         [](const ::testing::TestParamInfo<Order>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ips::test
