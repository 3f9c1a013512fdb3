// The procedure-supplies report (procedure-supplies-report) over the
// company's voucher file of 25,000 to 100,000 vouchers spread over ten
// months, one month requested (a tenth of them: 10,000 at the largest
// size), every class and client, in voucher order.  Each taken voucher has
// a procedure line looked up in the tariff table, a supply line and its
// patient read; the report writes one work record per voucher and lists
// them.  The module is loaded as the host loads it and answers one request.
// The anchor of the same run is a plain read of the requested month's
// vouchers in date order: the report's time over the anchor's tells what the
// report costs beyond reading the vouchers it takes.  A run reports
// milliseconds and microseconds a selected voucher at each size (a linear
// cost keeps the latter level).  The largest voucher file takes some 3.5 GB
// under /tmp while it runs.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-procedure_supplies_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = rec::factura_servicios;

constexpr int kVouchers[] = {25000, 50000, 100000};
const std::string kVoucherFile = bench::company_file(rec::FACTURA_SERVICIOS.default_name);

// Ten months, the k-th voucher in month 1 + k % 10 (March the requested one).
std::string date_of(int k) { return "2024" + digits(1 + (k % 10), 2) + digits(1 + (k / 10) % 28, 2); }

int g_vouchers = 0;
void lay_vouchers(int n) {
  if (g_vouchers == n) return;
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, "013" + digits(k, 6));
    v.put(fs::FECHA, date_of(k));
    v.put(fs::FACTURA, "E" + digits(k % 1000, 6));
    v.set(fs::NIT, 800000000LL + k % 50);
    v.put(fs::ID_HISTORIA, fit(std::to_string(10000000 + k % 5000), 15));
    v.put(fs::TARIF, "T1");
    v.put(fs::ART(1), "890201000000   00");
    v.set(fs::VLR(1), Decimal(2500000 + k % 1000, 2));
    v.put(fs::ART(2), "XM0000000000001AA");
    v.set(fs::VLR(2), Decimal(120000, 2));
    records.emplace_back(v.bytes());
  }
  put_records(kVoucherFile, rec::FACTURA_SERVICIOS, records);
  files::close_all();
  g_vouchers = n;
}

void lay_masters() {
  Record pa(rec::ARCHIVO_PACIENTES);
  pa.initialize();
  pa.put(rec::pacientes::COD, fit("10000001", 15));
  pa.put(rec::pacientes::NOMBRE, "PEREZ          GOMEZ          ANA");
  put_records(bench::company_file("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, {std::string(pa.bytes())});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800000000LL);
  t.put(rec::terceros::NOMBRE, "EPS BENCH");
  put_records(bench::company_file("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  Record tab(rec::ARCHIVO_TABLAS);
  tab.initialize();
  tab.put(rec::tablas::LLAVE, "T13890201000000");
  tab.put(rec::tablas::DESCRIPTAB, "CONSULTA GENERAL");
  put_records(bench::company_file(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, {std::string(tab.bytes())});
  for (const Layout* l : {&rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_GR_SER, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_NUMERACION,
                          &rec::ARCHIVO_TARIFAS})
    put_records(bench::company_file(l->default_name), *l, {});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_report = nullptr;

void count(benchmark::State& state, int selected) {
  state.counters["vouchers"] = selected * 10;
  state.counters["us/voucher"] = benchmark::Counter(static_cast<double>(selected) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
}

// The anchor: the requested month's vouchers read on the date key.
void BM_ReadMonth(benchmark::State& state) {
  const int n = kVouchers[state.range(0)];
  lay_vouchers(n);
  long long read = 0;
  for (auto _ : state) {
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    if (!f.open(kVoucherFile, files::OpenMode::Input).ok()) die("open " + kVoucherFile);
    std::string area(rec::FACTURA_SERVICIOS.length, ' ');
    move_text(area.data() + 9, 8, "20240301");
    if (!f.start(area.data(), 2, files::Relation::GreaterEqual, 0).ok()) die("start");
    while (f.read_next(area.data()).successful() && area.compare(9, 8, "20240331") <= 0) ++read;
    f.close();
  }
  if (read != n / 10 * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n / 10);
}

void BM_ProcedureSuppliesReport(benchmark::State& state) {
  const int n = kVouchers[state.range(0)];
  lay_vouchers(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(
        g_report, "procedure-supplies-report", bench::datosh({bench::kSessionKey, "EMPRESA", ""}), g_dir + "/pages",
        "admin_w=BNCH&fecha_inicial=20240301&fecha_final=20240331&tipo_w=*&drog_w=S&grupo_w=**&cod_art_w=*"
        "&clase_w=&prefijo_w=*&cliente_w=99&medico_w=99&div_w=**&total-ent-w=N");
  if (answer.find("SUB-TO") == std::string::npos) die("the report answered " + answer.substr(0, 300));
  count(state, n / 10);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root(
      "procedure-supplies-bench",
      [](Record& company) { company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20240615120000"});
  lay_masters();
  g_report = bench::load_module("procedure-supplies-report");
  for (int i = 0; i < 3; ++i)
    for (auto [name, fn] : {std::pair{"BM_ReadMonth", &BM_ReadMonth},
                            std::pair{"BM_ProcedureSuppliesReport", &BM_ProcedureSuppliesReport}})
      benchmark::RegisterBenchmark(name, fn)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  return bench::run_registered(argc, argv, g_dir);
}
