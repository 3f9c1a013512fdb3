// header-batch-recompute and invoice-balances-by-payer, loaded as the host
// loads them.
//
// header-batch-recompute over 200, 400 and 800 active headers of March 2024
// (every prefix, "*"), ten vouchers each spread over the eight class files
// (2,000, 4,000 and 8,000 vouchers): one bill-value-totals call a header,
// each looking the invoice up in all eight files and storing its value
// table.  Its anchor is a plain read of the same vouchers and headers in key
// order; the counters give the records the calls read and wrote a second
// beside the runtime's own rates (bench/record_rates.h).
//
// invoice-balances-by-payer over 2,500, 5,000 and 10,000 closed headers of
// 50 payers filed in the window (every payer, detail rows): the whole header
// file walked in payer order, one row an invoice.  Its anchor is a plain read
// of the headers on the payer key.
//
// Both should grow linearly: "us/header" level from one size to the next.
// (A header is 20,232 bytes and a voucher 32,760: the recompute's largest
// root holds some 280 MB, the balances' some 210 MB, one at a time; the
// root is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-header_recompute_balances_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/control_record.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

constexpr int kRecomputeSizes[] = {200, 400, 800};  // headers; ten vouchers each
constexpr int kVouchersPerHeader = 10;
constexpr int kBalanceSizes[] = {2500, 5000, 10000};
constexpr int kPayers = 50;
const std::string kHeaders = bench::company_file(rec::ARCHIVO_NUMERACION.default_name);

std::string g_dir;
// What the root holds now: the recompute's headers and vouchers up to
// g_recompute_laid, or the balances' headers up to g_balances_laid.
int g_recompute_laid = 0, g_balances_laid = 0;

std::string class_file(int d) { return bench::company_file(voucher_class_relative(static_cast<char>('0' + d))); }

void lay_out() {
  g_dir = bench::lay_bench_root("header-recompute-balances-bench", [](Record&) {});
  bench::lay_control_record("2024", "240315");
  std::vector<std::string> payers;
  for (int k = 0; k < kPayers; ++k) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800000000LL + k);
    t.put(rec::terceros::NOMBRE, "ENTIDAD PAGADORA " + std::to_string(k));
    payers.emplace_back(t.bytes());
  }
  bench::put_records(bench::company_file(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, payers);
}

// The recompute's headers up to `count` with their vouchers (the balances'
// headers replaced when they are laid).
void lay_recompute(int count) {
  if (g_balances_laid) g_recompute_laid = g_balances_laid = 0;
  if (count <= g_recompute_laid) return;
  files::close_all();
  const bool add = g_recompute_laid > 0;
  {
    bench::RecordWriter headers(rec::ARCHIVO_NUMERACION, kHeaders, add);
    Record h(rec::ARCHIVO_NUMERACION);
    for (int k = g_recompute_laid; k < count; ++k) {
      h.initialize();
      h.put(n::LLAVE_NUM, std::string(1, "ABDFGHP"[k % 7]) + digits(k + 1, 6));
      h.put(n::ESTADO_NUM, "0");
      h.set(n::NIT_NUM, 800000000LL + k % kPayers);
      h.put(n::FECHA_ING, "202403" + digits(1 + k % 20, 2));
      h.put(n::FECHA_RET, "202403" + digits(21 + k % 5, 2));
      headers.write(h);
    }
  }
  for (int d = 0; d < 8; ++d) {
    bench::RecordWriter vouchers(rec::FACTURA_SERVICIOS, class_file(d), add);
    Record v(rec::FACTURA_SERVICIOS);
    for (int k = g_recompute_laid; k < count; ++k)
      for (int j = 0; j < kVouchersPerHeader; ++j) {
        if (j % 8 != d) continue;
        const int number = k * kVouchersPerHeader + j + 1;
        v.initialize();
        v.put(fs::LLAVE, "01" + std::to_string(d) + digits(number, 6));
        v.put(fs::FECHA, "202403" + digits(1 + k % 20, 2));
        v.put(fs::FACTURA, std::string(1, "ABDFGHP"[k % 7]) + digits(k + 1, 6));
        for (int l = 1; l <= 5; ++l) {
          v.set(fs::CANT(l), Decimal(100, 2));
          v.set(fs::VLR(l), Decimal(2500 + 100 * l, 2));
        }
        vouchers.write(v);
      }
  }
  g_recompute_laid = count;
}

