// The blocked-procedure import on files of 25,000, 50,000 and 100,000 lines:
// the module procedure-limit-import loaded as the host loads it and called
// with one request, over a temp data root holding 20,000 third parties and
// 10,000 procedures.  Nine lines in ten name a third party and a procedure on
// file (some pairs more than once); the tenth names an unknown procedure.
// Each iteration starts from an empty limit file.  The complexity fit tells
// whether the cost grows linearly with the lines.
//
// Run from the build folder (it loads modules/procedure-limit-import.so
// beside the executable): ./bench-procedure_limit_import_bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "platform/web/ips_ecb.h"
#include "platform/web/web_state.h"
#include "records/archivo-cups.h"
#include "records/archivo-limi-cup.h"
#include "records/archivo-sesion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/regcont.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = std::filesystem;

constexpr int kThirdParties = 20000;
constexpr int kProcedures = 10000;
const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_proc = nullptr;
std::string g_body;

long long third_party(int i) { return 800000000LL + 7LL * i; }
std::string procedure(int i) { return digits(100000 + 3 * i, 6); }

void lay_file(int lines) {
  std::string path = files::config().root + "/C/ZELTRIO/LIMITES-" + std::to_string(lines) + ".TXT";
  std::ofstream out(path, std::ios::binary);
  unsigned seed = 12345;
  for (int i = 0; i < lines; ++i) {
    seed = seed * 1103515245u + 12345u;
    int t = static_cast<int>((seed >> 8) % kThirdParties);
    int p = static_cast<int>((seed >> 4) % kProcedures);
    out << third_party(t) << ',' << (i % 10 == 9 ? std::string("999999") : procedure(p)) << ",\r\n";
  }
}

void lay_out() {
  g_dir = bench::lay_bench_root("limit-import-bench", [](Record& e) {
    e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  put_records(kCompany + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(26, '0')});

  std::vector<std::string> parties, procedures;
  for (int i = 0; i < kThirdParties; ++i) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, third_party(i));
    t.put(rec::terceros::NOMBRE, "TERCERO " + std::to_string(i));
    parties.emplace_back(t.bytes());
  }
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, parties);
  for (int i = 0; i < kProcedures; ++i) {
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(rec::cups::LLAVE, procedure(i));
    p.put(rec::cups::DESCRIP, "PROCEDIMIENTO " + std::to_string(i));
    procedures.emplace_back(p.bytes());
  }
  put_records(kRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, procedures);

  fs::create_directories(files::config().root + "/C/ZELTRIO");
  for (int n : {25000, 50000, 100000}) lay_file(n);

  g_proc = bench::load_module("procedure-limit-import");
}

void import_once(int lines) {
  g_body = bench::call_module(g_proc, "procedure-limit-import",
                              kSession + "|EMPRESA|\\CONTROL\\|LIMITES-" + std::to_string(lines) + ".TXT",
                              g_dir + "/pages");
}

void BM_ImportLines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    put_records(kCompany + "KQ-LIMICUP.DAT", rec::ARCHIVO_LIMI_CUP, {});
    state.ResumeTiming();
    import_once(lines);
  }
  ips::bench::report_record_rates(state, tally);
  // The answer: the opening line, one entry per accepted line, the closing ones.
  size_t answered = 0;
  for (char ch : g_body) answered += ch == '\n';
  if (answered != static_cast<size_t>(lines - lines / 10 + 2) || g_body.find("\"5O\"") == std::string::npos)
    die(g_body.substr(0, 300).c_str());
  state.counters["lines"] = lines;
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetComplexityN(lines);
}
BENCHMARK(BM_ImportLines)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
