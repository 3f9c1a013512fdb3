// A durable request of the record-file runtime, for the benchmarks that
// measure commits (commit_cost_bench.cpp, journal_bound_bench.cpp): files of
// 10,000 records of 500 bytes, and a request that rewrites one record of
// each of one or two of them in one commit, answered once on disk.  It uses
// the runtime's interface alone, the same in every build.
#pragma once

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files/commit_hold.h"
#include "platform/files/durability.h"
#include "platform/files/record_file.h"

namespace ips::files::bench_requests {

inline constexpr int kRecords = 10000;
inline constexpr uint32_t kLength = 500;
inline constexpr const char* kOne = "D:\\BENCH\\ONE.DAT";
inline constexpr const char* kTwo = "D:\\BENCH\\TWO.DAT";

inline FileSpec spec() {
  FileSpec s;
  s.record_length = kLength;
  s.keys = {{0, 12, false}};
  return s;
}

inline std::string record(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "%012d", n);
  std::string r(kLength, 'r');
  r.replace(0, 12, key, 12);
  return r;
}

inline void build(const char* name) {
  RecordFile f(spec());
  if (!f.open(name, OpenMode::Output).ok()) std::abort();
  for (int i = 0; i < kRecords; ++i)
    if (!f.write(record(i).data()).successful()) std::abort();
  if (!f.close().ok()) std::abort();
}

inline std::atomic<int> g_next{0};
inline std::atomic<uint64_t> g_change{0};

// One request: each file's record rewritten, one commit, answered once on disk.
inline void request(const char* const* names, int files, int n) {
  RequestScope scope;
  hold_commits(true);
  std::string a = record(n);
  // A change of its own each time: a rewrite as the record stands writes nothing.
  char mark[24];
  std::snprintf(mark, sizeof mark, "%020llu", static_cast<unsigned long long>(g_change.fetch_add(1)));
  for (int i = 0; i < files; ++i) {
    RecordFile f(spec());
    if (!f.open(names[i], OpenMode::InputOutput).ok()) std::abort();
    if (!f.read(a.data()).ok()) std::abort();
    a.replace(100, 20, mark, 20);
    if (!f.rewrite(a.data()).successful()) std::abort();
    f.close();
  }
  if (!scope.commit().ok()) std::abort();
}

// A data root of its own below the current folder, named after `prefix`,
// with the files kOne and kTwo, the durability "flushed" (the host's
// default): its path ("" when it could not be made).
inline std::string lay_root(const char* prefix) {
  namespace fs = std::filesystem;
  set_durability(Durability::kFlushed);
  std::string tmpl = (fs::current_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return "";
  RuntimeConfig c;
  c.root = tmpl;
  c.lock_wait_ms = 60000;
  c.busy_wait_ms = 60000;
  configure(c);
  build(kOne);
  build(kTwo);
  return tmpl;
}

// The root's stores closed and the root removed.
inline void remove_root(const std::string& root) {
  close_all();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace ips::files::bench_requests
