// The rules of the runtime as tables of sequences: each row opens, reads,
// starts, writes, rewrites, deletes and closes on a file of its own, with
// the status (and the record read) expected at each step, and the file's
// records afterwards.  Access modes (rewrite and delete by key, the
// sequential-access "43" and "21"), optional files ("05"), and the "02" of
// reads along an alternate key with duplicates.
#include <fstream>
#include <sstream>

#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kFile = "D:\\DATA\\RULES.DAT";

FileSpec spec(Access access, bool optional = false) {
  FileSpec s = test_spec();
  s.access = access;
  s.optional = optional;
  return s;
}

struct Step {
  std::string op;      // "open io", "read A1", "read1 X1", "next", "rewrite A1 X1 new", ...
  std::string expect;  // "00", or "02 B1": the status and the prime key of the record read
};

struct Sequence {
  const char* what;
  FileSpec spec;
  bool seeded;  // the file holds A1 (X1), B1 (X1), C1 (X2), D1 (X1); else it is missing
  std::vector<Step> steps;
  // The file's records afterwards as "PRIME:data", in prime-key order
  // ({"missing"}: there is no file; empty: not looked at).
  std::vector<std::string> after = {};
};

class RulesTest : public FilesTest {
 protected:
  void seed() {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::Output).ok());
    for (const auto& [p, a] : std::vector<std::pair<std::string, std::string>>{
             {"A1", "X1"}, {"B1", "X1"}, {"C1", "X2"}, {"D1", "X1"}}) {
      std::string d = p;
      d[0] = static_cast<char>(d[0] - 'A' + 'a');
      ASSERT_TRUE(f.write(rec(p, a, "", d).data()).successful());
    }
    ASSERT_TRUE(f.close().ok());
  }

  static std::vector<std::string> contents() {
    if (!file_exists(kFile)) return {"missing"};
    RecordFile f(test_spec());
    std::vector<std::string> out;
    if (!f.open(kFile, OpenMode::Input).ok()) return {"cannot open"};
    std::string a = rec("");
    while (f.read_next(a.data()).successful()) out.push_back(prime_of(a) + ":" + data_of(a));
    return out;
  }

  // Runs one step on `f` with the record area `a`; what it answered.
  static std::string run(RecordFile& f, std::string& a, const std::string& step) {
    std::istringstream in(step);
    std::string op, x, y, z;
    in >> op >> x >> y >> z;
    Status st;
    bool reads = false;
    if (op == "open") {
      OpenMode m = x == "input" ? OpenMode::Input
                   : x == "output" ? OpenMode::Output
                   : x == "io"     ? OpenMode::InputOutput
                                   : OpenMode::Extend;
      st = f.open(kFile, m);
    } else if (op == "close") {
      st = f.close();
    } else if (op == "read" || op == "read1") {
      a = op == "read" ? rec(x) : rec("", x);
      st = f.read(a.data(), op == "read" ? 0 : 1);
      reads = true;
    } else if (op == "next" || op == "previous") {
      st = op == "next" ? f.read_next(a.data()) : f.read_previous(a.data());
      reads = true;
    } else if (op == "start") {  // start KEY RELATION VALUE
      const int key = x == "1" ? 1 : 0;
      Relation rel = y == "=" ? Relation::Equal : y == ">=" ? Relation::GreaterEqual
                   : y == ">" ? Relation::Greater : y == "<" ? Relation::Less : Relation::LessEqual;
      a = key == 0 ? rec(z) : rec("", z);
      st = f.start(a.data(), key, rel, static_cast<uint32_t>(z.size()));
    } else if (op == "write" || op == "rewrite") {  // PRIME ALT1 DATA
      a = rec(x, y, "", z);
      st = op == "write" ? f.write(a.data()) : f.rewrite(a.data());
    } else if (op == "delete") {
      a = rec(x);
      st = f.erase(a.data());
    } else {
      return "unknown step";
    }
    std::string got(st.str());
    if (reads && st.successful()) got += " " + prime_of(a);
    return got;
  }

  void run_all(const std::vector<Sequence>& table) {
    for (const Sequence& s : table) {
      SCOPED_TRACE(s.what);
      TearDown();
      SetUp();
      if (s.seeded) seed();
      {
        RecordFile f(s.spec);
        std::string a = rec("");
        for (const Step& step : s.steps) {
          std::string expect = step.expect;
          if (expect.size() == 2 && (step.op == "next" || step.op == "previous" || step.op.rfind("read", 0) == 0) &&
              Status(expect[0], expect[1]).successful())
            ADD_FAILURE() << "a successful read names the record it read: " << step.op;
          EXPECT_EQ(run(f, a, step.op), expect) << s.what << ": " << step.op;
        }
      }
      if (!s.after.empty()) {
        EXPECT_EQ(contents(), s.after) << s.what;
      }
    }
  }
};

