// The objection state batch over 1,250, 2,500 and 5,000 objections of
// 500, 1,000 and 2,000 invoices (two or three objections an invoice, one
// patient each, dated over the control year): the module
// objection-state-batch loaded as the host loads it, one run ("2") per
// iteration.  Each objection hands its invoice over to the linked state
// update, which walks the invoice's objections and rewrites its header (the
// six-digit objection numbers make every header count as changed), so a run
// costs one call per objection; a run reports seconds and objections per
// second, and the fit of the time to the number of objections (it should be
// O(N)).  The objections of a size are laid before its runs, untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-objection_batch_bench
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
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-glosas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/regcont.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = std::filesystem;
namespace g = rec::glosas;

struct Size {
  int objections, invoices;
};
constexpr Size kSizes[] = {{1250, 500}, {2500, 1000}, {5000, 2000}};
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";
const char* const kModule = "objection-state-batch";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_batch = nullptr;
int g_laid = 0;



std::string invoice(int k) { return "A" + digits(k + 1, 6); }

// `n` objections of `invoices` invoices and the invoices' headers.
void lay_objections(const Size& size) {
  if (g_laid == size.objections) return;
  std::vector<std::string> objections, headers;
  for (int i = 0; i < size.objections; ++i) {
    Record r(rec::ARCHIVO_GLOSAS);
    r.initialize();
    r.put(g::LLAVE, "0001" + digits(i + 1, 6));
    r.put(g::CTA_PACIENTE, invoice(i % size.invoices) + fit(digits(1000000 + i / size.invoices, 10), 15));
    const std::string date = "2021" + digits(1 + i % 12, 2) + digits(1 + i % 28, 2);
    r.put(g::FECHA, date);
    r.put(g::RADICACION, "RAD" + digits(i, 6));
    for (int n = 1; n <= 3; ++n) {
      r.put(g::FECHARESP(n, 1), date);
      r.set(g::VLRGLOSA(n, 1), Decimal(10000 + i, 2));
      r.put(g::FECHARESP(n, 2), date);
      r.set(g::VLRACEPT(n, 2), Decimal(1000, 2));
      r.set(g::VLRRESPU(n, 2), Decimal(5000, 2));
    }
    objections.emplace_back(r.bytes());
  }
  for (int k = 0; k < size.invoices; ++k) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, invoice(k));
    headers.emplace_back(h.bytes());
  }
  put_records(kCompany + "KQ-AR-GLOSA.DAT", rec::ARCHIVO_GLOSAS, objections);
  put_records(kCompany + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  g_laid = size.objections;
}

void lay_out() {
  g_dir = bench::lay_bench_root("objection-batch-bench", [](Record& e) { e.set(rec::usuarios::NIT, 900123456LL); });
  Record y(rec::REGCONT);
  y.put(rec::regcont::ANO, "21");
  put_records(kCompany + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(y.bytes())});

  g_batch = bench::load_module(kModule);
}

void BM_ObjectionStateBatch(benchmark::State& state) {
  const Size& size = kSizes[state.range(0)];
  lay_objections(size);
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(g_batch, kModule, kSession + "|EMPRESA|\\CONTROL\\|2", g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (body.find("PROCESO TERMINADO") == std::string::npos) die("the batch answered " + body.substr(0, 300));
  // The walk reached the last invoice: its header carries the objections.
  {
    files::RequestScope scope;
    files::RecordFile headers(rec::ARCHIVO_NUMERACION.spec());
    Record h(rec::ARCHIVO_NUMERACION);
    h.put(rec::numeracion::LLAVE_NUM, invoice(size.invoices - 1));
    if (!headers.open(kCompany + "KQ-NUMER.DAT", files::OpenMode::Input).ok() || !headers.read(h.data()).ok() ||
        h.num(rec::numeracion::GLOSA_NUM).is_zero())
      die("the last invoice's header was not updated");
    headers.close();
  }
  state.SetComplexityN(size.objections);
  state.counters["objections"] = size.objections;
  state.counters["invoices"] = size.invoices;
  state.counters["objections/s"] =
      benchmark::Counter(static_cast<double>(size.objections) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ObjectionStateBatch)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  files::close_all();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
