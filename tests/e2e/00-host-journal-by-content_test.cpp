// What the start serves beside a journal that a crash left (saves answered
// done, a kill -9 before a fold) once an operator has copied or moved files
// over the root: the journal is folded into the store only where what the
// two files hold shows that it continues that store (the store's mark), never
// by an inode number or a name; else the start refuses (5), naming both
// files, and serves the store as it was put once the journal is moved aside
// as the message says.  Each case on the tests' temp folder (tmpfs) and on
// an ext4 of its own (a loop disk), which gives a freed inode number to the
// next file made:
// - a backup's store copied over the crashed one by cp (cp writes into the
//   file under the name), or by rm and cp (the freed inode given back);
// - a tar of the root taken stopped, extracted over the crashed root:
//   refused, whether or not the root was stopped again since (every start
//   renews the store's mark before its journal begins);
// - a stopped root copied over an older copy of it that a kill left with its
//   journal, by rsync -a, cp -a SRC/. and tar;
// - a cp -a copy of a refused root, started elsewhere;
// - a backup's store moved in on a stopped root, then an ips-data load alone
//   killed after its first commit: served with the records it committed;
// - a root copied whole after a crash (cp -a, rsync -a, tar, with its lock
//   file): served with every save answered done;
// - a journal without its store: refused, its way out putting the store back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/held_tool_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/loop_disk_support.h"
#include "tests/e2e/store_in_place_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;
using namespace in_place;

constexpr int kBefore = 20, kAfter = 20;  // records loaded before the copy taken, and after it

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// How many of the records first to first + count - 1 the store of `root`
// holds (read once the journal is folded: a start and a stop served it).
size_t held(const std::string& root, int first, int count) {
  const std::set<std::string> keys = stored_keys(root, kLoaded, 5);
  size_t n = 0;
  for (int i = first; i < first + count; ++i) n += keys.count(loaded_code(i));
  return n;
}

std::string sh(const std::string& command) {
  const ToolRun r = run_without_test_settings(command);
  EXPECT_EQ(r.code, 0) << command << ": " << r.err;
  return r.err;
}

// The command `how` with each of its words `names` (FROM, TO; SRC, DST)
// made the path given for it, quoted: in one pass over `how`, so that a
// path holding such a word (a temp folder's random letters) is put in as
// it is.
std::string put_in(std::string_view how, const std::vector<std::pair<std::string, std::string>>& names) {
  std::string out;
  for (size_t at = 0; at < how.size();) {
    bool named = false;
    for (const auto& [word, path] : names)
      if (how.substr(at, word.size()) == word) {
        out += shell_word(path);
        at += word.size();
        named = true;
        break;
      }
    if (!named) out += how[at++];
  }
  return out;
}

// A served demo root, on the disk of the case.
struct Served {
  explicit Served(bool ext4) {
    EXPECT_EQ(host.stop(), 0) << host.log();
    copy_demo(root);
    if (ext4) {
      disk = std::make_unique<RootOnLoopDisk>(root);
      std::string why;
      if (!disk->mount("ext4", &why)) skipped = "no ext4 loop disk here (" + why + ")";
    }
    if (skipped.empty()) host.restart();
  }
  // The host stopped before its root's disk goes.
  ~Served() {
    if (host.running()) host.stop();
  }
  void load(int first, int count) {
    const ToolRun r = tool(root, "load " + kLoaded + " " + kLoadedLayout, load_lines(first, count));
    EXPECT_EQ(r.code, 0) << r.err;
  }
  // Killed with its journal holding saves answered done.
  void crash() {
    ASSERT_GT(fs::file_size(store + "-wal"), 0u);
    EXPECT_EQ(host.kill(), 128 + 9);
  }
  Host host;
  const std::string root = host.root();
  const std::string store = root + "/" + files::store::kStoreFile;
  const std::string spare = host.folder();  // beside the root, on the tests' temp folder
  std::unique_ptr<RootOnLoopDisk> disk;
  std::string skipped;
};

// The start on `root` (a host of its own): "" where it served, else what it
// said; refused, it must have said it as a journal written for another
// store, naming both files.
std::string start_on(const std::string& root) {
  const std::string why = failed_start({.args = {"--root", root}});
  if (why == "(it started)") return "";
  const std::string store = root + "/" + files::store::kStoreFile;
  EXPECT_TRUE(has(why, "ips-host exited with 5")) << why;
  EXPECT_TRUE(has(why, "were written for another store")) << why;
  EXPECT_TRUE(has(why, store + "-wal")) << why;
  EXPECT_TRUE(has(why, "beside the store " + store + " ")) << why;
  EXPECT_TRUE(has(why, "move the journal and the shared index aside")) << why;
  return why;
}