const std::vector<std::string> kSeed = {"A1:a1", "B1:b1", "C1:c1", "D1:d1"};

// Random and dynamic access: a rewrite or delete acts on the record whose
// prime key is in the area, read before or not.
TEST_F(RulesTest, RandomAndDynamicAccessRewriteAndDeleteByKey) {
  for (Access access : {Access::Random, Access::Dynamic}) {
    SCOPED_TRACE(access == Access::Random ? "random" : "dynamic");
    const FileSpec s = spec(access);
    run_all({
        {"rewrite without a read", s, true,
         {{"open io", "00"}, {"rewrite A1 X1 new", "00"}, {"close", "00"}},
         {"A1:new", "B1:b1", "C1:c1", "D1:d1"}},
        {"rewrite of an absent key without a read", s, true,
         {{"open io", "00"}, {"rewrite Z9 X1 new", "23"}, {"close", "00"}}, kSeed},
        {"delete without a read", s, true,
         {{"open io", "00"}, {"delete B1", "00"}, {"close", "00"}},
         {"A1:a1", "C1:c1", "D1:d1"}},
        {"delete of an absent key", s, true, {{"open io", "00"}, {"delete Z9", "23"}}, kSeed},
        {"write, on a duplicate key rewrite", s, true,
         {{"open io", "00"}, {"write A1 X1 again", "22"}, {"rewrite A1 X1 again", "00"}, {"close", "00"}},
         {"A1:again", "B1:b1", "C1:c1", "D1:d1"}},
        {"rewrite of another record than the one read", s, true,
         {{"open io", "00"}, {"read B1", "00 B1"}, {"rewrite A1 X1 other", "00"}, {"close", "00"}},
         {"A1:other", "B1:b1", "C1:c1", "D1:d1"}},
        {"rewrite after a failed read", s, true,
         {{"open io", "00"}, {"read Z9", "23"}, {"rewrite C1 X2 new", "00"}},
         {"A1:a1", "B1:b1", "C1:new", "D1:d1"}},
        {"second delete after one read", s, true,
         {{"open io", "00"}, {"read A1", "00 A1"}, {"delete A1", "00"}, {"delete A1", "23"}},
         {"B1:b1", "C1:c1", "D1:d1"}},
        {"rewrite after a read and a write", s, true,
         {{"open io", "00"}, {"read A1", "00 A1"}, {"write E1 X3 e1", "00"}, {"rewrite A1 X1 new", "00"}},
         {"A1:new", "B1:b1", "C1:c1", "D1:d1", "E1:e1"}},
        {"writes out of key order", s, false,
         {{"open output", "00"}, {"write B1 X1 b", "00"}, {"write A1 X1 a", "02"}, {"close", "00"}},
         {"A1:a", "B1:b"}},
        {"rewrite of a file open for input", s, true, {{"open input", "00"}, {"rewrite A1 X1 new", "49"}}, kSeed},
        {"delete from a file open for extend", s, true, {{"open extend", "00"}, {"delete A1", "49"}}, kSeed},
    });
  }
}

