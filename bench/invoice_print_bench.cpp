// The detailed invoice print (invoice-print-detail, loaded as the host loads
// it) of invoices of 100, 250 and 500 vouchers of 30 lines each, spread over
// the voucher files of classes 0, 3 and 5: first with nothing else in the
// files, then with 200,000 vouchers of other invoices around them.  The
// print reads each file from the invoice's key to its first voucher of
// another invoice, so its time follows the invoice (the "fit" of each run
// should be O(N) in the invoice's vouchers) and stays the same beside the
// 200,000 others.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_print_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/invoice_print_data.h"
#include "bench/module_call.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-atc.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
using namespace bench::print_data;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_print = nullptr;
std::string g_body;
bool g_others_laid = false;

void lay_out() {
  g_dir = lay_print_root("invoice-print-bench");
  lay_invoices(print_masters({
      {company(rec::ARCHIVO_PROFESIONALES.default_name), &rec::ARCHIVO_PROFESIONALES},
      {bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, &rec::ARCHIVO_CUPS},
      {bench::kDataRoot + rec::ARCHIVO_ESPECIALIDAD.default_name, &rec::ARCHIVO_ESPECIALIDAD},
      {bench::kDataRoot + rec::ARCHIVO_ATC.default_name, &rec::ARCHIVO_ATC},
  }));
  g_print = bench::load_module("invoice-print-detail");
}

void BM_InvoicePrintDetail(benchmark::State& state) {
  const int size = kInvoiceSizes[state.range(0)];
  if (state.range(1) && !g_others_laid) {
    bench::print_data::lay_others();
    g_others_laid = true;
  }
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + invoice_of(size) + "|||||||||||BNCH";
  for (auto _ : state) g_body = bench::call_module(g_print, "invoice-print-detail", datosh, g_dir + "/pages");
  size_t lines = 0;
  for (char c : g_body) lines += c == '\n';
  // Two answer lines per voucher line (none merge: each voucher has its own
  // number), the empty object, the opening and closing lines.
  if (lines + 1 != 2 * static_cast<size_t>(size) * 30 + 4) bench::die("print: " + g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["others"] = static_cast<double>(state.range(1) ? kOthers : 0);
  state.counters["lines/s"] = benchmark::Counter(30.0 * size * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InvoicePrintDetail)
    ->ArgsProduct({{0, 1, 2}, {0}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_InvoicePrintDetail)
    ->ArgsProduct({{0, 1, 2}, {1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
