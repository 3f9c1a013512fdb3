// Reads in key order inside a request, where a read next or previous steps
// on from the record read last instead of searching again: they find what
// reads that each search on their own find, across both directions, every
// key, two handles of one file, the point where a connection maps the file,
// and commits of other requests made while a walk is under way.
#include <algorithm>
#include <functional>
#include <random>
#include <thread>

#include "platform/files/engine.h"
#include "platform/files/root_session.h"
#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

constexpr const char* kFile = "D:\\DATA\\WALK.DAT";
using Keys = std::vector<std::string>;
constexpr int kRecords = 1200;  // more reads than a connection makes before it maps the file

std::string name(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "R%04d", n);
  return b;
}

// The test layout at `length` bytes a record: past 8 KB no connection keeps
// more than a few of them between requests.
FileSpec spec_of(uint32_t length) {
  FileSpec spec = test_spec();
  spec.record_length = length;
  return spec;
}

// The small record `r` out to `length` bytes, its tail made of its prime key.
std::string longer(std::string r, uint32_t length) {
  const std::string prime = r.substr(0, 8);
  while (r.size() < length) r += prime;
  r.resize(length);
  return r;
}

class WalkTest : public FilesTest {
 protected:
  // Records "R0000" to "R1199" written out of key order; alternate key 1
  // "A0" to "A4" (duplicates in the order written), key 2 unique.
  void seed(const char* file, uint32_t length) {
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    RecordFile f(spec_of(length));
    ASSERT_TRUE(f.open(file, OpenMode::Output).ok());
    for (int n : order)
      ASSERT_TRUE(f.write(longer(rec(name(n), "A" + std::to_string(n % 5)), length).data()).successful());
    ASSERT_TRUE(f.close().ok());
  }
};

struct Op {
  int handle;
  char what;  // 's' start, 'n' next, 'p' previous, 'r' read by key
  int key;
  Relation rel;
  std::string value;
  uint32_t length;
};

// A fixed script of reads over two handles: starts of every relation on
// every key, runs of read next and read previous, reads by key between them.
std::vector<Op> script() {
  std::mt19937 rng(2024);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const Relation rels[] = {Relation::Equal, Relation::GreaterEqual, Relation::Greater, Relation::Less,
                           Relation::LessEqual};
  std::vector<Op> ops;
  for (int i = 0; i < 300; ++i) {
    const int h = pick(2);
    const int key = pick(3);
    std::string value;
    uint32_t length = 0;
    if (key == 0) {
      value = "R" + std::to_string(pick(13));
      length = static_cast<uint32_t>(value.size());
    } else if (key == 1) {
      value = "A" + std::to_string(pick(6));
      length = pick(3) == 0 ? 1 : 2;
    } else {
      value = std::string(1, "0123"[pick(4)]);
      length = 1;
    }
    ops.push_back({h, 's', key, rels[pick(5)], value, length});
    const int runs = 1 + pick(3);
    for (int r = 0; r < runs; ++r) {
      const char dir = pick(3) == 0 ? 'p' : 'n';
      for (int k = 0, n = 1 + pick(12); k < n; ++k) ops.push_back({pick(4) == 0 ? 1 - h : h, dir, 0, {}, "", 0});
    }
    if (pick(4) == 0) {
      const int by = pick(2);
      ops.push_back({h, 'r', by, {}, by == 0 ? name(pick(kRecords)) : "A" + std::to_string(pick(5)), 0});
    }
  }
  return ops;
}

