// The service production reports and the dispensed-drug report over growing
// periods: production-by-service and production-summary over 1,000, 2,000
// and 4,000 vouchers of one month spread over the eight class files (three
// billed lines each, a tenth of them outside the month), and
// dispensed-drug-report over 100, 200 and 400 closed invoices of ten drug
// vouchers each.  Each module is loaded as the host loads it, one request
// per iteration.  A run reports seconds per request and the fit of the time
// to the size (it should be O(N)); the first size of each report is the
// anchor its larger sizes are read against.  The data of a size is laid
// before its runs, untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-production_reports_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sesion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/evolucion-odontologia.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fsys = std::filesystem;
namespace fs = rec::factura_servicios;

// Indexed by the benchmark argument, so the DenseRange(0, 2) of the registrations must match the
// three entries here and in kInvoiceSizes.
constexpr int kVoucherSizes[] = {1000, 2000, 4000};
constexpr int kInvoiceSizes[] = {100, 200, 400};
const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\";
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";
const std::string kWeb = "D:\\WEB\\MAIN-NOVAL\\DATOS\\";
// Voucher i takes code (i + l) % 6 for line l, so its three lines carry three different codes:
// voucher 1 gets 883101, 890205 and 471101.
const char* const kCodes[] = {"890201", "903801", "883101", "890205", "471101", "S35001"};

std::string g_dir;
std::string g_body;
// Both kinds of data share the eight class files, so one value has to tell which kind is on disk
// as well as its size; zero means that nothing is laid yet.
int g_laid = 0;  // vouchers laid (negative: invoices of the drug report)

// Returns the bytes as a string of its own, which outlives the local record. The fields are
// initialized before `fill` runs, so a caller sets just those that matter to it.
template <typename Fill>
std::string record(const Layout& layout, Fill fill) {
  Record r(layout);
  r.initialize();
  fill(r);
  return std::string(r.bytes());
}

// `files` must hold eight lists, one for each class. Empty lists are written too, so that no class
// keeps vouchers of the data laid before. The substr(1) drops the leading character of the
// relative name because kCompany already ends in a backslash.
void lay_class_files(const std::vector<std::vector<std::string>>& files) {
  for (int klass = 0; klass < 8; ++klass)
    put_records(kCompany + voucher_class_relative(static_cast<char>('0' + klass)).substr(1), rec::FACTURA_SERVICIOS,
                files[klass]);
}

// `n` vouchers, voucher i in the file of class i % 8; one in ten dated in
// April, the rest in March.
void lay_vouchers(int n) {
  // Helps when the same size is asked for twice running. In the registered order
  // production-summary starts at 1,000 after production-by-service ended at 4,000, so its files
  // are laid again.
  if (g_laid == n) return;
  std::vector<std::vector<std::string>> files(8);
  for (int i = 0; i < n; ++i) {
    const int klass = i % 8;
    files[klass].push_back(record(rec::FACTURA_SERVICIOS, [&](Record& v) {
      // i / 8 grows by one each time a class comes round, which keeps the keys of a file unique
      // and ascending: voucher 17 is the third of class 1, with key 011000003.
      v.put(fs::LLAVE, "01" + std::to_string(klass) + digits(i / 8 + 1, 6));
      // Voucher 9 is dated 20240410 and voucher 10 20240311; days stay within 1 to 28. As i % 10
      // == 9 makes i odd, the April vouchers all fall in the odd classes, where they are one in
      // five.
      v.put(fs::FECHA, (i % 10 == 9 ? "202404" : "202403") + digits(1 + i % 28, 2));
      // lay_out puts only the first of these three numbers on file, so two vouchers in three name
      // a third party that is not there.
      v.set(fs::NIT, 800130907LL + i % 3);
      // The same ten identifiers that lay_out gives its patients, so each voucher's patient is on
      // file.
      v.put(fs::ID_HISTORIA, "10000000" + digits(i % 10, 2));
      v.put(fs::UNSERV, "02");
      for (int l = 1; l <= 3; ++l) {
        v.put(fs::ART(l), klass == 0 ? "PO0000000000001AA" : kCodes[(i + l) % 6]);
        v.set(fs::CANT(l), Decimal(100 * l, 2));
        v.set(fs::VLR(l), Decimal(1250050, 2));
      }
    }));
  }
  lay_class_files(files);
  g_laid = n;
}

