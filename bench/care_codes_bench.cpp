// The care-coded voucher detail over 1,250, 2,500 and 5,000 vouchers of one
// date range: the module bill-detail-care-codes loaded as the host loads it,
// one request per iteration answering every voucher of the month (43 lines
// each), spread over the eight class files, with their masters on file.  A
// run reports seconds per request and lines per second, and the fit of the
// time to the number of vouchers (it should be O(N)).  The vouchers of a
// size are laid before its runs, untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-care_codes_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cod-ips.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sesion.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fsys = std::filesystem;
namespace fs = rec::factura_servicios;

// BM_CareCodedDetail picks a size by index, so the DenseRange of its registration must stay within
// this array.
constexpr int kSizes[] = {1250, 2500, 5000};
const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\";
// The same text is the key of the session record and the first field of the request, so the two
// must stay equal.
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";
const std::string kWeb = "D:\\WEB\\MAIN-NOVAL\\DATOS\\";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_module = nullptr;
// Holds the answer of the latest request, so that its lines can be counted after the timed loop.
std::string g_body;
// Number of vouchers now on file; 0 until the first lay_vouchers.
int g_laid = 0;



// Initializes the whole record before `fill` runs, so a caller sets only the fields that matter to
// it. The bytes are returned as a copy that outlives the local Record.
template <typename Fill>
std::string record(const Layout& layout, Fill fill) {
  Record r(layout);
  r.initialize();
  fill(r);
  return std::string(r.bytes());
}

// `n` vouchers of March 2024, voucher i in the file of class i % 8, three
// lines each, on ten patients and one third party.
void lay_vouchers(int n) {
  // An equal count is needed, not just a sufficient one: the benchmark expects an exact number of
  // lines, so leftover vouchers of a larger size would fail it. Any other size is built again from
  // voucher 0.
  if (g_laid == n) return;
  std::vector<std::vector<std::string>> files(8);
  for (int i = 0; i < n; ++i) {
    const int klass = i % 8;
    files[klass].push_back(record(rec::FACTURA_SERVICIOS, [&](Record& v) {
      // Numbers run within each class, from 1. Voucher 17 is of class 1 and third in it (17 / 8 +
      // 1), so its key is "011000003".
      v.put(fs::LLAVE, "01" + std::to_string(klass) + digits(i / 8 + 1, 6));
      // Days run from 1 to 28, inside the requested range; voucher 17 falls on 20240318.
      v.put(fs::FECHA, "202403" + digits(1 + i % 28, 2));
      v.put(fs::FACTURA, "P000001");
      v.set(fs::NIT, 800130907LL);
      // Must match the patient keys laid in lay_out: voucher 17 belongs to patient "1000000007".
      v.put(fs::ID_HISTORIA, "10000000" + digits(i % 10, 2));
      v.set(fs::MED_OTR, 123LL);
      v.put(fs::COD_DIAG_ESTAD(1), "J069");
      for (int l = 1; l <= 3; ++l) {
        // Class 0 carries an article code, which finds no record because the article master is
        // laid empty; the other classes carry the one procedure code on file.
        v.put(fs::ART(l), klass == 0 ? "0101ACETAMINOF" : "890201");
        v.set(fs::CANT(l), Decimal(100, 2));
        v.set(fs::VLR(l), Decimal(1250050, 2));
      }
    }));
  }
  for (int klass = 0; klass < 8; ++klass) {
    // The class digit in the third place of the key selects the file. The first character of the
    // relative name is dropped because kCompany already ends in a backslash. All eight files are
    // written, even one without vouchers.
    std::string key = "01" + std::to_string(klass);
    put_records(kCompany + voucher_file_relative(key).substr(1), rec::FACTURA_SERVICIOS, files[klass]);
  }
  g_laid = n;
}

