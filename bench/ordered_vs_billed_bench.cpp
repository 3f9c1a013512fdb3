// The ordered-versus-billed report in its every-patient mode over 300,
// 600 and 1,200 folios (four folios a patient, dated over the three
// years 2024 to 2026, each with one evolution of five orders in its year
// file) and five vouchers a folio (1,500, 3,000 and 6,000, of two lines,
// spread over the eight class files): the module ordered-vs-billed-report
// loaded as the host loads it, one request over every folio of the three
// years.  A run reports seconds, folios per second and the fit of the time
// to the number of folios (it should be O(N)).  The largest root takes some
// 250 MB under /tmp while it runs (a folio and its vouchers are about 200 KB).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-ordered_vs_billed_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-formula.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-pos.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/maestro-articulos.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

constexpr int kSizes[] = {300, 600, 1200};
constexpr int kFoliosPerPatient = 4;
constexpr int kVouchersPerFolio = 5;
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

std::string patient(int p) { return fit(std::to_string(10000000 + p), 15); }
// Folio k of the run: dated over 2024 to 2026 (the 1st to the 28th of a
// month), its patient k / 4.
std::string folio_date(int k) {
  return digits(2024 + k % 3, 4) + digits(1 + k % 12, 2) + digits(1 + k % 28, 2);
}

void lay_run(int folios) {
  std::vector<std::string> history;
  std::vector<std::string> years[3];
  for (int k = 0; k < folios; ++k) {
    const std::string date = folio_date(k);
    Record r(rec::HISTORIA_CLINICA);
    r.initialize();
    r.put(h::ID_PACIENTE, patient(k / kFoliosPerPatient));
    r.put(h::FOLIO, "HC" + digits(k + 1, 6));
    r.put(h::DATE, date);
    r.put(h::TIME, "0800");
    r.put(h::INSURER_ENTITY, "EPS001");
    r.set(h::INSURER, 800111222LL);
    r.put(h::SERVICE_UNIT, "02");
    history.emplace_back(r.bytes());
    Record ev(rec::EVOLUCION_HISTORIA);
    ev.initialize();
    ev.put(e::FOLIO_KEY, std::string(r.get(h::LLAVE)));
    ev.put(e::DATE, date);
    ev.put(e::TIME, "0900");
    ev.put(e::KEY_SUFFIX, "0001");
    ev.put(e::TYPE, "1");
    const char* orders[][2] = {{"1", "PO00000000001"}, {"2", "LAB0001"}, {"3", "IMG0001"}, {"4", "ORD0001"},
                               {"5", "CON0001"}};
    for (int n = 1; n <= 5; ++n) {
      ev.put(e::order_kind(n), orders[n - 1][0]);
      ev.put(e::order_item(n), orders[n - 1][1]);
      ev.set(e::order_quantity(n), Decimal(10, 1));
      ev.put(e::care_setting(n), "1");
    }
    years[k % 3].emplace_back(ev.bytes());
  }
  std::vector<std::string> vouchers[8];
  for (int i = 0; i < folios * kVouchersPerFolio; ++i) {
    const int folio = i / kVouchersPerFolio;
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    const char file = static_cast<char>('0' + i % 8);
    v.put(f::LLAVE, std::string("01") + file + digits(i + 1, 6));
    v.put(f::ID_HISTORIA, patient(folio / kFoliosPerPatient));
    v.put(f::FECHA_ING_ESTAD, folio_date(folio));
    v.put(f::ART(1), "PO0000000001   01");
    v.set(f::CANT(1), Decimal(100, 2));
    v.put(f::ART(2), "890201");
    v.set(f::CANT(2), Decimal(100, 2));
    vouchers[i % 8].emplace_back(v.bytes());
  }
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, history);
  for (int y = 0; y < 3; ++y)
    put_records(kData + "KQ-HCEVO" + digits(24 + y, 2) + ".S17", rec::EVOLUCION_HISTORIA, years[y]);
  for (int n = 0; n < 8; ++n)
    put_records(kCompany + "KQ-FACSA-" + std::to_string(n) + ".DAT", rec::FACTURA_SERVICIOS, vouchers[n]);
  files::close_all();
}

Record named(const Layout& l, const Field& code, std::string_view c, const Field& name, std::string_view n) {
  Record r(l);
  r.initialize();
  r.put(code, c);
  r.put(name, n);
  return r;
}

void lay_masters() {
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {});
  put_records(kCompany + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {});
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});
  put_records(kCompany + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, {});
  put_records(kCompany + "KQ-UNSER.DAT", rec::ARCHIVO_UNID_SERV, {});
  put_records(kData + "KQ-ARCHENT.DAT", rec::ARCHIVO_ENTIDADES,
              {std::string(named(rec::ARCHIVO_ENTIDADES, rec::entidades::CODIGO, "EPS001", rec::entidades::NOMBRE,
                                 "SALUD TOTAL")
                               .bytes())});
  put_records(kData + "KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {});
  put_records(kData + "KQ-FARMA.DAT", rec::ARCHIVO_POS,
              {std::string(
                  named(rec::ARCHIVO_POS, rec::pos::CODIGO, "PO00000000001", rec::pos::DESCRIP, "ACETAMINOFEN").bytes())});
  for (const Layout* l : {&rec::ARCHIVO_FORMULA_LAB, &rec::ARCHIVO_FORMULA_IMAG, &rec::ARCHIVO_FORMULA_ORD,
                          &rec::ARCHIVO_FORMULA_CONS})
    put_records(kData + std::string(l->default_name).substr(std::string("PROG\\DATOS\\").size()), *l, {});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_report = nullptr;

void BM_OrderedVsBilledEveryPatient(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  const std::string fields =
      "id_paci=99&fecha_inicio=20240101&fecha_fin=20261231&tipo_formu=*&filtrar_hc_sin_fact=S&id_medico=&unserv=";
  std::string answer;
  ips::bench::RecordTally tally;
  for (auto _ : state)
    answer = bench::call_module(g_report, "ordered-vs-billed-report", bench::kSessionKey + "|EMPRESA|\\CONTROL\\|BNCH",
                                g_dir + "/pages", fields);
  ips::bench::report_record_rates(state, tally);
  if (answer.find("\"formulado\"") == std::string::npos || answer.find("ACETAMINOFEN") == std::string::npos)
    die("the report answered " + answer.substr(0, 300));
  state.SetComplexityN(n);
  state.counters["folios"] = n;
  state.counters["answer_MB"] = static_cast<double>(answer.size()) / 1e6;  // lines of 1,024 characters
  state.counters["folios/s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OrderedVsBilledEveryPatient)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root(
      "ordered-billed-bench",
      [](Record& company) { company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20261231120000"});
  lay_masters();
  g_report = bench::load_module("ordered-vs-billed-report");
  return bench::run_registered(argc, argv, g_dir);
}
