// The invoice header queries over files of 1,250, 2,500 and 5,000 invoice
// headers (20,232 bytes each): account-number-list, which reads the whole
// file on every request (a search in the patient name, one header in ten
// listed), and account-number-detail, one header answered in full with its
// fourteen files, 1,000 requests an iteration.  Each list run reports its
// time per request, headers per second, the fit to the file's size (it
// should be O(N)) and, as the anchor of the same run, "x read-next": the
// request's time over the record runtime's own read of the same file.  The
// detail reports requests per second and the same ratio per request over
// one read-next of the file.  The files of a size are laid before its runs,
// untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_header_queries_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-costo.h"
#include "records/archivo-division.h"
#include "records/archivo-entidades.h"
#include "records/archivo-estados.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-sucur.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/archivo-zonas.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace n = rec::numeracion;

constexpr int kSizes[] = {1250, 2500, 5000};
constexpr int kDetailCalls = 1000;
const std::string kHeaders = bench::company_file(rec::ARCHIVO_NUMERACION.default_name);

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_list = nullptr, g_detail = nullptr;
int g_laid = 0;

std::string key(int i) { return "A" + digits(i, 6); }

void lay_headers(int count) {
  if (g_laid == count) return;
  std::vector<std::string> headers;
  headers.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, key(i));
    h.put(n::ESTADO_NUM, "0");
    h.set(n::NIT_NUM, 800130907LL);
    h.put(n::DESCRIP_NUM, "EPS SALUD TOTAL SA");
    h.put(n::PACIENTE_NUM, (i % 10 == 0 ? "GOMEZ PEREZ JUAN " : "RUIZ DIAZ ANA ") + std::to_string(i));
    h.put(n::IDPAC_NUM, digits(1000000 + i, 10));
    h.put(n::FECHA_ING, "20240310");
    h.put(n::CONVENIO_NUM, "01");
    for (int v = 1; v <= 10; ++v) h.set(n::VLR_FACT(v), Decimal(12345 * v, 2));
    headers.emplace_back(h.bytes());
  }
  put_records(kHeaders, rec::ARCHIVO_NUMERACION, headers);
  g_laid = count;
}

template <class Fill>
void one_record(const std::string& name, const Layout& layout, Fill fill) {
  Record r(layout);
  r.initialize();
  fill(r);
  put_records(name, layout, {std::string(r.bytes())});
}

void lay_out() {
  g_dir = bench::lay_bench_root("invoice-header-queries-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  const std::string& data = bench::kDataRoot;
  one_record(bench::company_file(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS,
             [](Record& r) { r.put(rec::tarifas::COD, "01"), r.put(rec::tarifas::DESCRIP, "CONVENIO"); });
  one_record(data + rec::ARCHIVO_SERV_HOSP.default_name, rec::ARCHIVO_SERV_HOSP, [](Record&) {});
  one_record(bench::company_file(rec::ARCHIVO_COSTO.default_name), rec::ARCHIVO_COSTO, [](Record&) {});
  one_record(bench::company_file(rec::ARCHIVO_DIVISION.default_name), rec::ARCHIVO_DIVISION, [](Record&) {});
  one_record(data + rec::ARCHIVO_COD_IPS.default_name, rec::ARCHIVO_COD_IPS, [](Record&) {});
  one_record(data + rec::ARCHIVO_CIUDAD.default_name, rec::ARCHIVO_CIUDAD, [](Record&) {});
  one_record(bench::company_file(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS,
             [](Record& r) { r.set(rec::terceros::NIT, 800130907LL), r.put(rec::terceros::NOMBRE, "EPS"); });
  one_record(bench::company_file("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, [](Record& r) {
    r.put(rec::pacientes::COD, digits(1000010, 10));
    r.put(rec::pacientes::NOMBRE, "GOMEZ PEREZ JUAN");
  });
  one_record(data + rec::ARCHIVO_TRIAGE.default_name, rec::ARCHIVO_TRIAGE, [](Record&) {});
  one_record(bench::company_file(rec::ARCHIVO_SUCUR.default_name), rec::ARCHIVO_SUCUR, [](Record&) {});
  one_record(bench::company_file(rec::ARCHIVO_ESTADOS.default_name), rec::ARCHIVO_ESTADOS, [](Record&) {});
  one_record(bench::company_file(rec::ARCHIVO_ZONAS.default_name), rec::ARCHIVO_ZONAS, [](Record&) {});
  one_record(data + rec::ARCHIVO_ENTIDADES.default_name, rec::ARCHIVO_ENTIDADES, [](Record&) {});
  g_list = bench::load_module("account-number-list");
  g_detail = bench::load_module("account-number-detail");
}

// The runtime alone: the headers read from the first to the last.
double read_next_seconds() {
  files::RequestScope scope;
  files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
  std::string area(rec::ARCHIVO_NUMERACION.length, ' ');
  const auto t0 = std::chrono::steady_clock::now();
  if (!f.open(kHeaders, files::OpenMode::Input).ok()) die("cannot open " + kHeaders);
  while (f.read_next(area.data()).ok()) {
  }
  f.close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
double anchor() {
  double a = 0;
  for (int i = 0; i < 3; ++i) a += read_next_seconds();
  return a / 3;
}

size_t lines_of(const std::string& body) {
  size_t lines = 1;
  for (char ch : body) lines += ch == '\n';
  return lines;
}

void BM_AccountNumberList(benchmark::State& state) {
  const int count = kSizes[state.range(0)];
  lay_headers(count);
  const std::string datosh = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "2", "GOMEZ", "", ""});
  std::string body;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    body = bench::call_module(g_list, "account-number-list", datosh, g_dir + "/pages");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (lines_of(body) != static_cast<size_t>(count / 10 + 2)) die("account-number-list: " + body.substr(0, 300));
  state.SetComplexityN(count);
  state.counters["headers"] = count;
  state.counters["headers/s"] =
      benchmark::Counter(static_cast<double>(count) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["x read-next"] = seconds / state.iterations() / anchor();
}
BENCHMARK(BM_AccountNumberList)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

void BM_AccountNumberDetail(benchmark::State& state) {
  const int count = kSizes[state.range(0)];
  lay_headers(count);
  std::string body;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i <= kDetailCalls; ++i)
      body = bench::call_module(g_detail, "account-number-detail",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", key(1 + (i * 7919) % count), ""}),
                                g_dir + "/pages");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (lines_of(body) != 240) die("account-number-detail: " + body.substr(0, 300));
  state.counters["headers"] = count;
  state.counters["requests/s"] =
      benchmark::Counter(static_cast<double>(kDetailCalls) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["request x read-next"] = seconds / state.iterations() / kDetailCalls / anchor();
}
BENCHMARK(BM_AccountNumberDetail)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