// The journal and the shared index of `root` moved aside as the refusal
// says, into `aside`, kept.
void move_aside(const std::string& root, const std::string& aside) {
  fs::create_directories(aside);
  const std::string store = root + "/" + files::store::kStoreFile;
  for (const char* tail : {"-wal", "-shm"})
    if (fs::exists(store + tail)) sh("mv " + store + tail + " " + aside + "/");
  EXPECT_GT(fs::file_size(aside + "/" + files::store::kStoreFile + "-wal"), 0u) << "the journal is kept";
}

// Served (a start and a stop) as it stands: what it holds of the loads.
void expect_served_holding(const std::string& root, int before, int after) {
  EXPECT_EQ(start_on(root), "");
  EXPECT_EQ(integrity_of(root), "ok") << root;
  EXPECT_EQ(held(root, 0, kBefore), static_cast<size_t>(before)) << root;
  EXPECT_EQ(held(root, kBefore, kAfter), static_cast<size_t>(after)) << root;
}

const bool kDisks[] = {false, true};

uint64_t inode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

// Whether rsync is installed; where it is not, its cases are left out,
// saying so.
bool rsync_here() {
  static const bool here = run_without_test_settings("rsync --version").code == 0;
  if (!here) std::printf("rsync is not installed (scripts/install-deps.sh test installs it): its case is left out\n");
  return here;
}
std::string disk_name(bool ext4) { return ext4 ? "on ext4" : "on tmpfs"; }

// The paths put in whole, whatever they hold: a temp folder whose random
// letters spell TO once made the command grow without end.
TEST(JournalByContent, ACommandTakesPathsHoldingItsWordsAsTheyAre) {
  EXPECT_EQ(put_in("rm TO && cp FROM TO", {{"FROM", "/t/ips-TOFROM/copia"}, {"TO", "/t/ips-xTOx/root"}}),
            "rm '/t/ips-xTOx/root' && cp '/t/ips-TOFROM/copia' '/t/ips-xTOx/root'");
  EXPECT_EQ(put_in("rsync -a SRC/ DST/", {{"SRC", "/t/SRCDST's"}, {"DST", "/t/DST"}}),
            "rsync -a '/t/SRCDST'\\''s'/ '/t/DST'/");
}

// A backup taken after the first load, the second load, the kill, then the
// backup's store copied over the crashed one: by cp (into the same file), by
// rm then cp (a file made anew, its inode number given back on ext4), by
// mv (a file of its own).  Refused; the journal moved aside, the backup is
// served whole; a cp -a copy of the refused root, started elsewhere, is
// refused too.
TEST(JournalByContent, ABackupCopiedOverACrashedRootIsRefusedThenServedWholeOnceTheJournalIsAside) {
  const struct {
    const char* what;
    const char* how;  // the shell's command, FROM the backup's store, TO the crashed one
  } ways[] = {
      {"cp over it", "cp FROM TO"},
      {"rm, then cp", "rm TO && cp FROM TO"},
      {"mv over it", "mv FROM TO"},
  };
  for (const bool ext4 : kDisks)
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.what) + ", " + disk_name(ext4));
      Served s(ext4);
      if (!s.skipped.empty()) GTEST_SKIP() << s.skipped;
      s.load(0, kBefore);
      const std::string backup = s.spare + "/copia";
      const ToolRun b = tool(s.root, "backup '" + backup + "'");
      ASSERT_EQ(b.code, 0) << b.err;
      s.load(kBefore, kAfter);
      s.crash();
      const std::string how = put_in(way.how, {{"FROM", backup + "/" + files::store::kStoreFile}, {"TO", s.store}});
      const uint64_t inode = fs::exists(s.store) ? inode_of(s.store) : 0;
      sh(how);
      std::printf("%s, %s: the store's inode number %s\n", way.what, disk_name(ext4).c_str(),
                  inode_of(s.store) == inode ? "is the one before" : "is another");
      ASSERT_FALSE(start_on(s.root).empty()) << "served beside the journal of the store it replaced";
      // A safety copy of the refused root, elsewhere: refused as well.
      const std::string copy = s.spare + "/safety";
      sh("cp -a " + s.root + " " + copy);
      EXPECT_FALSE(start_on(copy).empty()) << "the copy of a refused root was served beside its journal";
      move_aside(s.root, s.spare + "/aside");
      expect_served_holding(s.root, kBefore, 0);
    }
}

