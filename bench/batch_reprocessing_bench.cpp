// batch-bill-reconsolidation, loaded as the host loads it, over the first
// 2,500, 5,000 and 10,000 of 10,000 drug vouchers of 30 lines each (class 0,
// invoice prefix C, 25 vouchers a day): every voucher is posted to the
// journal (31 lines: one per article account and its receivable), issued
// from stock (30 movements, each item-day settled) and checked for its
// movements, and gets its progress object.  Each run is a first issue on
// empty movement and balance files (laid again, untimed, before it); the
// journal keeps the lines of the runs before, which each posting replaces.
// The time should grow linearly with the vouchers (the "fit" of the family
// O(N)); the counters give vouchers and stock movements per second.  A
// second family runs the batch again over vouchers it has just issued.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-batch_reprocessing_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "bench/posting_masters.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-grupos.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-transacc.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-invent.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kVouchers = 10000;
constexpr int kSizes[] = {2500, 5000, 10000};
constexpr int kPerDay = 25;
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_batch = nullptr;

std::string article_number(int line) { return "BENCH" + digits(line, 8); }
// The date of voucher n (1-based): 25 vouchers a day from 1 January 2020,
// on months of 28 days.
std::string voucher_date(int n) {
  const int d = (n - 1) / kPerDay;
  return digits(2020 + d / 336, 4) + digits(1 + (d / 28) % 12, 2) + digits(1 + d % 28, 2);
}

void lay_out() {
  g_dir = bench::lay_bench_root("batch-reprocessing-bench", [](Record& c) {
    c.set(rec::usuarios::NIT, 900123456LL);
    c.put(rec::usuarios::TIPO_EMPRESA, "3");
    c.put(rec::usuarios::DIVIDE_HONORARIOS, "N");
    c.put(rec::usuarios::INVENTARIO, "S");
    c.put(rec::usuarios::MANEJA_LOTES, "N");
  });
  Record r(rec::REGCONT);
  r.initialize();
  r.set(rec::regcont::ANO_CONTROL, 2020);
  r.put(rec::regcont::FECHA_CONTROL, "200101");
  bench::put_records(kControl + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(r.bytes())});
  bench::put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, {});
  Record tar(rec::ARCHIVO_TARIFAS);
  tar.initialize();
  tar.put(rec::tarifas::COD, "CL");  // the cash agreement of prefix C
  bench::put_records(kControl + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, {std::string(tar.bytes())});
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "C000001");
  h.put(rec::numeracion::CONVENIO_NUM, "01");
  h.put(rec::numeracion::ESTADO_NUM, "1");
  h.set(rec::numeracion::NIT_NUM, 800111222LL);
  h.put(rec::numeracion::FECHA_ING, "20200101");
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  bench::put_group_and_payer(kControl);
  bench::put_empty_catalogues(kControl);
  bench::put_records(kControl + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {});
  bench::put_records(kControl + "KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, {});
  bench::put_records(kControl + "KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, {});

  // The thirty drugs, each on an account of its own, their group and the
  // transaction types of issues and returns.
  std::vector<std::string> articles;
  for (int l = 1; l <= fs::kItemLines; ++l) {
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(rec::maesart::ART_CODIGO, "0MQ" + article_number(l) + "01");
    a.put(rec::maesart::ART_DESCRIPCION, "ARTICULO " + article_number(l));
    a.put(rec::maesart::ART_CUENTA, "413505" + digits(l, 5));
    a.set(rec::maesart::ART_COSTO_ULTIMO, Decimal(12000, 2));
    a.put(rec::maesart::ART_FECHA_ULT_COMPRA, "20200101");
    articles.emplace_back(a.bytes());
  }
  bench::put_records(kControl + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, articles);
  Record g(rec::ARCHIVO_GRUPOS);
  g.initialize();
  g.put(rec::grupos::LLAVE, "0MQ");
  g.put(rec::grupos::DESCRIP, "MEDICAMENTOS");
  g.put(rec::grupos::OPC_LOTE, "N");
  bench::put_records(kControl + "KQ-GRUPOINV.DAT", rec::ARCHIVO_GRUPOS, {std::string(g.bytes())});
  std::vector<std::string> types;
  for (const char* code : {"201", "121"}) {
    Record t(rec::ARCHIVO_TRANSACC);
    t.initialize();
    t.put(rec::transacc::CODIGO, code);
    t.put(rec::transacc::VALOR_PROPIO, "N");
    t.put(rec::transacc::CON_VENTA, "S");
    t.put(rec::transacc::ES_COMPRA, "N");
    types.emplace_back(t.bytes());
  }
  bench::put_records(kControl + "KQ-TRANSINV.DAT", rec::ARCHIVO_TRANSACC, types);

  std::vector<std::string> vouchers;
  vouchers.reserve(kVouchers);
  for (int n = 1; n <= kVouchers; ++n) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, "010" + digits(n, 6));
    v.put(fs::FECHA, voucher_date(n));
    v.put(fs::FACTURA, "C000001");
    v.set(fs::NIT, 800111222LL);
    v.put(fs::COSTO, "01  ");
    v.put(fs::OPER_ELAB, "BNCH");
    for (int l = 1; l <= fs::kItemLines; ++l) {
      v.put(fs::ALM(l), "ALM01");
      v.put(fs::GRUPO(l), "MQ");
      v.put(fs::COD_ART(l), article_number(l));
      v.put(fs::CLASE_ART(l), "01");
      v.set(fs::CANT(l), Decimal(100, 2));
      v.set(fs::VLR(l), Decimal(30000 + 100 * l + n % 100, 2));
    }
    vouchers.emplace_back(v.bytes());
  }
  const std::string company = bench::kCompanyRoot.substr(0, bench::kCompanyRoot.size() - 1);
  for (char d = '0'; d <= '7'; ++d)
    bench::put_records(company + voucher_class_relative(d), rec::FACTURA_SERVICIOS,
                       d == '0' ? vouchers : std::vector<std::string>{});
  g_batch = bench::load_module("batch-bill-reconsolidation");
}

