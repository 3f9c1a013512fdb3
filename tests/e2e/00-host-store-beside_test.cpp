// The root's store beside the host, over HTTP against ips-host on the demo
// root:
// - `ips-data dump`, `load` and `backup` run one after the other, round
//   after round, while sixteen clerks post cash receipts (the journal's
//   lines and the invoice header's payment entry, one commit) and send
//   outpatient postings again (the invoice's journal lines removed and
//   written anew).  The host answers throughout and stops cleanly; every
//   receipt answered done is there once, its lines with its entry and never
//   one without the other; every posting's lines are there once; a dump
//   prints whole records, as many as the journal held at one moment, each
//   receipt and posting whole; a backup's copy passes SQLite's integrity
//   check and holds each request whole across the two files; a load's
//   records are there as it reported them; the store passes the integrity
//   check at the end.
// - Ten thousand cash receipts, each of two files: the store's journal
//   (.ips-store-wal) stays within its bound between requests; then the host
//   is killed and starts again on the root, every receipt answered done is
//   there, and the times to listen after the kill and after a clean stop
//   are printed side by side.
// - Thirty-two clerks post cash receipts until the store's journal has
//   passed 64 MB and been folded in whole; then dumps, loads and backups
//   run beside them, and the host is killed: every receipt and load
//   answered done is there once after its start, the store passes the
//   integrity check, and from the host's start to the kill the host holds
//   SQLite's read lock on the store (looked at from another process all
//   along: the passive folds, the fold whole, the tools beside).
// - The host holds that lock from its start to its stop, a request still in
//   its module while it stops.
// - Thirty-two clerks post cash receipts beside a read of another program
//   that holds on (this process's own SQLite transaction; an `ips-data dump`
//   whose output is read slowly), the journal's bound lowered: every receipt
//   is answered done, the journal grows past its bounds and the log says
//   why, once a bound; once the read ends the journal is folded in whole;
//   a kill with the journal past its bounds loses no receipt answered done.
// The tests hold their order by what happened (rounds counted, requests
// answered), never by how long anything took.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/root_store.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/posting_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using namespace posting_data;

const std::string kPayerNit = "0800111222";  // kPayer
constexpr int kEntriesUsed = 40;  // receipts a header takes (of its fifty payment entries)
constexpr uint64_t kJournalBound = 256ull << 20;

// ------------------------------------------------------------ the requests

// Invoice k of the receipts: "P" and six digits.
std::string receipt_invoice(int k) { return "P" + digits(k, 6); }
// Invoice k of the postings sent again, and its one voucher of class 5.
std::string posted_invoice(int k) { return "A" + digits(300 + k, 6); }
std::string posted_voucher(int k) { return "015" + digits(300 + k, 6); }

// A cash receipt of 50.00 numbered `number` in lot "CJ": the cash line and
// the credit to `invoice`, whose header records it in a payment entry.
Response post_receipt(HttpConnection& c, int number, const std::string& invoice) {
  const std::string items = datosh({kSession, kCompany, "\\CONTROL\\", "7", "CJ", "", "", "", "", "", "",
                                    digits(number, 6), "ADMI", "", "", "", "240315", "", ""});
  const Fields f = {{"datosh", items},
                    {"LIN-001", "11050500001|0000|" + kPayerNit + "|P|" + invoice.substr(1) + "|50.00|0|RECIBO|X||"},
                    {"LIN-002", "13051000001|0000|" + kPayerNit + "|P|" + invoice.substr(1) +
                                    "|-50.00|0|ABONO FACTURA|X||"}};
  return c.request("POST", "/cash-receipt-posting", url_encode(f),
                   {{"Content-Type", "application/x-www-form-urlencoded"}});
}
bool receipt_done(const Response& r) {
  return r.status == 200 && !error_page(r.body).parsed && r.body.find("PROCESO TERMINADO") != std::string::npos;
}

// The outpatient posting of an invoice; sent again it removes the lines it
// wrote before and writes them anew.
Response post_posting(HttpConnection& c, const std::string& invoice) {
  const Fields f = {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", invoice, "OPE1"})}};
  return c.request("POST", "/outpatient-bill-posting", url_encode(f),
                   {{"Content-Type", "application/x-www-form-urlencoded"}});
}
bool posting_done(const Response& r) { return r.status == 200 && !error_page(r.body).parsed; }

// The company (scheme 3, receipts recorded in the invoices' headers), its
// masters, an empty journal, `receipt_headers` invoices for the receipts
// and `postings` invoices of one voucher of 50,000.00 each for the postings.
void lay(int receipt_headers, int postings) {
  lay_receipts_company();
  std::vector<std::string> headers;
  for (int k = 1; k <= receipt_headers; ++k) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, receipt_invoice(k));
    h.put(n::NIT_NUM, kPayerNit);
    h.put(n::FECHA_RET, "20240301");
    h.put(n::FECHA_PRE, "20240310");
    headers.emplace_back(h.bytes());
  }
  for (int k = 1; k <= postings; ++k) {
    Record h = header(posted_invoice(k));
    h.put(n::COSTO_NUM, "05  ");
    headers.emplace_back(h.bytes());
  }
  std::sort(headers.begin(), headers.end());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
  std::vector<std::string> vouchers;
  for (int k = 1; k <= postings; ++k) {
    Record v = voucher(posted_voucher(k), posted_invoice(k), "890201", Decimal(5000000, 2));
    v.set(fs::MED_OTR, kDoctor);
    vouchers.emplace_back(v.bytes());
  }
  write_records(demo::Writer::company(voucher_class_relative('5')), rec::FACTURA_SERVICIOS, vouchers);
}

// ------------------------------------------------------------ what is stored

// A journal line's voucher (lot and number) and sequence.
std::string voucher_of(const std::string& line) { return line.substr(34, 8); }
std::string sequence_of(const std::string& line) { return line.substr(42, 3); }

// The payment entries of the headers, by reference, each counted.
std::map<std::string, int> entries_of(const std::vector<std::string>& headers) {
  std::map<std::string, int> out;
  Record h(rec::ARCHIVO_NUMERACION);
  for (const std::string& raw : headers) {
    h.assign(raw);
    for (int e = 1; e <= n::kPayments; ++e)
      if (!h.num(n::VLR_ABON(e)).is_zero()) ++out[h.str(n::SECU_ABON(e))];
  }
  return out;
}