// A tar of the root taken while it was stopped, extracted over the root
// after a crash: the journal began on the store as the start after the tar
// left it (its mark renewed and folded in), never on the tar's, whether or
// not the root was stopped and started again since: refused, and the tar's
// store served once the journal is aside.
TEST(JournalByContent, AStoppedRootsTarOverACrashedRootIsRefusedThenServedAsTheTarHoldsIt) {
  for (const bool ext4 : kDisks)
    for (const bool started_again : {false, true}) {
      SCOPED_TRACE(std::string(started_again ? "stopped and started again after the tar" : "no stop since the tar") +
                   ", " + disk_name(ext4));
      Served s(ext4);
      if (!s.skipped.empty()) GTEST_SKIP() << s.skipped;
      s.load(0, kBefore);
      EXPECT_EQ(s.host.stop(), 0) << s.host.log();
      const std::string tar = s.spare + "/root.tar";
      sh("tar -C " + s.root + " -cf " + tar + " .");
      s.host.restart();
      s.load(kBefore, kAfter / 2);
      if (started_again) {
        EXPECT_EQ(s.host.stop(), 0) << s.host.log();
        s.host.restart();
      }
      s.load(kBefore + kAfter / 2, kAfter / 2);
      s.crash();
      sh("tar -C " + s.root + " -xf " + tar);
      ASSERT_FALSE(start_on(s.root).empty());
      move_aside(s.root, s.spare + "/aside");
      expect_served_holding(s.root, kBefore, 0);
    }
}

// A stopped root copied over an older copy of it, which a kill left with its
// journal: the older copy's journal is not taken in; once it is aside the
// copy is served as the source stood.
TEST(JournalByContent, AStoppedRootCopiedOverAnOlderCopyLeftWithAJournalIsRefusedThenServedAsTheSource) {
  const struct {
    const char* what;
    const char* how;  // SRC over DST
  } ways[] = {
      {"rsync -a", "rsync -a SRC/ DST/"},
      {"cp -a SRC/.", "cp -a SRC/. DST/"},
      {"tar", "tar -C SRC -cf - . | tar -C DST -xf -"},
  };
  for (const bool ext4 : kDisks)
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.what) + ", " + disk_name(ext4));
      if (std::string(way.what) == "rsync -a" && !rsync_here()) continue;
      // The source: a demo root loaded, stopped.  Its older copy, the
      // served root of the case: loaded, killed.
      Served older(ext4);
      if (!older.skipped.empty()) GTEST_SKIP() << older.skipped;
      Host source;
      EXPECT_EQ(source.stop(), 0);
      copy_demo(source.root());
      source.restart();
      ASSERT_EQ(tool(source.root(), "load " + kLoaded + " " + kLoadedLayout, load_lines(0, kBefore)).code, 0);
      EXPECT_EQ(source.stop(), 0) << source.log();
      EXPECT_EQ(older.host.stop(), 0);
      sh("rm -rf " + older.root + "/* " + older.root + "/.[!.]* && cp -a " + source.root() + "/. " + older.root + "/");
      older.host.restart();
      older.load(kBefore, kAfter);  // the older copy's own saves
      older.crash();
      source.restart();
      ASSERT_EQ(tool(source.root(), "load " + kLoaded + " " + kLoadedLayout, load_lines(kBefore + kAfter, kAfter)).code,
                0);
      EXPECT_EQ(source.stop(), 0) << source.log();
      const std::string how = put_in(way.how, {{"SRC", source.root()}, {"DST", older.root}});
      sh(how);
      ASSERT_TRUE(fs::exists(older.store + "-wal")) << "the older copy's journal was left";
      ASSERT_FALSE(start_on(older.root).empty()) << "the older copy's journal was folded into the source's store";
      move_aside(older.root, older.spare + "/aside");
      EXPECT_EQ(start_on(older.root), "");
      EXPECT_EQ(integrity_of(older.root), "ok");
      EXPECT_EQ(held(older.root, 0, kBefore), static_cast<size_t>(kBefore));
      EXPECT_EQ(held(older.root, kBefore, kAfter), 0u) << "the older copy's saves";
      EXPECT_EQ(held(older.root, kBefore + kAfter, kAfter), static_cast<size_t>(kAfter)) << "the source's later saves";
    }
}

