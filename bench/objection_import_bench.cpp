// The glosa file import over 5,000, 10,000 and 20,000 rows: the modules
// objection-file-validate and objection-file-commit loaded as the host loads
// them.  The rows are of 250, 500 and 1,000 invoices (one patient each,
// twenty reasons an invoice), every row passing every check, so the
// validation writes one work record per row and the commit makes one glosa
// per invoice with twenty lines and twenty details.  Each size is one run of
// each step on fresh glosa files; a run reports seconds and rows per second,
// which should stay level from one size to the next (the cost linear in the
// rows).  The "x runtime" counter sets each run against the record runtime's
// own rates measured in the same run.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-objection_import_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/detalle-glosas.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

constexpr int kRows[] = {5000, 10000, 20000};
constexpr int kReasons = 20;
const std::string kPatient = "000000001234567";
std::string g_dir;
std::string g_body;
int g_laid = 0;  // invoices laid

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

void lay_out() {
  g_dir = bench::lay_bench_root("objection-import-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  Record control(rec::REGCONT);
  control.initialize();
  control.set(rec::regcont::ANO, 24);
  bench::put_records(company(rec::REGCONT.default_name), rec::REGCONT, {std::string(control.bytes())});
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, kPatient);
  bench::put_records(company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, {std::string(p.bytes())});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800100100LL);
  bench::put_records(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  std::vector<std::string> reasons;
  for (int r = 0; r < kReasons; ++r) {
    Record m(rec::ARCHIVO_MOTIVOS_GLOSA);
    m.initialize();
    m.put(rec::motivos_glosa::CODIGO, digits(101 + r, 3));
    reasons.emplace_back(m.bytes());
  }
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_MOTIVOS_GLOSA.default_name, rec::ARCHIVO_MOTIVOS_GLOSA, reasons);
  std::filesystem::create_directories(files::config().root + "/C/ZELTRIO/TEMP");
}

// The invoices of `rows` rows (added to those laid), fresh glosa files and
// the glosa file of those rows.
void lay_rows(int rows) {
  const int invoices = rows / kReasons;
  if (invoices > g_laid) {
    files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
    const std::string name = company(rec::ARCHIVO_NUMERACION.default_name);
    if (!f.open(name, g_laid ? files::OpenMode::InputOutput : files::OpenMode::Output).ok()) bench::die("open " + name);
    Record h(rec::ARCHIVO_NUMERACION);
    for (int k = g_laid; k < invoices; ++k) {
      h.initialize();
      h.put(n::LLAVE_NUM, "A" + digits(k + 1, 6));
      h.put(n::ESTADO_NUM, "1");
      h.set(n::NIT_NUM, 800100100LL);
      h.put(n::IDPAC_NUM, kPatient);
      h.put(n::CUFE_NUM, "CUFE");
      h.put(n::FECHA_FACT(1), "202401");
      h.set(n::VLR_FACT(1), Decimal(10000000, 2));
      const files::Status st = f.write(h.data());
      if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write " + name);
    }
    if (!f.close().ok()) bench::die("close " + name);
    g_laid = invoices;
  }
  bench::put_records(company(rec::ARCHIVO_GLOSAS.default_name), rec::ARCHIVO_GLOSAS, {});
  bench::put_records(company(rec::DETALLE_GLOSAS.default_name), rec::DETALLE_GLOSAS, {});
  std::ofstream out(files::config().root + "/C/ZELTRIO/TEMP/GLOSAS.CSV", std::ios::binary | std::ios::trunc);
  out << "MES,ANO,FECHA\r\n";
  for (int k = 0; k < invoices; ++k)
    for (int r = 0; r < kReasons; ++r)
      out << "ENERO,2024,05/03/2024,06/03/2024,,,,,REF,A," << k + 1 << ",,1234567,,,,,,,GLOSA DE PRUEBA,"
          << 101 + r << ",1000,,,,,FIN,\r\n";
}

PFN_HTTPEXTENSIONPROC module(int which) {
  static PFN_HTTPEXTENSIONPROC procs[2] = {};
  static const char* names[2] = {"objection-file-validate", "objection-file-commit"};
  if (!procs[which]) procs[which] = bench::load_module(names[which]);
  return procs[which];
}

std::string g_work_name;

void rows_counters(benchmark::State& state, int rows) {
  state.counters["rows"] = rows;
  state.counters["rows/s"] = benchmark::Counter(double(rows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_validate(benchmark::State& state) {
  const int rows = kRows[state.range(0)];
  lay_rows(rows);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|BNCH|GLOSAS.CSV|0800100100|1";
  bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(module(0), "objection-file-validate", datosh, g_dir + "/pages");
  bench::report_record_rates(state, tally);
  const size_t at = g_body.find("NOMBRE_TEM\":\"");
  // Every row passes: the only error object is the blank closing one.
  if (at == std::string::npos || g_body.find("MENSAJE_ERROR") != g_body.rfind("MENSAJE_ERROR"))
    bench::die(g_body.substr(0, 400));
  g_work_name = g_body.substr(at + 13, 18);
  rows_counters(state, rows);
}

void BM_commit(benchmark::State& state) {
  const int rows = kRows[state.range(0)];
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + g_work_name + "|1|20240401|BNCH";
  bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(module(1), "objection-file-commit", datosh, g_dir + "/pages");
  bench::report_record_rates(state, tally);
  if (g_body.find("\"INFO\"") == std::string::npos || g_body.find("statuscode") != std::string::npos)
    bench::die(g_body.substr(0, 400));
  rows_counters(state, rows);
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_validate", BM_validate}, {"BM_commit", BM_commit}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
