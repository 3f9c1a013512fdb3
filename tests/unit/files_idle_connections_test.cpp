// The connections the runtime keeps idle from one request to the next: a
// file removed, replaced or renamed under one is seen at once, the purges (a
// new data root, the journal folded in at shutdown) close them
// whichever thread used them last, an idle connection holds no read or lock
// of the request that used it, and a thread that ends leaves none that the
// purges miss.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/files/file_rename.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

// How many of the process's descriptors that a connection opens are open on
// `path` (or on a name that starts with it: its journal and shared index):
// those opened for writing.  A look at whether a host holds the store (a
// process that is not the root's owner makes one before it folds a journal
// in) keeps a descriptor of its own, read only, to the process's end, as a
// close would let go of SQLite's locks of the file; it is no connection.
int descriptors_on(const std::string& path) {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return -1;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    char target[PATH_MAX];
    const std::string link = std::string("/proc/self/fd/") + e->d_name;
    ssize_t len = ::readlink(link.c_str(), target, sizeof target - 1);
    if (len <= 0) continue;
    target[len] = 0;
    if (std::string(target).rfind(path, 0) != 0) continue;
    const int flags = ::fcntl(std::atoi(e->d_name), F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) ++n;
  }
  ::closedir(d);
  return n;
}

class IdleConnectionsTest : public FilesTest {
 public:
  // A file of one record `key` with `data`, made and closed in a request of
  // its own (its connection left idle for the calling thread).
  void make(const std::string& name, const std::string& key, const std::string& data) {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(name, OpenMode::Output).ok()) << name;
    ASSERT_TRUE(f.write(rec(key, "", "", data).data()).ok());
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(scope.finish().ok());
  }
  // The data of record `key` as a request of the calling thread reads it,
  // or the status of the failed open or read.
  std::string read_in_request(const std::string& name, const std::string& key) {
    RequestScope scope;
    RecordFile f(test_spec());
    Status st = f.open(name, OpenMode::Input);
    if (!st.ok()) return "open " + std::string(st.str());
    std::string area = rec(key);
    st = f.read(area.data());
    f.close();
    scope.finish();
    if (!st.ok()) return "read " + std::string(st.str());
    return data_of(area);
  }
  void rewrite_elsewhere(const std::string& name, const std::string& key, const std::string& data) {
    std::thread t([&] {
      RequestScope scope;
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open(name, OpenMode::InputOutput).ok());
      std::string area = rec(key);
      ASSERT_TRUE(f.read(area.data()).ok());
      ASSERT_TRUE(f.rewrite(rec(key, "", area.substr(14, 4), data).data()).ok());
      ASSERT_TRUE(f.close().ok());
      ASSERT_TRUE(scope.finish().ok());
    });
    t.join();
  }
};

// The file a thread's last request read is changed under its idle
// connection in each way another request can: the next request of the
// thread reads what the file holds now.
TEST_F(IdleConnectionsTest, AFileChangedUnderAnIdleConnectionIsReadAsItStandsNow) {
  struct Case {
    const char* what;
    void (*change)(IdleConnectionsTest&);
    const char* read_a;  // what record K1 of A.DAT reads afterwards
  };
  const Case cases[] = {
      {"rewritten by another request",
       [](IdleConnectionsTest& t) { t.rewrite_elsewhere("D:\\DATA\\A.DAT", "K1", "CHANGED"); }, "CHANGED"},
      {"removed by another request and made anew",
       [](IdleConnectionsTest& t) {
         std::thread([] { ASSERT_TRUE(remove_file("D:\\DATA\\A.DAT").ok()); }).join();
         std::thread([&t] { t.make("D:\\DATA\\A.DAT", "K1", "MADE-ANEW"); }).join();
       },
       "MADE-ANEW"},
      {"replaced by a rename over it, by another request",
       [](IdleConnectionsTest&) {
         std::thread([] { ASSERT_TRUE(rename_file("D:\\DATA\\B.DAT", "D:\\DATA\\A.DAT").ok()); }).join();
       },
       "FROM-B"},
      {"removed by another request",
       [](IdleConnectionsTest&) {
         std::thread([] { ASSERT_TRUE(remove_file("D:\\DATA\\A.DAT").ok()); }).join();
       },
       "open 35"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make("D:\\DATA\\A.DAT", "K1", "FIRST");
    make("D:\\DATA\\B.DAT", "K1", "FROM-B");
    close_all();  // each file whole, its journal folded in (a rename moves the file alone)
    // Two requests in a row: the second takes the connection the first left idle.
    EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "FIRST");
    EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "FIRST");
    c.change(*this);
    EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), c.read_a);
    EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), c.read_a);
    for (const char* name : {"D:\\DATA\\A.DAT", "D:\\DATA\\B.DAT"}) remove_file(name);
  }
}

