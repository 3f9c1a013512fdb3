// The three dispensing reports (dispensing-by-age-report,
// dispensing-by-regime-report, dispensing-by-setting-report) over 10,000,
// 20,000 and 40,000 vouchers of one month spread over the eight class files
// (and the same vouchers in the company's single voucher file, which the
// setting report reads), 500 articles of 50 groups, two lines a voucher,
// counted per article.  Each module is loaded as the host loads it and
// answers one request over the month.  The anchor of the same run is a
// plain date-order read of the eight class files: a report's time over the
// anchor's tells what it costs beyond reading its vouchers.  A run reports
// milliseconds and microseconds a voucher at each size (a linear cost keeps
// the latter level).  The vouchers are 32,760 bytes each, so the sizes stay
// below the 400,000 of a full installation: the largest root takes some 3 GB
// under /tmp while it runs.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-dispensing_reports_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace f = rec::factura_servicios;

constexpr int kSizes[] = {10000, 20000, 40000};
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

std::string class_file(int c) { return kCompany + "KQ-FACSA-" + std::to_string(c) + ".DAT"; }

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  std::vector<std::vector<std::string>> by_class(8);
  std::vector<std::string> all;
  for (int k = 0; k < n; ++k) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    const int cls = 2 + k % 6;  // services: classes 2 to 7
    v.put(f::LLAVE, "01" + std::to_string(cls) + digits(k + 1, 6));
    v.put(f::FECHA, "202403" + digits(1 + k % 28, 2));
    v.put(f::FACTURA, "A" + digits(k % 999999 + 1, 6));
    v.set(f::NIT, 800130907LL);
    v.put(f::ID_HISTORIA, fit(std::to_string(10000000 + k % 5000), 15));
    v.put(f::EDAD_ELAB, "A0" + digits(k % 90, 2));
    v.put(f::COSTO, "AB  ");
    v.put(f::ESPEC_ELAB, "001");
    for (int line = 1; line <= 2; ++line) {
      const int article = (k * 2 + line) % 500;
      v.put(f::ART(line), digits(article % 50, 2) + fit(std::to_string(article), 13) + "  ");
      v.set(f::CANT(line), Decimal(100 * line, 2));
      v.set(f::VLR(line), Decimal(150000 + 100 * line, 2));
    }
    by_class[static_cast<size_t>(cls)].emplace_back(v.bytes());
    all.emplace_back(v.bytes());
  }
  for (int c = 0; c < 8; ++c) put_records(class_file(c), rec::FACTURA_SERVICIOS, by_class[static_cast<size_t>(c)]);
  put_records(kCompany + "KQ-FACSA.DAT", rec::FACTURA_SERVICIOS, all);
  files::close_all();
  g_laid = n;
}

void lay_masters() {
  std::vector<std::string> patients;
  for (int p = 0; p < 5000; ++p) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(rec::pacientes::COD, fit(std::to_string(10000000 + p), 15));
    r.put(rec::pacientes::_1ER_APEL, "PACIENTE");
    r.put(rec::pacientes::SEXO, p % 2 ? "M" : "F");
    r.put(rec::pacientes::CIUDAD, "11001");
    r.put(rec::pacientes::TIPO, p % 3 ? "S" : "C");
    patients.emplace_back(r.bytes());
  }
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, patients);
  for (auto [name, layout] : {std::pair{kCompany + "KQ-ARCHTER.DAT", &rec::ARCHIVO_TERCEROS},
                              std::pair{kCompany + "KQ-GRUPOINV.DAT", &rec::ARCHIVO_GRUPOS},
                              std::pair{kCompany + "KQ-GRUPOSER.DAT", &rec::ARCHIVO_GR_SER},
                              std::pair{kCompany + "KQ-MAESART.DAT", &rec::MAESTRO_ARTICULOS},
                              std::pair{kCompany + "KQ-NUMER.DAT", &rec::ARCHIVO_NUMERACION},
                              std::pair{kCompany + "KQ-TABLA.DAT", &rec::ARCHIVO_TABLAS},
                              std::pair{kData + "KQ-ARCHCUPS.DAT", &rec::ARCHIVO_CUPS},
                              std::pair{kData + "KQ-ARCHESP.DAT", &rec::ARCHIVO_ESPECIALIDAD},
                              std::pair{kData + "KQ-ARCHCIUD.DAT", &rec::ARCHIVO_CIUDAD}})
    put_records(name, *layout, {});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_age = nullptr, g_regime = nullptr, g_setting = nullptr;

