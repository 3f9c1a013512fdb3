// The record-file runtime beside its anchors on one workload: 100,000
// records of 2,000 bytes (a 12-byte prime key, a 10-byte alternate key with
// duplicates), written in key order, read by key in a fixed random order,
// read through in key order, and 20,000 records (--rewrites) read and
// rewritten in the random order, with a commit every 1,000 and again in one
// transaction (no commit of the program's own: the runtime still commits
// every kChangesPerCommit changes, the COBOL runtime not at all).  The same
// on plain SQLite (one statement per operation, the runtime's table shape)
// and, when it is given, on the COBOL compiler's indexed files
// (bench/indexed-anchor.cob, compiled by bench/side-by-side.sh).  Prints
// microseconds per operation, CPU and wall, and the runtime's speed as a
// multiple of the COBOL runtime's (>= 1: at least as fast).
//
// usage: bench-runtime_compare [--records N] [--rewrites N] [--anchor PROGRAM] [--dir DIR]
//                              [--only write|read|scan|rewrite|rewrite1]
// --only runs one operation of the record files (and of the anchor, when it
// is given) on the files an earlier run left in --dir, for perf and strace;
// write makes them.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <vector>

#include "platform/files/record_file.h"

extern char** environ;

namespace {

using namespace ips::files;
namespace fs = std::filesystem;

constexpr uint32_t kLength = 2000;
constexpr int kPerCommit = 1000;
int g_records = 100000;
int g_rewrites = 20000;

FileSpec spec() {
  FileSpec s;
  s.record_length = kLength;
  s.keys = {{0, 12, false}, {12, 10, true}};
  return s;
}

void die(const std::string& what) {
  std::fprintf(stderr, "runtime_compare: %s\n", what.c_str());
  std::exit(1);
}

// The record of number n, as the COBOL program makes it.
void fill(std::string* r, long n) {
  r->assign(kLength, 'r');
  char key[32];
  std::snprintf(key, sizeof key, "%012ld%010ld", n * 7, n % 1000);
  r->replace(0, 22, key, 22);
}

// The fixed random order, as the COBOL program makes it.
struct Order {
  long long seed = 1;
  long next() {
    seed = seed * 48271 % 2147483647;
    return static_cast<long>(seed % g_records);
  }
};

struct Cost {
  double cpu_us = 0, wall_us = 0;  // per operation
};

double cpu_seconds(int who) {
  rusage u;
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Cost timed(const std::function<void()>& run, int ops) {
  double c0 = cpu_seconds(RUSAGE_SELF);
  auto w0 = std::chrono::steady_clock::now();
  run();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  double cpu = cpu_seconds(RUSAGE_SELF) - c0;
  return {cpu * 1e6 / ops, wall * 1e6 / ops};
}

// ---- the runtime -------------------------------------------------------------

const char* kName = "D:\\BENCH\\BIG.DAT";

void ours_write() {
  RequestScope scope;
  RecordFile f(spec());
  if (!f.open(kName, OpenMode::Output).ok()) die("open output");
  std::string r;
  for (long i = 0; i < g_records; ++i) {
    fill(&r, i);
    if (!f.write(r.data()).successful()) die("write");
    if ((i + 1) % kPerCommit == 0 && !scope.commit().ok()) die("commit");
  }
  if (!f.close().ok()) die("close");
}

void ours_read() {
  RequestScope scope;
  RecordFile f(spec());
  if (!f.open(kName, OpenMode::Input).ok()) die("open input");
  Order o;
  std::string r;
  for (int i = 0; i < g_records; ++i) {
    fill(&r, o.next());
    if (!f.read(r.data()).ok()) die("read");
  }
  f.close();
}

void ours_scan() {
  RequestScope scope;
  RecordFile f(spec());
  if (!f.open(kName, OpenMode::Input).ok()) die("open input");
  std::string r(kLength, '0');
  if (!f.start(r.data(), 0, Relation::GreaterEqual, 12).ok()) die("start");
  int n = 0;
  while (f.read_next(r.data()).ok()) ++n;
  if (n != g_records) die("scan read " + std::to_string(n));
  f.close();
}

void ours_rewrite(bool commits) {
  RequestScope scope;
  RecordFile f(spec());
  if (!f.open(kName, OpenMode::InputOutput).ok()) die("open i-o");
  Order o;
  std::string r;
  for (int i = 0; i < g_rewrites; ++i) {
    fill(&r, o.next());
    if (!f.read(r.data()).ok()) die("read");
    r[100] = 'x';
    if (!f.rewrite(r.data()).successful()) die("rewrite");
    if (commits && (i + 1) % kPerCommit == 0 && !scope.commit().ok()) die("commit");
  }
  if (!f.close().ok()) die("close");
}

// ---- plain SQLite ------------------------------------------------------------

struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* prep(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
    return s;
  }
  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
  }
  explicit Plain(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) die("sqlite open");
    exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
  }
  ~Plain() { sqlite3_close(db); }
};