// What a reading of the journal (and of the headers, when it has them) holds
// that no moment of the store ever held: a receipt without one of its two
// lines, or without its header entry, or an entry without its lines; a
// posting's lines other than those of its first run; a load of `load_lines`
// lines in part.  "" when it is whole.
std::string torn_in(const std::vector<std::string>& journal, const std::vector<std::string>* headers,
                    const std::map<std::string, std::vector<std::string>>& posted, int load_lines) {
  std::map<std::string, std::vector<std::string>> by_voucher;
  for (const std::string& l : journal) by_voucher[voucher_of(l)].push_back(l);
  std::string out;
  std::map<std::string, int> entries;
  if (headers) entries = entries_of(*headers);
  for (auto& [v, lines] : by_voucher) {
    if (v.compare(0, 2, "CJ") == 0) {
      std::set<std::string> seqs;
      for (const std::string& l : lines) seqs.insert(sequence_of(l));
      if (seqs != std::set<std::string>{"001", "002"} || lines.size() != 2) out += "receipt " + v + " in part; ";
      if (headers && entries[v + "002"] != 1)
        out += "receipt " + v + " with " + std::to_string(entries[v + "002"]) + " header entries; ";
    } else if (v.compare(0, 2, "9A") == 0) {
      auto it = posted.find(v);
      std::sort(lines.begin(), lines.end());
      if (it == posted.end() || lines != it->second)
        out += "posting " + v + " with " + std::to_string(lines.size()) + " lines unlike its run's; ";
    } else if (v.compare(0, 2, "LD") == 0) {
      if (static_cast<int>(lines.size()) != load_lines)
        out += "load " + v + " with " + std::to_string(lines.size()) + " lines; ";
    }
  }
  for (const auto& [v, lines] : posted)
    if (!by_voucher.count(v)) out += "posting " + v + " without lines; ";
  for (const auto& [ref, count] : entries)
    if (ref.compare(0, 2, "CJ") == 0 && !by_voucher.count(ref.substr(0, 8)))
      out += "entry " + ref + " without its receipt's lines; ";
  return out;
}

// The journal's records in the store of `root` now (a read of its own).
size_t journal_count(const std::string& root, const std::string& journal_name) {
  store_parts::Db db(root, false);
  const std::vector<std::string> n = db.column(
      "SELECT count(*) FROM ips_keys WHERE k = 0 AND file = (SELECT id FROM ips_files WHERE name = " +
      store_parts::sql_text(journal_name) + ")");
  return n.empty() ? 0 : std::stoul(n[0]);
}

uint64_t size_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// The ips-data tool on `root` with `args`, `input` on its standard input;
// its files in `folder`, named by `tag`.
ToolRun run_tool(const std::string& root, const std::string& args, const std::string& folder, const std::string& tag,
                 const std::string& input = "") {
  const std::string in = folder + "/" + tag + ".in", out = folder + "/" + tag + ".out", err = folder + "/" + tag + ".err";
  std::ofstream(in, std::ios::binary) << input;
  const std::string cmd = shell_word(data_program()) + " --root '" + root + "' " + args + " < '" + in + "' > '" + out +
                          "' 2> '" + err + "'";
  const int st = std::system(cmd.c_str());
  ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(out), file_bytes(err)};
  std::error_code ec;
  for (const std::string& f : {in, out, err}) std::filesystem::remove(f, ec);
  return r;
}

// A backup of `root` into `copy`, taken with the tool, then the copy's
// journal and headers read: "" and the rows, or what went wrong (the tool's
// answer, the copy's integrity, rows it could not read).
struct CopyRows {
  std::string fault;
  StoredRows journal, headers;
};
CopyRows backup_and_read(const std::string& root, const std::string& copy, const std::string& work,
                         const std::string& journal_name, const std::string& headers_name) {
  CopyRows c;
  const ToolRun backup = run_tool(root, "backup '" + copy + "'", work, "backup");
  if (backup.code != 0) {
    c.fault = "backup answered " + std::to_string(backup.code) + ": " + backup.err;
    return c;
  }
  const std::string sound = integrity_of(copy);
  if (sound != "ok") c.fault = "the backup's store: " + sound + "; ";
  c.journal = stored_rows_named(copy, journal_name);
  c.headers = stored_rows_named(copy, headers_name);
  if (!c.journal.found || !c.headers.found || !c.journal.error.empty() || !c.headers.error.empty())
    c.fault += "the backup's journal or headers unread: " + c.journal.error + " " + c.headers.error;
  return c;
}

// A dump's output as its lines, each of a whole record of `length` bytes;
// the lines not of that length are told in *bad.
std::vector<std::string> dumped_records(const std::string& out, size_t length, std::string* bad) {
  std::vector<std::string> records;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    if (end == std::string::npos) {
      *bad += "a last line of " + std::to_string(out.size() - at) + " bytes without its end; ";
      break;
    }
    if (end - at != length) *bad += "a line of " + std::to_string(end - at) + " bytes; ";
    records.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  return records;
}

// A load's lines: `lines` journal lines of lot "LD" numbered `number`.
std::string load_input(int number, int lines) {
  std::string in;
  for (int s = 1; s <= lines; ++s) {
    Record r(rec::MOVIMIENTO_DIARIO);
    r.initialize();
    r.put(m::CUENTA, "11100500001");
    r.put(m::COMPROBANTE, "LD" + digits(number, 6) + digits(s, 3));
    r.put(m::FECHA, "240315");
    r.set(m::VALOR, Decimal(100 * s, 2));
    r.put(m::DETALLE, "CARGA DE PRUEBA");
    in += std::string(r.bytes()) + "\n";
  }
  return in;
}

// Round `round`'s `lines` lines loaded with the tool into the file `name`
// of `root` (load_input): "" when it answered done with every line loaded,
// else what it answered.
std::string load_round(const std::string& root, const std::string& name, const std::string& work, int round,
                       int lines) {
  const ToolRun load =
      run_tool(root, "load '" + name + "' MOVIMIENTO-DIARIO", work, "load", load_input(round, lines));
  int reported = -1;
  std::sscanf(load.err.c_str(), "ips-data: %d records loaded", &reported);
  if (load.code == 0 && reported == lines) return "";
  return "load answered " + std::to_string(load.code) + ": " + load.err;
}