// Each purge closes the idle connections to the root's store, the calling
// thread's and another's alike: nothing is left open on the old data root,
// or at shutdown.
TEST_F(IdleConnectionsTest, PurgesCloseTheIdleConnectionsOfEveryThread) {
  const std::string a = local(store::kStoreFile);
  auto keep_on_two_threads = [&] {
    make("D:\\DATA\\A.DAT", "K1", "FIRST");
    std::thread([&] { EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "FIRST"); }).join();
    EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "FIRST");
  };

  // Shutdown: every connection closes, the last one folding the journal in.
  keep_on_two_threads();
  rewrite_elsewhere("D:\\DATA\\A.DAT", "K1", "SECOND");
  EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "SECOND");
  ASSERT_GT(descriptors_on(a), 0);
  const std::vector<KeptJournal> left = close_all();
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(descriptors_on(a), 0) << "a connection stayed open at shutdown";
  struct stat st;
  EXPECT_TRUE(::stat((a + "-wal").c_str(), &st) != 0 || st.st_size == 0) << "the journal was not folded in";
  EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "SECOND");

  // A new data root.
  ASSERT_TRUE(remove_file("D:\\DATA\\A.DAT").ok());
  keep_on_two_threads();
  ASSERT_GT(descriptors_on(a), 0);
  const std::string other = root_ + "-other";
  std::filesystem::create_directories(other);
  RuntimeConfig c;
  c.root = other;
  configure(c);
  EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "open 35");
  EXPECT_EQ(descriptors_on(a), 0) << "a connection into the old root stayed open";
  close_all();
  std::error_code ec;
  std::filesystem::remove_all(other, ec);
}

// An idle connection holds nothing of the request that used it: no read (the
// next request sees a change committed meanwhile) and no lock (another
// thread rewrites the record the last request read for update).
TEST_F(IdleConnectionsTest, AnIdleConnectionHoldsNoReadNorLockOfTheRequestThatUsedIt) {
  make("D:\\DATA\\A.DAT", "K1", "FIRST");
  for (int round = 0; round < 3; ++round) {
    {
      RequestScope scope;
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open("D:\\DATA\\A.DAT", OpenMode::InputOutput).ok());
      std::string area = rec("K1");
      ASSERT_TRUE(f.read(area.data()).ok());  // locks K1 until the next operation
      // The request ends with the handle open: its end closes it.
    }
    const std::string data = "ROUND" + std::to_string(round);
    rewrite_elsewhere("D:\\DATA\\A.DAT", "K1", data);
    EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), data);
  }
}

// A thread that ends leaves its idle connections where the purges find them.
TEST_F(IdleConnectionsTest, AThreadThatEndsLeavesNoConnectionThePurgesMiss) {
  const std::string a = local(store::kStoreFile);
  make("D:\\DATA\\A.DAT", "K1", "FIRST");
  close_all();
  for (int i = 0; i < 4; ++i)
    std::thread([&] { EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "FIRST"); }).join();
  EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "FIRST");
  EXPECT_TRUE(close_all().empty());
  EXPECT_EQ(descriptors_on(a), 0) << "a connection of an ended thread stayed open";
  EXPECT_EQ(read_in_request("D:\\DATA\\A.DAT", "K1"), "FIRST");
}

// More files in one request than a thread's share of the idle connections
// holds: each is read right, in this request and the next ones, in changing
// orders.
TEST_F(IdleConnectionsTest, ManyFilesInOneRequestAreEachReadRightInTheNextOnes) {
  const int files = 24;
  for (int i = 0; i < files; ++i) make("D:\\DATA\\F" + std::to_string(i) + ".DAT", "K1", "F" + std::to_string(i));
  for (int round = 0; round < 3; ++round) {
    RequestScope scope;
    std::vector<std::unique_ptr<RecordFile>> open;
    for (int n = 0; n < files; ++n) {
      const int i = round % 2 ? files - 1 - n : n;  // the order changes each round
      open.push_back(std::make_unique<RecordFile>(test_spec()));
      ASSERT_TRUE(open.back()->open("D:\\DATA\\F" + std::to_string(i) + ".DAT", OpenMode::Input).ok());
      std::string area = rec("K1");
      ASSERT_TRUE(open.back()->read(area.data()).ok());
      EXPECT_EQ(data_of(area), "F" + std::to_string(i)) << "round " << round;
    }
    for (auto& f : open) ASSERT_TRUE(f->close().ok());
    ASSERT_TRUE(scope.finish().ok());
  }
}

}  // namespace
}  // namespace ips::files::testing
