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
// How both sides are counted, so that their figures compare:
// - each side's CPU is user + system time of everything that does the work,
//   from the file's open to its close: the anchor's whole process less the
//   same program opening and closing the file without an operation (its
//   start), the runtime's whole process (every thread, the journal's folding
//   one too) from the open until the journal is folded into the file and the
//   file synced, as the COBOL runtime's close writes its cached pages and
//   syncs; every runtime window starts with the journal folded, so no window
//   pays for an earlier one's writes;
// - every operation but the write runs --repeat times (5), the anchor and the
//   runtime taking turns (the first of each pair alternating), and a row
//   prints each side's median and the median of the pairs' ratios with their
//   range: a shared machine's load moves both sides of a pair alike;
// - each run of the commit row changes every record it rewrites (its own
//   mark, taking turns between two), on both sides; the one-transaction row
//   then rewrites them with the mark they already hold, as it always did (a
//   rewrite of a record unchanged: SQLite writes no page for it).
//
// usage: bench-runtime_compare [--records N] [--rewrites N] [--repeat N] [--anchor PROGRAM]
//                              [--dir DIR] [--only write|read|scan|rewrite|rewrite1] [--mark C]
//                              [--each-run]
// --only runs one operation of the record files (and of the anchor, when it
// is given) on the files an earlier run left in --dir, for perf and strace;
// write makes them.  --mark: the first rewrite run's mark (x), so that a
// rewrite with --only changes the records an earlier one marked.
// --each-run: every run's figures on stderr as well.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "platform/files/windows_name.h"

extern char** environ;

namespace {

using namespace ips::files;
namespace fs = std::filesystem;

constexpr uint32_t kLength = 2000;
constexpr int kPerCommit = 1000;
int g_records = 100000;
int g_rewrites = 20000;
int g_repeat = 5;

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

void ours_rewrite(bool commits, char mark) {
  RequestScope scope;
  RecordFile f(spec());
  if (!f.open(kName, OpenMode::InputOutput).ok()) die("open i-o");
  Order o;
  std::string r;
  for (int i = 0; i < g_rewrites; ++i) {
    fill(&r, o.next());
    if (!f.read(r.data()).ok()) die("read");
    r[100] = mark;
    if (!f.rewrite(r.data()).successful()) die("rewrite");
    if (commits && (i + 1) % kPerCommit == 0 && !scope.commit().ok()) die("commit");
  }
  if (!f.close().ok()) die("close");
}

// Folds the file's journal into it and syncs the file, as the runtime's
// checkpoints do after its commits, and returns when every frame is in the
// file.  Done on a plain connection of this thread (a checkpoint of the
// runtime's own thread may run meanwhile: then it tries again), so that the
// measure needs nothing of the runtime beyond its record files and runs
// alike on every build's libraries.
void fold_journal() {
  std::string local;
  if (!map_windows_name(kName, &local)) die("map " + std::string(kName));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(local.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return;  // not made yet
  }
  for (int tries = 0;; ++tries) {
    int frames = -1, folded = -1;
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &folded);
    if (rc == SQLITE_OK && frames == folded) break;
    if (tries == 10000) die("the journal is not folded in");
    usleep(1000);
  }
  sqlite3_close(db);
}

