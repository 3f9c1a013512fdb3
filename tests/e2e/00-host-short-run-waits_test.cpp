// ips-host's short runs meet what others hold: a save run on the web
// server's thread whose commit would wait for another's (the store's writer
// held by a long commit, a record whose holder is inside its commit, SQLite's
// write lock held by another program) is moved before that commit and waits
// on a worker, so that the other connections of its thread are answered
// meanwhile, as they are with every module on a worker (short-run-ms = 0).
// And a moved run keeps its place: it begins on a worker before the
// requests that came after it.  And saves run short that wait together, in
// their time, share one transaction once what held them is let go, each
// landing as it would alone.  The long commit is held by the test
// (test-commit-hold), the other program's lock by a connection of the
// test's own; each is let go once the test has seen what it waits for, or,
// should the lookups never be answered (the fault this catches), after a
// long while, so that the test ends and fails rather than hangs.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/let_go_support.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

const std::string kForm = "application/x-www-form-urlencoded";
const std::string kControl = "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kCups = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCUPS.DAT";

std::string lookup(const std::string& city) { return datosh({kSession, kCompany, "01", city, "0000"}); }

// Loads into `file` (of `layout`) `n` copies of its record that begins with
// `key`, copy i as `copy(i, record)` makes it.
void load_copies(const std::string& root, const std::string& file, const std::string& layout, const std::string& key,
                 int n, const std::function<std::string(int, const std::string&)>& copy) {
  ToolRun dump = data_tool(root, "dump " + shell_word(file) + " " + layout);
  ASSERT_EQ(dump.code, 0) << dump.err;
  const std::string records = "\n" + dump.out;
  const size_t at = records.find("\n" + key);
  ASSERT_NE(at, std::string::npos) << dump.out;
  const std::string entry = records.substr(at + 1, records.find('\n', at + 1) - at - 1);
  std::string lines;
  for (int i = 0; i < n; ++i) lines += copy(i, entry) + "\n";
  ToolRun load = data_tool(root, "load " + shell_word(file) + " " + layout, lines);
  ASSERT_EQ(load.code, 0) << load.err;
}

// The tariff "01" grown to `n` entries more (the demo's fixed-value entry
// 013871121 under other service codes), each of which a raise of the tariff
// rewrites.
void grow_tariff(const std::string& root, int n) {
  load_copies(root, kControl + "KQ-TABLA.DAT", "ARCHIVO-TABLAS", "013871121", n, [](int i, const std::string& entry) {
    char key[24];
    std::snprintf(key, sizeof key, "013%02d%010d", 1 + i % 16, i);
    return key + fit("SERVICIO " + std::to_string(i), 30) + entry.substr(45);
  });
}

// A procedure of a clerk's own.
std::string own_procedure(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "87%04d", i);
  return code;
}

const std::string kRaise = datosh({kSession, kCompany, "01", "01", "**", "1000", "0000"});

std::string procedure_save() {
  return datosh({kSession, kCompany, "01", "8", "871121", "RADIOGRAFIA DE TORAX PA O AP Y LATERAL", "3", "RXTOR",
                 "15", "1", "1", "N", "N", "0001", "0", "120", "A", " ", "N", " ", "0", "0", "28150502001",
                 "800130907", "41250500001", "43120500001", "48050500001", "01", "02", "ADMI", "20240115", "0830",
                 "OPE2", "20240302", "1116"});
}

// A modify of the entry `key` of the tariff "01", one the raise rewrites.
std::string entry_save(const std::string& key) {
  return datosh({kSession, kCompany, "01", "8", key, "CONSULTA PRIORITARIA", "3", "00000002500000", "PAQ0000001",
                 "R890201", "X", "012", "5", "02", "", "01", "02", "03", "04", "05", "OPER", "20240315"});
}

// What holds the saves up, and what they save.
struct Meeting {
  const char* what;
  bool raise;  // a raise of the tariff on a worker, its commit held; else another program's write lock
  std::string module;
  std::string datosh;
};

const std::vector<Meeting>& meetings() {
  static const std::vector<Meeting> m{
      {"the store's writer held by the raise's commit", true, "procedure-save", procedure_save()},
      {"an entry whose lock the raise holds inside its commit", true, "tariff-entry-save",
       entry_save("013010000000000")},
      {"SQLite's write lock held by another program", false, "procedure-save", procedure_save()},
  };
  return m;
}