// A rewrite of the record just read, its keys unchanged, goes to the place
// the read found it in, but only while that place still holds the record:
// after a delete the next write takes the last record's place again.
TEST_F(RulesTest, ARewriteAfterAReadChangesOnlyTheRecordOfItsKey) {
  struct Case {
    const char* what;
    const char* written;  // the prime key written after the delete, with the keys of the one read
    const char* status;   // of the rewrite
    std::vector<std::string> after;
  };
  for (const Case& c : {Case{"no delete", "", "00", {"A1:a1", "B1:b1", "C1:c1", "D1:new"}},
                        Case{"deleted, another written", "E1", "23", {"A1:a1", "B1:b1", "C1:c1", "E1:e1"}},
                        Case{"deleted, written again", "D1", "00", {"A1:a1", "B1:b1", "C1:c1", "D1:new"}}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    seed();
    {
      RequestScope scope;
      RecordFile f(spec(Access::Dynamic));
      ASSERT_TRUE(f.open(kFile, OpenMode::InputOutput).ok());
      std::string area = rec("D1");
      ASSERT_TRUE(f.read(area.data()).ok());
      if (*c.written) {
        ASSERT_TRUE(f.erase(area.data()).ok());
        std::string other = area;
        other.replace(0, 2, c.written);
        other.replace(18, 2, std::string(c.written) == "E1" ? "e1" : "d1");
        ASSERT_TRUE(f.write(other.data()).successful());
      }
      area.replace(18, 3, "new");
      EXPECT_EQ(std::string(f.rewrite(area.data()).str()), c.status);
      ASSERT_TRUE(f.close().ok());
    }
    EXPECT_EQ(contents(), c.after);
  }
}

// Sequential access: a rewrite or delete acts on the record just read
// ("43" without it); the prime key may not change ("21"); output and extend
// write in ascending prime-key order ("21").
TEST_F(RulesTest, SequentialAccessNeedsTheReadAndTheOrder) {
  const FileSpec s = spec(Access::Sequential);
  run_all({
      {"rewrite without a read", s, true, {{"open io", "00"}, {"rewrite A1 X1 new", "43"}}, kSeed},
      {"delete without a read", s, true, {{"open io", "00"}, {"delete A1", "43"}}, kSeed},
      {"rewrite after a read", s, true,
       {{"open io", "00"}, {"read A1", "00 A1"}, {"rewrite A1 X1 new", "00"}, {"rewrite A1 X1 more", "43"}},
       {"A1:new", "B1:b1", "C1:c1", "D1:d1"}},
      {"rewrite with another prime key than the one read", s, true,
       {{"open io", "00"}, {"read A1", "00 A1"}, {"rewrite B1 X1 new", "21"}, {"rewrite A1 X1 new", "43"}},
       kSeed},
      {"delete removes the record read, whatever the area holds", s, true,
       {{"open io", "00"}, {"next", "00 A1"}, {"next", "00 B1"}, {"delete A1", "00"}, {"delete A1", "43"}},
       {"A1:a1", "C1:c1", "D1:d1"}},
      {"start, read next, rewrite", s, true,
       {{"open io", "00"}, {"start 0 >= C", "00"}, {"next", "00 C1"}, {"rewrite C1 X2 new", "00"}},
       {"A1:a1", "B1:b1", "C1:new", "D1:d1"}},
      {"rewrite after a failed read", s, true,
       {{"open io", "00"}, {"read Z9", "23"}, {"rewrite A1 X1 new", "43"}}, kSeed},
      {"output writes in ascending order", s, false,
       {{"open output", "00"},
        {"write B1 X1 b", "00"},
        {"write A1 X1 a", "21"},
        {"write B1 X1 b", "21"},
        {"write C1 X1 c", "02"},
        {"close", "00"}},
       {"B1:b", "C1:c"}},
      {"extend writes above the file's highest key", s, true,
       {{"open extend", "00"},
        {"write C2 X1 c2", "21"},
        {"write D1 X1 d", "21"},
        {"write E1 X1 e1", "02"},
        {"write E0 X1 e0", "21"},
        {"write F1 X1 f1", "02"},
        {"close", "00"}},
       {"A1:a1", "B1:b1", "C1:c1", "D1:d1", "E1:e1", "F1:f1"}},
      {"extend of an empty file", s, false,
       {{"open output", "00"}, {"close", "00"}, {"open extend", "00"}, {"write B1 X1 b", "00"},
        {"write A1 X2 a", "21"}},
       {"B1:b"}},
      {"a second open starts its order afresh", s, false,
       {{"open output", "00"}, {"write B1 X1 b", "00"}, {"close", "00"}, {"open extend", "00"},
        {"write A1 X1 a", "21"}, {"write C1 X2 c", "00"}},
       {"B1:b", "C1:c"}},
  });
}

// OPTIONAL: a missing optional file opens for input with "05" and reads as
// empty; update and extend make it ("05").  A file that is not optional
// answers "35" in every mode but output.
TEST_F(RulesTest, OptionalFiles) {
  const FileSpec plain = spec(Access::Dynamic);
  const FileSpec optional = spec(Access::Dynamic, true);
  run_all({
      {"input of a missing file", plain, false, {{"open input", "35"}, {"close", "42"}}, {"missing"}},
      {"update of a missing file", plain, false, {{"open io", "35"}}, {"missing"}},
      {"extend of a missing file", plain, false, {{"open extend", "35"}}, {"missing"}},
      {"output of a missing file", plain, false, {{"open output", "00"}, {"close", "00"}}, {}},
      {"input of a missing optional file reads at end", optional, false,
       {{"open input", "05"}, {"next", "10"}, {"next", "46"}, {"close", "00"}},
       {"missing"}},
      {"input of a missing optional file finds no key", optional, false,
       {{"open input", "05"},
        {"read A1", "23"},
        {"read1 X1", "23"},
        {"start 0 >= A", "23"},
        {"next", "46"},
        {"write A1 X1 a", "48"},
        {"rewrite A1 X1 a", "49"},
        {"close", "00"}},
       {"missing"}},
      {"update of a missing optional file makes it", optional, false,
       {{"open io", "05"}, {"read A1", "23"}, {"write A1 X1 a", "00"}, {"close", "00"}, {"open input", "00"},
        {"next", "00 A1"}},
       {"A1:a"}},
      {"extend of a missing optional file makes it", optional, false,
       {{"open extend", "05"}, {"write B1 X1 b", "00"}, {"close", "00"}},
       {"B1:b"}},
      {"output of a missing optional file", optional, false, {{"open output", "00"}, {"close", "00"}}, {}},
      {"an optional file that is there opens as any other", optional, true,
       {{"open input", "00"}, {"close", "00"}, {"open io", "00"}, {"close", "00"}, {"open extend", "00"}},
       kSeed},
  });
}

// "02": a read along an alternate key with duplicates, by key or next (or
// previous), when the next record in the reading direction has the same
// value; "00" for the last of its group.  Reads along the prime key and a
// unique key never answer "02".
TEST_F(RulesTest, DuplicateAlternateKeyReadsAnswer02) {
  const FileSpec s = spec(Access::Dynamic);
  // Alternate key 1 order: X1 A1 B1 D1, then X2 C1.
  run_all({
      {"read by the key and on along it", s, true,
       {{"open input", "00"},
        {"read1 X1", "02 A1"},
        {"next", "02 B1"},
        {"next", "00 D1"},
        {"next", "00 C1"},
        {"next", "10"}}},
      {"a value without duplicates", s, true, {{"open input", "00"}, {"read1 X2", "00 C1"}}},
      {"start, then reads along the group", s, true,
       {{"open input", "00"}, {"start 1 = X1", "00"}, {"next", "02 A1"}, {"next", "02 B1"}, {"next", "00 D1"}}},
      {"start within the value's place", s, true,
       {{"open input", "00"}, {"start 1 > X1", "00"}, {"next", "00 C1"}}},
      {"read previous looks at the record before", s, true,
       {{"open input", "00"},
        {"start 1 <= X1", "00"},
        {"previous", "02 D1"},
        {"previous", "02 B1"},
        {"previous", "00 A1"},
        {"previous", "10"}}},
      {"the prime key never", s, true,
       {{"open input", "00"}, {"read A1", "00 A1"}, {"next", "00 B1"}, {"next", "00 C1"}}},
      {"reads for update too, and the group as it stands", s, true,
       {{"open io", "00"},
        {"read1 X1", "02 A1"},
        {"rewrite B1 X2 moved", "02"},
        {"read1 X1", "02 A1"},
        {"next", "00 D1"},
        {"next", "02 C1"},
        {"next", "00 B1"},
        {"delete D1", "00"},
        {"read1 X1", "00 A1"}},
       {"A1:a1", "B1:moved", "C1:c1"}},
  });
}

// The unique alternate key never answers "02".
TEST_F(RulesTest, UniqueAlternateKeyReadsAnswer00) {
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kFile, OpenMode::Output).ok());
  ASSERT_TRUE(f.write(rec("A1", "X1", "U1").data()).ok());
  ASSERT_TRUE(f.write(rec("B1", "X2", "U2").data()).ok());
  ASSERT_TRUE(f.close().ok());
  ASSERT_TRUE(f.open(kFile, OpenMode::Input).ok());
  std::string a = rec("", "", "U1");
  EXPECT_EQ(f.read(a.data(), 2).str(), "00");
  EXPECT_EQ(f.read_next(a.data()).str(), "00");
  EXPECT_EQ(prime_of(a), "B1");
}