// A host's log without its access lines.
std::string own_words(const std::string& log) {
  std::string out;
  for (const std::string& l : lines_of(log))
    if (l.find(" 127.0.0.1 ") == std::string::npos) out += l + "\n";
  return out;
}

// ------------------------------------------------------------ the tests

class StoreBesideTheHost : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240320100000"}}}); }
};

// Sixteen clerks, eight posting cash receipts on invoices of their own and
// eight sending the postings of invoices of their own again, while dumps of
// the journal, loads into it and backups of the root run one after the
// other beside them.  The clerks keep on until the tool has made its rounds
// and each has sent its requests, so that every round of the tool runs
// while all sixteen are posting.
TEST_F(StoreBesideTheHost, DumpsLoadsAndBackupsBesideSixteenClerksSeeAndLeaveEveryRequestWhole) {
  constexpr int kClerks = 16, kRequests = 60, kRounds = 6, kLoadLines = 25;
  constexpr int kHeadersPerClerk = 50;  // room for 2,000 receipts a clerk
  lay(kClerks / 2 * kHeadersPerClerk, kClerks / 2);
  const std::string root = host().root();
  const std::string journal_name = store_parts::name_of(kJournal), headers_name = store_parts::name_of(kHeaders);
  const std::string work = make_temp_folder("store-beside");

  // Each posting once, its lines as every later run must leave them.
  std::map<std::string, std::vector<std::string>> posted;
  {
    HttpConnection c(host().port());
    for (int k = 1; k <= kClerks / 2; ++k) {
      const Response r = post_posting(c, posted_invoice(k));
      ASSERT_TRUE(posting_done(r)) << answer_seen(r);
    }
    for (const std::string& l : records_of(kJournal, rec::MOVIMIENTO_DIARIO))
      if (l.compare(34, 2, "9A") == 0) posted[voucher_of(l)].push_back(l);
    for (auto& [v, lines] : posted) std::sort(lines.begin(), lines.end());
    ASSERT_EQ(posted.size(), static_cast<size_t>(kClerks / 2));
    for (auto& [v, lines] : posted) ASSERT_GE(lines.size(), 2u) << v;
  }

  std::atomic<int> rounds{0}, clerks_done{0};
  std::atomic<bool> tool_ended{false};  // its rounds made, or the host gone
  std::vector<std::vector<int>> answered_receipts(kClerks);
  std::vector<int> postings_answered(kClerks, 0);
  std::vector<std::string> refused(kClerks);
  std::vector<std::thread> clerks;
  for (int id = 0; id < kClerks; ++id)
    clerks.emplace_back([&, id] {
      HttpConnection c(host().port());
      const int own = id / 2;  // the clerk's invoices
      for (int i = 0; i < kRequests || (rounds.load() < kRounds && !tool_ended.load()); ++i) {
        if (id % 2 == 0) {
          const int k = std::min(i, kHeadersPerClerk * kEntriesUsed - 1);  // past its room: the last sent again
          const int number = own * 10000 + k + 1;
          const Response r = post_receipt(c, number, receipt_invoice(own * kHeadersPerClerk + k / kEntriesUsed + 1));
          if (receipt_done(r)) {
            if (k == i) answered_receipts[id].push_back(number);
          } else if (refused[id].empty()) {
            refused[id] = "receipt " + std::to_string(number) + ": " + answer_seen(r);
          }
        } else {
          const Response r = post_posting(c, posted_invoice(own + 1));
          if (posting_done(r))
            ++postings_answered[id];
          else if (refused[id].empty())
            refused[id] = "posting " + posted_invoice(own + 1) + ": " + answer_seen(r);
        }
      }
      ++clerks_done;
    });

  // The tool's rounds: a dump of the journal between two counts of its
  // records, a load of lines of its own, a backup of the root and a dump
  // of the copy's journal.
  std::vector<std::string> faults;
  std::map<int, int> loads_reported;
  size_t dumps = 0, backups = 0, largest_dump = 0;
  const std::string quoted_journal = "'" + kJournal + "'";
  for (int round = 1; round <= kRounds || clerks_done.load() < kClerks; ++round) {
    const std::string at = "round " + std::to_string(round) + ": ";
    if (::kill(host().pid(), 0) != 0) {
      faults.push_back(at + "the host is gone");
      break;
    }
    const size_t before = journal_count(root, journal_name);
    const ToolRun dump = run_tool(root, "dump " + quoted_journal + " MOVIMIENTO-DIARIO", work, "dump");
    const size_t after = journal_count(root, journal_name);
    if (dump.code != 0) {
      faults.push_back(at + "dump answered " + std::to_string(dump.code) + ": " + dump.err);
    } else {
      std::string bad;
      const std::vector<std::string> lines = dumped_records(dump.out, rec::MOVIMIENTO_DIARIO.length, &bad);
      if (!bad.empty()) faults.push_back(at + "dump: " + bad);
      if (lines.size() < before || lines.size() > after)
        faults.push_back(at + "dump of " + std::to_string(lines.size()) + " records, the journal held " +
                         std::to_string(before) + " before it and " + std::to_string(after) + " after");
      const std::string torn = torn_in(lines, nullptr, posted, kLoadLines);
      if (!torn.empty()) faults.push_back(at + "dump: " + torn);
      ++dumps;
      largest_dump = std::max(largest_dump, lines.size());
    }

    const std::string load = load_round(root, kJournal, work, round, kLoadLines);
    if (!load.empty()) faults.push_back(at + load);
    else loads_reported[round] = kLoadLines;

    const std::string copy = work + "/copy-" + std::to_string(round);
    const CopyRows backup = backup_and_read(root, copy, work, journal_name, headers_name);
    if (!backup.fault.empty()) {
      faults.push_back(at + backup.fault);
    } else {
      const std::vector<std::string>& journal = backup.journal.records;
      const std::string torn = torn_in(journal, &backup.headers.records, posted, kLoadLines);
      if (!torn.empty()) faults.push_back(at + "backup: " + torn);
      int loads_in_copy = 0;
      for (const std::string& l : journal) loads_in_copy += l.compare(34, 2, "LD") == 0;
      if (loads_in_copy != round * kLoadLines)
        faults.push_back(at + "the backup holds " + std::to_string(loads_in_copy) + " loaded lines");
      // The copy's journal dumped: its records, whole, as the copy holds them.
      const ToolRun copied = run_tool(copy, "dump " + quoted_journal + " MOVIMIENTO-DIARIO", work, "copied");
      std::string bad;
      const std::vector<std::string> lines = dumped_records(copied.out, rec::MOVIMIENTO_DIARIO.length, &bad);
      if (copied.code != 0 || !bad.empty() || lines != journal)
        faults.push_back(at + "the copy's dump: " + std::to_string(lines.size()) + " records of " +
                         std::to_string(journal.size()) + " " + bad + copied.err);
      ++backups;
      std::error_code ec;
      std::filesystem::remove_all(copy, ec);
    }
    ++rounds;
  }
  tool_ended = true;
  for (auto& t : clerks) t.join();

  std::printf("%d rounds of the tool beside %d clerks: %zu dumps (the largest %zu records), %zu loads, %zu backups\n",
              rounds.load(), kClerks, dumps, largest_dump, loads_reported.size(), backups);
  for (const std::string& f : faults) ADD_FAILURE() << f;
  files::close_all();  // this process's connections, which would keep the store's journal from its fold
  EXPECT_EQ(host().stop(), 0) << "the host stops cleanly, never having died\n" << own_words(host().log());

  // After the stop: every answered request there once, every receipt whole.
  const StoredRows j = stored_rows_named(root, journal_name), h = stored_rows_named(root, headers_name);
  ASSERT_TRUE(j.found && h.found && j.error.empty() && h.error.empty()) << j.error << h.error;
  EXPECT_EQ(torn_in(j.records, &h.records, posted, kLoadLines), "");
  std::set<std::string> vouchers;
  for (const std::string& l : j.records) vouchers.insert(voucher_of(l));
  const std::map<std::string, int> entries = entries_of(h.records);
  size_t receipts = 0, postings = 0;
  for (int id = 0; id < kClerks; ++id) {
    EXPECT_EQ(refused[id], "") << "clerk " << id;
    postings += static_cast<size_t>(postings_answered[id]);
    for (int number : answered_receipts[id]) {
      ++receipts;
      const std::string v = "CJ" + digits(number, 6);
      EXPECT_TRUE(vouchers.count(v)) << v << " answered done, its lines missing";
      const auto e = entries.find(v + "002");
      EXPECT_TRUE(e != entries.end() && e->second == 1) << v << " answered done, its header entry not there once";
    }
  }
  for (const auto& [round, count] : loads_reported) {
    int there = 0;
    for (const std::string& l : j.records) there += l.compare(34, 8, "LD" + digits(round, 6)) == 0;
    EXPECT_EQ(there, count) << "load of round " << round;
  }
  std::printf("%zu receipts and %zu postings sent again answered done; the journal %zu records\n", receipts, postings,
              j.records.size());
  EXPECT_GE(receipts, static_cast<size_t>(kClerks / 2 * kRequests));
  EXPECT_EQ(integrity_of(root), "ok");
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
}

