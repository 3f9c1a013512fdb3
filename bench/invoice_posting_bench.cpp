// The invoice postings (bill-posting-entry-list and outpatient-bill-posting,
// loaded as the host loads them) of invoices of 100, 250 and 500 vouchers of
// 30 service lines each.  Each line's procedure has an account of its own and
// the vouchers spread over 30 cost centres, so the posting accumulates up to
// 900 entries and writes one journal line each, then the invoice-level lines;
// every run posts the invoice again, removing the lines of the run before.
// The time should grow linearly with the vouchers (the "fit" of each family
// O(N)); the counters give voucher lines walked and journal lines written per
// second.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_posting_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/posting_masters.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace m = rec::movimiento_diario;

constexpr int kSizes[] = {100, 250, 500};
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_hospital = nullptr, g_outpatient = nullptr;

std::string procedure(int line) { return bench::posting_procedure(line); }
std::string invoice(char prefix, int size) { return std::string(1, prefix) + digits(size, 6); }

void lay_out() {
  g_dir = bench::lay_bench_root("invoice-posting-bench", bench::posting_company);
  bench::put_posting_tariffs(kControl, 30);
  bench::put_group_and_payer(kControl);
  bench::put_empty_catalogues(kControl);
  std::vector<std::string> headers, vouchers;
  int number = 0;
  for (char prefix : {'P', 'A'}) {
    for (int size : kSizes) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(n::LLAVE_NUM, invoice(prefix, size));
      h.put(n::CONVENIO_NUM, "01");
      h.put(n::ESTADO_NUM, "1");
      h.set(n::NIT_NUM, 800111222LL);
      h.put(n::FECHA_ING, "20240310");
      h.put(n::FECHA_RET, "20240314");
      h.put(n::COSTO_NUM, "00  ");
      headers.push_back(std::string(h.bytes()));
      for (int v = 0; v < size; ++v) {
        Record x(rec::FACTURA_SERVICIOS);
        x.initialize();
        x.put(fs::LLAVE, "014" + digits(++number, 6));
        x.put(fs::FECHA, "20240312");
        x.put(fs::FACTURA, invoice(prefix, size));
        x.put(fs::COSTO, digits(v % 30, 2) + "  ");
        for (int line = 1; line <= 30; ++line) {
          x.put(fs::ART(line), procedure(line));
          x.set(fs::VLR(line), Decimal(1000 + 100 * line + v, 2));
        }
        vouchers.push_back(std::string(x.bytes()));
      }
    }
  }
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  bench::put_class_4_vouchers(vouchers);
  g_hospital = bench::load_module("bill-posting-entry-list");
  g_outpatient = bench::load_module("outpatient-bill-posting");
}

// The journal lines of one accounting voucher.
size_t journal_lines(const std::string& voucher) {
  files::RecordFile f(rec::MOVIMIENTO_DIARIO.spec());
  if (!f.open(kControl + "KQ-ARCHMOV.DAT", files::OpenMode::Input).ok()) bench::die("journal");
  std::string r(rec::MOVIMIENTO_DIARIO.length, ' ');
  size_t count = 0;
  while (f.read_next(r.data()).ok()) count += r.compare(34, 8, voucher) == 0;
  f.close();
  return count;
}

void run(benchmark::State& state, PFN_HTTPEXTENSIONPROC proc, const char* module, char prefix, const char* lot,
         const char* head) {
  const int size = kSizes[state.range(0)];
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + invoice(prefix, size) + "|BNCH";
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, module, datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (body.find(head) == std::string::npos) bench::die(std::string(module) + ": " + body.substr(0, 300));
  // Every run replaces the lines of the run before.
  const double lines = static_cast<double>(journal_lines(lot + digits(size, 6)));
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["journal lines"] = lines;
  state.counters["voucher lines/s"] = benchmark::Counter(30.0 * size * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["journal lines/s"] = benchmark::Counter(lines * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_BillPostingEntryList(benchmark::State& state) {
  run(state, g_hospital, "bill-posting-entry-list", 'P', "40", "{\"MOVIMIENTO\":[");
}
void BM_OutpatientBillPosting(benchmark::State& state) {
  run(state, g_outpatient, "outpatient-bill-posting", 'A', "9A", "{\"INCONSISTENCIAS\":[");
}
BENCHMARK(BM_BillPostingEntryList)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_OutpatientBillPosting)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