// What each read of the script answered: its status and the record it gave
// (its first 40 bytes and a digest of the whole).
std::vector<std::string> run(const std::vector<Op>& ops, const char* file, uint32_t length) {
  const FileSpec spec = spec_of(length);
  RecordFile h[2] = {RecordFile(spec), RecordFile(spec)};
  std::vector<std::string> out;
  for (RecordFile& f : h)
    if (!f.open(file, OpenMode::Input).ok()) return {"open failed"};
  std::string area = longer(rec(""), length);
  for (const Op& op : ops) {
    RecordFile& f = h[op.handle];
    Status st;
    switch (op.what) {
      case 's': {
        area = longer(rec(""), length);
        const KeySpec& ks = spec.keys[op.key];
        area.replace(ks.offset, ks.length, fit(op.value, ks.length));
        st = f.start(area.data(), op.key, op.rel, op.length);
        break;
      }
      case 'n': st = f.read_next(area.data()); break;
      case 'p': st = f.read_previous(area.data()); break;
      default: {
        area = longer(op.key == 0 ? rec(op.value) : rec("", op.value), length);
        st = f.read(area.data(), op.key);
        break;
      }
    }
    std::string line = std::string(1, op.what) + std::to_string(op.handle) + " " + std::string(st.str());
    if (st.successful() && op.what != 's')
      line += " " + area.substr(0, 40) + " " + std::to_string(std::hash<std::string>{}(area));
    out.push_back(line);
  }
  for (RecordFile& f : h) f.close();
  return out;
}

TEST_F(WalkTest, ReadsInARequestFindWhatReadsOnTheirOwnFind) {
  const std::vector<Op> ops = script();
  for (uint32_t length : {40u, 10000u}) {
    SCOPED_TRACE("records of " + std::to_string(length) + " bytes");
    const std::string file = "D:\\DATA\\WALK" + std::to_string(length) + ".DAT";
    seed(file.c_str(), length);
    const std::vector<std::string> alone = run(ops, file.c_str(), length);  // no request: each read searches
    std::vector<std::string> walked;
    {
      RequestScope scope;
      walked = run(ops, file.c_str(), length);
    }
    size_t reads = 0;
    for (const std::string& line : alone) reads += line.size() > 8;
    ASSERT_GT(reads, 1100u) << "the script reads past the point where the file is mapped";
    ASSERT_EQ(walked.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) ASSERT_EQ(walked[i], alone[i]) << "operation " << i;
    // The same script again in a request of its own: its first reads are
    // answered from what the connection kept of the last request.
    {
      RequestScope again;
      walked = run(ops, file.c_str(), length);
    }
    for (size_t i = 0; i < alone.size(); ++i) ASSERT_EQ(walked[i], alone[i]) << "operation " << i << ", again";
  }
}

// Another request commits while a walk stands on a record: the next read
// sees the commit (a record written ahead of it, another one rewritten).
TEST_F(WalkTest, AWalkSeesWhatAnotherRequestCommitsMeanwhile) {
  RecordFile setup(test_spec());
  ASSERT_TRUE(setup.open(kFile, OpenMode::Output).ok());
  for (const char* p : {"K10", "K20", "K30", "K40", "K50"}) ASSERT_TRUE(setup.write(rec(p, "G").data()).successful());
  ASSERT_TRUE(setup.close().ok());
  auto other_request = [&](const std::function<void(RecordFile&)>& work) {
    std::thread t([&] {
      RequestScope other;
      RecordFile w(test_spec());
      ASSERT_TRUE(w.open(kFile, OpenMode::InputOutput).ok());
      work(w);
      ASSERT_TRUE(w.close().ok());
    });
    t.join();
  };

  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "read next" : "read previous");
    RequestScope scope;
    RecordFile in(test_spec());
    ASSERT_TRUE(in.open(kFile, OpenMode::Input).ok());
    std::string a = rec(forward ? "K" : "L");
    ASSERT_TRUE(in.start(a.data(), 0, forward ? Relation::GreaterEqual : Relation::Less, 1).ok());
    auto step = [&] { return forward ? in.read_next(a.data()) : in.read_previous(a.data()); };
    ASSERT_TRUE(step().ok());
    ASSERT_TRUE(step().ok());
    EXPECT_EQ(prime_of(a), forward ? "K20" : "K40");
    other_request([&](RecordFile& w) {
      ASSERT_TRUE(w.write(rec(forward ? "K25" : "K35", "G", "", "new").data()).successful());
      std::string u = rec("K30");
      ASSERT_TRUE(w.read(u.data()).ok());
      u.replace(18, 22, fit(forward ? "changed" : "changed back", 22));
      ASSERT_TRUE(w.rewrite(u.data()).successful());
    });
    Keys seen;
    while (step().ok()) seen.push_back(prime_of(a) + ":" + data_of(a));
    if (forward) {
      EXPECT_EQ(seen, (Keys{"K25:new", "K30:changed", "K40:", "K50:"}));
    } else {
      EXPECT_EQ(seen, (Keys{"K35:new", "K30:changed back", "K25:new", "K20:", "K10:"}));
    }
  }
}


