// Key order: start with every relation on prime and alternate keys,
// duplicates in the order written, read previous, and scans that go on while
// another handle of the request changes the file.
#include <thread>

#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kFile = "D:\\DATA\\ORDER.DAT";

using Keys = std::vector<std::string>;

class OrderTest : public FilesTest {
 protected:
  // Prime keys (written out of order) and alternate key 1 values.  The
  // duplicates of X1 are written in the order P5, P1, P3; "\xd1" sorts after
  // every ASCII letter (keys compare as unsigned bytes).
  void seed() {
    RecordFile f(test_spec());
    ASSERT_TRUE(f.open(kFile, OpenMode::Output).ok());
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"AB200000", "X2"}, {"P5", "X1"},       {"AA100000", "X3"}, {"P1", "X1"},
        {"AC100000", "X0"}, {"AB100000", "X4"}, {"P3", "X1"},       {"AA200000", "X5"},
        {"\xd1" "A", "\xd1"}};
    for (const auto& [p, a] : rows) ASSERT_TRUE(f.write(rec(p, a).data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
};

struct StartCase {
  int key;
  Relation rel;
  std::string value;  // placed at the key's offset
  uint32_t length;
  Keys expect;  // prime keys read next after the start (at most 4); {"23"} for none
};

TEST_F(OrderTest, StartRelationsOnPrimeAndAlternateKeys) {
  seed();
  const std::vector<StartCase> cases = {
      // prime key, partial and whole
      {0, Relation::Equal, "AB", 2, {"AB100000", "AB200000", "AC100000", "P1"}},
      {0, Relation::Equal, "AB3", 3, {"23"}},
      {0, Relation::Equal, "AA200000", 8, {"AA200000", "AB100000", "AB200000", "AC100000"}},
      {0, Relation::GreaterEqual, "AB", 2, {"AB100000", "AB200000", "AC100000", "P1"}},
      {0, Relation::GreaterEqual, "AB15", 4, {"AB200000", "AC100000", "P1", "P3"}},
      {0, Relation::GreaterEqual, "", 0, {"AA100000", "AA200000", "AB100000", "AB200000"}},
      {0, Relation::Greater, "AB", 2, {"AC100000", "P1", "P3", "P5"}},
      {0, Relation::Greater, "AA200000", 8, {"AB100000", "AB200000", "AC100000", "P1"}},
      {0, Relation::Greater, "Z", 1, {"\xd1" "A"}},
      {0, Relation::Greater, "\xd1", 1, {"23"}},
      {0, Relation::Less, "AB", 2, {"AA200000", "AB100000", "AB200000", "AC100000"}},
      {0, Relation::Less, "AA", 2, {"23"}},
      {0, Relation::Less, "P3", 8, {"P1", "P3", "P5", "\xd1" "A"}},
      {0, Relation::LessEqual, "AB", 2, {"AB200000", "AC100000", "P1", "P3"}},
      {0, Relation::LessEqual, "A", 1, {"AC100000", "P1", "P3", "P5"}},
      {0, Relation::LessEqual, "P3", 8, {"P3", "P5", "\xd1" "A"}},
      {0, Relation::LessEqual, "0", 1, {"23"}},
      // alternate key with duplicates: X0 AC1, X1 P5 P1 P3, X2 AB2, X3 AA1, X4 AB1, X5 AA2
      {1, Relation::Equal, "X1", 6, {"P5", "P1", "P3", "AB200000"}},
      {1, Relation::Equal, "X", 1, {"AC100000", "P5", "P1", "P3"}},
      {1, Relation::Equal, "X9", 2, {"23"}},
      {1, Relation::GreaterEqual, "X1", 2, {"P5", "P1", "P3", "AB200000"}},
      {1, Relation::Greater, "X1", 2, {"AB200000", "AA100000", "AB100000", "AA200000"}},
      {1, Relation::Greater, "X", 1, {"\xd1" "A"}},
      {1, Relation::Less, "X2", 2, {"P3", "AB200000", "AA100000", "AB100000"}},
      {1, Relation::Less, "X1", 6, {"AC100000", "P5", "P1", "P3"}},
      {1, Relation::LessEqual, "X1", 2, {"P3", "AB200000", "AA100000", "AB100000"}},
      {1, Relation::LessEqual, "W", 1, {"23"}},
      // alternate key without duplicates (values given to the records below)
  };
  const FileSpec spec = test_spec();
  RecordFile f(spec);
  ASSERT_TRUE(f.open(kFile, OpenMode::Input).ok());
  for (const StartCase& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + " value '" + c.value + "' length " +
                 std::to_string(c.length) + " relation " + std::to_string(static_cast<int>(c.rel)));
    std::string area = rec("");
    const KeySpec& ks = spec.keys[c.key];
    area.replace(ks.offset, ks.length, fit(c.value, ks.length));
    const std::string before = area;
    Status st = f.start(area.data(), c.key, c.rel, c.length);
    if (c.expect == Keys{"23"}) {
      EXPECT_EQ(st.str(), "23");
      EXPECT_EQ(f.read_next(area.data()).str(), "46");
      continue;
    }
    ASSERT_TRUE(st.ok()) << st.str();
    EXPECT_EQ(area, before) << "start leaves the record area alone";
    EXPECT_EQ(scan(f, c.expect.size()), c.expect);
  }
}

