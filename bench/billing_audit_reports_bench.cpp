// operator-voucher-count-report and division-charge-totals-report (loaded
// as the host loads them) over a month of 1,500, 3,000 and 6,000 imaging
// vouchers of 20 operators, five procedure lines each.  Both walk the month's
// vouchers once on a date key and add each voucher (or each of its lines)
// into their work file, so their seconds should double from one size to the
// next.  The anchor of the same run is a plain read of every voucher in date
// order on the same file; each report's time over the anchor's tells what it
// costs beyond reading its vouchers.  (A voucher is 32,760 bytes: the
// largest root holds some 200 MB under the temp folder while it runs, and is
// removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-billing_audit_reports_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kSizes[] = {1500, 3000, 6000};
constexpr int kOperators = 20;
std::string g_dir;
int g_laid = 0;

std::string company(std::string_view relative) { return bench::company_file(relative); }

void lay_out() {
  g_dir = bench::lay_bench_root("billing-audit-reports-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  for (const Layout* l : {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_UNID_SERV,
                          &rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_GR_SER, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS,
                          &rec::ARCHIVO_DIVISION})
    bench::put_records(company(l->default_name), *l, {});
  bench::put_records(bench::company_file("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, {});
  std::vector<std::string> cups;
  for (int k = 0; k < 5; ++k) {
    Record c(rec::ARCHIVO_CUPS);
    c.initialize();
    c.put(rec::cups::LLAVE, "87000" + std::to_string(k) + "000000");
    c.put(rec::cups::DIV1, k % 2 ? "D1" : "  ");
    cups.emplace_back(c.bytes());
  }
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, cups);
  std::vector<std::string> ops;
  for (int k = 0; k < kOperators; ++k) {
    Record o(rec::ARCHIVO_RESTRICCION);
    o.initialize();
    o.put(rec::restriccion::OPERADOR, "OP" + digits(k, 2));
    o.put(rec::restriccion::NOMBRE, "OPERADOR " + std::to_string(k));
    ops.emplace_back(o.bytes());
  }
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHREST.KQ", rec::ARCHIVO_RESTRICCION, ops);
}

// The vouchers of March 2024 up to `count` (added to those laid).
void lay_vouchers(int count) {
  if (count <= g_laid) return;
  files::close_all();
  files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
  const std::string name = company("\\CONTROL\\KQ-FACSA.DAT");
  if (!f.open(name, g_laid ? files::OpenMode::InputOutput : files::OpenMode::Output).ok()) bench::die("open " + name);
  Record v(rec::FACTURA_SERVICIOS);
  for (int k = g_laid; k < count; ++k) {
    v.initialize();
    v.put(fs::LLAVE, "013" + digits(k + 1, 6));
    const std::string date = "202403" + digits(1 + k % 28, 2);
    v.put(fs::FECHA, date);
    v.put(fs::FECHA_ING_ESTAD, date);
    v.put(fs::FACTURA, "E" + digits(k / 3 + 1, 6));
    v.set(fs::NIT, 800000000LL + k % 50);
    v.put(fs::ID_HISTORIA, digits(k % 500, 15));
    v.put(fs::OPER_ELAB, "OP" + digits(k % kOperators, 2));
    v.put(fs::UNSERV, "02");
    for (int n = 1; n <= 5; ++n) {
      v.put(fs::ART(n), "87000" + std::to_string(n - 1) + "000000   00");
      v.set(fs::VLR(n), Decimal(100000 + k, 2));
    }
    files::Status st = f.write(v.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write " + name);
  }
  if (!f.close().ok()) bench::die("close " + name);
  g_laid = count;
}

void count(benchmark::State& state, int size) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "vouchers", "us/voucher");
}

// The anchor: every voucher read in date order.
void BM_ReadVouchers(benchmark::State& state) {
  const int size = kSizes[state.range(0)];
  lay_vouchers(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    const std::string name = company("\\CONTROL\\KQ-FACSA.DAT");
    if (!f.open(name, files::OpenMode::Input).ok()) bench::die("open " + name);
    std::string area(rec::FACTURA_SERVICIOS.length, ' ');
    area.replace(9, 8, "        ");
    if (!f.start(area.data(), 2, files::Relation::GreaterEqual, 8).ok()) bench::die("start");
    while (f.read_next(area.data()).successful()) ++read;
    f.close();
  }
  if (read != size * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size);
}

struct Report {
  const char* module;
  const char* fields;
  const char* expect;
};
constexpr Report kReports[] = {
    {"operator-voucher-count-report",
     "admin_w=BNCH&fecha_inicial=202403&fecha_final=202403&tipo_operador_w=1&tipo_fact_w=*&pago_w=*&fact_w=N"
     "&operador_w=****&prefijo_w=*&numero_w=0&nit_w=99&unidad_w=**",
     "NR_COMPROBANTE"},
    {"division-charge-totals-report",
     "admin_w=BNCH&fecha_inicial=202403&fecha_final=202403&operador_w=****&tipo_w=*&grupo_w=**&codigo_w=*"
     "&prefijo_w=*&cliente_w=99&medico_w=99&sucursal_w=**",
     "GRAN TOTAL"},
};

void run(benchmark::State& state, const Report& r) {
  PFN_HTTPEXTENSIONPROC proc = bench::loaded_module(r.module);
  const int size = kSizes[state.range(0)];
  lay_vouchers(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\";
  std::string body;
  for (auto _ : state) body = bench::call_module(proc, r.module, datosh, g_dir + "/pages", r.fields);
  if (body.find(r.expect) == std::string::npos) bench::die(std::string(r.module) + ": " + body.substr(0, 300));
  count(state, size);
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  for (int size = 0; size < 3; ++size) {
    benchmark::RegisterBenchmark("BM_ReadVouchers", BM_ReadVouchers)
        ->Arg(size)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const Report& r : kReports)
      benchmark::RegisterBenchmark((std::string("BM_") + r.module).c_str(), [r](benchmark::State& s) { run(s, r); })
          ->Arg(size)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  }
  return bench::run_registered(argc, argv, g_dir);
}
