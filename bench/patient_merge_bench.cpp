// The patient merge (patient-record-merge) of one patient with 200, 400 and
// 800 laboratory vouchers, each with one result, in voucher and result files
// of four times as many records (the other patients' between them).  Every
// moved voucher costs one read and one rewrite, its result one positioning,
// one read and one rewrite: the seconds should double from one size to the
// next.  The sizes keep the root small (a voucher is 32,760 bytes, a result
// 32,500).  The runtime's own read and write rates of the same run are the
// anchor (bench/record_rates.h).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-patient_merge_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-camas-hosp.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace rl = rec::resultados_lab;

constexpr int kPatientVouchers[] = {200, 400, 800};
constexpr const char* kOrigin = "000000000000111";
constexpr const char* kDestination = "000000000000222";
std::string g_dir;
std::string g_body;

void lay_out() {
  g_dir = bench::lay_bench_root("patient-merge-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
}

// `count` vouchers of the origin among 4 x count, every fourth the origin's.
void lay_merge(int count) {
  std::vector<std::string> vouchers, results;
  for (int k = 0; k < 4 * count; ++k) {
    const std::string key = "01B" + digits(k, 6);
    const bool origin = k % 4 == 0;
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::ID_HISTORIA, origin ? std::string(kOrigin) : "P" + digits(k, 14));
    vouchers.emplace_back(v.bytes());
    Record r(rec::RESULTADOS_LAB);
    r.initialize();
    r.put(rl::LLAVE, key + "890201000001");
    r.put(rl::ID_PACIENTE, v.get(fs::ID_HISTORIA));
    results.emplace_back(r.bytes());
  }
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, kDestination);
  bench::put_records(bench::company_file("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, vouchers);
  bench::put_records(bench::company_file("\\CONTROL\\KQ-RESLAB.DAT"), rec::RESULTADOS_LAB, results);
  bench::put_records(bench::company_file("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, {std::string(p.bytes())});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-CAMAS.S17", rec::ARCHIVO_CAMAS_HOSP, {});
}

void merge(benchmark::State& state) {
  const int size = kPatientVouchers[state.range(0)];
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("patient-record-merge");
  const std::string datosh = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "BNCH", "00"});
  const std::string fields = std::string("paciente_ori=") + kOrigin + "&paciente_des=" + kDestination + "&paso=3";
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    lay_merge(size);
    state.ResumeTiming();
    g_body = bench::call_module(proc, "patient-record-merge", datosh, g_dir + "/pages", fields);
  }
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("Proceso terminado") == std::string::npos) bench::die("patient-record-merge: " + g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["file records"] = 4 * size;
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  for (int size = 0; size < 3; ++size)
    benchmark::RegisterBenchmark("BM_patient_record_merge", merge)
        ->Arg(size)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
  return 0;
}
