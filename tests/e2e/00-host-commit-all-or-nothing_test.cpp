// The requests that write several indexed files in one commit land whole or
// not at all, over HTTP against ips-host: the outpatient posting (the
// journal and the invoice headers), the cash and co-payment receipts (the
// journal with the headers, with the paid voucher's class file), the glosa
// posting of an invoice (the journal and the headers), the stock issue of a
// voucher (the movements and the balances) and the bank's receipts import
// (the journal and the headers).
//
// - A full disk at the root's store, where every indexed file of the root
//   is: the host's file-size limit is placed from the sizes of the root's
//   other files, and the store is laid so that it cannot grow under it
//   (make_unable_to_grow).  The answer is the failure, and every file of
//   the root holds what it held before the request, record by record.  The
//   host stops and starts again with room, and the same request goes
//   through whole: the root is that of the same request on a twin root
//   never short of room.
// - A crash at each instant of the commit (the host's
//   test-crash-after-changes at that count): after the next start every
//   file of the root is as before the request (the kill came before its
//   transaction committed; the same request sent again goes through whole,
//   as on the twin root) or as after it on the twin root: never one file of
//   the commit without the other.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/file_types.h"
#include "platform/files/record_file.h"
#include "platform/files/root_store.h"
#include "records/archivo-citas.h"
#include "records/archivo-costo.h"
#include "records/archivo-glosas.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-triage.h"
#include "records/detalle-glosas.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/posting_support.h"
#include "tests/e2e/receipt_support.h"
#include "tests/e2e/root_image_support.h"
#include "tests/e2e/small_tmpfs_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

namespace nu = rec::numeracion;

using posting_data::kHeaders;
using posting_data::kJournal;
using posting_data::kPayer;
using receipt_data::account;
using receipt_data::cost_centre;
using receipt_data::lay_receipt_company;
using receipt_data::lay_receipt_files;
using receipt_data::party;
using receipt_data::post_cash_receipt;
using receipt_data::seed_cash_receipt;

// A file a request writes outside its commits: a load's mark, laid before
// its first commit ("CARGANDO" and the date and time, no line counted),
// from which the next run loads the file from nothing; a last commit
// refused takes it away again, a crash leaves it.
struct Beside {
  std::string file;                // its Windows name
  std::vector<std::string> begun;  // its lines while the request's commit has not landed
};

// One request whose answer commits several indexed files together.
struct Commit {
  const char* name;
  CrashTool tool;                             // its settings, its fixture and its request
  std::function<bool(const Response&)> done;  // the answer of a whole run
  std::vector<std::string> files;             // the Windows names of the files its commit writes
  std::vector<Beside> beside = {};            // files it writes outside its commits
  uint64_t past_end = 4096;                   // a count of changes past the run's end
};

const std::string kParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kCosts = demo::Writer::company("\\CONTROL\\KQ-ARCHCOS.DAT");
const std::string kChart = demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT");
const std::string kOtherChart = demo::Writer::data("EMP00\\CONTROL\\KQ-ARCHMAE.DAT");
const std::string kGlosas = demo::Writer::company(rec::ARCHIVO_GLOSAS.default_name);
const std::string kMovements = demo::Writer::company("\\CONTROL\\KQ-MOVINV.DAT");
const std::string kBalances = demo::Writer::company("\\CONTROL\\KQ-SALDO.DAT");
const std::string kReceipts = demo::Writer::data("PLANOS\\RECIBOS.CSV");
const std::string kPayerNit = "0800111222";  // posting_data::kPayer

std::string vouchers_of(std::string_view key) { return demo::Writer::company(voucher_file_relative(key)); }

// A whole run's answer: no error page, and `text` in it.
std::function<bool(const Response&)> answer_holding(std::string text) {
  return [text](const Response& r) {
    return r.status == 200 && !error_page(r.body).parsed && r.body.find(text) != std::string::npos;
  };
}

// ---------------------------------------------------------------- fixtures

// The outpatient posting of invoice A000321: one voucher line of 50,000.00
// on the service group "89", the company of scheme 3 without fee split.
void seed_outpatient_posting() {
  using namespace posting_data;
  lay_company('3', "N");
  lay_control("240315");
  lay_masters();
  Record h = header("A000321");
  h.put(n::COSTO_NUM, "05  ");
  put_header(h);
  Record v = voucher("015000001", "A000321", "890201", Decimal(5000000, 2));
  v.set(fs::MED_OTR, kDoctor);
  put_voucher(v);
}

