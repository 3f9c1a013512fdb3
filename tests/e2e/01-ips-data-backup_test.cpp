// `ips-data backup DEST` and what it leaves at DEST's name: the copy is built
// beside, under a name of its own, and takes DEST's name only once it is
// whole on disk, so that DEST holds a whole backup or nothing:
// - on a really full file system (a small tmpfs of the test's own), smaller
//   than the store, or with room for the store but not for a large plain
//   file, the backup fails saying there was no room left at DEST, and
//   nothing is left there nor beside it; an empty folder given as DEST
//   stays empty, and the empty top of a mounted file system is refused;
// - a file it cannot read fails the backup the same way;
// - with room, the copy holds what the root holds, without what a running
//   root keeps beside its files, and leaves alone the folder of another
//   backup into the same DEST that is still running;
// - cut short at each of its steps, on the store that loses every write not
//   yet synced (what a power cut leaves), DEST is missing (or the empty
//   folder it was) until the copy is whole, and from then on a whole copy
//   of the root that a host serves; the next backup into the same DEST
//   removes what the cut run left beside and makes it whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/files/backup.h"
#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/small_tmpfs_support.h"
#include "tests/e2e/store_support.h"

extern char** environ;

namespace ips::test {
namespace {

namespace fs = std::filesystem;

std::string q(const std::string& s) { return shell_word(s); }

// ips-data with `args` (quoted by the caller), without the tests' own IPS_
// variables (`env` adds some back).  A run killed is told as 128 + 9, the
// shell's word for it, or -1.
ToolRun data_tool(const std::string& args, const std::string& env = "") {
  return run_without_test_settings(shell_word(data_program()) + " " + args, "", env);
}

bool killed(const ToolRun& r) { return r.code == 128 + 9 || r.code == -1; }

// A tmpfs's top made writable by its owner alone: it is mounted writable by
// every user (sticky), and run as root a backup is built only in folders
// that root alone may write ("Backup" in docs/operations.md).
void secure(const SmallTmpfs& disk) { fs::permissions(disk.folder(), fs::perms(0755)); }

// Every name below `folder`, relative, folders with a slash at their end.
std::vector<std::string> names_below(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    out.push_back(fs::relative(it->path(), folder).string() + (it->is_directory() ? "/" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

class Backup : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = make_temp_folder("ips-backup");
    root_ = base_ + "/root";
    copy_demo(root_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  ToolRun backup(const std::string& dest, const std::string& env = "") {
    return data_tool("--root " + q(root_) + " backup " + q(dest), env);
  }

  // A plain file of `bytes` random bytes below the root.
  void lay_plain(const std::string& rel, size_t bytes) {
    std::mt19937 gen(7);
    std::string data(bytes, '\0');
    for (char& ch : data) ch = static_cast<char>(gen());
    fs::create_directories(fs::path(root_ + "/" + rel).parent_path());
    std::ofstream(root_ + "/" + rel, std::ios::binary) << data;
  }

  // What the root holds: its indexed files as the tool lists them, every
  // row of every table of its store, SQLite's word on the store, every
  // other file's bytes.  Read once a test, before any backup, and compared
  // with what a copy holds.
  std::map<std::string, std::string> held_by(const std::string& root) {
    std::map<std::string, std::string> out;
    const ToolRun list = data_tool("--root " + q(root) + " list");
    EXPECT_EQ(list.code, 0) << list.err;
    out["(list)"] = list.out;
    {
      store_parts::Db db(root, false);
      EXPECT_TRUE(db.ok()) << db.error();
      out["(integrity)"] = db.ok() ? db.column("PRAGMA integrity_check").at(0) : db.error();
      for (const std::string& table : db.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        sqlite3_stmt* s = nullptr;
        std::string& rows = out["(table) " + table];
        if (sqlite3_prepare_v2(db.get(), ("SELECT * FROM \"" + table + "\"").c_str(), -1, &s, nullptr) != SQLITE_OK) {
          rows = "unread";
          continue;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
          for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const void* p = sqlite3_column_blob(s, i);
            rows += std::to_string(sqlite3_column_type(s, i)) + ":" +
                    std::string(static_cast<const char*>(p ? p : ""), static_cast<size_t>(sqlite3_column_bytes(s, i))) +
                    "|";
          }
          rows += "\n";
        }
        sqlite3_finalize(s);
      }
    }
    for (const std::string& rel : names_below(root)) {
      const std::string name = fs::path(rel).filename().string();
      if (rel.ends_with("/") || name == files::store::kStoreFile || files::runtime_file(name)) continue;
      out[rel] = file_bytes(root + "/" + rel);
    }
    return out;
  }

  // "" when `copy` holds what the root held (`held`), or what differs.
  std::string unlike(const std::map<std::string, std::string>& held, const std::string& copy) {
    if (!fs::exists(copy + "/" + files::store::kStoreFile)) return "no store at " + copy;
    const auto got = held_by(copy);
    std::string told;
    for (const auto& [what, bytes] : held) {
      auto it = got.find(what);
      if (it == got.end()) told += what + " missing; ";
      else if (it->second != bytes)
        told += what + " holds " + std::to_string(it->second.size()) + " bytes, not " + std::to_string(bytes.size()) +
                "; ";
    }
    for (const auto& [what, bytes] : got)
      if (!held.count(what)) told += what + " is new; ";
    return told;
  }

  std::string base_, root_;
};

// ---------------------------------------- a full disk

struct FullDisk {
  const char* what;
  uint64_t disk;       // the tmpfs's size
  size_t plain;        // a large plain file laid in the root (0: none)
  bool empty_folder;   // DEST given as an existing empty folder
  const char* named;   // the file the message names
};

const FullDisk kFullDisks[] = {
    {"a disk smaller than the store", 1 << 20, 0, false, ".ips-store"},
    {"a disk smaller than the store, into an empty folder", 1 << 20, 0, true, ".ips-store"},
    {"room for the store, not for a large plain file", 4 << 20, 6 << 20, false, "DEMO/GRANDE.TXT"},
    {"room for the store, not for a large plain file, into an empty folder", 4 << 20, 6 << 20, true,
     "DEMO/GRANDE.TXT"},
};

TEST_F(Backup, OnAFullDiskItFailsSayingSoAndLeavesNothingAtDestNorBeside) {
  for (const FullDisk& c : kFullDisks) {
    SCOPED_TRACE(c.what);
    SmallTmpfs disk("ips-backup-disk");
    std::string why;
    if (!disk.mount(c.disk, &why)) GTEST_SKIP() << "no tmpfs can be mounted here (" << why << ")";
    secure(disk);
    fs::remove(root_ + "/DEMO/GRANDE.TXT");
    if (c.plain) lay_plain("DEMO/GRANDE.TXT", c.plain);
    const std::string dest = disk.folder() + "/copia";
    if (c.empty_folder) fs::create_directory(dest);
    const ToolRun r = backup(dest);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("no room left at " + dest + " ("), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string(c.named) + ": "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("copied into"), std::string::npos) << r.err;
    EXPECT_EQ(names_below(disk.folder()), c.empty_folder ? std::vector<std::string>{"copia/"}
                                                         : std::vector<std::string>{})
        << r.err;
  }
}

// The empty top of a mounted file system cannot be replaced by a rename
// from beside it: refused, saying what to do, and left empty.
TEST_F(Backup, TheTopOfAMountedFileSystemIsRefusedAsDest) {
  SmallTmpfs disk("ips-backup-disk");
  std::string why;
  if (!disk.mount(16 << 20, &why)) GTEST_SKIP() << "no tmpfs can be mounted here (" << why << ")";
  secure(disk);
  const ToolRun r = backup(disk.folder());
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find(disk.folder() + " is where a file system is mounted: name a new folder inside it"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(names_below(disk.folder()), std::vector<std::string>{});
  // An unfinished copy would lie beside the mount, in its parent folder;
  // only that folder's own names are looked at, since other test programs
  // make and remove folders below it meanwhile.
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(disk.folder()).parent_path(), ec), end; !ec && it != end; it.increment(ec))
    EXPECT_EQ(it->path().filename().string().find("." + fs::path(disk.folder()).filename().string() + ".partial-"),
              std::string::npos)
        << it->path();
  const ToolRun inside = backup(disk.folder() + "/copia");
  EXPECT_EQ(inside.code, 0) << inside.err;
}

// With room, the same root is copied whole, the large plain file byte for
// byte, and without what a running root keeps beside its files.
TEST_F(Backup, WithRoomTheCopyIsWholeAndNothingIsLeftBeside) {
  lay_plain("DEMO/GRANDE.TXT", 6 << 20);
  const auto held = held_by(root_);
  const std::vector<std::string> beside = {".ips-stamps", ".ips-store.converting", ".ips-lock",
                                           "DEMO/DATOS/KQ-UNO.DAT-journal", "DEMO/DATOS/KQ-UNO.DAT-wal"};
  for (const std::string& rel : beside) std::ofstream(root_ + "/" + rel) << "beside";
  for (bool empty_folder : {false, true}) {
    SCOPED_TRACE(empty_folder ? "into an empty folder" : "into a new folder");
    const std::string dest = base_ + (empty_folder ? "/vacia" : "/nueva");
    if (empty_folder) {
      fs::create_directory(dest);
      fs::permissions(dest, fs::perms(0750));
    }
    // The folder of another backup into the same DEST, still running (this
    // process, holding it locked): left alone.
    const std::string running =
        base_ + "/." + fs::path(dest).filename().string() + ".partial-" + std::to_string(::getpid());
    fs::create_directory(running);
    std::ofstream(running + "/.ips-store") << "being copied";
    const int held_open = ::open(running.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held_open, LOCK_EX), 0);
    const ToolRun r = backup(dest);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("indexed and"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("removed"), std::string::npos) << r.err;
    EXPECT_EQ(file_bytes(running + "/.ips-store"), "being copied");
    ::close(held_open);
    fs::remove_all(running);
    // Looked for before the copy is read: a program that opens its store
    // (the list below) makes the store's change stamps there.
    for (const std::string& rel : beside) EXPECT_FALSE(fs::exists(dest + "/" + rel)) << rel;
    EXPECT_EQ(unlike(held, dest), "");
    for (const std::string& name : names_below(base_)) EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
    // The empty folder's mode is the copy's.
    if (empty_folder) {
      EXPECT_EQ(fs::status(dest).permissions() & fs::perms::all, fs::perms(0750));
    }
    // A folder that now holds a backup is refused.
    const ToolRun again = backup(dest);
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
    EXPECT_EQ(unlike(held, dest), "");
  }
}

// A backup of a stopped root, with nobody else on it, leaves it as plain
// files: the journal and the shared index its read of the store made are
// folded in and removed at its end, as a host's stop leaves them.
TEST_F(Backup, OfAStoppedRootItLeavesTheRootAsPlainFiles) {
  const std::string store = root_ + "/" + files::store::kStoreFile;
  for (const char* tail : {"-wal", "-shm"}) ASSERT_FALSE(fs::exists(store + tail)) << tail << " before the backup";
  const ToolRun r = backup(base_ + "/copia");
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* tail : {"-wal", "-shm"}) EXPECT_FALSE(fs::exists(store + tail)) << tail << " left behind";
  for (const char* tail : {"-wal", "-shm"})
    EXPECT_FALSE(fs::exists(base_ + "/copia/" + files::store::kStoreFile + tail)) << tail << " in the copy";
}