// `n` closed MYT invoices of March, each with ten class-0 vouchers of three
// "NP" lines.
void lay_invoices(int n) {
  // Compared with the negative size, the mark this function leaves, so vouchers laid for the other
  // reports never pass for invoices.
  if (g_laid == -n) return;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> files(8);
  for (int i = 0; i < n; ++i) {
    const std::string invoice = "A" + digits(i + 1, 6);
    headers.push_back(record(rec::ARCHIVO_NUMERACION, [&](Record& h) {
      h.put(rec::numeracion::LLAVE_NUM, invoice);
      h.put(rec::numeracion::ESTADO_NUM, "1");
      h.put(rec::numeracion::MYT_NUM, "S");
      h.set(rec::numeracion::NIT_NUM, 800130907LL);
      h.put(rec::numeracion::IDPAC_NUM, "10000000" + digits(i % 10, 2));
      h.put(rec::numeracion::FECHA_ING, "202403" + digits(1 + i % 28, 2));
    }));
    for (int k = 0; k < 10; ++k)
      files[0].push_back(record(rec::FACTURA_SERVICIOS, [&](Record& v) {
        // Numbers run on across invoices: the first takes 1 to 10, the second 11 to 20, and 400
        // invoices end at 4000, well within six digits.
        v.put(fs::LLAVE, "010" + digits(i * 10 + k + 1, 6));
        v.put(fs::FECHA, "20240305");
        // The same text as the header's LLAVE_NUM, which ties the ten vouchers to their invoice.
        v.put(fs::FACTURA, invoice);
        for (int l = 1; l <= 3; ++l) {
          v.put(fs::ART(l), "NP000000000000" + std::to_string(l) + "AA");
          // Names the one lot that lay_out puts on file, number 1.
          v.put(fs::COD_LOTE(l), "0001");
          v.set(fs::CANT(l), Decimal(100, 2));
          v.set(fs::VLR(l), Decimal(500000, 2));
        }
      }));
  }
  put_records(kCompany + "CONTROL\\KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  // Only class 0 has vouchers here; the other seven files are written empty.
  lay_class_files(files);
  g_laid = -n;
}

void lay_out() {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/production-reports-bench-XXXXXX";
  if (!mkdtemp(tmpl)) die("mkdtemp");
  g_dir = tmpl;
  files::RuntimeConfig c;
  c.root = g_dir + "/root";
  // Has to come before the first put_records: the record names say nothing of the temporary
  // folder, which is known only from this root.
  files::configure(c);
  settings::set("test-clock", "20240405080000");
  fsys::create_directories(g_dir + "/pages");
  // The page adds no text around the data, which lets run() expect a brace as the first character
  // of the answer.
  std::ofstream(g_dir + "/pages/RECIBIDOSLISTADO.ASPX") << "{{datosrecibidos}}";
  std::ofstream(g_dir + "/pages/RECIBIDOSPLANO.ASPX") << "{{statuscode}}|{{datosrecibidos}}|{{programa-id}}";
  put_records(kWeb + "KQ-SESION.DAT", rec::ARCHIVO_SESION, {record(rec::ARCHIVO_SESION, [](Record& s) {
                // The requests open with this same key.
                s.put(rec::sesion::LLAVE, kSession);
                s.put(rec::sesion::OPERADOR, "BNCH");
              })});
  put_records(kWeb + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, {record(rec::ARCHIVO_USUNET, [](Record& u) {
                u.put(rec::usunet::USUARIO, "BENCH");
                u.set(rec::usunet::NUMERO, 1);
                u.put(rec::usunet::SERVIDOR, "BENCH/DATOS");
              })});
  put_records(kCompany + "CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS,
              {record(rec::ARCHIVO_USUARIOS, [](Record& e) {
                e.put(rec::usuarios::LLAVE, "BENCH");
                // Relative to kRoot, and must lead to the third-party file laid just below.
                e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
              })});
  put_records(kCompany + "CONTROL\\KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS,
              {record(rec::ARCHIVO_TERCEROS, [](Record& t) {
                t.set(rec::terceros::NIT, 800130907LL);
                t.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA");
              })});
  std::vector<std::string> patients;
  for (int p = 0; p < 10; ++p)
    patients.push_back(record(rec::ARCHIVO_PACIENTES, [&](Record& r) {
      r.put(rec::pacientes::COD, "10000000" + digits(p, 2));
      r.put(rec::pacientes::TIPO, p % 2 ? "C" : "S");
    }));
  put_records(kCompany + "CONTROL\\KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, patients);
  put_records(kCompany + "CONTROL\\KQ-LOTEF.DAT", rec::ARCHIVO_LOTE_FARM, {record(rec::ARCHIVO_LOTE_FARM, [](Record& l) {
                l.set(rec::lote_farm::COD_LOTE, 1LL);
                l.put(rec::lote_farm::PRODUCTO, "CUM-BENCH");
              })});
  // The other masters, empty: every lookup in them finds nothing.
  for (auto [name, layout] : {std::pair{kRoot + rec::ARCHIVO_CUPS.default_name, &rec::ARCHIVO_CUPS},
                              std::pair{kCompany + "CONTROL\\KQ-GRUPOSER.DAT", &rec::ARCHIVO_GR_SER},
                              std::pair{kCompany + "CONTROL\\KQ-GRUPOINV.DAT", &rec::ARCHIVO_GRUPOS},
                              std::pair{kCompany + "CONTROL\\KQ-MAESART.DAT", &rec::MAESTRO_ARTICULOS},
                              std::pair{kCompany + "CONTROL\\KQ-UNSER.DAT", &rec::ARCHIVO_UNID_SERV},
                              std::pair{kCompany + "CONTROL\\KQ-TABLA.DAT", &rec::ARCHIVO_TABLAS},
                              std::pair{kRoot + "PROG\\DATOS\\KQ-ODEVO.S17", &rec::EVOLUCION_ODONTOLOGIA}})
    put_records(name, *layout, {});
}

void run(benchmark::State& state, const char* module, const std::string& datosh, int size) {
  static PFN_HTTPEXTENSIONPROC loaded[3] = {};
  // Any name other than the first two gets slot 2, so a fourth module needs a slot of its own or
  // it would call whichever module was loaded there first. Loading happens once per slot, outside
  // the timed loop.
  const int slot = std::string(module) == "production-by-service" ? 0 : std::string(module) == "production-summary" ? 1 : 2;
  if (!loaded[slot]) loaded[slot] = bench::load_module(module);
  for (auto _ : state) g_body = bench::call_module(loaded[slot], module, datosh, g_dir + "/pages");
  // Checks the last answer only, untimed. A page whose placeholder was left unfilled also starts
  // with a brace, but it has no "]}" and so stops the run.
  if (g_body.rfind("{", 0) != 0 || g_body.find("]}") == std::string::npos)
    die(std::string(module) + " answered " + g_body.substr(0, 300));
  // The benchmark argument is only an index, so the fit must be given the real size.
  state.SetComplexityN(size);
}

void BM_ProductionByService(benchmark::State& state) {
  const int n = kVoucherSizes[state.range(0)];
  lay_vouchers(n);
  // The period takes in March alone: of 1,000 vouchers, 900 fall inside it.
  run(state, "production-by-service", kSession + "|EMPRESA|\\CONTROL\\|BNCH|99|20240301|20240331|**", n);
  state.counters["vouchers"] = n;
}
BENCHMARK(BM_ProductionByService)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Complexity(benchmark::oN);

void BM_ProductionSummary(benchmark::State& state) {
  const int n = kVoucherSizes[state.range(0)];
  lay_vouchers(n);
  // The fields are positional and ordered differently from production-by-service: the operator
  // BNCH comes last here, not fourth.
  run(state, "production-summary", kSession + "|EMPRESA|\\CONTROL\\|99|20240301|20240331|**|N|**|BNCH", n);
  state.counters["vouchers"] = n;
}
BENCHMARK(BM_ProductionSummary)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Complexity(benchmark::oN);

void BM_DispensedDrugReport(benchmark::State& state) {
  const int n = kInvoiceSizes[state.range(0)];
  lay_invoices(n);
  run(state, "dispensed-drug-report", kSession + "|EMPRESA|\\CONTROL\\|20240301|20240331|0000000099|BNCH", n);
  // Counts invoices, not vouchers: 400 here means 4,000 vouchers read from one class file.
  state.counters["invoices"] = n;
}
BENCHMARK(BM_DispensedDrugReport)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

// g_dir is still empty at this call; lay_out gives it its value.
int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
