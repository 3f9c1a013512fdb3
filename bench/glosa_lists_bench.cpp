// The glosa statistics (objection-statistics) and the glosa list
// (objection-list) over 1,500, 3,000 and 6,000 glosas of March 2021 on 50
// invoices, and the glosas by cost centre (objection-cost-centre-report)
// over 2,000, 4,000 and 8,000 invoice headers of March, one in ten with a
// glosa: every glosa (every header) is read, so the seconds should double
// from one size to the next (the "us/glosa" and "us/header" counters stay
// level).  The sizes are kept small for the shared disk (the largest root
// holds about 170 MB).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-glosa_lists_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "records/archivo-costo.h"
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

// Times three report modules over generated glosas and invoice headers, at three sizes each. main
// lays the root and the small master files once; each benchmark then lays the data set for its
// size and hands its request to run, which times the calls and checks the answer. Two kinds of
// data set share the same glosa and header files, so laying one replaces the other, and g_laid
// remembers which is in place. Laying comes before the timed loop and stays out of the measured
// time.
constexpr int kGlosaSizes[] = {1500, 3000, 6000};
constexpr int kHeaderSizes[] = {2000, 4000, 8000};
constexpr int kInvoices = 50;
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";
std::string g_dir;
std::string g_body;
// Holds kind and count, such as "glosas 3000" or "headers 4000". The kind is needed because the
// two sets differ in content even at equal counts.
std::string g_laid;  // what the glosa and header files hold now

std::string invoice(int k) { return "A" + digits(k + 1, 6); }

// These records supply the codes that the glosas and headers refer to: payer 800123456, reason
// "122" and cost centre "0101". Neither data set rewrites them, so one call serves the whole run.
void lay_masters() {
  Record c(rec::REGCONT);
  c.initialize();
  bench::put_records(kControl + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(c.bytes())});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800123456LL);
  t.put(rec::terceros::NOMBRE, "EPS DEL BANCO DE PRUEBAS");
  bench::put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  Record m(rec::ARCHIVO_MOTIVOS_GLOSA);
  m.initialize();
  m.put(rec::motivos_glosa::CODIGO, "122");
  m.put(rec::motivos_glosa::DESCRIPCION, "TARIFAS");
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHMOTG.DAT", rec::ARCHIVO_MOTIVOS_GLOSA,
                     {std::string(m.bytes())});
  Record cc(rec::ARCHIVO_COSTO);
  cc.initialize();
  cc.put(rec::costo::CODIGO, "0101");
  cc.put(rec::costo::NOMBRE, "URGENCIAS");
  bench::put_records(kControl + "KQ-ARCHCOS.DAT", rec::ARCHIVO_COSTO, {std::string(cc.bytes())});
  bench::put_records(kControl + "KQ-AR-GLOSA2.DAT", rec::DETALLE_GLOSAS, {});
}

// Builds glosa k against one of the first `invoices` headers, wrapping round when k passes that
// number. With 50 invoices, k = 50 returns to "A000001" but keeps its own key, "2021000051".
Record glosa(int k, int invoices) {
  Record r(rec::ARCHIVO_GLOSAS);
  r.initialize();
  r.put(g::LLAVE, "2021" + digits(k + 1, 6));
  r.set(g::NIT, 800123456LL);
  r.put(g::CTA_PACIENTE, invoice(k % invoices) + digits(1000000000LL + k, 15));
  // The remainder keeps the day between 01 and 28, so each date is a valid one in March.
  r.put(g::FECHA, "202103" + digits(k % 28 + 1, 2));
  r.put(g::FECHARECEP, "20210301");
  r.put(g::FECHARESP2, "20210325");
  r.set(g::ESTADO, 4);
  for (int line = 1; line <= 3; ++line) {
    // The third line's reason, "498", has no record in the reasons file laid above, while the
    // first two lines' does.
    r.put(g::MOTIVO(line), line == 3 ? "498" : "122");
    r.set(g::VLRGLOSA(line, 1), Decimal(100000, 2));
    for (int state : {2, 4}) {
      r.put(g::FECHARESP(line, state), state == 2 ? "20210310" : "20210325");
      r.set(g::VLRGLOSA(line, state), Decimal(100000, 2));
      r.set(g::VLRACEPT(line, state), Decimal(30000, 2));
      r.set(g::VLRRESPU(line, state), Decimal(50000, 2));
    }
  }
  r.set(g::CTACONTAB(1), 1);
  r.put(g::COSTO(1), "0101");
  // 900.00, equal to the 300.00 accepted on each of the three lines in one state.
  r.set(g::VLRCONTAB(1), Decimal(90000, 2));
  return r;
}