// Ten thousand cash receipts by eight clerks, each of the journal and a
// header: the store's journal is sampled between every two requests and
// stays within its bound; then the host is killed, starts again on the
// root and listens, and every receipt answered done is there.  The time to
// listen after the kill and after a clean stop are printed, not judged.
TEST_F(StoreBesideTheHost, TenThousandReceiptsKeepTheJournalBoundedAndTheStartAfterAKillIsQuick) {
  constexpr int kClerks = 8, kReceipts = 10000, kEach = kReceipts / kClerks;
  constexpr int kHeadersEach = (kEach + kEntriesUsed - 1) / kEntriesUsed;
  lay(kClerks * kHeadersEach, 0);
  const std::string root = host().root();
  const std::string wal = root + "/" + files::store::kStoreFile + "-wal";
  const std::string journal_name = store_parts::name_of(kJournal), headers_name = store_parts::name_of(kHeaders);

  std::atomic<uint64_t> largest{0};
  std::vector<std::vector<int>> answered(kClerks);
  std::vector<std::string> refused(kClerks);
  std::vector<std::thread> clerks;
  for (int id = 0; id < kClerks; ++id)
    clerks.emplace_back([&, id] {
      HttpConnection c(host().port());
      for (int k = 0; k < kEach; ++k) {
        const int number = id * 10000 + k + 1;
        const Response r = post_receipt(c, number, receipt_invoice(id * kHeadersEach + k / kEntriesUsed + 1));
        if (receipt_done(r))
          answered[id].push_back(number);
        else if (refused[id].empty())
          refused[id] = "receipt " + std::to_string(number) + ": " + answer_seen(r);
        const uint64_t now = size_of(wal);
        uint64_t seen = largest.load();
        while (now > seen && !largest.compare_exchange_weak(seen, now)) {
        }
      }
    });
  for (auto& t : clerks) t.join();
  size_t receipts = 0;
  for (int id = 0; id < kClerks; ++id) {
    EXPECT_EQ(refused[id], "") << "clerk " << id;
    receipts += answered[id].size();
  }
  EXPECT_EQ(receipts, static_cast<size_t>(kReceipts));
  const uint64_t at_kill = size_of(wal);
  std::printf("%zu receipts answered done; the store's journal at most %.1f MB between requests, %.1f MB at the kill\n",
              receipts, largest.load() / 1048576.0, at_kill / 1048576.0);
  EXPECT_LE(largest.load(), kJournalBound);

  EXPECT_EQ(host().kill(), 128 + 9);
  auto t0 = std::chrono::steady_clock::now();
  host().restart();
  const double after_kill = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_TRUE(host().running());

  {
    const StoredRows j = stored_rows_named(root, journal_name), h = stored_rows_named(root, headers_name);
    ASSERT_TRUE(j.found && h.found && j.error.empty() && h.error.empty()) << j.error << h.error;
    EXPECT_EQ(torn_in(j.records, &h.records, {}, 0), "");
    std::set<std::string> vouchers;
    for (const std::string& l : j.records) vouchers.insert(voucher_of(l));
    const std::map<std::string, int> entries = entries_of(h.records);
    size_t missing = 0;
    for (int id = 0; id < kClerks; ++id)
      for (int number : answered[id]) {
        const std::string v = "CJ" + digits(number, 6);
        const auto e = entries.find(v + "002");
        if (!vouchers.count(v) || e == entries.end() || e->second != 1) ++missing;
      }
    EXPECT_EQ(missing, 0u) << "receipts answered done and not there whole after the kill";
    EXPECT_EQ(integrity_of(root), "ok");
  }
  // A request answered on the host started after the kill.
  {
    HttpConnection c(host().port());
    const Response r = post_receipt(c, 99999, receipt_invoice(1));
    EXPECT_TRUE(receipt_done(r)) << answer_seen(r);
  }

  files::close_all();
  EXPECT_EQ(host().stop(), 0) << own_words(host().log());
  t0 = std::chrono::steady_clock::now();
  host().restart();
  const double clean = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_TRUE(host().running());
  std::printf("the host listened %.0f ms after its start following the kill (journal %.1f MB), %.0f ms after a "
              "clean stop, on the same root\n",
              after_kill, at_kill / 1048576.0, clean);
}