// Two clerks save while what `m` names holds them up, each on a kept
// connection; twelve more clerks look cities up on theirs, over every
// thread of the web server, and are each answered while it holds; once let
// go, each save is answered done.
void lookups_answered_beside(const Meeting& m, const std::string& short_run_ms) {
  constexpr int kSavers = 2, kLookers = 12, kRounds = 10;
  const std::string hold = make_temp_folder("ips-commit-hold") + "/hold";
  // No connection is cut meanwhile, however long its request waits to be
  // read: each clerk's requests all go on its first connection (the client
  // makes a new one only when a request got nothing back).
  Host host({.settings = {{"threads", "4"},
                          {"idle-timeout", "3600"},
                          {"header-timeout", "3600"},
                          {"short-run-ms", short_run_ms},
                          {"lock-wait-ms", "3600000"},
                          {"busy-wait-ms", "3600000"},
                          // The raise moves at this step (its reads and rewrites of the
                          // tariff's 600 entries and more), a clerk's request never.
                          {"test-short-run-steps", m.raise ? "400" : "0"},
                          {"test-commit-hold", hold}}});
  copy_demo(host.root());
  if (m.raise) grow_tariff(host.root(), 600);
  std::vector<std::unique_ptr<HttpConnection>> kept;
  for (int i = 0; i < kSavers + kLookers; ++i) {
    kept.push_back(std::make_unique<HttpConnection>(host.port()));
    Response r = kept.back()->request("POST", "/city-code-lookup", url_encode({{"datosh", lookup("11001")}}),
                                      {{"Content-Type", kForm}});
    ASSERT_EQ(r.status, 200) << r.error << host.log();
    ASSERT_EQ(r.body, "00|BOGOTA              |S");
  }

  // What holds the saves up, until the test lets it go.
  Response raised;
  std::thread raise;
  store_parts::Db program(host.root(), true);
  std::function<void()> let_go;
  if (m.raise) {
    { std::ofstream made(hold); }
    raise = std::thread([&] { raised = host.post("tariff-increase-apply", {{"datosh", kRaise}}); });
    ASSERT_TRUE(host.wait_for_log("(test-commit-hold)")) << host.log();
    let_go = [&] { std::filesystem::remove_all(std::filesystem::path(hold).parent_path()); };
  } else {
    std::filesystem::remove_all(std::filesystem::path(hold).parent_path());
    ASSERT_EQ(program.exec("BEGIN IMMEDIATE"), "");
    let_go = [&] { program.exec("ROLLBACK"); };
  }
  LetGo holder(let_go);

  std::vector<Response> saved(kSavers);
  std::vector<std::thread> savers;
  for (int i = 0; i < kSavers; ++i)
    savers.emplace_back([&, i] {
      saved[i] = kept[i]->request("POST", "/" + m.module, url_encode({{"datosh", m.datosh}}), {{"Content-Type", kForm}});
    });
  // The saves meet what holds them (the log does not say so): a busy
  // machine that makes this pause too short weakens the test (a lookup
  // answered before its thread's save meets it), never fails it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  std::vector<int> answered(kLookers, 0);
  std::vector<std::thread> lookers;
  for (int i = 0; i < kLookers; ++i)
    lookers.emplace_back([&, i] {
      for (int round = 0; round < kRounds; ++round) {
        Response r = kept[kSavers + i]->request(
            "POST", "/city-code-lookup", url_encode({{"datosh", lookup("11001")}}), {{"Content-Type", kForm}});
        if (r.status == 200 && r.body == "00|BOGOTA              |S") ++answered[i];
      }
    });
  for (auto& t : lookers) t.join();
  const bool early = holder.early();
  holder.now();
  for (auto& t : savers) t.join();
  if (raise.joinable()) raise.join();

  EXPECT_FALSE(early) << m.what << ": the lookups were answered only once it was let go\n" << host.log();
  for (int i = 0; i < kLookers; ++i) {
    EXPECT_EQ(answered[i], kRounds) << m.what << ": clerk " << i;
    EXPECT_EQ(kept[kSavers + i]->connects(), 1u) << m.what << ": clerk " << i << " was answered only on a new connection";
  }
  for (int i = 0; i < kSavers; ++i) {
    EXPECT_EQ(saved[i].status, 200) << m.what << " " << saved[i].error;
    EXPECT_NE(saved[i].body.find("00|REGISTRO MODIFICADO"), std::string::npos)
        << m.what << " " << saved[i].body << "\n" << host.log();
  }
  if (m.raise) {
    EXPECT_EQ(raised.status, 200) << raised.error;
  }
  EXPECT_EQ(host.stop(), 0) << host.log();
}

