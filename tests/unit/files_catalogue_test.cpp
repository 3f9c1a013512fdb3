// The catalogue of the root's store (ips_files) names each file by its path
// below the root: every way a file comes into it (made by an open for
// output, by an open for update of a missing optional file, by a renaming)
// writes no folder of the machine; a store laid before, which kept each
// file's whole path of the machine it was laid on, is read as its part
// below the root wherever the root is now; the listing tells each file with
// its records; and a request's commit to a file removed since it opened it
// fails whole and leaves no rows under no file.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/crash_point.h"
#include "platform/files/file_rename.h"
#include "platform/files/file_stamps.h"
#include "platform/files/root_store.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

// The rows of one column of the root's store, read by a connection of the
// test's own (the store's connections all closed, or beside them).
std::vector<std::string> stored(const std::string& root, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root + "/" + store::kStoreFile).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 5000);
    // A write renews the store's mark as the root's programs do
    // (store_mark.h): the journal it leaves is the store's own.
    const bool write = sql.rfind("SELECT", 0) != 0;
    if (write &&
        (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK || renew_mark(db) != SQLITE_OK))
      out.push_back(std::string("failed: ") + sqlite3_errmsg(db));
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      if (rc != SQLITE_DONE) out.push_back(std::string("failed: ") + sqlite3_errmsg(db));
    } else {
      out.push_back(std::string("failed: ") + sqlite3_errmsg(db));
    }
    sqlite3_finalize(s);
    if (write && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      out.push_back(std::string("failed: ") + sqlite3_errmsg(db));
  }
  sqlite3_close(db);
  return out;
}

Status write_file(const char* name, OpenMode mode, const std::vector<std::string>& primes) {
  RequestScope scope;
  FileSpec spec = test_spec();
  spec.optional = mode == OpenMode::InputOutput;
  RecordFile f(spec);
  Status st = f.open(name, mode);
  for (const std::string& p : primes)
    if (st.successful()) st = f.write(rec(p, "X", "", "laid").data());
  f.close();
  Status done = scope.commit();
  return st.successful() ? done : st;
}

std::vector<std::string> primes_of(const char* name) {
  RequestScope scope;
  RecordFile f(test_spec());
  if (!f.open(name, OpenMode::Input).ok()) return {"cannot open"};
  std::vector<std::string> out = scan(f);
  f.close();
  return out;
}

class CatalogueTest : public FilesTest {};

// What the process holds of the system: its address space, its mappings
// and its descriptors.
struct Held {
  long vm_kb = 0, maps = 0, fds = 0;
};
Held held_now() {
  Held h;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) h.vm_kb = std::stol(line.substr(7));
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) ++h.maps;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++h.fds;
  return h;
}