void lay_headers(int count) {
  bench::RecordWriter w(rec::ARCHIVO_NUMERACION, kControl + "KQ-NUMER.DAT");
  Record h(rec::ARCHIVO_NUMERACION);
  for (int k = 0; k < count; ++k) {
    // The same record is reused, so it is reset on each pass before its fields are filled.
    h.initialize();
    h.put(n::LLAVE_NUM, invoice(k));
    h.set(n::NIT_NUM, 800123456LL);
    h.put(n::DESCRIP_NUM, "EPS DEL BANCO DE PRUEBAS");
    h.put(n::FECHA_PRE, "202103" + digits(k % 28 + 1, 2));
    h.set(n::VLR_FACT(1), Decimal(1000000, 2));
    w.write(h);
  }
}

// `count` glosas over 50 invoices, with their headers.
void lay_glosa_set(int count) {
  const std::string what = "glosas " + std::to_string(count);
  if (g_laid == what) return;
  // The headers' writer goes out of scope inside this call, before the glosas' writer is made.
  lay_headers(kInvoices);
  bench::RecordWriter w(rec::ARCHIVO_GLOSAS, kControl + "KQ-AR-GLOSA.DAT");
  for (int k = 0; k < count; ++k) w.write(glosa(k, kInvoices));
  // Set after the last write, so that a later call for the same set can return early.
  g_laid = what;
}

// `count` headers, one in ten with a glosa.
void lay_header_set(int count) {
  const std::string what = "headers " + std::to_string(count);
  if (g_laid == what) return;
  lay_headers(count);
  bench::RecordWriter w(rec::ARCHIVO_GLOSAS, kControl + "KQ-AR-GLOSA.DAT");
  // Passing count as the number of invoices leaves k unwrapped, so each glosa belongs to header k
  // and shares its day. For 2,000 headers this writes 200 glosas, on "A000001", "A000011" and so
  // on.
  for (int k = 0; k < count; k += 10) w.write(glosa(k, count));
  g_laid = what;
}

void run(benchmark::State& state, const char* module, const std::string& datosh, int size, const char* unit) {
  PFN_HTTPEXTENSIONPROC proc = bench::load_module(module);
  for (auto _ : state) g_body = bench::call_module(proc, module, datosh, g_dir + "/pages");
  if (g_body.find("]}") == std::string::npos) bench::die(g_body.substr(0, 300));
  state.SetComplexityN(size);
  // The string_view makes this compare text; two plain char pointers would compare addresses.
  bench::count_per_record(state, size, std::string_view(unit) == "us/glosa" ? "glosas" : "headers", unit);
}

void BM_objection_statistics(benchmark::State& state) {
  // range(0) is an index from 0 to 2 set by DenseRange, not the size itself.
  const int size = kGlosaSizes[state.range(0)];
  lay_glosa_set(size);
  run(state, "objection-statistics",
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "2", "N", "1", "99", "20210301", "20210331", ""}),
      size, "us/glosa");
}
BENCHMARK(BM_objection_statistics)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

void BM_objection_list(benchmark::State& state) {
  const int size = kGlosaSizes[state.range(0)];
  lay_glosa_set(size);
  run(state, "objection-list",
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "1", "S", "20210301", "20210331"}), size,
      "us/glosa");
}
BENCHMARK(BM_objection_list)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

void BM_objection_cost_centre_report(benchmark::State& state) {
  const int size = kHeaderSizes[state.range(0)];
  lay_header_set(size);
  // The size passed is the number of headers, not of glosas, so the time per record is spread over
  // the headers laid.
  run(state, "objection-cost-centre-report", bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "202103"}),
      size, "us/header");
}
BENCHMARK(BM_objection_cost_centre_report)->DenseRange(0, 2)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The root has to exist before lay_masters writes into it, and the user record must name the
  // same payer file that lay_masters fills.
  g_dir = bench::lay_bench_root("glosa-lists-bench", [](Record& e) {
    e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  lay_masters();
  return bench::run_registered(argc, argv, g_dir);
}
