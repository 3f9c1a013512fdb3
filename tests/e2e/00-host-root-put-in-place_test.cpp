// A root put in the place of the one a host serves (a copy exchanged with
// it in one step, as a restore puts one there, the host told of files
// changed outside): the store under the name is served in place of the
// first only when it passes every check of the host's start.  One that
// fails one (its lock file not the one the host holds locked, one of its
// own files no plain file, its store of another layout) is not served:
// every request is answered "30", the log names the check, and the stop
// names the store let go, whose journal the host folded into it through
// its own files, and exits 0.  A sound copy is served at once, and the
// stop, which folds in the one it serves, exits 0.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/file_stamps.h"
#include "platform/files/root_lock.h"
#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/not_plain_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

// The demo root laid beside `root`, changed by `change`, with the root's
// lock file linked into it when `same_lock`, then exchanged with `root` in
// one step; the old root removed, and the processes told.
void put_in_place(const std::string& root, bool same_lock, const std::function<void(const std::string&)>& change) {
  const std::string fresh = root + ".put";
  fs::remove_all(fresh);
  copy_demo(fresh);
  change(fresh);
  const std::string lock = std::string("/") + files::RootLock::kFileName;
  fs::remove(fresh + lock);
  if (same_lock) {
    ASSERT_EQ(::link((root + lock).c_str(), (fresh + lock).c_str()), 0);
  }
  ASSERT_EQ(::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, root.c_str(), RENAME_EXCHANGE), 0);
  fs::remove_all(fresh);
  files::note_files_changed_outside();
}

TEST(RootPutInPlace, IsServedOnlyWhenItPassesTheStartsChecks) {
  const struct {
    const char* what;
    bool same_lock;
    std::function<void(const std::string&)> change;
    std::string said;  // after "ROOT/.ips-store, and is not served: ", or "" when served
  } cases[] = {
      {"a sound copy", true, [](const std::string&) {}, ""},
      {"its own lock file", false, [](const std::string&) {},
       "the lock file ROOT/.ips-lock is not the one this program holds locked"},
      {"a FIFO at its journal", true,
       [](const std::string& r) { EXPECT_EQ(put_not_plain(r + "/.ips-store-wal", NotPlain::kFifo), ""); },
       "ROOT/.ips-store-wal is a FIFO, not a plain file"},
      {"a store of another layout", true,
       [](const std::string& r) {
         store_parts::Db db(r, true);
         EXPECT_EQ(db.exec("UPDATE ips_meta SET value = 'L9' WHERE name = 'layout'"), "");
       },
       "the store ROOT/.ips-store is of layout L9"},
  };
  const std::string lookup = datosh({kSession, kCompany, "01", "11001", "0000"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    const std::string root = host.root();
    const std::string store = root + "/" + files::store::kStoreFile;
    copy_demo(root);
    ASSERT_EQ(host.post("city-code-lookup", {{"datosh", lookup}}).body, "00|BOGOTA              |S");
    put_in_place(root, c.same_lock, c.change);
    std::string said = c.said;
    for (size_t at = said.find("ROOT"); at != std::string::npos; at = said.find("ROOT"))
      said.replace(at, 4, root);
    if (said.empty()) {
      EXPECT_EQ(host.post("city-code-lookup", {{"datosh", lookup}}).body, "00|BOGOTA              |S");
      EXPECT_TRUE(host.wait_for_log("the store " + store + " was replaced by another, which is served from now on"))
          << host.log();
      EXPECT_EQ(host.stop(), 0) << host.log();
      continue;
    }
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(error_page(host.post("city-code-lookup", {{"datosh", lookup}}).body).statuscode, "30");
    // The layout is looked at by the store's open, the rest before it.
    const std::string line = c.said.rfind("the store", 0) == 0
                                 ? "another store under the name of " + store + " cannot be served: " + said
                                 : "another file is under the name of the store " + store + ", and is not served: " +
                                       said;
    EXPECT_TRUE(host.wait_for_log(line)) << host.log();
    const size_t log_from = host.log().size();
    EXPECT_EQ(host.stop(), 0) << host.log();
    const std::string stop_log = host.log().substr(log_from);
    EXPECT_NE(stop_log.find("ips-host: " + store +
                            " was let go: another file is under its name, which was not served; its journal is "
                            "folded into it through its own files"),
              std::string::npos)
        << stop_log;
  }
}

}  // namespace
}  // namespace ips::test
