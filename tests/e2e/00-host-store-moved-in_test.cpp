// A backup's store moved over the one a host serves (`mv BACKUP/.ips-store
// ROOT/.ips-store`, a restore made while the host runs), the journal and
// the shared index of the served store left under their names beside it.
// Told of files changed outside (as `ips-data convert` tells every host of
// its user) or not told at all, with clerks saving through the move: the
// host never opens the store put in place beside the other's journal.  It
// takes those off their names, folds the journal into the store it had
// open through its own files, and only then serves the one put in place.
// Every save answered done is in the store after a restart, the saves made
// after the backup are not (the copy is served as it was put), the store
// is sound, and the stop says so (exit 0).  The store put in place is held
// as the first was: a second host is refused whatever stands at the lock
// file's name.  Killed once the move was seen, the host's next start serves
// the copy as put.  A save already made in the served store whose flush
// finds another file under the name is answered as perhaps kept, which
// stays true whether the store let go comes back or not.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_stamps.h"
#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/small_tmpfs_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

// A service group's code of two characters, the n-th of them.
std::string group_code(int n) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {kDigits[(n / 36) % 36], kDigits[n % 36]};
}

std::string group_save(const std::string& code) {
  return datosh({kSession, kCompany, "01", "7", code, "GRUPO RESTAURADO", "1", "001", "1"});
}

// A save of a new group: whether it was answered done.
bool saved(Host& host, const std::string& code) {
  const Response r = host.post("service-group-save", {{"datosh", group_save(code)}});
  const ErrorPage e = error_page(r.body);
  return r.status == 200 && e.parsed && e.statuscode == "00";
}

// Whether the group is stored: a second create of it is refused "KQ-1".
std::string stored(Host& host, const std::string& code) {
  return error_page(host.post("service-group-save", {{"datosh", group_save(code)}}).body).statuscode;
}

