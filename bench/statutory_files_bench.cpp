// The statutory submission files over one month of vouchers: the prenatal
// follow-up file (prenatal-followup-report, mode "2") and the
// quality-indicator file (quality-indicator-file) over 12,500, 25,000 and
// 50,000 vouchers of March 2024 spread over the eight class files, one
// patient for every five vouchers (10,000 at the largest size), with an
// appointment for every consultation, a priority-2 triage and its folio for
// every emergency voucher.  The anchor of the same run is a plain read of
// every voucher of the eight files in date-key order: each report's time over
// the anchor's tells what it costs beyond reading its vouchers.  A run
// reports milliseconds and microseconds a voucher at each size (a linear cost
// keeps the latter level).  One size's files are on disk at a time (some
// 1.7 GB under /tmp at the largest).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-statutory_files_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/class_vouchers.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "bench/statutory_root.h"
#include "platform/files/record_file.h"
#include "records/archivo-citas.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sucur.h"
#include "records/archivo-terceros.h"
#include "records/archivo-triage.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/regcont.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace f = rec::factura_servicios;

constexpr int kSizes[] = {12500, 25000, 50000};
constexpr int kVouchersPerPatient = 5;
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kControl = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

std::string patient(int p) { return fit(std::to_string(10000000 + p), 15); }
std::string day(int k) { return "202403" + digits(1 + k % 28, 2); }

// Voucher k: its patient k / 5, its kind by k % 10 (children's
// consultations and laboratory, pregnancy controls, deliveries, drugs,
// appointments and emergencies of the quality indicators).
Record voucher(int k) {
  static const struct {
    char cl;
    const char* code;
    const char* purpose;
    const char* age;
  } kKinds[] = {{'7', "890201", "04", "003"}, {'7', "902213", "04", "004"}, {'7', "890201", "06", "025"},
                {'1', "735300", "01", "027"}, {'0', "B03AH011161", "00", "003"}, {'5', "890201", "00", "040"},
                {'5', "890701", "00", "040"}, {'3', "881112", "00", "040"}, {'7', "890203", "06", "030"},
                {'5', "890202", "00", "040"}};
  const auto& kind = kKinds[k % 10];
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, std::string("01") + kind.cl + digits(k + 1, 6));
  v.put(f::FECHA, day(k));
  v.put(f::FECHA_ING_ESTAD, day(k));
  v.put(f::FACTURA, "A" + digits(k / 2 + 1, 6));
  v.set(f::NIT, 800111222LL);
  v.put(f::ID_HISTORIA, patient(k / kVouchersPerPatient));
  v.put(f::ART(1), kind.cl == '0' ? "MD" + fit(kind.code, 13) + "01" : fit(kind.code, 17));
  v.put(f::ART(2), fit("890205", 17));
  v.put(f::FINALID_ESTAD, kind.purpose);
  v.put(f::UNID_EDAD_ELAB, "A");
  v.put(f::VLR_EDAD_ELAB, kind.age);
  v.put(f::ESPEC_ELAB, "550");
  v.put(f::MED_OTR, "0000000077");
  v.put(f::PESO, "0150");
  v.put(f::TALLA, "100");
  return v;
}

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  std::vector<std::string> by_class[8], patients, book, triages, folios;
  for (int k = 0; k < n; ++k) {
    Record v = voucher(k);
    by_class[v.get(f::CL)[0] - '0'].emplace_back(v.bytes());
    if (k % 10 == 5) {
      Record c(rec::ARCHIVO_CITAS);
      c.initialize();
      c.put(rec::citas::FECHA, day(k));
      c.set(rec::citas::MEDICO, 77LL);
      c.put(rec::citas::PACIENTE, patient(k / kVouchersPerPatient));
      c.put(rec::citas::SUCURSAL, digits(k % 100, 2));
      c.put(rec::citas::FECHA_ELAB, "20240301");
      book.emplace_back(c.bytes());
    }
    if (k % 10 == 6) {
      Record t(rec::ARCHIVO_TRIAGE);
      t.initialize();
      t.put(rec::triage::ARRIVAL_DATE, day(k));
      t.put(at(8, 4), digits(k % 2400, 4));
      t.put(rec::triage::PATIENT_IDENTIFIER, patient(k / kVouchersPerPatient));
      t.put(rec::triage::ATTENTION_DATE, day(k));
      t.set(rec::triage::PRIORITY, 2);
      t.put(rec::triage::FOLIO, "HC" + digits(k + 1, 6));
      triages.emplace_back(t.bytes());
      Record h(rec::HISTORIA_CLINICA);
      h.initialize();
      h.put(rec::historia_clinica::ID_PACIENTE, patient(k / kVouchersPerPatient));
      h.put(rec::historia_clinica::FOLIO, "HC" + digits(k + 1, 6));
      h.put(rec::historia_clinica::DATE, day(k));
      h.put(rec::historia_clinica::TIME, "1000");
      folios.emplace_back(h.bytes());
    }
  }
  for (int p = 0; p < n / kVouchersPerPatient; ++p) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(rec::pacientes::COD, patient(p));
    r.put(rec::pacientes::TIPO_ID, "CC ");
    r.put(rec::pacientes::_1ER_APEL, "PEREZ");
    r.put(rec::pacientes::_1ER_NOM, "ANA");
    r.put(rec::pacientes::NACIM, "20000101");
    r.put(rec::pacientes::SEXO, "F");
    patients.emplace_back(r.bytes());
  }
  for (int d = 0; d < 8; ++d)
    put_records(bench::class_file(d), rec::FACTURA_SERVICIOS, by_class[d]);
  put_records(kControl + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, patients);
  put_records(kData + "KQ-AGEND24.S19", rec::ARCHIVO_CITAS, book);
  put_records(kData + "KQ-TRIAG.S17", rec::ARCHIVO_TRIAGE, triages);
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, folios);
  files::close_all();
  g_laid = n;
}