void lay_out() {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/care-codes-bench-XXXXXX";
  if (!mkdtemp(tmpl)) die("mkdtemp");
  g_dir = tmpl;
  files::RuntimeConfig c;
  c.root = g_dir + "/root";
  files::configure(c);
  // The clock is set inside the month of the vouchers, so a run does not depend on the day it is
  // made.
  settings::set("test-clock", "20240315080000");
  fsys::create_directories(g_dir + "/pages");
  // Neither template contains a line break, so those counted in the answer come from the data put
  // into it.
  std::ofstream(g_dir + "/pages/RECIBIDOSLISTADO.ASPX") << "{{datosrecibidos}}";
  std::ofstream(g_dir + "/pages/RECIBIDOSPLANO.ASPX") << "{{statuscode}}|{{datosrecibidos}}|{{programa-id}}";

  put_records(kWeb + "KQ-SESION.DAT", rec::ARCHIVO_SESION, {record(rec::ARCHIVO_SESION, [](Record& s) {
                s.put(rec::sesion::LLAVE, kSession);
                s.put(rec::sesion::OPERADOR, "BNCH");
              })});
  // USUARIO equals the key of the company record laid next, and SERVIDOR names the folder of kRoot
  // with a forward slash.
  put_records(kWeb + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, {record(rec::ARCHIVO_USUNET, [](Record& u) {
                u.put(rec::usunet::USUARIO, "BENCH");
                u.set(rec::usunet::NUMERO, 1);
                u.put(rec::usunet::SERVIDOR, "BENCH/DATOS");
              })});
  put_records(kCompany + "CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {record(rec::ARCHIVO_USUARIOS, [](Record& e) {
                e.put(rec::usuarios::LLAVE, "BENCH");
                // This path starts below kRoot and leads to the same third-party file that is laid
                // next under kCompany.
                e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
              })});
  put_records(kCompany + "CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {record(rec::ARCHIVO_TERCEROS, [](Record& t) {
                t.set(rec::terceros::NIT, 800130907LL);
                t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA");
              })});
  std::vector<std::string> patients;
  for (int p = 0; p < 10; ++p)
    patients.push_back(record(rec::ARCHIVO_PACIENTES, [&](Record& r) {
      r.put(rec::pacientes::COD, "10000000" + digits(p, 2));
      r.put(rec::pacientes::NOMBRE, "PACIENTE DE PRUEBA " + std::to_string(p));
    }));
  put_records(kCompany + "CONTROL\\KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, patients);
  put_records(kCompany + "CONTROL\\KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES,
              {record(rec::ARCHIVO_PROFESIONALES, [](Record& r) {
                r.set(rec::profesionales::IDENTIFICACION, 123LL);
                r.put(rec::profesionales::DESCRIP, "GOMEZ PEREZ JUAN CARLOS");
              })});
  put_records(kRoot + rec::ARCHIVO_CUPS.default_name, rec::ARCHIVO_CUPS, {record(rec::ARCHIVO_CUPS, [](Record& r) {
                r.put(rec::cups::LLAVE, "890201");
                r.put(rec::cups::DESCRIP, "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL");
              })});
  put_records(kRoot + rec::ARCHIVO_ENFERMEDAD.default_name, rec::ARCHIVO_ENFERMEDAD,
              {record(rec::ARCHIVO_ENFERMEDAD, [](Record& r) {
                // The key has a "2" before the diagnosis code, while the vouchers carry plain
                // "J069".
                r.put(rec::enfermedad::LLAVE, "2J069");
                r.put(rec::enfermedad::NOMBRE, "RINOFARINGITIS AGUDA");
              })});
  // The other masters, empty: every lookup in them finds nothing.
  for (auto [name, layout] : {std::pair{kRoot + "PROG\\DATOS\\KQ-ARCHESP.DAT", &rec::ARCHIVO_ESPECIALIDAD},
                              std::pair{kCompany + "CONTROL\\KQ-NUMER.DAT", &rec::ARCHIVO_NUMERACION},
                              std::pair{kCompany + "CONTROL\\KQ-ARCHTAR.DAT", &rec::ARCHIVO_TARIFAS},
                              std::pair{kCompany + "CONTROL\\KQ-ARCHCOS.DAT", &rec::ARCHIVO_COSTO},
                              std::pair{kRoot + "PROG\\DATOS\\KQ-ARCHCIUD.DAT", &rec::ARCHIVO_CIUDAD},
                              std::pair{kRoot + "PROG\\DATOS\\KQ-CODIP.DAT", &rec::ARCHIVO_COD_IPS},
                              std::pair{kCompany + "CONTROL\\KQ-MAESART.DAT", &rec::MAESTRO_ARTICULOS}})
    put_records(name, *layout, {});
  // Loaded once during set-up, so no iteration pays for loading it.
  g_module = bench::load_module("bill-detail-care-codes");
}

void BM_CareCodedDetail(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_vouchers(n);
  // The dates cover all of March 2024. The values after them must let every voucher through, or
  // the line count below stops the run.
  const std::string datosh = kSession + "|EMPRESA|\\CONTROL\\|20240301|20240331|99|*|000000|*|  |99";
  ips::bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(g_module, "bill-detail-care-codes", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  // Starts at 1 to count the text after the last line break. The answer should have 43 lines per
  // voucher and two more: 53,752 for 1,250 vouchers. Only the last iteration's answer is checked.
  size_t lines = 1;
  for (char ch : g_body) lines += ch == '\n';
  const size_t want = 2 + 43 * static_cast<size_t>(n);
  if (lines != want) die(std::to_string(lines) + " lines, not " + std::to_string(want) + ": " + g_body.substr(0, 300));
  state.SetComplexityN(n);
  state.counters["vouchers"] = n;
  // kIsRate divides the lines of all iterations by the elapsed time, which is wall time because of
  // UseRealTime.
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(want) * state.iterations(), benchmark::Counter::kIsRate);
}
// The arguments 0 to 2 are indexes into kSizes; the O(N) fit uses the voucher count given to
// SetComplexityN instead.
BENCHMARK(BM_CareCodedDetail)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

// lay_out is handed over rather than called here; it has to run before the first benchmark, which
// needs the g_dir and g_module it sets.
int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