// Thirty-two clerks post cash receipts on invoices of their own while
// another process looks at the store's read lock and its journal's size:
// the journal grows past a passive fold (16 MB), past 64 MB, and is folded
// in whole and begun again (its file back at 64 MB).  Then, the clerks going
// on, rounds of a dump of the journal, a load into it and a backup of the
// root: each answers done and sees every receipt answered before it began.
// Then the host is killed and starts again: every receipt and load answered
// done is there once, whole, and the store passes SQLite's integrity check.
// The lock is the host's at every look from its start to the kill.
TEST_F(StoreBesideTheHost, PastItsBoundTheJournalStaysTheHostsBesideToolsThirtyTwoClerksAndAKill) {
  constexpr int kClerks = 32, kHeadersPerClerk = 50, kRounds = 3, kLoadLines = 25;
  constexpr int kRoom = kHeadersPerClerk * kEntriesUsed;  // receipts a clerk has invoices for
  constexpr uint64_t kPassive = 16ull << 20, kWhole = 64ull << 20;
  lay(kClerks * kHeadersPerClerk, 0);
  const std::string root = host().root();
  const std::string wal = root + "/" + files::store::kStoreFile + "-wal";
  const std::string journal_name = store_parts::name_of(kJournal), headers_name = store_parts::name_of(kHeaders);
  const std::string work = make_temp_folder("store-past-bound");
  // This process holds no connection of the store while the lock is looked
  // at: the look tells one holder, which must be the host (started on the
  // root as laid, whose store the fixture's copy put in place of the one
  // the host had opened).
  files::close_all();
  host().restart();
  const pid_t served_by = host().pid();
  ASSERT_EQ(store_lock_holder(root), served_by);

  // The clerks: receipt k of clerk id is numbered id * 10000 + k + 1; each
  // counts those answered done, in order.
  std::atomic<bool> stop_clerks{false}, killing{false};
  std::vector<std::atomic<int>> answered(kClerks);
  std::vector<std::string> refused(kClerks);
  std::vector<std::thread> clerks;
  for (int id = 0; id < kClerks; ++id)
    clerks.emplace_back([&, id] {
      HttpConnection c(host().port());
      for (int k = 0; k < kRoom && !stop_clerks.load(); ++k) {
        const Response r = post_receipt(c, id * 10000 + k + 1, receipt_invoice(id * kHeadersPerClerk + k / kEntriesUsed + 1));
        if (!receipt_done(r)) {
          // A request the kill cut short has no answer: no refusal.
          if (!(r.status == 0 && killing.load()))
            refused[id] = "receipt " + std::to_string(id * 10000 + k + 1) + ": " + answer_seen(r);
          break;
        }
        answered[id].store(k + 1);
      }
    });
  auto answered_now = [&] {
    std::vector<int> n(kClerks);
    for (int id = 0; id < kClerks; ++id) n[id] = answered[id].load();
    return n;
  };
  // What a reading holds of the receipts answered before it began: "" when
  // every one is there.
  auto missing_of = [&](const std::vector<std::string>& journal, const std::vector<int>& before) {
    std::set<std::string> vouchers;
    for (const std::string& l : journal) vouchers.insert(voucher_of(l));
    int missing = 0;
    for (int id = 0; id < kClerks; ++id)
      for (int k = 0; k < before[id]; ++k) missing += !vouchers.count("CJ" + digits(id * 10000 + k + 1, 6));
    return missing ? std::to_string(missing) + " receipts answered before it began missing; " : std::string();
  };

  // The looks: the lock's holder and the journal's size, until the fold
  // whole has been seen (or every clerk has run out of invoices).
  std::vector<std::string> faults;
  uint64_t largest = 0;
  bool past_passive = false, past_whole = false, folded_whole = false;
  int looks = 0;
  auto look = [&](const std::string& when) {
    ++looks;
    const pid_t holder = store_lock_holder(root);
    if (holder != served_by)
      faults.push_back(when + ": the store's read lock held by " + std::to_string(holder) + ", not the host");
  };
  for (;;) {
    const uint64_t size = size_of(wal);
    largest = std::max(largest, size);
    past_passive = past_passive || size >= kPassive;
    if (size > kWhole) past_whole = true;
    else if (past_whole && size > 0) folded_whole = true;
    look(folded_whole ? "after the fold whole" : past_whole ? "past 64 MB" : past_passive ? "past 16 MB" : "growing");
    if (folded_whole) break;
    int running = 0;
    for (int id = 0; id < kClerks; ++id) running += answered[id].load() < kRoom && refused[id].empty();
    if (running == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(folded_whole) << "the journal reached " << largest / 1048576.0 << " MB without a fold whole seen";

  // The tool's rounds beside the clerks.
  std::map<int, int> loads_reported;
  const std::string quoted_journal = "'" + kJournal + "'";
  for (int round = 1; round <= kRounds; ++round) {
    const std::string at = "round " + std::to_string(round) + ": ";
    std::vector<int> before = answered_now();
    const ToolRun dump = run_tool(root, "dump " + quoted_journal + " MOVIMIENTO-DIARIO", work, "dump");
    if (dump.code != 0) {
      faults.push_back(at + "dump answered " + std::to_string(dump.code) + ": " + dump.err);
    } else {
      std::string bad;
      const std::vector<std::string> lines = dumped_records(dump.out, rec::MOVIMIENTO_DIARIO.length, &bad);
      const std::string torn = torn_in(lines, nullptr, {}, kLoadLines);
      if (!bad.empty() || !torn.empty()) faults.push_back(at + "dump: " + bad + torn);
      const std::string missing = missing_of(lines, before);
      if (!missing.empty()) faults.push_back(at + "dump: " + missing);
    }
    look(at + "after the dump");

    const std::string load = load_round(root, kJournal, work, round, kLoadLines);
    if (!load.empty()) faults.push_back(at + load);
    else loads_reported[round] = kLoadLines;
    look(at + "after the load");

    before = answered_now();
    const std::string copy = work + "/copy-" + std::to_string(round);
    const CopyRows backup = backup_and_read(root, copy, work, journal_name, headers_name);
    look(at + "after the backup");
    if (!backup.fault.empty()) {
      faults.push_back(at + backup.fault);
    } else {
      const std::string torn = torn_in(backup.journal.records, &backup.headers.records, {}, kLoadLines);
      const std::string missing = missing_of(backup.journal.records, before);
      if (!torn.empty() || !missing.empty()) faults.push_back(at + "backup: " + torn + missing);
      std::error_code ec;
      std::filesystem::remove_all(copy, ec);
    }
  }
  const std::vector<int> at_kill = answered_now();
  look("at the kill");
  killing = true;
  EXPECT_EQ(host().kill(), 128 + 9);
  stop_clerks = true;
  for (auto& t : clerks) t.join();
  for (const std::string& f : faults) ADD_FAILURE() << f;
  for (int id = 0; id < kClerks; ++id) EXPECT_EQ(refused[id], "") << "clerk " << id;

  host().restart();
  ASSERT_TRUE(host().running());
  EXPECT_EQ(store_lock_holder(root), host().pid()) << "after the start";
  std::vector<int> answered_done = answered_now();  // those answered as the kill came in count too
  const StoredRows j = stored_rows_named(root, journal_name), h = stored_rows_named(root, headers_name);
  ASSERT_TRUE(j.found && h.found && j.error.empty() && h.error.empty()) << j.error << h.error;
  EXPECT_EQ(torn_in(j.records, &h.records, {}, kLoadLines), "");
  EXPECT_EQ(missing_of(j.records, answered_done), "") << "after the kill";
  const std::map<std::string, int> entries = entries_of(h.records);
  int receipts = 0, not_once = 0;
  for (int id = 0; id < kClerks; ++id)
    for (int k = 0; k < answered_done[id]; ++k, ++receipts) {
      const auto e = entries.find("CJ" + digits(id * 10000 + k + 1, 6) + "002");
      not_once += e == entries.end() || e->second != 1;
    }
  EXPECT_EQ(not_once, 0) << "receipts answered done whose header entry is not there once";
  for (const auto& [round, count] : loads_reported) {
    int there = 0;
    for (const std::string& l : j.records) there += l.compare(34, 8, "LD" + digits(round, 6)) == 0;
    EXPECT_EQ(there, count) << "load of round " << round;
  }
  EXPECT_EQ(integrity_of(root), "ok");
  std::printf("%d receipts answered done (%d at the kill's moment), the journal at most %.1f MB, %d looks at the "
              "store's lock\n",
              receipts, static_cast<int>(std::accumulate(at_kill.begin(), at_kill.end(), 0)), largest / 1048576.0,
              looks);
  files::close_all();
  EXPECT_EQ(host().stop(), 0) << own_words(host().log());
  host().restart();
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
}

// The host holds SQLite's read lock on its store from its start to its
// stop: just started, before any request; and while it stops, a request
// still in its module (holding a file's turn until the test lets it go).
TEST_F(StoreBesideTheHost, TheHostHoldsTheStoresReadLockFromItsStartToItsStop) {
  const std::string root = host().root();
  files::close_all();
  host().restart();
  EXPECT_EQ(store_lock_holder(root), host().pid()) << "just started";

  const std::string release = host().folder() + "/release-held";
  std::error_code ec;
  std::filesystem::remove(release, ec);
  Response held;
  std::thread request([&] {
    held = host().post("form-echo", {{"fields", "h"}, {"h", "1"}, {"hold", "C:\\ZELTRIO\\PLANOS\\HELD.TXT"},
                                     {"sleep-ms", "600000"}, {"until", release}});
  });
  ASSERT_TRUE(host().wait_for_log("form-echo: holding", 1)) << host().log();
  const pid_t serving = host().pid();
  ASSERT_EQ(::kill(serving, SIGTERM), 0);
  ASSERT_TRUE(host().wait_for_log("SIGTERM, stopping", 1)) << host().log();
  EXPECT_EQ(store_lock_holder(root), serving) << "while the host stops";
  { std::ofstream made(release); }
  request.join();
  EXPECT_EQ(held.status, 200) << held.error;
  EXPECT_EQ(host().stop(), 0) << own_words(host().log());
  EXPECT_EQ(store_lock_holder(root), 0) << "after the stop";
  EXPECT_FALSE(std::filesystem::exists(root + "/" + files::store::kStoreFile + "-wal")) << "a stopped root is plain files";
  host().restart();
}


// ------------------------------------------------------------ a read held beside the clerks

// A host whose store's journal is bounded at 256 KB (folded whole past it,
// folded by a commit past twice it), so that the clerks take it past both
// bounds in a few hundred receipts.
class ReadHeldBesideTheHost : public DemoTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320100000"}, {"test-journal-bound-kb", "256"}}});
  }
};

