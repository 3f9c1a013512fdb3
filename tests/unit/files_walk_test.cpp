// Reads in key order inside a request, where a read next or previous steps
// on from the record read last instead of searching again: they find what
// reads that each search on their own find, across both directions, every
// key, two handles of one file, the point where a connection maps the file,
// and commits of other requests made while a walk is under way.
#include <algorithm>
#include <functional>
#include <random>
#include <thread>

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

}  // namespace
}  // namespace ips::files::testing