TEST_F(OrderTest, StartOnAUniqueAlternateKey) {
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kFile, OpenMode::Output).ok());
  for (const char* p : {"K1", "K2", "K3", "K4"}) {
    std::string u = std::string("U") + static_cast<char>('9' - (p[1] - '0'));  // U8 U7 U6 U5
    ASSERT_TRUE(f.write(rec(p, "", u).data()).successful());
  }
  ASSERT_TRUE(f.close().ok());
  ASSERT_TRUE(f.open(kFile, OpenMode::Input).ok());
  std::string a = rec("", "", "U6");
  ASSERT_TRUE(f.start(a.data(), 2, Relation::GreaterEqual, 4).ok());
  EXPECT_EQ(scan(f), (Keys{"K3", "K2", "K1"}));
  ASSERT_TRUE(f.start(a.data(), 2, Relation::Less, 4).ok());  // the last below "U6"
  EXPECT_EQ(scan(f), (Keys{"K4", "K3", "K2", "K1"}));
  EXPECT_EQ(f.start(a.data(), 2, Relation::Less, 1).str(), "23");
  a = rec("", "", "U7");
  ASSERT_TRUE(f.read(a.data(), 2).ok());
  EXPECT_EQ(prime_of(a), "K2");
  EXPECT_EQ(scan(f), (Keys{"K1"}));
}

TEST_F(OrderTest, DuplicatesComeBackInTheOrderWritten) {
  seed();
  RequestScope scope;
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kFile, OpenMode::InputOutput).ok());
  // Read by the alternate key gives the first written of its duplicates,
  // and read next goes on in that key's order.
  std::string a = rec("", "X1");
  ASSERT_EQ(f.read(a.data(), 1).str(), "02");  // more records carry X1
  EXPECT_EQ(prime_of(a), "P5");
  EXPECT_EQ(scan(f, 3), (Keys{"P1", "P3", "AB200000"}));
  // A rewrite that keeps the key keeps the place; one that changes it moves
  // the record to the end of its new duplicates, also when it comes back.
  a = rec("P1");
  ASSERT_TRUE(f.read(a.data()).ok());
  a.replace(18, 4, "data");
  ASSERT_TRUE(f.rewrite(a.data()).successful());
  a = rec("P5");
  ASSERT_TRUE(f.read(a.data()).ok());
  a.replace(8, 6, fit("X2", 6));
  ASSERT_EQ(f.rewrite(a.data()).str(), "02");
  a = rec("", "X1");
  ASSERT_TRUE(f.start(a.data(), 1, Relation::Equal, 2).ok());
  EXPECT_EQ(scan(f, 4), (Keys{"P1", "P3", "AB200000", "P5"}));
  a = rec("P5");
  ASSERT_TRUE(f.read(a.data()).ok());
  a.replace(8, 6, fit("X1", 6));
  ASSERT_EQ(f.rewrite(a.data()).str(), "02");
  // New records with the value go after all of them.
  ASSERT_EQ(f.write(rec("P0", "X1").data()).str(), "02");
  a = rec("", "X1");
  ASSERT_TRUE(f.start(a.data(), 1, Relation::Equal, 2).ok());
  EXPECT_EQ(scan(f, 5), (Keys{"P1", "P3", "P5", "P0", "AB200000"}));
  ASSERT_TRUE(f.close().ok());
  // The order is kept in the file: a new connection sees the same.
  RequestScope other;
  RecordFile g(test_spec());
  ASSERT_TRUE(g.open(kFile, OpenMode::Input).ok());
  a = rec("", "X1");
  ASSERT_EQ(g.read(a.data(), 1).str(), "02");
  EXPECT_EQ(prime_of(a), "P1");
  EXPECT_EQ(data_of(a), "data");
  EXPECT_EQ(scan(g, 3), (Keys{"P3", "P5", "P0"}));
}