// The same along a key with duplicates: another request writes a record
// at the end of the duplicates the walk is in and moves one ahead of it out
// of them; the next reads see both, in either direction.
TEST_F(WalkTest, AWalkOverDuplicatesSeesWhatAnotherRequestCommits) {
  RecordFile setup(test_spec());
  ASSERT_TRUE(setup.open(kFile, OpenMode::Output).ok());
  for (const char* p : {"K10", "K20", "K30", "K40", "K50"}) ASSERT_TRUE(setup.write(rec(p, "G").data()).successful());
  ASSERT_TRUE(setup.close().ok());
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "read next" : "read previous");
    RequestScope scope;
    RecordFile in(test_spec());
    ASSERT_TRUE(in.open(kFile, OpenMode::Input).ok());
    std::string a = rec("", "G");
    ASSERT_TRUE(in.start(a.data(), 1, forward ? Relation::GreaterEqual : Relation::LessEqual, 1).ok());
    auto step = [&] { return forward ? in.read_next(a.data()) : in.read_previous(a.data()); };
    ASSERT_TRUE(step().successful());
    ASSERT_TRUE(step().successful());
    std::thread t([&] {
      RequestScope other;
      RecordFile w(test_spec());
      ASSERT_TRUE(w.open(kFile, OpenMode::InputOutput).ok());
      ASSERT_TRUE(w.write(rec(forward ? "K60" : "K05", "G").data()).successful());
      std::string u = rec(forward ? "K40" : "K20");
      ASSERT_TRUE(w.read(u.data()).ok());
      u.replace(8, 6, fit(forward ? "H" : "F", 6));
      ASSERT_TRUE(w.rewrite(u.data()).successful());
      ASSERT_TRUE(w.close().ok());
    });
    t.join();
    Keys seen;
    while (step().successful()) seen.push_back(prime_of(a) + ":" + a.substr(8, 1));
    if (forward) {
      EXPECT_EQ(seen, (Keys{"K30:G", "K50:G", "K60:G", "K40:H"}));
    } else {
      // From K50, after K60: K05 went to the end of the duplicates, behind the walk.
      EXPECT_EQ(seen, (Keys{"K30:G", "K10:G", "K20:F"}));
    }
  }
}

