// The three agings by activity and the five receivables listings by
// customer (loaded as the host loads them) over 2,000, 4,000 and 8,000
// invoice headers of 5,000 customers, every header taken (state "1", closed and filed
// in the range, a value and two movements).  Each reads every header once
// (the agings and receivables-by-customer also write one work record per
// invoice, invoice-filing-status opens the patients once per invoice), so
// its time follows the headers: the seconds of each should double from one
// size to the next.  The anchor of the same run is a plain read of every
// header in key order on the same file; each aging's time over the anchor's
// tells what it costs beyond reading its headers.  (A header is 20,232
// bytes: the largest root holds some 170 MB under the temp folder while it
// runs, and is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-aging_by_activity_bench
#include <benchmark/benchmark.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/aging_headers.h"
#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-actividad.h"
#include "records/archivo-estados.h"
#include "records/archivo-glosas.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

constexpr int kSizes[] = {2000, 4000, 8000};
constexpr int kCustomers = 5000;
std::string g_dir;
int g_laid = 0;

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

void lay_out() {
  g_dir = bench::lay_bench_root("aging-by-activity-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    c.put(rec::usuarios::TIPO_EMPRESA, "4");
  });
  Record control(rec::REGCONT);
  control.initialize();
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
  // The files the receivables listings open, empty.
  for (const Layout* l : {&rec::ARCHIVO_ESTADOS, &rec::ARCHIVO_GLOSAS, &rec::ARCHIVO_PACIENTES})
    bench::put_records(company(l->default_name), *l, {});
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_ACTIVIDAD.default_name, rec::ARCHIVO_ACTIVIDAD, {});
}

// The invoice headers of the first `count` numbers (added to those laid).
void lay_headers(int count) {
  bench::lay_aging_headers(g_laid, count, kCustomers, Decimal(-5050, 2));
  g_laid = std::max(g_laid, count);
}

void count(benchmark::State& state, int size) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "headers", "us/header");
}

// The anchor: every header read in key order.
void BM_ReadHeaders(benchmark::State& state) {
  const int size = kSizes[state.range(0)];
  lay_headers(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
    const std::string name = company(rec::ARCHIVO_NUMERACION.default_name);
    if (!f.open(name, files::OpenMode::Input).ok()) bench::die("open " + name);
    std::string area(rec::ARCHIVO_NUMERACION.length, ' ');
    while (f.read_next(area.data()).ok()) ++read;
    f.close();
  }
  if (read != size * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size);
}

struct Aging {
  const char* module;
  const char* items;
};
constexpr Aging kAgings[] = {{"aging-with-journal", "\\CONTROL\\|BNCH|20240101|20240630|20240630|**|N|S|S|2024"},
                             {"aging-unapplied-payments", "\\CONTROL\\|BNCH|20240101|20240630|**|S|N|20240101"},
                             {"aging-by-activity", "|BNCH|20240101|20240630|**|S|N"},
                             {"receivables-by-customer",
                              "\\CONTROL\\|BNCH|20240101|20240630|20240630|99|S|S|*|**|S|S|||0|N|N|N"},
                             {"invoice-filing-status", "|20240101|20240630||99|N|*|S|N"},
                             {"customer-invoice-totals", "\\CONTROL\\|20240101|20240630|99|0250"},
                             {"activity-invoice-totals", "\\CONTROL\\|*|20240101|20240630|99|**|2"},
                             {"receivables-list-trial", "\\CONTROL\\|20240101|20240630|20240630"}};

void run(benchmark::State& state, const Aging& a) {
  PFN_HTTPEXTENSIONPROC proc = bench::loaded_module(a.module);
  const int size = kSizes[state.range(0)];
  lay_headers(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|" + a.items;
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, a.module, datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (body.find("000001") == std::string::npos && body.find("\"TOTAL") == std::string::npos) bench::die(std::string(a.module) + ": " + body.substr(0, 300));
  count(state, size);
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  // By size: the anchor, then each aging; the headers laid grow from one size
  // to the next.
  for (int size = 0; size < 3; ++size) {
    benchmark::RegisterBenchmark("BM_ReadHeaders", BM_ReadHeaders)
        ->Arg(size)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const Aging& a : kAgings)
      benchmark::RegisterBenchmark((std::string("BM_") + a.module).c_str(), [a](benchmark::State& s) { run(s, a); })
          ->Arg(size)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  }
  return bench::run_registered(argc, argv, g_dir);
}
