// The invoice CSV imports: the shared parse of the invoice-detail line over
// 25,000 to 100,000 lines beside the frame's plain comma split of the same
// lines; bill-detail-import over day files of 2,000 to 8,000 lines through
// both passes (every line a new service voucher of 32,760 bytes, so a larger
// file would pass the shared disk's limit); bill-header-import-auto over
// header files of 1,000 to 4,000 lines, each line a new invoice header and
// its capitation voucher; bill-detail-csv-repair over files of 2,500 to 10,000
// "FVC" lines against as many invoice headers (a header is 20,232 bytes).
// The modules are loaded as the host loads them and
// called with one request each; every size starts from empty voucher and
// header files.  Lines per second, the time a line at each size (level when
// the cost is linear) and the record rates of the runtime in the same run.
//
// Run from the build folder: ./bench-csv_imports_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "frame/csv.h"
#include "platform/files/windows_name.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-colegios.h"
#include "records/archivo-cups.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/invoice-detail-csv.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fsys = std::filesystem;

// A benchmark's argument is an index from 0 to 2 into one of these arrays, not a line count, so
// each array needs three entries. lay_out also relies on kParseSizes[2] being the largest parse
// size, because it generates that many lines.
const int kParseSizes[] = {25000, 50000, 100000};
const int kDetailSizes[] = {2000, 4000, 8000};
const int kHeaderSizes[] = {1000, 2000, 4000};
const int kRepairSizes[] = {2500, 5000, 10000};
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_detail = nullptr, g_header = nullptr, g_repair = nullptr;
std::vector<std::string> g_lines;  // the parse's lines

std::string detail_line(int i) {
  std::string l = "SED01,X,FV,000001,2021-09-20,X,CC," + std::to_string(10000000 + i / 10) +
                  ",1980-05-04,11,001,NOMBRE,SEGUNDO,APELLIDO" + std::to_string(i % 97) +
                  ",OTRO,F,10,X,1,X," + digits(890000 + i % 100, 6) + ",PROCEDIMIENTO,1,25000,3000,1,A000,,,,,13," +
                  "79111222,A,41,CC01,10,AUT-" + std::to_string(i);
  return l;
}

// Numbers run from 000001, one for each line, while the NIT stays the same. Its digits before the
// hyphen are the NIT of the one party that lay_out writes.
std::string header_line(int i) {
  return "NC," + digits(i + 1, 6) + ",900123456-7,,REF0001,CLINICA UNO,OBSERVACION,2021-09-20,,EPS,,2,1,150000.50,0,0";
}

// The standard file streams and filesystem calls need a path of the host system, so the
// Windows-style names used throughout pass through here first. A name that cannot be mapped ends
// the run.
std::string local(const std::string& windows_name) {
  std::string path;
  if (!files::map_windows_name(windows_name, &path)) die("no local path for " + windows_name);
  return path;
}

std::string repair_line(int i) {
  return "SED01,X,FVC," + digits(i + 1, 6) + ",20/09/2021,X,CC," + std::to_string(20000000 + i) +
         ",04/05/1980,11,001,NOMBRE,SEGUNDO,APELLIDO,OTRO,F,10,X,1,X,XX890201,D,1,25000,3000,1,A000,,,,,13,79111222,A,41,CC01,10,AUT";
}

void write_lines(const std::string& windows_name, int n, std::string (*line)(int)) {
  std::string path = local(windows_name);
  fsys::create_directories(fsys::path(path).parent_path());
  // Binary mode keeps the explicit CR LF exactly as written on any platform.
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < n; ++i) out << line(i) << "\r\n";
}