// A co-payment receipt line that settles voucher SU5004321 of class 5: the
// journal line and the voucher's first payment slot.
void seed_copayment_receipt() {
  lay_receipt_company('2', "N", "/EMP00/CONTROL/KQ-ARCHMAE.DAT");
  lay_receipt_files();
  write_records(vouchers_of("SU5"), rec::FACTURA_SERVICIOS,
                {std::string(receipt_data::receipt_voucher("SU5004321", "C004321", kPayerNit, 20000).bytes())});
  write_records(kParties, rec::ARCHIVO_TERCEROS, {party(kPayer, "EPS SALUD", 27)});
  write_records(kOtherChart, rec::ARCHIVO_MAESTROS, {account("110501000014", "CAJA GENERAL")});
  write_records(kCosts, rec::ARCHIVO_COSTO, {cost_centre("0101", "CONSULTA EXTERNA")});
}

Response post_copayment_receipt(Host& h) {
  const std::string items =
      datosh({kSession, kCompany, "\\CONTROL\\", "4", "", "", "240315", "", "", "CO", "000123", "ADMI", "28150500010",
              kPayerNit, "-20000", "01", "", "004321", "COPAGO CONSULTA", "SU", "REF21", "5", "003", "", "", "", "",
              "", "CP0001"});
  return h.post("copayment-receipt-posting", {{"datosh", items}});
}

// A glosa of invoice A000100 accepted in part at its second state (300.00
// of 1,000.00), split on two concepts: the journal lines of the glosa and
// the receivable's credit in the invoice header.
void seed_glosa_posting() {
  namespace g = rec::glosas;
  using namespace posting_data;
  lay_company('5');
  lay_control("210315");
  write_records(kParties, rec::ARCHIVO_TERCEROS, {std::string(third_party(kPayer, "EPS DEMO", 10).bytes())});
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
  write_records(demo::Writer::company(rec::DETALLE_GLOSAS.default_name), rec::DETALLE_GLOSAS, {});
  write_records(demo::Writer::data(rec::ARCHIVO_MOTIVOS_GLOSA.default_name), rec::ARCHIVO_MOTIVOS_GLOSA, {});
  Record h = header("A000100", "20210301", "20210310");
  h.put(n::ANO_PRE, "2021");
  h.put(n::MES_PRE, "03");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.put(g::LLAVE, "0001000001");
  r.set(g::NIT, kPayer);
  r.put(g::CTA_PACIENTE, "A0001001000000001");
  r.put(g::FECHA, "20210301");
  r.set(g::ESTADO, 2);
  r.put(g::MOTIVO(1), "122");
  r.put(g::FECHARESP(1, 1), "20210301");
  r.set(g::VLRGLOSA(1, 1), Decimal(100000, 2));
  r.put(g::FECHARESP(1, 2), "20210310");
  r.set(g::VLRGLOSA(1, 2), Decimal(100000, 2));
  r.set(g::VLRACEPT(1, 2), Decimal(30000, 2));
  r.set(g::VLRRESPU(1, 2), Decimal(70000, 2));
  r.set(g::CTACONTAB(1), 15);
  r.put(g::COSTO(1), "0101");
  r.set(g::VLRCONTAB(1), Decimal(20000, 2));
  r.set(g::CTACONTAB(2), 10);
  r.put(g::COSTO(2), "0102");
  r.set(g::VLRCONTAB(2), Decimal(10000, 2));
  write_records(kGlosas, rec::ARCHIVO_GLOSAS, {std::string(r.bytes())});
}

// The bank's file of three payments, each against an invoice of the payer.
void seed_receipts_import() {
  std::vector<std::string> headers, lines;
  for (int n = 1; n <= 3; ++n) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(nu::LLAVE, "A" + digits(n, 6));
    h.set(nu::NIT_NUM, 900111222LL);
    h.set(at(1914, 14, Kind::Signed, 2), Decimal(100000, 2));
    headers.emplace_back(h.bytes());
    lines.push_back("A," + std::to_string(n) + "," + std::to_string(n) + "00.00");
  }
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
  put_record(kParties, rec::ARCHIVO_TERCEROS, party(900111222LL, "PAGADOR", 22));
  Record a(rec::ARCHIVO_MAESTROS);
  a.initialize();
  a.put(rec::maestros::CUENTA, "11050500001");
  a.put(rec::maestros::NIVEL, "4");
  put_record(kChart, rec::ARCHIVO_MAESTROS, a.bytes());
  write_flat(kReceipts, lines);
}

