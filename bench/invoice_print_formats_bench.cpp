// The per-line invoice prints (invoice-print-contract, -branch, -diagnosis,
// -drug-lots and -physician, loaded as the host loads them) of invoices of
// 100, 250 and 500 vouchers of 30 lines each, spread over the voucher files
// of classes 0, 3 and 5: first with nothing else in the files, then with
// 200,000 vouchers of other invoices around them.  Every format reads each
// file from the invoice's key to its first voucher of another invoice, so
// its time follows the invoice (the "fit" of each run should be O(N) in the
// invoice's vouchers) and stays the same beside the 200,000 others.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_print_formats_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/invoice_print_data.h"
#include "bench/module_call.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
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
Format g_formats[] = {{"invoice-print-contract", "|S"},
                      {"invoice-print-branch", "|    "},
                      {"invoice-print-diagnosis", ""},
                      {"invoice-print-drug-lots", "|    "},
                      {"invoice-print-physician", "| "}};
std::string g_body;
bool g_others_laid = false;

void lay_out() {
  g_dir = lay_print_root("invoice-print-formats-bench");
  lay_invoices(print_masters({
      {company(rec::ARCHIVO_PROFESIONALES.default_name), &rec::ARCHIVO_PROFESIONALES},
      {bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, &rec::ARCHIVO_CUPS},
      {bench::kDataRoot + rec::ARCHIVO_ESPECIALIDAD.default_name, &rec::ARCHIVO_ESPECIALIDAD},
      {company(rec::ARCHIVO_GR_SER.default_name), &rec::ARCHIVO_GR_SER},
      {bench::kDataRoot + rec::ARCHIVO_CIUDAD.default_name, &rec::ARCHIVO_CIUDAD},
  }));
  for (Format& f : g_formats) f.call = bench::load_module(f.name);
}

void BM_InvoicePrintFormat(benchmark::State& state) {
  const Format& f = g_formats[state.range(0)];
  const int size = kInvoiceSizes[state.range(1)];
  const size_t lines = run_format(state, g_formats, g_dir, g_body, g_others_laid);
  // One answer line per voucher line (a third of the vouchers are drugs,
  // which the contract format prints as one line each), the opening, the
  // closing object and "]}".
  if (lines < static_cast<size_t>(size)) bench::die(std::string(f.name) + ": " + g_body.substr(0, 300));
  count_format(state, g_formats);
}
// Each format over the three invoice sizes, alone and beside the others.
BENCHMARK(BM_InvoicePrintFormat)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}, {0}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InvoicePrintFormat)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}, {1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
