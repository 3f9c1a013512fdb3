// The electronic-invoice document (e-bill-document-build, loaded as the host
// loads it) of an invoice of 2,000 items: one request reads the work file
// twice and answers the header, 2,000 item lines and the totals.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-e_bill_document_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/e_bill_masters.h"
#include "bench/module_call.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-temporal-fe.h"
#include "records/archivo-terceros.h"

namespace {

using namespace ips;
namespace w = rec::temporal_fe;

// Sets both the number of records laid and the items/s figure, so the rate follows the data.
// Descriptions and codes carry the item number in four digits, enough up to 9999.
constexpr int kItems = 2000;
// lay_out writes this path and the request string names it, so both must use the same constant.
const std::string kWorkFile = "C:\\ZELTRIO\\TEMP\\BNCH120000.TEM";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_build = nullptr;
std::string g_body;

// The root already ends in a backslash, so the first character of the relative name is dropped:
// "\CONTROL\KQ-PACIE.DAT" adds "CONTROL\KQ-PACIE.DAT". An empty name would make substr throw.
std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

void lay_out() {
  g_dir = bench::lay_bench_root("e-bill-document-bench", [](Record& c) {
    c.set(rec::usuarios::NIT, 900123456LL);
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    c.put(rec::usuarios::CIUDAD, "11001");
  });
  std::vector<std::string> items;
  for (int i = 1; i <= kItems; ++i) {
    Record x(rec::ARCHIVO_TEMPORAL_FE);
    x.initialize();
    x.put(w::SUC, "01");
    // Every fourth item takes class 0, and below it 19 as its tax rate; the rest take 3 and 0. Of
    // 2,000 items that gives 500 and 1,500, so both kinds are in the document.
    x.set(w::CL, i % 4 == 0 ? 0 : 3);
    x.set(w::NRO_COMP, i);
    x.put(w::FECHA, "20240310");
    x.put(w::PACIENTE, "GOMEZ PEREZ JUAN CARLOS");
    // The same id goes to lay_e_bill_masters below, so the invoice header and its items name one
    // patient.
    x.put(w::ID_PACIENTE, "000001012345678");
    x.put(w::DESCRIPCION, "HEMOGRAMA TIPO IV " + digits(i, 4));
    x.put(w::CODIGO, "9022" + digits(i, 4));
    x.put(w::COD_PROD, "9022" + digits(i, 4));
    x.set(w::CANTIDAD, Decimal(300, 2));
    x.set(w::VALOR, Decimal(2000000 + i, 2));
    x.set(w::PORC_IVA, i % 4 == 0 ? 19 : 0);
    x.put(w::ESPEC, "001");
    x.set(w::MEDICO, 123);
    x.put(w::FECHA_INGRESO, "20240305");
    items.emplace_back(x.bytes());
  }
  bench::put_records(kWorkFile, rec::ARCHIVO_TEMPORAL_FE, items);
  bench::lay_e_bill_masters("000001012345678");
  // These files are laid with no records: they exist, but the patient, professional 123 and city
  // 11001 named above have no entry in them. The city file sits under the data root, the other two
  // under the company.
  for (auto [name, layout] : {std::pair{company("\\CONTROL\\KQ-PACIE.DAT"), &rec::ARCHIVO_PACIENTES},
                              std::pair{company(rec::ARCHIVO_PROFESIONALES.default_name), &rec::ARCHIVO_PROFESIONALES},
                              std::pair{bench::kDataRoot + rec::ARCHIVO_CIUDAD.default_name, &rec::ARCHIVO_CIUDAD}})
    bench::put_records(name, *layout, {});
  g_build = bench::load_module("e-bill-document-build");
}

void BM_EBillDocumentBuild(benchmark::State& state) {
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|    |A000900|" + kWorkFile + "|N|20240315|N";
  for (auto _ : state) g_body = bench::call_module(g_build, "e-bill-document-build", datosh, g_dir + "/pages");
  // Only the last answer is checked, after the timed loop. The text sought is the empty ITEMS
  // entry that closes a list, so an error answer stops the run instead of being reported as a
  // speed.
  if (g_body.find("{\"ITEMS\": \"\"}],") == std::string::npos) bench::die("build: " + g_body.substr(0, 300));
  state.counters["items"] = kItems;
  // The counter takes the items of all passes and the library divides by elapsed time: 10 passes
  // in 0.5 s give 20,000 / 0.5 = 40,000 items/s.
  state.counters["items/s"] = benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EBillDocumentBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
