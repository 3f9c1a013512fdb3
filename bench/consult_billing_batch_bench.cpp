// The consultation-billing batch over one month of 2,000 and 4,000
// vouchers (one patient for every five vouchers, each patient with two
// folios and three evolutions of the month, one voucher in five with an
// examination on its second line): the module consult-billing-batch loaded
// as the host loads it, one request per run over a freshly laid month.  A
// run reports seconds, vouchers per second and the fit of the time to the
// number of vouchers (it should be O(N)).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-consult_billing_batch_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = std::filesystem;
namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

constexpr int kSizes[] = {2000, 4000};
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kSession = bench::kSessionKey;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_batch = nullptr;

std::string patient(int p) { return fit(std::to_string(10000000 + p), 15); }
std::string day(int d) { return "202405" + digits(1 + d % 28, 2); }

// The month of `n` vouchers over n / 5 patients.
void lay_month(int n) {
  int patients = n / 5;
  std::vector<std::string> vouchers, folios, evolutions;
  for (int i = 0; i < n; ++i) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(f::LLAVE, "015" + digits(i + 1, 6));
    v.put(f::FECHA, day(i));
    v.put(f::FACTURA, "A000001");
    v.put(f::ID_HISTORIA, patient(i % patients));
    v.put(f::FECHA_ING_ESTAD, day(i));
    v.put(f::ART(1), "890305");
    if (i % 5 == 0) v.put(f::ART(2), "906317");
    v.put(f::UNSERV, "01");
    vouchers.emplace_back(v.bytes());
  }
  for (int p = 0; p < patients; ++p) {
    for (int k = 0; k < 2; ++k) {
      Record r(rec::HISTORIA_CLINICA);
      r.initialize();
      r.put(h::ID_PACIENTE, patient(p));
      r.put(h::FOLIO, "00" + digits(k + 1, 6));
      r.put(h::DATE, day(p + k * patients));
      r.put(h::TIME, "0800");
      r.put(h::DIAGNOSES, "R51X");
      folios.emplace_back(r.bytes());
      for (int j = 0; j < (k == 0 ? 2 : 1); ++j) {
        Record ev(rec::EVOLUCION_HISTORIA);
        ev.initialize();
        ev.put(e::ID_PACIENTE, patient(p));
        ev.put(e::FOLIO, "00" + digits(k + 1, 6));
        ev.put(e::DATE, day(p + k * patients));
        ev.put(e::TIME, digits(900 + j * 100, 4));
        ev.put(e::KEY_SUFFIX, "0001");
        ev.put(e::TYPE, "1");
        ev.put(e::diagnosis(1), "J00 ");
        ev.put(e::order_item(1), "906317");
        ev.put(e::result_interpretation(1), "3");
        evolutions.emplace_back(ev.bytes());
      }
    }
  }
  put_records(kCompany + "KQ-FACSA.DAT", rec::FACTURA_SERVICIOS, vouchers);
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, folios);
  put_records(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, evolutions);
  files::close_all();
}

void lay_out() {
  g_dir = bench::lay_bench_root("consult-batch-bench", [](Record&) {});
  put_records(kCompany + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {});
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {});
  put_records(kCompany + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {});
  put_records(kData + "KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {});
  put_records(kData + "KQ-DETEVO24.S17", rec::EVOLUCION_DETALLADA, {});
  g_batch = bench::load_module("consult-billing-batch");
}

void BM_ConsultBillingBatch(benchmark::State& state) {
  int n = kSizes[state.range(0)];
  std::string answer;
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    lay_month(n);
    state.ResumeTiming();
    answer = bench::call_module(g_batch, "consult-billing-batch",
                                kSession + "|EMPRESA|\\CONTROL\\|20240501|20240531| |    ", g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  if (answer.find("PROCESO TERMINADO") == std::string::npos) die("the batch answered " + answer.substr(0, 300));
  state.SetComplexityN(n);
  state.counters["vouchers"] = n;
  state.counters["vouchers/s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConsultBillingBatch)->DenseRange(0, 1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