void lay_out() {
  // The clock is set to 22 September 2021, the day after the date in the names of the day files.
  // The import requests carry no date or file name, so keep the clock and those names in step.
  g_dir = bench::lay_bench_root("csv-imports-bench", [](Record& e) {
    e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  }, {.clock = "20210922101500"});
  Record party(rec::ARCHIVO_TERCEROS);
  party.initialize();
  party.set(rec::terceros::NIT, 900123456LL);
  party.put(rec::terceros::NOMBRE, "ENTIDAD");
  party.put(rec::terceros::CONVENIO, "01");
  put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(party.bytes())});
  std::vector<std::string> procedures;
  // These 100 keys cover every code that detail_line can produce through i % 100.
  for (int i = 0; i < 100; ++i) {
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(rec::cups::LLAVE, digits(890000 + i, 6));
    procedures.emplace_back(p.bytes());
  }
  // XXCAPI is not a code that any of the line generators here writes. Its letters sort after the
  // digits, so appending it last keeps the keys in ascending order.
  Record capi(rec::ARCHIVO_CUPS);
  capi.initialize();
  capi.put(rec::cups::LLAVE, "XXCAPI");
  procedures.emplace_back(capi.bytes());
  put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, procedures);
  put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHCIUD.DAT", rec::ARCHIVO_CIUDAD, {});
  put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-COLEG.DAT", rec::ARCHIVO_COLEGIOS, {});
  put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHLOTE.DAT", rec::ARCHIVO_LOTES, {});
  put_records(kControl + "KQ-ARCHLOTE.DAT", rec::ARCHIVO_LOTES, {});
  put_records(kControl + "KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, {});
  put_records(kControl + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, {});
  put_records(kControl + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, {});
  // Each size gets its own file, with the line count as a suffix, such as .2000. They are
  // generated once, and fresh copies the wanted one over the unsuffixed name before each run.
  for (int n : kDetailSizes) write_lines("C:\\ZELTRIO\\PLANOS\\FACT-ESE\\DetalleFE20210921.csv." + std::to_string(n), n, detail_line);
  for (int n : kHeaderSizes)
    write_lines("C:\\ZELTRIO\\PLANOS\\FACT-ESE\\EncabezadoFE20210921.csv." + std::to_string(n), n, header_line);
  // Upper-casing happens here so that neither parse benchmark times it. Smaller sizes use the
  // first n of these lines.
  for (int i = 0; i < kParseSizes[2]; ++i) g_lines.push_back(upper_ascii(detail_line(i)));
  g_detail = bench::load_module("bill-detail-import");
  g_header = bench::load_module("bill-header-import-auto");
  g_repair = bench::load_module("bill-detail-csv-repair");
}

// The day's file of `n` lines in place, the mark and the written files gone.
void fresh(const std::string& name, int n) {
  files::RequestScope scope;
  const std::string day = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\" + name;
  fsys::copy_file(local(day + "." + std::to_string(n)), local(day),
                  fsys::copy_options::overwrite_existing);
  // With the error code overload a missing mark, as on the first run, raises no exception.
  std::error_code ec;
  fsys::remove(local(day + ".CARGADO"), ec);
  put_records(kControl + "KQ-FACSA.DAT", rec::FACTURA_SERVICIOS, {});
  put_records(kControl + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {});
  put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, {});
  // One header remains in the numbering file. Its NIT and agreement 01 match the party from
  // lay_out, its number ends in the 000001 that every detail line carries, and its date, 15
  // September, precedes the 20 September of the lines.
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE, "E000001");
  h.put(rec::numeracion::CONVENIO_NUM, "01");
  h.set(rec::numeracion::NIT_NUM, 900123456LL);
  h.put(rec::numeracion::FECHA_ING, "20210915");
  put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
}

void BM_DetailLineParse(benchmark::State& state) {
  const int n = kParseSizes[state.range(0)];
  size_t sum = 0;
  for (auto _ : state)
    for (int i = 0; i < n; ++i) sum += rec::detail_line_parse(g_lines[i]).present;
  benchmark::DoNotOptimize(sum);
  // Every line must yield all 38 fields in every iteration: 25,000 lines give 950,000 per
  // iteration. The sum also gives the loop a result that DoNotOptimize can keep alive.
  if (sum != static_cast<size_t>(n) * 38 * state.iterations()) die("parse: fields");
  bench::count_per_record(state, n, "lines", "us/line");
}

// The anchor: the frame's plain cut of the same lines at their commas.
void BM_PlainCommaSplit(benchmark::State& state) {
  const int n = kParseSizes[state.range(0)];
  size_t sum = 0;
  for (auto _ : state)
    for (int i = 0; i < n; ++i) sum += csv::Fields(g_lines[i], 38).present();
  benchmark::DoNotOptimize(sum);
  bench::count_per_record(state, n, "lines", "us/line");
}

