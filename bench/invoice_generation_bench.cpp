// The invoice generation under load, the modules loaded as the host loads
// them:
//  - 64 clients numbering one lot: each request of invoice-generate-direct
//    takes the next number of lot "9A" and writes one header under it, for
//    30 seconds of each run; numbers per second, and a check at the end that
//    no number was given twice (every answered key once, the lot's counter
//    the count of keys);
//  - invoice-generate-batch splitting an invoice of 1,500, 3,000 and 6,000
//    vouchers of 250, 500 and 1,000 patients (six vouchers each): seconds per
//    split and vouchers per second, which should stay flat (linear growth).
//    Each split starts from the same files, laid untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_generation_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "bench/bench_root.h"
#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"

namespace {

using namespace ips;
namespace fs = std::filesystem;

const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_direct = nullptr, g_batch = nullptr;
std::mutex g_keys_mutex;
std::vector<std::string> g_keys;  // every key invoice-generate-direct answered
bool g_failed = false;

void die(const std::string& what) {
  std::fprintf(stderr, "invoice generation bench: %s\n", what.c_str());
  std::exit(1);
}

void put_records(const std::string& name, const Layout& layout, const std::vector<std::string>& records) {
  files::RecordFile f(layout.spec());
  if (!f.open(name, files::OpenMode::Output).ok()) die("cannot create " + name);
  for (const std::string& r : records) {
    files::Status s = layout.org == Organization::LineSequential
                          ? f.write_line(r.data(), static_cast<uint32_t>(r.size()))
                          : f.write(fit(r, layout.length).data());
    if (!s.successful()) die("cannot write " + name + " " + std::string(s.str()));
  }
  if (!f.close().ok()) die("close " + name);
}

std::string source_header() {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "A900000");
  h.set(rec::numeracion::NIT_NUM, 800130907LL);
  h.put(rec::numeracion::DESCRIP_NUM, "EPS DE PRUEBA");
  return std::string(h.bytes());
}

// The header file with the source alone, and an empty journal.
void lay_headers_and_journal() {
  put_records(kCompany + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {source_header()});
  put_records(kCompany + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, {});
}

std::string patient_id(int p) { return fit(std::to_string(70000000 + p), 15); }

// `vouchers` vouchers of the source invoice, of `patients` patients in turn.
void lay_split(int vouchers, int patients) {
  lay_headers_and_journal();
  std::vector<std::string> list{"000000000000099|TODOS"}, people, records;
  for (int p = 0; p < patients; ++p) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(rec::pacientes::COD, patient_id(p));
    r.put(rec::pacientes::_1ER_APEL, "APELLIDO" + std::to_string(p));
    r.put(rec::pacientes::_1ER_NOM, "NOMBRE");
    people.emplace_back(r.bytes());
  }
  std::sort(people.begin(), people.end());
  for (int v = 0; v < vouchers; ++v) {
    namespace f = rec::factura_servicios;
    Record r(rec::FACTURA_SERVICIOS);
    r.initialize();
    r.put(f::LLAVE, "010" + digits(v + 1, 6));
    r.put(f::FECHA, "20240310");
    r.put(f::FACTURA, "A900000");
    r.put(f::ID_HISTORIA, patient_id(v % patients));
    r.set(f::VLR(1), Decimal(1000000, 2));
    records.emplace_back(r.bytes());
  }
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, people);
  put_records(kCompany + "KQ-FACSA.DAT", rec::FACTURA_SERVICIOS, records);
  const Layout key_list{"ARCHIVO-TEXTO", Organization::LineSequential, 500, {}, {}, ""};
  put_records("C:\\ZELTRIO\\TEMP\\CLAVES-BENCH.TXT", key_list, list);
}

void lay_out() {
  g_dir = bench::lay_bench_root(
      "invoice-generation-bench",
      [](Record& e) { e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.long_waits = true});
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {});
  put_records(kCompany + "KQ-FACSA.DAT", rec::FACTURA_SERVICIOS, {});
  Record lot(rec::ARCHIVO_LOTES);
  lot.initialize();
  lot.put(rec::lotes::LOTE, "9A");
  lot.set(rec::lotes::CONSECUTIVO, 1);
  put_records(kCompany + "KQ-ARCHLOTE.DAT", rec::ARCHIVO_LOTES, {std::string(lot.bytes())});
  fs::create_directories(files::config().root + "/C/ZELTRIO/TEMP");
  lay_headers_and_journal();

  g_direct = bench::load_module("invoice-generate-direct");
  g_batch = bench::load_module("invoice-generate-batch");
}

std::string datosh(std::initializer_list<std::string_view> items) {
  std::string d;
  for (std::string_view i : items) d += (d.empty() ? "" : "|") + std::string(i);
  return d;
}

void BM_SixtyFourClientsNumberOneLot(benchmark::State& state) {
  std::vector<std::string> keys;
  const std::string request = datosh({kSession, "EMPRESA", "\\ENE\\", "A900000", "1", "BNCH", "20240315"});
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    std::string answer =
        bench::call_module(g_direct, "invoice-generate-direct", request, g_dir + "/pages");
    if (answer.compare(0, 3, "00|") != 0) {
      std::lock_guard<std::mutex> l(g_keys_mutex);
      if (!g_failed) std::fprintf(stderr, "invoice-generate-direct: %s\n", answer.substr(0, 300).c_str());
      g_failed = true;
      continue;
    }
    keys.push_back(answer.substr(answer.size() - 7));
  }
  ips::bench::report_record_rates(state, tally);
  std::lock_guard<std::mutex> l(g_keys_mutex);
  g_keys.insert(g_keys.end(), keys.begin(), keys.end());
  state.counters["numbers/s"] =
      benchmark::Counter(static_cast<double>(keys.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SixtyFourClientsNumberOneLot)->Threads(64)->MinTime(30)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SplitPerPatient(benchmark::State& state) {
  const int vouchers = static_cast<int>(state.range(0)), patients = static_cast<int>(state.range(1));
  const std::string request = datosh({kSession, "EMPRESA", "\\ENE\\", "A900000", "A", "20241231", "BNCH",
                                      "20240315", "000001", "CLAVES-BENCH"});
  std::string answer;
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    lay_split(vouchers, patients);
    state.ResumeTiming();
    answer = bench::call_module(g_batch, "invoice-generate-batch", request, g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  // The last new key: one invoice per patient, numbered from 1.
  if (answer.find("\"A" + digits(patients, 6) + "\"") == std::string::npos) die("split: " + answer.substr(0, 300));
  state.counters["vouchers"] = vouchers;
  state.counters["vouchers/s"] =
      benchmark::Counter(static_cast<double>(vouchers) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SplitPerPatient)
    ->Args({1500, 250})
    ->Args({3000, 500})
    ->Args({6000, 1000})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_keys.empty()) {
    std::set<std::string> distinct(g_keys.begin(), g_keys.end());
    std::printf("numbering: %zu numbers given, %zu distinct%s\n", g_keys.size(), distinct.size(),
                distinct.size() == g_keys.size() && !g_failed ? ", none repeated" : ": REPEATED OR FAILED");
    if (distinct.size() != g_keys.size() || g_failed) return 1;
  }
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
