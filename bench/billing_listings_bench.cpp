// receivables-listing over an IFRS receivables file of 20,000, 40,000 and
// 80,000 records (the invoice asked has one record in every 1,000), and
// bill-summary-report over a month of 1,500, 3,000 and 6,000 vouchers in the
// eight class files, loaded as the host loads them.  The listing reads the
// whole file and the summary each voucher of the month once with a keyed
// read and a write or rewrite of its work file, so the seconds of each should
// double from one size to the next.  The anchors of the same run are a plain
// read of every receivables record and of every voucher of the class files
// in date order; each endpoint's time over its anchor's tells what it costs
// beyond reading its records.  (A receivables record is 2,080 bytes and a
// voucher 32,760: the largest root holds some 370 MB over the whole run, and
// is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-billing_listings_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "records/archivo-cartera-niif.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace c = rec::cartera_niif;

constexpr int kRecords[] = {20000, 40000, 80000};
constexpr int kVouchers[] = {1500, 3000, 6000};
std::string g_dir;
int g_records = 0, g_vouchers = 0;

std::string company(std::string_view relative) { return bench::company_file(relative); }

void lay_out() {
  g_dir = bench::lay_bench_root("billing-listings-bench", [](Record& r) {
    r.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  bench::put_records(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, {});
}

// Receivables records up to `count`: 1,000 invoices a period, periods from
// January 2000 on.
void lay_records(int count) {
  if (count <= g_records) return;
  files::close_all();
  files::RecordFile f(rec::ARCHIVO_CARTERA_NIIF.spec());
  const std::string name = company(rec::ARCHIVO_CARTERA_NIIF.default_name);
  if (!f.open(name, g_records ? files::OpenMode::InputOutput : files::OpenMode::Output).ok()) bench::die("open " + name);
  Record r(rec::ARCHIVO_CARTERA_NIIF);
  for (int k = g_records; k < count; ++k) {
    const int period = k / 1000;
    r.initialize();
    r.put(c::PERIODO, digits(2000 + period / 12, 4) + digits(1 + period % 12, 2));
    r.put(c::PREFIJO, "E ");
    r.set(c::NUMERO, k % 1000);
    r.set(c::VALOR, Decimal(100060 + k, 2));
    if (!f.write(r.data()).ok()) bench::die("write " + name);
  }
  if (!f.close().ok()) bench::die("close " + name);
  g_records = count;
}

// The vouchers of March 2024 up to `count`, each in the class file of its
// class.
void lay_vouchers(int count) {
  if (count <= g_vouchers) return;
  files::close_all();
  std::vector<std::unique_ptr<files::RecordFile>> files;
  for (char d = '0'; d <= '7'; ++d) {
    files.push_back(std::make_unique<files::RecordFile>(rec::FACTURA_SERVICIOS.spec()));
    const std::string name = company(voucher_class_relative(d));
    if (!files.back()->open(name, g_vouchers ? files::OpenMode::InputOutput : files::OpenMode::Output).ok())
      bench::die("open " + name);
  }
  Record v(rec::FACTURA_SERVICIOS);
  for (int k = g_vouchers; k < count; ++k) {
    const int cl = k % 8;
    v.initialize();
    v.put(fs::LLAVE, "01" + std::to_string(cl) + digits(k + 1, 6));
    v.put(fs::FECHA, "202403" + digits(1 + k % 28, 2));
    v.put(fs::FACTURA, "E" + digits(k / 8 + 1, 6));
    for (int n = 1; n <= 5; ++n) v.set(fs::VLR(n), Decimal(100060 + k, 2));
    files::Status st = files[static_cast<size_t>(cl)]->write(v.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write");
  }
  for (auto& f : files)
    if (!f->close().ok()) bench::die("close");
  g_vouchers = count;
}

void count(benchmark::State& state, int size, const char* what) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, what, "us/record");
}

void BM_ReadReceivables(benchmark::State& state) {
  const int size = kRecords[state.range(0)];
  lay_records(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::ARCHIVO_CARTERA_NIIF.spec());
    const std::string name = company(rec::ARCHIVO_CARTERA_NIIF.default_name);
    if (!f.open(name, files::OpenMode::Input).ok()) bench::die("open " + name);
    std::string area(rec::ARCHIVO_CARTERA_NIIF.length, ' ');
    while (f.read_next(area.data()).successful()) ++read;
    f.close();
  }
  if (read != size * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size, "records");
}

void BM_ReadVouchers(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    for (char d = '0'; d <= '7'; ++d) {
      files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
      const std::string name = company(voucher_class_relative(d));
      if (!f.open(name, files::OpenMode::Input).ok()) bench::die("open " + name);
      std::string area(rec::FACTURA_SERVICIOS.length, ' ');
      area.replace(9, 8, "20240300");
      if (f.start(area.data(), 2, files::Relation::Greater, 8).ok())
        while (f.read_next(area.data()).successful()) ++read;
      f.close();
    }
  }
  if (read != size * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size, "vouchers");
}

void BM_ReceivablesListing(benchmark::State& state) {
  const int size = kRecords[state.range(0)];
  lay_records(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|E000007";
  std::string body;
  for (auto _ : state) body = bench::call_module(bench::loaded_module("receivables-listing"), "receivables-listing", datosh, g_dir + "/pages");
  if (body.find("PERIODO") == std::string::npos) bench::die("receivables-listing: " + body.substr(0, 300));
  count(state, size, "records");
}

void BM_BillSummary(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|BNCH|20240315|*";
  std::string body;
  for (auto _ : state) body = bench::call_module(bench::loaded_module("bill-summary-report"), "bill-summary-report", datosh, g_dir + "/pages");
  if (body.find("TOTAL  ") == std::string::npos) bench::die("bill-summary-report: " + body.substr(0, 300));
  count(state, size, "vouchers");
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  for (int size = 0; size < 3; ++size) {
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> runs[] = {{"BM_ReadReceivables", BM_ReadReceivables},
                                               {"BM_receivables-listing", BM_ReceivablesListing},
                                               {"BM_ReadVouchers", BM_ReadVouchers},
                                               {"BM_bill-summary-report", BM_BillSummary}};
    for (auto [name, fn] : runs)
      benchmark::RegisterBenchmark(name, fn)->Arg(size)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  return bench::run_registered(argc, argv, g_dir);
}