// Optional sequential files: input of a missing one reads at end, extend
// and update make it.
TEST_F(RulesTest, OptionalSequentialFiles) {
  struct Case {
    Organization org;
    OpenMode mode;
    bool optional;
    const char* open;  // the open's status
    const char* read;  // then a read's (input) or whether the file is there ("made", "none")
  };
  const Case cases[] = {
      {Organization::LineSequential, OpenMode::Input, true, "05", "10"},
      {Organization::LineSequential, OpenMode::Extend, true, "05", "made"},
      {Organization::LineSequential, OpenMode::Extend, false, "35", "none"},
      {Organization::LineSequential, OpenMode::Input, false, "35", "none"},
      {Organization::RecordSequential, OpenMode::Input, true, "05", "10"},
      {Organization::RecordSequential, OpenMode::Extend, true, "05", "made"},
      {Organization::RecordSequential, OpenMode::InputOutput, true, "05", "made"},
      {Organization::RecordSequential, OpenMode::InputOutput, false, "35", "none"},
      {Organization::RecordSequential, OpenMode::Extend, false, "35", "none"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "D:\\SEQ\\F" + std::to_string(n++) + ".TXT";
    SCOPED_TRACE(name);
    FileSpec s{c.org, 10, {}};
    s.optional = c.optional;
    RecordFile f(s);
    EXPECT_EQ(f.open(name, c.mode).str(), c.open);
    std::string a(10, ' ');
    if (c.mode == OpenMode::Input && f.is_open()) {
      EXPECT_EQ(f.read_next(a.data()).str(), c.read);
      EXPECT_EQ(f.read_next(a.data()).str(), "46");
    } else if (f.is_open()) {
      if (c.mode == OpenMode::InputOutput) {
        EXPECT_EQ(f.read_next(a.data()).str(), "10");
      } else {
        EXPECT_EQ(f.write(std::string(10, 'x').data()).str(), "00");
      }
    }
    if (f.is_open()) {
      EXPECT_EQ(f.close().str(), "00");
    }
    EXPECT_EQ(file_exists(name), std::string(c.read) == "made");
  }
}

}  // namespace
}  // namespace ips::files::testing
