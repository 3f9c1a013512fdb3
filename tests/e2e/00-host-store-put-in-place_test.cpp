// A backup's store put in the place of the served one (`mv BACKUP/.ips-store
// ROOT/.ips-store`, the served store's journal beside it holding what was
// loaded after the backup), and at once, before the host has taken it:
// - `ips-data load`: answered done, and then its records are in the store
//   the next start serves; or refused, "has not taken it yet", nothing of
//   it anywhere;
// - `ips-data backup DEST`: a copy that passes the integrity check and holds
//   the store put in place as it was put; or refused, nothing at DEST;
// - `ips-data dump`: the store put in place as it was put, or refused so;
//   never "the disk or the storage engine failed";
// - a second host, the lock file removed too: refused, naming the serving
//   host's pid, or it served a sound store;
// - a kill -9 of the host 0 to 50 ms after the move: the next start serves
//   the copy whole, or refuses (5), naming the journal that was written
//   for another store; moved aside as the message says, the start serves
//   the copy whole.
// Idle and under clerks saving service groups: no request is answered file
// status 35 for a file the stores hold, and every store is sound.  A
// restore made while the host is stopped is served as it was put.  And
// without a host, on a root whose journal was written for another store (a
// host killed, then a copy moved in), `load` and `list` refuse, changing
// nothing, and so does the start.
#include <gtest/gtest.h>
#include <stdio.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/store_in_place_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;
using namespace in_place;

constexpr int kBefore = 20, kAfter = 20, kAtOnce = 40;  // records loaded before the backup, after it, after the move

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// How many of the records first to first + count - 1 are among `keys`.
size_t among(const std::set<std::string>& keys, int first, int count) {
  size_t n = 0;
  for (int i = first; i < first + count; ++i) n += keys.count(loaded_code(i));
  return n;
}

// The store of `root` is the copy whole: sound, holding what was loaded
// before the backup and nothing loaded after it into the store let go.
void expect_the_copy(const std::string& root) {
  EXPECT_EQ(integrity_of(root), "ok") << root;
  const std::set<std::string> keys = stored_keys(root, kLoaded, 5);
  EXPECT_EQ(among(keys, 0, kBefore), static_cast<size_t>(kBefore)) << root;
  EXPECT_EQ(among(keys, kBefore, kAfter), 0u) << root;
}

// A served demo root whose store's journal holds a load made after a backup
// of it, the backup's store ready to be moved in.
struct Served {
  explicit Served(HostOptions options = {}) : host(std::move(options)) {
    copy_demo(root);
    backup = host.folder() + "/copia";
    const ToolRun a = tool(root, "load " + kLoaded + " " + kLoadedLayout, load_lines(0, kBefore));
    EXPECT_EQ(a.code, 0) << a.err;
    const ToolRun b = tool(root, "backup '" + backup + "'");
    EXPECT_EQ(b.code, 0) << b.err;
    const ToolRun c = tool(root, "load " + kLoaded + " " + kLoadedLayout, load_lines(kBefore, kAfter));
    EXPECT_EQ(c.code, 0) << c.err;
    EXPECT_TRUE(fs::exists(store + "-wal"));
  }
  void move_in() {
    ASSERT_EQ(::rename((backup + "/" + files::store::kStoreFile).c_str(), store.c_str()), 0) << std::strerror(errno);
  }
  Host host;
  const std::string root = host.root();
  const std::string store = root + "/" + files::store::kStoreFile;
  std::string backup;
};

// Three clerks saving on the host, once they have been answered, or none.
std::unique_ptr<Clerks> clerks_at_work(Served& s, bool on) {
  if (!on) return nullptr;
  auto clerks = std::make_unique<Clerks>(s.host, 3, 0);
  clerks->wait_answers(6);
  return clerks;
}

