// The imaging results list (imaging-results-lookup, operation "4") over
// 25,000 to 100,000 imaging results, and the dispensation report
// (dispensation-report) over a year's dispensing file of 50,000 to 200,000
// records, one date range that selects a tenth of them.  Each module is
// loaded as the host loads it and answers one request.  The anchor of the
// same run is a plain read of every record of the same file in key order:
// the module's time over the anchor's tells what the list costs beyond
// reading its records.  A run reports milliseconds and microseconds a record
// at each size (a linear cost keeps the latter level).  The largest results
// file takes some 3.5 GB under /tmp while it runs.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-dispensation_imaging_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/control-dispensacion.h"
#include "records/resultados-rx.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace rx = rec::resultados_rx;
namespace d = rec::dispensacion;

constexpr int kResults[] = {25000, 50000, 100000};
constexpr int kDispensations[] = {50000, 100000, 200000};
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kResultsFile = kData + "KQ-RESRX.DAT";
const std::string kDispensingFile = kData + "KQ-2024DISPE.S17";

std::string date_of(int k) { return "2024" + digits(1 + (k % 12), 2) + digits(1 + (k / 12) % 28, 2); }

int g_results = 0, g_dispensations = 0;
void lay_results(int n) {
  if (g_results == n) return;
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    Record r(rec::RESULTADOS_RX);
    r.initialize();
    r.put(rx::LLAVE, "0000000001" + std::string(k % 2 ? "A1" : "B1") + digits(k, 7));
    r.put(rx::ID_HISTORIA_FACT, fit(std::to_string(10000000 + k % 5000), 15));
    r.put(rx::DESCRIP_PACI, "PEREZ GOMEZ ANA");
    r.put(rx::DESCRIP_CUP, "RADIOGRAFIA DE TORAX");
    r.set(rx::ID_ENTIDAD, 800000000LL + k % 7);
    r.set(rx::SALA, 5);
    r.put(rx::FECHA_FACT, date_of(k));
    records.emplace_back(r.bytes());
  }
  put_records(kResultsFile, rec::RESULTADOS_RX, records);
  files::close_all();
  g_results = n;
}

void lay_dispensations(int n) {
  if (g_dispensations == n) return;
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    Record r(rec::CONTROL_DISPENSACION);
    r.initialize(0, 63);
    r.set(d::KEY, 10000000LL + k);
    r.put(d::VOUCHER, std::string(k % 2 ? "A1" : "B1") + "0" + digits(k % 1000000, 6));
    r.put(d::PATIENT, fit(std::to_string(10000000 + k % 5000), 15));
    r.put(d::FOLIO, "HC" + digits(k % 1000000, 6));
    r.put(d::DATE_KEY, date_of(k));
    r.put(d::EVOLUTION_TIME, "0930");
    records.emplace_back(r.bytes());
  }
  put_records(kDispensingFile, rec::CONTROL_DISPENSACION, records);
  files::close_all();
  g_dispensations = n;
}

void lay_masters() {
  Record pa(rec::ARCHIVO_PACIENTES);
  pa.initialize();
  pa.put(rec::pacientes::COD, fit("10000001", 15));
  pa.put(rec::pacientes::NOMBRE, "PEREZ GOMEZ ANA");
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {std::string(pa.bytes())});
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_lookup = nullptr;
PFN_HTTPEXTENSIONPROC g_report = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "records", "us/record"); }

void read_all(const std::string& name, const Layout& layout, long long expected, benchmark::State& state) {
  long long read = 0;
  for (auto _ : state) {
    files::RecordFile f(layout.spec());
    if (!f.open(name, files::OpenMode::Input).ok()) die("open " + name);
    std::string area(layout.length, ' ');
    while (f.read_next(area.data()).ok()) ++read;
    f.close();
  }
  if (read != expected * state.iterations()) die("the anchor read " + std::to_string(read));
}

// The anchors: every record read in key order.
void BM_ReadResults(benchmark::State& state) {
  const int n = kResults[state.range(0)];
  lay_results(n);
  read_all(kResultsFile, rec::RESULTADOS_RX, n, state);
  count(state, n);
}

void BM_ImagingResultList(benchmark::State& state) {
  const int n = kResults[state.range(0)];
  lay_results(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_lookup, "imaging-results-lookup",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "", "4", "20240301", "20240331",
                                               "0000000099", "0000000099", "", "A1"}),
                                g_dir + "/pages");
  if (answer.find("\"ENTIDAD_RX\"") == std::string::npos) die("the list answered " + answer.substr(0, 300));
  count(state, n);
}

void BM_ReadDispensations(benchmark::State& state) {
  const int n = kDispensations[state.range(0)];
  lay_dispensations(n);
  read_all(kDispensingFile, rec::CONTROL_DISPENSACION, n, state);
  count(state, n);
}

void BM_DispensationReport(benchmark::State& state) {
  const int n = kDispensations[state.range(0)];
  lay_dispensations(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_report, "dispensation-report", bench::datosh({bench::kSessionKey, "EMPRESA", ""}),
                                g_dir + "/pages",
                                "admin_w=BNCH&fecha_inicial=20240301&fecha_final=20240331&SUCURSAL_W=**");
  if (answer.find("\"DISPE\"") == std::string::npos) die("the report answered " + answer.substr(0, 300));
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root(
      "dispensation-imaging-bench",
      [](Record& company) { company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20240615120000"});
  lay_masters();
  g_lookup = bench::load_module("imaging-results-lookup");
  g_report = bench::load_module("dispensation-report");
  for (int i = 0; i < 3; ++i)
    for (auto [name, fn] : {std::pair{"BM_ReadResults", &BM_ReadResults},
                            std::pair{"BM_ImagingResultList", &BM_ImagingResultList}})
      benchmark::RegisterBenchmark(name, fn)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int i = 0; i < 3; ++i)
    for (auto [name, fn] : {std::pair{"BM_ReadDispensations", &BM_ReadDispensations},
                            std::pair{"BM_DispensationReport", &BM_DispensationReport}})
      benchmark::RegisterBenchmark(name, fn)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  return bench::run_registered(argc, argv, g_dir);
}