TEST(StoreMovedIn, IsServedOnlyOnceTheServedOneGaveUpItsJournalAndNoSaveAnsweredDoneIsLost) {
  const struct {
    const char* what;
    bool told;
    bool killed;  // killed once the move was seen, in place of the stop
  } cases[] = {
      {"told, then stopped", true, false},
      {"untold, then stopped", false, false},
      {"told, then killed", true, true},
      {"untold, then killed", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    const std::string root = host.root();
    const std::string store = root + "/" + files::store::kStoreFile;
    copy_demo(root);
    int next = 0;
    std::vector<std::string> in_backup, after_backup;
    for (int i = 0; i < 20; ++i, ++next) {
      ASSERT_TRUE(saved(host, group_code(next)));
      in_backup.push_back(group_code(next));
    }
    const std::string backup = make_temp_folder("ips-moved-in") + "/copia";
    const ToolRun b =
        run_without_test_settings(shell_word(data_program()) + " --root '" + root + "' backup '" + backup + "'");
    ASSERT_EQ(b.code, 0) << b.err;
    for (int i = 0; i < 20; ++i, ++next) {
      ASSERT_TRUE(saved(host, group_code(next)));
      after_backup.push_back(group_code(next));
    }
    ASSERT_TRUE(fs::exists(store + "-wal"));

    // Two clerks save through the move, each its own codes.  A save sent
    // once the move was made and answered done must be in the store put in
    // place (one sent before it may have been made in the store let go).
    std::mutex m;
    std::vector<std::string> done;
    std::atomic<int> answered{0};
    std::atomic<bool> stop{false}, moved{false};
    std::vector<std::thread> clerks;
    for (int k = 0; k < 2; ++k) {
      clerks.emplace_back([&, k] {
        for (int i = 0; !stop.load() && i < 300; ++i) {
          const std::string code = group_code(200 + k * 300 + i);
          const bool after_move = moved.load();
          const bool ok = saved(host, code);
          if (ok && after_move) {
            std::lock_guard<std::mutex> l(m);
            done.push_back(code);
          }
          answered.fetch_add(1);
        }
      });
    }
    auto wait_answers = [&](int more) {
      const int until = answered.load() + more;
      while (answered.load() < until && answered.load() < 600) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    wait_answers(10);
    ASSERT_EQ(::rename((backup + "/" + files::store::kStoreFile).c_str(), store.c_str()), 0);
    moved.store(true);
    if (c.told) files::note_files_changed_outside();
    // The host takes the served store's journal off its name and serves
    // the one put in place: from a request when told, by its own look
    // between requests when not.
    EXPECT_TRUE(host.wait_for_log("the journal and the shared index of the store " + store +
                                  " are taken off their names: another file is under the store's name"))
        << host.log();
    EXPECT_TRUE(host.wait_for_log("the store " + store + " was replaced by another, which is served from now on"))
        << host.log();
    wait_answers(10);
    stop.store(true);
    for (std::thread& t : clerks) t.join();
    // 100 saves after it, one after another: each answered done.
    for (int i = 0; i < 100; ++i, ++next) {
      EXPECT_TRUE(saved(host, group_code(next + 600))) << group_code(next + 600);
      done.push_back(group_code(next + 600));
    }

    // The store put in place is held as the first was: a second host is
    // refused by it, another file standing at the lock file's name.
    std::ofstream(root + "/other-lock") << "4321 ips-host\n";
    ASSERT_EQ(::rename((root + "/other-lock").c_str(), (root + "/.ips-lock").c_str()), 0);
    const std::string second = failed_start({.args = {"--root", root}});
    EXPECT_NE(second.find("exited with 3"), std::string::npos) << second;
    EXPECT_NE(second.find("the data root " + root + " is in use by ips-host, pid " + std::to_string(host.pid())),
              std::string::npos)
        << second;

    const size_t log_from = host.log().size();
    if (c.killed) {
      EXPECT_EQ(host.kill(), 128 + 9);
    } else {
      EXPECT_EQ(host.stop(), 0) << host.log();
      EXPECT_NE(host.log().find("ips-host: stopped\n", log_from), std::string::npos) << host.log().substr(log_from);
      EXPECT_FALSE(fs::exists(store + "-wal"));
    }
    host.restart();
    for (const std::string& code : in_backup) EXPECT_EQ(stored(host, code), "KQ-1") << code;
    for (const std::string& code : done) EXPECT_EQ(stored(host, code), "KQ-1") << "answered done: " << code;
    // Saved after the backup, into the store let go: not in the copy.
    for (const std::string& code : after_backup) EXPECT_EQ(stored(host, code), "00") << code;
    EXPECT_EQ(host.stop(), 0) << host.log();
    EXPECT_EQ(integrity_of(root), "ok");
    fs::remove_all(fs::path(backup).parent_path());
  }
}


// A connection of the served store opened by name, its look at the name made
// before the copy is moved in and its open after (test-open-hold holds it
// in between): the open takes the copy, beside the journal and the shared
// index of the store that this host has mapped.  It is refused before it
// reads anything, which would take that shared index as the copy's own and
// cut it back under the host's other connections (a SIGBUS on their next
// read); the host serves on, lets the store go as when no open was under
// way, and loses no save answered done.
TEST(StoreMovedIn, AConnectionOpenedAcrossTheMoveIsRefusedBeforeItReadsTheOtherStoresIndex) {
  const std::string folder = make_temp_folder("ips-open-hold");
  const std::string hold = folder + "/hold";
  Host host({.settings = {{"test-open-hold", hold}}});
  const std::string root = host.root();
  const std::string store = root + "/" + files::store::kStoreFile;
  copy_demo(root);
  std::vector<std::string> done;
  int next = 0;
  for (; next < 20; ++next) {
    ASSERT_TRUE(saved(host, group_code(next)));
    done.push_back(group_code(next));
  }
  const ToolRun b =
      run_without_test_settings(shell_word(data_program()) + " --root '" + root + "' backup '" + folder + "/copia'");
  ASSERT_EQ(b.code, 0) << b.err;
  std::ofstream(hold) << "held\n";
  // Requests at once until one of them opens a connection of its own (a
  // worker thread's first session): it waits, its name looked at.
  const std::string waits = "a new connection of the root's store waits, the store's name looked at, until " + hold;
  std::atomic<bool> held{false};
  std::vector<std::thread> clerks;
  for (int k = 0; k < 16; ++k)
    clerks.emplace_back([&] {
      for (int i = 0; i < 50 && !held.load(); ++i)
        host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}});
    });
  EXPECT_TRUE(host.wait_for_log(waits)) << host.log();
  held.store(true);
  ASSERT_EQ(::rename((folder + "/copia/" + files::store::kStoreFile).c_str(), store.c_str()), 0);
  fs::remove(hold);
  for (std::thread& t : clerks) t.join();
  // The copy is served once the host let go of the store it had (the demo
  // laid at the start was the first put in place).
  EXPECT_TRUE(host.wait_for_log("the journal and the shared index of the store " + store +
                                " are taken off their names: another file is under the store's name"))
      << host.log();
  EXPECT_TRUE(host.wait_for_log("the store " + store + " was replaced by another, which is served from now on", 2))
      << host.log();
  for (int i = 0; i < 100; ++i, ++next) {
    EXPECT_TRUE(saved(host, group_code(next))) << group_code(next);
    done.push_back(group_code(next));
  }
  EXPECT_EQ(host.stop(), 0) << host.log();
  host.restart();
  for (const std::string& code : done) EXPECT_EQ(stored(host, code), "KQ-1") << "answered done: " << code;
  EXPECT_EQ(host.stop(), 0) << host.log();
  EXPECT_EQ(integrity_of(root), "ok");
  fs::remove_all(folder);
}

