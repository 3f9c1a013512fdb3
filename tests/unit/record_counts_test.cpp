// The records a thread reads and writes, counted by length class and as
// read, new or changed, and what the batch benchmarks' yardstick makes of
// the counts: the workload of a measurement at one length and the runtime's
// time for a tally's records.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/record_counts.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

// Between two powers of two there are eight equal steps. From 1024 to 2048 a step is 128, so 1921
// to 2048 share a class, and 2049 starts the steps of 256 with 2304 as its bound. Lengths up to 9
// share the first class, and those above 131072 fall in the last.
TEST(LengthClasses, ARecordLengthFallsInTheClassOfItsEighthOfAPowerOfTwo) {
  struct Case {
    uint32_t length, upper;
  } cases[] = {
      {1, 9},         {9, 9},         {10, 10},       {16, 16},       {17, 18},     {40, 40},
      {1921, 2048},   {2000, 2048},   {2048, 2048},   {2049, 2304},   {20480, 20480},
      {20481, 22528}, {32760, 32768}, {32769, 36864}, {131072, 131072}, {400000, 131072},
  };
  for (const Case& c : cases)
    EXPECT_EQ(length_class_upper(length_class(c.length)), c.upper) << "length " << c.length;
  EXPECT_NE(length_class(2000), length_class(32760));
  EXPECT_NE(length_class(20480), length_class(32760));
}

TEST(LengthClasses, EveryLengthIsAtMostAnEighthBelowItsClassesUpperBound) {
  int previous = 0;
  for (uint32_t length = 1; length <= 131072; ++length) {
    const int c = length_class(length);
    // Classes never go down as the length grows, so a class number can also serve as an order of
    // lengths.
    ASSERT_GE(c, previous) << length;
    ASSERT_LT(c, kLengthClasses) << length;
    const uint32_t upper = length_class_upper(c);
    ASSERT_GE(upper, length) << length;
    // The first class is left out because its bound of 9 is far more than an eighth above a length
    // of 1.
    if (length > 9) {
      // The bound in whole numbers: 2049 has the upper bound 2304, and 2304 * 8 = 18432 is within
      // 2049 * 9 + 7 = 18448. The 7 allows for rounding up to a whole byte.
      ASSERT_LE(upper * 8, length * 9 + 7) << length;
    }
    if (c > 0) {
      // The class below must end short of this length. Together with the check of the upper bound,
      // this makes the class the smallest one that fits.
      ASSERT_LT(length_class_upper(c - 1), length) << length;
    }
    previous = c;
  }
}

// The count is the workload's bytes divided by the length, rounded down, then held between 200 and
// 20000. 40000000 / 2048 gives 19531, a length of 32 is cut to 20000, and 400000 would give 100
// and is raised to 200.
TEST(LengthWorkload, AMeasurementWritesAboutFortyMegabytesWithinItsBounds) {
  struct Case {
    uint32_t length;
    long records;
  } cases[] = {{32, 20000}, {2000, 20000}, {2048, 19531}, {20480, 1953}, {32768, 1220}, {131072, 305}, {400000, 200}};
  for (const Case& c : cases) EXPECT_EQ(workload_records(c.length), c.records) << "length " << c.length;
  for (int c = 0; c < kLengthClasses; ++c) {
    const uint32_t length = measured_length(c);
    ASSERT_GE(length, 32u);
    // The minimum of 200 records can exceed the workload, as 400000 * 200 does. No class's
    // measured length may be long enough for that.
    ASSERT_LE(workload_records(length) * static_cast<long>(length), kWorkloadBytes) << length;
  }
}

