// The whole folder of a served root exchanged with a freshly laid one
// (renameat2 RENAME_EXCHANGE, as a restore puts a root in place, and as
// the tests lay theirs), again and again, while `ips-data load` writes the
// root put in place each time and clerks save all along.  Each round the
// host's open of the store put in place is held (the preload's hold) while
// the root is exchanged once more, so that what the host opened and what
// stands under the names part each round.  No load answered done is lost:
// after the host's stop, each is whole in the root it was run on, wherever
// that folder now is; no save answered done is lost; every store passes
// the integrity check; the host takes off no journal's or shared index's
// name that leads to a file it never opened (another store's, which a
// load was writing); no program stops on a journal gone (exit 6, "could
// not be synced to disk").
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_stamps.h"
#include "platform/files/root_lock.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/store_in_place_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;
using namespace in_place;

constexpr int kRounds = 10, kLoad = 40;

// The records of its own of the n-th root laid.
int own_first(int n) { return 40000 + 500 * n; }
int own_count(int n) { return 20 + 37 * (n % 7); }

// A fresh demo root laid at `fresh`, the `n`-th laid, given records of its
// own (so that no two stores are alike, page for page), the lock file of
// `root` linked into it, then exchanged with `root` in one step: `fresh`
// holds the root that was served, and the processes are told.
void exchange_in(const std::string& root, const std::string& fresh, int n) {
  copy_demo(fresh);
  const ToolRun own = tool(fresh, "load " + kLoaded + " " + kLoadedLayout, load_lines(own_first(n), own_count(n)));
  ASSERT_EQ(own.code, 0) << own.err;
  const std::string lock = std::string("/") + files::RootLock::kFileName;
  fs::remove(fresh + lock);
  ASSERT_EQ(::link((root + lock).c_str(), (fresh + lock).c_str()), 0) << std::strerror(errno);
  ASSERT_EQ(::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, root.c_str(), RENAME_EXCHANGE), 0) << std::strerror(errno);
  files::note_files_changed_outside();
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(RootExchanged, AgainAndAgainUnderLoadsAndClerksLosesNothingAnsweredDoneAndRemovesNoOtherStoresJournal) {
  for (const bool clerks_on : {false, true}) {
    SCOPED_TRACE(clerks_on ? "under clerks" : "idle");
    const std::string folder = make_temp_folder("ips-exchanged");
    const std::string hold = folder + "/hold", removals = folder + "/removals";
    Host host(watched(hold, removals));
    const std::string root = host.root();
    copy_demo(root);
    std::unique_ptr<Clerks> clerks;
    if (clerks_on) clerks = std::make_unique<Clerks>(host, 3, 0);

    // The folder laid as the k-th is at laid[k + 1] once the next was
    // exchanged in, and the last at the root's name.
    std::vector<std::string> laid;
    // The round's load: the folder it was run on (the one laid just before
    // it, by its place in `at` below), and how it answered.
    struct Load {
      size_t folder = 0;
      int first = 0;
      Loaded how = Loaded::kOther;
    };
    std::vector<Load> loads;
    int held_rounds = 0;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      // The host's look at the journal's name after its open of the store
      // put in place is held (where it makes one), and the root is
      // exchanged again meanwhile.  A look between requests that the hold
      // before took just before its removal holds the store's registry:
      // it is let go before this round's hold is laid.
      ASSERT_TRUE(lay_hold(hold)) << "the hold of the round before was not let go\n" << host.log();
      const std::string served = "the store " + root + "/.ips-store was replaced by another, which is served from now on";
      const size_t served_before = count_of(host.log(), served);
      laid.push_back(folder + "/laid-" + std::to_string(laid.size()));
      exchange_in(root, laid.back(), static_cast<int>(laid.size()) - 1);
      if (HasFatalFailure()) return;
      // A request makes the host look, when no clerk does.
      std::thread ask([&] { host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}); });
      // Held there, or serving the root laid without such a look.
      bool held = false;
      for (int i = 0; i < 60000; ++i) {
        if ((held = fs::exists(hold + ".reached")) || count_of(host.log(), served) > served_before) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_TRUE(held || count_of(host.log(), served) > served_before)
          << "the host neither looked nor served the root put in place\n" << host.log();
      held_rounds += held;
      laid.push_back(folder + "/laid-" + std::to_string(laid.size()));
      exchange_in(root, laid.back(), static_cast<int>(laid.size()) - 1);
      if (HasFatalFailure()) return;
      // The load is run on the root now under the name, to its end, and
      // then the host let go on.
      const int first = round * kLoad;
      const ToolRun r = tool(root, "load " + kLoaded + " " + kLoadedLayout, load_lines(first, kLoad));
      fs::remove(hold);
      ask.join();
      std::string other;
      loads.push_back({laid.size(), first, how_loaded(r, kLoad, &other)});
      EXPECT_TRUE(loads.back().how != Loaded::kOther) << other;
      EXPECT_NE(r.code, 6) << r.err;
      EXPECT_FALSE(has(r.err, "could not be synced to disk")) << r.err;
    }
    if (clerks) {
      clerks->wait_answers(10);
      clerks->stop();
    }
    std::printf("%d of %d rounds held at the host's look at the journal's name\n", held_rounds, kRounds);
    EXPECT_EQ(host.stop(), 0) << host.log();
    EXPECT_FALSE(has(host.log(), "could not be synced to disk")) << host.log();
    EXPECT_EQ(file_bytes(removals), "") << "journals of other stores taken off their names";

    // The root is served again by the next start, its lock file its own
    // again (the rounds linked it into every folder laid, and a take
    // refuses a lock file of more than one link: root_links.h).
    const std::string lock = root + "/" + files::RootLock::kFileName;
    fs::copy_file(lock, lock + ".own");
    fs::rename(lock + ".own", lock);
    host.restart();
    EXPECT_EQ(host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body,
              "00|BOGOTA              |S");
    EXPECT_EQ(host.stop(), 0) << host.log();

    // Every folder, where it now is (the first served, then each laid),
    // read as SQLite pairs its store and journal.
    std::vector<std::string> at = {laid[0]};
    for (size_t k = 0; k < laid.size(); ++k) at.push_back(k + 1 < laid.size() ? laid[k + 1] : root);
    std::vector<std::set<std::string>> loaded(at.size()), groups(at.size());
    for (size_t k = 0; k < at.size(); ++k) {
      SCOPED_TRACE(at[k]);
      EXPECT_EQ(integrity_of(at[k]), "ok");
      loaded[k] = stored_keys(at[k], kLoaded, 5);
      groups[k] = stored_keys(at[k], kGroups, 2);
      if (k == 0) continue;
      // Its own records, whole, and no other laid root's.
      for (size_t j = 1; j < at.size(); ++j) {
        size_t n = 0;
        const int first = own_first(static_cast<int>(j) - 1), count = own_count(static_cast<int>(j) - 1);
        for (int i = first; i < first + count; ++i) n += loaded[k].count(loaded_code(i));
        EXPECT_EQ(n, j == k ? static_cast<size_t>(count) : 0u) << "the records of the root laid as " << j - 1;
      }
    }
    for (const Load& l : loads) {
      SCOPED_TRACE("the load of records " + std::to_string(l.first) + " on " + at[l.folder]);
      size_t in = 0, elsewhere = 0;
      for (int n = l.first; n < l.first + kLoad; ++n) {
        in += loaded[l.folder].count(loaded_code(n));
        for (size_t k = 0; k < at.size(); ++k) elsewhere += k != l.folder && loaded[k].count(loaded_code(n));
      }
      EXPECT_EQ(in, l.how == Loaded::kDone ? static_cast<size_t>(kLoad) : 0u);
      EXPECT_EQ(elsewhere, 0u);
    }
    if (clerks) {
      EXPECT_EQ(clerks->missing(), std::vector<std::string>{});
      for (const std::string& code : clerks->done()) {
        size_t found = 0;
        for (size_t k = 0; k < at.size(); ++k) found += groups[k].count(code);
        EXPECT_EQ(found, 1u) << "a save answered done: " << code;
      }
    }
    fs::remove_all(folder);
  }
}

}  // namespace
}  // namespace ips::test