// A triage of the patient without a voucher, which the link takes and
// copies into the month's audit file; the audit file is not there yet.
const std::string kTriage = demo::Writer::data(rec::ARCHIVO_TRIAGE.default_name);
const std::string kAuditMonth = demo::Writer::data("PROG\\DATOS\\AUD\\9999-9903.DAT");
void seed_triage_link() {
  Record r(rec::ARCHIVO_TRIAGE);
  r.initialize();
  r.put(rec::triage::KEY, std::string("202403150800") + "000000000000077");
  r.put(rec::triage::VOUCHER_KEY, "  0000000");
  write_records(kTriage, rec::ARCHIVO_TRIAGE, {std::string(r.bytes())});
  remove_file(kAuditMonth);
}

Stored root_in_use() { return root_image(files::config().root); }

const std::vector<Commit>& commits() {
  static const std::vector<Commit> all = {
      {.name = "OutpatientBillPosting",
       .tool = {.settings = {{"test-clock", "20240320100000"}},
                .seed = seed_outpatient_posting,
                .post =
                    [](Host& h) {
                      return h.post("outpatient-bill-posting",
                                    {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "A000321", "OPE1"})}});
                    },
                .stored = root_in_use},
       .done = answer_holding("INCONSISTENCIAS"),
       .files = {kJournal, kHeaders}},
      {.name = "CashReceiptPosting",
       .tool = {.settings = {}, .seed = seed_cash_receipt, .post = post_cash_receipt, .stored = root_in_use},
       .done = answer_holding("PROCESO TERMINADO"),
       .files = {kJournal, kHeaders}},
      {.name = "CopaymentReceiptPosting",
       .tool = {.settings = {{"test-clock", "20240315101500"}},
                .seed = seed_copayment_receipt,
                .post = post_copayment_receipt,
                .stored = root_in_use},
       .done = answer_holding("LLAVE_MOV"),
       .files = {kJournal, vouchers_of("SU5")}},
      {.name = "ObjectionAccountingByBill",
       .tool = {.settings = {{"test-clock", "20210320101500"},
                             {"glosa-control-companies", "900123456, 900999999"},
                             {"glosa-lowercase-reference-company", "900123456"},
                             {"glosa-short-key-client", "900999999"}},
                .seed = seed_glosa_posting,
                .post =
                    [](Host& h) {
                      return h.post("objection-accounting-by-bill",
                                    {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "2", "A000100", "20210301",
                                                        "20210331", "210315", "OPER"})}});
                    },
                .stored = root_in_use},
       .done = answer_holding("GLOSAS"),
       .files = {kJournal, kHeaders}},
      {.name = "VoucherStockIssue",
       .tool = {.settings = {},
                .seed = [] {},
                .post =
                    [](Host& h) {
                      return h.post("voucher-stock-issue",
                                    {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "010000100", "0"})}});
                    },
                .stored = root_in_use},
       .done = [](const Response& r) { return error_page(r.body).statuscode == "00"; },
       .files = {kMovements, kBalances}},
      {.name = "ReceiptsCsvImport",
       .tool = {.settings = {{"test-clock", "20210922101500"}},
                .seed = seed_receipts_import,
                .post =
                    [](Host& h) {
                      return h.post("receipts-csv-import", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                                                            {"nombre_archivo", "RECIBOS.CSV"},
                                                            {"fecha", "20210921"},
                                                            {"detalle", "RECAUDO BANCO"},
                                                            {"cuenta", "11050500001"}});
                    },
                .stored = root_in_use},
       .done = answer_holding("RECIBO"),
       .files = {kJournal, kHeaders},
       .beside = {{kReceipts + ".CARGADO", {"CARGANDO 20210922 101500"}}}},
      {.name = "TriageUpdateAudit",
       .tool = {.settings = {{"test-clock", "20240315101500"}},
                .seed = seed_triage_link,
                .post =
                    [](Host& h) {
                      return h.post("triage-update-audit",
                                    {{"datosh", datosh({kSession, kCompany, "", "A10000123", "20240315",
                                                        "000000000000077", "0000000001", "XXXX"})}});
                    },
                .stored = root_in_use},
       .done = answer_holding("A10000123"),
       .files = {kTriage, kAuditMonth}},
  };
  return all;
}

