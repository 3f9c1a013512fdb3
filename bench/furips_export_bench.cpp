// The FURIPS export (loaded as the host loads it): a remittance of 600
// claims, each invoice with 10 vouchers of 3 valued lines spread over the
// eight class files, and one of 300 such claims, to show the run grows
// linearly with the remittance.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-furips_export_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-carros.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-envio-furips.h"
#include "records/archivo-furips.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

// Times calls to the furips-flat-export module for a remittance of 600 claims and for one of 300.
// lay_out writes the linked data files and loads the module; run then sends a request naming one
// remittance, repeats it and checks the answer. The invoice number ties the data together, as
// header, claim, vouchers and remittance entries all carry it. The root folder, the module's entry
// point and the latest answer are globals, so lay_out has to finish before a benchmark body
// starts.
constexpr int kClaims = 600;
constexpr int kVouchers = 10;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_export = nullptr;
// Lives outside the timed loop so that the last answer can still be checked when timing ends.
std::string g_body;

std::string company(std::string_view relative) { return bench::company_file(relative); }
std::string data_file(std::string_view relative) { return bench::kDataRoot + std::string(relative); }
std::string invoice(int i) { return "S" + digits(i, 6); }

void lay_out() {
  g_dir = bench::lay_bench_root("furips-export-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    c.put(rec::usuarios::ITEM_111, "12345");
    c.put(rec::usuarios::ITEM_131, "67890");
  });
  std::vector<std::string> headers, claims;
  // One list per class file, indexed by class digit. With ten vouchers a claim, k = 8 and 9 wrap
  // round to classes 0 and 1, so those two lists reach 1,200 vouchers and the other six 600.
  std::vector<std::vector<std::string>> vouchers(8);
  for (int i = 1; i <= kClaims; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, invoice(i));
    headers.emplace_back(h.bytes());
    Record c(rec::ARCHIVO_FURIPS);
    c.initialize();
    c.put(rec::furips::LLAVE_FUR, invoice(i));
    c.put(rec::furips::ID_PAC_FUR, digits(i, 15));
    c.set(rec::furips::VLR_MQ_FACT, Decimal(100000000 + i, 2));
    claims.emplace_back(c.bytes());
    for (int k = 0; k < kVouchers; ++k) {
      const int clase = k % 8;
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      // Multiplying by kVouchers leaves room for k from 0 to 9, so no two vouchers share a number:
      // claim 1 with k = 9 falls in class 1 and gets "001000019".
      v.put(fs::LLAVE, "00" + std::to_string(clase) + digits(i * kVouchers + k, 6));
      v.put(fs::FACTURA, invoice(i));
      v.put(fs::TARIF, "01");
      for (int n = 1; n <= 3; ++n) {
        v.put(fs::ART(n), (clase == 0 ? "PO" : "") + digits(n, 6));
        v.set(fs::CANT(n), Decimal(100 * n, 2));
        v.set(fs::VLR(n), Decimal(1234500 * n, 2));
      }
      vouchers[static_cast<size_t>(clase)].emplace_back(v.bytes());
    }
  }
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  bench::put_records(company(rec::ARCHIVO_FURIPS.default_name), rec::ARCHIVO_FURIPS, claims);
  for (int d = 0; d < 8; ++d)
    bench::put_records(company("\\CONTROL\\KQ-FACSA-" + std::to_string(d) + ".DAT"), rec::FACTURA_SERVICIOS,
                       vouchers[static_cast<size_t>(d)]);
  std::vector<std::string> remittances;
  // Both remittances start at invoice 1, so the smaller lists the first half of the larger one's
  // claims. The count also serves as the remittance number, which is how run selects one.
  for (int count : {kClaims, kClaims / 2}) {
    Record r(rec::ARCHIVO_ENVIO_FURIPS);
    r.initialize();
    r.set(rec::envio_furips::NRO, count);
    r.put(rec::envio_furips::FECHA, "20300315");
    for (int i = 1; i <= count; ++i) r.put(rec::envio_furips::factura(static_cast<size_t>(i)), invoice(i));
    remittances.emplace_back(r.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_ENVIO_FURIPS.default_name), rec::ARCHIVO_ENVIO_FURIPS, remittances);
  for (const Layout* l : {&rec::ARCHIVO_TABLAS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_PROFESIONALES,
                          &rec::ARCHIVO_LOTE_FARM})
    bench::put_records(company(l->default_name), *l, {});
  for (const Layout* l : {&rec::ARCHIVO_CARROS, &rec::ARCHIVO_COD_IPS, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_ENFERMEDAD})
    bench::put_records(data_file(l->default_name), *l, {});
  // This must stay the same file as the ARCHIVO_TERCEROS path set in the user record above.
  bench::put_records(company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {});
  bench::put_records(company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, {});
  g_export = bench::load_module("furips-flat-export");
}

void run(benchmark::State& state, int count) {
  // The fourth field is the remittance number in six digits: "000300" selects the remittance of
  // 300 claims.
  const std::string d = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + digits(count, 6) + "|BNCH";
  ips::bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(g_export, "furips-flat-export", d, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  // Checked after the loop so that the search is not timed; it sees the last answer alone.
  if (g_body.find("RUTAS") == std::string::npos) bench::die("export: " + g_body.substr(0, 300));
  state.counters["claims"] = count;
  // Two iterations of 600 claims count as 1,200, which the library divides by the elapsed time.
  state.counters["claims/s"] = benchmark::Counter(double(count) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FuripsExport300(benchmark::State& state) { run(state, kClaims / 2); }
void BM_FuripsExport600(benchmark::State& state) { run(state, kClaims); }
BENCHMARK(BM_FuripsExport300)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FuripsExport600)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// lay_out is passed uncalled, so g_dir is still empty here and gets its value when lay_out runs.
int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
