// The posting of cash receipts of 300 lines (cash-receipt-posting, loaded as
// the host loads it): every line one journal entry, opened and closed on its
// own; every tenth line a credit on an invoice, which records the payment on
// the invoice header and lowers its co-payment.  Each run posts a receipt of
// a new voucher number.  The counter gives journal lines posted per second.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-cash_receipt_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-citas.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/movimiento-diario.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

constexpr int kLines = 300;
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_proc = nullptr;

void lay_out() {
  g_dir = bench::lay_bench_root("cash-receipt-bench", [](Record& c) {
    c.set(rec::usuarios::NIT, 900123456LL);
    c.put(rec::usuarios::TIPO_EMPRESA, "3");
    c.put(rec::usuarios::CONTROL_FACTURA, "S");
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  // The module folder's "..\..\DATOS\" is the fixed web data folder.
  bench::put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, {});
  bench::put_records(kControl + "KQ-ARCHLOTE.DAT", rec::ARCHIVO_LOTES, {});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-AGEND00.S19", rec::ARCHIVO_CITAS, {});
  std::vector<std::string> headers;
  for (int k = 1; k <= kLines / 10; ++k) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "P" + digits(k, 6));
    h.set(n::COPAGO_NUM, 900000000LL);
    headers.push_back(std::string(h.bytes()));
  }
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  g_proc = bench::load_module("cash-receipt-posting");
}

// The posted lines of one receipt, url-encoded.
std::string receipt_lines() {
  std::string fields;
  for (int line = 1; line <= kLines; ++line) {
    const bool credit = line % 10 == 0;
    const std::string text = credit ? "13051000001|0000|800111222|P|" + digits(line / 10, 6) + "|-100.00|0|ABONO||0|"
                                    : "11050500001|0000|800111222|P|000001|100.00|0|CAJA " + digits(line, 3) + "||0|";
    if (!fields.empty()) fields += "&";
    fields += "LIN-" + digits(line, 3) + "=";
    for (char c : text) fields += c == '|' ? std::string("%7C") : c == ' ' ? std::string("+") : std::string(1, c);
  }
  return fields;
}

void BM_CashReceipt300Lines(benchmark::State& state) {
  const std::string fields = receipt_lines();
  long long number = 0;
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|7|CJ|||||||" + digits(++number, 6) +
                               "|BNCH||||240315||";
    body = bench::call_module(g_proc, "cash-receipt-posting", datosh, g_dir + "/pages", fields);
    if (body.find("PROCESO TERMINADO") == std::string::npos) bench::die(body.substr(0, 300));
  }
  ips::bench::report_record_rates(state, tally);
  state.counters["lines/s"] = benchmark::Counter(double(kLines) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CashReceipt300Lines)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
