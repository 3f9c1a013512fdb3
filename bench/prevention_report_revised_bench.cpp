// The Resolution 4505 build of the 2021 layout (prevention-report-revised)
// over a month at three sizes: 1,500, 3,000 and 6,000 vouchers of 32,760
// bytes (the largest root stays near 200 MB) of 300, 600 and 1,200 patients,
// five vouchers a patient spread over the class files (prevention,
// laboratory with results, consultations, drugstore with a contraceptive),
// so that every voucher passes the checks, the admission, the record's
// lookup or creation and numbering, and the seventeen steps of the field
// pass, and is rewritten.  The anchor of the same run is a plain read of
// every voucher in key order: the build's time over the anchor's tells what
// the checks, the steps and the work file cost beyond reading the vouchers.
// A run reports milliseconds and microseconds a voucher at each size (a
// linear cost keeps the latter level).  One size's files are on disk at a
// time; the root is removed at the end.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-prevention_report_revised_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/class_vouchers.h"
#include "bench/key_order_read.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "bench/statutory_root.h"
#include "platform/files/record_file.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-resol4505-21.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::class_file;
using bench::die;
namespace f = rec::factura_servicios;

constexpr int kSizes[] = {1500, 3000, 6000};
constexpr int kVouchersAPatient = 5;
const std::string kControl = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kWork = "\\\\BENCH\\DATOS\\PROG\\DATOS\\RS20210323456-21.DAT";

std::string patient(int p) { return digits(61000000 + p, 15); }

// The class of a patient's k-th voucher and its lines.
constexpr int kClasses[kVouchersAPatient] = {7, 2, 5, 0, 7};
int class_of(int k) { return kClasses[k]; }

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  const int patients = n / kVouchersAPatient;
  {
    bench::RecordWriter people(rec::ARCHIVO_PACIENTES, kControl + "KQ-PACIE.DAT");
    for (int p = 0; p < patients; ++p) {
      Record pa(rec::ARCHIVO_PACIENTES);
      pa.initialize();
      pa.put(rec::pacientes::COD, patient(p));
      pa.put(rec::pacientes::NACIM, p % 2 ? "19800101" : "20100101");
      pa.put(rec::pacientes::SEXO, p % 3 ? "F" : "M");
      pa.put(rec::pacientes::CIUDAD, "05001");
      pa.put(rec::pacientes::EPS, "EPS777");
      people.write(pa);
    }
  }
  std::vector<std::vector<Record>> files(8);
  for (int p = 0; p < patients; ++p)
    for (int k = 0; k < kVouchersAPatient; ++k) {
      const int d = class_of(k);
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(f::LLAVE, "01" + std::to_string(d) + digits(static_cast<long long>(files[d].size()) + 1, 6));
      v.put(f::FECHA, digits(20210301 + (p + k) % 28, 8));
      v.put(f::FECHA_ING_ESTAD, v.get(f::FECHA));
      v.put(f::NIT, "0800111222");
      v.put(f::ID_HISTORIA, patient(p));
      v.put(f::UNID_EDAD_ELAB, "A");
      v.put(f::VLR_EDAD_ELAB, p % 2 ? "041" : "011");
      v.put(f::ART(1), fit(d == 2 ? "901101" : d == 5 ? "890203" : "890201", 17));
      v.put(f::ART(2), fit("903816", 17));
      v.put(f::VLR_RESUL(2), "1237");
      v.put(f::ART(3), fit("906249", 17));
      v.put(f::VLR_INTERP(3), "1");
      if (d == 0) v.put(f::ART(1), "MD" + fit("CON0101", 13) + "01");
      v.put(f::PESO, "0705");
      v.put(f::TALLA, "170");
      v.put(f::SINTOM_RESPI, "N");
      v.put(f::TIP_DIAG_ESTAD, "1");
      files[d].push_back(v);
    }
  for (int d = 0; d < 8; ++d) {
    bench::RecordWriter vouchers(rec::FACTURA_SERVICIOS, class_file(d));
    for (const Record& v : files[d]) vouchers.write(v);
  }
  files::close_all();
  g_laid = n;
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_build = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "vouchers", "us/voucher"); }

// The anchor: every voucher read in key order.
void BM_ReadVouchers(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  const bench::FileList names = bench::with_class_files({});
  for (auto _ : state) read += bench::read_in_key_order(names);
  if (read != static_cast<long long>(n) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

// The build of the month: the work file emptied and filled from every voucher.
void BM_PreventionReportRevised(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  ips::bench::RecordTally tally;
  for (auto _ : state)
    answer = bench::call_module(g_build, "prevention-report-revised",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"}), g_dir + "/pages",
                                "fecha_ini=20210301&fecha_fin=20210331&separar=N&sucursal=**&telesalud=N");
  ips::bench::report_record_rates(state, tally);
  if (answer.find("RS20210323456-21.DAT") == std::string::npos) die("the build answered " + answer.substr(0, 300));
  // One record a patient.
  const long long records = bench::read_in_key_order(kWork, rec::ARCHIVO_RESOL4505_21);
  if (records != n / kVouchersAPatient) die("the build wrote " + std::to_string(records) + " records");
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_statutory_root("prevention-report-revised-bench");
  bench::put_build_masters();
  g_build = bench::load_module("prevention-report-revised");
  bench::register_at_sizes(
      {{"BM_ReadVouchers", &BM_ReadVouchers}, {"BM_PreventionReportRevised", &BM_PreventionReportRevised}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
