// The transactions step of the RIPS export (rips-transactions-export, loaded
// as the host loads it) on remittances of 1,125, 2,250 and 4,500 invoices of
// ten service vouchers each (45,000 vouchers in all): one request walks the
// remittance, reads every header, totals each invoice's discount vouchers
// (amount option "N") and records its copayments.  The time should grow
// linearly with the invoices.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-rips_transactions_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/rips_bench.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

constexpr int kInvoices = 4500;
// Vouchers per invoice: the first is the discount and the other nine are ordinary services.
constexpr int kVouchers = 10;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_step = nullptr;

std::string invoice_of(int i) { return bench::rips_invoice_of(i); }
std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

// Lays the headers, vouchers, remittances and payer once for all three sizes, then loads the
// module. The runs themselves lay nothing.
void lay_out() {
  g_dir = bench::lay_bench_root("rips-transactions-bench", [](Record& c) {
    // Names the same KQ-ARCHTER.DAT that receives the payer record below.
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  std::vector<std::string> headers, vouchers, remittances;
  // Runs on across invoices: invoice 1 holds vouchers 1 to 10, invoice 2 holds 11 to 20, and the
  // last is 45,000.
  long long number = 1;
  for (int i = 1; i <= kInvoices; ++i) {
    Record h = bench::rips_header(i);
    // The header, the remittance and the payer record all carry this number, which ties them
    // together; change it in all three places.
    h.set(n::NIT_NUM, 800130907LL);
    h.put(n::TIPOPACI_NUM, "C");
    h.set(n::VLR_FACT(1), Decimal(1234500, 2));
    h.put(n::FECHA_ABON(1), "20240320");
    h.put(n::CLASE_ABON(1), "1R");
    // The payment entry is negative, -500.00, against an invoice value of 12345.00.
    h.set(n::VLR_ABON(1), Decimal(-50000, 2));
    headers.emplace_back(h.bytes());
    for (int k = 0; k < kVouchers; ++k, ++number) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(fs::SUC, "01");
      v.put(fs::CL, "3");
      v.set(fs::NRO, number);
      v.put(fs::FECHA, "20240310");
      v.put(fs::FACTURA, invoice_of(i));
      // The patient changes with every voucher, so one invoice mixes three: voucher 1 belongs to
      // 1001, voucher 2 to 1002 and voucher 3 to 1000.
      v.put(fs::ID_HISTORIA, digits(1000 + number % 3, 15));
      // Exactly one voucher per invoice carries the discount code, so there is one discount to
      // find among ten vouchers.
      v.put(fs::ART(1), k == 0 ? "XXDTOPA" : "890201");
      v.set(fs::CANT(1), Decimal(100, 2));
      v.set(fs::VLR(1), Decimal(100000 + k, 2));
      // Copayment types alternate, giving five vouchers of each type per invoice.
      v.put(fs::TIPO_COPAGO, k % 2 ? "1" : "2");
      v.set(fs::COPAGO_ESTIM, 1000);
      vouchers.emplace_back(v.bytes());
    }
  }
  for (int r = 1; r <= 3; ++r) {
    Record e(rec::ARCHIVO_ENVIOS);
    e.initialize();
    e.put(rec::envios::NUMERO, digits(r, 6));
    e.set(rec::envios::NIT, 800130907LL);
    e.put(rec::envios::PER_ENV, "202403");
    e.put(rec::envios::FECHA, "20240331");
    // One remittance record lists all its invoices in slots counted from 1, up to 4,500 in the
    // largest. The lists overlap: invoices 1 to 1,125 appear in all three.
    for (int i = 1; i <= kInvoices >> (3 - r); ++i) e.put(rec::envios::factura(i), invoice_of(i));
    remittances.emplace_back(e.bytes());
  }
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.set(rec::terceros::NIT, 800130907LL);
  payer.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA");
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  bench::put_records(company("\\CONTROL\\KQ-FACSA.DAT"), rec::FACTURA_SERVICIOS, vouchers);
  bench::put_records(company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, remittances);
  bench::put_records(company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {std::string(payer.bytes())});
  bench::put_records(company(rec::ARCHIVO_CONT_CAP.default_name), rec::ARCHIVO_CONT_CAP, {});
  g_step = bench::load_module("rips-transactions-export");
}

// state.range(0): the remittance, 1 to 3 (1,125, 2,250 or 4,500 invoices).
void BM_RipsTransactions(benchmark::State& state) {
  const int remittance = static_cast<int>(state.range(0));
  // The remittance is sent in six digits, the same form lay_out stores as its number, so 1 becomes
  // 000001.
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + digits(remittance, 6) + "|0|N|BNCH||N";
  std::string body;
  for (auto _ : state) body = bench::call_module(g_step, "rips-transactions-export", datosh, g_dir + "/pages");
  // The reply must contain the closing brackets of its list; a reply without them stops the bench
  // instead of being timed as a success.
  if (body.find("]}") == std::string::npos) bench::die("transactions: " + body.substr(0, 300));
  const int invoices = kInvoices >> (3 - remittance);
  bench::count_invoices(state, invoices);
}
// Each argument selects a remittance laid in advance, and a single request is timed by wall clock.
BENCHMARK(BM_RipsTransactions)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
