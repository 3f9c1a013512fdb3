// The summary, surgery, signed, surgical-concepts and medication invoice
// prints (loaded as the host loads them) of invoices of 100, 250 and 500
// vouchers of 30 lines each, spread over the voucher files of classes 0, 3
// and 5: first with nothing else in the files, then with 200,000 vouchers of
// other invoices around them.  Every format positions each file on the
// invoice's key and reads it to its first voucher of another invoice, so its
// time follows the invoice (the "fit" of each run should be O(N) in the
// invoice's vouchers) and stays the same beside the 200,000 others.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_print_summary_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/invoice_print_data.h"
#include "bench/module_call.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-firma1.h"
#include "records/archivo-gr-cap.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-uso.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"

namespace {

using namespace ips;
using namespace bench::print_data;

std::string g_dir;
Format g_formats[] = {{"invoice-print-event", "|000000000000099|**|00000000|99999999|*| | | | | | "},
                      {"invoice-print-by-group", "|S"},
                      {"invoice-print-by-concept", "|N|S|S"},
                      {"invoice-print-by-procedure", ""},
                      {"invoice-print-capitation", ""},
                      {"invoice-print-surgery", "|000000000000099"},
                      {"invoice-print-signed", "|S|S|S| "},
                      {"invoice-print-surgical-concepts", "|S|ADM1"},
                      {"invoice-print-medication", ""}};
std::string g_body;
bool g_others_laid = false;

void lay_out() {
  g_dir = lay_print_root("invoice-print-summary-bench");
  lay_invoices(print_masters({
      {company(rec::ARCHIVO_GR_SER.default_name), &rec::ARCHIVO_GR_SER},
      {company(rec::ARCHIVO_GR_CAP.default_name), &rec::ARCHIVO_GR_CAP},
      {company(rec::ARCHIVO_USO.default_name), &rec::ARCHIVO_USO},
      {company(rec::ARCHIVO_SALDOS.default_name), &rec::ARCHIVO_SALDOS},
      {company(rec::REGCONT.default_name), &rec::REGCONT},
      {company(rec::ARCHIVO_FIRMA1.default_name), &rec::ARCHIVO_FIRMA1},
      {bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, &rec::ARCHIVO_CUPS},
      {bench::kDataRoot + rec::ARCHIVO_ATC.default_name, &rec::ARCHIVO_ATC},
      {bench::kDataRoot + rec::ARCHIVO_ESPECIALIDAD.default_name, &rec::ARCHIVO_ESPECIALIDAD},
      {bench::kDataRoot + rec::ARCHIVO_CIUDAD.default_name, &rec::ARCHIVO_CIUDAD},
  }));
  std::filesystem::create_directories(g_dir + "/C/ZELTRIO/TEMP");
  for (Format& f : g_formats) f.call = bench::load_module(f.name);
}

void BM_InvoicePrintSummaryFormat(benchmark::State& state) {
  const Format& f = g_formats[state.range(0)];
  const int size = kInvoiceSizes[state.range(1)];
  const size_t lines = run_format(state, g_formats, g_dir, g_body, g_others_laid);
  // At least a line per voucher but for the concepts print, which groups
  // every line under a handful of concepts.
  const size_t least = std::string(f.name) == "invoice-print-surgical-concepts" ? 3 : static_cast<size_t>(size);
  if (lines < least) bench::die(std::string(f.name) + ": " + g_body.substr(0, 300));
  count_format(state, g_formats);
}
// Each format over the three invoice sizes, alone and beside the others.
BENCHMARK(BM_InvoicePrintSummaryFormat)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2}, {0}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InvoicePrintSummaryFormat)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2}, {1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
