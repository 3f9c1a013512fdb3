// The invoice value breakdown (invoice-value-breakdown) and the totals
// report (invoice-totals-report) over 200 to 800 closed invoices of one
// month, each with one voucher in every one of the eight class files (1,600
// to 6,400 vouchers: the voucher record is 32,760 bytes, so the largest root
// stays near 250 MB).  Both walk every invoice's eight class files by the
// invoice key, value the vouchers into their work file and list it.  The
// anchor of the same run reads every voucher of the eight files in key
// order: a report's time over the anchor's tells what it costs beyond reading
// the vouchers it values.  A run reports milliseconds and microseconds an
// invoice at each size (a linear cost keeps the latter level).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_listings_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

constexpr int kInvoices[] = {200, 400, 800};

std::string class_file(char digit) { return bench::company_file(std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT"); }

int g_invoices = 0;
void lay(int count) {
  if (g_invoices == count) return;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> vouchers(8);
  for (int k = 0; k < count; ++k) {
    const std::string invoice = "F" + digits(k + 1, 6);
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, invoice);
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800000000LL + k % 20);
    h.put(n::DESCRIP_NUM, "EPS BENCH");
    h.put(n::FECHA_ING, "20240301");
    h.put(n::FECHA_RET, "20240320");
    h.put(n::FECHA_FACT(1), "202403");
    h.set(n::VLR_FACT(1), Decimal(800000, 2));
    headers.emplace_back(h.bytes());
    for (int c = 0; c < 8; ++c) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(fs::LLAVE, "01" + std::to_string(c) + digits(k + 1, 6));
      v.put(fs::FECHA, "20240310");
      v.put(fs::FACTURA, invoice);
      v.put(at(fs::line_at(1) + 5, 12), c == 4 ? "S1CAMA" : "CODIGO");
      v.set(fs::VLR(1), Decimal(100050, 2));
      v.set(fs::VLR(2), Decimal(50, 2));
      vouchers[static_cast<size_t>(c)].emplace_back(v.bytes());
    }
  }
  put_records(bench::company_file(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  for (char d = '0'; d <= '7'; ++d) put_records(class_file(d), rec::FACTURA_SERVICIOS, vouchers[static_cast<size_t>(d - '0')]);
  files::close_all();
  g_invoices = count;
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_breakdown = nullptr, g_totals = nullptr;

void count(benchmark::State& state, int invoices) {
  bench::count_per_record(state, invoices, "invoices", "us/invoice");
}

// The anchor: every voucher of the eight class files read in key order.
void BM_ReadVouchers(benchmark::State& state) {
  const int k = kInvoices[state.range(0)];
  lay(k);
  long long read = 0;
  for (auto _ : state) {
    for (char d = '0'; d <= '7'; ++d) {
      files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
      if (!f.open(class_file(d), files::OpenMode::Input).ok()) die("open " + class_file(d));
      std::string area(rec::FACTURA_SERVICIOS.length, ' ');
      while (f.read_next(area.data()).successful()) ++read;
      f.close();
    }
  }
  if (read != 8LL * k * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, k);
}

void BM_Report(benchmark::State& state, PFN_HTTPEXTENSIONPROC* proc, const char* module, bool breakdown) {
  const int k = kInvoices[state.range(0)];
  lay(k);
  std::string answer;
  for (auto _ : state) {
    const std::vector<std::string> items =
        breakdown ? std::vector<std::string>{bench::kSessionKey, "EMPRESA", "", "BNCH", "*", "99", "20240301",
                                             "20240331", "S", "2", "N"}
                  : std::vector<std::string>{bench::kSessionKey, "EMPRESA", "", "BNCH", "*", "99", "20240301",
                                             "20240331", "2", "N"};
    answer = bench::call_module(*proc, module, bench::datosh(items), g_dir + "/pages");
  }
  if (answer.find("TOTAL") == std::string::npos) die(std::string(module) + " answered " + answer.substr(0, 300));
  count(state, k);
}

void BM_ValueBreakdown(benchmark::State& state) { BM_Report(state, &g_breakdown, "invoice-value-breakdown", true); }
void BM_TotalsReport(benchmark::State& state) { BM_Report(state, &g_totals, "invoice-totals-report", false); }

}  // namespace

int main(int argc, char** argv) {
  // The newest frame's web data folder beside the module folder is the same
  // folder as the fixed one.
  g_dir = bench::lay_bench_root("invoice-listings-bench", [](Record&) {}, {.clock = "20240615120000"});
  g_breakdown = bench::load_module("invoice-value-breakdown");
  g_totals = bench::load_module("invoice-totals-report");
  for (int i = 0; i < 3; ++i)
    for (auto [name, fn] : {std::pair{"BM_ReadVouchers", &BM_ReadVouchers},
                            std::pair{"BM_ValueBreakdown", &BM_ValueBreakdown},
                            std::pair{"BM_TotalsReport", &BM_TotalsReport}})
      benchmark::RegisterBenchmark(name, fn)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  return bench::run_registered(argc, argv, g_dir);
}
