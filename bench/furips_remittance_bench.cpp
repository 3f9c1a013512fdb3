// The FURIPS remittance editor (loaded as the host loads it): the save of a
// new remittance of 600 invoices (the lines collected, the record written,
// the 600 headers stamped), and the candidate list of a month over a file of
// 50,000 headers (one year, about 4,200 a month; the list stops at 600).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-furips_remittance_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-envio-furips.h"
#include "records/archivo-numeracion.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

constexpr int kSaved = 600;
constexpr int kHeaders = 50000;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_editor = nullptr;
std::string g_body;

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

// Invoice i: closed, of one payer, discharged in month 1 + i % 12 of 2030.
std::string header(int i) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "T" + digits(i, 6));
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::FECHA_RET, "2030" + digits(1 + i % 12, 2) + digits(1 + i % 28, 2));
  h.put(n::ENVIO_FURIPS, "000000");
  return std::string(h.bytes());
}

void lay_out() {
  g_dir = bench::lay_bench_root("furips-remittance-bench", [](Record&) {});
  std::vector<std::string> headers;
  for (int i = 1; i <= kHeaders; ++i) headers.push_back(header(i));
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  bench::put_records(company(rec::ARCHIVO_ENVIO_FURIPS.default_name), rec::ARCHIVO_ENVIO_FURIPS, {});
  g_editor = bench::load_module("furips-remittance-editor");
}

std::string datosh(std::string_view operation, std::string_view action) {
  return bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + std::string(operation) + "|" + std::string(action) +
         "|000001|GRUPO1|0|20300315|20300101|";
}

void BM_FuripsRemittanceSave600(benchmark::State& state) {
  std::string lines;
  for (int k = 1; k <= kSaved; ++k) lines += (k > 1 ? "&LIN-" : "LIN-") + digits(k, 3) + "=T" + digits(k, 6);
  ips::bench::RecordTally tally;
  for (auto _ : state)
    g_body = bench::call_module(g_editor, "furips-remittance-editor", datosh("4", "7"), g_dir + "/pages", lines);
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("\"0000") == std::string::npos) bench::die("save: " + g_body.substr(0, 300));
  state.counters["invoices"] = kSaved;
  state.counters["invoices/s"] = benchmark::Counter(double(kSaved) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FuripsRemittanceSave600)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FuripsCandidateList(benchmark::State& state) {
  ips::bench::RecordTally tally;
  for (auto _ : state)
    g_body = bench::call_module(g_editor, "furips-remittance-editor", datosh("3", " "), g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("\"FACT\"") == std::string::npos) bench::die("list: " + g_body.substr(0, 300));
  state.counters["headers"] = kHeaders;
}
BENCHMARK(BM_FuripsCandidateList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