const Commit& commit_named(const std::string& name) {
  for (const Commit& c : commits())
    if (name == c.name) return c;
  throw std::runtime_error("no request " + name);
}

// A Windows name's path below the root, as root_image names its files.
std::string below_root(const std::string& windows_name) {
  const std::string path = local(windows_name), root = files::config().root;
  return path.compare(0, root.size() + 1, root + "/") == 0 ? path.substr(root.size() + 1) : path;
}

// The root laid for the request and never sent it (once per test program).
const Stored& as_laid(const Commit& c) {
  static std::map<const Commit*, Stored> known;
  auto it = known.find(&c);
  if (it != known.end()) return it->second;
  std::unique_ptr<Host> host = seeded_host(c.tool, 0);
  return known[&c] = root_image(host->root());
}

// The root the request leaves on a twin root never short of room.
const Stored& whole_run(const Commit& c) {
  static std::map<const Commit*, Stored> known;
  auto it = known.find(&c);
  if (it != known.end()) return it->second;
  std::unique_ptr<Host> host = seeded_host(c.tool, 0);
  Response r = c.tool.post(*host);
  EXPECT_TRUE(c.done(r)) << c.name << " on the twin root: " << r.body.substr(0, 300);
  return known[&c] = root_image(host->root());
}

uint64_t size_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The host's file-size limit for a full disk at the store of `root`: twice
// the largest of the root's other files, rounded up to 64 KiB, and no less
// than 1 MiB: the files the request writes beside the store (a load's mark,
// its log) may grow; the store is then laid past it.
uint64_t limit_for(const std::string& root) {
  namespace fs = std::filesystem;
  uint64_t largest = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().filename().string().rfind(files::store::kStoreFile, 0) != 0)
      largest = std::max(largest, size_of(it->path().string()));
  const uint64_t step = 64 << 10;
  return std::max<uint64_t>(1 << 20, (2 * largest + step - 1) / step * step);
}

// The image without the files the request writes beside its commits, each
// checked to say that none of its commit landed: absent, or as begun.
Stored without_beside(const Commit& c, Stored image, const std::string& what) {
  for (const Beside& b : c.beside) {
    auto it = image.find(below_root(b.file));
    EXPECT_TRUE(it == image.end() || it->second == b.begun) << what << ": " << b.file;
    if (it != image.end()) image.erase(it);
  }
  return image;
}

// The image without the indexed files that the request made and left
// with no row (absent or empty are the same to the system).
Stored without_empty_new(const Stored& laid, Stored image) {
  for (auto it = image.begin(); it != image.end();)
    it = it->second.empty() && !laid.count(it->first) ? image.erase(it) : std::next(it);
  return image;
}

// ------------------------------------------------------------- the tests

std::string case_name(const ::testing::TestParamInfo<const char*>& i) { return i.param; }

// The request run whole on a fresh root changes the files of its commit
// (and those it writes beside), and no other: the cases below cover every
// file it writes.
class WholeRun : public ::testing::TestWithParam<const char*> {};

TEST_P(WholeRun, ChangesTheFilesOfItsCommitAndNoOther) {
  const Commit& c = commit_named(GetParam());
  const Stored& laid = as_laid(c);
  const Stored& whole = whole_run(c);
  std::set<std::string> expected;
  for (const std::string& f : c.files) expected.insert(below_root(f));
  for (const Beside& b : c.beside) expected.insert(below_root(b.file));
  EXPECT_EQ(files_changed(laid, whole), expected);
}

// A full disk at the store, where every file of the commit is.
class FullDiskAtTheStore : public ::testing::TestWithParam<const char*> {};