// A start positions on a record's key without reading the record: when
// that record is rewritten and the one after it deleted before the read
// next, by another request or by another handle of the same request (whose
// write transaction the start then reads in), the reads find them as they
// stand, in either direction and for records larger than a page.
TEST_F(WalkTest, AStartsRecordChangedBeforeTheReadIsReadAsItStands) {
  for (uint32_t length : {40u, 40000u}) {
    for (bool same_request : {false, true}) {
      for (bool forward : {true, false}) {
        SCOPED_TRACE(std::to_string(length) + (same_request ? " bytes, the same request" : " bytes, another request") +
                     (forward ? ", read next" : ", read previous"));
        const FileSpec spec = spec_of(length);
        RecordFile setup(spec);
        ASSERT_TRUE(setup.open(kFile, OpenMode::Output).ok());
        for (const char* p : {"K10", "K20", "K30", "K40", "K50"})
          ASSERT_TRUE(setup.write(longer(rec(p, "G"), length).data()).successful());
        ASSERT_TRUE(setup.close().ok());
        const char* started = forward ? "K20" : "K40";
        auto change = [&](RecordFile& w) {
          std::string u = longer(rec(started), length);
          ASSERT_TRUE(w.read(u.data()).ok());
          u.replace(18, 22, fit("changed", 22));
          ASSERT_TRUE(w.rewrite(u.data()).successful());
          std::string d = longer(rec("K30"), length);
          ASSERT_TRUE(w.read(d.data()).ok());
          ASSERT_TRUE(w.erase(d.data()).successful());
        };
        RequestScope scope;
        RecordFile w(spec), in(spec);
        if (same_request) {
          ASSERT_TRUE(w.open(kFile, OpenMode::InputOutput).ok());
          std::string first = longer(rec("K10"), length);
          ASSERT_TRUE(w.read(first.data()).ok());
          ASSERT_TRUE(w.rewrite(first.data()).successful());  // the request's write transaction begins
        }
        ASSERT_TRUE(in.open(kFile, OpenMode::Input).ok());
        std::string a = longer(rec(started), length);
        ASSERT_TRUE(in.start(a.data(), 0, forward ? Relation::GreaterEqual : Relation::LessEqual, 0).ok());
        if (same_request) {
          change(w);
        } else {
          std::thread t([&] {
            RequestScope other;
            RecordFile o(spec);
            ASSERT_TRUE(o.open(kFile, OpenMode::InputOutput).ok());
            change(o);
            ASSERT_TRUE(o.close().ok());
          });
          t.join();
        }
        Keys seen;
        while ((forward ? in.read_next(a.data()) : in.read_previous(a.data())).ok())
          seen.push_back(prime_of(a) + ":" + a.substr(18, 7) + ":" + a.substr(length - 8));
        auto is = [&](const char* p, const char* data) { return std::string(p) + ":" + data + ":" + fit(length > 40 ? p : "", 8); };
        if (forward) {
          EXPECT_EQ(seen, (Keys{is("K20", "changed"), is("K40", "       "), is("K50", "       ")}));
        } else {
          EXPECT_EQ(seen, (Keys{is("K40", "changed"), is("K20", "       "), is("K10", "       ")}));
        }
      }
    }
  }
}

// A rollback in the middle of a walk, with or without a write before it:
// the reads after it find the file as it stands.
TEST_F(WalkTest, AReadAfterARollbackFindsTheFileAsItStands) {
  RecordFile setup(test_spec());
  ASSERT_TRUE(setup.open(kFile, OpenMode::Output).ok());
  for (const char* p : {"K10", "K20", "K30", "K40", "K50"}) ASSERT_TRUE(setup.write(rec(p, "G").data()).successful());
  ASSERT_TRUE(setup.close().ok());
  const FileSpec spec = test_spec();
  Status st;
  std::string why;
  std::shared_ptr<store::Store> root = store::Store::of_root(&st, &why);
  ASSERT_TRUE(root) << why;
  store::Session session(root, /*direct=*/false);
  std::shared_ptr<store::FileEntry> entry = root->find(store::store_name(root->root(), local("D/DATA/WALK.DAT")));
  ASSERT_TRUE(entry);
  std::unique_ptr<IndexedStore> store =
      std::make_unique<store::FileStore>(&session, entry, entry->name, local("D/DATA/WALK.DAT"));
  ASSERT_TRUE(store->attach_held(spec).ok());
  ASSERT_TRUE(store->holds_read());
  std::string area(spec.record_length, ' ');
  int64_t seq = 0;
  auto next = [&](Seek how, const char* at) {
    Status s = store->seek(0, how, fit(at, 8).data(), 0, area.data(), &seq);
    return s.ok() ? prime_of(area) : "status " + std::string(s.str());
  };
  EXPECT_EQ(next(Seek::AtOrAfter, "K10"), "K10");
  EXPECT_EQ(next(Seek::After, "K10"), "K20");
  ASSERT_TRUE(store->insert(rec("K25", "G").data()).successful());
  EXPECT_EQ(next(Seek::After, "K20"), "K25");
  store->rollback();
  ASSERT_TRUE(store->begin_read().ok());
  EXPECT_EQ(next(Seek::After, "K20"), "K30");
  EXPECT_EQ(next(Seek::After, "K30"), "K40");
  store->rollback();  // the held read alone
  ASSERT_TRUE(store->begin_read().ok());
  EXPECT_EQ(next(Seek::AtOrAfter, "K40"), "K40");
  EXPECT_EQ(next(Seek::After, "K40"), "K50");
  EXPECT_EQ(next(Seek::After, "K50"), "status 23");
  EXPECT_EQ(next(Seek::Before, "K50"), "K40");
  store->end_held_read();
}