TEST_F(OrderTest, ReadPreviousGoesBackFromThePosition) {
  seed();
  RecordFile f(test_spec());
  ASSERT_TRUE(f.open(kFile, OpenMode::Input).ok());
  std::string a = rec("P");
  ASSERT_TRUE(f.start(a.data(), 0, Relation::Less, 1).ok());
  Keys back;
  while (f.read_previous(a.data()).ok()) back.push_back(prime_of(a));
  EXPECT_EQ(back, (Keys{"AC100000", "AB200000", "AB100000", "AA200000", "AA100000"}));
  EXPECT_EQ(f.read_previous(a.data()).str(), "46");
  a = rec("P1");
  ASSERT_TRUE(f.read(a.data()).ok());
  ASSERT_TRUE(f.read_previous(a.data()).ok());
  EXPECT_EQ(prime_of(a), "AC100000");
  ASSERT_TRUE(f.read_next(a.data()).ok());
  EXPECT_EQ(prime_of(a), "P1");
}

TEST_F(OrderTest, ScanGoesOnWhileAnotherHandleOfTheRequestChangesTheFile) {
  RecordFile setup(test_spec());
  ASSERT_TRUE(setup.open(kFile, OpenMode::Output).ok());
  for (const char* p : {"K10", "K20", "K30", "K40", "K50", "K60"})
    ASSERT_TRUE(setup.write(rec(p, "G").data()).successful());
  ASSERT_TRUE(setup.close().ok());

  RequestScope scope;
  RecordFile in(test_spec()), upd(test_spec());
  ASSERT_TRUE(in.open(kFile, OpenMode::Input).ok());
  ASSERT_TRUE(upd.open(kFile, OpenMode::InputOutput).ok());
  Keys seen;
  std::string a = rec(""), u;
  auto change = [&](const std::string& key, const std::string& data) {
    u = rec(key);
    ASSERT_TRUE(upd.read(u.data()).ok()) << key;
    u.replace(18, 22, fit(data, 22));
    ASSERT_TRUE(upd.rewrite(u.data()).successful()) << key;
  };
  while (in.read_next(a.data()).ok()) {
    std::string key = prime_of(a);
    seen.push_back(key + ":" + data_of(a));
    change(key, "seen");  // the record just returned
    if (key == "K20") {
      u = rec("K40");  // ahead of the scan: gone before it gets there
      ASSERT_TRUE(upd.read(u.data()).ok());
      ASSERT_TRUE(upd.erase(u.data()).ok());
      ASSERT_TRUE(upd.write(rec("K45", "G", "", "new").data()).successful());  // ahead: met
      ASSERT_TRUE(upd.write(rec("K05", "G", "", "new").data()).successful());  // behind: not met
      change("K50", "ahead");
    }
    if (key == "K30") {  // the record just returned goes: the scan goes on after it
      u = rec("K30");
      ASSERT_TRUE(upd.read(u.data()).ok());
      ASSERT_TRUE(upd.erase(u.data()).ok());
    }
  }
  EXPECT_EQ(seen, (Keys{"K10:", "K20:", "K30:", "K45:new", "K50:ahead", "K60:"}));
  ASSERT_TRUE(in.close().ok());
  ASSERT_TRUE(in.open(kFile, OpenMode::Input).ok());
  seen.clear();
  while (in.read_next(a.data()).ok()) seen.push_back(prime_of(a) + ":" + data_of(a));
  EXPECT_EQ(seen, (Keys{"K05:new", "K10:seen", "K20:seen", "K45:seen", "K50:seen", "K60:seen"}));
}