TEST_P(FullDiskAtTheStore, TheFailureChangesNoFileAndTheRequestSentAgainWithRoomIsWhole) {
  const Commit& c = commit_named(GetParam());
  const Stored& whole = whole_run(c);
  const Stored& laid = as_laid(c);

  std::unique_ptr<Host> host = seeded_host(c.tool, 0);
  files::close_all();
  ASSERT_EQ(host->stop(), 0);
  const uint64_t limit = limit_for(host->root());
  make_unable_to_grow(host->root(), limit);
  if (HasFatalFailure()) return;
  host->set_file_size_limit(limit);
  host->restart();
  const Stored before = root_image(host->root());
  expect_same_root(laid, before, "as laid beside the full store", "the root as laid");

  const Response failed = c.tool.post(*host);
  ASSERT_EQ(failed.status, 200) << failed.error;
  EXPECT_FALSE(c.done(failed)) << failed.body.substr(0, 300);
  const ErrorPage page = error_page(failed.body);
  EXPECT_EQ(page.statuscode, "30") << failed.body.substr(0, 300);
  // A file's own failure when the endpoint had closed it (one of the
  // commit's files), else the answer's.
  bool names_a_file = false;
  for (const std::string& f : c.files) {
    const std::string file_name = "/" + f.substr(f.find_last_of("\\/") + 1);
    names_a_file = names_a_file || (page.datosrecibidos.size() >= file_name.size() &&
                                    page.datosrecibidos.compare(page.datosrecibidos.size() - file_name.size(),
                                                                file_name.size(), file_name) == 0);
  }
  EXPECT_TRUE(page.datosrecibidos == "ERROR AL GRABAR" || names_a_file) << failed.body.substr(0, 300);
  expect_same_root(before, without_beside(c, root_image(host->root()), "after the failure"), "after the failure",
                   "the root before the request");

  // The store keeps its journal at the stop (it cannot be folded in), and
  // nothing else does: the stop is not clean, and says why; given room,
  // the host starts clean and the same request goes through whole.
  const std::string store = host->root() + "/" + files::store::kStoreFile;
  const size_t log_from = host->log().size();
  EXPECT_EQ(host->stop(), 1) << host->log().substr(log_from);
  const std::string stop_log = host->log().substr(log_from);
  EXPECT_EQ(occurrences(stop_log, "keeps its journal"), 1u) << stop_log;
  EXPECT_NE(stop_log.find(store + " keeps its journal (folding its journal in failed: "), std::string::npos)
      << stop_log;
  host->set_file_size_limit(0);
  host->restart();
  std::printf("%s: the store laid past a limit of %llu bytes, answered %s|%s\n", c.name,
              static_cast<unsigned long long>(limit), page.statuscode.c_str(), page.datosrecibidos.c_str());
  const Response again = c.tool.post(*host);
  EXPECT_TRUE(c.done(again)) << again.body.substr(0, 300);
  expect_same_root(whole, root_image(host->root()), "sent again with room", "a whole run on a twin root");
}

