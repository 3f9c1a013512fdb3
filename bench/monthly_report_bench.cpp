// The monthly appointment report (monthly-appointment-report, step "4")
// over one month of 25,000, 50,000 and 100,000 appointments and as many
// clinical histories, one a visit: 500 professionals, every appointment its
// own row (day, professional and patient), a tenth of them billed, a tenth
// cancelled.  The module is loaded as the host loads it and answers one
// request over the month in detail mode "S".  The anchor of the same run is
// a plain read of every appointment and every history in key order on the
// same files: the report's time over the anchor's tells what the report
// costs beyond reading its records.  A run reports milliseconds and
// microseconds a record at each size (a linear cost keeps the latter level).
// The largest root takes some 4 GB under /tmp while it runs.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-monthly_report_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-citas.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-zonas.h"
#include "records/evolucion-historia.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-odontologia.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace c = rec::citas;
namespace h = rec::historia_clinica;

constexpr int kSizes[] = {25000, 50000, 100000};
constexpr int kProfessionals = 500;
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

std::string patient(int k) { return fit(std::to_string(10000000 + k), 15); }
std::string professional(int k) { return digits(1000 + k % kProfessionals, 10); }
std::string day(int k) { return "202403" + digits(1 + (k / kProfessionals) % 28, 2); }

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  std::vector<std::string> appointments, histories;
  appointments.reserve(n);
  histories.reserve(n);
  for (int k = 0; k < n; ++k) {
    Record a(rec::ARCHIVO_CITAS);
    a.initialize();
    a.put(c::LLAVE, day(k) + professional(k) + patient(k) + "5" + fit("890201", 12) + "01");
    a.put(c::LLAVE_ALT, professional(k) + day(k) + "0800");
    a.put(c::OBSERV, k % 7 == 0 ? "CONTROL" : "PRIMERA VEZ");
    a.put(c::EPS, "EPS001");
    a.put(c::ESTADO, k % 10 == 3 ? "C" : "0");
    if (k % 10 == 5) a.put(c::COMPROB, digits(k % 1000000, 6));
    a.put(c::OPER_ELAB, "BNCH");
    appointments.emplace_back(a.bytes());
    Record r(rec::HISTORIA_CLINICA);
    r.initialize();
    r.put(h::ID_PACIENTE, patient(k));
    r.put(h::FOLIO, "HC" + digits(k + 1, 6));
    r.put(h::DATE, day(k));
    r.put(h::TIME, "0815");
    r.put(h::PROFESSIONAL, professional(k));
    r.put(h::diagnosis(1), "J189");
    histories.emplace_back(r.bytes());
  }
  put_records(kData + "KQ-AGEND24.S19", rec::ARCHIVO_CITAS, appointments);
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, histories);
  files::close_all();
  g_laid = n;
}

void lay_masters() {
  std::vector<std::string> professionals;
  for (int p = 0; p < kProfessionals; ++p) {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.initialize();
    r.put(rec::profesionales::IDENTIFICACION, professional(p));
    r.put(rec::profesionales::DESCRIP, "PROFESIONAL " + std::to_string(p));
    r.put(rec::profesionales::DETALLE, "ESPECIALIDAD " + std::to_string(p % 20));
    professionals.emplace_back(r.bytes());
  }
  put_records(kCompany + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, professionals);
  for (auto [name, layout] : {std::pair{kCompany + "KQ-PACIE.DAT", &rec::ARCHIVO_PACIENTES},
                              std::pair{kCompany + "KQ-FACSA.DAT", &rec::FACTURA_SERVICIOS},
                              std::pair{kCompany + "KQ-GRUPOSER.DAT", &rec::ARCHIVO_GR_SER},
                              std::pair{kCompany + "KQ-TABLA.DAT", &rec::ARCHIVO_TABLAS},
                              std::pair{kCompany + "KQ-ARCHTER.DAT", &rec::ARCHIVO_TERCEROS},
                              std::pair{kCompany + "KQ-UNSER.DAT", &rec::ARCHIVO_UNID_SERV},
                              std::pair{kCompany + "KQ-ARCHZONA.DAT", &rec::ARCHIVO_ZONAS},
                              std::pair{kData + "KQ-ARCHENT.DAT", &rec::ARCHIVO_ENTIDADES},
                              std::pair{kData + "KQ-ARCHCUPS.DAT", &rec::ARCHIVO_CUPS},
                              std::pair{kData + "KQ-ARCHESP.DAT", &rec::ARCHIVO_ESPECIALIDAD},
                              std::pair{kData + "KQ-HCEVO24.S17", &rec::EVOLUCION_HISTORIA},
                              std::pair{kData + "KQ-HISOD.S17", &rec::HISTORIA_ODONTOLOGIA},
                              std::pair{kData + "KQ-ODEVO.S17", &rec::EVOLUCION_ODONTOLOGIA}})
    put_records(name, *layout, {});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_report = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "records", "us/record"); }

// The anchor: every appointment and every history read in key order.
void BM_ReadAppointmentsAndHistories(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  for (auto _ : state) {
    for (auto [name, layout] : {std::pair{kData + "KQ-AGEND24.S19", &rec::ARCHIVO_CITAS},
                                std::pair{kData + "KQ-HCAPER.S17", &rec::HISTORIA_CLINICA}}) {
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

void BM_MonthlyAppointmentReport(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_report, "monthly-appointment-report",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "01", "4", "20240301", "", "20240331",
                                               "*", "******", "**", "", "", "*", "S", "99", "****", "99", "BNCH"}),
                                g_dir + "/pages");
  if (answer.find("\"ESTADO_FACT\"") == std::string::npos) die("the report answered " + answer.substr(0, 300));
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root(
      "monthly-report-bench",
      [](Record& company) { company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20240415120000"});
  lay_masters();
  g_report = bench::load_module("monthly-appointment-report");
  bench::register_at_sizes({{"BM_ReadAppointmentsAndHistories", &BM_ReadAppointmentsAndHistories}, {"BM_MonthlyAppointmentReport", &BM_MonthlyAppointmentReport}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