TEST(StorePutInPlace, ToolsAndASecondHostAtOnceAfterTheMoveWaitOrRefuseAndLoseNothingAnsweredDone) {
  // What is run at once after the move, and what it must have left: the
  // records it made that the next start must serve.
  const struct {
    const char* what;
    std::function<void(Served&, std::set<std::string>* more)> act;
  } acts[] = {
      {"a load",
       [](Served& s, std::set<std::string>* more) {
         const ToolRun r = tool(s.root, "load " + kLoaded + " " + kLoadedLayout, load_lines(kBefore + kAfter, kAtOnce));
         std::string other;
         const Loaded how = how_loaded(r, kAtOnce, &other);
         EXPECT_TRUE(how != Loaded::kOther) << other;
         if (how == Loaded::kDone)
           for (int i = kBefore + kAfter; i < kBefore + kAfter + kAtOnce; ++i) more->insert(loaded_code(i));
       }},
      {"a backup",
       [](Served& s, std::set<std::string>*) {
         const std::string dest = s.host.folder() + "/otra";
         const ToolRun r = tool(s.root, "backup '" + dest + "'");
         if (r.code == 0) {
           expect_the_copy(dest);
         } else {
           EXPECT_EQ(r.code, 1) << r.err;
           EXPECT_TRUE(has(r.err, "has not taken it yet")) << r.err;
           EXPECT_FALSE(fs::exists(dest));
         }
       }},
      {"a dump",
       [](Served& s, std::set<std::string>*) {
         const ToolRun r = tool(s.root, "dump " + kLoaded + " " + kLoadedLayout);
         EXPECT_FALSE(has(r.err, "the disk or the storage engine failed")) << r.err;
         if (r.code == 0) {
           std::set<std::string> keys;
           for (const std::string& line : lines_of(r.out))
             if (line.size() >= 5) keys.insert(line.substr(0, 5));
           EXPECT_EQ(among(keys, 0, kBefore), static_cast<size_t>(kBefore)) << r.out.size();
           EXPECT_EQ(among(keys, kBefore, kAfter), 0u);
         } else {
           EXPECT_EQ(r.code, 1) << r.err;
           EXPECT_TRUE(has(r.err, "has not taken it yet")) << r.err;
         }
       }},
      {"a second host, the lock file removed too",
       [](Served& s, std::set<std::string>*) {
         const std::string why = failed_start({.args = {"--root", s.root}});
         // Refused, naming the serving host: by its hold of the store (3),
         // or as the program that has the shared index open (5).
         if (why != "(it started)") {
           const std::string pid = std::to_string(s.host.pid());
           EXPECT_TRUE((has(why, "exited with 3") && has(why, "the data root " + s.root + " is in use by ips-host, pid " + pid)) ||
                       (has(why, "exited with 5") && has(why, "(process " + pid + ")")))
               << why;
         }
       }},
  };
  for (const bool clerks_on : {false, true})
    for (const auto& a : acts)
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(std::string(a.what) + (clerks_on ? ", under clerks" : ", idle") + ", round " +
                     std::to_string(round));
        Served s;
        if (HasFatalFailure()) return;
        std::unique_ptr<Clerks> clerks = clerks_at_work(s, clerks_on);
        if (has(a.what, "lock file")) {
          ASSERT_TRUE(fs::remove(s.root + "/.ips-lock"));
        }
        s.move_in();
        if (HasFatalFailure()) return;
        std::set<std::string> more;
        a.act(s, &more);
        if (clerks) {
          clerks->wait_answers(6);
          clerks->stop();
          EXPECT_EQ(clerks->missing(), std::vector<std::string>{});
        }
        EXPECT_TRUE(s.host.wait_for_log("the store " + s.store + " was replaced by another, which is served from now on"))
            << s.host.log();
        EXPECT_EQ(s.host.stop(), 0) << s.host.log();
        s.host.restart();
        EXPECT_EQ(s.host.stop(), 0) << s.host.log();
        expect_the_copy(s.root);
        const std::set<std::string> keys = stored_keys(s.root, kLoaded, 5);
        for (const std::string& k : more) EXPECT_EQ(keys.count(k), 1u) << "answered done: " << k;
        EXPECT_EQ(among(keys, kBefore + kAfter, kAtOnce), more.size());
      }

  // A restore made while the host is stopped: served as it was put.
  Served s;
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
  s.move_in();
  s.host.restart();
  EXPECT_EQ(s.host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body,
            "00|BOGOTA              |S");
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
  expect_the_copy(s.root);
}

