// The receipts import and the receivables load killed in the middle of a
// long run, the host started again on the same root and the request posted
// again: the store is that of a run never killed (one balanced receipt, its
// lines in their headers, the file marked; every invoice stored once).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/patient_moves_support.h"

namespace ips::test {
namespace {

namespace nu = rec::numeracion;
namespace mv = rec::movimiento_diario;

std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kParties = company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kJournal = company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kAccounts = company("\\CONTROL\\KQ-ARCHMAE.DAT");
const std::string kReceipts = std::string(demo::kDataRoot) + "PLANOS\\RECIBOS.CSV";
const std::string kReceivables = "C:\\ZELTRIO\\PLANOS\\CARTERA.CSV";

// ---------------------------------------------------------------- receipts

constexpr int kReceiptLines = 998;  // the most one receipt holds

std::string invoice_key(int n) { return "A" + digits(n, 6); }

// 998 invoices of one payer, each paid 1.00 by a line of the bank's file.
void seed_receipts() {
  std::vector<std::string> headers, lines;
  for (int n = 1; n <= kReceiptLines; ++n) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(nu::LLAVE, invoice_key(n));
    h.set(nu::NIT_NUM, 900111222LL);
    h.set(at(1914, 14, Kind::Signed, 2), Decimal(100000, 2));
    headers.emplace_back(h.bytes());
    lines.push_back("A," + std::to_string(n) + ",1.00");
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 900111222LL);
  t.put(rec::terceros::NOMBRE, "PAGADOR");
  t.set(rec::terceros::GRUPO, 22);
  put_record(kParties, rec::ARCHIVO_TERCEROS, t.bytes());
  Record a(rec::ARCHIVO_MAESTROS);
  a.initialize();
  a.put(rec::maestros::CUENTA, "11050500001");
  a.put(rec::maestros::NIVEL, "4");
  put_record(kAccounts, rec::ARCHIVO_MAESTROS, a.bytes());
  write_flat(kReceipts, lines);
}

// The receipts' import into the journal of the period folder `piece`.
Response post_receipts(Host& h, const char* piece) {
  return h.post("receipts-csv-import", {{"datosh", datosh({kSession, kCompany, piece})},
                                        {"nombre_archivo", "RECIBOS.CSV"},
                                        {"fecha", "20210921"},
                                        {"detalle", "RECAUDO BANCO"},
                                        {"cuenta", "11050500001"}});
}

const CrashTool kReceiptsImport{
    .settings = {{"test-clock", "20210922101500"}},
    .seed = seed_receipts,
    .post = [](Host& h) { return post_receipts(h, "\\CONTROL\\"); },
    .stored =
        [] {
          Stored s;
          s["journal"] = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
          s["headers"] = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
          s["mark"] = lines_of_file(kReceipts + ".CARGADO");
          return s;
        }};

// The receipt's entries balance and each invoice header records its line.
void expect_one_balanced_receipt() {
  Decimal sum(0, 2);
  int entries = 0;
  std::string numbers;
  for (const Record& e : records_in(kJournal, rec::MOVIMIENTO_DIARIO)) {
    if (e.str(mv::LOTE) != "1R" || e.str(mv::CUENTA) == "99999999999") continue;
    sum = sum + e.num(mv::VALOR);
    ++entries;
    if (numbers.find(e.str(mv::NRO_COMP)) == std::string::npos) numbers += e.str(mv::NRO_COMP) + " ";
  }
  EXPECT_EQ(entries, kReceiptLines + 1);
  EXPECT_TRUE(sum.is_zero()) << sum.str();
  EXPECT_EQ(numbers, "000001 ");
  int recorded = 0;
  for (const Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION))
    if (h.get(at(2316, 2)) == "1R") ++recorded;
  EXPECT_EQ(recorded, kReceiptLines);
}

// The kill points: among the receipt's entries; after the first thousand
// changes (a file's commit of the runtime) and before the balancing entry;
// among the header updates; near the end.
class ReceiptsImportKilled : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ReceiptsImportKilled, TheRerunPostsTheReceiptOnce) {
  const Stored expected = never_killed(kReceiptsImport);
  Rerun r = killed_and_rerun(kReceiptsImport, GetParam());
  ASSERT_TRUE(r.killed) << "the run ended before change " << GetParam();
  EXPECT_EQ(r.answer.status, 200);
  expect_same_store(expected, r.stored, "killed at " + std::to_string(GetParam()));
  expect_one_balanced_receipt();
}

INSTANTIATE_TEST_SUITE_P(Points, ReceiptsImportKilled, ::testing::Values(300, 999, 1001, 1500, 1950));

