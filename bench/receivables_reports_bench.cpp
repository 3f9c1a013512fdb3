// The receivables lists by account, by payer and by entity and the invoice
// follow-up report (loaded as the host loads them) over 2,000, 4,000 and
// 8,000 invoice headers of 200 payers, with one glosa for every fifth
// header (400, 800 and 1,600).  Every header is closed, discharged in
// January 2024, filed in February, with a value and two movements; the lists
// by account and entity and the follow-up report take every header, the
// list by payer reads every header and takes one payer's.  Each report reads
// every header once and writes one work record per header it takes, so its
// seconds should double from one size to the next.  The "x runtime" counter
// sets each run against the record runtime's own rates measured in the same
// run.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-receivables_reports_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "platform/files/record_file.h"
#include "records/archivo-entidades.h"
#include "records/archivo-glosas.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

constexpr int kSizes[] = {2000, 4000, 8000};
constexpr int kPayers = 200;
std::string g_dir;
int g_laid = 0;
std::string g_body;

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

void lay_out() {
  g_dir = bench::lay_bench_root("receivables-reports-bench", [](Record& c) {
    c.put(rec::usuarios::TIPO_EMPRESA, "4");
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  Record control(rec::REGCONT);
  control.initialize();
  bench::put_records(company(rec::REGCONT.default_name), rec::REGCONT, {std::string(control.bytes())});
  std::vector<std::string> parties;
  for (int k = 0; k < kPayers; ++k) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800000000LL + k);
    t.put(rec::terceros::NOMBRE, "PAGADOR " + std::to_string(k));
    t.set(rec::terceros::GRUPO, 21 + k % 25);
    t.put(rec::terceros::ENTIDAD, "EPS" + digits(k % 10, 3));
    parties.emplace_back(t.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, parties);
  std::vector<std::string> entities;
  for (int k = 0; k < 10; k += 2) {
    Record e(rec::ARCHIVO_ENTIDADES);
    e.initialize();
    e.put(rec::entidades::CODIGO, "EPS" + digits(k, 3));
    entities.emplace_back(e.bytes());
  }
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_ENTIDADES.default_name, rec::ARCHIVO_ENTIDADES, entities);
  bench::put_records(company(rec::ARCHIVO_MAESTROS.default_name), rec::ARCHIVO_MAESTROS, {});
  bench::put_records(company(rec::ARCHIVO_GLOSAS.default_name), rec::ARCHIVO_GLOSAS, {});
}

// The headers (and every fifth one's glosa) up to `count`, added to those laid.
void lay_headers(int count) {
  if (count <= g_laid) return;
  files::RecordFile headers(rec::ARCHIVO_NUMERACION.spec());
  files::RecordFile glosas(rec::ARCHIVO_GLOSAS.spec());
  const std::string header_name = company(rec::ARCHIVO_NUMERACION.default_name);
  const std::string glosa_name = company(rec::ARCHIVO_GLOSAS.default_name);
  if (!headers.open(header_name, g_laid ? files::OpenMode::InputOutput : files::OpenMode::Output).ok())
    bench::die("open " + header_name);
  if (!glosas.open(glosa_name, files::OpenMode::InputOutput).ok()) bench::die("open " + glosa_name);
  Record h(rec::ARCHIVO_NUMERACION);
  Record o(rec::ARCHIVO_GLOSAS);
  for (int k = g_laid; k < count; ++k) {
    const std::string key = "A" + digits(k, 6);
    const long long payer = 800000000LL + k % kPayers;
    h.initialize();
    h.put(n::LLAVE_NUM, key);
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, payer);
    h.put(n::FECHA_ING, "202401" + digits(1 + k % 28, 2));
    h.put(n::FECHA_RET, "202401" + digits(1 + k % 28, 2));
    h.put(n::FECHA_PRE, "202402" + digits(1 + k % 28, 2));
    h.put(n::FECHA_FACT(1), "202401");
    h.set(n::VLR_FACT(1), Decimal(100000 + k, 2));
    h.put(n::FECHA_ABON(1), "20240301");
    h.put(n::CLASE_ABON(1), "1R");
    h.set(n::VLR_ABON(1), Decimal(-5000, 2));
    h.put(n::FECHA_ABON(2), "20240302");
    h.put(n::CLASE_ABON(2), "GL");
    h.set(n::VLR_ABON(2), Decimal(-1000, 2));
    files::Status st = headers.write(h.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write " + header_name);
    if (k % 5 != 0) continue;
    namespace g = rec::glosas;
    o.initialize();
    o.set(g::LLAVE, k + 1);
    o.set(g::NIT, payer);
    o.put(g::CTA, key);
    o.put(g::FECHA, "202402" + digits(1 + k % 28, 2));
    o.set(g::VLRGLOSA(1, 1), Decimal(2000, 2));
    o.put(g::FECHARESP(1, 2), "20240310");
    o.set(g::VLRACEPT(1, 2), Decimal(500, 2));
    o.set(g::VLRRESPU(1, 2), Decimal(1500, 2));
    st = glosas.write(o.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write " + glosa_name);
  }
  if (!headers.close().ok() || !glosas.close().ok()) bench::die("close");
  g_laid = count;
}

struct Report {
  const char* module;
  const char* items;  // after the session key and the company
  const char* expect;
};
constexpr Report kReports[] = {
    {"receivables-by-account", "\\CONTROL\\|BNCH|20240101|20240630|S|XXXXXX", "G E N E R A L"},
    {"receivables-by-payer", "X|BNCH|20240101|20240630|800000007|S", "G E N E R A L"},
    {"receivables-by-entity", "\\CONTROL\\|BNCH|20240101|20240630|99|S|S", "G E N E R A L"},
    {"invoice-followup-report", "X|BNCH|*|20240101|20240630|20241231|2|99|S|XXXXXX", "GRAN TOTAL"}};

void run(benchmark::State& state, int which) {
  static PFN_HTTPEXTENSIONPROC procs[4] = {};
  const Report& report = kReports[which];
  if (!procs[which]) procs[which] = bench::load_module(report.module);
  const int size = kSizes[state.range(0)];
  lay_headers(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|" + report.items;
  bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(procs[which], report.module, datosh, g_dir + "/pages");
  bench::report_record_rates(state, tally);
  if (g_body.find(report.expect) == std::string::npos) bench::die(std::string(report.module) + ": " + g_body.substr(0, 300));
  state.counters["headers"] = size;
  state.counters["headers/s"] = benchmark::Counter(double(size) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  // By size, then by report: the headers laid grow from one size to the next.
  for (int size = 0; size < 3; ++size)
    for (int which = 0; which < 4; ++which)
      benchmark::RegisterBenchmark((std::string("BM_") + kReports[which].module).c_str(),
                                   [which](benchmark::State& s) { run(s, which); })
          ->Arg(size)
          ->Iterations(1)
          ->Unit(benchmark::kSecond)
          ->UseRealTime();
  return bench::run_registered(argc, argv, g_dir);
}