// The stamps written over again and again (another mark put in place of
// theirs), each time mapped anew at the next look: what each renewal
// mapped is given back once no request holds it, so that the address
// space, the mappings and the descriptors stay as they were after the
// first thousand, and the last renewal works as the first.
TEST_F(CatalogueTest, TenThousandRenewalsOfTheStampsGiveBackWhatEachMapped) {
  ASSERT_TRUE(write_file("D:\\Datos\\Renewed.dat", OpenMode::Output, {"A"}).ok());
  Status st;
  std::string error;
  const std::shared_ptr<store::Store> s = store::Store::of_root(&st, &error);
  ASSERT_TRUE(s) << error;
  const std::string stamps = root_ + "/" + kStampsFile;
  Held after_first{};
  uint64_t serial = 0;
  for (int i = 1; i <= 10000; ++i) {
    {
      const int fd = ::open(stamps.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      const uint64_t mark = 0x5eed0000ull + static_cast<uint64_t>(i);
      ASSERT_EQ(::pwrite(fd, &mark, sizeof mark, sizeof mark), static_cast<ssize_t>(sizeof mark));
      ::close(fd);
    }
    {
      RequestScope scope;  // a request: its look maps them anew
      s->check_stamps();
      const StoreStamps* t = s->stamps();
      ASSERT_TRUE(t) << "renewal " << i;
      ASSERT_NE(t->serial(), serial) << "renewal " << i;
      serial = t->serial();
    }
    if (i == 1000) after_first = held_now();
  }
  const Held after_all = held_now();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own allocator grows the address space by some 10 MB
  // over the loop; each renewal kept would add 256 KB.
  const long slack_kb = 65536;
#else
  const long slack_kb = 4096;
#endif
  EXPECT_LE(after_all.vm_kb, after_first.vm_kb + slack_kb) << "address space, KB";
  EXPECT_LE(after_all.maps, after_first.maps + 8) << "mappings";
  EXPECT_LE(after_all.fds, after_first.fds + 2) << "descriptors";
  // The 10,001st: a commit and a read through stamps mapped anew.
  ASSERT_TRUE(write_file("D:\\Datos\\Renewed.dat", OpenMode::InputOutput, {"B"}).ok());
  EXPECT_EQ(primes_of("D:\\Datos\\Renewed.dat"), (std::vector<std::string>{"A", "B"}));
}

TEST_F(CatalogueTest, EveryFileIsNamedByItsPathBelowTheRootAsSpelled) {
  ASSERT_TRUE(write_file("D:\\Datos\\Made.dat", OpenMode::Output, {"A", "B"}).ok());
  ASSERT_TRUE(write_file("\\\\Srv\\Share\\Optional.Dat", OpenMode::InputOutput, {"C"}).ok());
  ASSERT_TRUE(write_file("D:\\Datos\\Before.dat", OpenMode::Output, {"D"}).ok());
  ASSERT_TRUE(rename_file("D:\\Datos\\Before.dat", "D:\\Otros\\After.Dat").ok());
  close_all();
  EXPECT_EQ(stored(root_, "SELECT name || ' ' || path FROM ips_files ORDER BY name"),
            (std::vector<std::string>{"D/DATOS/MADE.DAT D/Datos/Made.dat", "D/OTROS/AFTER.DAT D/Otros/After.Dat",
                                      "SRV/SHARE/OPTIONAL.DAT Srv/Share/Optional.Dat"}));
  // The listing: by name, its records counted, within a folder or all.
  Status st;
  std::string error;
  const std::shared_ptr<store::Store>& s = store::Store::of_root(&st, &error);
  ASSERT_TRUE(s) << error;
  std::vector<store::ListedFile> listed;
  ASSERT_TRUE(s->list_files("", &listed, &error).ok()) << error;
  std::vector<std::string> told;
  for (const auto& f : listed)
    told.push_back(f.spelled + " " + std::to_string(f.record_length) + " " + std::to_string(f.records));
  EXPECT_EQ(told, (std::vector<std::string>{"D/Datos/Made.dat 40 2", "D/Otros/After.Dat 40 1",
                                            "Srv/Share/Optional.Dat 40 1"}));
  ASSERT_TRUE(s->list_files("D/DATOS/", &listed, &error).ok()) << error;
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "D/DATOS/MADE.DAT");
}