void plain_write(const std::string& path) {
  fs::remove(path);
  Plain p(path);
  p.exec("CREATE TABLE records(id INTEGER PRIMARY KEY, k0 BLOB NOT NULL, k1 BLOB NOT NULL, s1 INTEGER NOT NULL, "
         "data BLOB NOT NULL); CREATE UNIQUE INDEX records_k0 ON records(k0); "
         "CREATE INDEX records_k1 ON records(k1, s1)");
  sqlite3_stmt* ins = p.prep("INSERT INTO records(k0, k1, s1, data) VALUES (?1, ?2, ?3, ?4)");
  std::string r;
  p.exec("BEGIN");
  for (long i = 0; i < g_records; ++i) {
    fill(&r, i);
    sqlite3_bind_blob(ins, 1, r.data(), 12, SQLITE_STATIC);
    sqlite3_bind_blob(ins, 2, r.data() + 12, 10, SQLITE_STATIC);
    sqlite3_bind_int64(ins, 3, i + 1);
    sqlite3_bind_blob(ins, 4, r.data(), kLength, SQLITE_STATIC);
    if (sqlite3_step(ins) != SQLITE_DONE) die("plain insert");
    sqlite3_reset(ins);
    if ((i + 1) % kPerCommit == 0) p.exec("COMMIT; BEGIN");
  }
  p.exec("COMMIT");
  sqlite3_finalize(ins);
}

void plain_read(const std::string& path) {
  Plain p(path);
  sqlite3_stmt* sel = p.prep("SELECT data FROM records WHERE k0 = ?1");
  Order o;
  std::string r;
  for (int i = 0; i < g_records; ++i) {
    fill(&r, o.next());
    sqlite3_bind_blob(sel, 1, r.data(), 12, SQLITE_STATIC);
    if (sqlite3_step(sel) != SQLITE_ROW) die("plain read");
    std::memcpy(r.data(), sqlite3_column_blob(sel, 0), kLength);
    sqlite3_reset(sel);
  }
  sqlite3_finalize(sel);
}

void plain_scan(const std::string& path) {
  Plain p(path);
  sqlite3_stmt* sel = p.prep("SELECT data FROM records WHERE k0 > ?1 ORDER BY k0 LIMIT 1");
  std::string r(kLength, '\0');
  int n = 0;
  for (;;) {
    sqlite3_bind_blob(sel, 1, r.data(), 12, SQLITE_TRANSIENT);
    if (sqlite3_step(sel) != SQLITE_ROW) break;
    std::memcpy(r.data(), sqlite3_column_blob(sel, 0), kLength);
    sqlite3_reset(sel);
    ++n;
  }
  sqlite3_finalize(sel);
  if (n != g_records) die("plain scan read " + std::to_string(n));
}

void plain_rewrite(const std::string& path, bool commits) {
  Plain p(path);
  sqlite3_stmt* sel = p.prep("SELECT data FROM records WHERE k0 = ?1");
  sqlite3_stmt* upd = p.prep("UPDATE records SET data = ?2 WHERE k0 = ?1");
  Order o;
  std::string r;
  p.exec("BEGIN");
  for (int i = 0; i < g_rewrites; ++i) {
    fill(&r, o.next());
    sqlite3_bind_blob(sel, 1, r.data(), 12, SQLITE_STATIC);
    if (sqlite3_step(sel) != SQLITE_ROW) die("plain read");
    std::memcpy(r.data(), sqlite3_column_blob(sel, 0), kLength);
    sqlite3_reset(sel);
    r[100] = 'x';
    sqlite3_bind_blob(upd, 1, r.data(), 12, SQLITE_STATIC);
    sqlite3_bind_blob(upd, 2, r.data(), kLength, SQLITE_STATIC);
    if (sqlite3_step(upd) != SQLITE_DONE) die("plain rewrite");
    sqlite3_reset(upd);
    if (commits && (i + 1) % kPerCommit == 0) p.exec("COMMIT; BEGIN");
  }
  p.exec("COMMIT");
  sqlite3_finalize(sel);
  sqlite3_finalize(upd);
}

// ---- the COBOL runtime -----------------------------------------------------------

