// The page size a new file gets from its record length, and what a rewrite
// of a record longer than a page writes: only the pages whose bytes change,
// the record read back whole from every part of it.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files/engine.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

class PageSizeTest : public FilesTest {};

FileSpec spec_of(uint32_t length) {
  FileSpec s;
  s.record_length = length;
  s.keys = {{0, 10, false}, {10, 6, true}};
  return s;
}

// Record n of `length` bytes: its key, an alternate key with duplicates,
// then `fill`, with the number spelled at the end.
std::string record_of(uint32_t length, long n, char fill) {
  char key[32];
  std::snprintf(key, sizeof key, "%010ld%06ld", n, n % 7);
  std::string r(length, fill);
  r.replace(0, 16, key);
  std::string tail = "#" + std::to_string(n) + "#";
  r.replace(length - tail.size(), tail.size(), tail);
  return r;
}

long page_size_seen_by_sqlite(const std::string& path) {
  const std::string answer = pragma_answer(path, "page_size");
  return answer.empty() || answer[0] < '0' || answer[0] > '9' ? -1 : std::atol(answer.c_str());
}

// A page holds a record whole up to 16 KiB; longer records go on 16 KiB
// pages, their tail on overflow pages.
TEST_F(PageSizeTest, ANewFilesPageHoldsItsRecordUpToSixteenKiB) {
  struct Row {
    uint32_t length;
    long page;
  };
  const Row rows[] = {{40, 4096},     {2000, 4096},   {6000, 8192},   {12072, 16384},
                      {16300, 16384}, {20232, 16384}, {32760, 16384}, {70000, 16384}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    const std::string name = "D:\\DATA\\P" + std::to_string(row.length) + ".DAT";
    RecordFile f(spec_of(row.length));
    ASSERT_TRUE(f.open(name, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(record_of(row.length, 1, 'a').data()).successful());
    ASSERT_TRUE(f.close().ok());
    EXPECT_EQ(page_size_seen_by_sqlite(local("D/DATA/P" + std::to_string(row.length) + ".DAT")), row.page);
  }
}

// Records of 32,760 bytes, one byte of each rewritten at a place of its
// own (the head on the leaf, the middle, the tail on the last overflow
// page): each reads back as rewritten, byte for byte, another request sees
// it, and the rewrites write about one 16 KiB page a record to the journal,
// not the record's whole page (on a 64 KiB page: 64 KiB a record).
TEST_F(PageSizeTest, ARewriteOfALongRecordWritesOnlyThePagesItChanges) {
  constexpr uint32_t kLength = 32760;
  constexpr long kRecords = 60;
  const std::string name = "D:\\DATA\\LONG.DAT";
  {
    RecordFile f(spec_of(kLength));
    ASSERT_TRUE(f.open(name, OpenMode::Output).ok());
    for (long n = 0; n < kRecords; ++n) ASSERT_TRUE(f.write(record_of(kLength, n, 'o').data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
  const size_t places[] = {100, 9000, 16500, 24000, kLength - 20};
  auto rewritten = [&](long n) {
    std::string r = record_of(kLength, n, 'o');
    r[places[n % 5]] = 'X';
    return r;
  };
  default_engine().wait_for_checkpoints();
  const long long before = bytes_written_by_process();
  {
    RequestScope writer;
    RecordFile f(spec_of(kLength));
    ASSERT_TRUE(f.open(name, OpenMode::InputOutput).ok());
    for (long n = 0; n < kRecords; ++n) {
      std::string r = record_of(kLength, n, ' ');
      ASSERT_TRUE(f.read(r.data()).ok()) << n;
      ASSERT_TRUE(f.rewrite(rewritten(n).data()).successful()) << n;
    }
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(writer.commit().ok());
  }
  default_engine().wait_for_checkpoints();
  const long long written = bytes_written_by_process() - before;
  ASSERT_GE(before, 0);
  // One changed 16 KiB page a record is some 1 MB (0.9 MB measured);
  // 64 KiB pages made it 3.9 MB.
  EXPECT_LT(written, 2LL * 1000 * 1000) << written;

  RequestScope reader;
  RecordFile g(spec_of(kLength));
  ASSERT_TRUE(g.open(name, OpenMode::Input).ok());
  for (long n = 0; n < kRecords; ++n) {
    std::string r = record_of(kLength, n, ' ');
    ASSERT_TRUE(g.read(r.data()).ok()) << n;
    ASSERT_EQ(r, rewritten(n)) << n;
  }
  ASSERT_TRUE(g.close().ok());
  EXPECT_EQ(integrity_check(local("D/DATA/LONG.DAT")), "ok");
}

}  // namespace
}  // namespace ips::files::testing