TEST(HostShortRunWaits, LookupsBesideSavesThatMeetAnothersHoldAreAnswered) {
  for (const Meeting& m : meetings()) lookups_answered_beside(m, "10");
}

// The same with every module on a worker: the measure the short runs keep.
TEST(HostShortRunWaits, LookupsBesideSavesThatMeetAnothersHoldAreAnsweredOnWorkersToo) {
  for (const Meeting& m : meetings()) lookups_answered_beside(m, "0");
}

// The procedures 870000 and on, `n` of them, copies of the demo's 871121.
void lay_procedures(const std::string& root, int n) {
  load_copies(root, kCups, "ARCHIVO-CUPS", "871121", n,
              [](int i, const std::string& entry) { return own_procedure(i) + entry.substr(6); });
}

// A modify of the procedure `code`, its description `text`.
std::string own_save(const std::string& code, const std::string& text) {
  return datosh({kSession, kCompany, "01", "8", code, text, "3", "RXTOR", "15", "1", "1", "N", "N", "0001", "0", "120",
                 "A", " ", "N", " ", "0", "0", "28150502001", "800130907", "41250500001", "43120500001",
                 "48050500001", "01", "02", "ADMI", "20240115", "0830", "OPE2", "20240302", "1116"});
}

// What the host's stop says it committed: commits, and the transactions
// they were written in (-1 when it does not say).
std::pair<long, long> commits_and_transactions(const std::string& log) {
  const size_t at = log.rfind(" commits flushed to disk in ");
  const size_t in = log.find("written in ", at);
  if (at == std::string::npos || in == std::string::npos) return {-1, -1};
  const size_t start = log.rfind(' ', at - 1) + 1;
  return {std::stol(log.substr(start, at - start)), std::stol(log.substr(in + 11))};
}

// Clerks saving procedures of their own, each save run short on its own
// thread of the web server, wait behind another program's write (SQLite's
// write lock, held by the test) and, let go, share a transaction: fewer
// transactions than commits, each save answered done and stored as alone.
// Each clerk's connection is made once the one before it waits, so that a
// thread of the web server that is free reads it (one that runs a short
// run reads nothing meanwhile).
TEST(HostShortRunWaits, ShortRunsHeldBehindAnothersWriteShareATransaction) {
  constexpr int kSavers = 4;
  const std::string hold = make_temp_folder("ips-commit-hold") + "/hold";
  Host host({.settings = {{"threads", "8"},
                          {"idle-timeout", "3600"},
                          {"header-timeout", "3600"},
                          // No save moves while the test holds them: each waits its turn.
                          {"short-run-ms", "60000"},
                          {"busy-wait-ms", "3600000"},
                          {"test-commit-hold", hold}}});
  copy_demo(host.root());
  lay_procedures(host.root(), kSavers);
  store_parts::Db program(host.root(), true);
  ASSERT_EQ(program.exec("BEGIN IMMEDIATE"), "");
  { std::ofstream made(hold); }
  LetGo holder([&] {
    std::filesystem::remove_all(std::filesystem::path(hold).parent_path());
    program.exec("ROLLBACK");
  });

  std::vector<std::unique_ptr<HttpConnection>> clerks;
  std::vector<Response> saved(kSavers);
  std::vector<std::thread> savers;
  for (int i = 0; i < kSavers; ++i) {
    clerks.push_back(std::make_unique<HttpConnection>(host.port()));
    savers.emplace_back([&, i] {
      saved[i] = clerks[i]->request("POST", "/procedure-save",
                                    url_encode({{"datosh", own_save(own_procedure(i), "PROPIO " + std::to_string(i))}}),
                                    {{"Content-Type", kForm}});
    });
    ASSERT_TRUE(host.wait_for_log("a commit waits behind another's commit or another program's write", i + 1))
        << host.log();
  }
  const bool early = holder.early();
  holder.now();
  for (auto& t : savers) t.join();
  EXPECT_FALSE(early) << "the saves did not all wait behind the other program's write\n" << host.log();
  for (int i = 0; i < kSavers; ++i) {
    EXPECT_EQ(saved[i].status, 200) << saved[i].error;
    EXPECT_NE(saved[i].body.find("00|REGISTRO MODIFICADO"), std::string::npos) << saved[i].body << "\n" << host.log();
  }
  EXPECT_EQ(host.log().find("run again on a worker"), std::string::npos) << "a save was moved\n" << host.log();
  EXPECT_EQ(host.stop(), 0) << host.log();
  const auto [commits, transactions] = commits_and_transactions(host.log());
  ASSERT_GE(transactions, 0) << host.log();
  EXPECT_EQ(commits, kSavers) << host.log();
  EXPECT_LT(transactions, kSavers) << "the saves were each written in a transaction of their own\n" << host.log();
  ToolRun dump = data_tool(host.root(), "dump " + shell_word(kCups) + " ARCHIVO-CUPS");
  ASSERT_EQ(dump.code, 0) << dump.err;
  for (int i = 0; i < kSavers; ++i)
    EXPECT_NE(dump.out.find(own_procedure(i) + "      PROPIO " + std::to_string(i) + " "), std::string::npos)
        << own_procedure(i) << "\n" << dump.out.substr(0, 2000);
}

