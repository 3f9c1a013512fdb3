// The duplicate voucher check over a month of 1,500, 3,000 and 6,000
// service vouchers (loaded as the host loads it).  Every tenth voucher
// repeats the one before it; the others are groups of their own.  The check
// reads each voucher of the range once and keeps one work record per group,
// so its time follows the vouchers: the seconds should double from one size
// to the next (past the fixed cost of a run).  The vouchers are 32,760 bytes:
// the largest root takes some 270 MB under /tmp.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-duplicate_voucher_check_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/factura-servicios.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kSizes[] = {1500, 3000, 6000};
const std::string kVouchers = ips::bench::kCompanyRoot + "CONTROL\\KQ-FACSA.DAT";
std::string g_dir;
int g_laid = 0;
std::string g_body;

// The vouchers of the first `count` numbers (added to those laid): January
// 2024, one patient each but every tenth, which repeats the voucher before.
void lay_vouchers(int count) {
  if (count <= g_laid) return;
  files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
  if (!f.open(kVouchers, g_laid ? files::OpenMode::InputOutput : files::OpenMode::Output).ok())
    bench::die("open " + kVouchers);
  Record v(rec::FACTURA_SERVICIOS);
  for (int k = g_laid; k < count; ++k) {
    const int patient = k % 10 == 9 ? k - 1 : k;
    v.initialize();
    v.put(fs::LLAVE, "01" + std::string(1, static_cast<char>('0' + k / 1000000)) + digits(k % 1000000, 6));
    v.put(fs::FECHA, "202401" + digits(1 + k % 28, 2));
    v.put(fs::FACTURA, "A" + digits(patient / 4, 6));
    v.set(fs::NIT, 800123456LL);
    v.put(fs::ID_HISTORIA, digits(patient, 15));
    v.put(fs::OPER_ELAB, "BNCH");
    v.put(fs::FECHA_ELAB, "20240131");
    for (int line = 1; line <= 3; ++line) {
      v.put(fs::ART(line), "89020" + std::to_string(line));
      v.set(fs::CANT(line), Decimal(100, 2));
      v.set(fs::VLR(line), Decimal(1000000 + patient, 2));
    }
    files::Status st = f.write(v.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write " + kVouchers);
  }
  if (!f.close().ok()) bench::die("close " + kVouchers);
  g_laid = count;
}

void BM_duplicate_voucher_check(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("duplicate-voucher-check");
  const int size = kSizes[state.range(0)];
  lay_vouchers(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\";
  ips::bench::RecordTally tally;
  for (auto _ : state)
    g_body = bench::call_module(proc, "duplicate-voucher-check", datosh, g_dir + "/pages",
                                "fecha_ini=20240101&fecha_fin=20240131&admin=BNCH");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("\"statuscode\":\"00\"") == std::string::npos) bench::die(g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["vouchers/s"] = benchmark::Counter(double(size) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_duplicate_voucher_check)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("duplicate-voucher-check-bench", [](Record&) {});
  return bench::run_registered(argc, argv, g_dir);
}
