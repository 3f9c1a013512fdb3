// The budget income listing with its replacement over a month of 25,000,
// 50,000 and 100,000 journal lines (eight lots of the family "*1", days 1
// to 28): every line is answered, nine lines in nine of ten mapped through
// the account master, the tenth a receivable through its invoice header;
// then the month's budget income of the eight lots is deleted and written
// again (one movement per line).  The pass reads each journal line once and
// the replacement touches each movement twice, so the seconds should double
// from one size to the next.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-budget_income_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/control_record.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-plan-pre.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-pre.h"

namespace {

using namespace ips;
namespace mv = rec::movimiento_diario;

constexpr int kSizes[] = {25000, 50000, 100000};
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";
const char* kLots[] = {"01", "11", "21", "31", "41", "51", "61", "71"};
std::string g_dir;
std::string g_body;

void lay_masters() {
  Record l(rec::ARCHIVO_LOTES);
  std::vector<std::string> lots;
  for (const char* lot : kLots) {
    l.initialize();
    l.put(rec::lotes::LOTE, lot);
    l.put(rec::lotes::PRESUPUESTO, "S");
    l.put(rec::lotes::CODIGO, "01");
    lots.emplace_back(l.bytes());
  }
  bench::put_records(kControl + "KQ-ARCHLOTE.DAT", rec::ARCHIVO_LOTES, lots);
  bench::lay_control_record("2024", "240301");
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800123456LL);
  t.put(rec::terceros::NOMBRE, "EPS DEL BANCO DE PRUEBAS");
  t.set(rec::terceros::GRUPO, 41LL);
  bench::put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  Record m(rec::ARCHIVO_MAESTROS);
  m.initialize();
  m.put(rec::maestros::LLAVE, rec::maestros::auxiliary_key("41050500001"));
  m.put(rec::maestros::PRESUPUESTO, "1010201");
  bench::put_records(kControl + "KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, {std::string(m.bytes())});
  Record p(rec::ARCHIVO_PLAN_PRE);
  p.initialize();
  p.put(rec::plan_pre::LLAVE, "1010201");
  p.put(rec::plan_pre::NOMBRE, "VENTA DE SERVICIOS");
  bench::put_records(bench::kCompanyRoot + "PRE\\KQ-PLANPRE.DAT", rec::ARCHIVO_PLAN_PRE, {std::string(p.bytes())});
  Record n(rec::ARCHIVO_NUMERACION);
  n.initialize();
  n.put(rec::numeracion::LLAVE_NUM, "A000001");
  n.put(rec::numeracion::FECHA_RET, "20240302");
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {std::string(n.bytes())});
  bench::put_records(kControl + "KQ-FACSA.DAT", rec::FACTURA_SERVICIOS, {});
}

// A month of `count` journal lines, and an empty budget movement file.
void lay_journal(int count) {
  std::vector<std::string> lines;
  lines.reserve(count);
  Record j(rec::MOVIMIENTO_DIARIO);
  for (int k = 0; k < count; ++k) {
    j.initialize();
    j.put(mv::CUENTA, k % 10 == 9 ? "13192200001" : "41050500001");
    j.set(mv::NIT, 800123456LL);
    j.put(mv::DOCUMENTO, "A000001");
    j.put(mv::PREFIJO_FACT, "A");
    j.put(mv::FECHA, "2403" + digits(1 + k % 28, 2));
    j.put(mv::LOTE, kLots[k / 28 % 8]);
    j.put(mv::NRO_COMP, digits(k, 6));
    j.put(mv::SECUENCIA, "001");
    j.set(mv::VALOR, Decimal(-(100000 + k), 2));
    j.put(mv::OPERADOR, "BNCH");
    lines.emplace_back(j.bytes());
  }
  bench::put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, lines);
  bench::put_records(bench::kCompanyRoot + "PRE\\KQ-MOVIP.DAT", rec::MOVIMIENTO_PRE, {});
}

void BM_budget_income_replacement(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("budget-income-from-ledger");
  const int size = kSizes[state.range(0)];
  lay_journal(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|3|00|*1|****|BNCH|S";
  ips::bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(proc, "budget-income-from-ledger", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("}]}") == std::string::npos) bench::die(g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["lines"] = size;
  state.counters["lines/s"] = benchmark::Counter(double(size) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_budget_income_replacement)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("budget-income-bench", [](Record& e) {
    e.put(rec::usuarios::TIPO_EMPRESA, "6");
    e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  lay_masters();
  return bench::run_registered(argc, argv, g_dir);
}