// A crash after the receipt's commit and before the mark is written leaves
// the mark that names the receipt being posted: the rerun finds the receipt,
// writes nothing twice and marks the file.
TEST(ReceiptsImportCutBeforeTheMark, TheRerunCompletesTheMark) {
  std::unique_ptr<Host> host = seeded_host(kReceiptsImport, 0);
  ASSERT_EQ(kReceiptsImport.post(*host).status, 200);
  const Stored expected = kReceiptsImport.stored();
  ASSERT_EQ(expected.at("mark").size(), 1u);
  const std::string mark = expected.at("mark")[0];  // "CARGADO date time digest"
  ASSERT_TRUE(mark.starts_with("CARGADO 20210922 101500 ")) << mark;
  write_flat(kReceipts + ".CARGADO",
             {"CARGANDO 20210922 101500 " + digits(kReceiptLines, 9) + " " + mark.substr(24) + " 1R000001"});
  Response again = kReceiptsImport.post(*host);
  EXPECT_EQ(again.status, 200);
  expect_same_store(expected, kReceiptsImport.stored(), "rerun after the commit");
  expect_one_balanced_receipt();
}

// ------------------------------------------------------------- receivables

constexpr int kReceivableLines = 3000;

// 3,000 invoices of ten payers; every tenth already on file under the
// company's letter, so that it goes under "X".
void seed_receivables() {
  std::vector<std::string> lines, headers;
  for (int n = 1; n <= kReceivableLines; ++n) {
    const std::string nit = std::to_string(890000000 + n % 10);
    lines.push_back("ENTIDAD " + std::to_string(n % 10) + "," + nit + "," + std::to_string(n) + ",1000.50,15/03/2021,20/03/2021,5,31/03/2021");
    if (n % 10 == 0) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(nu::LLAVE, "Z" + digits(n, 6));
      headers.emplace_back(h.bytes());
    }
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
  write_flat(kReceivables, lines);
}

const CrashTool kReceivablesLoad{
    .settings = {},
    .seed = seed_receivables,
    .post = [](Host& h) { return h.post("receivables-csv-load", {{"datosh", datosh({kCompany, "\\CONTROL\\", "CARTERA.CSV"})}}); },
    .stored =
        [] {
          Stored s;
          s["headers"] = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
          s["parties"] = records_of(kParties, rec::ARCHIVO_TERCEROS);
          s["mark"] = lines_of_file(kReceivables + ".CARGADO");
          return s;
        }};

class ReceivablesLoadKilled : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ReceivablesLoadKilled, TheRerunStoresEachInvoiceOnce) {
  const Stored expected = never_killed(kReceivablesLoad);
  EXPECT_TRUE(expected.at("mark").empty());  // a complete load leaves no mark
  Rerun r = killed_and_rerun(kReceivablesLoad, GetParam());
  ASSERT_TRUE(r.killed) << "the run ended before change " << GetParam();
  EXPECT_EQ(r.answer.status, 200);
  expect_same_store(expected, r.stored, "killed at " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Points, ReceivablesLoadKilled, ::testing::Values(500, 1500, 2800));

// ------------------------------------------- the next file of the same name

// Each receivables load ends with its record saying the load is complete
// and no mark.  The next file of the same name loads from nothing: a run of
// it killed after its first mark and before its first step leaves the
// record of the load before beside a mark of its own, and the rerun still
// loads the new file whole, as a run never killed loads it.
void seed_next_receivables() {
  std::vector<std::string> lines;
  for (int n = 5001; n <= 6200; ++n)
    lines.push_back("ENTIDAD " + std::to_string(n % 10) + "," + std::to_string(890000000 + n % 10) + "," +
                    std::to_string(n) + ",2000.00,15/04/2021,20/04/2021,5,30/04/2021");
  write_flat(kReceivables, lines);
}

TEST(ReceivablesLoadedAgain, ARunKilledBeforeItsFirstStepIsLoadedWholeByTheRerun) {
  Stored expected;
  {
    std::unique_ptr<Host> host = seeded_host(kReceivablesLoad, 0);
    ASSERT_EQ(kReceivablesLoad.post(*host).status, 200);
    seed_next_receivables();
    ASSERT_EQ(kReceivablesLoad.post(*host).status, 200);
    expected = kReceivablesLoad.stored();
  }
  std::unique_ptr<Host> host = seeded_host(kReceivablesLoad, 0);
  ASSERT_EQ(kReceivablesLoad.post(*host).status, 200);
  const size_t first_load = records_of(kHeaders, rec::ARCHIVO_NUMERACION).size();
  seed_next_receivables();
  // Past the mark's four writes, some thousands of changes before the step.
  host->set_settings(run_settings(kReceivablesLoad, 40));
  host->restart();
  use_root(host->root());
  ASSERT_EQ(kReceivablesLoad.post(*host).status, 0);
  ASSERT_EQ(host->kill(), 128 + 9);
  const std::vector<std::string> mark = lines_of_file(kReceivables + ".CARGADO");
  ASSERT_EQ(mark.size(), 1u);
  ASSERT_TRUE(mark[0].starts_with("CARGANDO ")) << mark[0];
  ASSERT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION).size(), first_load);  // no step committed
  host->set_settings(run_settings(kReceivablesLoad));
  host->restart();
  use_root(host->root());
  Response again = kReceivablesLoad.post(*host);
  EXPECT_EQ(again.status, 200);
  expect_same_store(expected, kReceivablesLoad.stored(), "the next file killed before its first step");
}

