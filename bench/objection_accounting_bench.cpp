// The glosa accounting of a period (objection-accounting-post) over 750,
// 1,500 and 3,000 glosas of as many invoices, into a journal that holds ten
// entries of another period per glosa: every glosa is read, its accepted
// line selected into the work file and listed; the period's glosa entries
// are taken out and each invoice's eight lines written again with its
// header's payment entry.  Each run does the same work again (it takes out
// what the run before wrote), so the seconds should double from one size to
// the next.  The sizes are kept small for the shared disk (the largest root
// holds about 250 MB).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-objection_accounting_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "platform/common/settings.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace g = rec::glosas;
namespace mv = rec::movimiento_diario;

constexpr int kSizes[] = {750, 1500, 3000};
constexpr int kOtherEntries = 10;  // journal entries of another period per glosa
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";
std::string g_dir;
std::string g_body;

void lay_masters() {
  Record c(rec::REGCONT);
  c.initialize();
  c.put(rec::regcont::FECHA_CONTROL, "210301");
  bench::put_records(kControl + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(c.bytes())});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800123456LL);
  t.put(rec::terceros::NOMBRE, "EPS DEL BANCO DE PRUEBAS");
  t.set(rec::terceros::GRUPO, 10LL);
  bench::put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  bench::put_records(kControl + "KQ-AR-GLOSA2.DAT", rec::DETALLE_GLOSAS, {});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHMOTG.DAT", rec::ARCHIVO_MOTIVOS_GLOSA, {});
}

std::string invoice(int k) { return "A" + digits(k + 1, 6); }

// `count` glosas of as many invoices, each with an accepted state-2 line and
// a split of two entries, their headers, and a journal of another period.
void lay_period(int count) {
  std::vector<std::string> glosas, headers, journal;
  Record r(rec::ARCHIVO_GLOSAS);
  Record h(rec::ARCHIVO_NUMERACION);
  Record j(rec::MOVIMIENTO_DIARIO);
  for (int k = 0; k < count; ++k) {
    r.initialize();
    r.put(g::LLAVE, "2021" + digits(k + 1, 6));
    r.set(g::NIT, 800123456LL);
    r.put(g::CTA_PACIENTE, invoice(k) + "1012345678");
    r.put(g::FECHA, "20210301");
    r.set(g::ESTADO, 2);
    r.put(g::MOTIVO(1), "122");
    r.put(g::FECHARESP(1, 2), "20210310");
    r.set(g::VLRGLOSA(1, 2), Decimal(100000, 2));
    r.set(g::VLRACEPT(1, 2), Decimal(30000, 2));
    r.set(g::VLRRESPU(1, 2), Decimal(70000, 2));
    r.set(g::CTACONTAB(1), 15);
    r.put(g::COSTO(1), "0101");
    r.set(g::VLRCONTAB(1), Decimal(20000, 2));
    r.set(g::CTACONTAB(2), 10);
    r.put(g::COSTO(2), "0102");
    r.set(g::VLRCONTAB(2), Decimal(10000, 2));
    glosas.emplace_back(r.bytes());
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, invoice(k));
    h.put(rec::numeracion::FECHA_RET, "20210305");
    h.put(rec::numeracion::ANO_PRE, "2021");
    h.put(rec::numeracion::MES_PRE, "03");
    headers.emplace_back(h.bytes());
    for (int e = 0; e < kOtherEntries; ++e) {
      j.initialize();
      j.put(mv::CUENTA, "13012506010");
      j.set(mv::NIT, 800123456LL);
      j.put(mv::DOCUMENTO, invoice(k));
      j.put(mv::FECHA, "2002" + digits(1 + e, 2));
      j.put(mv::COMPROBANTE, (e % 2 ? "G" : "5") + invoice(k) + "02" + std::string(1, static_cast<char>('A' + e)));
      j.set(mv::VALOR, Decimal(-(100000 + k), 2));
      journal.emplace_back(j.bytes());
    }
  }
  bench::put_records(kControl + "KQ-AR-GLOSA.DAT", rec::ARCHIVO_GLOSAS, glosas);
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  bench::put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, journal);
}

void BM_objection_accounting_period(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("objection-accounting-post");
  const int size = kSizes[state.range(0)];
  lay_period(size);
  const std::string datosh =
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "20210301", "20210331", "210315", "BNCH"});
  ips::bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(proc, "objection-accounting-post", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("]}]}") == std::string::npos) bench::die(g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["glosas"] = size;
  state.counters["glosas/s"] = benchmark::Counter(double(size) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_objection_accounting_period)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("objection-accounting-bench", [](Record& e) {
    e.set(rec::usuarios::NIT, 900123456LL);
    e.put(rec::usuarios::TIPO_EMPRESA, "5");
    e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  settings::set("glosa-control-companies", "900123456");
  lay_masters();
  return bench::run_registered(argc, argv, g_dir);
}
