// A data root of the older layout (an SQLite database a file, tables
// `records`, `ips_layout` and `ips_progress`), laid here by hand: the host
// refuses it, naming `ips-data ... convert`; a conversion killed at each of
// its steps before the store takes its place leaves the root as it was, one
// killed after it leaves the removals to the host's start; the converted
// root holds every record in every key order, duplicates in the order of
// their sequences, and every progress record, and the host serves it.  A
// root whose commit log holds a commit to complete is refused.  A
// conversion refused on a really full disk leaves the root as it was, with
// nothing beside its files; a root converted by root is its owner's, and a
// host run as the owner serves it; a host refuses a store its user cannot
// write.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/convert.h"
#include "platform/files/file_stamps.h"
#include "platform/files/record_file.h"
#include "platform/files/root_lock.h"
#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/small_tmpfs_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/root_owner_support.h"

extern char** environ;

namespace ips::test {
namespace {

namespace fs = std::filesystem;

// Runs a program with the shell, without the tests' own IPS_ variables
// (`env` adds some back), its output and errors caught apart.
ToolRun run(const std::string& command, const std::string& env = "") {
  return run_without_test_settings(command, "", env);
}

// A file of the older layout: its keys ({offset, length, duplicates}), its
// records with the sequence of each key with duplicates, its progress
// records.
struct OldRecord {
  std::string bytes;
  std::vector<int64_t> seqs;  // by key; 0 for the keys without duplicates
};
struct OldFile {
  std::string rel;  // below the root
  uint32_t record_length;
  std::vector<files::KeySpec> keys;
  std::vector<OldRecord> records;
  std::map<std::string, std::string> progress;
  bool journal_left = false;  // its last commit left in its journal, not folded in
};

void exec(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << sql << ": " << (msg ? msg : "");
}

// Lays `f` as the older build made its files.
void lay_old(const std::string& root, const OldFile& f) {
  const std::string path = root + "/" + f.rel;
  fs::create_directories(fs::path(path).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  exec(db, "PRAGMA journal_mode = WAL");
  std::string keys, cols, index;
  for (size_t k = 0; k < f.keys.size(); ++k) {
    const bool dup = k > 0 && f.keys[k].duplicates;
    keys += (k ? "," : "") + std::to_string(f.keys[k].offset) + ":" + std::to_string(f.keys[k].length) + ":" + (dup ? "1" : "0");
    cols += ", k" + std::to_string(k) + " BLOB NOT NULL" + (dup ? ", s" + std::to_string(k) + " INTEGER NOT NULL" : "");
    index += std::string("CREATE ") + (dup ? "" : "UNIQUE ") + "INDEX records_k" + std::to_string(k) + " ON records(k" +
             std::to_string(k) + (dup ? ", s" + std::to_string(k) : "") + ");";
  }
  int64_t most = 0;
  for (const OldRecord& r : f.records)
    for (int64_t s : r.seqs) most = std::max(most, s);
  exec(db,
       "CREATE TABLE ips_layout(id INTEGER PRIMARY KEY CHECK (id = 1), record_length INTEGER NOT NULL, keys TEXT NOT "
       "NULL, next_seq INTEGER NOT NULL);"
       "CREATE TABLE records(id INTEGER PRIMARY KEY" + cols + ", data BLOB NOT NULL);" + index +
           "INSERT INTO ips_layout VALUES (1, " + std::to_string(f.record_length) + ", '" + keys + "', " +
           std::to_string(most + 1) + ");");
  if (f.journal_left) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  exec(db, "BEGIN");
  for (const OldRecord& r : f.records) {
    std::string names = "data", marks = "?1";
    int n = 1;
    std::vector<std::pair<int, std::string>> blobs = {{1, r.bytes}};
    std::vector<std::pair<int, int64_t>> ints;
    for (size_t k = 0; k < f.keys.size(); ++k) {
      names += ", k" + std::to_string(k);
      marks += ", ?" + std::to_string(++n);
      blobs.push_back({n, r.bytes.substr(f.keys[k].offset, f.keys[k].length)});
      if (k > 0 && f.keys[k].duplicates) {
        names += ", s" + std::to_string(k);
        marks += ", ?" + std::to_string(++n);
        ints.push_back({n, r.seqs[k]});
      }
    }
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("INSERT INTO records(" + names + ") VALUES (" + marks + ")").c_str(), -1, &s, nullptr),
              SQLITE_OK);
    for (const auto& [i, b] : blobs) sqlite3_bind_blob(s, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    for (const auto& [i, v] : ints) sqlite3_bind_int64(s, i, v);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
  }
  if (!f.progress.empty()) {
    exec(db, "CREATE TABLE ips_progress(name TEXT PRIMARY KEY, line TEXT NOT NULL)");
    for (const auto& [name, line] : f.progress) exec(db, "INSERT INTO ips_progress VALUES ('" + name + "', '" + line + "')");
  }
  exec(db, "COMMIT");
  sqlite3_close(db);
}

std::string fit(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Three files: one with a key with duplicates and one without, whose
// sequences run against the prime order, and progress records; one with
// two keys with duplicates, its last commit in its journal; a work file in
// a temp folder.
std::vector<OldFile> old_files() {
  std::vector<OldFile> out;
  OldFile one{"DEMO/DATOS/EMPRESA/CONTROL/KQ-ONE.DAT", 40, {{0, 8, false}, {8, 6, true}, {14, 4, false}}, {}, {}, false};
  for (int i = 0; i < 24; ++i) {
    char u[8];
    std::snprintf(u, sizeof u, "U%03d", 23 - i);
    one.records.push_back(
        {fit("P" + std::to_string(100 + i), 8) + fit("D" + std::to_string(i % 3), 6) + u + fit("one " + std::to_string(i), 22),
         {0, (i * 7) % 24 + 1, 0}});
  }
  one.progress = {{"load-patients", "17 lines stored"}, {"load-more", "3"}};
  out.push_back(one);
  OldFile two{"DEMO/DATOS/EMPRESA/CONTROL/KQ-TWO.DAT", 60, {{0, 6, false}, {6, 4, true}, {10, 4, true}}, {}, {}, true};
  for (int i = 0; i < 15; ++i)
    two.records.push_back({fit("T" + std::to_string(200 + i), 6) + fit("A" + std::to_string(i % 4), 4) +
                               fit("B" + std::to_string(i % 2), 4) + fit("two " + std::to_string(i), 46),
                           {0, 100 - i * 5, (i * 11) % 15 + 1}});
  out.push_back(two);
  OldFile work{"C/ZELTRIO/TEMP/ADMIN000101.TMP", 20, {{0, 5, false}}, {}, {{"step", "2"}}, false};
  for (const char* p : {"W0001", "W0002", "W0003"}) work.records.push_back({fit(p, 20), {0}});
  out.push_back(work);
  return out;
}

// The records of `f` in the order of key k: by value, then by sequence.
std::vector<std::string> expected_order(const OldFile& f, size_t k) {
  std::vector<const OldRecord*> v;
  for (const OldRecord& r : f.records) v.push_back(&r);
  const files::KeySpec ks = f.keys[k];
  std::sort(v.begin(), v.end(), [&](const OldRecord* a, const OldRecord* b) {
    const int c = a->bytes.compare(ks.offset, ks.length, b->bytes, ks.offset, ks.length);
    if (c != 0) return c < 0;
    return a->seqs[k] < b->seqs[k];
  });
  std::vector<std::string> out;
  for (const OldRecord* r : v) out.push_back(r->bytes);
  return out;
}

// What the runtime of this process reads of `f` along key k.
std::vector<std::string> read_order(const OldFile& f, size_t k) {
  files::FileSpec spec;
  spec.record_length = f.record_length;
  spec.keys = f.keys;
  spec.keys[0].duplicates = false;
  std::string windows = f.rel;
  std::replace(windows.begin(), windows.end(), '/', '\\');
  windows = windows.rfind("DEMO\\", 0) == 0 ? "\\\\" + windows : windows.substr(0, 1) + ":" + windows.substr(1);
  files::RecordFile file(spec);
  std::vector<std::string> out;
  const files::Status opened = file.open(windows, files::OpenMode::Input);
  if (!opened.ok()) return {"open " + windows + ": " + std::string(opened.str())};
  std::string area(f.record_length, '\0');
  if (file.start(area.data(), static_cast<int>(k), files::Relation::GreaterEqual, f.keys[k].length).ok())
    while (file.read_next(area.data()).successful()) out.push_back(area);
  file.close();
  return out;
}

// The progress records the root's store holds for the file `rel`.
std::map<std::string, std::string> stored_progress(const std::string& root, const std::string& rel) {
  std::map<std::string, std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root + "/" + files::store::kStoreFile).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT p.name, p.line FROM ips_progress p JOIN ips_files f ON f.id = p.file WHERE f.name = ?1",
                           -1, &s, nullptr) == SQLITE_OK) {
      std::string name = rel;
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(s) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

// Every file below the root with its bytes, the lock file, the store's
// change stamps and the tool's leftovers aside.
std::map<std::string, std::string> root_bytes(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name == ".ips-lock" || name == files::kStampsFile || name.ends_with("-shm")) continue;
    out[e.path().string().substr(root.size() + 1)] = file_bytes(e.path().string());
  }
  return out;
}

