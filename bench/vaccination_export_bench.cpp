// vaccination-care-export: page 10 of a prepared work file of 60,000
// records (records 50,001 to 55,000: 50,000 read and passed over, 5,000
// looked up and answered), and page 0 and page 5 beside it, loaded as the
// host loads it.  The anchor of the same run is a plain read of the whole
// file in key order.  (A record is 966 bytes: the root holds some 60 MB, and
// is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-vaccination_export_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-actividad.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-etnias.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-temporal-vacunacion.h"
#include "records/archivo-terceros.h"

namespace {

using namespace ips;

// Must stay below 100,000, because lay_out puts the record number in the key as five digits.
constexpr int kRecords = 60000;
// Page numbers counted from 0, at 5,000 records a page. With 60,000 records page 11 is the last
// that holds any, so a higher entry here needs a larger kRecords.
constexpr int kPages[] = {0, 5, 10};
// BM_Page sends this same path URL-encoded in its form fields, so the two must change together.
const std::string kWork = "C:\\ZELTRIO\\TEMP\\VACUNAS-BNCH.TMP";
std::string g_dir;

std::string company(std::string_view relative) { return bench::company_file(relative); }

void lay_out() {
  g_dir = bench::lay_bench_root("vaccination-export-bench", [](Record& r) {
    r.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  for (const Layout* l : {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_ETNIAS,
                          &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES})
    bench::put_records(company(l->default_name), *l, {});
  for (const Layout* l : {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_ENFERMEDAD,
                          &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_OCUPACIONES, &rec::ARCHIVO_ACTIVIDAD})
    bench::put_records(bench::kDataRoot + l->default_name, *l, {});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHREST.KQ", rec::ARCHIVO_RESTRICCION, {});
  files::RecordFile f(rec::ARCHIVO_TEMPORAL_VACUNACION.spec());
  if (!f.open(kWork, files::OpenMode::Output).ok()) bench::die("open work file");
  Record w(rec::ARCHIVO_TEMPORAL_VACUNACION);
  // The key fills its 30 bytes exactly (13 + 5 + 3 + 2 + 7). Its first varying part is k,
  // zero-filled, so the records are written in ascending key order and record k is also the k-th
  // one read back.
  for (int k = 1; k <= kRecords; ++k) {
    w.clear();
    w.put(0, 30, "0890201000000" + digits(k, 5) + "250" + "01" + digits(k, 7));
    w.put(30, 80, "VACUNACION");
    // The remainders make values repeat across the file: 1,000 different ones here, 500 at offset
    // 332 and 20 at offset 399. Record 1000, for example, gets "E000000".
    w.put(110, 7, "E" + digits(k % 1000, 6));
    w.put(118, 6, "000100");
    w.put(195, 8, "20240315");
    w.put(332, 15, digits(k % 500, 15));
    w.put(399, 4, "OP" + digits(k % 20, 2));
    w.put(947, 8, "20240601");
    w.put(959, 5, "2112");
    if (!f.write(w.data()).successful()) bench::die("write work record");
  }
  if (!f.close().ok()) bench::die("close work file");
}

void BM_ReadWorkFile(benchmark::State& state) {
  long long read = 0;
  // The open and close are timed along with the reads, and each pass starts again from the first
  // record.
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::ARCHIVO_TEMPORAL_VACUNACION.spec());
    if (!f.open(kWork, files::OpenMode::Input).ok()) bench::die("open");
    std::string area(rec::ARCHIVO_TEMPORAL_VACUNACION.length, ' ');
    while (f.read_next(area.data()).successful()) ++read;
    f.close();
  }
  // The count runs on over all the passes, hence the product. A scan that stops early is caught
  // here and not reported as a fast one.
  if (read != kRecords * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  bench::count_per_record(state, kRecords, "records", "us/record");
}

void BM_Page(benchmark::State& state) {
  const int page = kPages[state.range(0)];
  // Static, so the module is loaded on the first call only, and before the timed loop; the later
  // pages reuse it.
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("vaccination-care-export");
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\";
  const std::string fields = "nom_tmp=C%3A%5CZELTRIO%5CTEMP%5CVACUNAS-BNCH.TMP&contador=" + std::to_string(page);
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, "vaccination-care-export", datosh, g_dir + "/pages", fields);
  ips::bench::report_record_rates(state, tally);
  // No record laid here contains this text, so finding it shows that the module answered with
  // content of its own.
  if (body.find("PFIZER") == std::string::npos) bench::die("vaccination-care-export: " + body.substr(0, 300));
  state.counters["page"] = page;
  // Worked out from the page number, not measured: 5,000 for page 0, 30,000 for page 5 and 55,000
  // for page 10.
  state.counters["records read"] = 5000.0 * page + 5000;
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  benchmark::RegisterBenchmark("BM_ReadWorkFile", BM_ReadWorkFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  // The argument is an index into kPages, so the run reported with /2 is page 10. The bound must
  // follow the length of that array.
  for (int i = 0; i < 3; ++i)
    benchmark::RegisterBenchmark("BM_vaccination-care-export", BM_Page)
        ->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  return bench::run_registered(argc, argv, g_dir);
}
