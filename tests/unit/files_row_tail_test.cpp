// A record's row in the root's store leaves off the blanks that end the
// record past its last key, and every read gives them back: the row's
// length for records of each kind of tail, the record read back byte for
// byte, and a rewrite that blanks the tail.  And a value of an alternate key
// without duplicates is refused to a new record while the store holds it,
// and taken once the request has removed its holder.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kFile = "D:\\DATA\\TAIL.DAT";

class RowTailTest : public FilesTest {
 protected:
  // The length of the row of the record of prime key `prime` (-1: none).
  int row_length(const std::string& prime) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2((root_ + "/.ips-store").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT length(r.data) FROM ips_keys k JOIN ips_records r ON r.id = k.id "
                                 "WHERE k.k = 0 AND k.v = ?1 AND k.s = 0",
                                 -1, &s, nullptr),
              SQLITE_OK);
    const std::string key = fit(prime, 8);
    sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
  }
};

TEST_F(RowTailTest, ARowLeavesOffTheBlanksPastTheLastKeyAndAReadGivesThemBack) {
  // The keys end at byte 18 (test_spec).
  struct Case {
    const char* what;
    std::string record;
    int row;
  };
  const std::vector<Case> cases = {
      {"all blank past the keys", rec("A1", "X1", "U1"), 18},
      {"a word, then blanks", rec("A2", "X1", "U2", "XYZ"), 21},
      {"blanks between words", rec("A3", "X1", "U3", "X   Y"), 23},
      {"the last key ends in blanks", rec("A4", "X1", "U "), 18},
      {"the last byte set", rec("A5", "X1", "U5", std::string(21, ' ') + "Z"), 40},
      {"low values past the keys", rec("A6", "X1", "U6", std::string(22, '\0')), 40},
  };
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::Output).ok());
    for (const Case& c : cases) ASSERT_TRUE(f.write(c.record.data()).successful()) << c.what;
    ASSERT_TRUE(f.close().ok());
  }
  for (const Case& c : cases) {
    EXPECT_EQ(row_length(c.record.substr(0, 8)), c.row) << c.what;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::Input).ok());
    std::string area = c.record.substr(0, 8) + std::string(32, '#');
    ASSERT_EQ(f.read(area.data()).str(), "00") << c.what;
    EXPECT_EQ(area, c.record) << c.what;
    // Along an alternate key, in key order.
    std::string by_alt = std::string(8, '#') + c.record.substr(8, 6) + std::string(26, '#');
    ASSERT_TRUE(f.read(by_alt.data(), 1).successful()) << c.what;
    ASSERT_TRUE(f.close().ok());
  }
  // Blanked past the keys by a rewrite: the row is cut back, the record
  // reads as rewritten.
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::InputOutput).ok());
    std::string area = cases[4].record;
    ASSERT_EQ(f.read(area.data()).str(), "00");
    area.replace(18, 22, std::string(22, ' '));
    ASSERT_EQ(f.rewrite(area.data()).str(), "00");
    ASSERT_TRUE(f.close().ok());
  }
  EXPECT_EQ(row_length("A5"), 18);
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kFile, OpenMode::Input).ok());
  std::string area = fit("A5", 40);
  ASSERT_EQ(f.read(area.data()).str(), "00");
  EXPECT_EQ(area, rec("A5", "X1", "U5"));
  ASSERT_TRUE(f.close().ok());
}

TEST_F(RowTailTest, AUniqueAlternateValueIsRefusedWhileHeldAndTakenOnceItsHolderIsRemoved) {
  {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::Output).ok());
    ASSERT_TRUE(f.write(rec("A1", "X1", "U1").data()).ok());
    ASSERT_TRUE(f.close().ok());
  }
  {
    RequestScope scope;
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::InputOutput).ok());
    // A new record, nothing pending: the store's key refuses it.
    EXPECT_EQ(f.write(rec("B1", "Y1", "U1").data()).str(), "22");
    EXPECT_EQ(f.write(rec("B2", "Y2", "U2").data()).str(), "00");
    // A new record after another new one: still refused.
    EXPECT_EQ(f.write(rec("B3", "Y3", "U1").data()).str(), "22");
    // Its holder removed by the request: the value is free for it.
    std::string holder = fit("A1", 40);
    ASSERT_EQ(f.read(holder.data()).str(), "00");
    ASSERT_EQ(f.erase(holder.data()).str(), "00");
    EXPECT_EQ(f.write(rec("B4", "Y4", "U1").data()).str(), "00");
    ASSERT_TRUE(f.close().ok());
    ASSERT_TRUE(scope.commit().ok());
  }
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kFile, OpenMode::Input).ok());
  std::string by_alt = std::string(14, ' ') + fit("U1", 4) + std::string(22, ' ');
  ASSERT_EQ(f.read(by_alt.data(), 2).str(), "00");
  EXPECT_EQ(prime_of(by_alt), "B4");
  std::string gone = fit("A1", 40);
  EXPECT_EQ(f.read(gone.data()).str(), "23");
  ASSERT_TRUE(f.close().ok());
}

}  // namespace
}  // namespace ips::files::testing