// Runs the anchor program once, `ops` operations; its CPU and wall time per
// operation.
Cost anchor(const std::string& program, const char* mode, const std::string& file, int ops) {
  std::string count = std::to_string(g_records), operations = std::to_string(ops);
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(mode),
                             const_cast<char*>(file.c_str()), count.data(), operations.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  auto w0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) != 0) die("cannot run " + program);
  int status = 0;
  rusage u{};
  if (wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    die(program + " " + mode + " failed");
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  posix_spawn_file_actions_destroy(&fa);
  double cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  return {cpu * 1e6 / ops, wall * 1e6 / ops};
}

}  // namespace

int main(int argc, char** argv) {
  std::string anchor_program, dir, only;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--records" && i + 1 < argc) g_records = std::atoi(argv[++i]);
    else if (a == "--rewrites" && i + 1 < argc) g_rewrites = std::atoi(argv[++i]);
    else if (a == "--anchor" && i + 1 < argc) anchor_program = argv[++i];
    else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else die("usage: bench-runtime_compare [--records N] [--rewrites N] [--anchor PROGRAM] [--dir DIR] [--only OPERATION]");
  }
  if (g_records < kPerCommit) die("--records: at least 1000");
  if (g_rewrites < 1) die("--rewrites: at least 1");
  bool own_dir = dir.empty();
  if (!only.empty() && own_dir) die("--only needs --dir");
  if (own_dir) {
    std::string tmpl = (fs::temp_directory_path() / "ips-runtime-compare-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) die("mkdtemp");
    dir = tmpl;
  }
  RuntimeConfig c;
  c.root = dir + "/root";
  fs::create_directories(c.root);
  configure(c);

  struct Row {
    const char* name;
    Cost cobol, plain, ours;
  };
  constexpr int kModes = 5;
  std::vector<Row> rows = {{"write", {}, {}, {}},
                           {"read by key", {}, {}, {}},
                           {"read next", {}, {}, {}},
                           {"rewrite, commit 1,000", {}, {}, {}},
                           {"rewrite, one trans.", {}, {}, {}}};
  const std::string plain = dir + "/plain.db";
  const std::string cob = dir + "/anchor.dat";
  const bool with_anchor = !anchor_program.empty();
  const char* modes[kModes] = {"write", "read", "scan", "rewrite", "rewrite1"};
  const int ops[kModes] = {g_records, g_records, g_records, g_rewrites, g_rewrites};
  std::function<void()> ours[kModes] = {ours_write, ours_read, ours_scan, [] { ours_rewrite(true); },
                                        [] { ours_rewrite(false); }};
  std::function<void()> plains[kModes] = {[&] { plain_write(plain); }, [&] { plain_read(plain); },
                                          [&] { plain_scan(plain); }, [&] { plain_rewrite(plain, true); },
                                          [&] { plain_rewrite(plain, false); }};
  bool known = only.empty();
  for (int k = 0; k < kModes; ++k) {
    if (!only.empty()) {
      if (only != modes[k]) continue;
      known = true;
    }
    if (with_anchor) rows[k].cobol = anchor(anchor_program, modes[k], cob, ops[k]);
    if (only.empty()) rows[k].plain = timed(plains[k], ops[k]);
    rows[k].ours = timed(ours[k], ops[k]);
  }
  close_all();
  if (!known) die("--only: write, read, scan, rewrite or rewrite1");

  std::printf("runtime: %d records of %u bytes, %d rewrites, a commit every %d writes (us per operation, CPU / wall)\n",
              g_records, kLength, g_rewrites, kPerCommit);
  std::printf("%-22s %17s %17s %17s %15s\n", "operation", "COBOL runtime", "plain SQLite", "record files",
              "vs COBOL");
  for (int k = 0; k < kModes; ++k) {
    const Row& r = rows[k];
    if (!only.empty() && only != modes[k]) continue;
    char cobol[32] = "-", ratio[32] = "-", plain_cost[32] = "-";
    if (only.empty()) std::snprintf(plain_cost, sizeof plain_cost, "%7.1f / %7.1f", r.plain.cpu_us, r.plain.wall_us);
    if (with_anchor) {
      std::snprintf(cobol, sizeof cobol, "%7.1f / %7.1f", r.cobol.cpu_us, r.cobol.wall_us);
      std::snprintf(ratio, sizeof ratio, "%5.2fx / %5.2fx", r.cobol.cpu_us / r.ours.cpu_us,
                    r.cobol.wall_us / r.ours.wall_us);
    }
    std::printf("%-22s %17s %17s %7.1f / %7.1f %15s\n", r.name, cobol, plain_cost, r.ours.cpu_us, r.ours.wall_us,
                ratio);
  }
  if (own_dir) fs::remove_all(dir);
  return 0;
}