void lay_masters() {
  put_records(kControl + "KQ-REGCONT.DAT", rec::REGCONT, {"00000000000000002024240315"});
  put_records(kControl + "KQ-NACIM.DAT", rec::ARCHIVO_NACIMIENTOS, {});
  put_records(kControl + "KQ-SUCUR.DAT", rec::ARCHIVO_SUCUR, {});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800111222LL);
  t.put(rec::terceros::ENTIDAD, "EPS001");
  put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_prenatal = nullptr;
PFN_HTTPEXTENSIONPROC g_quality = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "vouchers", "us/voucher"); }

// The anchor: every voucher of the eight files read in date-key order.
void BM_ReadVouchers(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  for (auto _ : state) read += bench::read_class_vouchers_from("20240301");
  if (read != static_cast<long long>(n) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

void BM_PrenatalFollowupReport(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  ips::bench::RecordTally tally;
  for (auto _ : state)
    answer = bench::call_module(g_prenatal, "prenatal-followup-report",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "2", "20240301",
                                               "20240331", "    "}),
                                g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (answer.find("REC165ATGE20240331") == std::string::npos) die("the report answered " + answer.substr(0, 300));
  count(state, n);
}

void BM_QualityIndicatorFile(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  ips::bench::RecordTally tally;
  for (auto _ : state)
    answer = bench::call_module(g_quality, "quality-indicator-file",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "20240301", "20240331",
                                               "N", "N", "N", "N", "**"}),
                                g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (answer.find("MCA195MOCA20240331") == std::string::npos) die("the file answered " + answer.substr(0, 300));
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_statutory_root("statutory-files-bench");
  lay_masters();
  g_prenatal = bench::load_module("prenatal-followup-report");
  g_quality = bench::load_module("quality-indicator-file");
  bench::register_at_sizes({{"BM_ReadVouchers", &BM_ReadVouchers}, {"BM_PrenatalFollowupReport", &BM_PrenatalFollowupReport}, {"BM_QualityIndicatorFile", &BM_QualityIndicatorFile}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