// A store laid before kept the whole path of the machine it was laid on,
// another root of another machine: the files are found, read and written,
// their entries' local paths are below this root, the listing spells them
// as first spelled, and what is written from now on is below the root.
TEST_F(CatalogueTest, AStoreThatKeptWholePathsOfAnotherMachineIsReadBelowTheRoot) {
  ASSERT_TRUE(write_file("D:\\Datos\\Kept.dat", OpenMode::Output, {"A"}).ok());
  ASSERT_TRUE(write_file("D:\\Datos\\Gone.dat", OpenMode::Output, {"B"}).ok());
  close_all();
  // The other machine's root: a folder beside this root's, by another name.
  const std::string elsewhere = root_ + "-elsewhere/data/";
  EXPECT_EQ(stored(root_, "UPDATE ips_files SET path = '" + elsewhere + "' || path"), std::vector<std::string>{});
  ASSERT_EQ(stored(root_, "SELECT path FROM ips_files ORDER BY name"),
            (std::vector<std::string>{elsewhere + "D/Datos/Gone.dat", elsewhere + "D/Datos/Kept.dat"}));

  Status st;
  std::string error;
  {
    const std::shared_ptr<store::Store>& s = store::Store::of_root(&st, &error);
    ASSERT_TRUE(s) << error;
    std::shared_ptr<store::FileEntry> e = s->find("D/DATOS/KEPT.DAT");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, root_ + "/D/Datos/Kept.dat");
    std::vector<store::ListedFile> listed;
    ASSERT_TRUE(s->list_files("", &listed, &error).ok()) << error;
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].spelled, "D/Datos/Kept.dat");
  }
  EXPECT_EQ(primes_of("d:\\datos\\kept.dat"), std::vector<std::string>{"A"});
  ASSERT_TRUE(write_file("D:\\Datos\\Kept.dat", OpenMode::InputOutput, {"C"}).ok());
  EXPECT_EQ(primes_of("D:\\Datos\\Kept.dat"), (std::vector<std::string>{"A", "C"}));
  ASSERT_TRUE(rename_file("D:\\Datos\\Gone.dat", "D:\\Datos\\Renamed.dat").ok());
  EXPECT_EQ(primes_of("D:\\Datos\\Renamed.dat"), std::vector<std::string>{"B"});
  ASSERT_TRUE(remove_file("D:\\Datos\\Renamed.dat").ok());
  EXPECT_FALSE(file_exists("D:\\Datos\\Renamed.dat"));
  close_all();
  // The row written since is below the root; the one kept stays as it was.
  EXPECT_EQ(stored(root_, "SELECT path FROM ips_files ORDER BY name"),
            std::vector<std::string>{elsewhere + "D/Datos/Kept.dat"});
  ASSERT_TRUE(write_file("D:\\Datos\\Gone.dat", OpenMode::Output, {"B"}).ok());
  close_all();
  EXPECT_EQ(stored(root_, "SELECT path FROM ips_files ORDER BY name"),
            (std::vector<std::string>{"D/Datos/Gone.dat", elsewhere + "D/Datos/Kept.dat"}));
}

// A request holds changes to two files; another program removes one of them
// (ips-data remove beside the host): the request's commit fails whole,
// nothing of it lands in the other file, and no record or key is left in
// the store under the removed file's number.
TEST_F(CatalogueTest, ACommitToAFileRemovedSinceItsOpenFailsWholeAndLeavesNoRows) {
  ASSERT_TRUE(write_file("D:\\Datos\\One.dat", OpenMode::Output, {"A"}).ok());
  ASSERT_TRUE(write_file("D:\\Datos\\Two.dat", OpenMode::Output, {"A"}).ok());
  Status st;
  std::string error;
  const std::shared_ptr<store::Store> s = store::Store::of_root(&st, &error);
  ASSERT_TRUE(s) << error;
  const int64_t id = s->find("D/DATOS/ONE.DAT")->id;
  {
    RequestScope scope;
    RecordFile one(test_spec()), two(test_spec());
    ASSERT_TRUE(one.open("D:\\Datos\\One.dat", OpenMode::InputOutput).ok());
    ASSERT_TRUE(two.open("D:\\Datos\\Two.dat", OpenMode::InputOutput).ok());
    ASSERT_TRUE(one.write(rec("B", "X", "", "pending").data()).successful());
    ASSERT_TRUE(two.write(rec("B", "X", "", "pending").data()).successful());
    ASSERT_TRUE(s->remove_file("D/DATOS/ONE.DAT", &error).ok()) << error;
    EXPECT_EQ(scope.commit().str(), "30");
    EXPECT_NE(scope.failed_why().find("the file was removed meanwhile"), std::string::npos) << scope.failed_why();
    one.close();
    two.close();
  }
  EXPECT_EQ(primes_of("D:\\Datos\\Two.dat"), std::vector<std::string>{"A"});
  EXPECT_FALSE(file_exists("D:\\Datos\\One.dat"));
  const std::string lo = std::to_string(id << store::kIdShift), hi = std::to_string(((id + 1) << store::kIdShift) - 1);
  EXPECT_EQ(stored(root_, "SELECT count(*) FROM ips_records WHERE id BETWEEN " + lo + " AND " + hi),
            std::vector<std::string>{"0"});
  EXPECT_EQ(stored(root_, "SELECT count(*) FROM ips_keys WHERE file = " + std::to_string(id)),
            std::vector<std::string>{"0"});
}