// Runs one operation of the runtime timed, from the open to its journal
// folded into the file, after a fold outside the window.
Cost ours_timed(const std::function<void()>& run, int ops) {
  fold_journal();
  return timed(
      [&] {
        run();
        fold_journal();
      },
      ops);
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

void plain_rewrite(const std::string& path, bool commits, char mark) {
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
    r[100] = mark;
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

// Runs the anchor program once, `ops` operations; the CPU and wall time of
// the whole process.
Cost anchor_run(const std::string& program, const char* mode, const std::string& file, int ops, char mark) {
  std::string count = std::to_string(g_records), operations = std::to_string(ops), marks(1, mark);
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(mode),
                             const_cast<char*>(file.c_str()), count.data(), operations.data(), marks.data(), nullptr};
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
  return {cpu * 1e6, wall * 1e6};
}

// The anchor's cost per operation: a run of `ops` operations less a run that
// only opens and closes the file (the process's start, the runtime's load).
// The write makes its file anew, so its run is taken whole.
Cost anchor(const std::string& program, const char* mode, const std::string& file, int ops, char mark) {
  Cost fixed;
  if (std::strcmp(mode, "write") != 0) fixed = anchor_run(program, mode, file, 0, mark);
  Cost all = anchor_run(program, mode, file, ops, mark);
  return {std::max(all.cpu_us - fixed.cpu_us, 0.0) / ops, std::max(all.wall_us - fixed.wall_us, 0.0) / ops};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string anchor_program, dir, only;
  char first_mark = 'x';
  bool each_run = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--records" && i + 1 < argc) g_records = std::atoi(argv[++i]);
    else if (a == "--rewrites" && i + 1 < argc) g_rewrites = std::atoi(argv[++i]);
    else if (a == "--repeat" && i + 1 < argc) g_repeat = std::atoi(argv[++i]);
    else if (a == "--anchor" && i + 1 < argc) anchor_program = argv[++i];
    else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--each-run") each_run = true;
    else if (a == "--mark" && i + 1 < argc && argv[i + 1][0] != '\0') first_mark = argv[++i][0];
    else
      die("usage: bench-runtime_compare [--records N] [--rewrites N] [--repeat N] [--anchor PROGRAM] [--dir DIR] "
          "[--only OPERATION] [--mark C] [--each-run]");
  }
  if (g_records < kPerCommit) die("--records: at least 1000");
  if (g_rewrites < 1) die("--rewrites: at least 1");
  if (g_repeat < 1) die("--repeat: at least 1");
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
    Cost plain;
    std::vector<double> cobol_cpu, cobol_wall, ours_cpu, ours_wall, ratio_cpu, ratio_wall;
  };
  constexpr int kModes = 5;
  std::vector<Row> rows = {{"write", {}, {}, {}, {}, {}, {}, {}},
                           {"read by key", {}, {}, {}, {}, {}, {}, {}},
                           {"read next", {}, {}, {}, {}, {}, {}, {}},
                           {"rewrite, commit 1,000", {}, {}, {}, {}, {}, {}, {}},
                           {"rewrite, one trans.", {}, {}, {}, {}, {}, {}, {}}};
  const std::string plain = dir + "/plain.db";
  const std::string cob = dir + "/anchor.dat";
  const bool with_anchor = !anchor_program.empty();
  const char* modes[kModes] = {"write", "read", "scan", "rewrite", "rewrite1"};
  const int ops[kModes] = {g_records, g_records, g_records, g_rewrites, g_rewrites};
  // The commit row's runs take turns between two marks, so that each of them
  // changes every record it rewrites; the one-transaction row keeps the last.
  const char second_mark = first_mark == 'x' ? 'y' : 'x';
  char mark = first_mark;
  auto mark_of = [&](int k, int run) { return k == 3 ? (run % 2 ? second_mark : first_mark) : mark; };
  std::function<void()> ours[kModes] = {ours_write, ours_read, ours_scan, [&] { ours_rewrite(true, mark); },
                                        [&] { ours_rewrite(false, mark); }};
  std::function<void()> plains[kModes] = {[&] { plain_write(plain); }, [&] { plain_read(plain); },
                                          [&] { plain_scan(plain); }, [&] { plain_rewrite(plain, true, mark); },
                                          [&] { plain_rewrite(plain, false, mark); }};
  bool known = only.empty();
  for (int k = 0; k < kModes; ++k) {
    if (!only.empty()) {
      if (only != modes[k]) continue;
      known = true;
    }
    Row& row = rows[k];
    const int runs = k == 0 ? 1 : g_repeat;
    for (int run = 0; run < runs; ++run) {
      mark = mark_of(k, run);
      if (run == 0 && only.empty()) row.plain = timed(plains[k], ops[k]);
      Cost cobol, mine;
      if (with_anchor && run % 2 == 0) cobol = anchor(anchor_program, modes[k], cob, ops[k], mark);
      mine = ours_timed(ours[k], ops[k]);
      if (with_anchor && run % 2 == 1) cobol = anchor(anchor_program, modes[k], cob, ops[k], mark);
      if (each_run)
        std::fprintf(stderr, "%s run %d: anchor %.1f / %.1f, ours %.1f / %.1f\n", modes[k], run, cobol.cpu_us,
                     cobol.wall_us, mine.cpu_us, mine.wall_us);
      row.ours_cpu.push_back(mine.cpu_us);
      row.ours_wall.push_back(mine.wall_us);
      if (with_anchor) {
        row.cobol_cpu.push_back(cobol.cpu_us);
        row.cobol_wall.push_back(cobol.wall_us);
        row.ratio_cpu.push_back(cobol.cpu_us / mine.cpu_us);
        row.ratio_wall.push_back(cobol.wall_us / mine.wall_us);
      }
    }
  }
  close_all();
  if (!known) die("--only: write, read, scan, rewrite or rewrite1");

  std::printf("runtime: %d records of %u bytes, %d rewrites, a commit every %d writes, medians of %d runs taking "
              "turns with the anchor (us per operation, CPU / wall)\n",
              g_records, kLength, g_rewrites, kPerCommit, g_repeat);
  std::printf("%-22s %17s %17s %17s %15s %17s\n", "operation", "COBOL runtime", "plain SQLite", "record files",
              "vs COBOL", "runs' CPU ratios");
  for (int k = 0; k < kModes; ++k) {
    const Row& r = rows[k];
    if (!only.empty() && only != modes[k]) continue;
    char cobol[32] = "-", ratio[32] = "-", plain_cost[32] = "-", spread[32] = "-";
    if (only.empty()) std::snprintf(plain_cost, sizeof plain_cost, "%7.1f / %7.1f", r.plain.cpu_us, r.plain.wall_us);
    if (with_anchor) {
      std::snprintf(cobol, sizeof cobol, "%7.1f / %7.1f", median(r.cobol_cpu), median(r.cobol_wall));
      std::snprintf(ratio, sizeof ratio, "%5.2fx / %5.2fx", median(r.ratio_cpu), median(r.ratio_wall));
      std::snprintf(spread, sizeof spread, "%.2f-%.2f", *std::min_element(r.ratio_cpu.begin(), r.ratio_cpu.end()),
                    *std::max_element(r.ratio_cpu.begin(), r.ratio_cpu.end()));
    }
    std::printf("%-22s %17s %17s %7.1f / %7.1f %15s %17s\n", r.name, cobol, plain_cost, median(r.ours_cpu),
                median(r.ours_wall), ratio, spread);
  }
  if (own_dir) fs::remove_all(dir);
  return 0;
}
