// Work files: an indexed file a request takes as its own work file is made
// anew at its open for output, with nothing beside it on disk, its
// connection closed when the request lets go of it; the request's other
// opens share it, and what it leaves is an ordinary indexed file to the
// requests after it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/work_files.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kWork = "C:\\ZELTRIO\\TEMP\\ADMINGA000101.TMP";
const std::string kWorkLocal = "C/ZELTRIO/TEMP/ADMINGA000101.TMP";

class WorkFileTest : public FilesTest {
 protected:
  bool exists(const std::string& rel) const {
    struct stat st;
    return ::stat(local(rel).c_str(), &st) == 0;
  }
  // What lies beside the file on disk: its journal, its shared memory.
  std::vector<std::string> beside() const {
    std::vector<std::string> found;
    for (const char* side : {"-journal", "-wal", "-shm"})
      if (exists(kWorkLocal + side)) found.push_back(side);
    return found;
  }
  // The journal kind the file's header records: 1 a journal beside the
  // file while it is written (or kept in memory), 2 a write-ahead journal.
  int journal_kind() const {
    std::ifstream in(local(kWorkLocal), std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    return in ? header[18] : -1;
  }
  // The process's open descriptors on the file.
  int descriptors() const {
    int n = 0;
    char target[PATH_MAX];
    const std::string want = std::string(realpath(local(kWorkLocal).c_str(), target) ? target : "");
    DIR* d = ::opendir("/proc/self/fd");
    while (dirent* e = d ? ::readdir(d) : nullptr) {
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      ssize_t len = ::readlink(link.c_str(), target, sizeof target - 1);
      if (len <= 0) continue;
      target[len] = '\0';
      if (!want.empty() && want == target) ++n;
    }
    if (d) ::closedir(d);
    return n;
  }
  std::vector<std::string> primes_in(const std::string& name) {
    std::vector<std::string> primes;
    RecordFile f(test_spec());
    if (!f.open(name, OpenMode::Input).ok()) return {"(no open)"};
    std::string area(40, ' ');
    while (f.read_next(area.data()).successful()) primes.push_back(prime_of(area));
    f.close();
    return primes;
  }
};

// The road of a run's work file: taken, made for output and closed, opened
// for update and written, read back; nothing beside the file at any step,
// no descriptor left once the request ends, and the next request (a plain
// open) finds the records the request left.
TEST_F(WorkFileTest, AWorkFileHasNothingBesideItAndIsTheRequestsAlone) {
  {
    RequestScope request;
    take_as_work_file(kWork);
    RecordFile out(test_spec());
    ASSERT_TRUE(out.open(kWork, OpenMode::Output).ok());
    EXPECT_TRUE(beside().empty());
    ASSERT_TRUE(out.close().ok());
    RecordFile io(test_spec());
    ASSERT_TRUE(io.open(kWork, OpenMode::InputOutput).ok());
    for (const char* p : {"00000003", "00000001", "00000002"}) ASSERT_TRUE(io.write(rec(p).data()).successful());
    EXPECT_TRUE(beside().empty()) << beside().front();
    ASSERT_TRUE(io.erase(rec("00000002").data()).ok());
    ASSERT_TRUE(io.close().ok());
    EXPECT_TRUE(beside().empty());
    EXPECT_EQ(journal_kind(), 1);
    RecordFile again(test_spec());
    ASSERT_TRUE(again.open(kWork, OpenMode::Input).ok());
    std::string area(40, ' ');
    ASSERT_TRUE(again.read_next(area.data()).ok());
    EXPECT_EQ(prime_of(area), "00000001");
    ASSERT_TRUE(again.close().ok());
    EXPECT_EQ(descriptors(), 1);  // the request's link, until it ends
  }
  EXPECT_EQ(descriptors(), 0);
  EXPECT_TRUE(beside().empty());
  {
    RequestScope next;
    EXPECT_EQ(primes_in(kWork), (std::vector<std::string>{"00000001", "00000003"}));
  }
}

// What was under the name before is not read: a file of other bytes (left
// torn by a run that died), an indexed file with records, an indexed file
// that a pooled connection of this process still holds.  The output open
// makes the file anew each time and answers "00".
TEST_F(WorkFileTest, TheOpenForOutputMakesTheFileAnewWhateverWasThere) {
  struct Case {
    const char* what;
    void (*lay)(WorkFileTest&);
  };
  const Case cases[] = {
      {"other bytes", [](WorkFileTest& t) {
         std::filesystem::create_directories(t.local("C/ZELTRIO/TEMP"));
         std::ofstream(t.local(kWorkLocal), std::ios::binary) << std::string(9000, '\x5a');
       }},
      {"records and their journal", [](WorkFileTest&) {
         RequestScope earlier;
         RecordFile f(test_spec());
         ASSERT_TRUE(f.open(kWork, OpenMode::Output).ok());
         ASSERT_TRUE(f.write(rec("00000009").data()).successful());
         ASSERT_TRUE(f.close().ok());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.lay(*this);
    {
      RequestScope request;
      take_as_work_file(kWork);
      RecordFile out(test_spec());
      ASSERT_EQ(out.open(kWork, OpenMode::Output).str(), "00");
      ASSERT_TRUE(out.write(rec("00000004").data()).successful());
      ASSERT_TRUE(out.close().ok());
      EXPECT_TRUE(beside().empty());
    }
    RequestScope after;
    EXPECT_EQ(primes_in(kWork), std::vector<std::string>{"00000004"});
    ASSERT_EQ(remove_file(kWork).str(), "00");
  }
}

// The mark is for one open for output of one request: an output open in a
// later request, or a second one after the work file's connection was let
// go of, is a plain one (the file is one of the root's store, nothing under
// its own name on disk), and a mark that no open used ends with its request.
TEST_F(WorkFileTest, TheMarkEndsWithItsOpenOrItsRequest) {
  {
    RequestScope marked_only;
    take_as_work_file(kWork);
  }
  {
    RequestScope plain;
    RecordFile out(test_spec());
    ASSERT_TRUE(out.open(kWork, OpenMode::Output).ok());
    ASSERT_TRUE(out.write(rec("00000001").data()).successful());
    ASSERT_TRUE(out.close().ok());
  }
  EXPECT_EQ(journal_kind(), -1);
  {
    RequestScope request;
    take_as_work_file(kWork);
    RecordFile out(test_spec());
    ASSERT_TRUE(out.open(kWork, OpenMode::Output).ok());
    ASSERT_TRUE(out.close().ok());
    EXPECT_EQ(journal_kind(), 1);
    ASSERT_EQ(remove_file(kWork).str(), "00");  // lets go of the work file's connection
    RecordFile second(test_spec());
    ASSERT_TRUE(second.open(kWork, OpenMode::Output).ok());
    ASSERT_TRUE(second.write(rec("00000002").data()).successful());
    ASSERT_TRUE(second.close().ok());
    EXPECT_EQ(journal_kind(), -1);
  }
}

}  // namespace
}  // namespace ips::files::testing