// The list of `size` vouchers issued: the opening line, one object per
// voucher, none of them without movements ("3M").
void check_answer(const std::string& body, int size) {
  size_t objects = 0;
  for (size_t at = 0; (at = body.find("\"LLAVEFACT\":\"01", at)) != std::string::npos; ++at) ++objects;
  if (body.rfind("{\"RECONSOLIDA\":[", 0) != 0 || objects != static_cast<size_t>(size) ||
      body.find("\"ESTADO\":\"3M\"") != std::string::npos)
    bench::die("batch-bill-reconsolidation: " + std::to_string(objects) + " objects: " + body.substr(0, 300));
}

void BM_BatchBillReconsolidation(benchmark::State& state) {
  const int size = kSizes[state.range(0)];
  const std::string datosh =
      bench::kSessionKey + "|EMPRESA|\\CONTROL\\|C|" + voucher_date(1) + "|" + voucher_date(size);
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    bench::put_records(kControl + "KQ-MOVINV.DAT", rec::MOVIMIENTO_INVENT, {});
    bench::put_records(kControl + "KQ-SALDO.DAT", rec::ARCHIVO_SALDOS, {});
    state.ResumeTiming();
    body = bench::call_module(g_batch, "batch-bill-reconsolidation", datosh, g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  check_answer(body, size);
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["vouchers/s"] = benchmark::Counter(1.0 * size * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["movements/s"] =
      benchmark::Counter(1.0 * size * fs::kItemLines * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchBillReconsolidation)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

// A second run over vouchers already issued: each removed movement has its
// item's balance rebuilt from every movement of the item (the stock rules'
// rebuild), so with thirty articles shared by every voucher the run grows
// with the square of the vouchers; 100, 200 and 400 vouchers, the first run
// untimed.
constexpr int kRerunSizes[] = {100, 200, 400};

void BM_BatchBillReconsolidationAgain(benchmark::State& state) {
  const int size = kRerunSizes[state.range(0)];
  const std::string datosh =
      bench::kSessionKey + "|EMPRESA|\\CONTROL\\|C|" + voucher_date(1) + "|" + voucher_date(size);
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    bench::put_records(kControl + "KQ-MOVINV.DAT", rec::MOVIMIENTO_INVENT, {});
    bench::put_records(kControl + "KQ-SALDO.DAT", rec::ARCHIVO_SALDOS, {});
    bench::call_module(g_batch, "batch-bill-reconsolidation", datosh, g_dir + "/pages");
    state.ResumeTiming();
    body = bench::call_module(g_batch, "batch-bill-reconsolidation", datosh, g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  check_answer(body, size);
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["vouchers/s"] = benchmark::Counter(1.0 * size * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchBillReconsolidationAgain)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oNSquared);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
