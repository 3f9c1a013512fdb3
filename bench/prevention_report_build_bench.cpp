// The Resolution 4505 build (prevention-report-build) over the eight class
// files at three sizes: 1,000, 2,000 and 4,000 vouchers of the period (of
// 32,760 bytes each; the largest size's files stay under 200 MB) and 150,
// 300 and 600 patients (the proportion of 30,000 patients to 200,000
// vouchers).  The vouchers spread over the eight files and carry what the
// rules look at: vaccination doses, consultations, prenatal controls of
// pregnant women, drugstore supplements and contraceptives, laboratory
// lines with and without their result value (a blank haemoglobin asks the
// clinical-history folios), cytology lines (read from the evolution notes)
// and screening lines.  The anchor of the same run is a plain read of every
// voucher and patient in key order: the build's time over the anchor's
// tells what the rules, the routines and the row writes cost beyond reading
// the vouchers.  A run reports milliseconds, microseconds a voucher (level
// when the cost is linear) and the request's memory: the resident
// high-water mark during the build over the resident size before it.  One size's files are on disk at a time;
// the root is removed at the end.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-prevention_report_build_bench
#include <benchmark/benchmark.h>

#include <fstream>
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
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"
#include "records/tablas-oms.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::class_file;
using bench::die;
namespace f = rec::factura_servicios;
namespace pa = rec::pacientes;

constexpr int kSizes[] = {1000, 2000, 4000};
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kControl = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kWork = kData + "RS20240323456.DAT";

std::string patient(int p) { return digits(52000000 + p, 15); }
int patients_of(int vouchers) { return vouchers * 3 / 20; }

// Voucher i: class i mod 8, patient i mod the patients, a date of March.
Record voucher(int i, int patients) {
  const int d = i % 8, p = i % patients;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, "01" + std::to_string(d) + digits(i + 1, 6));
  v.put(f::FECHA, "202403" + digits(1 + i % 28, 2));
  v.put(f::FACTURA, "A" + digits(i / 4, 6));
  v.put(f::NIT, "0800111222");
  v.put(f::ID_HISTORIA, patient(p));
  v.put(f::FECHA_ING_ESTAD, v.get(f::FECHA));
  v.put(f::UNID_EDAD_ELAB, p % 5 == 0 ? "M" : "A");
  v.put(f::VLR_EDAD_ELAB, digits(p % 5 == 0 ? 6 : 10 + p % 50, 3));
  v.put(f::COD_DIAG_ESTAD(1), p % 7 == 0 ? "Z717" : "Z000");
  const bool pregnant = p % 3 == 0 && p % 5 != 0;
  v.put(f::EMBAR_ESTAD, pregnant ? "1" : "4");
  v.put(f::FINALID_ESTAD, pregnant ? "06" : p % 5 == 0 ? "04" : "07");
  v.put(f::SINTOM_RESPI, "S");  // every voucher evidences an activity
  switch (d) {
    case 0:
      v.put(f::ART(1), "MD" + fit("B03AA070101", 13) + "01");
      v.put(f::ART(2), "MD" + fit("G03AC030101", 13) + "01");
      break;
    case 2:
      v.put(f::ART(1), fit("902213", 17));  // no value: the folios are asked
      v.put(f::ART(2), fit("903825", 17));
      v.put(f::VLR_RESUL(2), "0009");
      v.put(f::ART(3), fit("898001", 17));  // the evolution notes are read
      v.put(f::ART(4), fit("906249", 17));
      v.put(f::VLR_INTERP(4), "2");
      break;
    case 3:
      v.put(f::ART(1), fit("876802", 17));
      break;
    default:
      v.put(f::ART(1), fit(pregnant ? "890301" : "890201", 17));
      v.put(f::ART(2), fit("99351002", 17));
      v.put(f::ART(3), fit("993120", 17));
      v.put(f::ART(4), fit("99730101", 17));
      v.put(f::ART(5), fit("990201", 17));
  }
  return v;
}