// ---- reads between writes, commits and the ends of requests
//
// A scenario is a row of operations through two handles of one file opened
// for update, in one request: "0s:1:>=:A1:2" starts handle 0 on key 1 at or
// after "A1" (2 bytes compared; 0 or none: the whole key), "0n" and "0p" read
// next and previous, "0r:0:R0005" reads by key, "1w:R0050:A1" writes a new
// record, "0u" rewrites the handle's record with new data, "0U:A2" with a
// new alternate key, "0d" deletes it, "c" commits the request, "e" ends the
// request and opens both handles again in a new one (on the connection the
// last one gave back).  Each row runs twice over equal files: as a request
// reads (stepping on from the record read last), and with a write
// transaction held open on the file all along, in which every read searches
// the index on its own.  Statuses, records and the file at the end agree.
struct Scenario {
  const char* what;
  uint32_t length;
  const char* script;
};

// A failing row is told by what it does.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.what; }

constexpr int kSmall = 30;

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == by) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

Relation relation(const std::string& r) {
  if (r == "=") return Relation::Equal;
  if (r == ">=") return Relation::GreaterEqual;
  if (r == ">") return Relation::Greater;
  if (r == "<") return Relation::Less;
  return Relation::LessEqual;
}

// The record's prime key, alternate key, data (cut) and a digest of it all.
std::string shown(const std::string& area) {
  return prime_of(area) + "|" + area.substr(8, 6) + "|" + data_of(area.substr(0, 40)) + "|" +
         std::to_string(std::hash<std::string>{}(area));
}

