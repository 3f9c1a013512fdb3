// The remittance editor (loaded as the host loads it): the save of a new
// remittance of 4,500 invoices (the lines collected, the record written, the
// 4,500 headers stamped), and the list of a month's invoices that may go into
// a remittance over a file of 50,000 headers (one year of a payer, about
// 4,200 a month).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-remittance_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-entidades.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

constexpr int kSaved = 4500;
constexpr int kHeaders = 50000;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_editor = nullptr;
std::string g_body;

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

// Invoice i: closed, of one payer, discharged in month 1 + i % 12 of 2030.
std::string header(int i) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, "A" + digits(i, 6));
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::FECHA_RET, "2030" + digits(1 + i % 12, 2) + digits(1 + i % 28, 2));
  h.put(n::COSTO_NUM, "C001");
  h.put(n::SERVIC_NUM, "01");
  h.set(n::VLR_FACT(1), Decimal(1000000 + i, 2));
  return std::string(h.bytes());
}

void lay_out() {
  g_dir = bench::lay_bench_root("remittance-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  std::vector<std::string> headers;
  for (int i = 1; i <= kHeaders; ++i) headers.push_back(header(i));
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  bench::put_records(company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, {});
  bench::put_records(company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {});
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_ENTIDADES.default_name, rec::ARCHIVO_ENTIDADES, {});
  g_editor = bench::load_module("remittance-editor");
}

std::string datosh(std::string_view job, std::string_view mode, std::string_view start) {
  return bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + std::string(job) + "|" + std::string(mode) +
         "|000001|800130907|203001|20300131|ENVIO|BNCH|300131|BNCH|300131|N|N|" + std::string(start) +
         "|****|**|||";
}

void BM_RemittanceSave4500(benchmark::State& state) {
  // Invoices 1 to 4,500, none in a remittance yet.
  std::string lines;
  for (int k = 1; k <= kSaved; ++k) lines += (k > 1 ? "&LIN-" : "LIN-") + digits(k, 4) + "=A" + digits(k, 6);
  ips::bench::RecordTally tally;
  for (auto _ : state)
    g_body = bench::call_module(g_editor, "remittance-editor", datosh("3", "7", ""), g_dir + "/pages", lines);
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("\"000001\"") == std::string::npos) bench::die("save: " + g_body.substr(0, 300));
  state.counters["invoices"] = kSaved;
  state.counters["invoices/s"] = benchmark::Counter(double(kSaved) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RemittanceSave4500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemittanceMonthList(benchmark::State& state) {
  ips::bench::RecordTally tally;
  for (auto _ : state)
    g_body = bench::call_module(g_editor, "remittance-editor", datosh("2", " ", "20300301"), g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("\"FACT\"") == std::string::npos) bench::die("list: " + g_body.substr(0, 300));
  state.counters["headers"] = kHeaders;
  state.counters["listed"] = kHeaders / 12;
}
BENCHMARK(BM_RemittanceMonthList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