// A request held in form-echo until `release` stands (an hour at most).
Fields held_until(const std::string& release, const std::string& n) {
  return {{"fields", "n"}, {"n", n}, {"sleep-ms", "3600000"}, {"until", release}};
}

// At two places, one held by a long request: a request runs short in the
// other (form-echo keeps it there until the test lets it move), four more
// come meanwhile and wait, each of which would sleep on its worker; then
// it moves.  It is begun again in the place it held, before any of them,
// and answered while they wait.  A busy machine that makes the pause too
// short for the four to come weakens the test, never fails it.
TEST(HostShortRunWaits, AMovedRunIsBegunBeforeTheRequestsThatCameAfterIt) {
  Host host({.settings = {{"threads", "2"}}});
  const std::string folder = make_temp_folder("ips-moved-order");
  const std::string release = folder + "/release", moves = folder + "/moves";
  Response first, moved;
  std::vector<Response> after(4);
  std::thread holder([&] { first = host.post("form-echo", held_until(release, "first")); });
  ASSERT_TRUE(host.wait_for_log("form-echo: sleeping")) << host.log();
  std::thread mover([&] {
    moved = host.post("form-echo", {{"fields", "n"}, {"n", "moved"}, {"short-until", moves}});
  });
  ASSERT_TRUE(host.wait_for_log("form-echo: running short")) << host.log();
  std::vector<std::thread> later;
  for (int i = 0; i < 4; ++i)
    later.emplace_back([&, i] { after[i] = host.post("form-echo", held_until(release, "after" + std::to_string(i))); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  LetGo let_go([&] { std::ofstream made(release); });
  { std::ofstream made(moves); }
  mover.join();
  const bool early = let_go.early();
  let_go.now();
  holder.join();
  for (auto& t : later) t.join();
  std::filesystem::remove_all(folder);

  EXPECT_FALSE(early) << "the moved run was answered only once a request that came after it ended\n" << host.log();
  // Each begins once the one before it in its place has ended.
  const std::string log = host.log();
  const size_t again = log.find("form-echo: begun again on a worker");
  const size_t second = log.find("form-echo: sleeping", log.find("form-echo: sleeping") + 1);
  EXPECT_LT(again, second) << "a request that came after it began first\n" << log;
  EXPECT_EQ(moved.status, 200) << moved.error;
  EXPECT_NE(moved.body.find("n=moved"), std::string::npos) << moved.body;
  for (int i = 0; i < 4; ++i) EXPECT_NE(after[i].body.find("n=after" + std::to_string(i)), std::string::npos) << i;
  EXPECT_EQ(host.stop(), 0) << host.log();
}

}  // namespace
}  // namespace ips::test