class WalkScenarioTest : public WalkTest, public ::testing::WithParamInterface<Scenario> {
 protected:
  // Records "R0000" to "R0029" written out of key order, alternate key 1
  // "A0" to "A2" (duplicates in the order written), and "R9999" (alternate
  // key "Z"), the record the searching run rewrites to hold its transaction.
  void seed_small(const std::string& file, uint32_t length) {
    std::vector<int> order(kSmall);
    for (int i = 0; i < kSmall; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    RecordFile f(spec_of(length));
    ASSERT_TRUE(f.open(file, OpenMode::Output).ok());
    for (int n : order)
      ASSERT_TRUE(f.write(longer(rec(name(n), "A" + std::to_string(n % 3), "U" + std::to_string(100 + n), "d" + std::to_string(n)), length).data())
                      .successful());
    ASSERT_TRUE(f.write(longer(rec("R9999", "Z", "U999", "pin"), length).data()).successful());
    ASSERT_TRUE(f.close().ok());
  }

  std::vector<std::string> play(const Scenario& sc, const std::string& file, bool searching) {
    const FileSpec spec = spec_of(sc.length);
    std::vector<std::string> out;
    auto scope = std::make_unique<RequestScope>();
    std::unique_ptr<RecordFile> h[2];
    std::unique_ptr<RecordFile> pin;
    std::string area[2] = {longer(rec(""), sc.length), longer(rec(""), sc.length)};
    // A rewrite of "R9999" as it stands: the file's write transaction
    // begins, and every read after it searches on its own.
    auto hold = [&] {
      if (!searching) return;
      std::string r = longer(rec("R9999"), sc.length);
      EXPECT_TRUE(pin->read(r.data()).ok());
      EXPECT_TRUE(pin->rewrite(r.data()).ok());
    };
    auto open_all = [&] {
      for (auto& f : h) {
        f = std::make_unique<RecordFile>(spec);
        EXPECT_TRUE(f->open(file, OpenMode::InputOutput).ok());
      }
      if (searching) {
        pin = std::make_unique<RecordFile>(spec);
        EXPECT_TRUE(pin->open(file, OpenMode::InputOutput).ok());
      }
      hold();
    };
    open_all();
    int step = 0;
    for (const std::string& op : split(sc.script, ' ')) {
      ++step;
      Status st;
      bool shows = false;
      if (op == "c") {
        st = scope->commit();
        hold();
      } else if (op == "e") {
        for (auto& f : h) f.reset();
        pin.reset();
        scope.reset();
        scope = std::make_unique<RequestScope>();
        open_all();
        st = status::kOk;
      } else {
        const int n = op[0] - '0';
        RecordFile& f = *h[n];
        std::string& a = area[n];
        const std::vector<std::string> arg = split(op.substr(2), ':');
        switch (op[1]) {
          case 's': {
            const int key = std::stoi(arg[0]);
            const KeySpec& ks = spec.keys[key];
            a = longer(rec(""), sc.length);
            a.replace(ks.offset, ks.length, fit(arg[2], ks.length));
            st = f.start(a.data(), key, relation(arg[1]), arg.size() > 3 ? std::stoi(arg[3]) : 0);
            break;
          }
          case 'n': st = f.read_next(a.data()); shows = true; break;
          case 'p': st = f.read_previous(a.data()); shows = true; break;
          case 'r': {
            const int key = std::stoi(arg[0]);
            a = longer(key == 0 ? rec(arg[1]) : rec("", arg[1]), sc.length);
            st = f.read(a.data(), key);
            shows = true;
            break;
          }
          case 'w': st = f.write(longer(rec(arg[0], arg[1], "W" + std::to_string(100 + step), "w" + std::to_string(step)), sc.length).data()); break;
          case 'u':
            a.replace(18, 22, fit("u" + std::to_string(step), 22));
            st = f.rewrite(a.data());
            break;
          case 'U':
            a.replace(8, 6, fit(arg[0], 6));
            st = f.rewrite(a.data());
            break;
          case 'd': st = f.erase(a.data()); break;
          default: ADD_FAILURE() << "no operation " << op;
        }
      }
      std::string line = op + " " + std::string(st.str());
      if (shows && st.successful()) line += " " + shown(area[op[0] - '0']);
      out.push_back(line);
    }
    for (auto& f : h) f.reset();
    pin.reset();
    scope.reset();
    // The file as it stands at the end, read on its own.
    RecordFile all(spec);
    EXPECT_TRUE(all.open(file, OpenMode::Input).ok());
    std::string r = longer(rec(""), sc.length);
    while (all.read_next(r.data()).successful()) out.push_back("end " + shown(r));
    EXPECT_TRUE(all.close().ok());
    return out;
  }
};

TEST_P(WalkScenarioTest, ReadsFindWhatASearchOfTheirOwnFinds) {
  const Scenario& sc = GetParam();
  const std::string walked_file = "D:\\DATA\\WALKA.DAT", searched_file = "D:\\DATA\\WALKB.DAT";
  seed_small(walked_file, sc.length);
  seed_small(searched_file, sc.length);
  const std::vector<std::string> walked = play(sc, walked_file, false);
  const std::vector<std::string> searched = play(sc, searched_file, true);
  ASSERT_EQ(walked.size(), searched.size());
  for (size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(walked[i], searched[i]) << "line " << i;
  size_t records = 0;
  for (const std::string& l : walked) records += l.rfind("end ", 0) == 0;
  EXPECT_GE(records, 25u) << "the file holds its records at the end";
}

const Scenario kScenarios[] = {
    {"duplicates forward, then back and forth", 40,
     "0s:1:>=:A1:2 0n 0n 0n 0n 0n 0p 0p 0p 0n 0n 0p 0n 0n 0n 0n 0n 0n 0n 0n 0n 0n 0n"},
    {"duplicates backward from the last, then forward", 40,
     "0s:1:<=:A2 0p 0p 0p 0p 0p 0p 0p 0p 0p 0p 0p 0n 0n 0p 0n"},
    {"a start, a read by key, then next and previous", 40,
     "0s:0:>=:R0003 0r:0:R0010 0n 0n 0p 0s:1:>=:A0 0r:1:A2 0n 0n 0p 0p 0s:0:>=:R0005 0r:0:R0005 0n 0p 0p"},
    {"a start, then a read by key through the other handle", 40,
     "0s:1:>=:A1 1r:1:A1 0n 1n 0n 1n 1p 0p 0p"},
    {"two handles at one place of one key", 40, "0s:1:>=:A1 1s:1:>=:A1 0n 1n 0n 1n 1n 0p 1p 0n 1n 1n 1n 0n"},
    {"two handles on two keys in turn", 40, "0s:0:>=:R0002 1s:1:<=:A1 0n 1p 0n 1p 0n 1p 1n 0p 0p 1n 1n"},
    {"the current record rewritten by its handle", 40,
     "0s:1:>=:A1 0n 0n 0u 0n 0p 0n c 0n 0p 0p 0u c 0p 0p 0n"},
    {"the current record given another alternate key", 40,
     "0s:1:>=:A1 0n 0n 0U:A2 0n 0n c 0n 0n 0p 0s:1:>=:A0 0n 0U:A1 c 0n 0n 0p 0p"},
    {"the current record deleted by its handle", 40,
     "0s:0:>=:R0004 0n 0n 0d 0n 0p c 0n 0p 0p 0s:1:<=:A2 0p 0d c 0p 0n 0p"},
    {"the current record deleted through the other handle", 40,
     "0s:1:>=:A0 0n 0n 1s:1:>=:A0 1n 1n 1d 0n 0p c 0p 0n 0n 1s:1:>=:A0 1n 1n 1n 1d c 0p 0p 0n"},
    {"records written ahead and behind through the other handle", 40,
     "0s:1:>=:A1 0n 0n 1w:R0050:A1 1w:R0051:A0 0n 0n 0p c 0n 0n 0n 0n 0n 0n 0n 0n 0n 0n 0n 1w:R0052:A1 c 0p 0p"},
    {"a commit in the middle of a walk, then on both ways", 40,
     "0s:0:>=:R0000 0n 0n 0n 1w:R0001A:A2 c 0n 0n 0p 0p 0p 1w:R0000A:A0 c 0n 0n"},
    {"a record written ahead of the walk and committed at once", 40,
     "0s:0:>=:R0000 0n 0n 0n 1w:R0002A:A2 c 0n 0n 1r:0:R0004 1d c 0n 0p 0p 0p"},
    {"a record ahead of a backward walk moved out of its duplicates", 40,
     "0s:1:<=:A1 0p 0p 1s:1:<=:A1 1p 1p 1p 1U:A0 c 0p 0p 0p 0n"},
    {"the request ends, and the next one writes ahead before it walks on", 40,
     "0s:0:>=:R0010 0n e 1w:R0010A:A1 c 0s:0:>=:R0010 0n 0n 0n 0p"},
    {"the request ends in the middle of a walk", 40,
     "0s:1:>=:A1 0n 0n 0n e 0s:1:>=:A1 0n 0n 0n 0n 0p e 0s:0:<=:R9 0p 0p 0p 1w:R0060:A1 e 1s:1:>:A1 1p 1p 1p"},
    {"the end of the file, and reads past it", 40,
     "0s:0:>=:R0028 0n 0n 0n 0n 0n 0p 0s:0:>:R9999 0n 0s:1:>=:A2 0n 0n 0n 0n 0n 0n 0n 0n 0n 0n 0n 0n 0p"},
    {"the start of the file, and reads before it", 40,
     "0s:1:<=:A0 0p 0p 0p 0p 0p 0p 0p 0p 0p 0p 0p 0n 0s:0:<:R0000 0p 0s:0:<=:R0000 0p 0p 0n"},
    {"records larger than a page", 70000,
     "0s:1:>=:A1 0n 0n 0n 1s:1:<=:A2 1p 1p 0n 1p 0u 1w:R0070:A1 c 0n 0n 0p 1p 1p 0s:0:>=:R0025 0n 0n 0n 0n 0n 0n 0n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, WalkScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return "row" + std::to_string(i.index); });

}  // namespace
}  // namespace ips::files::testing
