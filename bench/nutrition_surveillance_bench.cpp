// The nutrition-surveillance report over 12,500, 25,000 and 50,000
// nutrition records with twice as many patients (100,000 at the largest
// size): half the records are of women with two maternal controls in the
// period, half of children with two growth controls in it, so each option
// lists two lines a record of its half.  The anchor of the same run is a
// plain read of every nutrition record in key order with its patient read
// by key: each option's time over the anchor's tells what the lines cost
// beyond reading the records.  A run reports milliseconds and microseconds a
// record at each size (a linear cost keeps the latter level).  One size's
// files are on disk at a time (some 0.9 GB under /tmp at the largest).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-nutrition_surveillance_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sisvan.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
using bench::die;
using bench::put_records;
namespace sv = rec::sisvan;
namespace pa = rec::pacientes;

constexpr int kSizes[] = {12500, 25000, 50000};
const std::string kSisvan = bench::kDataRoot + std::string(rec::ARCHIVO_SISVAN.default_name);
const std::string kPatients = bench::kCompanyRoot + "CONTROL\\KQ-PACIE.DAT";
const std::string kEntities = bench::kDataRoot + std::string(rec::ARCHIVO_ENTIDADES.default_name);

std::string id(int p) { return digits(p + 1, 15); }

Record nutrition(int k) {
  Record r(rec::ARCHIVO_SISVAN);
  r.initialize();
  r.put(sv::COD_SIS, id(2 * k));
  r.put(sv::BARRIO_SIS, "EL CENTRO");
  r.put(sv::BENEFIC_SIS, k % 3 ? "FA" : "NS");
  r.put(sv::LACT_ACT, "S");
  for (int e = 1; e <= 2; ++e) {
    const std::string date = "202403" + digits(e * 10 + k % 9, 2);
    if (k % 2 == 0) {
      r.put(sv::FECHA_MAT(e), date);
      r.put(sv::PESO_MAT(e), "0655");
      r.put(sv::TALLA_MAT(e), "1580");
      r.put(sv::HEMOGLOB_MAT(e), "098");
      r.put(sv::TRIMESTR_MAT(e), "2");
    } else {
      r.put(sv::FECHA(e), date);
      r.put(sv::EDAD_MES(e), "011");
      r.put(sv::PESO(e), "00105");
      r.put(sv::TALLA(e), "0753");
      r.put(sv::PER_CEF(e), "455");
      r.put(sv::DIAGN(e, 1), k % 5 ? "B24X" : "K359");
      r.put(sv::FINALID_CONTROL(e), "05");
    }
  }
  return r;
}

Record patient(int p) {
  Record r(rec::ARCHIVO_PACIENTES);
  r.initialize();
  r.put(pa::COD, id(p));
  r.put(pa::TIPO_ID, p % 4 == 2 ? "TI " : "CC ");
  r.put(pa::NOMBRE, "GARCIA         LOPEZ          ANA         MARIA");
  r.put(pa::NACIM, p % 4 == 2 ? "20230101" : "19950310");
  r.put(pa::SEXO, p % 4 == 0 ? "F" : "M");
  r.put(pa::ZONA, "U");
  r.put(pa::TIPO, "S");
  r.put(pa::EPS, "EPS001");
  r.put(pa::DIRECC, "CRA 7 3-45");
  r.put(pa::ETNIA, "6");
  return r;
}

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  std::vector<std::string> records, patients;
  for (int k = 0; k < n; ++k) records.emplace_back(nutrition(k).bytes());
  for (int p = 0; p < 2 * n; ++p) patients.emplace_back(patient(p).bytes());
  put_records(kSisvan, rec::ARCHIVO_SISVAN, records);
  put_records(kPatients, rec::ARCHIVO_PACIENTES, patients);
  files::close_all();
  g_laid = n;
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_report = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "records", "us/record"); }

// The anchor: every nutrition record in key order, its patient read by key.
void BM_ReadRecordsAndPatients(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  for (auto _ : state) {
    files::RecordFile sis(rec::ARCHIVO_SISVAN.spec()), pac(rec::ARCHIVO_PACIENTES.spec());
    if (!sis.open(kSisvan, files::OpenMode::Input).ok() || !pac.open(kPatients, files::OpenMode::Input).ok())
      die("open");
    std::string area(rec::ARCHIVO_SISVAN.length, ' '), p(rec::ARCHIVO_PACIENTES.length, ' ');
    if (sis.start(area.data(), 0, files::Relation::GreaterEqual, 0).successful())
      while (sis.read_next(area.data()).successful()) {
        p.replace(0, 15, area, 0, 15);
        if (pac.read(p.data(), 0).ok()) ++read;
      }
    sis.close();
    pac.close();
  }
  if (read != static_cast<long long>(n) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

void run_report(benchmark::State& state, const char* option) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_report, "nutrition-surveillance-report",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", option, "20240301",
                                               "20240331"}),
                                g_dir + "/pages");
  // Two lines for every record of the option's half (the women's records
  // and the children's alternate), and the closing element.
  size_t lines = 0;
  for (size_t at = answer.find("\"COD_SIS\""); at != std::string::npos; at = answer.find("\"COD_SIS\"", at + 1))
    ++lines;
  if (lines != static_cast<size_t>(n) + 1) die("the report answered " + answer.substr(0, 300));
  state.counters["lines"] = static_cast<double>(lines - 1);
  count(state, n);
}
void BM_MaternalReport(benchmark::State& state) { run_report(state, "1"); }
void BM_ChildReport(benchmark::State& state) { run_report(state, "2"); }

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("nutrition-surveillance-bench", [](Record& company) {
    company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  put_records(kEntities, rec::ARCHIVO_ENTIDADES, {"EPS001" + fit("NUEVA EPS S.A.", 70)});
  g_report = bench::load_module("nutrition-surveillance-report");
  bench::register_at_sizes({{"BM_ReadRecordsAndPatients", &BM_ReadRecordsAndPatients}, {"BM_MaternalReport", &BM_MaternalReport}, {"BM_ChildReport", &BM_ChildReport}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
