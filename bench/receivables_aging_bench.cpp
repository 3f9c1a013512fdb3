// The four receivables agings (loaded as the host loads them) over 25,000,
// 50,000 and 100,000 invoice headers of 500 customers, every header taken
// (state "1", dated in the range, filed, a value and two postings).  Each
// aging reads every header once and writes one work record per invoice (the
// entity and compact agings one per group), so its time follows the headers:
// the seconds of each aging should double from one size to the next.  The
// journal aging runs without its detail items (its totals only).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-receivables_aging_bench
#include <benchmark/benchmark.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/aging_headers.h"
#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

constexpr int kSizes[] = {25000, 50000, 100000};
constexpr int kCustomers = 500;
std::string g_dir;
int g_laid = 0;
std::string g_body;

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

void lay_out() {
  g_dir = bench::lay_bench_root("receivables-aging-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    c.put(rec::usuarios::TIPO_EMPRESA, "4");
  });
  Record control(rec::REGCONT);
  control.initialize();
  control.set(rec::regcont::ANO_CONTROL, 2024);
  bench::put_records(company(rec::REGCONT.default_name), rec::REGCONT, {std::string(control.bytes())});
  std::vector<std::string> parties;
  for (int k = 0; k < kCustomers; ++k) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800000000LL + k);
    t.put(rec::terceros::NOMBRE, "CLIENTE " + std::to_string(k));
    t.set(rec::terceros::GRUPO, 21 + k % 19);
    parties.emplace_back(t.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, parties);
  Record m(rec::ARCHIVO_MAESTROS);
  m.clear();
  m.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key("14092000001"));
  m.put(rec::maestros::PRESUPUESTO, "410201");
  bench::put_records(company(rec::ARCHIVO_MAESTROS.default_name), rec::ARCHIVO_MAESTROS, {std::string(m.bytes())});
}

// The invoice headers of the first `count` numbers (added to those laid).
void lay_headers(int count) {
  bench::lay_aging_headers(g_laid, count, kCustomers, Decimal(-5000, 2));
  g_laid = std::max(g_laid, count);
}

void run(benchmark::State& state, const char* module, const std::string& items) {
  static PFN_HTTPEXTENSIONPROC procs[4] = {};
  static const char* names[4] = {"receivables-aging-journal", "receivables-aging-account", "receivables-aging-entity",
                                 "receivables-aging-compact"};
  int which = 0;
  while (std::string(names[which]) != module) ++which;
  if (!procs[which]) procs[which] = bench::load_module(module);
  const int size = kSizes[state.range(0)];
  lay_headers(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|BNCH|" + items;
  ips::bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(procs[which], module, datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("TOTAL GENERAL") == std::string::npos && g_body.find("Plan obligatorio") == std::string::npos)
    bench::die(std::string(module) + ": " + g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["headers"] = size;
  state.counters["headers/s"] = benchmark::Counter(double(size) * state.iterations(), benchmark::Counter::kIsRate);
}

struct Aging {
  const char* module;
  const char* items;
};
constexpr Aging kAgings[] = {{"receivables-aging-journal", "20240101|20240630|99|**|N|S|N"},
                             {"receivables-aging-account", "20240101|20240630|**|N|99|S|N"},
                             {"receivables-aging-entity", "20240101|20240630|**"},
                             {"receivables-aging-compact", "20240101|20240630|**"}};

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  // By size, then by aging: the headers laid grow from one size to the next.
  for (int size = 0; size < 3; ++size)
    for (const Aging& a : kAgings)
      benchmark::RegisterBenchmark((std::string("BM_") + a.module).c_str(),
                                   [a](benchmark::State& s) { run(s, a.module, a.items); })
          ->Arg(size)
          ->Iterations(1)
          ->Unit(benchmark::kSecond)
          ->UseRealTime();
  return bench::run_registered(argc, argv, g_dir);
}