// A crash at each instant of the request's commit, from its end back: the
// last changes a run counts are its record changes and the instant after
// its one transaction committed, whatever files it wrote (a load counts the
// writes of its mark after it).  After the next start the root is the one
// as laid (the kill came before the transaction committed; the same request
// sent again then goes through whole) or the one of the whole run (a marked
// load sent again completes its mark): never one file of the commit without
// the other.  The kills reach back before the commit and past it.
// With `power` the host runs on the test store of unsynced writes, each of
// its syncs a change counted, so that its kill at each count leaves on disk
// what a power cut right after that sync would, and the next start (SQLite's
// own recovery of the store's journal) runs on what the disk holds.  The
// cuts go on past the answer, through the host's stop (the journal folded
// into the store): a request answered done is whole after every one of
// them, and none is half.
void cut_at_each_change_of_the_commit(const Commit& c, bool power) {
  const CrashTool& tool = power ? with_test_setting(on_unsynced_store(c.tool), "test-crash-at-syncs") : c.tool;
  const char* cut_at = power ? "cut at change " : "killed at change ";
  const Stored& whole = whole_run(c);
  const Stored& laid = as_laid(c);
  // A kill: the last 16 changes before the answer, from the last back.  A
  // power cut: every change from the first, up to the one a run and its
  // stop no longer reach.
  const uint64_t end = power ? 256 : changes_of_run(tool, c.past_end);
  ASSERT_GT(end, 2u);
  ASSERT_LT(end, c.past_end - 1);
  std::set<std::string> commit_files;
  for (const std::string& f : c.files) commit_files.insert(below_root(f));
  // The whole run without the files it writes beside its commits: a kill
  // before the mark's last line leaves the mark as the run began it.
  Stored whole_inside = whole;
  for (const Beside& b : c.beside) whole_inside.erase(below_root(b.file));
  bool landed = false, absent = false, after_answer = false, past_end = false;
  const uint64_t runs = power ? end : std::min<uint64_t>(16, end);
  for (uint64_t n = 0; n < runs && (power || !(landed && absent)); ++n) {
    const uint64_t point = power ? n + 1 : end - n;
    std::unique_ptr<Host> host;
    try {
      host = seeded_host(tool, point);
    } catch (const std::runtime_error& e) {
      // A cut among the syncs of the host's own start: no request ran.
      ASSERT_TRUE(power) << e.what();
      ASSERT_NE(std::string(e.what()).find("exited with 137 before listening"), std::string::npos) << e.what();
      continue;
    }
    const Response first = tool.post(*host);
    const bool answered = first.status != 0;
    if (power && answered) {
      // Answered: the cut comes among the syncs that follow, or the run
      // and its stop end before it.
      ASSERT_TRUE(c.done(first)) << cut_at << point << ": " << first.body.substr(0, 300);
      if (host->stop() != 128 + 9) {
        past_end = true;
        break;
      }
      after_answer = true;
    } else {
      ASSERT_TRUE(!answered && host->kill() == 128 + 9) << "the run ended before change " << point;
    }
    // No program has the files open when the host starts again.
    const Stored cut = without_empty_new(laid, root_image(host->root()));
    files::close_all();
    std::set<std::string> changed;
    for (const std::string& f : files_changed(laid, cut))
      if (commit_files.count(f)) changed.insert(f);
    const bool one_of_two = !changed.empty() && changed.size() < commit_files.size();
    SCOPED_TRACE(cut_at + std::to_string(point) + (power ? "" : " of " + std::to_string(end)) +
                 (answered ? ", after the answer" : ""));
    EXPECT_FALSE(one_of_two) << "the cut left " << (one_of_two ? *changed.begin() : "") << " committed, and not the rest";

    host->set_settings(run_settings(c.tool));
    const size_t log_from = host->log().size();
    host->restart();
    use_root(host->root());
    const std::string start_log = host->log().substr(log_from);
    const std::string what = "started again after the crash";
    Stored started = without_empty_new(laid, root_image(host->root()));
    for (const Beside& b : c.beside) {
      auto it = started.find(below_root(b.file));
      if (it != started.end() && it->second == b.begun) started.erase(it);
    }
    if (files_changed(laid, started).empty()) {
      EXPECT_FALSE(answered) << "a request answered done was lost: " << start_log;
      EXPECT_FALSE(one_of_two) << "a file's commit was taken back: " << start_log;
      if (absent) continue;
      absent = true;
      const Response again = c.tool.post(*host);
      EXPECT_TRUE(c.done(again)) << again.body.substr(0, 300);
      expect_same_root(whole, root_image(host->root()), "sent again after the crash", "a whole run on a twin root");
      continue;
    }
    landed = true;
    if (!c.beside.empty()) {
      // A marked load: its rerun finds its commit and completes the mark,
      // or finds the mark laid (the kill came as the load ended it, its
      // count of lines left beside its records).
      const Response again = c.tool.post(*host);
      const bool laid_mark = again.body.find("PLANO YA CARGADO") != std::string::npos;
      EXPECT_TRUE(c.done(again) || laid_mark) << again.body.substr(0, 300);
      auto without_counts = [](Stored image) {
        for (auto& [file, lines] : image)
          lines.erase(std::remove_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("ips_progress: ", 0) == 0; }),
                      lines.end());
        return image;
      };
      expect_same_root(without_counts(whole), without_counts(root_image(host->root())),
                       "sent again after the start completed it", "a whole run on a twin root");
    } else {
      expect_same_root(whole_inside, started, what, "a whole run on a twin root");
    }
  }
  EXPECT_TRUE(landed && absent) << "the cuts did not reach from after the commit back before it";
  if (power) {
    EXPECT_TRUE(after_answer) << "no cut came after the answer";
    EXPECT_TRUE(past_end) << "the run and its stop reached past change " << end;
  }
}

class KilledInTheCommit : public ::testing::TestWithParam<const char*> {};

