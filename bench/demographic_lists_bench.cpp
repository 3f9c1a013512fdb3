// The demographic and staff lists over growing files: occupation-list over
// 3,000, 6,000 and 12,000 occupations and professional-roster over 750,
// 1,500 and 3,000 professionals (one in ten hidden), loaded as the host
// loads them, one request per iteration.  Each request reads the whole file
// and answers it whole; a run reports seconds per request, records per
// second, "x read" (the request's time over the time the record-file
// runtime alone takes to read the same file from its first record to its
// end, measured in the same run: the anchor) and the fit of the time to the
// file's size (it should be O(N)).  A file of a size is laid before its
// runs, untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-demographic_lists_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-profesionales.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;

constexpr int kOccupations[] = {3000, 6000, 12000};
constexpr int kProfessionals[] = {750, 1500, 3000};
const std::string kOccupationFile = bench::kDataRoot + rec::ARCHIVO_OCUPACIONES.default_name;
const std::string kRegister = bench::company_file(rec::ARCHIVO_PROFESIONALES.default_name);

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_occupations = nullptr, g_roster = nullptr;
std::string g_body;
int g_laid_occupations = 0, g_laid_professionals = 0;

void lay_occupations(int n) {
  if (g_laid_occupations == n) return;
  std::vector<std::string> records;
  for (int i = 0; i < n; ++i) {
    Record r(rec::ARCHIVO_OCUPACIONES);
    // Four digits, then a letter and three digits past 9999.
    const int past = i - 10000;
    r.put(rec::ocupaciones::CODIGO,
          past < 0 ? digits(i, 4) : std::string(1, static_cast<char>('A' + past / 1000)) + digits(past % 1000, 3));
    r.put(rec::ocupaciones::NOMBRE, "OCUPACION DE PRUEBA N\xC3\xBAMERO " + std::to_string(i));
    records.emplace_back(r.bytes());
  }
  put_records(kOccupationFile, rec::ARCHIVO_OCUPACIONES, records);
  g_laid_occupations = n;
}

void lay_professionals(int n) {
  if (g_laid_professionals == n) return;
  namespace p = rec::profesionales;
  std::vector<std::string> records;
  for (int i = 0; i < n; ++i) {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.initialize();
    r.set(p::IDENTIFICACION, 1000000LL + i);
    r.put(p::DESCRIP, (i % 10 == 9 ? "*RETIRADO " : "PROFESIONAL ") + std::to_string(i));
    r.put(p::ESTADO, "1");
    r.put(p::FORMAGEN, i % 4 == 0 ? "S" : "N");
    for (int d = 1; d <= 6; ++d) r.put(p::horaing(d, 1), "0800");
    r.put(p::esp(1), "001");
    records.emplace_back(r.bytes());
  }
  put_records(kRegister, rec::ARCHIVO_PROFESIONALES, records);
  g_laid_professionals = n;
}

// The anchor: the best of three reads of the whole file by the runtime.
double read_seconds(const std::string& name, const Layout& layout) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    files::RecordFile f(layout.spec());
    if (!f.open(name, files::OpenMode::Input).ok()) die("open " + name);
    std::string area(layout.length, ' ');
    while (f.read_next(area.data()).ok()) {
    }
    f.close();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void lay_out() {
  g_dir = bench::lay_bench_root("demographic-lists-bench", [](Record&) {});
  g_occupations = bench::load_module("occupation-list");
  g_roster = bench::load_module("professional-roster");
}

size_t lines() {
  size_t n = 1;
  for (char ch : g_body) n += ch == '\n';
  return n;
}

void report(benchmark::State& state, int n, double seconds, double anchor) {
  state.SetComplexityN(n);
  state.counters["records"] = n;
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["x read"] = seconds / static_cast<double>(state.iterations()) / anchor;
}

template <typename Call>
double timed(benchmark::State& state, Call call) {
  double total = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    call();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  return total;
}

void BM_OccupationList(benchmark::State& state) {
  const int n = kOccupations[state.range(0)];
  lay_occupations(n);
  const double anchor = read_seconds(kOccupationFile, rec::ARCHIVO_OCUPACIONES);
  const std::string d = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"});
  double seconds = timed(state, [&] { g_body = bench::call_module(g_occupations, "occupation-list", d, g_dir + "/pages"); });
  if (lines() != static_cast<size_t>(n) + 2) die("occupation-list: " + g_body.substr(0, 300));
  report(state, n, seconds, anchor);
}
BENCHMARK(BM_OccupationList)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

void BM_ProfessionalRoster(benchmark::State& state) {
  const int n = kProfessionals[state.range(0)];
  lay_professionals(n);
  const double anchor = read_seconds(kRegister, rec::ARCHIVO_PROFESIONALES);
  const std::string d = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "   "});
  double seconds = timed(state, [&] { g_body = bench::call_module(g_roster, "professional-roster", d, g_dir + "/pages"); });
  if (lines() != static_cast<size_t>(n - n / 10) + 1) die("professional-roster: " + g_body.substr(0, 300));
  report(state, n, seconds, anchor);
}
BENCHMARK(BM_ProfessionalRoster)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