TEST_F(OrderTest, AlternateKeyScanMeetsARecordMovedAheadOfIt) {
  RequestScope scope;
  RecordFile in(test_spec()), upd(test_spec());
  ASSERT_TRUE(upd.open(kFile, OpenMode::Output).ok());
  for (const char* p : {"K1", "K2", "K3", "K4"}) ASSERT_TRUE(upd.write(rec(p, "G").data()).successful());
  ASSERT_TRUE(upd.close().ok());
  ASSERT_TRUE(in.open(kFile, OpenMode::Input).ok());
  ASSERT_TRUE(upd.open(kFile, OpenMode::InputOutput).ok());
  std::string a = rec("", "G"), u;
  ASSERT_TRUE(in.start(a.data(), 1, Relation::GreaterEqual, 6).ok());
  Keys seen;
  while (in.read_next(a.data()).successful() && seen.size() < 10) {
    std::string key = prime_of(a);
    seen.push_back(key + "/" + a.substr(8, 1));
    if (key == "K1" || key == "K2") {
      u = a;
      ASSERT_TRUE(upd.read(u.data()).ok());
      u[8] = key == "K1" ? 'H' : 'F';  // ahead of the scan, behind it
      ASSERT_TRUE(upd.rewrite(u.data()).successful());
    }
  }
  EXPECT_EQ(seen, (Keys{"K1/G", "K2/G", "K3/G", "K4/G", "K1/H"}));
}

TEST_F(OrderTest, HandlesOfOneRequestSeeEachOtherAndOthersSeeTheCommit) {
  RecordFile setup(test_spec());
  ASSERT_TRUE(setup.open(kFile, OpenMode::Output).ok());
  ASSERT_TRUE(setup.close().ok());

  RequestScope first;
  RecordFile w(test_spec()), r(test_spec());
  ASSERT_TRUE(w.open(kFile, OpenMode::InputOutput).ok());
  ASSERT_TRUE(r.open(kFile, OpenMode::Input).ok());
  ASSERT_TRUE(w.write(rec("N1", "G", "", "one").data()).ok());
  std::string a = rec("N1");
  ASSERT_TRUE(r.read(a.data()).ok()) << "a handle of the same request sees the write at once";
  EXPECT_EQ(data_of(a), "one");
  {
    RequestScope second;  // another request: sees only what is committed
    RecordFile o(test_spec());
    ASSERT_TRUE(o.open(kFile, OpenMode::Input).ok());
    a = rec("N1");
    EXPECT_EQ(o.read(a.data()).str(), "23");
    ASSERT_TRUE(w.close().ok());  // r is still open: nothing is committed yet
    EXPECT_EQ(o.read(a.data()).str(), "23");
    ASSERT_TRUE(r.close().ok());  // the last handle of the file: commit
    EXPECT_TRUE(o.read(a.data()).ok());
  }
  // A file left open is closed, and its writes committed, when the request ends.
  {
    RequestScope third;
    RecordFile left(test_spec());
    ASSERT_TRUE(left.open(kFile, OpenMode::InputOutput).ok());
    ASSERT_TRUE(left.write(rec("N2").data()).ok());
    third.finish();
    EXPECT_FALSE(left.is_open());
  }
  RecordFile check(test_spec());
  ASSERT_TRUE(check.open(kFile, OpenMode::Input).ok());
  EXPECT_EQ(scan(check), (Keys{"N1", "N2"}));
}

// A request that has changed something reads a record again without a lock
// as it read it first, though another request committed a change to it in
// between: what it writes rests on one reading.  With nothing changed, or
// once it has committed, it reads what is committed.
TEST_F(OrderTest, ARequestWithChangesPendingReadsUnlockedRecordsAsItFirstDid) {
  {
    RecordFile setup(test_spec());
    ASSERT_TRUE(setup.open(kFile, OpenMode::Output).ok());
    ASSERT_TRUE(setup.write(rec("V1", "A", "", "before").data()).successful());
    ASSERT_TRUE(setup.write(rec("H1", "B", "", "header").data()).successful());
    ASSERT_TRUE(setup.close().ok());
  }
  auto change_v1 = [&](const char* to) {
    std::thread([&] {
      RequestScope other;
      RecordFile o(test_spec());
      ASSERT_TRUE(o.open(kFile, OpenMode::InputOutput).ok());
      std::string a = rec("V1");
      ASSERT_TRUE(o.read(a.data()).ok());
      ASSERT_TRUE(o.rewrite(rec("V1", "A", "", to).data()).successful());
      o.close();
      ASSERT_TRUE(other.commit().ok());
    }).join();
  };
  RequestScope mine;
  RecordFile in(test_spec()), io(test_spec());
  ASSERT_TRUE(in.open(kFile, OpenMode::Input).ok());
  ASSERT_TRUE(io.open(kFile, OpenMode::InputOutput).ok());
  std::string a = rec("V1");
  ASSERT_TRUE(in.read(a.data()).ok());
  EXPECT_EQ(data_of(a), "before");
  change_v1("first");
  a = rec("V1");
  ASSERT_TRUE(in.read(a.data()).ok());
  EXPECT_EQ(data_of(a), "first") << "nothing pending: what is committed";
  std::string h = rec("H1");
  ASSERT_TRUE(io.read(h.data()).ok());
  ASSERT_TRUE(io.rewrite(rec("H1", "B", "", "posted").data()).successful());
  change_v1("second");
  a = rec("V1");
  ASSERT_TRUE(in.read(a.data()).ok());
  EXPECT_EQ(data_of(a), "first") << "changes pending: as read before";
  a = rec("V1");
  ASSERT_TRUE(io.read(a.data()).ok());
  EXPECT_EQ(data_of(a), "second") << "read to be changed: as it stands";
  io.close();
  in.close();
  ASSERT_TRUE(mine.commit().ok());
  ASSERT_TRUE(in.open(kFile, OpenMode::Input).ok());
  a = rec("V1");
  ASSERT_TRUE(in.read(a.data()).ok());
  EXPECT_EQ(data_of(a), "second");
}

