// formulary-build over article masters of 5,000, 10,000 and 20,000 articles,
// all of them drugs of the formulary's groups: a first build that writes
// every entry, and a rebuild that reads and renames every one.  The anchor
// of the same run is the same work done with the record runtime alone (the
// master walked in key order, each entry read by key and written).  Each
// size reports milliseconds, microseconds an article (level when the cost
// is linear) and the record rates beside the runtime's (bench/record_rates.h).
// One size's files are on disk at a time (some 170 MB under /tmp at the
// largest).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-housekeeping_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "platform/files/record_file.h"
#include "records/archivo-pos.h"
#include "records/maestro-articulos.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
using bench::die;
using bench::put_records;
namespace a = rec::maesart;

constexpr int kSizes[] = {5000, 10000, 20000};
const char* const kGroups[] = {"PO", "MQ", "NP"};
const std::string kArticles = bench::kCompanyRoot + "CONTROL\\KQ-MAESART.DAT";
const std::string kFormulary = bench::kDataRoot + std::string(rec::ARCHIVO_POS.default_name);

std::string article(int k) {
  Record r(rec::MAESTRO_ARTICULOS);
  r.initialize();
  r.put(0, 18, std::string("0") + kGroups[k % 3] + digits(k, 11) + "  00");
  r.put(a::ART_DESCRIPCION, "ARTICULO " + digits(k, 8));
  r.put(a::ART_REFERENCIA, "ATC-N02BE" + digits(k % 100, 6));
  return std::string(r.bytes());
}

int g_laid = 0;
void lay_articles(int n) {
  if (g_laid == n) return;
  std::vector<std::string> records;
  for (int k = 0; k < n; ++k) records.push_back(article(k));
  put_records(kArticles, rec::MAESTRO_ARTICULOS, records);
  files::close_all();
  g_laid = n;
}
void empty_formulary() {
  put_records(kFormulary, rec::ARCHIVO_POS, {});
  files::close_all();
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_build = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "articles", "us/article"); }

// The anchor: the master walked, each entry read by key and written.
void BM_RuntimeWalkReadWrite(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_articles(n);
  for (auto _ : state) {
    state.PauseTiming();
    empty_formulary();
    state.ResumeTiming();
    files::RequestScope scope;
    files::RecordFile art(rec::MAESTRO_ARTICULOS.spec()), pos(rec::ARCHIVO_POS.spec());
    if (!art.open(kArticles, files::OpenMode::Input).ok() || !pos.open(kFormulary, files::OpenMode::InputOutput).ok())
      die("open");
    std::string area(rec::MAESTRO_ARTICULOS.length, ' '), entry(rec::ARCHIVO_POS.length, ' ');
    int written = 0;
    if (art.start(area.data(), 0, files::Relation::GreaterEqual, 0).successful())
      while (art.read_next(area.data()).successful()) {
        entry.replace(0, 13, area, 1, 13);
        if (pos.read(entry.data(), 0).ok()) continue;
        entry.replace(13, 50, area, 33, 50);
        if (pos.write(entry.data()).successful()) ++written;
      }
    art.close();
    pos.close();
    if (written != n) die("the anchor wrote " + std::to_string(written));
  }
  count(state, n);
}

void run_build(benchmark::State& state, bool fresh) {
  const int n = kSizes[state.range(0)];
  lay_articles(n);
  if (!fresh) {
    empty_formulary();
    bench::call_module(g_build, "formulary-build", bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"}),
                       g_dir + "/pages");
  }
  bench::RecordTally tally;
  std::string answer;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      empty_formulary();
      state.ResumeTiming();
    }
    answer = bench::call_module(g_build, "formulary-build",
                                bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"}), g_dir + "/pages");
  }
  if (answer.find("Procesio Terminado") == std::string::npos) die("the build answered " + answer.substr(0, 300));
  bench::report_record_rates(state, tally);
  count(state, n);
}
void BM_FormularyBuild(benchmark::State& state) { run_build(state, true); }
void BM_FormularyRebuild(benchmark::State& state) { run_build(state, false); }

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("housekeeping-bench", [](Record&) {});
  g_build = bench::load_module("formulary-build");
  bench::register_at_sizes({{"BM_RuntimeWalkReadWrite", &BM_RuntimeWalkReadWrite}, {"BM_FormularyBuild", &BM_FormularyBuild}, {"BM_FormularyRebuild", &BM_FormularyRebuild}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