// A file the backup cannot read fails it whole: the message names the
// file, and nothing is made at DEST.
TEST_F(Backup, AFileItCannotReadFailsTheBackupAndLeavesNothing) {
  // An indexed file by its head, and nothing SQLite can read after it.
  std::ofstream(root_ + "/DEMO/ROTO.DAT", std::ios::binary) << std::string("SQLite format 3\0", 16)
                                                             << std::string(4080, 'x');
  const std::string dest = base_ + "/copia";
  const ToolRun r = backup(dest);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("not copied: DEMO/ROTO.DAT: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 file could not be copied; nothing was made at " + dest), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("no room"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dest));
  for (const std::string& name : names_below(base_)) EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

// ---------------------------------------- a power cut at each step

// The backup cut short at each of its steps (each file copied, each folder
// synced, the rename, the parent synced, and each sync of a copied store),
// on the store that keeps every write not yet synced in the process's
// memory: what the kill leaves is what a power cut there would.
TEST_F(Backup, CutShortAtEachStepDestHoldsNothingOrAWholeBackupThatAHostServes) {
  lay_plain("DEMO/GRANDE.TXT", 300 << 10);
  const auto held = held_by(root_);
  const std::string env = "IPS_TEST_SETTINGS=1 IPS_TEST_UNSYNCED_WRITES=1 IPS_TEST_CRASH_AT_SYNCS=1";
  for (bool empty_folder : {false, true}) {
    SCOPED_TRACE(empty_folder ? "into an empty folder" : "into a new folder");
    const std::string dest = base_ + "/copia";
    int before = 0, whole = 0;
    std::string served;  // a copy a cut left whole
    bool ended = false;
    for (int at = 1; at < 400 && !ended; ++at) {
      SCOPED_TRACE("cut at step " + std::to_string(at));
      fs::remove_all(dest);
      if (empty_folder) fs::create_directory(dest);
      const ToolRun cut = backup(dest, env + " IPS_TEST_CRASH_AFTER_CHANGES=" + std::to_string(at));
      if (!killed(cut)) {
        EXPECT_EQ(cut.code, 0) << cut.err;
        ended = true;
        continue;
      }
      const bool made = fs::exists(dest) && !fs::is_empty(dest);
      if (made) {
        ++whole;
        EXPECT_EQ(unlike(held, dest), "");
        if (served.empty()) {
          served = base_ + "/served";
          fs::copy(dest, served, fs::copy_options::recursive);
        }
        continue;
      }
      ++before;
      EXPECT_EQ(fs::exists(dest), empty_folder) << "DEST's name holds a folder it did not";
      // The next backup into the same DEST removes what the cut run left.
      const ToolRun next = backup(dest);
      EXPECT_EQ(next.code, 0) << next.err;
      EXPECT_NE(next.err.find("the unfinished copy of a backup that did not end"), std::string::npos) << next.err;
      EXPECT_EQ(unlike(held, dest), "");
      for (const std::string& name : names_below(base_))
        EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
    }
    EXPECT_TRUE(ended) << "the backup never ended";
    // The cuts fell before the copy took DEST's name (at each file and
    // folder, and inside the store's copy) and after it (the rename made,
    // its folder synced).
    EXPECT_GT(before, 20);
    EXPECT_EQ(whole, 2);
    ASSERT_FALSE(served.empty());
    // A host serves the copy a cut left at DEST.
    Host host;
    ASSERT_EQ(host.stop(), 0);
    fs::remove_all(host.root());
    fs::copy(served, host.root(), fs::copy_options::recursive);
    fs::remove_all(served);
    host.restart();
    const Response city =
        host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}});
    EXPECT_EQ(city.body, "00|BOGOTA              |S");
  }
}

}  // namespace
}  // namespace ips::test