// Another program changes the catalogue as the runtime of any program of
// the system does: its own connection writes ips_files, then it moves the
// catalogue's word.
void change_beside(const std::string& root, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((root + "/" + store::kStoreFile).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 5000);
  char* why = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &why), SQLITE_OK) << (why ? why : "");
  sqlite3_free(why);
  sqlite3_close(db);
  struct stat st;
  ASSERT_EQ(::stat((root + "/" + store::kStoreFile).c_str(), &st), 0);
  std::string failed;
  std::unique_ptr<StoreStamps> stamps = StoreStamps::map(root, st, /*may_make=*/false, /*owner=*/false, nullptr, &failed);
  ASSERT_TRUE(stamps) << failed;
  stamps->catalogue().changed();
}

// What an open for input of the file answers on the calling thread.
std::string opened(const char* name) {
  RequestScope scope;
  RecordFile f(test_spec());
  Status st = f.open(name, OpenMode::Input);
  if (st.successful()) f.close();
  return std::string(st.str());
}

// A thread remembers what the catalogue answered its opens, a file that is
// not there as well as one that is.  A file made, removed or renamed since,
// on another thread of the process or by another program, is what the
// thread's next open finds.
TEST_F(CatalogueTest, AThreadsNextOpenSeesEveryFileMadeRemovedOrRenamedSinceOnAnotherThreadOrBesideIt) {
  const std::string keys = store::encode_keys(test_spec().keys);
  struct Case {
    const char* what;
    std::function<void(const std::string& root)> change;  // run on another thread
    std::vector<std::pair<const char*, const char*>> after;  // name -> the open's status
  };
  const std::vector<Case> cases = {
      {"removed on another thread",
       [](const std::string&) { EXPECT_TRUE(remove_file("D:\\Datos\\A.dat").ok()); },
       {{"D:\\Datos\\A.dat", "35"}, {"D:\\Datos\\B.dat", "00"}}},
      {"made on another thread",
       [](const std::string&) { EXPECT_TRUE(write_file("D:\\Datos\\New.dat", OpenMode::Output, {"N"}).ok()); },
       {{"D:\\Datos\\New.dat", "00"}, {"D:\\Datos\\A.dat", "00"}}},
      {"renamed on another thread",
       [](const std::string&) { EXPECT_TRUE(rename_file("D:\\Datos\\A.dat", "D:\\Datos\\New.dat").ok()); },
       {{"D:\\Datos\\A.dat", "35"}, {"D:\\Datos\\New.dat", "00"}}},
      {"removed by another program",
       [](const std::string& root) { change_beside(root, "DELETE FROM ips_files WHERE name = 'D/DATOS/B.DAT'"); },
       {{"D:\\Datos\\B.dat", "35"}, {"D:\\Datos\\A.dat", "00"}}},
      {"made by another program",
       [&keys](const std::string& root) {
         change_beside(root, "INSERT INTO ips_files(name, path, record_length, keys) VALUES "
                             "('D/DATOS/NEW.DAT', 'D/Datos/New.dat', 40, '" + keys + "')");
       },
       {{"D:\\Datos\\New.dat", "00"}, {"D:\\Datos\\B.dat", "00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"D:\\Datos\\A.dat", "D:\\Datos\\B.dat", "D:\\Datos\\New.dat"})
      remove_file(name);
    ASSERT_TRUE(write_file("D:\\Datos\\A.dat", OpenMode::Output, {"A"}).ok());
    ASSERT_TRUE(write_file("D:\\Datos\\B.dat", OpenMode::Output, {"B"}).ok());
    // What this thread's opens answered before the change, remembered.
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(opened("D:\\Datos\\A.dat"), "00");
      ASSERT_EQ(opened("D:\\Datos\\B.dat"), "00");
      ASSERT_EQ(opened("D:\\Datos\\New.dat"), "35");
    }
    std::thread other([&] { c.change(root_); });
    other.join();
    for (const auto& [name, status] : c.after) EXPECT_EQ(opened(name), status) << name;
  }
}

// What runs where a removal or a renaming has looked its file up and not
// yet begun its transaction (once).
std::function<void()> g_between;
void between() {
  std::function<void()> f = std::move(g_between);
  g_between = nullptr;
  if (f) f();
}

// A removal or a renaming acts on its file as its own transaction finds it:
// another program that removed or renamed the file, or took the new name,
// after the look-up and before the transaction, leaves it refused or
// without effect, and no file of the other's loses a record.
TEST_F(CatalogueTest, ARemovalOrARenamingActsOnTheFileAsItsTransactionFindsIt) {
  Status st;
  std::string why;
  const std::shared_ptr<store::Store>& root = store::Store::of_root(&st, &why);
  ASSERT_TRUE(root) << why;
  const std::string keys = store::encode_keys(test_spec().keys);
  const std::string a = "D/DATOS/A.DAT", b = "D/DATOS/B.DAT", fresh = "D/DATOS/NEW.DAT";
  struct Case {
    const char* what;
    const char* beside;  // what another program does in between
    std::function<Status(store::Store&, bool* removed)> change;
    const char* status;
    bool removed;
    std::vector<std::string> files;  // name: records, after both
  };
  auto rename_to = [&](const std::string& to, bool replace) {
    return [&, to, replace](store::Store& s, bool*) {
      std::string e;
      return s.rename_file(a, to, root_ + "/D/Datos/" + to.substr(to.rfind('/') + 1), &e, replace);
    };
  };
  const std::vector<Case> cases = {
      {"a removal of a file renamed meanwhile", "UPDATE ips_files SET name = 'D/DATOS/C.DAT' WHERE name = 'D/DATOS/A.DAT'",
       [&](store::Store& s, bool* removed) {
         std::string e;
         return s.remove_file(a, &e, removed);
       },
       "00", false, {"D/DATOS/B.DAT: 1", "D/DATOS/C.DAT: 2"}},
      {"a removal of a file removed meanwhile", "DELETE FROM ips_files WHERE name = 'D/DATOS/A.DAT'",
       [&](store::Store& s, bool* removed) {
         std::string e;
         return s.remove_file(a, &e, removed);
       },
       "00", false, {"D/DATOS/B.DAT: 1"}},
      {"a renaming of a file renamed meanwhile", "UPDATE ips_files SET name = 'D/DATOS/C.DAT' WHERE name = 'D/DATOS/A.DAT'",
       rename_to(fresh, false), "35", false, {"D/DATOS/B.DAT: 1", "D/DATOS/C.DAT: 2"}},
      {"a renaming onto a name taken meanwhile",
       "INSERT INTO ips_files(name, path, record_length, keys) VALUES ('D/DATOS/NEW.DAT', 'D/Datos/New.dat', 40, '",
       rename_to(fresh, false), "22", false, {"D/DATOS/A.DAT: 2", "D/DATOS/B.DAT: 1", "D/DATOS/NEW.DAT: 0"}},
      {"a renaming over a file renamed away meanwhile",
       "UPDATE ips_files SET name = 'D/DATOS/C.DAT' WHERE name = 'D/DATOS/B.DAT'", rename_to(b, true), "00", false,
       {"D/DATOS/B.DAT: 2", "D/DATOS/C.DAT: 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"D:\\Datos\\A.dat", "D:\\Datos\\B.dat", "D:\\Datos\\C.dat", "D:\\Datos\\New.dat"})
      remove_file(name);
    ASSERT_TRUE(write_file("D:\\Datos\\A.dat", OpenMode::Output, {"A1", "A2"}).ok());
    ASSERT_TRUE(write_file("D:\\Datos\\B.dat", OpenMode::Output, {"B1"}).ok());
    ASSERT_TRUE(root->find(a));
    std::string sql = c.beside;
    if (sql.rfind("INSERT", 0) == 0) sql += keys + "')";
    g_between = [&] { change_beside(root_, sql); };
    set_pause_before_change(between);
    bool removed = false;
    const Status got = c.change(*root, &removed);
    set_pause_before_change(nullptr);
    EXPECT_EQ(got.str(), c.status);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(stored(root_, "SELECT f.name || ': ' || (SELECT count(*) FROM ips_records r WHERE r.id >> " +
                                std::to_string(store::kIdShift) + " = f.id) FROM ips_files f ORDER BY f.name"),
              c.files);
  }
}

}  // namespace
}  // namespace ips::files::testing