std::string host_on(const std::string& root) {
  return shell_word(host_program()) + " --root " + root + " --listen 127.0.0.1:0";
}
std::string convert_of(const std::string& root) { return shell_word(data_program()) + " --root " + root + " convert"; }

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<Host>();
    ASSERT_EQ(host_->stop(), 0);
    root_ = host_->root();
    // The root as the older build left it: no store, a database a file.
    for (const auto& e : fs::directory_iterator(root_))
      if (e.path().filename().string().rfind(files::store::kStoreFile, 0) == 0) fs::remove(e.path());
    for (const OldFile& f : old_files()) {
      lay_old(root_, f);
      if (HasFatalFailure()) return;
    }
  }
  void TearDown() override { host_.reset(); }

  std::unique_ptr<Host> host_;
  std::string root_;
};

TEST_F(ConvertTest, TheHostRefusesTheOlderLayoutAndServesItConvertedWithEveryRecordInItsOrder) {
  const auto laid = root_bytes(root_);
  ASSERT_TRUE(laid.count("DEMO/DATOS/EMPRESA/CONTROL/KQ-TWO.DAT-wal")) << "the journal was folded in";

  // Refused, naming the command.
  const ToolRun refused = run(host_on(root_));
  EXPECT_EQ(refused.code, 5) << refused.err;
  EXPECT_NE(refused.err.find("ips-data --root " + root_ + " convert"), std::string::npos) << refused.err;

  // Killed at each step before the store takes its place (each file copied,
  // the store built, synced): the root as it was, the host refuses it still.
  const int files = static_cast<int>(old_files().size());
  for (int at = 1; at <= files + 2; ++at) {
    SCOPED_TRACE("killed at step " + std::to_string(at));
    const ToolRun killed = run(convert_of(root_), "IPS_TEST_SETTINGS=1 IPS_TEST_CRASH_AFTER_CHANGES=" + std::to_string(at));
    EXPECT_EQ(killed.code, 128 + 9) << killed.out << killed.err;  // the shell's word for a kill
    EXPECT_FALSE(fs::exists(root_ + "/" + files::store::kStoreFile));
    auto now = root_bytes(root_);
    now.erase(".ips-store.converting");  // what a killed conversion leaves beside; the next one starts over
    // A reader of a database of the write-ahead journal may leave an empty
    // journal beside it, which SQLite reads as none.
    for (const auto& [path, bytes] : now)
      EXPECT_TRUE(laid.count(path) || (path.ends_with("-wal") && bytes.empty() && laid.count(path.substr(0, path.size() - 4))))
          << path << " is new";
    for (const auto& [path, bytes] : laid) EXPECT_TRUE(now.count(path) && now.at(path) == bytes) << path << " changed";
  }
  EXPECT_EQ(run(host_on(root_)).code, 5);

  // Killed after the rename: converted, its older files still there; the
  // host's start removes them.
  const ToolRun cut = run(convert_of(root_), "IPS_TEST_SETTINGS=1 IPS_TEST_CRASH_AFTER_CHANGES=" + std::to_string(files + 3));
  EXPECT_EQ(cut.code, 128 + 9) << cut.out << cut.err;
  ASSERT_TRUE(fs::exists(root_ + "/" + files::store::kStoreFile));
  EXPECT_TRUE(fs::exists(root_ + "/DEMO/DATOS/EMPRESA/CONTROL/KQ-ONE.DAT"));
  host_->restart();
  EXPECT_NE(host_->log().find("the root's conversion: removed the 3 files of the older layout"), std::string::npos)
      << host_->log();
  ASSERT_EQ(host_->stop(), 0) << host_->log();
  for (const OldFile& f : old_files())
    for (const char* tail : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(root_ + "/" + f.rel + tail)) << f.rel << tail;
  EXPECT_FALSE(fs::exists(root_ + "/.ips-store.converting"));
  {
    // The store's list of what was left to remove goes with the removals.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((root_ + "/" + files::store::kStoreFile).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM ips_meta WHERE name = ?1", -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_text(s, 1, files::kLeftToRemove, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }

  // Every record in every key order, every progress record.
  use_root(root_);
  for (const OldFile& f : old_files()) {
    for (size_t k = 0; k < f.keys.size(); ++k)
      EXPECT_EQ(read_order(f, k), expected_order(f, k)) << f.rel << " key " << k;
    EXPECT_EQ(stored_progress(root_, f.rel), f.progress) << f.rel;
  }
  files::close_all();
  use_root("");

  // Once converted, a conversion has nothing to do.
  const ToolRun again = run(convert_of(root_));
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("nothing to convert"), std::string::npos) << again.out;
  host_->restart();
  EXPECT_TRUE(host_->running());
}

