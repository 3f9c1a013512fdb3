// A long run killed in the middle, the host started again on the same root
// and the same request posted again, against a run never killed.
//
// The kill is the host's own: with the test-only setting
// "test-crash-after-changes" it ends itself by SIGKILL at the change to an
// indexed file that reaches the count, so the points are the same on every
// run and land inside a step (its transaction uncommitted), as a kill -9 from
// outside would; or in the instant right after a step's commit of several
// files (one transaction of the root's store), which the count takes as a
// change of its own.  Each case lays a fresh copy of the demo root and the
// tool's fixture, then:
//
//   CrashTool tool{.settings = {...}, .seed = [] { ... }, .post = [](Host& h) { ... },
//                  .stored = [] { ... what the run leaves, file by file ... }};
//   const Stored expected = never_killed(tool);
//   Rerun r = killed_and_rerun(tool, 1500);
//   EXPECT_TRUE(r.killed);
//   expect_same_store(expected, r.stored);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/record_file.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/host_fixture.h"
#include "vocabulary/fixed.h"

namespace ips::test {

// What a run leaves: for each file (by a name of the test's choosing) its
// records or lines, in an order that does not depend on the run.
using Stored = std::map<std::string, std::vector<std::string>>;

struct CrashTool {
  std::vector<std::pair<std::string, std::string>> settings;  // of the host, both runs (run_settings)
  std::function<void()> seed;                                // lays the fixture on the root in use
  std::function<Response(Host&)> post;                       // the tool's request
  std::function<Stored()> stored;                            // read on the root in use
};

// The request clock of every run of a tool when its settings name none: a
// fixed one, the same on every run.  What a run stores carries the clock's
// date and time (a journal line's stamp, a record's last change), and a
// run never killed is compared with reruns made minutes after it.
inline constexpr const char* kRunClock = "20240315103000";

// The host's settings for a run of the tool: the tool's, the fixed clock
// unless the tool names its own, and with `crash_after` above 0 the kill at
// that change.
inline std::vector<std::pair<std::string, std::string>> run_settings(const CrashTool& tool, uint64_t crash_after = 0) {
  std::vector<std::pair<std::string, std::string>> settings = tool.settings;
  bool clock = false;
  for (const auto& [name, value] : settings) clock = clock || name == "test-clock";
  if (!clock) settings.emplace_back("test-clock", kRunClock);
  if (crash_after > 0) settings.emplace_back("test-crash-after-changes", std::to_string(crash_after));
  return settings;
}

// Whether the tool runs on the test store of unsynced writes.
inline bool unsynced(const CrashTool& tool) {
  for (const auto& [name, value] : tool.settings)
    if (name == "test-unsynced-writes") return value == "1";
  return false;
}

// A host on a fresh copy of the demo root with the tool's fixture; with
// `crash_after` above 0 it kills itself at that change.
inline std::unique_ptr<Host> seeded_host(const CrashTool& tool, uint64_t crash_after) {
  if (!unsynced(tool)) {
    auto host = std::make_unique<Host>(HostOptions{.settings = run_settings(tool, crash_after)});
    copy_demo(host->root());
    use_root(host->root());
    tool.seed();
    // The host serves the root as laid from its start: the store it had
    // opened is not the one the copy put in its place, and the journal of
    // the one laid is folded in at the host's stop, by the host.
    files::close_all();
    host->restart();
    return host;
  }
  // On the store of unsynced writes the root is laid beside no host: the
  // host's memory of the writes it has not synced goes by the file's name,
  // and would hold the store of the empty root it started on over the one
  // laid.  It starts on the root laid, and no connection of this program
  // lives across its kill: a power cut takes the store's shared memory with
  // it, and a connection that outlived it would fold into the store, at its
  // close, the journal as the host's memory knew it.
  auto host = std::make_unique<Host>(HostOptions{.settings = run_settings(tool)});
  host->stop();
  copy_demo(host->root());
  use_root(host->root());
  tool.seed();
  files::close_all();
  host->set_settings(run_settings(tool, crash_after));
  host->restart();
  return host;
}

// The store a run never killed leaves (run once per tool and test program).
// A run that did not end whole (no answer, or another than 200) is none to
// compare the reruns with: the test ends at once, saying so.
inline Stored never_killed(const CrashTool& tool) {
  static std::map<const CrashTool*, Stored> known;
  auto it = known.find(&tool);
  if (it != known.end()) return it->second;
  std::unique_ptr<Host> host = seeded_host(tool, 0);
  Response r = tool.post(*host);
  if (r.status != 200 || !r.error.empty()) {
    const std::string log = host->log();
    throw std::runtime_error("the run never killed did not end whole (" +
                             (r.error.empty() ? "answered " + std::to_string(r.status) : r.error) +
                             "), so there is nothing to compare the reruns with; the end of the host's log:\n" +
                             log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
  }
  Stored s = tool.stored();
  known.emplace(&tool, s);
  return s;
}

struct Rerun {
  bool killed = false;  // the first run was cut short
  Response answer;      // the rerun's
  Stored stored;        // what the rerun leaves
  std::unique_ptr<Host> host;  // still serving the root, for the test's own looks (killed on the unsynced store)
};

// The tool with the test setting `name` = "1" beside its own: one copy per
// tool and setting, living as long as the test program.
inline const CrashTool& with_test_setting(const CrashTool& tool, const std::string& name) {
  static std::map<std::pair<const CrashTool*, std::string>, std::unique_ptr<CrashTool>> made;
  std::unique_ptr<CrashTool>& t = made[{&tool, name}];
  if (!t) {
    t = std::make_unique<CrashTool>(tool);
    t->settings.emplace_back(name, "1");
  }
  return *t;
}

// The tool on the test store that keeps every write not yet synced in the
// host's memory ("test-unsynced-writes"): a kill of its host loses what a
// power cut of the machine would.
inline const CrashTool& on_unsynced_store(const CrashTool& tool) {
  return with_test_setting(tool, "test-unsynced-writes");
}

// The run killed at change `crash_after`, the host started again on the same
// root without the kill, and the request posted again.  On the test store
// of unsynced writes the host is killed again after the rerun's answer and
// started once more before its files are read: what is left is what a power
// cut right after the answer leaves (every answered commit, as SQLite's
// recovery of the store's journal finds it), and no read of the files
// races with writes the host still holds in its memory.
inline Rerun killed_and_rerun(const CrashTool& tool, uint64_t crash_after) {
  std::unique_ptr<Host> host = seeded_host(tool, crash_after);
  Rerun out;
  Response first = tool.post(*host);
  out.killed = first.status == 0 && host->kill() == 128 + 9;
  // As after a power cut, no program has the files open when the host
  // starts again (this one's connections from the seeding included).
  files::close_all();
  host->set_settings(run_settings(tool));
  host->restart();

  use_root(host->root());
  out.answer = tool.post(*host);
  if (unsynced(tool)) {
    host->kill();
    files::close_all();
    host->restart();
    use_root(host->root());
    host->kill();
  }
  out.stored = tool.stored();
  out.host = std::move(host);
  return out;
}

// The first change at which a kill leaves `left` true (false for every kill
// before it, true from it on, and for a run that ends), found by runs
// killed at points halving [1, past_end): the rename of a load's first
// mark (the mark is there), the first change after a step's commit (the
// step's records are on file).  Each `what` is searched once per test program.
inline uint64_t first_change_leaving(const CrashTool& tool, const std::string& what, uint64_t past_end,
                                     const std::function<bool()>& left) {
  static std::map<std::pair<const CrashTool*, std::string>, uint64_t> known;
  auto it = known.find({&tool, what});
  if (it != known.end()) return it->second;
  uint64_t before = 0, from = past_end;
  while (from - before > 1) {
    const uint64_t mid = before + (from - before) / 2;
    std::unique_ptr<Host> host = seeded_host(tool, mid);
    Response r = tool.post(*host);
    const bool killed = r.status == 0 && host->kill() == 128 + 9;
    (!killed || left() ? from : before) = mid;
  }
  known.emplace(std::make_pair(&tool, what), from);
  return from;
}

// The changes a run makes, counted as the kill hook counts them: the
// last point that still kills it, the one before the first at which the run
// ends, below `past_end` (a count known to lie past the run's end).  The
// last points of a load are its mark's writes (the line written beside,
// synced, renamed, the folder synced) and the removal of its progress
// record.  Run once per tool and test program.
inline uint64_t changes_of_run(const CrashTool& tool, uint64_t past_end) {
  return first_change_leaving(tool, "the run's end", past_end, [] { return false; }) - 1;
}

// How many records of `file` in a store `done` holds for.
inline std::function<size_t(const Stored&)> records_where(std::string file, const Layout& layout,
                                                          std::function<bool(const Record&)> done) {
  return [file, &layout, done](const Stored& s) {
    size_t n = 0;
    for (const std::string& raw : s.at(file)) {
      Record r(layout);
      r.assign(raw);
      n += done(r);
    }
    return n;
  };
}

// The two stores hold the same records, file by file; a difference is told
// by its file, the counts and the first records that differ (`against`
// names what the expected store is).
inline void expect_same_store(const Stored& expected, const Stored& got, const std::string& what,
                              const std::string& against = "a run never killed") {
  for (const auto& [file, records] : expected) {
    auto it = got.find(file);
    if (it == got.end()) {
      ADD_FAILURE() << what << ": " << file << " not read";
      continue;
    }
    const std::vector<std::string>& other = it->second;
    if (records == other) continue;
    std::string told;
    size_t shown = 0;
    for (size_t i = 0; i < std::max(records.size(), other.size()) && shown < 3; ++i) {
      const std::string a = i < records.size() ? records[i] : "(none)";
      const std::string b = i < other.size() ? other[i] : "(none)";
      if (a == b) continue;
      ++shown;
      size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
      const size_t from = at < 40 ? 0 : at - 40;
      told += "\n  #" + std::to_string(i) + " from byte " + std::to_string(from) + ": expected " + a.substr(from, 100) +
              "\n  #" + std::to_string(i) + " from byte " + std::to_string(from) + ":      got " + b.substr(from, 100);
    }
    ADD_FAILURE() << what << ": " << file << " holds " << other.size() << " records, " << against << " "
                  << records.size() << told;
  }
}

// A tool that keeps its steps: the run killed at change `kill_at`, inside its
// walk, the host started again without the kill, what the killed run left
// read, and the same request posted again.  `repaired` counts the
// fixture's records a store holds as the tool leaves them: the killed run
// leaves `kept` (the steps it committed before the kill), the rerun all
// `records`, and the rerun's store is the store of a run never killed (each
// record done once).
struct KeptSteps {
  const char* what;
  CrashTool tool;
  std::function<size_t(const Stored&)> repaired;
  size_t records;
  uint64_t kill_at;
  size_t kept;
};

inline void expect_steps_kept(const KeptSteps& k) {
  SCOPED_TRACE(k.what);
  const Stored expected = never_killed(k.tool);
  EXPECT_EQ(k.repaired(expected), k.records) << "a run never killed";
  std::unique_ptr<Host> host = seeded_host(k.tool, k.kill_at);
  Response first = k.tool.post(*host);
  ASSERT_TRUE(first.status == 0 && host->kill() == 128 + 9) << "the run ended before change " << k.kill_at;
  files::close_all();
  host->set_settings(run_settings(k.tool));
  host->restart();  // on what the kill left: the steps committed before it
  use_root(host->root());
  EXPECT_EQ(k.repaired(k.tool.stored()), k.kept) << "what the killed run left, as the next start finds it";
  Response rerun = k.tool.post(*host);
  EXPECT_EQ(rerun.status, 200) << rerun.error;
  const ErrorPage page = error_page(rerun.body);
  EXPECT_FALSE(page.parsed && rtrim(page.statuscode) != "00") << rerun.body.substr(0, 300);
  expect_same_store(expected, k.tool.stored(), std::string(k.what) + ", the rerun after the kill");
}

}  // namespace ips::test
