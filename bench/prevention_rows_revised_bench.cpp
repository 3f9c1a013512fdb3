// The rows of a 2021 Resolution 4505 work file (prevention-rows-revised) at
// three sizes: 250, 500 and 1,000 pregnant patients' work records, each
// with one voucher in every one of the eight class files (2,000 to 8,000
// vouchers of 32,760 bytes; the files of one size stay under 300 MB), so
// that every record asks for the prenatal date search and its eight
// positionings, and is rewritten.  The anchor of the same run is a plain
// read of every voucher and work record in key order: the rows' time over
// the anchor's tells what the search, the rewrites and the rows cost beyond
// reading those records.  A run reports milliseconds and microseconds a
// record at each size (a linear cost keeps the latter level).  One size's
// files are on disk at a time; the root is removed at the end.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-prevention_rows_revised_bench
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
#include "records/factura-servicios.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::class_file;
using bench::die;
namespace f = rec::factura_servicios;
namespace w = rec::resol4505_21;

constexpr int kSizes[] = {250, 500, 1000};
const std::string kControl = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kRelative = "\\PROG\\DATOS\\RS20210323456-21.DAT";
const std::string kWork = "\\\\BENCH\\DATOS" + kRelative;

std::string patient(int p) { return digits(52000000 + p, 15); }

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  {
    bench::RecordWriter work(rec::ARCHIVO_RESOL4505_21, kWork);
    bench::RecordWriter people(rec::ARCHIVO_PACIENTES, kControl + "KQ-PACIE.DAT");
    for (int p = 0; p < n; ++p) {
      Record r(rec::ARCHIVO_RESOL4505_21);
      r.initialize();
      r.put(w::SUCURSAL, "01");
      r.put(w::ID, patient(p));
      r.put(w::EPS_LLAVE, "EPS001");
      r.put(w::SUCURSAL_EPS, "01");
      r.put(w::EPS, "EPS001");
      r.put(w::SUBS_CONSEC, "1");
      r.put(w::CONSENC, digits(p + 1, 6));
      r.put(w::GESTACION, "01");
      r.put(w::EDAD_CORTE, "A030");
      r.put(w::EDAD_ATENCION, "A030");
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
    for (int p = 0; p < n; ++p) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(f::LLAVE, "01" + std::to_string(d) + digits(p + 1, 6));
      v.put(f::FECHA, "20210301");
      v.put(f::ID_HISTORIA, patient(p));
      v.put(f::FECHA_ING_ESTAD, digits(20210301 + d, 8));
      v.put(f::ART(1), fit(d == 7 ? "890201" : "890301", 17));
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

// The anchor: every voucher and work record read in key order.
void BM_ReadRecords(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  const bench::FileList names = bench::with_class_files({{kWork, &rec::ARCHIVO_RESOL4505_21}});
  for (auto _ : state) read += bench::read_in_key_order(names);
  if (read != 9LL * n * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

// The walk with its searches and rewrites (the work file is laid anew for
// each size, so every record is searched).
void BM_PreventionRowsRevised(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  ips::bench::RecordTally tally;
  for (auto _ : state)
    answer = bench::call_module(g_rows, "prevention-rows-revised",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "", "", "20210615",
                                               kRelative, "N"}),
                                g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (answer.find("\"fecha_1er_cnt_prenatal\": \"20210308\"") == std::string::npos || answer.find("]}") == std::string::npos)
    die("the rows answered " + answer.substr(0, 300));
  g_laid = 0;  // the walk completed the records: the next size lays its own
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_statutory_root("prevention-rows-revised-bench");
  bench::put_rows_entity();
  g_rows = bench::load_module("prevention-rows-revised");
  bench::register_at_sizes({{"BM_ReadRecords", &BM_ReadRecords}, {"BM_PreventionRowsRevised", &BM_PreventionRowsRevised}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