constexpr uint64_t kHeldBound = 256 << 10;
const std::string kHeldTold = "and cannot be folded in whole and begun again: a read of another program";
const std::string kPastTwiceTold = "past twice its bound (512 KB): the read of another program still holds it";
const std::string kFoldedTold = "is folded in whole and begun again: the read of another program that held it has ended";

// Clerks posting cash receipts, each on a connection and invoices of its
// own (headers_each headers a clerk), round after round.
struct ReceiptClerks {
  ReceiptClerks(int n, int headers_each) : count(n), headers(headers_each), answered(n), refused(n), sent(n) {}
  int count, headers;
  std::vector<std::vector<int>> answered;  // the numbers answered done, in order
  std::vector<std::string> refused;        // the first refusal of each
  std::vector<int> sent;

  // Every clerk posts until `enough` (asked after each answer) says so,
  // one of them is refused, or it has run out of invoices.
  void post_until(uint16_t port, const std::function<bool()>& enough) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> clerks;
    for (int id = 0; id < count; ++id)
      clerks.emplace_back([&, id] {
        HttpConnection c(port);
        while (!stop.load() && sent[id] < headers * kEntriesUsed) {
          const int k = sent[id]++, number = id * 10000 + k + 1;
          const Response r = post_receipt(c, number, receipt_invoice(id * headers + k / kEntriesUsed + 1));
          if (!receipt_done(r)) {
            refused[id] = "receipt " + std::to_string(number) + ": " + answer_seen(r);
            stop = true;
          } else {
            answered[id].push_back(number);
          }
          if (enough()) stop = true;
        }
      });
    for (auto& t : clerks) t.join();
  }
  std::string refusals() const {
    std::string out;
    for (int id = 0; id < count; ++id)
      if (!refused[id].empty()) out += "clerk " + std::to_string(id) + ": " + refused[id] + "\n";
    return out;
  }
  size_t done() const {
    size_t n = 0;
    for (const auto& a : answered) n += a.size();
    return n;
  }
  // Those answered done that the store of `root` does not hold whole (the
  // two lines and the header's entry), "" when none; each receipt whole.
  std::string missing_in(const std::string& root, int load_lines = 0) const {
    const StoredRows j = stored_rows_named(root, store_parts::name_of(kJournal));
    const StoredRows h = stored_rows_named(root, store_parts::name_of(kHeaders));
    if (!j.found || !h.found || !j.error.empty() || !h.error.empty()) return "unread: " + j.error + h.error;
    std::string out = torn_in(j.records, &h.records, {}, load_lines);
    std::set<std::string> vouchers;
    for (const std::string& l : j.records) vouchers.insert(voucher_of(l));
    const std::map<std::string, int> entries = entries_of(h.records);
    size_t missing = 0;
    for (const auto& a : answered)
      for (int number : a) {
        const std::string v = "CJ" + digits(number, 6);
        const auto e = entries.find(v + "002");
        missing += !vouchers.count(v) || e == entries.end() || e->second != 1;
      }
    if (missing) out += std::to_string(missing) + " receipts answered done and not there whole";
    return out;
  }
};

