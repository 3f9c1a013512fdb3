// monthly-range-totals and shipment-date-update's remittance filing, loaded as
// the host loads them.
//
// monthly-range-totals over 2,500, 5,000 and 10,000 filed headers closed from
// January of the year before the control year on, each with five movements,
// every payer of a reported group: the closing-date key walked to the end,
// one third-party read and one line a header.  Its anchor is a plain read of
// the same headers on the closing-date key.
//
// shipment-date-update option 4 over remittances of 1,125, 2,250 and 4,500
// invoices (the last a full one): the whole list walked, each header read
// for update and rewritten.  Its anchor is the runtime alone reading each
// header by key for update and rewriting it.
//
// Both should grow linearly: "us/header" level from one size to the next.
// (A header is 20,232 bytes: the largest root holds some 210 MB; the root is
// removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_header_tools_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/control_record.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

constexpr int kReportSizes[] = {2500, 5000, 10000};
constexpr int kRemittanceSizes[] = {1125, 2250, 4500};
constexpr int kPayers = 40;
const std::string kHeaders = bench::company_file(rec::ARCHIVO_NUMERACION.default_name);
const std::string kRemittances = bench::company_file(rec::ARCHIVO_ENVIOS.default_name);

std::string g_dir;
int g_laid = 0;  // headers on disk

std::string key_of(int k) { return "F" + digits(k + 1, 6); }

void lay_out() {
  g_dir = bench::lay_bench_root("invoice-header-tools-bench", [](Record& c) {
    c.set(rec::usuarios::NIT, 900123456LL);
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  bench::lay_control_record("2024", "240215");
  std::vector<std::string> payers;
  for (int k = 0; k < kPayers; ++k) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800000000LL + k);
    t.put(rec::terceros::GRUPO, "05");
    t.put(rec::terceros::ENTIDAD, "EPS" + digits(k, 3));
    t.put(rec::terceros::PLAZO, "03@");
    payers.emplace_back(t.bytes());
  }
  bench::put_records(bench::company_file(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, payers);
}

void lay_headers(int count) {
  if (count <= g_laid) return;
  files::close_all();
  bench::RecordWriter headers(rec::ARCHIVO_NUMERACION, kHeaders, g_laid > 0);
  Record h(rec::ARCHIVO_NUMERACION);
  for (int k = g_laid; k < count; ++k) {
    h.initialize();
    h.put(n::LLAVE_NUM, key_of(k));
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800000000LL + k % kPayers);
    h.put(n::FECHA_RET, "2023" + digits(1 + k % 12, 2) + digits(1 + k % 28, 2));
    h.put(n::FECHA_PRE, "2023" + digits(1 + k % 12, 2) + "28");
    h.put(n::FECHA_FACT(1), "202301");
    h.set(n::VLR_FACT(1), Decimal(500000 + k, 2));
    for (int m = 1; m <= 5; ++m) {
      h.put(n::FECHA_ABON(m), "2023" + digits(m, 2) + "10");
      h.put(n::CLASE_ABON(m), m % 2 ? "2R" : "1G");
      h.set(n::VLR_ABON(m), Decimal(-1000 * m, 2));
    }
    headers.write(h);
  }
  g_laid = count;
}

void lay_remittance(int invoices) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.set(rec::envios::NUMERO, 1);
  r.put(rec::envios::FECHA, "20240210");
  for (int k = 0; k < invoices; ++k) r.put(rec::envios::factura(static_cast<size_t>(k) + 1), key_of(k));
  files::close_all();
  bench::put_records(kRemittances, rec::ARCHIVO_ENVIOS, {std::string(r.bytes())});
}

void count(benchmark::State& state, int size) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "headers", "us/header");
}

void BM_ReadHeadersByClosingDate(benchmark::State& state) {
  const int size = kReportSizes[state.range(0)];
  lay_headers(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
    if (!f.open(kHeaders, files::OpenMode::Input).ok()) bench::die("open");
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::FECHA_RET, "20230101");
    if (!f.start(h.data(), 8, files::Relation::GreaterEqual, 0).ok()) bench::die("start");
    while (f.read_next(h.data()).successful()) ++read;
    f.close();
  }
  if (read != static_cast<long long>(size) * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size);
}

void BM_MonthlyRangeTotals(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("monthly-range-totals");
  const int size = kReportSizes[state.range(0)];
  lay_headers(size);
  const std::string datosh = bench::datosh({bench::kSessionKey, "EMPRESA", "FEB      "});
  std::string body;
  for (auto _ : state) body = bench::call_module(proc, "monthly-range-totals", datosh, g_dir + "/pages");
  if (body.find(key_of(size - 1)) == std::string::npos) bench::die("monthly-range-totals: " + body.substr(0, 300));
  count(state, size);
}

void BM_ReadForUpdateAndRewrite(benchmark::State& state) {
  const int size = kRemittanceSizes[state.range(0)];
  lay_headers(kReportSizes[2]);
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
    if (!f.open(kHeaders, files::OpenMode::InputOutput).ok()) bench::die("open");
    Record h(rec::ARCHIVO_NUMERACION);
    for (int k = 0; k < size; ++k) {
      h.put(n::LLAVE_NUM, key_of(k));
      if (!f.read(h.data()).ok()) bench::die("read");
      h.put(n::FECHA_1439, "20240310");
      if (!f.rewrite(h.data()).ok()) bench::die("rewrite");
    }
    f.close();
  }
  count(state, size);
}

void BM_RemittanceFiling(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("shipment-date-update");
  const int size = kRemittanceSizes[state.range(0)];
  lay_headers(kReportSizes[2]);
  lay_remittance(size);
  const std::string datosh =
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "4", "0800000001", "000001", "", "", "", "",
                     "20240209", "RAD-1", "", "", "", "BNCH", "", "", "", "20240210"});
  std::string body;
  bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, "shipment-date-update", datosh, g_dir + "/pages");
  if (body.find("PROCESO TERMINADO") == std::string::npos) bench::die("shipment-date-update: " + body.substr(0, 300));
  bench::report_record_rates(state, tally);
  count(state, size);
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReadHeadersByClosingDate", BM_ReadHeadersByClosingDate},
                            {"BM_MonthlyRangeTotals", BM_MonthlyRangeTotals}},
                           3);
  bench::register_at_sizes({{"BM_ReadForUpdateAndRewrite", BM_ReadForUpdateAndRewrite},
                            {"BM_RemittanceFiling", BM_RemittanceFiling}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
