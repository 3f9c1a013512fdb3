// The consultation-billing batch over one month of 5,000 and 10,000
// vouchers (one patient for every five vouchers, each patient with two
// folios and three evolutions of the month, one voucher in five with an
// examination on its second line): the module consult-billing-batch loaded
// as the host loads it, one request per run over a freshly laid month.  A
// run reports seconds, vouchers per second and the fit of the time to the
// number of vouchers (it should be O(N)).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-consult_billing_batch_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/module_call.h"
#include "frame/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/evolucion-detallada.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/historia-detallada.h"

namespace {

using namespace ips;
namespace fs = std::filesystem;
namespace f = rec::factura_servicios;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

constexpr int kSizes[] = {5000, 10000};
const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_batch = nullptr;

void die(const std::string& what) {
  std::fprintf(stderr, "consult billing batch bench: %s\n", what.c_str());
  std::exit(1);
}

void put_records(const std::string& name, const Layout& layout, const std::vector<std::string>& records) {
  files::RequestScope scope;
  files::RecordFile file(layout.spec());
  if (!file.open(name, files::OpenMode::Output).ok()) die("cannot create " + name);
  for (const std::string& r : records)
    if (!file.write(r.data()).successful()) die("cannot write " + name);
  if (!file.close().ok()) die("close " + name);
}

std::string patient(int p) { return fit(std::to_string(10000000 + p), 15); }
std::string day(int d) { return "202405" + digits(1 + d % 28, 2); }

// The month of `n` vouchers over n / 5 patients.
void lay_month(int n) {
  int patients = n / 5;
  std::vector<std::string> vouchers, folios, evolutions;
  for (int i = 0; i < n; ++i) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(f::LLAVE, "015" + digits(i + 1, 6));
    v.put(f::FECHA, day(i));
    v.put(f::FACTURA, "A000001");
    v.put(f::ID_HISTORIA, patient(i % patients));
    v.put(f::FECHA_ING_ESTAD, day(i));
    v.put(f::ART(1), "890305");
    if (i % 5 == 0) v.put(f::ART(2), "906317");
    v.put(f::UNSERV, "01");
    vouchers.emplace_back(v.bytes());
  }
  for (int p = 0; p < patients; ++p) {
    for (int k = 0; k < 2; ++k) {
      Record r(rec::HISTORIA_CLINICA);
      r.initialize();
      r.put(h::ID_PACIENTE, patient(p));
      r.put(h::FOLIO, "00" + digits(k + 1, 6));
      r.put(h::DATE, day(p + k * patients));
      r.put(h::TIME, "0800");
      r.put(h::DIAGNOSES, "R51X");
      folios.emplace_back(r.bytes());
      for (int j = 0; j < (k == 0 ? 2 : 1); ++j) {
        Record ev(rec::EVOLUCION_HISTORIA);
        ev.initialize();
        ev.put(e::ID_PACIENTE, patient(p));
        ev.put(e::FOLIO, "00" + digits(k + 1, 6));
        ev.put(e::DATE, day(p + k * patients));
        ev.put(e::TIME, digits(900 + j * 100, 4));
        ev.put(e::KEY_SUFFIX, "0001");
        ev.put(e::TYPE, "1");
        ev.put(e::diagnosis(1), "J00 ");
        ev.put(e::order_item(1), "906317");
        ev.put(e::result_interpretation(1), "3");
        evolutions.emplace_back(ev.bytes());
      }
    }
  }
  put_records(kCompany + "KQ-FACSA.DAT", rec::FACTURA_SERVICIOS, vouchers);
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, folios);
  put_records(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, evolutions);
  files::close_all();
}

void lay_out() {
  char tmpl[] = "/tmp/consult-batch-bench-XXXXXX";
  if (!mkdtemp(tmpl)) die("mkdtemp");
  g_dir = tmpl;
  files::RuntimeConfig c;
  c.root = g_dir + "/root";
  files::configure(c);
  settings::set("test-clock", "20240601080000");
  fs::create_directories(g_dir + "/pages");
  std::ofstream(g_dir + "/pages/RECIBIDOSLISTADO.ASPX") << "{{datosrecibidos}}";
  std::ofstream(g_dir + "/pages/RECIBIDOSPLANO.ASPX")
      << "{\"statuscode\":\"{{statuscode}}\",\"datosrecibidos\":\"{{datosrecibidos}}\",\"programa-id\":\"{{programa-id}}\"}";
  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, kSession);
  s.put(rec::sesion::OPERADOR, "BNCH");
  put_records("D:\\WEB\\MAIN-NOVAL\\DATOS\\KQ-SESION.DAT", rec::ARCHIVO_SESION, {std::string(s.bytes())});
  Record u(rec::ARCHIVO_USUNET);
  u.initialize();
  u.put(rec::usunet::USUARIO, "BENCH");
  u.set(rec::usunet::NUMERO, 1);
  u.put(rec::usunet::SERVIDOR, "BENCH/DATOS");
  put_records("D:\\WEB\\MAIN-NOVAL\\DATOS\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  Record company(rec::ARCHIVO_USUARIOS);
  company.initialize();
  company.put(rec::usuarios::LLAVE, "BENCH");
  put_records(kCompany + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {std::string(company.bytes())});
  for (const char* name : {"KQ-ARCHPROF.DAT", "KQ-PACIE.DAT", "KQ-NUMER.DAT"}) {
    const Layout* layout = name[3] == 'A' ? &rec::ARCHIVO_PROFESIONALES
                           : name[3] == 'P' ? &rec::ARCHIVO_PACIENTES
                                            : &rec::ARCHIVO_NUMERACION;
    put_records(kCompany + name, *layout, {});
  }
  put_records(kData + "KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {});
  put_records(kData + "KQ-DETEVO24.S17", rec::EVOLUCION_DETALLADA, {});
  g_batch = bench::load_module("consult-billing-batch");
}

void BM_ConsultBillingBatch(benchmark::State& state) {
  int n = kSizes[state.range(0)];
  std::string answer;
  for (auto _ : state) {
    state.PauseTiming();
    lay_month(n);
    state.ResumeTiming();
    answer = bench::call_module(g_batch, "consult-billing-batch",
                                kSession + "|EMPRESA|\\CONTROL\\|20240501|20240531| |    ", g_dir + "/pages");
  }
  if (answer.find("PROCESO TERMINADO") == std::string::npos) die("the batch answered " + answer.substr(0, 300));
  state.SetComplexityN(n);
  state.counters["vouchers"] = n;
  state.counters["vouchers/s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConsultBillingBatch)->DenseRange(0, 1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