// A save whose changes are written into the served store and whose flush
// then finds another file under the store's name (test-flush-hold holds
// the request in between) is answered HTTP 500, saying that its changes
// may or may not have been kept, and its access line says why.  Both
// outcomes that answer leaves open come: the store let go, put back under
// its name, is served by the next start with the save in it (an answer
// "not saved" would have had it entered twice); a backup's store moved in
// and left there is served without it.
TEST(StoreMovedIn, ASaveWhoseFlushFindsAnotherFileUnderTheNameIsAnsweredAsPerhapsKept) {
  const struct {
    const char* what;
    bool put_back;  // the store let go under its name again before the stop, over a FIFO put there
  } cases[] = {
      {"a FIFO put under the name, then the store moved back", true},
      {"a backup's store moved in and left there", false},
  };
  const std::string lookup = datosh({kSession, kCompany, "01", "11001", "0000"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = make_temp_folder("ips-flush-hold");
    const std::string hold = folder + "/hold";
    Host host({.settings = {{"test-flush-hold", hold}}});
    const std::string root = host.root();
    const std::string store = root + "/" + files::store::kStoreFile;
    copy_demo(root);
    ASSERT_TRUE(saved(host, group_code(0)));
    const ToolRun b =
        run_without_test_settings(shell_word(data_program()) + " --root '" + root + "' backup '" + folder + "/copia'");
    ASSERT_EQ(b.code, 0) << b.err;

    // The save's changes written, its flush held.
    std::ofstream(hold) << "held\n";
    const std::string waits = "ips-host: a request's changes are written, and their flush waits until " + hold;
    Response held;
    std::thread clerk([&] { held = host.post("service-group-save", {{"datosh", group_save(group_code(1))}}); });
    EXPECT_TRUE(host.wait_for_log(waits)) << host.log();

    // Another file under the name, in one step; the host told, and asked.
    const std::string let_go = folder + "/let-go";
    if (c.put_back) {
      ASSERT_EQ(::link(store.c_str(), let_go.c_str()), 0);
      ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
      ASSERT_EQ(::rename((folder + "/fifo").c_str(), store.c_str()), 0);
    } else {
      ASSERT_EQ(::rename((folder + "/copia/" + files::store::kStoreFile).c_str(), store.c_str()), 0);
    }
    files::note_files_changed_outside();
    const Response seen = host.post("city-code-lookup", {{"datosh", lookup}});
    if (c.put_back) {
      EXPECT_EQ(error_page(seen.body).statuscode, "30") << seen.body;
    } else {
      EXPECT_EQ(seen.body, "00|BOGOTA              |S");
    }
    EXPECT_TRUE(host.wait_for_log("the journal and the shared index of the store " + store +
                                  " are taken off their names: another file is under the store's name"))
        << host.log();
    EXPECT_TRUE(host.wait_for_log(c.put_back ? "another file is under the name of the store " + store +
                                                   ", and is not served: " + store + " is a FIFO, not a plain file"
                                             : "the store " + store + " was replaced by another, which is served "
                                                                      "from now on"))
        << host.log();

    fs::remove(hold);
    clerk.join();
    EXPECT_EQ(held.status, 500) << held.error;
    EXPECT_EQ(held.body,
              "the changes may or may not have been kept: the data root's store was replaced while they were made; "
              "look before entering them again\n");
    const std::string why = "ms: the store " + store +
                            " is no longer the file under its name: the changes went to the store let go, not to "
                            "the one the data root holds now";
    EXPECT_TRUE(host.wait_for_log(why)) << host.log();
    const std::string log = host.log();
    const size_t at = log.find(why);
    ASSERT_NE(at, std::string::npos);
    const size_t begin = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    const std::string line = log.substr(begin, at - begin);
    EXPECT_NE(line.find(" POST service-group-save 500 "), std::string::npos) << line;
    EXPECT_EQ(occurrences(log, waits), 1u) << log;

    if (c.put_back) {
      ASSERT_EQ(::rename(let_go.c_str(), store.c_str()), 0);
    }
    EXPECT_EQ(host.stop(), 0) << host.log();
    host.restart();
    EXPECT_EQ(stored(host, group_code(0)), "KQ-1");
    // Kept in the store let go, and only there.
    EXPECT_EQ(stored(host, group_code(1)), c.put_back ? "KQ-1" : "00") << host.log();
    EXPECT_EQ(host.stop(), 0) << host.log();
    EXPECT_EQ(integrity_of(root), "ok");
    fs::remove_all(folder);
  }
}

// A backup's store moved over the served one while the disk is full: the
// journal of the store let go cannot be folded into it (its pages past the
// store's end find no room), nor can the store put in place be opened (its
// shared index finds none), so that every request tries the switch again
// and is refused.  The host says each of these once, not once a request.
// Room that comes back between a switch's fold, which finds none, and its
// open of the store put in place, which finds it (test-open-hold holds the
// switch in between, as a file removed on the disk at that instant would
// come), is used at once: the journal is folded in at that switch, said
// once, the copy served; nothing of the store let go is lost (put back
// under the name, the next start serves it with every save made into it),
// and the stop is sound.
TEST(StoreMovedInOnAFullDisk, AFoldThatFindsNoRoomIsSaidOnceNotOnceARequest) {
  const std::string folder = make_temp_folder("ips-full-switch");
  const std::string hold = folder + "/hold";
  Host host({.settings = {{"test-open-hold", hold}}});
  const std::string root = host.root();
  const std::string store = root + "/" + files::store::kStoreFile;
  ASSERT_EQ(host.stop(), 0) << host.log();
  copy_demo(root);
  // The copy to be put in place: the store as it stands stopped (its
  // journal folded in and removed), on the same disk as the root.
  ASSERT_TRUE(fs::create_directory(root + "/copia"));
  fs::copy_file(store, root + "/copia/" + files::store::kStoreFile);
  RootOnSmallDisk disk(root);
  std::string why;
  if (!disk.mount(&why)) {
    fs::remove_all(folder);
    GTEST_SKIP() << "no tmpfs can be mounted here (" << why << ")";
  }
  host.restart();
  // Saved after the copy was made: in the journal, and in pages past the
  // store's end, which a fold writes there.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(saved(host, group_code(700 + i))) << group_code(700 + i);
  ASSERT_TRUE(fs::exists(store + "-wal"));
  // The store to be let go, kept under a name of its own (a link takes no
  // room): what its journal is folded into.
  const std::string let_go = root + "/copia/let-go";
  ASSERT_EQ(::link(store.c_str(), let_go.c_str()), 0);

  ASSERT_TRUE(disk.fill());
  ASSERT_EQ(::rename((root + "/copia/" + files::store::kStoreFile).c_str(), store.c_str()), 0);
  files::note_files_changed_outside();
  const std::string lookup = datosh({kSession, kCompany, "01", "11001", "0000"});
  for (int i = 0; i < 50; ++i) {
    const Response r = host.post("city-code-lookup", {{"datosh", lookup}});
    EXPECT_EQ(error_page(r.body).statuscode, "30") << r.body << host.log();
  }
  const std::string unfolded = "the store " + store + ", let go: folding its journal in failed: ";
  EXPECT_TRUE(host.wait_for_log(unfolded)) << host.log();
  EXPECT_TRUE(host.wait_for_log(" (tried again at the stop)")) << host.log();

  // The next switch held after its fold, which finds no room (a request's,
  // or the host's own look between requests), and room given back then.
  std::ofstream(hold) << "held\n";
  const std::string waits = "a new connection of the root's store waits, the store's name looked at, until " + hold;
  std::atomic<bool> held{false};
  std::thread clerk([&] {
    while (!held.load()) host.post("city-code-lookup", {{"datosh", lookup}});
  });
  EXPECT_TRUE(host.wait_for_log(waits)) << host.log();
  held.store(true);
  const bool room = disk.fill(8 << 20);
  fs::remove(hold);
  clerk.join();
  ASSERT_TRUE(room);
  EXPECT_EQ(host.post("city-code-lookup", {{"datosh", lookup}}).body, "00|BOGOTA              |S") << host.log();
  const std::string replaced = "the store " + store + " was replaced by another, which is served from now on";
  EXPECT_TRUE(host.wait_for_log(replaced)) << host.log();
  // The log's lines come in order: what the requests said is in it.
  const std::string log = host.log();
  EXPECT_EQ(occurrences(log, unfolded), 1u) << log;
  // The host's own line, at the start of a line (each refused request's
  // line names the cause as well).
  EXPECT_EQ(occurrences(log, "\nanother store under the name of " + store + " cannot be served: "), 1u) << log;
  EXPECT_EQ(occurrences(log, "the journal and the shared index of the store " + store + " are taken off their names"),
            1u)
      << log;
  // Folded in at the switch, before the copy was served.
  const std::string folded = "the store " + store + ", let go, has its journal folded into it through its own files";
  EXPECT_EQ(occurrences(log, folded), 1u) << log;
  EXPECT_LT(log.find(folded), log.find(replaced)) << log;
  const size_t log_from = host.log().size();
  EXPECT_EQ(host.stop(), 0) << host.log();
  // Not folded again at the stop, which has nothing of it left to say.
  EXPECT_EQ(occurrences(host.log().substr(log_from), "let go"), 0u) << host.log().substr(log_from);
  EXPECT_EQ(occurrences(host.log(), folded), 1u) << host.log();
  host.restart();
  // The copy as it was put: without the saves made after it.
  EXPECT_EQ(stored(host, group_code(700)), "00");
  EXPECT_EQ(host.stop(), 0) << host.log();
  EXPECT_EQ(integrity_of(root), "ok");

  // The store let go, put back under the name: every save made into it.
  ASSERT_EQ(::rename(let_go.c_str(), store.c_str()), 0);
  host.restart();
  for (int i = 0; i < 300; ++i) EXPECT_EQ(stored(host, group_code(700 + i)), "KQ-1") << group_code(700 + i);
  EXPECT_EQ(host.stop(), 0) << host.log();
  EXPECT_EQ(integrity_of(root), "ok");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ips::test