// ------------------------------------------------- the end of the load

// Killed at each of the last writes of a load, counted from a run killed
// at points halving the range.  The receipts import: the record saying the
// receipt is posted, the instant between its commit's files (the entries
// with the record, then the invoice headers), the mark's four writes (from
// the rename on the rerun finds the mark), the record's removal.  The receivables load: its last header,
// the record saying the load is complete and leaves no mark, the point
// after its commit, before the mark's removal (a kill after the removal is
// a complete load: posted again, the file loads again, as a repeat does).
struct EndPoint {
  const char* tool;
  const CrashTool* run;
  uint64_t before_end;
  bool refused;  // the rerun finds the mark of a complete load
};
void PrintTo(const EndPoint& p, std::ostream* os) { *os << p.tool << " killed " << p.before_end << " before its end"; }

class LoadKilledAtItsEnd : public ::testing::TestWithParam<EndPoint> {};

TEST_P(LoadKilledAtItsEnd, TheRerunStoresNothingTwice) {
  const EndPoint& p = GetParam();
  const Stored expected = never_killed(*p.run);
  const uint64_t end = changes_of_run(*p.run, 100000);
  ASSERT_GT(end, 10u);
  Rerun r = killed_and_rerun(*p.run, end - p.before_end);
  ASSERT_TRUE(r.killed);
  EXPECT_EQ(r.answer.status, 200);
  EXPECT_EQ(r.answer.body.find("PLANO YA CARGADO") != std::string::npos, p.refused) << r.answer.body.substr(0, 300);
  EXPECT_EQ(r.answer.body.find("ILEGIBLE"), std::string::npos);
  expect_same_store(expected, r.stored, std::string(p.tool) + " killed " + std::to_string(p.before_end) + " before its end");
  if (p.run == &kReceiptsImport) expect_one_balanced_receipt();
}

INSTANTIATE_TEST_SUITE_P(Points, LoadKilledAtItsEnd,
                         ::testing::Values(EndPoint{"receipts-csv-import", &kReceiptsImport, 6, false},
                                           EndPoint{"receipts-csv-import", &kReceiptsImport, 5, false},
                                           EndPoint{"receipts-csv-import", &kReceiptsImport, 3, false},
                                           EndPoint{"receipts-csv-import", &kReceiptsImport, 1, true},
                                           EndPoint{"receipts-csv-import", &kReceiptsImport, 0, true},
                                           EndPoint{"receivables-csv-load", &kReceivablesLoad, 2, false},
                                           EndPoint{"receivables-csv-load", &kReceivablesLoad, 1, false}));

// The receipt posted in the journal of the month folder "\ENE\": the lot
// "1R" numbers on across the periods, so its counter is in the company's
// journal, a file of its own, committed after the month's entries (with the
// record of the load) and the invoice headers.  Killed in the instant after
// either of the first two commits, the rerun finds the receipt and
// completes it, the lot's counter with it: the next receipt takes the next
// number.  Killed at the record saying the receipt is posted, the rerun
// posts it whole.
const std::string kMonthJournal = company("\\ENE\\KQ-ARCHMOV.DAT");

const CrashTool kReceiptsImportInAMonth = [] {
  CrashTool t = kReceiptsImport;
  t.post = [](Host& h) { return post_receipts(h, "\\ENE\\"); };
  t.stored = [] {
    Stored s = kReceiptsImport.stored();  // the company's journal among them
    s["month journal"] = records_of(kMonthJournal, rec::MOVIMIENTO_DIARIO);
    return s;
  };
  return t;
}();

class MonthReceiptKilledBetweenCommits : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MonthReceiptKilledBetweenCommits, TheRerunCompletesTheReceiptAndItsLot) {
  const Stored expected = never_killed(kReceiptsImportInAMonth);
  ASSERT_EQ(expected.at("mark").size(), 1u);
  const uint64_t end = changes_of_run(kReceiptsImportInAMonth, 20000);
  ASSERT_GT(end, 10u);
  Rerun r = killed_and_rerun(kReceiptsImportInAMonth, end - GetParam());
  ASSERT_TRUE(r.killed);
  EXPECT_EQ(r.answer.status, 200);
  EXPECT_EQ(r.answer.body.find("PLANO YA CARGADO"), std::string::npos) << r.answer.body.substr(0, 300);
  expect_same_store(expected, r.stored, "killed " + std::to_string(GetParam()) + " before its end");
}

