// The readmission list (clinical-history-list) and the evolution period
// report (evolution-period-report) over 25,000, 50,000 and 100,000
// clinical-history folios and as many evolution notes of one year (2024),
// five folios a patient ten days apart, so that every patient is listed.
// Each module is loaded as the host loads it and answers one request over
// the whole year.  The anchor of the same run is a plain read of every folio
// and every note in key order on the same files: the
// report's time over the anchor's tells what the lists cost beyond reading
// their records.  A run reports milliseconds and microseconds a record at
// each size (a linear cost keeps the latter level).  The largest root takes some 5 GB
// under /tmp while it runs.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-clinical_lists_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

constexpr int kSizes[] = {25000, 50000, 100000};
constexpr int kFoliosPerPatient = 5;
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

std::string patient(int p) { return fit(std::to_string(10000000 + p), 15); }
// Folio k: its patient k / 5, the n-th of the patient ten days after the one before.
std::string folio_date(int k) {
  const int day_of_year = (k / kFoliosPerPatient) % 200 + 10 * (k % kFoliosPerPatient);
  return "2024" + digits(1 + day_of_year / 28, 2) + digits(1 + day_of_year % 28, 2);
}

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  std::vector<std::string> folios, notes;
  for (int k = 0; k < n; ++k) {
    Record r(rec::HISTORIA_CLINICA);
    r.initialize();
    r.put(h::ID_PACIENTE, patient(k / kFoliosPerPatient));
    r.put(h::FOLIO, "HC" + digits(k + 1, 6));
    r.put(h::DATE, folio_date(k));
    r.put(h::TIME, "0800");
    r.put(h::ACCOUNT, "A" + digits(k + 1, 6));
    r.put(h::diagnosis(1), "J189");
    r.put(h::UNIT_CODE_35, "02");
    r.set(h::INSURER, 800111222LL);
    r.put(h::PROFESSIONAL, "0000001234");
    folios.emplace_back(r.bytes());
    Record ev(rec::EVOLUCION_HISTORIA);
    ev.initialize();
    ev.put(e::FOLIO_KEY, std::string(r.get(h::LLAVE)));
    ev.put(e::DATE, folio_date(k));
    ev.put(e::TIME, "0900");
    ev.put(e::KEY_SUFFIX, "0001");
    ev.put(e::SERVICE_UNIT, "02");
    ev.put(e::PROFESSIONAL, "0000001234");
    for (int o = 1; o <= 5; ++o) {
      ev.set(e::order_kind(o), o);
      ev.set(e::order_quantity(o), Decimal(10, 1));
    }
    notes.emplace_back(ev.bytes());
  }
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, folios);
  put_records(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, notes);
  files::close_all();
  g_laid = n;
}

void lay_masters() {
  Record pa(rec::ARCHIVO_PACIENTES);
  pa.initialize();
  pa.put(rec::pacientes::COD, patient(0));
  pa.put(rec::pacientes::_1ER_APEL, "PEREZ");
  pa.put(rec::pacientes::EPS, "EPS001");
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {std::string(pa.bytes())});
  Record pr(rec::ARCHIVO_PROFESIONALES);
  pr.initialize();
  pr.put(rec::profesionales::IDENTIFICACION, "0000001234");
  pr.put(rec::profesionales::DESCRIP, "LOPEZ ANA");
  put_records(kCompany + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {std::string(pr.bytes())});
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});
  put_records(kCompany + "KQ-UNSER.DAT", rec::ARCHIVO_UNID_SERV, {});
  Record en(rec::ARCHIVO_ENTIDADES);
  en.initialize();
  en.put(rec::entidades::CODIGO, "EPS001");
  en.put(rec::entidades::NOMBRE, "SALUD TOTAL");
  put_records(kData + "KQ-ARCHENT.DAT", rec::ARCHIVO_ENTIDADES, {std::string(en.bytes())});
  Record d(rec::ARCHIVO_ENFERMEDAD);
  d.initialize();
  d.put(rec::enfermedad::LLAVE, "2J189");
  d.put(rec::enfermedad::NOMBRE, "NEUMONIA");
  put_records(kData + "KQ-ARCHENF.DAT", rec::ARCHIVO_ENFERMEDAD, {std::string(d.bytes())});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_readmissions = nullptr;
PFN_HTTPEXTENSIONPROC g_report = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "records", "us/record"); }

// The anchor: every folio and every note read in key order.
void BM_ReadFoliosAndNotes(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  for (auto _ : state) {
    for (auto [name, layout] : {std::pair{kData + "KQ-HCAPER.S17", &rec::HISTORIA_CLINICA},
                                std::pair{kData + "KQ-HCEVO24.S17", &rec::EVOLUCION_HISTORIA}}) {
      files::RecordFile f(layout->spec());
      if (!f.open(name, files::OpenMode::Input).ok()) die("open " + name);
      std::string area(layout->length, ' ');
      while (f.read_next(area.data()).ok()) ++read;
      f.close();
    }
  }
  if (read != 2LL * n * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

void BM_ReadmissionList(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_readmissions, "clinical-history-list",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "01", "20240101", "20241231", "99", "**",
                                               "00", "30", "N", "BNCH"}),
                                g_dir + "/pages");
  if (answer.find("\"DIFERENCIA\"") == std::string::npos) die("the list answered " + answer.substr(0, 300));
  count(state, n);
}

void BM_EvolutionPeriodReport(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_report, "evolution-period-report", bench::datosh({bench::kSessionKey, "EMPRESA", "01"}),
                                g_dir + "/pages",
                                "admin_w=BNCH&fecha_inicial=20240101&fecha_final=20241231&medico_w=99&unidad_w=**");
  if (answer.find("\"DROG\"") == std::string::npos) die("the report answered " + answer.substr(0, 300));
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root(
      "clinical-lists-bench",
      [](Record& company) { company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20261231120000"});
  lay_masters();
  g_readmissions = bench::load_module("clinical-history-list");
  g_report = bench::load_module("evolution-period-report");
  // Size by size, so that each size's files are laid once for the three.
  bench::register_at_sizes({{"BM_ReadFoliosAndNotes", &BM_ReadFoliosAndNotes}, {"BM_ReadmissionList", &BM_ReadmissionList}, {"BM_EvolutionPeriodReport", &BM_EvolutionPeriodReport}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
