// patient-invoice-detail for one patient with 125, 250 and 500 vouchers of
// 140 lines each, spread over the eight slot files (drug and procedure
// vouchers, every line described from the article master or the procedure
// catalogue): seconds per request, lines per second and the fit of the time
// to the vouchers (it should be O(N)), and as the anchor of the same run
// "x read-next": the request's time over the record runtime's own read of
// the same slot files.  The vouchers of a size are laid before its runs,
// untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-patient_invoice_detail_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = rec::factura_servicios;

constexpr int kSizes[] = {125, 250, 500};
const std::string kPatient = "5550001";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_detail = nullptr;
int g_laid = 0;

std::string slot_file(char slot) { return bench::company_file(voucher_class_relative(slot)); }

void lay_vouchers(int count) {
  if (g_laid == count) return;
  std::vector<std::vector<std::string>> slots(8);
  for (int i = 0; i < count; ++i) {
    const char slot = static_cast<char>('0' + i % 8);
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, std::string("01") + slot + digits(i + 1, 6));
    v.put(fs::FECHA, "20240805");
    v.put(fs::FACTURA, "P000700");
    v.put(fs::ID_HISTORIA, kPatient);
    v.put(fs::MED_OTR, "0000004321");
    for (int n = 1; n <= fs::kLines; ++n) {
      v.put(fs::ART(n), slot == '0' ? "PO" + digits(n, 13) : digits(890000 + n, 6));
      v.set(fs::CANT(n), Decimal(100, 2));
      v.set(fs::VLR(n), Decimal(12345 + n, 2));
    }
    slots[static_cast<size_t>(i % 8)].emplace_back(v.bytes());
  }
  for (char slot = '0'; slot <= '7'; ++slot) put_records(slot_file(slot), rec::FACTURA_SERVICIOS, slots[slot - '0']);
  g_laid = count;
}

void lay_out() {
  g_dir = bench::lay_bench_root("patient-invoice-detail-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 4321LL);
  t.put(rec::terceros::NOMBRE, "DRA LUZ MARINA GOMEZ");
  put_records(bench::company_file(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  std::vector<std::string> articles, procedures;
  for (int n = 1; n <= fs::kLines; ++n) {
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(rec::maesart::ART_CODIGO, "0PO" + digits(n, 13));
    a.put(rec::maesart::ART_DESCRIPCION, "ARTICULO " + std::to_string(n));
    articles.emplace_back(a.bytes());
    Record c(rec::ARCHIVO_CUPS);
    c.initialize();
    c.put(rec::cups::LLAVE, digits(890000 + n, 6));
    c.put(rec::cups::DESCRIP, "PROCEDIMIENTO " + std::to_string(n));
    procedures.emplace_back(c.bytes());
  }
  put_records(bench::company_file(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, articles);
  put_records(bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, rec::ARCHIVO_CUPS, procedures);
  g_detail = bench::load_module("patient-invoice-detail");
}

// The runtime alone: the eight slot files read from the first record to the last.
double read_next_seconds() {
  files::RequestScope scope;
  std::string area(rec::FACTURA_SERVICIOS.length, ' ');
  const auto t0 = std::chrono::steady_clock::now();
  for (char slot = '0'; slot <= '7'; ++slot) {
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    if (!f.open(slot_file(slot), files::OpenMode::Input).ok()) die("cannot open " + slot_file(slot));
    while (f.read_next(area.data()).ok()) {
    }
    f.close();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PatientInvoiceDetail(benchmark::State& state) {
  const int count = kSizes[state.range(0)];
  lay_vouchers(count);
  const std::string datosh = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", kPatient, "1"});
  std::string body;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    body = bench::call_module(g_detail, "patient-invoice-detail", datosh, g_dir + "/pages");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  size_t lines = 1;
  for (char ch : body) lines += ch == '\n';
  if (lines != static_cast<size_t>(count) * 282 + 4) die("patient-invoice-detail: " + body.substr(0, 300));
  double anchor = 0;
  for (int i = 0; i < 3; ++i) anchor += read_next_seconds();
  anchor /= 3;
  state.SetComplexityN(count);
  state.counters["vouchers"] = count;
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(count) * 140 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["x read-next"] = seconds / state.iterations() / anchor;
}
BENCHMARK(BM_PatientInvoiceDetail)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