void count(benchmark::State& state, int n) {
  bench::count_per_record(state, n, "vouchers", "us/voucher");
}

// The anchor: every voucher of the eight class files read in date order.
void BM_ReadClassFiles(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  for (auto _ : state) {
    for (int c = 0; c < 8; ++c) {
      files::RecordFile file(rec::FACTURA_SERVICIOS.spec());
      if (!file.open(class_file(c), files::OpenMode::Input).ok()) die("open " + class_file(c));
      std::string area(rec::FACTURA_SERVICIOS.length, ' ');
      std::memcpy(area.data() + 9, "20240301", 8);
      if (file.start(area.data(), 2, files::Relation::GreaterEqual, 8).successful())
        while (file.read_next(area.data()).successful()) ++read;
      file.close();
    }
  }
  if (read != static_cast<long long>(n) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

const char* kFormFields =
    "admin_w=BNCH&tipo_w=*&prefijo_w=*&numero_w=999999&paci_w=N&ciudad_w=N&fact_w=N&espe_w=N&grupo_w=**&art_w=*"
    "&codi_w=S&repet_w=N&mayor_w=N&embar_w=N&trimes_w=5&entidad_w=99&espec_w=***&valor_w=N&contrato_w=&costo_w=**"
    "&ultmamo_w=N&unid_w=N&med_w=N";

void BM_AgeReport(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_age, "dispensing-by-age-report", bench::datosh({bench::kSessionKey, "EMPRESA", "01"}),
                                g_dir + "/pages",
                                std::string(kFormFields) + "&fecha_inicial=20240301&fecha_final=20240331");
  if (answer.find("TOTAL GENERAL") == std::string::npos) die("the age report answered " + answer.substr(0, 300));
  count(state, n);
}

void BM_RegimeReport(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_regime, "dispensing-by-regime-report",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "01", "BNCH", "*", "*", "N", "N", "N",
                                               "N", "N", "20240301", "20240331", "**", "*", "S", "N", "N", "99",
                                               "***", "N", "****", "N"}),
                                g_dir + "/pages");
  if (answer.find("TOTAL GENERAL") == std::string::npos) die("the regime report answered " + answer.substr(0, 300));
  count(state, n);
}

void BM_SettingReport(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_setting, "dispensing-by-setting-report",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "01"}), g_dir + "/pages",
                                std::string(kFormFields) + "&fecha_inicial=202403&fecha_final=202404");
  if (answer.find("TOTAL GENERAL") == std::string::npos) die("the setting report answered " + answer.substr(0, 300));
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root(
      "dispensing-reports-bench",
      [](Record& company) { company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20240415120000"});
  lay_masters();
  g_age = bench::load_module("dispensing-by-age-report");
  g_regime = bench::load_module("dispensing-by-regime-report");
  g_setting = bench::load_module("dispensing-by-setting-report");
  for (int i = 0; i < 3; ++i) {
    for (auto [name, fn] : {std::pair{"BM_ReadClassFiles", &BM_ReadClassFiles}, std::pair{"BM_AgeReport", &BM_AgeReport},
                            std::pair{"BM_RegimeReport", &BM_RegimeReport},
                            std::pair{"BM_SettingReport", &BM_SettingReport}})
      benchmark::RegisterBenchmark(name, fn)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  return bench::run_registered(argc, argv, g_dir);
}