int g_laid = 0;
void lay_run(int n) {
  if (g_laid == n) return;
  const int people = patients_of(n);
  {
    bench::RecordWriter out(rec::ARCHIVO_PACIENTES, kControl + "KQ-PACIE.DAT");
    for (int p = 0; p < people; ++p) {
      Record r(rec::ARCHIVO_PACIENTES);
      r.initialize();
      r.put(pa::COD, patient(p));
      r.put(pa::NACIM, p % 5 == 0 ? "20230901" : digits(2013 - p % 50, 4) + "0601");
      r.put(pa::SEXO, p % 4 == 0 ? "M" : "F");
      r.put(pa::CIUDAD, "05001");
      r.put(pa::EPS, "EPS777");
      out.write(r);
    }
  }
  for (int d = 0; d < 8; ++d) {
    bench::RecordWriter out(rec::FACTURA_SERVICIOS, class_file(d));
    for (int i = d; i < n; i += 8) out.write(voucher(i, people));
  }
  files::close_all();
  g_laid = n;
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_build = nullptr;

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
double status_kb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  return 0;
}
// The resident high-water mark starts again from the resident size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "vouchers", "us/voucher"); }

// The anchor: every voucher and patient read in key order.
void BM_ReadVouchers(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  const bench::FileList names = bench::with_class_files({{kControl + "KQ-PACIE.DAT", &rec::ARCHIVO_PACIENTES}});
  for (auto _ : state) read += bench::read_in_key_order(names);
  if (read != (n + patients_of(n)) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

// The whole build, its work file emptied and filled again.
void BM_PreventionReportBuild(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  std::string answer;
  reset_peak();
  const double before = status_kb("VmRSS");
  ips::bench::RecordTally tally;
  for (auto _ : state)
    answer = bench::call_module(g_build, "prevention-report-build",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"}), g_dir + "/pages",
                                "fecha_ini=20240301&fecha_fin=20240331&separar=N&sucursal=**&telesalud=N");
  ips::bench::report_record_rates(state, tally);
  if (answer.find("\"statuscode\":\"00\"") == std::string::npos) die("the build answered " + answer.substr(0, 300));
  const long long rows = bench::read_in_key_order(kWork, rec::ARCHIVO_RESOL4505);
  if (rows != patients_of(n)) die("the build left " + std::to_string(rows) + " rows");
  g_laid = 0;  // the routines completed vouchers: the next size lays its own
  state.counters["request_MB"] = (status_kb("VmHWM") - before) / 1024.0;
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_statutory_root("prevention-report-build-bench");
  bench::put_build_masters();
  // Folios of every tenth patient with a haemoglobin in their details, and
  // the cytology notes of the year.
  std::vector<std::string> folios, details[10], notes;
  for (int p = 0; p < patients_of(kSizes[2]); p += 10) {
    Record h(rec::HISTORIA_CLINICA);
    h.initialize();
    h.put(rec::historia_clinica::ID_PACIENTE, patient(p));
    h.put(rec::historia_clinica::FOLIO, "01000001");
    h.put(rec::historia_clinica::DATE, "20240301");
    folios.push_back(std::string(h.bytes()));
    Record x(rec::HISTORIA_DETALLADA);
    x.initialize();
    x.put(rec::historia_detallada::LLAVE, std::string(h.get(rec::historia_clinica::LLAVE)) + "4040");
    x.put(rec::historia_detallada::BODY, "121");
    details[p % 10].push_back(std::string(x.bytes()));
    Record e(rec::EVOLUCION_HISTORIA);
    e.initialize();
    e.put(rec::evolucion_historia::ID_PACIENTE, patient(p));
    e.put(rec::evolucion_historia::FOLIO_PREFIX, "01");
    e.put(rec::evolucion_historia::FOLIO_NUMBER, "000001");
    e.put(rec::evolucion_historia::DATE, "20240331");
    e.put(rec::evolucion_historia::KEY_SUFFIX, "0001");
    e.put(rec::evolucion_historia::TYPE, "4");
    e.put(rec::evolucion_historia::CYTOLOGY_RESULT, "2");
    e.put(rec::evolucion_historia::SAMPLE_QUALITY, "1");
    notes.push_back(std::string(e.bytes()));
  }
  bench::put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, folios);
  for (int digit = 0; digit < 10; ++digit)
    bench::put_records(kData + "KQ-HCDETA-" + std::to_string(digit) + ".S17", rec::HISTORIA_DETALLADA, details[digit]);
  bench::put_records(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, notes);
  bench::put_records(kData + "KQ-TABOMS.DAT", rec::TABLAS_OMS, {});  // the growth tables (none: no child rows)
  g_build = bench::load_module("prevention-report-build");
  bench::register_at_sizes({{"BM_ReadVouchers", &BM_ReadVouchers}, {"BM_PreventionReportBuild", &BM_PreventionReportBuild}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
