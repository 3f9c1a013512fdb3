// The quality-indicator summary (quality-indicator-summary) over a year of
// records: 25,000, 50,000 and 100,000 vouchers of 2024 spread over the eight
// class files, with half as many appointments, a fifth as many triage records
// and three tenths as many clinical-history folios (at the largest size
// 50,000, 20,000 and 30,000), every triage with its emergency folio, a stay
// folio for the rest.  The anchor of the same run is a plain read of every
// one of those records in its file's key order: the summary's time over the
// anchor's tells what its passes cost beyond reading their records.  A run
// reports milliseconds and microseconds a voucher at each size (a linear cost
// keeps the latter level).  One size's files are on disk at a time (some
// 5 GB under /tmp at the largest).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-quality_summary_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/key_order_read.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-citas.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;

constexpr int kSizes[] = {25000, 50000, 100000};
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kControl = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

std::string patient(int p) { return fit(std::to_string(10000000 + p), 15); }
// Day k of the year (28-day months, so every date exists).
std::string day(int k) { return "2024" + digits(1 + (k / 28) % 12, 2) + digits(1 + k % 28, 2); }

struct Files {
  std::vector<std::string> vouchers[8], book, triages, folios;
};

Files records_of(int n) {
  Files x;
  for (int k = 0; k < n; ++k) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    const char cl = "01357"[k % 5];
    v.put(f::LLAVE, std::string("01") + cl + digits(k + 1, 6));
    v.put(f::FECHA, day(k % 336));
    v.set(f::NIT, 800111222LL);
    v.put(f::ID_HISTORIA, patient(k / 5));
    v.put(f::ART(1), fit("890201", 17));
    v.set(f::VLR(1), Decimal::whole(1000));
    v.set(f::PUERTA_ESTAD, k % 2);
    x.vouchers[cl - '0'].emplace_back(v.bytes());
  }
  for (int k = 0; k < n / 2; ++k) {
    Record c(rec::ARCHIVO_CITAS);
    c.initialize();
    c.put(rec::citas::FECHA, day(k % 336));
    c.set(rec::citas::MEDICO, 70LL + k % 5);
    c.put(rec::citas::PACIENTE, patient(k));
    c.put(rec::citas::TIPO_FACT, std::string(1, "41234"[k % 5]));
    c.put(rec::citas::SUCURSAL, digits(k % 100, 2));
    c.put(rec::citas::FECHA_SOLIC, day(k % 336 == 0 ? 0 : k % 336 - 1));
    c.put(rec::citas::EPS, "EPS001");
    c.put(rec::citas::ESTADO, k % 7 == 0 ? "C" : " ");
    x.book.emplace_back(c.bytes());
  }
  for (int k = 0; k < n / 5; ++k) {
    Record t(rec::ARCHIVO_TRIAGE);
    t.initialize();
    t.put(rec::triage::ARRIVAL_DATE, day(k % 336));
    t.put(at(8, 4), digits(k % 24, 2) + "00");
    t.put(rec::triage::PATIENT_IDENTIFIER, patient(k));
    t.set(rec::triage::PRIORITY, 2);
    t.set(rec::triage::DISPOSITION, 1);
    t.put(rec::triage::FOLIO, "HC" + digits(k + 1, 6));
    x.triages.emplace_back(t.bytes());
  }
  for (int k = 0; k < 3 * n / 10; ++k) {
    Record r(rec::HISTORIA_CLINICA);
    r.initialize();
    const bool emergency = k < n / 5;
    r.put(h::ID_PACIENTE, patient(emergency ? k : k % 2000));
    r.put(h::FOLIO, "HC" + digits(k + 1, 6));
    r.put(h::DATE, day(emergency ? k % 336 : (k * 7) % 336));
    r.put(h::TIME, "2330");
    r.put(h::UNIT_CODE_35, emergency ? "01" : "03");
    r.put(h::DATE_4329, day(emergency ? k % 336 : (k * 7 + 2) % 336));
    r.set(h::LEVEL_CODE, k % 9 == 0 ? 2 : 1);
    r.set(h::INSURER, 800111222LL);
    x.folios.emplace_back(r.bytes());
  }
  return x;
}

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  Files x = records_of(n);
  for (int d = 0; d < 8; ++d)
    put_records(bench::class_file(d), rec::FACTURA_SERVICIOS, x.vouchers[d]);
  put_records(kData + "KQ-AGEND24.S19", rec::ARCHIVO_CITAS, x.book);
  put_records(kData + "KQ-TRIAG.S17", rec::ARCHIVO_TRIAGE, x.triages);
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, x.folios);
  files::close_all();
  g_laid = n;
}

void lay_masters() {
  std::vector<std::string> professionals;
  for (int p = 70; p < 75; ++p) {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.initialize();
    r.set(rec::profesionales::IDENTIFICACION, static_cast<long long>(p));
    r.put(rec::profesionales::esp(1), std::string("385387341550460").substr(3 * (p - 70), 3));
    professionals.emplace_back(r.bytes());
  }
  put_records(kControl + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, professionals);
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800111222LL);
  t.put(rec::terceros::ENTIDAD, "EPS001");
  put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_summary = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "vouchers", "us/voucher"); }

// The anchor: every record of the passes' files read in key order.
void BM_ReadRecords(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  const bench::FileList names = bench::with_class_files({{kData + "KQ-AGEND24.S19", &rec::ARCHIVO_CITAS},
                                                          {kData + "KQ-TRIAG.S17", &rec::ARCHIVO_TRIAGE},
                                                          {kData + "KQ-HCAPER.S17", &rec::HISTORIA_CLINICA}});
  for (auto _ : state) read += bench::read_in_key_order(names);
  const long long expected = n + n / 2 + n / 5 + 3 * n / 10;
  if (read != expected * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

void BM_QualityIndicatorSummary(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_summary, "quality-indicator-summary",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"}), g_dir + "/pages",
                                "fecha_ini=20240101&fecha_fin=20241231&nit=99&cambio_fecha=N&admin=BNCH");
  if (answer.find("{}]}") == std::string::npos || answer.find("1.4.1.1") == std::string::npos)
    die("the summary answered " + answer.substr(0, 300));
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("quality-summary-bench", [](Record& company) {
    company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  lay_masters();
  g_summary = bench::load_module("quality-indicator-summary");
  bench::register_at_sizes({{"BM_ReadRecords", &BM_ReadRecords}, {"BM_QualityIndicatorSummary", &BM_QualityIndicatorSummary}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