// A request that commits step after step (its later, small commits go
// through its own connection) sees every other request's commit between its
// steps, and each of its steps is seen by the others at once.
TEST_F(OrderTest, ARequestThatCommitsStepAfterStepSeesTheOthersAndIsSeenByThem) {
  {
    RecordFile setup(test_spec());
    ASSERT_TRUE(setup.open(kFile, OpenMode::Output).ok());
    ASSERT_TRUE(setup.write(rec("V1", "A", "", "v0").data()).successful());
    ASSERT_TRUE(setup.write(rec("H1", "B", "", "h0").data()).successful());
    ASSERT_TRUE(setup.close().ok());
  }
  // Another request: reads `key`, then, when `to` is given, rewrites it.
  auto other = [&](const char* key, const char* to) {
    std::string seen;
    std::thread([&] {
      RequestScope scope;
      RecordFile o(test_spec());
      ASSERT_TRUE(o.open(kFile, OpenMode::InputOutput).ok());
      std::string r = rec(key);
      ASSERT_TRUE(o.read(r.data()).ok());
      seen = data_of(r);
      if (to) {
        ASSERT_TRUE(o.rewrite(rec(key, key[0] == 'V' ? "A" : "B", "", to).data()).successful());
      }
      o.close();
      ASSERT_TRUE(scope.commit().ok());
    }).join();
    return seen;
  };
  RequestScope mine;
  RecordFile io(test_spec());
  ASSERT_TRUE(io.open(kFile, OpenMode::InputOutput).ok());
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    const std::string h = "h" + std::to_string(step), v = "v" + std::to_string(step);
    std::string r = rec("H1");
    ASSERT_TRUE(io.read(r.data()).ok());
    EXPECT_EQ(data_of(r), "h" + std::to_string(step - 1));
    ASSERT_TRUE(io.rewrite(rec("H1", "B", "", h.c_str()).data()).successful());
    ASSERT_TRUE(mine.commit().ok());
    EXPECT_EQ(other("H1", nullptr), h) << "the step is seen at once";
    EXPECT_EQ(other("V1", v.c_str()), "v" + std::to_string(step - 1));
    r = rec("V1");
    ASSERT_TRUE(io.read(r.data()).ok());
    EXPECT_EQ(data_of(r), v) << "the other's commit is seen at the next step";
  }
  io.close();
  ASSERT_TRUE(mine.commit().ok());
}

TEST_F(OrderTest, StandaloneHandleCommitsOnClose) {
  ASSERT_EQ(RequestScope::current(), nullptr);
  RecordFile w(test_spec()), r(test_spec());
  ASSERT_TRUE(w.open(kFile, OpenMode::Output).ok());
  ASSERT_TRUE(w.write(rec("S1", "A").data()).ok());
  ASSERT_TRUE(w.write(rec("S2", "B").data()).ok());
  ASSERT_TRUE(w.close().ok());
  ASSERT_TRUE(r.open(kFile, OpenMode::Input).ok());
  EXPECT_EQ(scan(r), (Keys{"S1", "S2"}));
}

}  // namespace
}  // namespace ips::files::testing