TEST(LengthWorkload, TheRuntimesTimeAddsEachClassAtItsOwnRates) {
  RecordCounts n;
  n.by_length[length_class(2000)] = {100, 50, 20};   // reads, new, changed
  n.by_length[length_class(32760)] = {10, 0, 4};
  std::vector<int> asked;
  // The rates come back by reference, so they are static here and outlive the call.
  const double seconds = runtime_seconds_by_length(n, [&](int c) -> const LengthRates& {
    asked.push_back(c);
    static const LengthRates short_rates{1000, 500, 200}, long_rates{100, 50, 20};
    return c == length_class(2000) ? short_rates : long_rates;
  });
  // 100/1000 + 50/500 + 20/200, then 10/100 + 0/50 + 4/20.
  EXPECT_NEAR(seconds, 0.3 + 0.3, 1e-12);
  // Only classes with counts are asked for, each once and from the shortest up. Measuring rates
  // for a class nobody used would be wasted work.
  EXPECT_EQ(asked, (std::vector<int>{length_class(2000), length_class(32760)}));
}

TEST(LengthWorkload, ReadsThatFoundNoRecordCountAtTheMissRateOfTheirClass) {
  RecordCounts n;
  n.by_length[length_class(966)] = {10, 0, 0, 40};  // reads, new, changed, missed
  n.by_length[length_class(40)] = {0, 0, 0, 30};    // only misses: the class is asked all the same
  std::vector<int> asked;
  const double seconds = runtime_seconds_by_length(n, [&](int c) -> const LengthRates& {
    asked.push_back(c);
    static const LengthRates medium{100, 50, 20, 400}, small{1000, 500, 200, 300};  // read, insert, rewrite, miss
    return c == length_class(966) ? medium : small;
  });
  // 10/100 + 40/400, then 30/300.
  EXPECT_NEAR(seconds, 0.2 + 0.1, 1e-12);
  // The order follows the class, not the order in which the counts were filled in above.
  EXPECT_EQ(asked, (std::vector<int>{length_class(40), length_class(966)}));
}

class RecordCountsTest : public FilesTest {};

FileSpec spec_of_length(uint32_t length) {
  FileSpec s;
  s.record_length = length;
  // One unique key in the first ten bytes. The refused second "B" below depends on it.
  s.keys = {{0, 10, false}};
  return s;
}

std::string record_of_length(uint32_t length, const char* key) {
  std::string r(length, 'x');
  // The key is padded to the ten bytes it replaces, so the record keeps its length. The length
  // must be at least 10.
  r.replace(0, 10, fit(key, 10));
  return r;
}

TEST_F(RecordCountsTest, EachRecordCountsInItsLengthClassAsReadNewOrChanged) {
  for (uint32_t length : {40u, 2000u, 32760u}) {
    SCOPED_TRACE(length);
    const std::string name = "D:\\DATA\\LEN" + std::to_string(length) + ".DAT";
    const FileSpec spec = spec_of_length(length);
    // The thread's counts run on from earlier tests and lengths, so only the difference from this
    // snapshot is compared.
    const RecordCounts before = thread_record_counts();
    {
      RequestScope scope;
      RecordFile f(spec);
      ASSERT_TRUE(f.open(name, OpenMode::Output).ok());
      for (const char* k : {"A", "B", "C"}) ASSERT_TRUE(f.write(record_of_length(length, k).data()).successful());
      EXPECT_FALSE(f.write(record_of_length(length, "B").data()).successful());  // a duplicate: not counted
      ASSERT_TRUE(f.close().ok());
      ASSERT_TRUE(f.open(name, OpenMode::InputOutput).ok());
      std::string area = record_of_length(length, "A");
      ASSERT_TRUE(f.read(area.data()).ok());
      area = record_of_length(length, "B");
      ASSERT_TRUE(f.read(area.data()).ok());
      area = record_of_length(length, "Z");
      EXPECT_FALSE(f.read(area.data()).successful());  // not found: counted as a miss, not as a read
      area = record_of_length(length, "B");
      // Reading B again sets the position after the miss on Z, so the next sequential read gives
      // C.
      ASSERT_TRUE(f.read(area.data()).ok());
      ASSERT_TRUE(f.read_next(area.data()).successful());  // C
      ASSERT_TRUE(f.rewrite(area.data()).successful());
      std::string past = area;
      EXPECT_FALSE(f.read_next(past.data()).successful());  // the end: not counted
      area = record_of_length(length, "A");
      ASSERT_TRUE(f.erase(area.data()).successful());
      ASSERT_TRUE(f.close().ok());
      ASSERT_TRUE(scope.finish().ok());
    }
    const RecordCounts d = counts_between(before, thread_record_counts());
    EXPECT_EQ(d.read, 4u);
    // Three inserts, one rewrite and one erase. The total joins what the class keeps apart as 3
    // inserted and 2 changed.
    EXPECT_EQ(d.written, 5u);
    EXPECT_EQ(d.missed, 1u);
    const int c = length_class(length);
    for (int k = 0; k < kLengthClasses; ++k) {
      const LengthCounts& n = d.by_length[k];
      if (k == c) {
        EXPECT_EQ(n.read, 4u);
        EXPECT_EQ(n.inserted, 3u);
        EXPECT_EQ(n.changed, 2u);
        EXPECT_EQ(n.missed, 1u);
      } else {
        // The other classes must stay at zero, or a record would be timed at the rates of a length
        // it does not have.
        EXPECT_EQ(n.read + n.inserted + n.changed + n.missed, 0u) << "class " << k;
      }
    }
  }
}

