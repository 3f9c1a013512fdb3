// The settled print (invoice-print-settled, loaded as the host loads it) of
// ranges of 50, 100 and 200 invoices of one payer, 20 vouchers of 10 service
// lines each: every run re-totals, prints, closes and posts again every
// invoice of the range.  The time should grow linearly with the invoices
// (the "fit" O(N)); the counters give invoices and answer lines per second.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_print_settled_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/posting_masters.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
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

// A benchmark argument is an index into this array, not a number of invoices. The order matters:
// lay_out takes the last entry as the number of invoices to create, so the largest range has to
// stay at index 2.
constexpr int kRanges[] = {50, 100, 200};
constexpr int kVouchers = 20;
constexpr int kLines = 10;
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

// lay_out fills this and g_print; the benchmark body only reads them, so lay_out has to run before
// it.
std::string g_dir;
PFN_HTTPEXTENSIONPROC g_print = nullptr;

std::string procedure(int line) { return bench::posting_procedure(line); }

void lay_out() {
  g_dir = bench::lay_bench_root("invoice-print-settled-bench", bench::posting_company);
  // Passes the same kLines that bounds the procedures put on each voucher, so the tariffs and the
  // voucher lines change together.
  bench::put_posting_tariffs(kControl, kLines, "2024", true);
  bench::put_group_and_payer(kControl);
  // One patient serves every invoice: this key is repeated in each header's IDPAC_NUM and each
  // voucher's ID_HISTORIA, and the three must stay equal.
  Record patient(rec::ARCHIVO_PACIENTES);
  patient.initialize();
  patient.put(rec::pacientes::COD, "000001012345678");
  patient.put(rec::pacientes::SEXO, "F");
  bench::put_records(kControl + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {std::string(patient.bytes())});
  bench::put_records(kControl + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {});
  bench::put_records(kControl + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, {});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHESP.DAT", rec::ARCHIVO_ESPECIALIDAD, {});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHCIUD.DAT", rec::ARCHIVO_CIUDAD, {});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHREST.KQ", rec::ARCHIVO_RESTRICCION, {});
  std::vector<std::string> headers, vouchers;
  // Runs on across invoices, so no two vouchers share a key: invoice 1 takes 1 to 20, invoice 2
  // starts at 21, and the last of the 200 invoices ends at 4000.
  int number = 0;
  for (int i = 1; i <= kRanges[2]; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    // Vouchers are tied to their header only by this text, built again the same way for FACTURA
    // below.
    h.put(n::LLAVE_NUM, "A" + digits(i, 6));
    h.put(n::CONVENIO_NUM, "01");
    h.put(n::ESTADO_NUM, "0");
    // The request in BM_InvoicePrintSettled names this same number, there with a leading zero.
    h.set(n::NIT_NUM, 800111222LL);
    h.put(n::IDPAC_NUM, "000001012345678");
    h.put(n::FECHA_ING, "20240310");
    h.put(n::FECHA_RET, "20240314");
    h.put(n::COSTO_NUM, "00  ");
    headers.push_back(std::string(h.bytes()));
    for (int v = 0; v < kVouchers; ++v) {
      Record x(rec::FACTURA_SERVICIOS);
      x.initialize();
      x.put(fs::LLAVE, "014" + digits(++number, 6));
      x.put(fs::FECHA, "20240312");
      x.put(fs::FACTURA, "A" + digits(i, 6));
      x.put(fs::ID_HISTORIA, "000001012345678");
      // With 20 vouchers the remainder is just v, so each invoice spreads over cost centres 00 to
      // 19; the wrap would start only above 30 vouchers.
      x.put(fs::COSTO, digits(v % 30, 2) + "  ");
      for (int line = 1; line <= kLines; ++line) {
        x.put(fs::ART(line), procedure(line));
        x.set(fs::CANT(line), Decimal(100, 2));
        x.set(fs::VLR(line), Decimal(1000 + 100 * line + v, 2));
      }
      vouchers.push_back(std::string(x.bytes()));
    }
  }
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  bench::put_class_4_vouchers(vouchers);
  g_print = bench::load_module("invoice-print-settled");
}

void BM_InvoicePrintSettled(benchmark::State& state) {
  const int invoices = kRanges[state.range(0)];
  // The range starts at invoice 1, so its upper end equals the number of invoices: index 0 asks
  // for A000001 to 000050, the second without the letter. Smaller ranges are therefore the first
  // part of the larger ones, over the same laid files.
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|A000001|" + digits(invoices, 6) +
                             "|S| | | |0800111222|||BNCH|*****";
  std::string body;
  ips::bench::RecordTally tally;
  // Each run overwrites the answer, so the checks and line count below see only the last one.
  for (auto _ : state) body = bench::call_module(g_print, "invoice-print-settled", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  size_t lines = 0;
  for (char c : body) lines += c == '\n';
  // An opener, ten lines a voucher, a closing object and a block end per invoice.
  const size_t want = 3 + static_cast<size_t>(invoices) * (3 + kVouchers * kLines);
  // For 50 invoices want is 3 + 50 * 203 = 10153. Adding one counts a final line that has no
  // newline. This is a lower bound, so a longer answer passes.
  if (lines + 1 < want) bench::die("invoice-print-settled: " + body.substr(0, 300));
  state.SetComplexityN(invoices);
  state.counters["invoices"] = invoices;
  state.counters["invoices/s"] = benchmark::Counter(invoices * state.iterations(), benchmark::Counter::kIsRate);
  // Multiplies the last answer's lines by the runs, which takes every run to answer with the same
  // number of lines.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
// The arguments 0 to 2 pick the entries of kRanges. The files are not laid again between runs, so
// each run starts from what the one before left in them.
BENCHMARK(BM_InvoicePrintSettled)
    ->DenseRange(0, 2)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
