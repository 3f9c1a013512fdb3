// The invoice-detail patient import on a file of 10,000 lines: the module
// patient-csv-import loaded as the host loads it and called with one request,
// over a temp data root holding 5,000 patients (half the lines name one of
// them) and 2,000 invoice headers (the "FVC" lines update them).  Each
// iteration starts from the same patient and header files.
//
// Run from the build folder (it loads modules/patient-csv-import.so beside
// the executable): ./bench-patient_import_bench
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
#include "bench/patient_import_data.h"
#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "platform/web/ips_ecb.h"
#include "platform/web/web_state.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = std::filesystem;

constexpr int kLines = 10000;
constexpr int kOnFile = 5000;
constexpr int kHeaders = 2000;
const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_proc = nullptr;
std::string g_body;
std::vector<std::string> g_patients, g_headers;

void lay_out() {
  g_dir = bench::lay_bench_root(
      "patient-import-bench",
      [](Record& e) { e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20210427080000"});
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});

  // Half the lines name a patient on file.
  g_patients = bench::patients_on_file(kOnFile);
  g_headers = bench::import_headers(kHeaders);

  std::string csv = files::config().root + "/C/ZELTRIO/PLANOS/FACT-ESE";
  fs::create_directories(csv);
  std::ofstream out(csv + "/DetalleFE20210426.csv", std::ios::binary);
  for (int i = 0; i < kLines; ++i) out << bench::detail_line(i, kHeaders) << "\r\n";

  g_proc = bench::load_module("patient-csv-import");
}

void import_once() {
  g_body = bench::call_module(g_proc, "patient-csv-import", "EMPRESA|\\CONTROL\\", g_dir + "/pages");
}

void BM_ImportTenThousandLines(benchmark::State& state) {
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, g_patients);
    put_records(kCompany + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, g_headers);
    state.ResumeTiming();
    import_once();
  }
  ips::bench::report_record_rates(state, tally);
  // The answer: the opening line, one element per line, the closing ones.
  size_t lines = 0;
  for (char ch : g_body) lines += ch == '\n';
  if (lines != kLines + 2 || g_body.find("ERROR") != std::string::npos) die(g_body.substr(0, 300).c_str());
  state.counters["lines"] = kLines;
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kLines) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportTenThousandLines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