// 7: the record saying the receipt is posted; 6: after the month's entries'
// commit; 5: after the headers' commit, before the counter's.
INSTANTIATE_TEST_SUITE_P(Points, MonthReceiptKilledBetweenCommits, ::testing::Values(7, 6, 5));

// A power cut (the host on the test store of unsynced writes, killed) in
// the middle of the receivables load and at the last writes of both: what
// the cut loses, the count loses with it, and the rerun stores the rest once.
struct CutPoint {
  const char* tool;
  const CrashTool* run;
  uint64_t point;  // a change, or with `from_end` the changes before the run's last
  bool from_end;
};
void PrintTo(const CutPoint& p, std::ostream* os) {
  *os << p.tool << " cut by power " << p.point << (p.from_end ? " before its end" : " changes in");
}

class LoadCutByPower : public ::testing::TestWithParam<CutPoint> {};

TEST_P(LoadCutByPower, TheRerunStoresNothingTwice) {
  const CutPoint& p = GetParam();
  const Stored expected = never_killed(*p.run);
  const uint64_t point = p.from_end ? changes_of_run(*p.run, 100000) - p.point : p.point;
  Rerun r = killed_and_rerun(on_unsynced_store(*p.run), point);
  ASSERT_TRUE(r.killed) << "the run ended before change " << point;
  EXPECT_EQ(r.answer.status, 200);
  std::ostringstream what;
  PrintTo(p, &what);
  expect_same_store(expected, r.stored, what.str());
  if (p.run == &kReceiptsImport) expect_one_balanced_receipt();
}

INSTANTIATE_TEST_SUITE_P(Points, LoadCutByPower,
                         ::testing::Values(CutPoint{"receipts-csv-import", &kReceiptsImport, 5, true},
                                           CutPoint{"receipts-csv-import", &kReceiptsImport, 1, true},
                                           CutPoint{"receivables-csv-load", &kReceivablesLoad, 1500, false},
                                           CutPoint{"receivables-csv-load", &kReceivablesLoad, 2800, false},
                                           CutPoint{"receivables-csv-load", &kReceivablesLoad, 1, true}));

// ------------------------------------------- a receipt put back, cut short

// The receipts import failing after its posting began (the headers file
// kept busy by another writer past the busy wait) takes back what it wrote;
// its count goes with the taking back, then its mark.  Killed before or
// after the mark's removal, the file posted again posts the receipt once,
// as it does after the same failure never killed.
const CrashTool kReceiptsImportHeld = [] {
  CrashTool t = kReceiptsImport;
  t.settings.emplace_back("busy-wait-ms", "200");
  t.post = [](Host& h) {
    const patient_moves::MovedFile busy{kHeaders, &rec::ARCHIVO_NUMERACION};
    patient_moves::BusyFile held(busy, patient_moves::stranger(busy));
    EXPECT_TRUE(held.held()) << held.why();
    return kReceiptsImport.post(h);
  };
  return t;
}();

// The store after the failure (killed at `crash_after`, or never: 0) and
// the file posted again.
Stored failed_then_posted(uint64_t crash_after) {
  std::unique_ptr<Host> host = seeded_host(kReceiptsImportHeld, crash_after);
  Response first = kReceiptsImportHeld.post(*host);
  if (crash_after > 0) {
    EXPECT_TRUE(first.status == 0 && host->kill() == 128 + 9) << "the run ended before change " << crash_after;
    host->set_settings(run_settings(kReceiptsImport));
    host->restart();
    use_root(host->root());
  } else {
    EXPECT_NE(first.body.find("\"statuscode\":\"30\""), std::string::npos) << first.body.substr(0, 300);
  }
  Response again = kReceiptsImport.post(*host);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body.find("PLANO YA CARGADO"), std::string::npos) << again.body.substr(0, 300);
  return kReceiptsImport.stored();
}

class ReceiptPutBackKilled : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ReceiptPutBackKilled, TheFilePostedAgainPostsTheReceiptOnce) {
  static const Stored expected = failed_then_posted(0);
  ASSERT_EQ(expected.at("mark").size(), 1u);
  const uint64_t end = changes_of_run(kReceiptsImportHeld, 20000);
  ASSERT_GT(end, 10u);
  expect_same_store(expected, failed_then_posted(end - GetParam()), "killed " + std::to_string(GetParam()) + " before its end");
}

INSTANTIATE_TEST_SUITE_P(Points, ReceiptPutBackKilled, ::testing::Values(1, 0));

}  // namespace
}  // namespace ips::test
