// The rows of a Resolution 4505 work file (prevention-report-rows) at three
// sizes: 2,000, 4,000 and 8,000 work records, half of them of pregnant
// patients without prenatal dates, each with one prenatal-control voucher
// in one of the eight class files (1,000 to 4,000 vouchers of 32,760 bytes;
// the files of one size stay under 250 MB).  Every pregnant record asks for
// the prenatal date search, with its eight positionings, and is rewritten;
// every record gives a row.  The anchor of the same run is a plain read of
// every work record, patient and voucher in key order: the rows' time over
// the anchor's tells what the searches, the rewrites and the rows cost
// beyond reading those records.  A run reports milliseconds and
// microseconds a record at each size (a linear cost keeps the latter
// level).  One size's files are on disk at a time; the root is removed at
// the end.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-prevention_report_rows_bench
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
#include "records/archivo-resol4505.h"
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::class_file;
using bench::die;
namespace f = rec::factura_servicios;
namespace w = rec::resol4505;

constexpr int kSizes[] = {2000, 4000, 8000};
const std::string kControl = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kRelative = "\\PROG\\DATOS\\RS20240323456.DAT";
const std::string kWork = "\\\\BENCH\\DATOS" + kRelative;

std::string patient(int p) { return digits(52000000 + p, 15); }

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  {
    bench::RecordWriter work(rec::ARCHIVO_RESOL4505, kWork);
    bench::RecordWriter people(rec::ARCHIVO_PACIENTES, kControl + "KQ-PACIE.DAT");
    for (int p = 0; p < n; ++p) {
      Record r(rec::ARCHIVO_RESOL4505);
      r.initialize();
      r.put(w::SEDE_HABIL, "01");
      r.put(w::ID, patient(p));
      r.put(w::EPS_LLAVE, "EPS001");
      r.put(w::SUBS_LLAVE, "1");
      r.put(w::LLAVE_EPS, "01EPS0011");
      r.put(w::CONSENC, digits(p + 1, 6));
      r.put(w::GESTACION, p % 2 == 0 ? "01" : "00");
      r.put(w::EDAD_CORTE, "A030");
      r.put(w::EDAD_ELAB_RESOL, "A030");
      work.write(r);
      Record pa(rec::ARCHIVO_PACIENTES);
      pa.initialize();
      pa.put(rec::pacientes::COD, patient(p));
      pa.put(rec::pacientes::_1ER_APEL, "PEREZ");
      pa.put(rec::pacientes::SEXO, "F");
      people.write(pa);
    }
  }
  for (int d = 0; d < 8; ++d) {
    bench::RecordWriter vouchers(rec::FACTURA_SERVICIOS, class_file(d));
    for (int p = 2 * d; p < n; p += 16) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(f::LLAVE, "017" + digits(p + 1, 6));
      v.put(f::FECHA, "20240301");
      v.put(f::ID_HISTORIA, patient(p));
      v.put(f::FECHA_ING_ESTAD, "20240308");
      v.put(f::ART(1), fit("890201", 17));
      v.put(f::ART(3), fit("990223", 17));
      v.put(f::EMBAR_ESTAD, "1");
      v.put(f::PERSONAL_ELAB, "7");
      v.put(f::FINALID_ESTAD, "06");
      vouchers.write(v);
    }
  }
  files::close_all();
  g_laid = n;
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_rows = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "records", "us/record"); }

// The anchor: every work record, patient and voucher read in key order.
void BM_ReadRecords(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  const bench::FileList names = bench::with_class_files(
      {{kWork, &rec::ARCHIVO_RESOL4505}, {kControl + "KQ-PACIE.DAT", &rec::ARCHIVO_PACIENTES}});
  for (auto _ : state) read += bench::read_in_key_order(names);
  if (read != (2LL * n + n / 2) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

// The walk with its searches and rewrites (the work file is laid anew for
// each size, so every pregnant record is searched).
void BM_PreventionReportRows(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  ips::bench::RecordTally tally;
  for (auto _ : state)
    answer = bench::call_module(g_rows, "prevention-report-rows",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "", "", "20240331",
                                               kRelative, "N"}),
                                g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (answer.find("\"fecha_1er_cnt_prenatal\": \"20240308\"") == std::string::npos || answer.find("]}") == std::string::npos)
    die("the rows answered " + answer.substr(0, 300));
  g_laid = 0;  // the walk completed the records: the next size lays its own
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_statutory_root("prevention-report-rows-bench");
  bench::put_rows_entity();
  g_rows = bench::load_module("prevention-report-rows");
  bench::register_at_sizes({{"BM_ReadRecords", &BM_ReadRecords}, {"BM_PreventionReportRows", &BM_PreventionReportRows}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