TEST_F(ConvertTest, AWholeConversionSaysWhatItDidAndAServedRootOrACommitToCompleteIsRefused) {
  // A served root: exit 3, nothing done.
  {
    // The host's own store made anew beside the older files would hide them:
    // the lock alone is what a served root has here.
    files::RootLock lock;
    std::string holder, error;
    ASSERT_TRUE(lock.take(root_, "ips-host", &holder, &error)) << error;
    const ToolRun served = run(convert_of(root_));
    EXPECT_EQ(served.code, 3) << served.err;
    EXPECT_FALSE(fs::exists(root_ + "/" + files::store::kStoreFile));
  }
  // A commit log that holds an entry of the older build: refused, the root as it was.
  const auto laid = root_bytes(root_);
  {
    fs::create_directories(root_ + "/.ips-commits");
    std::string log(4096, '\0');
    std::memcpy(log.data(), "IPSLOG2\n", 8);
    const std::string payload = "an entry's images";
    std::string header(32, '\0');
    std::memcpy(header.data(), "IPSENT2\n", 8);
    const uint64_t number = 7, length = payload.size();
    uint64_t h = 1469598103934665603ull ^ length;
    size_t i = 0;
    for (; i + 8 <= payload.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, payload.data() + i, 8);
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    }
    for (; i < payload.size(); ++i) h = (h ^ static_cast<unsigned char>(payload[i])) * 1099511628211ull;
    std::memcpy(header.data() + 8, &number, 8);
    std::memcpy(header.data() + 16, &length, 8);
    std::memcpy(header.data() + 24, &h, 8);
    std::ofstream(root_ + "/.ips-commits/L0", std::ios::binary) << log << header << payload;
  }
  const ToolRun pending = run(convert_of(root_));
  EXPECT_EQ(pending.code, 1) << pending.err;
  EXPECT_NE(pending.err.find("older build"), std::string::npos) << pending.err;
  EXPECT_NE(pending.err.find(".ips-commits/L0"), std::string::npos) << pending.err;
  EXPECT_FALSE(fs::exists(root_ + "/" + files::store::kStoreFile));
  // The older build's start completes it and cuts the log back to its header.
  fs::resize_file(root_ + "/.ips-commits/L0", 4096);

  const ToolRun done = run(convert_of(root_));
  EXPECT_EQ(done.code, 0) << done.err;
  EXPECT_NE(done.out.find("converted 3 files of the older layout (42 records, 3 progress records)"), std::string::npos)
      << done.out;
  EXPECT_NE(done.out.find("DEMO/DATOS/EMPRESA/CONTROL/KQ-TWO.DAT"), std::string::npos) << done.out;
  EXPECT_NE(done.out.find("removed the 3 files of the older layout with their journals, and the commit log"),
            std::string::npos)
      << done.out;
  EXPECT_FALSE(fs::exists(root_ + "/.ips-commits"));
  EXPECT_FALSE(fs::exists(root_ + "/" + files::store::kStoreFile + "-wal")) << "the tool left the store's journal";
  for (const auto& [path, bytes] : laid) EXPECT_FALSE(fs::exists(root_ + "/" + path)) << path;
  host_->restart();
  EXPECT_TRUE(host_->running());
}

