// The idle connections the runtime keeps: files opened once (a run's work
// files) neither pile up open nor crowd out the files in use.
#include <dirent.h>

#include <string>

#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

int open_descriptors() {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return -1;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') ++n;
  ::closedir(d);
  return n;
}

class PoolTest : public FilesTest {
 protected:
  void put(const std::string& name, const std::string& key) {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(name, OpenMode::Output).ok()) << name;
    ASSERT_TRUE(f.write(rec(key).data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
  void read_hot() {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\DATA\\HOT.DAT", OpenMode::Input).ok());
    std::string area = rec("H1");
    ASSERT_TRUE(f.read(area.data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
};

TEST_F(PoolTest, FilesOpenedOnceDoNotPileUpNorCrowdOutTheFileInUse) {
  put("D:\\DATA\\HOT.DAT", "H1");
  read_hot();
  const int before = open_descriptors();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 300; ++i) {
    put("D:\\TEMP\\WORK" + std::to_string(i) + ".DAT", "W1");
    read_hot();
  }
  // Each idle connection holds a few descriptors (the file, its journal and
  // its shared index): 300 files kept open would hold some 900.
  EXPECT_LT(open_descriptors() - before, 300);
  // The file read after every work file keeps its connection: reading it
  // again opens nothing.
  const int idle = open_descriptors();
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\DATA\\HOT.DAT", OpenMode::Input).ok());
    std::string area = rec("H1");
    ASSERT_TRUE(f.read(area.data()).ok());
    EXPECT_EQ(open_descriptors(), idle);
    ASSERT_TRUE(f.close().ok());
  }
}

// One request that makes a work file for each of many items, closing each
// before the next, while it keeps reading and writing a file in use: it holds
// a bounded number of connections, every work file keeps what was written to
// it, and the file in use keeps its connection.
TEST_F(PoolTest, ARequestMakingManyFilesHoldsABoundedNumberOfConnections) {
  put("D:\\DATA\\HOT.DAT", "H1");
  const int before = open_descriptors();
  {
    RequestScope scope;
    for (int i = 0; i < 300; ++i) {
      put("D:\\TEMP\\WORK" + std::to_string(i) + ".DAT", "W" + std::to_string(i));
      read_hot();
    }
    // 300 connections would hold some 900 descriptors; the request keeps
    // those of the files it closed last, the pool a bounded number more.
    EXPECT_LT(open_descriptors() - before, 450);
    // A work file given back is read again in the same request.
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\TEMP\\WORK3.DAT", OpenMode::InputOutput).ok());
    std::string area = rec("W3");
    ASSERT_TRUE(f.read(area.data()).ok());
    EXPECT_EQ(prime_of(area), "W3");
    ASSERT_TRUE(f.rewrite(rec("W3", "NEW").data()).ok());
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(scope.finish().ok());
  }
  for (int i : {0, 3, 150, 299}) {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open("D:\\TEMP\\WORK" + std::to_string(i) + ".DAT", OpenMode::Input).ok());
    std::string area = rec("W" + std::to_string(i));
    ASSERT_TRUE(f.read(area.data()).ok()) << i;
    EXPECT_EQ(area.substr(0, 14), rec("W" + std::to_string(i), i == 3 ? "NEW" : "").substr(0, 14));
    ASSERT_TRUE(f.close().ok());
  }
}

}  // namespace
}  // namespace ips::files::testing
