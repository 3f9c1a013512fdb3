// The glosa totals report (objection-totals-report) and the period answers
// (objection-period-list) over 1,500, 3,000 and 6,000 glosas of March 2021,
// spread over 50 invoices of one payer: every glosa is read in date order;
// the report answers each with its payer, invoice, reason and activity, the
// period list sums three answered lines of each into its work file and
// answers one object per invoice and state.  The seconds should double from
// one size to the next (the "us/glosa" counter stays level).  The sizes are
// kept small for the shared disk (the largest root holds about 160 MB).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-glosa_documents_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "records/archivo-actividad.h"
#include "records/archivo-glosas.h"
#include "records/archivo-motivos-glosa.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/detalle-glosas.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace g = rec::glosas;
namespace n = rec::numeracion;

constexpr int kSizes[] = {1500, 3000, 6000};
constexpr int kInvoices = 50;
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";
std::string g_dir;
std::string g_body;
int g_laid = 0;

std::string invoice(int k) { return "A" + digits(k % kInvoices + 1, 6); }

void lay_masters() {
  Record c(rec::REGCONT);
  c.initialize();
  bench::put_records(kControl + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(c.bytes())});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800123456LL);
  t.put(rec::terceros::NOMBRE, "EPS DEL BANCO DE PRUEBAS");
  t.set(rec::terceros::GRUPO, 10LL);
  bench::put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  Record a(rec::ARCHIVO_ACTIVIDAD);
  a.initialize();
  a.set(rec::actividad::CODIGO, 10LL);
  a.put(rec::actividad::NOMBRE, "SALUD");
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQARCHACT.DAT", rec::ARCHIVO_ACTIVIDAD, {std::string(a.bytes())});
  Record m(rec::ARCHIVO_MOTIVOS_GLOSA);
  m.initialize();
  m.put(rec::motivos_glosa::CODIGO, "122");
  m.put(rec::motivos_glosa::DESCRIPCION, "TARIFAS");
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHMOTG.DAT", rec::ARCHIVO_MOTIVOS_GLOSA,
                     {std::string(m.bytes())});
  bench::put_records(kControl + "KQ-AR-GLOSA2.DAT", rec::DETALLE_GLOSAS, {});
  std::vector<std::string> headers;
  Record h(rec::ARCHIVO_NUMERACION);
  for (int k = 0; k < kInvoices; ++k) {
    h.initialize();
    h.put(n::LLAVE_NUM, invoice(k));
    h.set(n::NIT_NUM, 800123456LL);
    h.set(n::VLR_FACT(1), Decimal(1000000, 2));
    h.put(n::FECHA_ABON(1), "20210320");
    h.set(n::VLR_ABON(1), Decimal(50000, 2));
    headers.emplace_back(h.bytes());
  }
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
}

// `count` glosas dated in March, each with three lines answered in states
// 2 and 4.
void lay_glosas(int count) {
  if (g_laid == count) return;
  bench::RecordWriter w(rec::ARCHIVO_GLOSAS, kControl + "KQ-AR-GLOSA.DAT");
  Record r(rec::ARCHIVO_GLOSAS);
  for (int k = 0; k < count; ++k) {
    r.initialize();
    r.put(g::LLAVE, "2021" + digits(k + 1, 6));
    r.set(g::NIT, 800123456LL);
    r.put(g::CTA_PACIENTE, invoice(k) + digits(1000000000LL + k, 15));
    r.put(g::FECHA, "202103" + digits(k % 28 + 1, 2));
    r.set(g::ESTADO, 4);
    r.put(g::OPERCRE, "BNCH");
    for (int line = 1; line <= 3; ++line) {
      r.put(g::MOTIVO(line), "122");
      r.set(g::VLRGLOSA(line, 1), Decimal(100000, 2));
      for (int state : {2, 4}) {
        r.put(g::FECHARESP(line, state), state == 2 ? "20210310" : "20210325");
        r.set(g::VLRGLOSA(line, state), Decimal(100000, 2));
        r.set(g::VLRACEPT(line, state), Decimal(30000, 2));
        r.set(g::VLRRESPU(line, state), Decimal(50000, 2));
      }
    }
    r.set(g::TOTGLOSA(1), Decimal(300000, 2));
    w.write(r);
  }
  g_laid = count;
}

void run(benchmark::State& state, const char* module, const std::string& datosh) {
  PFN_HTTPEXTENSIONPROC proc = bench::load_module(module);
  const int size = kSizes[state.range(0)];
  lay_glosas(size);
  for (auto _ : state) g_body = bench::call_module(proc, module, datosh, g_dir + "/pages");
  if (g_body.find("]}") == std::string::npos) bench::die(g_body.substr(0, 300));
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "glosas", "us/glosa");
}

void BM_objection_totals_report(benchmark::State& state) {
  run(state, "objection-totals-report",
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "2", "20210301", "20210331", "****"}));
}
BENCHMARK(BM_objection_totals_report)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

void BM_objection_period_list(benchmark::State& state) {
  run(state, "objection-period-list",
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "2", "20210301", "20210301", "20210331", "BNCH"}));
}
BENCHMARK(BM_objection_period_list)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("glosa-documents-bench", [](Record& e) {
    e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  lay_masters();
  return bench::run_registered(argc, argv, g_dir);
}