TEST_P(KilledInTheCommit, TheRootIsWholeOrAsLaidAndARunCutBeforeItsCommitLandsWhenSentAgain) {
  cut_at_each_change_of_the_commit(commit_named(GetParam()), false);
}

class PowerCutInTheCommit : public ::testing::TestWithParam<const char*> {};

TEST_P(PowerCutInTheCommit, TheRootIsWholeOrAsLaidAndARunCutBeforeItsCommitLandsWhenSentAgain) {
  cut_at_each_change_of_the_commit(commit_named(GetParam()), true);
}

// ---------------------------------------- a really full disk: a tmpfs

// A tmpfs mounted over a stopped host's data root, holding the root's
// files, with `room` bytes left free beside them: a file of ballast
// (.test-ballast, left out of the root's image) takes the rest.  Unmounted
// at its end.
class RootOnTmpfs {
 public:
  explicit RootOnTmpfs(std::string root) : root_(std::move(root)), aside_(root_ + ".aside") {}
  ~RootOnTmpfs() {
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
  }
  // False, with *why, when the machine does not let the test mount one.
  bool mount(std::string* why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(aside_, ec);
    fs::copy(root_, aside_, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
      *why = "copying the root aside: " + ec.message();
      return false;
    }
    uint64_t used = 0;
    for (auto it = fs::recursive_directory_iterator(aside_); it != fs::recursive_directory_iterator(); ++it)
      if (it->is_regular_file()) used += (it->file_size() + 4095) / 4096 * 4096 + 4096;
    const std::string size = "size=" + std::to_string(used + (16 << 20));
    if (::mount("tmpfs", root_.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      *why = std::string("mounting a tmpfs over the root: ") + std::strerror(errno);
      return false;
    }
    mounted_ = true;
    fs::copy(aside_, root_, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
      *why = "copying the root onto the tmpfs: " + ec.message();
      return false;
    }
    return true;
  }
  uint64_t free_bytes() const { return free_bytes_at(root_); }
  // Leaves `room` bytes free (the ballast file takes the rest, grown or cut
  // in place: the host beside it never finds more room in between).
  bool leave_room(uint64_t room) {
    return ballast_leaves_room(root_, root_ + "/.test-ballast", room) && free_bytes() <= room;
  }
  void give_room() { ::unlink((root_ + "/.test-ballast").c_str()); }

 private:
  std::string root_, aside_;
  bool mounted_ = false;
};

// Each room left on a really full disk, from none up past what the whole
// request takes, a page at a time: the request is answered done and the
// root is the whole run's, or it is answered as failed and every file of
// the root stands as before it at once; given room, the same request goes
// through whole, once; and a clean stop and start keeps it so.
class RoomStepsOnATmpfs : public ::testing::TestWithParam<const char*> {};

TEST_P(RoomStepsOnATmpfs, EachRoomLeavesTheRequestWholeOrAbsentAndTheRequestWithRoomGoesThroughOnce) {
  const Commit& c = commit_named(GetParam());
  const Stored& whole = whole_run(c);
  const Stored& laid = as_laid(c);
  // The room the whole request takes on a tmpfs, the root's own files laid.
  uint64_t takes = 0;
  {
    std::unique_ptr<Host> host = seeded_host(c.tool, 0);
    files::close_all();
    host->stop();
    RootOnTmpfs disk(host->root());
    std::string why;
    if (!disk.mount(&why)) GTEST_SKIP() << "no tmpfs can be mounted here (" << why << "); the file-size limit tests stand in";
    host->restart();
    const uint64_t before = disk.free_bytes();
    const Response r = c.tool.post(*host);
    ASSERT_TRUE(c.done(r)) << r.body.substr(0, 300);
    takes = before - disk.free_bytes();
    host->stop();
  }
  // Past what it keeps, a request takes room for a while (the journal's
  // pages ahead, its shared index): the steps go on to
  // twice what it keeps, in some fifty steps of whole pages.
  const uint64_t upto = 2 * takes + (64 << 10);
  const uint64_t page = std::max<uint64_t>(4096, (upto / 48 + 4095) / 4096 * 4096);
  int failed = 0, done = 0;
  for (uint64_t room = 0; room <= upto; room += page) {
    SCOPED_TRACE("room " + std::to_string(room) + " of the " + std::to_string(takes) + " the request takes");
    std::unique_ptr<Host> host = seeded_host(c.tool, 0);
    files::close_all();
    host->stop();
    RootOnTmpfs disk(host->root());
    std::string why;
    ASSERT_TRUE(disk.mount(&why)) << why;
    // The host starts with room (its lock file, the store opened with its
    // journal and shared index), and the disk fills as it serves.
    host->restart();
    ASSERT_TRUE(disk.leave_room(room));
    const Response r = c.tool.post(*host);
    ASSERT_EQ(r.status, 200) << r.error;
    // Read with room (a reader makes the store's shared index): the room
    // changes no file.
    disk.give_room();
    const Stored now = root_image(host->root());
    Stored inside = now;
    for (const Beside& b : c.beside) {
      auto it = inside.find(below_root(b.file));
      if (it != inside.end() && it->second == b.begun) inside.erase(it);
    }
    if (c.done(r)) {
      ++done;
      expect_same_root(whole, now, "answered done on a full disk", "a whole run on a twin root");
    } else {
      ++failed;
      EXPECT_TRUE(error_page(r.body).parsed) << r.body.substr(0, 300);
      expect_same_root(laid, without_empty_new(laid, inside), "answered " + error_page(r.body).statuscode + " " +
                                                                 error_page(r.body).datosrecibidos,
                       "the root before the request");
      const Response again = c.tool.post(*host);
      EXPECT_TRUE(c.done(again)) << again.body.substr(0, 300);
      expect_same_root(whole, root_image(host->root()), "sent again with room", "a whole run on a twin root");
    }
    host->stop();
    disk.give_room();
    host->restart();
    expect_same_root(whole, root_image(host->root()), "after a stop and a start", "a whole run on a twin root");
    host->stop();
    if (HasFailure()) {
      std::printf("the host's log:\n%s\n", host->log().c_str());
      break;
    }
  }
  std::printf("%s: %llu room steps of %llu bytes up to %llu (the request takes %llu): %d failed whole, %d done whole\n",
              c.name, static_cast<unsigned long long>(upto / page + 1), static_cast<unsigned long long>(page),
              static_cast<unsigned long long>(upto), static_cast<unsigned long long>(takes), failed, done);
  EXPECT_GT(failed, 0);
  EXPECT_GT(done, 0);
}

#define IPS_COMMIT_CASES(Request)                                                                       \
  INSTANTIATE_TEST_SUITE_P(Request, WholeRun, ::testing::Values(#Request), case_name);                  \
  INSTANTIATE_TEST_SUITE_P(Request, FullDiskAtTheStore, ::testing::Values(#Request), case_name);        \
  INSTANTIATE_TEST_SUITE_P(Request, KilledInTheCommit, ::testing::Values(#Request), case_name); \
  INSTANTIATE_TEST_SUITE_P(Request, PowerCutInTheCommit, ::testing::Values(#Request), case_name);              \
  INSTANTIATE_TEST_SUITE_P(Request, RoomStepsOnATmpfs, ::testing::Values(#Request), case_name)

IPS_COMMIT_CASES(OutpatientBillPosting);
IPS_COMMIT_CASES(CashReceiptPosting);
IPS_COMMIT_CASES(CopaymentReceiptPosting);
IPS_COMMIT_CASES(ObjectionAccountingByBill);
IPS_COMMIT_CASES(VoucherStockIssue);
IPS_COMMIT_CASES(ReceiptsCsvImport);
// A file the request makes anew (the month's audit file) beside the
// triage it links: a room step, a full store and a kill.
INSTANTIATE_TEST_SUITE_P(TriageUpdateAudit, WholeRun, ::testing::Values("TriageUpdateAudit"), case_name);
INSTANTIATE_TEST_SUITE_P(TriageUpdateAudit, FullDiskAtTheStore, ::testing::Values("TriageUpdateAudit"), case_name);
INSTANTIATE_TEST_SUITE_P(TriageUpdateAudit, KilledInTheCommit, ::testing::Values("TriageUpdateAudit"),
                         case_name);
INSTANTIATE_TEST_SUITE_P(TriageUpdateAudit, PowerCutInTheCommit, ::testing::Values("TriageUpdateAudit"), case_name);
INSTANTIATE_TEST_SUITE_P(TriageUpdateAudit, RoomStepsOnATmpfs, ::testing::Values("TriageUpdateAudit"), case_name);

}  // namespace
}  // namespace ips::test