// ---------------------------------------- a full disk

// Every file below the root with its bytes, the ballast aside; a shared
// index of a journal (-shm) without them, which every reader writes in.
std::map<std::string, std::string> every_file(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().filename() == ".test-ballast") continue;
    const std::string path = e.path().string();
    out[path.substr(root.size() + 1)] = path.ends_with("-shm") ? "" : file_bytes(path);
  }
  return out;
}

// The paths that `now` holds anew, has changed or has lost against `was`.
std::vector<std::string> differences(const std::map<std::string, std::string>& was,
                                     const std::map<std::string, std::string>& now) {
  std::vector<std::string> out;
  for (const auto& [path, bytes] : now)
    if (!was.count(path)) out.push_back(path + " is new");
    else if (was.at(path) != bytes) out.push_back(path + " changed");
  for (const auto& [path, bytes] : was)
    if (!now.count(path)) out.push_back(path + " is gone");
  return out;
}

// A conversion on a really full disk, given a page more room each time:
// while it is refused, every file of the root stands as it was with
// nothing beside it (the reads of the older files make no journal or
// shared index there), until it has the room it takes and converts the
// root whole.
TEST_F(ConvertTest, ARefusedConversionOnAFullDiskLeavesTheOlderFilesAsTheyWereAndNothingBeside) {
  SmallTmpfs disk("ips-convert-disk");
  std::string why;
  if (!disk.mount(4 << 20, &why)) GTEST_SKIP() << "no tmpfs can be mounted here (" << why << ")";
  const std::string root = disk.folder();
  for (const OldFile& f : old_files()) {
    lay_old(root, f);
    if (HasFatalFailure()) return;
  }
  {
    files::RootLock lock;  // the lock file a host or a tool leaves
    std::string holder, error;
    ASSERT_TRUE(lock.take(root, "ips-host", &holder, &error)) << error;
  }
  auto laid = every_file(root);
  laid.erase(files::RootLock::kFileName);
  ASSERT_TRUE(laid.count("DEMO/DATOS/EMPRESA/CONTROL/KQ-TWO.DAT-wal"));
  ASSERT_FALSE(laid.count("DEMO/DATOS/EMPRESA/CONTROL/KQ-ONE.DAT-wal"));
  int refused = 0;
  bool converted = false;
  for (uint64_t room = 0; room <= (1 << 20) && !converted; room += 4096) {
    SCOPED_TRACE("room " + std::to_string(room));
    ASSERT_TRUE(disk.leave_room(room));
    const ToolRun r = run(convert_of(root));
    auto now = every_file(root);
    now.erase(files::RootLock::kFileName);
    if (r.code == 0) {
      converted = true;
      EXPECT_NE(r.out.find("converted 3 files of the older layout (42 records, 3 progress records)"), std::string::npos)
          << r.out;
      for (const auto& [path, bytes] : laid) {
        EXPECT_FALSE(now.count(path)) << path << "\n" << r.out << r.err;
      }
      continue;
    }
    ++refused;
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("full"), std::string::npos) << r.err;
    EXPECT_EQ(differences(laid, now), std::vector<std::string>{}) << r.err;
  }
  EXPECT_GT(refused, 0) << "no room was too little";
  EXPECT_TRUE(converted) << "never converted";
}