void BM_DetailImport(benchmark::State& state) {
  const int n = kDetailSizes[state.range(0)];
  bench::RecordTally tally;
  std::string body;
  for (auto _ : state) {
    // The import changes the files it works on, so each iteration starts again from the same
    // state, with the clock stopped while it is laid.
    state.PauseTiming();
    fresh("DetalleFE20210921.csv", n);
    state.ResumeTiming();
    body = bench::call_module(g_detail, "bill-detail-import", "EMPRESA|\\CONTROL\\", g_dir + "/pages");
  }
  size_t loaded = 0;
  // Stepping p one past each match start lets the search move on. The answer must hold the word
  // once per line; since body is overwritten, the last iteration's answer is the one checked.
  for (size_t p = 0; (p = body.find("CARGANDO", p)) != std::string::npos; ++p) ++loaded;
  if (loaded != static_cast<size_t>(n)) die("detail import: " + body.substr(0, 300));
  bench::report_record_rates(state, tally);
  bench::count_per_record(state, n, "lines", "us/line");
}

void BM_HeaderImportWithCapitation(benchmark::State& state) {
  const int n = kHeaderSizes[state.range(0)];
  bench::RecordTally tally;
  std::string body;
  for (auto _ : state) {
    state.PauseTiming();
    fresh("EncabezadoFE20210921.csv", n);
    state.ResumeTiming();
    body = bench::call_module(g_header, "bill-header-import-auto", "EMPRESA|\\CONTROL\\", g_dir + "/pages");
  }
  size_t entries = 0;
  for (size_t p = 0; (p = body.find("NROFACT", p)) != std::string::npos; ++p) ++entries;
  // The word is expected once more than there are lines, so 1,000 lines need 1,001 occurrences,
  // and an error text anywhere in the answer also stops the run.
  if (entries != static_cast<size_t>(n) + 1 || body.find("ERROR EN") != std::string::npos)
    die("header import: " + body.substr(0, 300));
  bench::report_record_rates(state, tally);
  bench::count_per_record(state, n, "lines", "us/line");
}

void BM_DetailCsvRepair(benchmark::State& state) {
  const int n = kRepairSizes[state.range(0)];
  {
    files::RequestScope scope;
    // Headers are written one at a time from a single reused record, which is why it is
    // initialized on each pass. Gathering 10,000 of them at 20,232 bytes would take about 202 MB.
    // The enclosing block destroys the writer, then the request scope, before the module is
    // called.
    bench::RecordWriter w(rec::ARCHIVO_NUMERACION, kControl + "KQ-NUMER.DAT");
    Record h(rec::ARCHIVO_NUMERACION);
    for (int i = 0; i < n; ++i) {
      h.initialize();
      h.put(rec::numeracion::LLAVE, "A" + digits(i + 1, 6));
      h.set(rec::numeracion::NIT_NUM, 900123456LL);
      w.write(h);
    }
  }
  write_lines("C:\\ZELTRIO\\PLANOS\\FACT-ESE\\DetalleFE.csv", n, repair_line);
  bench::RecordTally tally;
  std::string body;
  // Nothing is laid again between iterations, unlike in the two imports, so repeated requests meet
  // whatever the previous one left, and the last must still answer for all n lines.
  for (auto _ : state)
    body = bench::call_module(g_repair, "bill-detail-csv-repair", "EMPRESA|\\CONTROL\\", g_dir + "/pages");
  size_t repaired = 0;
  // The seven spaces fill the eight letters of APELLIDO to 15 columns, so a match shows both
  // surnames set side by side in fixed-width form.
  for (size_t p = 0; (p = body.find("APELLIDO       OTRO", p)) != std::string::npos; ++p) ++repaired;
  if (repaired != static_cast<size_t>(n)) die("repair: " + body.substr(0, 300));
  bench::report_record_rates(state, tally);
  bench::count_per_record(state, n, "lines", "us/line");
}

}  // namespace

int main(int argc, char** argv) {
  // Everything is laid before any benchmark runs, because the bodies use the loaded modules,
  // g_lines and the suffixed files without checking for them.
  lay_out();
  for (int i = 0; i < 3; ++i) {
    // The plain split is registered just before the parse at the same index, so each pair handles
    // the same lines and can be compared directly.
    benchmark::RegisterBenchmark("BM_PlainCommaSplit", BM_PlainCommaSplit)->Arg(i)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DetailLineParse", BM_DetailLineParse)->Arg(i)->Unit(benchmark::kMillisecond);
  }
  bench::register_at_sizes({{"BM_DetailImport", BM_DetailImport}, {"BM_HeaderImportWithCapitation",
                                                                      BM_HeaderImportWithCapitation},
                           {"BM_DetailCsvRepair", BM_DetailCsvRepair}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
