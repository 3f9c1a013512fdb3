// The per-line invoice prints (invoice-print-contract, -branch, -diagnosis,
// -drug-lots and -physician, loaded as the host loads them) of invoices of
// 100, 250 and 500 vouchers of 30 lines each, spread over the voucher files
// of classes 0, 3 and 5: first with nothing else in the files, then with
// 200,000 vouchers of other invoices around them.  Every format reads each
// file from the invoice's key to its first voucher of another invoice, so
// its time follows the invoice (the "fit" of each run should be O(N) in the
// invoice's vouchers) and stays the same beside the 200,000 others.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_print_formats_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "frame/voucher_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kInvoiceSizes[] = {100, 250, 500};
constexpr int kOthers = 200000;
const char kClasses[] = {'0', '3', '5'};

std::string g_dir;
// The formats and the items that follow the invoice key.
struct Format {
  const char* name;
  const char* options;
  PFN_HTTPEXTENSIONPROC call = nullptr;
};
Format g_formats[] = {{"invoice-print-contract", "|S"},
                      {"invoice-print-branch", "|    "},
                      {"invoice-print-diagnosis", ""},
                      {"invoice-print-drug-lots", "|    "},
                      {"invoice-print-physician", "| "}};
std::string g_body;
bool g_others_laid = false;

std::string invoice_of(int size) { return "A" + digits(size, 6); }

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

Record voucher(char cls, long long number, const std::string& invoice) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::SUC, "01");
  v.put(fs::CL, std::string(1, cls));
  v.set(fs::NRO, number);
  v.put(fs::FECHA, "20240310");
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 800130907LL);
  v.put(fs::ID_HISTORIA, digits(1000 + number % 50, 15));
  v.put(fs::MED_OTR, "0000001234");
  for (int i = 1; i <= 30; ++i) {
    v.put(fs::ALM(i), "FAR01");
    v.put(fs::ART(i), cls == '0' ? "MQ" + digits(i, 13) + "01" : "89" + digits(i, 4));
    v.set(fs::CANT(i), Decimal(100, 2));
    v.set(fs::VLR(i), Decimal(100000 + i, 2));
  }
  return v;
}

// The invoices' vouchers, each in the file of its class, numbered apart.
void lay_invoices() {
  std::vector<std::string> files[8];
  long long number = 1;
  for (int size : kInvoiceSizes)
    for (int k = 0; k < size; ++k, ++number) {
      char cls = kClasses[k % 3];
      files[cls - '0'].emplace_back(voucher(cls, number, invoice_of(size)).bytes());
    }
  for (int d = 0; d < 8; ++d)
    bench::put_records(company(voucher_file_relative(std::string("00") + char('0' + d))), rec::FACTURA_SERVICIOS,
                       files[d]);
}

// 200,000 vouchers of other invoices, before and after the printed ones.
void lay_others() {
  if (g_others_laid) return;
  for (int d = 0; d < 8; ++d) {
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    if (!f.open(company(voucher_file_relative(std::string("00") + char('0' + d))), files::OpenMode::Extend).ok())
      bench::die("extend");
    for (int k = 0; k < kOthers / 8; ++k) {
      const std::string invoice = (k % 2 ? "B" : "0") + digits(k, 6);
      Record v = voucher(static_cast<char>('0' + d), 100000 + k, invoice);
      files::Status s = f.write(v.data());
      if (!s.ok() && s != files::status::kDuplicateAlt) bench::die("write " + std::string(s.str()));
    }
    f.close();
  }
  g_others_laid = true;
}

void lay_out() {
  g_dir = bench::lay_bench_root("invoice-print-formats-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  std::vector<std::string> headers;
  for (int size : kInvoiceSizes) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, invoice_of(size));
    h.set(rec::numeracion::NIT_NUM, 800130907LL);
    headers.emplace_back(h.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  for (auto [name, layout] : {std::pair{company("\\CONTROL\\KQ-ARCHTER.DAT"), &rec::ARCHIVO_TERCEROS},
                              std::pair{company("\\CONTROL\\KQ-PACIE.DAT"), &rec::ARCHIVO_PACIENTES},
                              std::pair{company(rec::MAESTRO_ARTICULOS.default_name), &rec::MAESTRO_ARTICULOS},
                              std::pair{company(rec::ARCHIVO_LOTE_FARM.default_name), &rec::ARCHIVO_LOTE_FARM},
                              std::pair{company(rec::ARCHIVO_TABLAS.default_name), &rec::ARCHIVO_TABLAS},
                              std::pair{company(rec::ARCHIVO_TARIFAS.default_name), &rec::ARCHIVO_TARIFAS},
                              std::pair{company(rec::ARCHIVO_PROFESIONALES.default_name), &rec::ARCHIVO_PROFESIONALES},
                              std::pair{company(rec::ARCHIVO_GR_SER.default_name), &rec::ARCHIVO_GR_SER},
                              std::pair{bench::kDataRoot + rec::ARCHIVO_CIUDAD.default_name, &rec::ARCHIVO_CIUDAD},
                              std::pair{bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, &rec::ARCHIVO_CUPS},
                              std::pair{bench::kDataRoot + rec::ARCHIVO_ESPECIALIDAD.default_name,
                                        &rec::ARCHIVO_ESPECIALIDAD}})
    bench::put_records(name, *layout, {});
  lay_invoices();
  for (Format& f : g_formats) f.call = bench::load_module(f.name);
}

void BM_InvoicePrintFormat(benchmark::State& state) {
  const Format& f = g_formats[state.range(0)];
  const int size = kInvoiceSizes[state.range(1)];
  if (state.range(2)) lay_others();
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + invoice_of(size) + f.options;
  for (auto _ : state) g_body = bench::call_module(f.call, f.name, datosh, g_dir + "/pages");
  size_t lines = 0;
  for (char c : g_body) lines += c == '\n';
  // One answer line per voucher line (a third of the vouchers are drugs,
  // which the contract format prints as one line each), the opening, the
  // closing object and "]}".
  if (lines < static_cast<size_t>(size)) bench::die(std::string(f.name) + ": " + g_body.substr(0, 300));
  state.SetLabel(f.name);
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["others"] = static_cast<double>(state.range(2) ? kOthers : 0);
}
// Each format over the three invoice sizes, alone and beside the others.
BENCHMARK(BM_InvoicePrintFormat)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}, {0}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InvoicePrintFormat)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}, {1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
  return 0;
}
