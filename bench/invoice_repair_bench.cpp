// The invoice header repair tools over 750, 1,500 and 3,000 invoice headers
// (20,232 bytes each; the sizes are kept small for the shared disk, and the
// growth between them is the figure): bill-totals-rebuild option 1, whose
// range is set to take every header, each handed to bill-value-totals-alt
// (the eight class files, one voucher an invoice in class 0, the header
// rewritten), and bill-patient-fix (every header read and rewritten).  The
// modules are loaded as the host loads them, one run per iteration; each
// reports seconds, headers per second, the fit to the number of headers
// (it should be O(N)) and the runtime's own read and write rates of the
// same run as the anchor ("x runtime").
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_repair_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "platform/common/settings.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace n = rec::numeracion;
namespace fsv = rec::factura_servicios;

constexpr int kSizes[] = {750, 1500, 3000};
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string g_dir;
int g_laid = 0;
PFN_HTTPEXTENSIONPROC g_rebuild = nullptr, g_patient = nullptr;

std::string invoice(int k) { return "P" + digits(k + 1, 6); }

void lay_headers(int count) {
  if (g_laid == count) return;
  std::vector<std::string> headers, vouchers;
  for (int k = 0; k < count; ++k) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, invoice(k));
    h.put(n::IDPAC_NUM, " " + digits(10000000 + k, 8) + "      ");
    headers.emplace_back(h.bytes());
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fsv::LLAVE, "01" + digits(k + 1, 7));
    v.put(fsv::FECHA, "2021" + digits(1 + k % 12, 2) + "15");
    v.put(fsv::FACTURA, invoice(k));
    v.set(fsv::VLR(1), Decimal(1000 + k, 2));
    vouchers.emplace_back(v.bytes());
  }
  put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  put_records(kControl + "KQ-FACSA-0.DAT", rec::FACTURA_SERVICIOS, vouchers);
  g_laid = count;
}

void lay_out() {
  g_dir = bench::lay_bench_root("invoice-repair-bench", [](Record&) {});
  for (char d = '1'; d <= '7'; ++d) put_records(kControl + "KQ-FACSA-" + d + ".DAT", rec::FACTURA_SERVICIOS, {});
  settings::set("totals-rebuild-first", "P000001");
  settings::set("totals-rebuild-last", "P999999");
  g_rebuild = bench::load_module("bill-totals-rebuild");
  g_patient = bench::load_module("bill-patient-fix");
}

void run(benchmark::State& state, PFN_HTTPEXTENSIONPROC proc, const char* module, const std::string& items,
         const std::string& expect) {
  const int count = kSizes[state.range(0)];
  lay_headers(count);
  std::string body;
  bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, module, bench::kSessionKey + "|EMPRESA|\\CONTROL\\" + items, g_dir + "/pages");
  bench::report_record_rates(state, tally);
  if (body.find(expect) == std::string::npos) die(std::string(module) + " answered " + body.substr(0, 300));
  state.SetComplexityN(count);
  state.counters["headers"] = count;
  state.counters["headers/s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TotalsRebuild(benchmark::State& state) {
  run(state, g_rebuild, "bill-totals-rebuild", "|1", "{\"LLAVE_NUM\":\"" + invoice(kSizes[state.range(0)] - 1) + "\"},");
}
BENCHMARK(BM_TotalsRebuild)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

void BM_PatientFix(benchmark::State& state) { run(state, g_patient, "bill-patient-fix", "", "PROCESO TERMINADO"); }
BENCHMARK(BM_PatientFix)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks(argc, argv, lay_out, g_dir); }
