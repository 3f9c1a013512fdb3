// The emergency-care report over 12,500, 25,000 and 50,000 triage records of
// one month, each with the clinical history of its folio (every tenth
// without one, found through the patient's evolution notes instead), one
// patient for every two triages, twenty professionals.  The anchor of the
// same run is a plain read of every triage record of the period in key order
// with its history read by key: the report's time over the anchor's tells
// what the joins, the waits and the rows cost beyond reading.  A run reports
// milliseconds and microseconds a triage at each size (a linear cost keeps
// the latter level).  One size's files are on disk at a time.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-emergency_care_bench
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
#include "records/archivo-triage.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/regcont.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
using bench::die;
using bench::put_records;
namespace tr = rec::triage;
namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;

constexpr int kSizes[] = {12500, 25000, 50000};
const std::string kData = bench::kDataRoot + "PROG\\DATOS\\";
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string patient_id(int k) { return digits(k / 2 + 1, 15); }
std::string day(int k) { return "202403" + digits(1 + k % 28, 2); }
std::string hhmm(int minutes) { return digits(minutes / 60 % 24, 2) + digits(minutes % 60, 2); }

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  std::vector<std::string> triages, histories, evolutions, patients;
  for (int k = 0; k < n; ++k) {
    const bool with_folio = k % 10 != 0;
    Record t(rec::ARCHIVO_TRIAGE);
    t.initialize();
    t.put(tr::KEY, day(k) + hhmm(k % 600) + patient_id(k) + digits(k % 10000, 4));
    t.put(tr::ATTENTION_DATE, day(k));
    t.put(at(39, 4), hhmm(k % 600 + 10));
    t.put(tr::PRIORITY, std::string(1, static_cast<char>('1' + k % 4)));
    t.put(tr::DISPOSITION, "1");
    t.put(tr::HEALTH_ENTITY, "EPS001");
    t.put(tr::FOLIO, with_folio ? "HC" + digits(k + 1, 6) : "  000000");
    triages.emplace_back(t.bytes());
    if (with_folio) {
      Record h(rec::HISTORIA_CLINICA);
      h.initialize();
      h.put(hc::ID_PACIENTE, patient_id(k));
      h.put(at(15, 8), "HC" + digits(k + 1, 6));
      h.put(hc::DATE, day(k));
      h.put(hc::TIME, hhmm(k % 600 + 30));
      h.set(hc::PROFESSIONAL, 1 + k % 20);
      h.put(hc::diagnosis(1), "J00X");
      h.put(hc::INSURER_ENTITY, "EPS001");
      histories.emplace_back(h.bytes());
    } else {
      Record e(rec::EVOLUCION_HISTORIA);
      e.initialize();
      e.put(ev::ID_PACIENTE, patient_id(k));
      e.put(at(15, 8), "EV" + digits(k + 1, 6));
      e.put(ev::DATE, day(k));
      e.put(ev::TIME, hhmm(k % 600 + 40));
      evolutions.emplace_back(e.bytes());
    }
    if (k % 2 == 0) {
      Record p(rec::ARCHIVO_PACIENTES);
      p.initialize();
      p.put(rec::pacientes::COD, patient_id(k));
      p.put(rec::pacientes::TIPO_ID, "CC ");
      p.put(rec::pacientes::NOMBRE, "GARCIA         LOPEZ          ANA");
      patients.emplace_back(p.bytes());
    }
  }
  put_records(kData + "KQ-TRIAG.S17", rec::ARCHIVO_TRIAGE, triages);
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, histories);
  put_records(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, evolutions);
  put_records(kControl + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, patients);
  files::close_all();
  g_laid = n;
}

void lay_masters() {
  put_records(kControl + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(26, '0')});
  put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});
  std::vector<std::string> professionals;
  for (int p = 1; p <= 20; ++p) {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.initialize();
    r.set(rec::profesionales::CODIGO, p);
    r.put(rec::profesionales::NOMBRE, "DR. " + std::to_string(p));
    professionals.emplace_back(r.bytes());
  }
  put_records(kControl + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, professionals);
  put_records(kData + "KQ-ARCHENT.DAT", rec::ARCHIVO_ENTIDADES, {"EPS001" + fit("NUEVA EPS S.A.", 70)});
  put_records(kData + "KQ-ARCHENF.DAT", rec::ARCHIVO_ENFERMEDAD, {"2J00X" + fit("RINOFARINGITIS AGUDA", 78)});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_report = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "triages", "us/triage"); }

// The anchor: every triage record of the period, its history read by key.
void BM_ReadTriagesAndHistories(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  for (auto _ : state) {
    files::RecordFile t(rec::ARCHIVO_TRIAGE.spec()), h(rec::HISTORIA_CLINICA.spec());
    if (!t.open(kData + "KQ-TRIAG.S17", files::OpenMode::Input).ok() ||
        !h.open(kData + "KQ-HCAPER.S17", files::OpenMode::Input).ok())
      die("open");
    std::string area(rec::ARCHIVO_TRIAGE.length, ' '), hist(rec::HISTORIA_CLINICA.length, ' ');
    area.replace(0, 8, "20240301");
    if (t.start(area.data(), 0, files::Relation::GreaterEqual, 8).successful())
      while (t.read_next(area.data()).successful() && area.compare(0, 8, "20240331") <= 0) {
        hist.replace(0, 15, area, 12, 15);
        hist.replace(15, 8, area, 10391, 8);
        h.read(hist.data(), 0);
        ++read;
      }
    t.close();
    h.close();
  }
  if (read != static_cast<long long>(n) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

void BM_EmergencyCareReport(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_report, "emergency-care-report",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "2", "20240301",
                                               "20240331", "******", "99", " "}),
                                g_dir + "/pages");
  size_t rows = 0;
  for (size_t at = answer.find("\"ITEM\""); at != std::string::npos; at = answer.find("\"ITEM\"", at + 1)) ++rows;
  if (rows != static_cast<size_t>(n) + 1) die("the report answered " + answer.substr(0, 300));
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("emergency-care-bench", [](Record& company) {
    company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  lay_masters();
  g_report = bench::load_module("emergency-care-report");
  bench::register_at_sizes({{"BM_ReadTriagesAndHistories", &BM_ReadTriagesAndHistories}, {"BM_EmergencyCareReport", &BM_EmergencyCareReport}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