// A backup's store moved in on a stopped root, then a load of a thousand
// records alone on it, killed once they are committed (held at its pause
// before its close): the journal began on the store moved in, so the start
// serves it with the thousand records.
TEST(JournalByContent, ALoadAloneKilledAfterItsCommitOnAStoreMovedInIsServedWithItsRecords) {
  constexpr int kThousand = 1000;
  for (const bool ext4 : kDisks) {
    SCOPED_TRACE(disk_name(ext4));
    Served s(ext4);
    if (!s.skipped.empty()) GTEST_SKIP() << s.skipped;
    s.load(0, kBefore);
    const std::string backup = s.spare + "/copia";
    ASSERT_EQ(tool(s.root, "backup '" + backup + "'").code, 0);
    s.load(kBefore, kAfter);
    EXPECT_EQ(s.host.stop(), 0) << s.host.log();
    sh("mv " + backup + "/" + files::store::kStoreFile + " " + s.store);
    {
      HeldTool load(s.root, "load " + kLoaded + " " + kLoadedLayout, 1, "test-pause-fifo",
                    load_lines(kBefore + kAfter, kThousand));
      ASSERT_TRUE(load.held());
      ASSERT_TRUE(fs::exists(s.store + "-wal"));
      EXPECT_TRUE(load.end_by(SIGKILL));
    }
    ASSERT_GT(fs::file_size(s.store + "-wal"), 0u) << "the load's commit is in its journal";
    expect_served_holding(s.root, kBefore, 0);
    EXPECT_EQ(held(s.root, kBefore + kAfter, kThousand), static_cast<size_t>(kThousand));
  }
}

// A root copied whole after a crash, its journal and lock file with it: the
// copy is served with every save answered done, as the root itself is.
TEST(JournalByContent, ARootCopiedWholeAfterACrashIsServedWithEverySaveAnsweredDone) {
  const struct {
    const char* what;
    const char* how;
  } ways[] = {
      {"the root itself", ""},
      {"cp -a", "cp -a SRC DST"},
      {"rsync -a", "rsync -a SRC/ DST/"},
      {"tar", "mkdir DST && tar -C SRC -cf - . | tar -C DST -xf -"},
  };
  for (const bool ext4 : kDisks)
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.what) + ", " + disk_name(ext4));
      if (std::string(way.what) == "rsync -a" && !rsync_here()) continue;
      Served s(ext4);
      if (!s.skipped.empty()) GTEST_SKIP() << s.skipped;
      s.load(0, kBefore);
      s.load(kBefore, kAfter);
      s.crash();
      std::string root = s.root;
      if (*way.how) {
        root = s.spare + "/copied";
        const std::string how = put_in(way.how, {{"SRC", s.root}, {"DST", root}});
        sh(how);
        ASSERT_TRUE(fs::exists(root + "/" + files::store::kStoreFile + "-wal"));
      }
      expect_served_holding(root, kBefore, kAfter);
    }
}

// A journal whose store was taken away after a crash: no store is made
// beside it; the refusal says to put the store back, and once it is back
// it is served with every save answered done.
TEST(JournalByContent, AJournalWithoutItsStoreIsRefusedUntilTheStoreIsPutBack) {
  for (const bool ext4 : kDisks) {
    SCOPED_TRACE(disk_name(ext4));
    Served s(ext4);
    if (!s.skipped.empty()) GTEST_SKIP() << s.skipped;
    s.load(0, kBefore + kAfter);
    s.crash();
    const std::string away = s.spare + "/away";
    sh("mv " + s.store + " " + away);
    const std::string why = failed_start({.args = {"--root", s.root}});
    EXPECT_TRUE(has(why, "ips-host exited with 5")) << why;
    EXPECT_TRUE(has(why, "stands in the data root without its store " + s.store)) << why;
    EXPECT_TRUE(has(why, "put the store it was written for back under its name")) << why;
    EXPECT_TRUE(has(why, "(it holds ")) << why;
    EXPECT_FALSE(fs::exists(s.store)) << "a store was made beside the journal";
    EXPECT_EQ(tool(s.root, "list").code, 1);
    EXPECT_FALSE(fs::exists(s.store)) << "ips-data made a store beside the journal";
    sh("mv " + away + " " + s.store);
    expect_served_holding(s.root, kBefore, kAfter);
  }
}

}  // namespace
}  // namespace ips::test