// The lines of a host's log about the store's journal.
std::string journal_lines(const std::string& log) {
  std::string out;
  for (const std::string& l : lines_of(log))
    if (l.find("the store's journal") != std::string::npos) out += l + "\n";
  return out;
}

// The last line of a host's log that holds `what`.
std::string told_line(const std::string& log, const std::string& what) {
  std::string out;
  for (const std::string& l : lines_of(log))
    if (l.find(what) != std::string::npos) out = l;
  return out;
}

size_t times_in(const std::string& log, const std::string& what) {
  size_t n = 0;
  for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

// Thirty-two clerks post cash receipts while this process holds a read
// transaction of its own on the root's store (SQLite's own, begun on the
// journal the first receipts wrote): every receipt is answered done, the
// journal grows past its bound and past twice it, and the host's log says
// a read of another program holds it, naming this process, once for each
// bound; the read still finds the store as it began.  Once the read ends, the host folds the
// journal in whole without another request (its log says so), the next
// receipt cuts its file back to the bound, and every receipt answered done
// is in the store, whole.
TEST_F(ReadHeldBesideTheHost, ClerksGoOnBesideAHeldReadAndTheJournalIsFoldedOnceItEnds) {
  constexpr int kClerks = 32, kHeadersEach = 10;
  lay(kClerks * kHeadersEach, 0);
  files::close_all();
  const std::string root = host().root();
  const std::string wal = root + "/" + files::store::kStoreFile + "-wal";
  const size_t held_before = times_in(host().log(), kHeldTold), folded_before = times_in(host().log(), kFoldedTold);
  const size_t twice_before = times_in(host().log(), kPastTwiceTold);

  ReceiptClerks clerks(kClerks, kHeadersEach);
  clerks.post_until(host().port(), [&] { return size_of(wal) >= kHeldBound / 2; });
  ASSERT_EQ(clerks.refusals(), "");

  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2((root + "/" + files::store::kStoreFile).c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  auto count_records = [&] {
    sqlite3_stmt* s = nullptr;
    int64_t n = -1;
    if (sqlite3_prepare_v2(reader, "SELECT count(*) FROM ips_records", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
  };
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  const int64_t seen = count_records();  // the read's snapshot taken
  ASSERT_GT(seen, 0);
  const size_t before_read = clerks.done();

  clerks.post_until(host().port(), [&] { return size_of(wal) > 4 * kHeldBound; });
  EXPECT_EQ(clerks.refusals(), "");
  EXPECT_GT(clerks.done(), before_read);
  EXPECT_GT(size_of(wal), 4 * kHeldBound) << "the journal grows past its bounds while the read holds it";
  EXPECT_TRUE(host().wait_for_log(kHeldTold, held_before + 1)) << own_words(host().log());
  EXPECT_TRUE(host().wait_for_log(kPastTwiceTold, twice_before + 1)) << own_words(host().log());
  EXPECT_NE(told_line(host().log(), kHeldTold).find("(process " + std::to_string(::getpid()) + ", "),
            std::string::npos)
      << "the log names the reader: " << told_line(host().log(), kHeldTold);
  EXPECT_EQ(count_records(), seen) << "the held read finds the store as it began";
  EXPECT_EQ(times_in(host().log(), kHeldTold), held_before + 1) << "told once for the hold";
  EXPECT_EQ(times_in(host().log(), kPastTwiceTold), twice_before + 1) << "told once past twice the bound";

  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  EXPECT_TRUE(host().wait_for_log(kFoldedTold, folded_before + 1)) << own_words(host().log());

  // One more receipt writes the journal from its start, its file cut back.
  {
    HttpConnection c(host().port());
    const Response r = post_receipt(c, 99999, receipt_invoice(kClerks * kHeadersEach));
    EXPECT_TRUE(receipt_done(r)) << answer_seen(r);
  }
  EXPECT_LE(size_of(wal), kHeldBound) << "the journal begun again after the fold";
  EXPECT_EQ(clerks.missing_in(root), "");
  EXPECT_EQ(integrity_of(root), "ok");
  std::printf("%zu receipts answered done, %zu of them beside the held read; the host's log on the journal:\n%s",
              clerks.done(), clerks.done() - before_read, journal_lines(host().log()).c_str());
}


// `ips-data dump` of the journal (5,000 loaded lines and the receipts),
// its output a pipe this process leaves unread, so that the dump waits
// with its read of the store held: thirty-two clerks post cash receipts
// meanwhile, every one answered done, the journal past twice its bound and
// the hold told, the dump named; then the pipe is read, the dump ends whole (every line a
// whole record, every receipt answered before it began there, whole), and
// the host folds the journal in once it has ended.
TEST_F(ReadHeldBesideTheHost, ClerksGoOnBesideADumpReadSlowly) {
  constexpr int kClerks = 32, kHeadersEach = 10, kLoads = 10, kLoadLines = 500;
  lay(kClerks * kHeadersEach, 0);
  files::close_all();
  const std::string root = host().root();
  const std::string wal = root + "/" + files::store::kStoreFile + "-wal";
  const std::string work = make_temp_folder("read-held-dump");
  for (int round = 1; round <= kLoads; ++round) ASSERT_EQ(load_round(root, kJournal, work, round, kLoadLines), "");
  const size_t held_before = times_in(host().log(), kHeldTold), folded_before = times_in(host().log(), kFoldedTold);
  const size_t twice_before = times_in(host().log(), kPastTwiceTold);

  ReceiptClerks clerks(kClerks, kHeadersEach);
  clerks.post_until(host().port(), [&] { return size_of(wal) >= kHeldBound / 2; });
  ASSERT_EQ(clerks.refusals(), "");
  std::vector<std::vector<int>> before = clerks.answered;

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const std::string err = work + "/dump.err";
  const std::string program = data_program(), name = kJournal;
  std::vector<const char*> argv = {program.c_str(), "--root", root.c_str(), "dump", name.c_str(), "MOVIMIENTO-DIARIO",
                                   nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t dump = -1;
  const int spawned =
      posix_spawn(&dump, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ASSERT_EQ(spawned, 0);
  // Its first bytes: the dump reads the store; the pipe then fills and the
  // dump waits, its read held.
  std::string dumped(4096, '\0');
  const ssize_t first = ::read(out[0], dumped.data(), dumped.size());
  ASSERT_GT(first, 0);
  dumped.resize(static_cast<size_t>(first));

  clerks.post_until(host().port(), [&] { return size_of(wal) > 4 * kHeldBound; });
  EXPECT_EQ(clerks.refusals(), "");
  EXPECT_GT(size_of(wal), 4 * kHeldBound);
  EXPECT_TRUE(host().wait_for_log(kHeldTold, held_before + 1)) << own_words(host().log());
  EXPECT_TRUE(host().wait_for_log(kPastTwiceTold, twice_before + 1)) << own_words(host().log());
  EXPECT_NE(told_line(host().log(), kHeldTold).find("(process " + std::to_string(dump) + ", ips-data)"),
            std::string::npos)
      << "the log names the dump: " << told_line(host().log(), kHeldTold);

  char buf[65536];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << std::strerror(errno);
    dumped.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int wstatus = 0;
  ASSERT_EQ(::waitpid(dump, &wstatus, 0), dump);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << wstatus << ": " << file_bytes(err);
  std::string bad;
  const std::vector<std::string> lines = dumped_records(dumped, rec::MOVIMIENTO_DIARIO.length, &bad);
  EXPECT_EQ(bad, "");
  EXPECT_EQ(torn_in(lines, nullptr, {}, kLoadLines), "");
  std::set<std::string> vouchers;
  for (const std::string& l : lines) vouchers.insert(voucher_of(l));
  size_t missing = 0;
  for (const auto& a : before)
    for (int number : a) missing += !vouchers.count("CJ" + digits(number, 6));
  EXPECT_EQ(missing, 0u) << "receipts answered before the dump began and not in it";
  EXPECT_GE(lines.size(), static_cast<size_t>(kLoads * kLoadLines));

  EXPECT_TRUE(host().wait_for_log(kFoldedTold, folded_before + 1)) << own_words(host().log());
  EXPECT_EQ(clerks.missing_in(root, kLoadLines), "");
  EXPECT_EQ(integrity_of(root), "ok");
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
}


// Thirty-two clerks post cash receipts beside a read this process holds
// until the journal is past twice its bound; then the host is killed, the
// read ends, and the host starts again on the root: every receipt answered
// done is there, whole, the store passes SQLite's integrity check, and the
// host answers the next receipt.
TEST_F(ReadHeldBesideTheHost, AKillWithTheJournalPastItsBoundsLosesNothing) {
  constexpr int kClerks = 32, kHeadersEach = 10;
  lay(kClerks * kHeadersEach, 0);
  files::close_all();
  const std::string root = host().root();
  const std::string wal = root + "/" + files::store::kStoreFile + "-wal";
  ReceiptClerks clerks(kClerks, kHeadersEach);
  clerks.post_until(host().port(), [&] { return size_of(wal) >= kHeldBound / 2; });
  ASSERT_EQ(clerks.refusals(), "");
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2((root + "/" + files::store::kStoreFile).c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM ips_records", nullptr, nullptr, nullptr), SQLITE_OK);
  clerks.post_until(host().port(), [&] { return size_of(wal) > 4 * kHeldBound; });
  EXPECT_EQ(clerks.refusals(), "");
  const uint64_t at_kill = size_of(wal);
  EXPECT_GT(at_kill, 4 * kHeldBound);

  EXPECT_EQ(host().kill(), 128 + 9);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  host().restart();
  ASSERT_TRUE(host().running());
  EXPECT_EQ(clerks.missing_in(root), "") << "after the kill, the journal at " << at_kill << " bytes";
  EXPECT_EQ(integrity_of(root), "ok");
  HttpConnection c(host().port());
  const Response r = post_receipt(c, 99999, receipt_invoice(kClerks * kHeadersEach));
  EXPECT_TRUE(receipt_done(r)) << answer_seen(r);
}

}  // namespace
}  // namespace ips::test