TEST_F(RecordCountsTest, SequentialFilesCountTheirRecordsAndLinesToo) {
  const RecordCounts before = thread_record_counts();
  {
    RequestScope scope;
    FileSpec lines;
    lines.org = Organization::LineSequential;
    lines.record_length = 300;
    RecordFile f(lines);
    ASSERT_TRUE(f.open("D:\\DATA\\LINES.TXT", OpenMode::Output).ok());
    std::string line(300, ' ');
    line.replace(0, 5, "HELLO");
    ASSERT_TRUE(f.write(line.data()).ok());
    ASSERT_TRUE(f.write(line.data()).ok());
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(f.open("D:\\DATA\\LINES.TXT", OpenMode::Input).ok());
    // One of the two lines is read, so the count shows records delivered and not the file's
    // content.
    ASSERT_TRUE(f.read_next(line.data()).successful());
    ASSERT_TRUE(f.close().ok());

    FileSpec records;
    records.org = Organization::RecordSequential;
    records.record_length = 5000;
    RecordFile g(records);
    ASSERT_TRUE(g.open("D:\\DATA\\REC.DAT", OpenMode::Output).ok());
    std::string r(5000, 'r');
    ASSERT_TRUE(g.write(r.data()).ok());
    ASSERT_TRUE(g.close().ok());
    ASSERT_TRUE(g.open("D:\\DATA\\REC.DAT", OpenMode::InputOutput).ok());
    ASSERT_TRUE(g.read_next(r.data()).successful());
    // Without a key, the rewrite replaces the record just read, so the read before it is needed.
    // It counts as changed, not inserted.
    ASSERT_TRUE(g.rewrite(r.data()).ok());
    ASSERT_TRUE(g.close().ok());
    ASSERT_TRUE(scope.finish().ok());
  }
  const RecordCounts d = counts_between(before, thread_record_counts());
  EXPECT_EQ(d.read, 2u);
  // Two lines and one record written, and one record rewritten. Both organizations add to the same
  // thread's totals.
  EXPECT_EQ(d.written, 4u);
  const LengthCounts& line_class = d.by_length[length_class(300)];
  EXPECT_EQ(line_class.read, 1u);
  EXPECT_EQ(line_class.inserted, 2u);  // a line counts at the length given, however much of it is blank
  const LengthCounts& record_class = d.by_length[length_class(5000)];
  EXPECT_EQ(record_class.read, 1u);
  EXPECT_EQ(record_class.inserted, 1u);
  EXPECT_EQ(record_class.changed, 1u);
}

}  // namespace
}  // namespace ips::files::testing