// The balances' closed headers up to `count` (the recompute's files
// replaced and its vouchers removed when they are laid).
void lay_balances(int count) {
  if (g_recompute_laid) {
    files::close_all();
    for (int d = 0; d < 8; ++d) bench::put_records(class_file(d), rec::FACTURA_SERVICIOS, {});
    g_recompute_laid = g_balances_laid = 0;
  }
  if (count <= g_balances_laid) return;
  files::close_all();
  bench::RecordWriter headers(rec::ARCHIVO_NUMERACION, kHeaders, g_balances_laid > 0);
  Record h(rec::ARCHIVO_NUMERACION);
  for (int k = g_balances_laid; k < count; ++k) {
    h.initialize();
    h.put(n::LLAVE_NUM, "F" + digits(k + 1, 6));
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800000000LL + k % kPayers);
    h.put(n::DESCRIP_NUM, "ENTIDAD PAGADORA " + std::to_string(k % kPayers));
    h.put(n::FECHA_RET, "202101" + digits(1 + k % 28, 2));
    h.put(n::FECHA_PRE, k % 10 ? "202102" + digits(1 + k % 28, 2) : "20210000");
    h.put(n::RADIC_NUM, "00042");
    h.put(n::FECHA_FACT(1), "202101");
    h.set(n::VLR_FACT(1), Decimal(100000 + k % 1000, 2));
    h.put(n::FECHA_ABON(1), "20210110");
    h.put(n::CLASE_ABON(1), "R1");
    h.set(n::VLR_ABON(1), Decimal(-10000, 2));
    h.put(n::FECHA_ABON(2), "20210301");
    h.put(n::CLASE_ABON(2), "R1");
    h.set(n::VLR_ABON(2), Decimal(-20000, 2));
    h.put(n::FECHA_ABON(3), "20210315");
    h.put(n::CLASE_ABON(3), "1G");
    h.set(n::VLR_ABON(3), Decimal(-5000, 2));
    h.set(n::GLOSA_NUM, k % 3 ? 0 : 500);
    h.set(n::RESPGLOSA_NUM, k % 3 ? 0 : 200);
    headers.write(h);
  }
  g_balances_laid = count;
}

long long read_all(const Layout& l, const std::string& name, int key = 0) {
  files::RecordFile f(l.spec());
  if (!f.open(name, files::OpenMode::Input).ok()) bench::die("open " + name);
  std::string area(l.length, ' ');
  if (key && !f.start(area.data(), key, files::Relation::GreaterEqual, 0).ok()) bench::die("start " + name);
  long long read = 0;
  while (f.read_next(area.data()).successful()) ++read;
  f.close();
  return read;
}

void count(benchmark::State& state, int size) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "headers", "us/header");
}

// The recompute's anchor: every voucher of the eight class files and every
// header read in key order.
void BM_ReadVouchersAndHeaders(benchmark::State& state) {
  const int size = kRecomputeSizes[state.range(0)];
  lay_recompute(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    for (int d = 0; d < 8; ++d) read += read_all(rec::FACTURA_SERVICIOS, class_file(d));
    read += read_all(rec::ARCHIVO_NUMERACION, kHeaders);
  }
  if (read != static_cast<long long>(size) * (kVouchersPerHeader + 1) * state.iterations())
    bench::die("the anchor read " + std::to_string(read));
  count(state, size);
  state.counters["vouchers"] = size * kVouchersPerHeader;
}

void BM_HeaderBatchRecompute(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("header-batch-recompute");
  const int size = kRecomputeSizes[state.range(0)];
  lay_recompute(size);
  const std::string datosh =
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "*", "20240301", "20240331"});
  std::string body;
  bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, "header-batch-recompute", datosh, g_dir + "/pages");
  if (body.find("Proceso Terminado") == std::string::npos) bench::die("header-batch-recompute: " + body.substr(0, 300));
  // The last header's table holds March's value of its ten vouchers.
  files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, std::string(1, "ABDFGHP"[(size - 1) % 7]) + digits(size, 6));
  if (!f.open(kHeaders, files::OpenMode::Input).ok() || !f.read(h.data()).ok()) bench::die("read the last header");
  f.close();
  if (h.get(n::FECHA_FACT(1)) != "202403" || h.num(n::VLR_FACT(1)) != Decimal(kVouchersPerHeader * 14000, 2))
    bench::die("header-batch-recompute left " + std::string(h.get(n::FECHA_FACT(1))) + " " +
               h.num(n::VLR_FACT(1)).str());
  bench::report_record_rates(state, tally);
  count(state, size);
  state.counters["vouchers"] = size * kVouchersPerHeader;
}

// The balances' anchor: every header read on the payer key.
void BM_ReadHeadersByPayer(benchmark::State& state) {
  const int size = kBalanceSizes[state.range(0)];
  lay_balances(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    read += read_all(rec::ARCHIVO_NUMERACION, kHeaders, 3);
  }
  if (read != static_cast<long long>(size) * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size);
}

void BM_InvoiceBalancesByPayer(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("invoice-balances-by-payer");
  const int size = kBalanceSizes[state.range(0)];
  lay_balances(size);
  const std::string datosh = bench::datosh(
      {bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "1", "20210101", "20210331", "99", "S", " ", " "});
  std::string body;
  for (auto _ : state) body = bench::call_module(proc, "invoice-balances-by-payer", datosh, g_dir + "/pages");
  // Every invoice has its row.
  if (body.find("F" + digits(size, 6)) == std::string::npos || body.find("TOTAL GENERAL") == std::string::npos)
    bench::die("invoice-balances-by-payer: " + body.substr(0, 300));
  count(state, size);
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReadVouchersAndHeaders", BM_ReadVouchersAndHeaders},
                            {"BM_HeaderBatchRecompute", BM_HeaderBatchRecompute}},
                           3);
  bench::register_at_sizes({{"BM_ReadHeadersByPayer", BM_ReadHeadersByPayer},
                            {"BM_InvoiceBalancesByPayer", BM_InvoiceBalancesByPayer}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