// Forty copies of the backup moved in one after another, 0 to 4 ms apart,
// under twelve clerks: the host takes each or lets it go unserved, and no
// request is answered a file missing that every one of those stores holds;
// the next start serves the last one whole.
TEST(StorePutInPlace, CopiesMovedInOneAfterAnotherUnderClerksNeverAnswerAFileMissing) {
  constexpr int kCopies = 40;
  Served s;
  if (HasFatalFailure()) return;
  std::vector<std::string> copies;
  for (int k = 0; k < kCopies; ++k) {
    copies.push_back(s.host.folder() + "/copy-" + std::to_string(k));
    fs::copy_file(s.backup + "/" + files::store::kStoreFile, copies.back());
  }
  Clerks clerks(s.host, 12, 0);
  clerks.wait_answers(24);
  for (int k = 0; k < kCopies; ++k) {
    ASSERT_EQ(::rename(copies[k].c_str(), s.store.c_str()), 0) << std::strerror(errno);
    std::this_thread::sleep_for(std::chrono::milliseconds(k % 5));
  }
  clerks.wait_answers(48);
  clerks.stop();
  EXPECT_EQ(clerks.missing(), std::vector<std::string>{});
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
  s.host.restart();
  EXPECT_EQ(s.host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body,
            "00|BOGOTA              |S");
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
  expect_the_copy(s.root);
}

// The start after a kill: served, or refused (5) naming the journal that
// was written for another store, and served once it is moved aside as the
// message says.  Whether it was refused.
bool start_after_kill(Served& s) {
  // A host of its own, whose refused start leaves the root where it is.
  const std::string why = failed_start({.args = {"--root", s.root}});
  if (why == "(it started)") {
    s.host.restart();
    return false;
  }
  EXPECT_TRUE(has(why, "ips-host exited with 5")) << why;
  EXPECT_TRUE(has(why, "were written for another store")) << why;
  EXPECT_TRUE(has(why, s.store + "-wal")) << why;
  const std::string aside = s.host.folder() + "/aside";
  fs::create_directories(aside);
  for (const char* tail : {"-wal", "-shm"})
    if (fs::exists(s.store + tail)) fs::rename(s.store + tail, aside + "/" + files::store::kStoreFile + tail);
  s.host.restart();
  return true;
}

TEST(StorePutInPlace, AHostKilledJustAfterTheMoveIsServedTheCopyWholeOrRefusedNamingTheOtherStoresJournal) {
  int refused = 0, served = 0;
  for (const bool clerks_on : {false, true})
    for (const int ms : {0, 2, 5, 10, 20, 35, 50}) {
      SCOPED_TRACE(std::to_string(ms) + " ms" + (clerks_on ? ", under clerks" : ", idle"));
      Served s;
      if (HasFatalFailure()) return;
      std::unique_ptr<Clerks> clerks = clerks_at_work(s, clerks_on);
      s.move_in();
      if (HasFatalFailure()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      EXPECT_EQ(s.host.kill(), 128 + 9);
      if (clerks) {
        clerks->stop();
        EXPECT_EQ(clerks->missing(), std::vector<std::string>{});
      }
      (start_after_kill(s) ? refused : served) += 1;
      EXPECT_EQ(s.host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body,
                "00|BOGOTA              |S");
      EXPECT_EQ(s.host.stop(), 0) << s.host.log();
      expect_the_copy(s.root);
    }
  std::printf("after the kill: %d starts served the copy, %d refused the other store's journal\n", served, refused);
}

// Without a host: the journal under the names holds saves of the store
// that was killed, and the copy moved in beside it.  Nothing opens the
// copy beside it: `load` and `list` refuse (1), the start refuses (5), each
// naming it, and nothing is changed; moved aside, the copy is served whole.
TEST(StorePutInPlace, WithoutAHostAJournalWrittenForAnotherStoreIsRefusedByTheToolsAndTheStart) {
  Served s;
  if (HasFatalFailure()) return;
  EXPECT_EQ(s.host.kill(), 128 + 9);
  ASSERT_GT(fs::file_size(s.store + "-wal"), 0u);
  s.move_in();
  if (HasFatalFailure()) return;
  auto files_now = [&] {
    std::string all;
    for (const char* tail : {"", "-wal", "-shm"}) all += file_bytes(s.store + tail) + "|";
    return all;
  };
  const std::string before = files_now();
  for (const std::string& args : {"load " + kLoaded + " " + kLoadedLayout, std::string("list")}) {
    SCOPED_TRACE(args);
    const ToolRun r = tool(s.root, args, load_lines(kBefore + kAfter, kAtOnce));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(has(r.err, "were written for another store")) << r.err;
    EXPECT_TRUE(has(r.err, s.store + "-wal")) << r.err;
    EXPECT_EQ(files_now(), before) << "changed by " << args;
  }
  EXPECT_TRUE(start_after_kill(s)) << "the start opened the copy beside the other store's journal";
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
  expect_the_copy(s.root);
  const ToolRun list = tool(s.root, "list");
  EXPECT_EQ(list.code, 0) << list.err;
}

}  // namespace
}  // namespace ips::test
