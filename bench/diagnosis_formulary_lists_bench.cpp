// The diagnosis and formulary lists over catalogues of growing size:
// diagnosis-code-list over 6,250, 12,500 and 25,000 diagnoses (one in ten of
// another type, one in a hundred hidden) and drug-formulary-list over 7,500,
// 15,000 and 30,000 entries (one in twenty hidden), loaded as the host loads
// them, one request per iteration.  Each request reads the whole file and
// answers it whole, every line through the answer-line conversion; a run
// reports seconds per request, records per second, the fit of the time to
// the file's size (it should be O(N)) and, as the anchor of the same run,
// "x read-next": the request's time over the time the record runtime alone
// takes to read the same file from its first record to its end.  The files
// are laid before their runs, untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-diagnosis_formulary_lists_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-pos.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;

constexpr int kDiagnoses[] = {6250, 12500, 25000};
constexpr int kEntries[] = {7500, 15000, 30000};
const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";
const std::string kDiagnosisFile = kRoot + rec::ARCHIVO_ENFERMEDAD.default_name;
const std::string kFormularyFile = kRoot + rec::ARCHIVO_POS.default_name;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_diagnoses = nullptr, g_formulary = nullptr;
std::string g_body;
int g_laid_diagnoses = 0, g_laid_entries = 0;

// Diagnosis i: type 2 (one in ten type 1), a letter and three digits.
void lay_diagnoses(int n) {
  if (g_laid_diagnoses == n) return;
  std::vector<std::string> records;
  records.reserve(n);
  for (int i = 0; i < n; ++i) {
    Record r(rec::ARCHIVO_ENFERMEDAD);
    r.initialize();
    const char type = i % 10 == 9 ? '1' : '2';
    r.put(rec::enfermedad::LLAVE, std::string(1, type) + static_cast<char>('A' + i / 1000) + digits(i % 1000, 3));
    r.put(rec::enfermedad::NOMBRE, (i % 100 == 7 ? "*DIAGNOSTICO RESERVADO  " : "DIAGNOSTICO DE PRUEBA   ") +
                                       std::to_string(i) + " CON ACENTO \xA2");
    r.put(rec::enfermedad::SEXO, "A");
    r.set(rec::enfermedad::EDAD_MAX, 120);
    records.emplace_back(r.bytes());
  }
  std::sort(records.begin(), records.end(),
            [](const std::string& a, const std::string& b) { return a.compare(0, 5, b, 0, 5) < 0; });
  put_records(kDiagnosisFile, rec::ARCHIVO_ENFERMEDAD, records);
  g_laid_diagnoses = n;
}

void lay_formulary(int n) {
  if (g_laid_entries == n) return;
  std::vector<std::string> records;
  records.reserve(n);
  for (int i = 0; i < n; ++i) {
    Record r(rec::ARCHIVO_POS);
    r.initialize();
    r.put(rec::pos::CODIGO, "PO" + digits(i, 11));
    r.put(rec::pos::DESCRIP, (i % 20 == 3 ? "*OCULTO " : "MEDICAMENTO DE PRUEBA ") + std::to_string(i));
    r.put(rec::pos::UNID_DOSIS, "TABLETA");
    r.put(rec::pos::CANT_DOSIS, "1");
    r.put(rec::pos::VIA, "O");
    records.emplace_back(r.bytes());
  }
  put_records(kFormularyFile, rec::ARCHIVO_POS, records);
  g_laid_entries = n;
}

void lay_out() {
  g_dir = bench::lay_bench_root("diagnosis-formulary-lists-bench", [](Record&) {});
  g_diagnoses = bench::load_module("diagnosis-code-list");
  g_formulary = bench::load_module("drug-formulary-list");
}

// The runtime alone: the file read from its first record to its end.
double read_next_seconds(const std::string& name, const Layout& layout) {
  files::RequestScope scope;
  files::RecordFile f(layout.spec());
  std::string area(layout.length, ' ');
  const auto t0 = std::chrono::steady_clock::now();
  if (!f.open(name, files::OpenMode::Input).ok()) die("cannot open " + name);
  while (f.read_next(area.data()).ok()) {
  }
  f.close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

size_t lines_of(const std::string& body) {
  size_t lines = 1;
  for (char ch : body) lines += ch == '\n';
  return lines;
}

void report(benchmark::State& state, int n, const std::string& file, const Layout& layout, double seconds) {
  double anchor = 0;
  for (int i = 0; i < 3; ++i) anchor += read_next_seconds(file, layout);
  anchor /= 3;
  state.SetComplexityN(n);
  state.counters["records"] = n;
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["x read-next"] = seconds / state.iterations() / anchor;
}

double timed(PFN_HTTPEXTENSIONPROC proc, const char* module, const std::string& datosh) {
  const auto t0 = std::chrono::steady_clock::now();
  g_body = bench::call_module(proc, module, datosh, g_dir + "/pages");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DiagnosisCodeList(benchmark::State& state) {
  const int n = kDiagnoses[state.range(0)];
  lay_diagnoses(n);
  double seconds = 0;
  for (auto _ : state) seconds += timed(g_diagnoses, "diagnosis-code-list", kSession + "|EMPRESA|\\CONTROL\\|2|BNCH");
  // The opening line and one per listed diagnosis (type 2, not hidden).
  size_t listed = 0;
  for (int i = 0; i < n; ++i) listed += i % 10 != 9 && i % 100 != 7;
  if (lines_of(g_body) != listed + 1) die("diagnosis-code-list: " + std::to_string(lines_of(g_body)) + " lines");
  report(state, n, kDiagnosisFile, rec::ARCHIVO_ENFERMEDAD, seconds);
}
BENCHMARK(BM_DiagnosisCodeList)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

void BM_DrugFormularyList(benchmark::State& state) {
  const int n = kEntries[state.range(0)];
  lay_formulary(n);
  double seconds = 0;
  for (auto _ : state) seconds += timed(g_formulary, "drug-formulary-list", kSession + "|EMPRESA|\\CONTROL\\");
  const size_t listed = static_cast<size_t>(n - n / 20);
  if (lines_of(g_body) != listed + 1) die("drug-formulary-list: " + std::to_string(lines_of(g_body)) + " lines");
  report(state, n, kFormularyFile, rec::ARCHIVO_POS, seconds);
}
BENCHMARK(BM_DrugFormularyList)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
