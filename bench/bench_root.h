// The data root of an in-process benchmark: a temporary folder with the
// answer pages, the session record, the web configuration and the company
// record that the request frame reads, and a plain writer of records.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

namespace ips::bench {

inline const std::string kDataRoot = "\\\\BENCH\\DATOS\\";
inline const std::string kCompanyRoot = "\\\\BENCH\\DATOS\\EMPRESA\\";
inline const std::string kSessionKey = "000000000012345ABCDEFGHIJKLMN";

// A file of the company by its name relative to the data root's company
// folder ("\\CONTROL\\KQ-X.DAT").
inline std::string company_file(std::string_view relative) { return kCompanyRoot + std::string(relative.substr(1)); }

[[noreturn]] inline void die(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

// Replaces a file's records (in key order or not).
inline void put_records(const std::string& name, const Layout& layout, const std::vector<std::string>& records) {
  files::RecordFile f(layout.spec());
  if (!f.open(name, files::OpenMode::Output).ok()) die("cannot create " + name);
  for (const std::string& r : records) {
    files::Status s = f.write(fit(r, layout.length).data());
    if (!s.ok() && s != files::status::kDuplicateAlt) die("cannot write " + name);
  }
  if (!f.close().ok()) die("close " + name);
}

// A record file opened for output (or, with `add`, for update to add to
// it) that takes records one by one, so that a large file is never held in
// memory; closed when it goes.
struct RecordWriter {
  files::RecordFile f;
  std::string name;
  RecordWriter(const Layout& layout, std::string file_name, bool add = false)
      : f(layout.spec()), name(std::move(file_name)) {
    if (!f.open(name, add ? files::OpenMode::InputOutput : files::OpenMode::Output).ok()) die("open " + name);
  }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  void write(const Record& r) {
    files::Status s = f.write(r.data());
    if (!s.ok() && s != files::status::kDuplicateAlt) die("write " + name);
  }
  ~RecordWriter() {
    if (!f.close().ok()) die("close " + name);
  }
};

// How a benchmark's root is laid: the frame's clock, and whether requests
// wait as long as they must for a lock (a batch that holds a file for a
// whole run beside another one).
struct RootOptions {
  const char* clock = "20240315080000";
  bool long_waits = false;
};

// A fresh root under /tmp with what every request of the frame reads;
// returns its folder (the pages are in "pages" under it).  `company` fills
// the company record before it is written.
template <typename Fill>
std::string lay_bench_root(const char* name, Fill company, RootOptions options = {}) {
  std::string tmpl = std::string("/tmp/") + name + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) die("mkdtemp");
  const std::string dir = tmpl;
  files::RuntimeConfig c;
  c.root = dir + "/root";
  if (options.long_waits) c.lock_wait_ms = c.busy_wait_ms = 3600000;
  files::configure(c);
  settings::set("test-clock", options.clock);
  std::filesystem::create_directories(dir + "/pages");
  std::ofstream(dir + "/pages/RECIBIDOS.ASPX") << "{{datosrecibidos}}";
  std::ofstream(dir + "/pages/RECIBIDOSLISTADO.ASPX") << "{{datosrecibidos}}";
  std::ofstream(dir + "/pages/RECIBIDOSPLANO.ASPX")
      << "{\"statuscode\":\"{{statuscode}}\",\"datosrecibidos\":\"{{datosrecibidos}}\",\"programa-id\":\"{{programa-id}}\"}";
  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, kSessionKey);
  s.put(rec::sesion::OPERADOR, "BNCH");
  put_records("D:\\WEB\\MAIN-NOVAL\\DATOS\\KQ-SESION.DAT", rec::ARCHIVO_SESION, {std::string(s.bytes())});
  Record u(rec::ARCHIVO_USUNET);
  u.initialize();
  u.put(rec::usunet::USUARIO, "BENCH");
  u.set(rec::usunet::NUMERO, 1);
  u.put(rec::usunet::SERVIDOR, "BENCH/DATOS");
  put_records("D:\\WEB\\MAIN-NOVAL\\DATOS\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  Record e(rec::ARCHIVO_USUARIOS);
  e.initialize();
  e.put(rec::usuarios::LLAVE, "BENCH");
  company(e);
  put_records(kCompanyRoot + "CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {std::string(e.bytes())});
  return dir;
}

// A request's "datosh": the items joined with "|".
inline std::string datosh(const std::vector<std::string>& items) {
  std::string d;
  for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
  return d;
}

// The counters of a run over `n` records: the count under `count_name`
// and the microseconds a record under `per_record_name` ("us/triage"),
// which stays level when the cost is linear.
inline void count_per_record(benchmark::State& state, int n, const char* count_name, const char* per_record_name) {
  state.counters[count_name] = n;
  state.counters[per_record_name] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
}

using BenchmarkFunction = void (*)(benchmark::State&);

// Each benchmark at each of `sizes` sizes (its argument: the size's index),
// size by size, one iteration in wall-clock milliseconds.
inline void register_at_sizes(std::initializer_list<std::pair<const char*, BenchmarkFunction>> benchmarks, int sizes) {
  for (int i = 0; i < sizes; ++i)
    for (const auto& [name, fn] : benchmarks)
      benchmark::RegisterBenchmark(name, fn)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Runs the registered benchmarks the command line selects, then removes the
// benchmark's folder.
inline int run_registered(int argc, char** argv, const std::string& folder) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}

// The main of an in-process benchmark: `lay_out` lays its root (and sets
// `root` to its folder), the benchmarks the command line selects run, then
// the root goes away.
inline int run_benchmarks(int argc, char** argv, void (*lay_out)(), const std::string& root) {
  lay_out();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}

}  // namespace ips::bench
