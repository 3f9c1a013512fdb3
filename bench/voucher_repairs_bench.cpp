// The voucher repairs and deletion tools, loaded as the host loads them.
//
// voucher-bulk-fix-three over voucher files of
// 1,000, 2,000 and 4,000 vouchers (a voucher is a 32,760-byte record, so the
// largest file is some 130 MB of the shared disk; the growth from one size
// to the next is what counts): the whole file walked in voucher-key order
// and every voucher rewritten with its patient identification in the
// zero-filled form.  Each run lays the file again, untimed, with the
// identifications as the capture left them (left-aligned, blanks behind).
// The time should grow linearly with the vouchers (the "fit" O(N)); the
// counters give vouchers per second and, beside them, the runtime's own
// read and write rates of the same run (bench/record_rates.h).
//
// voucher-site-purge over 1,000, 2,000 and 4,000 vouchers of the run of
// invoices (four vouchers an invoice from A137583 on; the run's last number
// set to take them all), every one listed and deleted; and bill-record-purge
// over 1,000, 2,000 and 4,000 headers of the prefix "E" (20,232-byte records)
// that no voucher names, each looked up in the voucher files, listed and
// deleted.  Both lay their file again, untimed, before each run; records per
// second should stay flat as the sizes double.
//
// voucher-lot-code-fix over 500, 1,000 and 2,000 drug vouchers in the
// company's eight class files (class 0 in file 0, the other seven empty),
// each with 30 lines without a lot: 30 lookups of BUSCAR-LOTE a voucher in
// balances of 30 articles with three lots each, every voucher rewritten.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-voucher_repairs_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-saldos.h"
#include "records/maestro-articulos.h"
#include "vouchers/voucher_file.h"
#include "records/factura-servicios.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kSizes[] = {1000, 2000, 4000};
const std::string kVouchers = bench::kCompanyRoot + "CONTROL\\KQ-FACSA.DAT";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_fix = nullptr;
PFN_HTTPEXTENSIONPROC g_site_purge = nullptr;
PFN_HTTPEXTENSIONPROC g_bill_purge = nullptr;
PFN_HTTPEXTENSIONPROC g_lot_fix = nullptr;
constexpr int kLotSizes[] = {500, 1000, 2000};
const std::string kHeaders = bench::kCompanyRoot + "CONTROL\\KQ-NUMER.DAT";

void lay_vouchers(int size) {
  std::vector<std::string> vouchers;
  vouchers.reserve(static_cast<size_t>(size));
  for (int n = 1; n <= size; ++n) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, "01" + std::string(1, static_cast<char>('0' + n % 8)) + digits(n, 6));
    v.put(fs::FECHA, "20210105");
    v.put(fs::FACTURA, "P000001");
    v.put(fs::ID_HISTORIA, std::to_string(1000000 + n));
    v.put(fs::OPER_ELAB, "BNCH");
    for (int l = 1; l <= fs::kItemLines; ++l) {
      v.put(fs::ALM(l), "ALM01");
      v.put(fs::ART(l), "MQBENCH" + digits(l, 8) + "01");
      v.set(fs::CANT(l), Decimal(100, 2));
      v.set(fs::VLR(l), Decimal(30000 + 100 * l, 2));
    }
    vouchers.emplace_back(v.bytes());
  }
  bench::put_records(kVouchers, rec::FACTURA_SERVICIOS, vouchers);
}

