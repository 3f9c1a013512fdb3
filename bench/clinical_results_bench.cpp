// The clinical result lists on 100,000 results: test-procedure-list over
// 100,000 laboratory results, and the imaging lists over 100,000 imaging
// results (one voucher line each, a thousand patients, twenty rooms, two
// entities, dates over the twelve months of 2024, one result in four without
// a main text): imaging-results-by-doctor (option "4", every room, entity,
// branch and prefix: the three results in four with a text),
// imaging-results-by-procedure (option "4", two of ten procedures over the
// year: one result in five), imaging-results-mailing (option "2", one
// month: one result in twelve), and imaging-result-record for one patient
// (100 results, by the patient key).  The modules are loaded as the host
// loads them, one request per iteration; every list but the record reads the
// whole file in key order, as the lists are built to.  The files are laid
// once before the runs, untimed (about 6.5 GB in a temp folder under /tmp,
// removed at the end).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-clinical_results_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/resultados-lab.h"
#include "records/resultados-rx.h"

namespace {

using namespace ips;
using bench::die;
namespace fs = std::filesystem;
namespace rx = rec::resultados_rx;

constexpr int kResults = 100000;
const std::string kSession = bench::kSessionKey;
const char* kCodes[10] = {"871121", "881201", "873302", "881431", "883101",
                          "879111", "877201", "882112", "873210", "881302"};

std::string g_dir;
std::string g_body;
PFN_HTTPEXTENSIONPROC g_procedures = nullptr, g_doctor = nullptr, g_procedure = nullptr, g_mailing = nullptr,
                      g_record = nullptr;

// Writes the records `make(i)` for i = 0 .. n-1 (in key order) into a new
// file, one at a time: 100,000 results do not sit in memory.
template <typename Make>
void write_generated(const std::string& name, const Layout& layout, int n, Make make) {
  files::RecordFile f(layout.spec());
  if (!f.open(name, files::OpenMode::Output).ok()) die("cannot create " + name);
  for (int i = 0; i < n; ++i) {
    std::string r = make(i);
    files::Status s = f.write(fit(r, layout.length).data());
    if (!s.ok() && s != files::status::kDuplicateAlt) die("cannot write " + name + ": " + std::string(s.str()));
  }
  if (!f.close().ok()) die("close " + name);
}

std::string date_of(int i) { return "2024" + digits(1 + (i / 30) % 12, 2) + digits(1 + i % 28, 2); }

std::string imaging_result(int i) {
  Record r(rec::RESULTADOS_RX);
  r.initialize();
  r.put(rx::LLAVE, "0900000001" + std::string("014") + digits(i, 6) + fit(kCodes[i % 10], 17) + "01");
  r.put(rx::ID_HISTORIA_FACT, digits(1000000 + i % 1000, 10));
  r.put(rx::DESCRIP_PACI, "PACIENTE DE PRUEBA " + std::to_string(i % 1000));
  r.set(rx::SALA, static_cast<long long>(i % 20));
  r.set(rx::ID_ENTIDAD, i % 2 ? 800130907LL : 860000001LL);
  r.put(rx::CTA_NUM, "F" + digits(i, 6));
  r.put(rx::DESCRIP_CUP, std::string("PROCEDIMIENTO ") + kCodes[i % 10]);
  r.put(rx::EMAIL, "paciente" + std::to_string(i % 1000) + "@example.com");
  r.put(rx::FECHA_FACT, date_of(i));
  if (i % 4 != 3) r.put(rx::RESULTADO_PPAL, "ESTUDIO SIN HALLAZGOS PATOLOGICOS.\\.br\\CONCLUSION: NORMAL.");
  return std::string(r.bytes());
}

std::string lab_result(int i) {
  Record r(rec::RESULTADOS_LAB);
  r.initialize();
  r.put(rec::resultados_lab::SUC, "01");
  r.put(rec::resultados_lab::CL, "4");
  r.put(rec::resultados_lab::NRO, digits(i, 6));
  r.put(rec::resultados_lab::CUP, kCodes[i % 10]);
  r.put(rec::resultados_lab::FECHA, date_of(i));
  r.put(rec::resultados_lab::ID_PACIENTE, digits(1000000 + i % 1000, 10));
  return std::string(r.bytes());
}

void lay_out() {
  g_dir = bench::lay_bench_root("clinical-results-bench", [](Record&) {});
  std::fprintf(stderr, "laying %d imaging and %d laboratory results under %s ...\n", kResults, kResults,
               g_dir.c_str());
  write_generated(bench::kDataRoot + "PROG\\DATOS\\KQ-RESRX.DAT", rec::RESULTADOS_RX, kResults, imaging_result);
  write_generated(bench::kCompanyRoot + "CONTROL\\KQ-RESLAB.DAT", rec::RESULTADOS_LAB, kResults, lab_result);

  g_procedures = bench::load_module("test-procedure-list");
  g_doctor = bench::load_module("imaging-results-by-doctor");
  g_procedure = bench::load_module("imaging-results-by-procedure");
  g_mailing = bench::load_module("imaging-results-mailing");
  g_record = bench::load_module("imaging-result-record");
}

void call(PFN_HTTPEXTENSIONPROC proc, const char* module, const std::string& datosh) {
  g_body = bench::call_module(proc, module, datosh, g_dir + "/pages");
}

// The answer holds `listed` results besides its `extra` fixed lines.
void check(const char* module, int listed, size_t extra) {
  size_t lines = 1;
  for (char ch : g_body) lines += ch == '\n';
  if (lines != static_cast<size_t>(listed) + extra)
    die(std::string(module) + ": " + std::to_string(lines) + " lines: " + g_body.substr(0, 300));
}

void report(benchmark::State& state, int listed) {
  state.counters["results read"] = kResults;
  state.counters["listed"] = listed;
  state.counters["results/s"] =
      benchmark::Counter(static_cast<double>(kResults) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TestProcedureList(benchmark::State& state) {
  for (auto _ : state) call(g_procedures, "test-procedure-list", kSession + "|EMPRESA|\\CONTROL\\");
  check("test-procedure-list", kResults, 2);
  report(state, kResults);
}
BENCHMARK(BM_TestProcedureList)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImagingResultsByDoctor(benchmark::State& state) {
  for (auto _ : state)
    call(g_doctor, "imaging-results-by-doctor",
         kSession + "|EMPRESA|||4|00000000|0000000099|0000000099|**|*||99999999|000000|999999");
  int listed = kResults - kResults / 4;
  check("imaging-results-by-doctor", listed, 3);
  report(state, listed);
}
BENCHMARK(BM_ImagingResultsByDoctor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImagingResultsByProcedure(benchmark::State& state) {
  for (auto _ : state)
    call(g_procedure, "imaging-results-by-procedure",
         kSession + "|EMPRESA|||4|20240101|20241231|0000000099|871121|881201");
  int listed = kResults / 5;
  check("imaging-results-by-procedure", listed, 3);
  report(state, listed);
}
BENCHMARK(BM_ImagingResultsByProcedure)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImagingResultsMailing(benchmark::State& state) {
  for (auto _ : state) call(g_mailing, "imaging-results-mailing", kSession + "|EMPRESA||2|20240301|20240331");
  int listed = 0;
  for (int i = 0; i < kResults; ++i) listed += date_of(i).substr(0, 6) == "202403";
  check("imaging-results-mailing", listed, 3);
  report(state, listed);
}
BENCHMARK(BM_ImagingResultsMailing)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One patient's 100 results with their texts, by the patient key.
void BM_ImagingResultRecord(benchmark::State& state) {
  for (auto _ : state) call(g_record, "imaging-result-record", kSession + "|EMPRESA|||" + digits(1000007, 10));
  if (g_body.find("\"RESULTADOS-RX\":[") == std::string::npos) die("imaging-result-record: " + g_body.substr(0, 300));
  state.counters["results"] = kResults / 1000;
}
BENCHMARK(BM_ImagingResultRecord)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