// ---------------------------------------- the root's owner

// The tests of a root given to another user: skipped where there is none,
// or where that user cannot enter the tests' temp folder.  Its host runs
// from where it reaches the programs (programs_for_user), wherever the
// checkout lies.
class ConvertOwner : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    user_ = other_user(&why);
    if (!user_) GTEST_SKIP() << why;
    if (!programs_for_user(user_->uid, user_->gid, {}, &why)) GTEST_SKIP() << why;
  }
  std::optional<OtherUser> user_;
};

// The host stopped and its root laid anew as the demo.
void demo_stopped(Host& host) {
  ASSERT_EQ(host.stop(), 0) << host.log();
  copy_demo(host.root());
}

// The host's folder open to every user (the root's owner reaches the root).
void open_folder(const Host& host) {
  fs::permissions(host.folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
}

// The stopped root's store laid out again as the older build kept it, a
// database a file, and removed.
void as_older_layout(const std::string& root) {
  const std::string store = root + "/" + files::store::kStoreFile;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<OldFile> out;
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, name, path, record_length, keys FROM ips_files", -1, &s, nullptr), SQLITE_OK);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(s, 0);
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const std::string path = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    OldFile f{path.substr(path.size() - name.size()), static_cast<uint32_t>(sqlite3_column_int(s, 3)), {}, {}, {}, false};
    EXPECT_TRUE(files::store::decode_keys(reinterpret_cast<const char*>(sqlite3_column_text(s, 4)), &f.keys));
    sqlite3_stmt* r = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT data, seqs FROM ips_records WHERE id BETWEEN ?1 AND ?2", -1, &r, nullptr),
              SQLITE_OK);
    sqlite3_bind_int64(r, 1, id << files::store::kIdShift);
    sqlite3_bind_int64(r, 2, ((id + 1) << files::store::kIdShift) - 1);
    while (sqlite3_step(r) == SQLITE_ROW) {
      OldRecord rec{std::string(static_cast<const char*>(sqlite3_column_blob(r, 0)), sqlite3_column_bytes(r, 0)),
                    std::vector<int64_t>(f.keys.size(), 0)};
      // The store leaves off the blanks that end a record past its last
      // key; a file of the older layout holds every record whole.
      if (rec.bytes.size() < f.record_length) rec.bytes.resize(f.record_length, ' ');
      if (sqlite3_column_bytes(r, 1) == static_cast<int>(f.keys.size() * sizeof(int64_t)))
        std::memcpy(rec.seqs.data(), sqlite3_column_blob(r, 1), f.keys.size() * sizeof(int64_t));
      f.records.push_back(std::move(rec));
    }
    sqlite3_finalize(r);
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name, line FROM ips_progress WHERE file = ?1", -1, &r, nullptr), SQLITE_OK);
    sqlite3_bind_int64(r, 1, id);
    while (sqlite3_step(r) == SQLITE_ROW)
      f.progress[reinterpret_cast<const char*>(sqlite3_column_text(r, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(r, 1));
    sqlite3_finalize(r);
    out.push_back(std::move(f));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  ASSERT_FALSE(out.empty());
  for (const char* tail : {"", "-wal", "-shm"}) fs::remove(store + tail);
  for (const OldFile& f : out) {
    lay_old(root, f);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The demo root in the older layout, owned by another user as the
// service's root is, converted by root as the upgrade is done: the store,
// its journal and every file the conversion made are that user's, and a
// host run as that user serves the root and saves.
TEST_F(ConvertOwner, ARootConvertedAsRootIsServedByItsOwner) {
  const auto& user = user_;
  Host host;
  demo_stopped(host);
  if (::testing::Test::HasFatalFailure()) return;
  fs::remove(host.root() + "/" + files::RootLock::kFileName);  // the conversion makes it
  as_older_layout(host.root());
  if (::testing::Test::HasFatalFailure()) return;
  give_tree(host.root(), user->uid, user->gid);
  if (::testing::Test::HasFatalFailure()) return;
  open_folder(host);

  const ToolRun converted = run(convert_of(host.root()));
  ASSERT_EQ(converted.code, 0) << converted.out << converted.err;
  ASSERT_TRUE(fs::exists(host.root() + "/" + files::store::kStoreFile));
  EXPECT_TRUE(fs::exists(host.root() + "/" + files::RootLock::kFileName));
  EXPECT_EQ(not_owned_by(host.root(), user->uid, user->gid), std::vector<std::string>{});

  host.set_user(user->uid, user->gid);
  host.restart();
  const ErrorPage saved = error_page(
      host.post("service-group-save",
                {{"datosh", datosh({kSession, kCompany, "01", "7", "81", "AMBULANCIA", "80", "200", "28150501"})}})
          .body);
  EXPECT_EQ(saved.statuscode, "00") << saved.datosrecibidos << host.log();
  EXPECT_EQ(host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", "11001", "0000"})}}).body,
            "00|BOGOTA              |S");
  EXPECT_EQ(host.stop(), 0) << host.log();
  EXPECT_EQ(not_owned_by(host.root(), user->uid, user->gid), std::vector<std::string>{});

  // A store an earlier conversion run as root left root's, with its
  // journal: a conversion run as root again gives them to the owner.
  for (const char* tail : {"", "-wal"}) {
    const std::string path = host.root() + "/" + files::store::kStoreFile + tail;
    if (tail[0]) std::ofstream(path, std::ios::binary).flush();  // an empty journal, as SQLite leaves one
    ASSERT_EQ(::lchown(path.c_str(), 0, 0), 0) << path;
  }
  const ToolRun again = run(convert_of(host.root()));
  EXPECT_EQ(again.code, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("nothing to convert"), std::string::npos) << again.out;
  EXPECT_EQ(not_owned_by(host.root(), user->uid, user->gid), std::vector<std::string>{});
  host.restart();
  EXPECT_EQ(error_page(host.post("service-group-save", {{"datosh", datosh({kSession, kCompany, "01", "7", "82",
                                                                             "LABORATORIO", "80", "200", "28150501"})}})
                           .body)
                .statuscode,
            "00")
      << host.log();
}

// A root served by its owner's host, changed beside it by an operator's
// ips-data run as root: a city loaded, and then the file removed.  The
// host's next requests see each change, the answers it gave before and
// kept (a city not found, one found) among them.
TEST_F(ConvertOwner, ChangesMadeAsRootBesideTheOwnersHostAreSeenByItsNextRequests) {
  const auto& user = user_;
  Host host;
  demo_stopped(host);
  if (::testing::Test::HasFatalFailure()) return;
  give_tree(host.root(), user->uid, user->gid);
  if (::testing::Test::HasFatalFailure()) return;
  open_folder(host);
  host.set_user(user->uid, user->gid);
  host.set_settings({{"threads", "1"}});  // every request on the thread, and the connection, that kept the answers
  host.restart();
  auto city = [&](const char* code) {
    return host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", code, "0000"})}}).body;
  };
  const std::string bogota = city("11001"), missing = city("08001");
  ASSERT_EQ(bogota, "00|BOGOTA              |S");
  ASSERT_NE(missing.substr(0, 3), "00|") << missing;
  for (int round = 0; round < 3; ++round) {  // answered again, from what the host kept
    EXPECT_EQ(city("11001"), bogota);
    EXPECT_EQ(city("08001"), missing);
  }
  const std::string name = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";
  const std::string dir = make_temp_folder("ips-root-beside");
  std::ofstream(dir + "/cities", std::ios::binary) << "08001   BARRANQUILLA\n";
  const int loaded = std::system((shell_word(data_program()) + " --root " + host.root() + " load " + name +
                                  " ARCHIVO-CIUDAD < " + dir + "/cities > " + dir + "/out 2>&1")
                                     .c_str());
  ASSERT_EQ(loaded, 0) << file_bytes(dir + "/out");
  EXPECT_EQ(city("08001").substr(0, 16), "00|BARRANQUILLA ") << "a city loaded beside the host";
  EXPECT_EQ(city("11001"), bogota);
  const ToolRun removed = run(shell_word(data_program()) + " --root " + host.root() + " remove " + name);
  ASSERT_EQ(removed.code, 0) << removed.out << removed.err;
  EXPECT_NE(city("11001"), bogota) << "the file removed beside the host";
  EXPECT_EQ(host.stop(), 0) << host.log();
  EXPECT_EQ(not_owned_by(host.root(), user->uid, user->gid), std::vector<std::string>{});
  fs::remove_all(dir);
}

// A store or lock file its owner's host cannot write, each way it can be
// so: the host refuses to start (status 5), its log naming the file, its
// owner and mode, and the host's user.
TEST_F(ConvertOwner, WhatTheHostsUserCannotWriteIsRefusedAtTheStart) {
  const auto& user = user_;
  const std::string store = files::store::kStoreFile;
  const std::string lock = files::RootLock::kFileName;
  const struct Case {
    const char* what;
    std::string file;   // below the root, left root's ("": the root's folder)
    std::string named;  // what the refusal names
    bool no_lock;       // the lock file removed first: the host makes it
  } cases[] = {
      {"the store root's", store, "the store ", false},
      {"its journal root's", store + "-wal", "the store's journal ", false},
      {"the root's folder root's, the journal to be made", "", "the data root's folder ", false},
      {"the lock file root's", lock, "the lock file ", false},
      {"the root's folder root's, the lock file to be made", "", "the data root's folder ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    demo_stopped(host);
    if (::testing::Test::HasFatalFailure()) return;
    if (c.no_lock) {
      ASSERT_TRUE(fs::remove(host.root() + "/" + lock));
    }
    if (c.file == store + "-wal") {
      // A journal a program run as root left beside the store.
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((host.root() + "/" + store).c_str(), &db), SQLITE_OK);
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      exec(db, "PRAGMA journal_mode = WAL; INSERT INTO ips_meta VALUES ('left by root', '1')");
      sqlite3_close(db);
    }
    give_tree(host.root(), user->uid, user->gid);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string left = host.root() + (c.file.empty() ? "" : "/" + c.file);
    ASSERT_EQ(::lchown(left.c_str(), 0, 0), 0) << left;
    if (c.file.empty()) {
      ASSERT_FALSE(fs::exists(host.root() + "/" + store + "-wal")) << "no journal to make";
    }
    open_folder(host);
    host.set_user(user->uid, user->gid);
    std::string refusal;  // the fixture's word, with the host's log
    try {
      host.restart();
    } catch (const std::runtime_error& e) {
      refusal = e.what();
    }
    ASSERT_FALSE(refusal.empty()) << "the host started:\n" << host.log();
    EXPECT_NE(refusal.find("ips-host exited with 5"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(c.named + left + " (owned by root:root, mode "), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("this process runs as " + user->name), std::string::npos) << refusal;
  }
}

// A host started by root on a root another user owns (a person starting it
// by hand to look at something): it refuses to start (status 5), naming
// the owner to run it as, and leaves nothing of root's in the root (no lock
// file made, no journal); the owner's host then serves the root and saves.
TEST_F(ConvertOwner, AHostRunAsRootOnAnotherUsersRootRefusesToStartNamingTheOwner) {
  const auto& user = user_;
  Host host;
  demo_stopped(host);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(fs::remove(host.root() + "/" + files::RootLock::kFileName));
  give_tree(host.root(), user->uid, user->gid);
  if (::testing::Test::HasFatalFailure()) return;
  open_folder(host);
  // Outside the fixture, which removes the folder of a host that did not
  // start; stopped by timeout should it serve.
  const ToolRun refused = run("timeout 60 " + host_on(host.root()));
  EXPECT_EQ(refused.code, 5) << refused.err;
  EXPECT_NE(refused.err.find("the data root " + host.root() + " is owned by " + user->name), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("run ips-host as " + user->name), std::string::npos) << refused.err;
  EXPECT_EQ(not_owned_by(host.root(), user->uid, user->gid), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(host.root() + "/" + files::RootLock::kFileName));

  host.set_user(user->uid, user->gid);
  host.restart();
  const ErrorPage saved = error_page(
      host.post("service-group-save",
                {{"datosh", datosh({kSession, kCompany, "01", "7", "81", "AMBULANCIA", "80", "200", "28150501"})}})
          .body);
  EXPECT_EQ(saved.statuscode, "00") << saved.datosrecibidos << host.log();
  EXPECT_EQ(host.stop(), 0) << host.log();
  EXPECT_EQ(not_owned_by(host.root(), user->uid, user->gid), std::vector<std::string>{});
}

}  // namespace
}  // namespace ips::test