void lay_out() {
  g_dir = bench::lay_bench_root("voucher-repairs-bench", [](Record&) {});
  g_fix = bench::load_module("voucher-bulk-fix-three");
  g_site_purge = bench::load_module("voucher-site-purge");
  g_bill_purge = bench::load_module("bill-record-purge");
  g_lot_fix = bench::load_module("voucher-lot-code-fix");
  std::vector<std::string> balances;
  for (int l = 1; l <= fs::kItemLines; ++l)
    for (long long lot : {0LL, 4711LL, 1234LL}) {
      Record b(rec::ARCHIVO_SALDOS);
      b.initialize();
      b.put(rec::saldos::ALMACEN, "DR001");
      b.put(at(5, 18), "0MQBENCH" + digits(l, 8) + "01");
      b.set(rec::saldos::LOTE, lot);
      balances.emplace_back(b.bytes());
    }
  bench::put_records(bench::kCompanyRoot + "CONTROL\\KQ-SALDO.DAT", rec::ARCHIVO_SALDOS, balances);
  bench::put_records(bench::kCompanyRoot + "CONTROL\\KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, {});
  settings::set("site-purge-last", "999999");
}

void lay_run_vouchers(int size) {
  std::vector<std::string> vouchers;
  vouchers.reserve(static_cast<size_t>(size));
  for (int n = 1; n <= size; ++n) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, "010" + digits(n, 6));
    v.put(fs::FECHA, "20210105");
    v.put(fs::FACTURA, "A" + digits(137583 + (n - 1) / 4, 6));
    v.put(fs::ID_HISTORIA, std::to_string(1000000 + n));
    vouchers.emplace_back(v.bytes());
  }
  bench::put_records(kVouchers, rec::FACTURA_SERVICIOS, vouchers);
}

void lay_headers(int size) {
  std::vector<std::string> headers;
  headers.reserve(static_cast<size_t>(size));
  for (int n = 1; n <= size; ++n) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, "E" + digits(n, 6));
    headers.emplace_back(h.bytes());
  }
  bench::put_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
  bench::put_records(kVouchers, rec::FACTURA_SERVICIOS, {});
}

// One run of a repair tool over `size` records laid afresh before it (the
// laying not timed): its record rates, its records and records a second.
void run_repair(benchmark::State& state, int size, void (*lay)(int), PFN_HTTPEXTENSIONPROC proc, const char* module,
                const char* count_name) {
  const std::string datosh = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"});
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    lay(size);
    state.ResumeTiming();
    body = bench::call_module(proc, module, datosh, g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  if (body.rfind("{\"DATOS\":[", 0) != 0) bench::die(std::string(module) + ": " + body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters[count_name] = size;
  state.counters[std::string(count_name) + "/s"] =
      benchmark::Counter(1.0 * size * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_VoucherSitePurge(benchmark::State& state) {
  run_repair(state, kSizes[state.range(0)], lay_run_vouchers, g_site_purge, "voucher-site-purge", "vouchers");
}
BENCHMARK(BM_VoucherSitePurge)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);

void BM_BillRecordPurge(benchmark::State& state) {
  run_repair(state, kSizes[state.range(0)], lay_headers, g_bill_purge, "bill-record-purge", "headers");
}
BENCHMARK(BM_BillRecordPurge)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);

void BM_VoucherBulkFixThree(benchmark::State& state) {
  run_repair(state, kSizes[state.range(0)], lay_vouchers, g_fix, "voucher-bulk-fix-three", "vouchers");
}
BENCHMARK(BM_VoucherBulkFixThree)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

void lay_drug_vouchers(int size) {
  std::vector<std::string> vouchers;
  vouchers.reserve(static_cast<size_t>(size));
  for (int n = 1; n <= size; ++n) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, "010" + digits(n, 6));
    v.put(fs::FECHA, "20210105");
    for (int l = 1; l <= fs::kItemLines; ++l) v.put(fs::ART(l), "MQBENCH" + digits(l, 8) + "01");
    vouchers.emplace_back(v.bytes());
  }
  const std::string company = bench::kCompanyRoot.substr(0, bench::kCompanyRoot.size() - 1);
  for (char d = '0'; d <= '7'; ++d)
    bench::put_records(company + voucher_class_relative(d), rec::FACTURA_SERVICIOS,
                       d == '0' ? vouchers : std::vector<std::string>{});
}

void BM_VoucherLotCodeFix(benchmark::State& state) {
  run_repair(state, kLotSizes[state.range(0)], lay_drug_vouchers, g_lot_fix, "voucher-lot-code-fix", "vouchers");
}
BENCHMARK(BM_VoucherLotCodeFix)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
