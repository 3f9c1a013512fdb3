// unit-voucher-query's collection over a month of 1,000, 2,000 and 4,000
// vouchers of three lines each in the class files 2 to 7, loaded as the host
// loads it.  Each voucher is read once, looked up (professional, payer) and
// each line added to the work file by key (a read and a write or rewrite),
// then the work file is read back and answered, so the seconds should
// double from one size to the next.  The anchor of the same run is a plain
// read of the month's vouchers over the eight files in date order.  (A
// voucher is 32,760 bytes: the largest root holds some 135 MB, and is
// removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-unit_voucher_query_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/class_vouchers.h"
#include "bench/module_call.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kVouchers[] = {1000, 2000, 4000};
std::string g_dir;
int g_vouchers = 0;

std::string company(std::string_view relative) { return bench::company_file(relative); }

void lay_out() {
  g_dir = bench::lay_bench_root("unit-voucher-query-bench", [](Record& r) {
    r.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  for (const Layout* l : {&rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS,
                          &rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES})
    bench::put_records(company(l->default_name), *l, {});
  for (const Layout* l : {&rec::ARCHIVO_CUPS, &rec::ARCHIVO_ESPECIALIDAD})
    bench::put_records(bench::kDataRoot + l->default_name, *l, {});
}

void lay_vouchers(int count) {
  if (count <= g_vouchers) return;
  files::close_all();
  bench::ClassVoucherWriter out(g_vouchers == 0);
  Record v(rec::FACTURA_SERVICIOS);
  for (int k = g_vouchers; k < count; ++k) {
    const int cl = 2 + k % 6;
    v.initialize();
    v.put(fs::LLAVE, "01" + std::to_string(cl) + digits(k + 1, 6));
    v.put(fs::FECHA, "202403" + digits(1 + k % 28, 2));
    v.put(fs::FACTURA, "E" + digits(k / 8 + 1, 6));
    v.set(fs::NIT, 800111222LL);
    v.set(fs::MED_OTR, static_cast<long long>(100 + k % 50));
    v.put(fs::ESPEC_ELAB, "250");
    v.put(fs::UNSERV, k % 2 ? "01" : "02");
    for (int n = 1; n <= 3; ++n) {
      v.put(fs::ART(n), "8902" + digits(k % 40, 2) + digits(n, 1) + "00000     ");
      v.set(fs::CANT(n), Decimal(100, 2));
      v.set(fs::VLR(n), Decimal(100060 + k, 2));
    }
    out.write(v);
  }
  out.close();
  g_vouchers = count;
}

void BM_ReadVouchers(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  long long read = 0;
  for (auto _ : state) read += bench::read_class_vouchers_from("20240301");
  if (read != size * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  bench::count_per_record(state, size, "vouchers", "us/voucher");
}

void BM_Query(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("unit-voucher-query");
  const std::string datosh =
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "4", "1", "0", "*", "*", " ", " ", "99", "*", "99",
                     "20240301", "20240331", "**", "*", "S", "****", "***", "99", "**", "BNCH"});
  std::string body;
  for (auto _ : state) body = bench::call_module(proc, "unit-voucher-query", datosh, g_dir + "/pages");
  if (body.find("CODMEDIC") == std::string::npos || body.find("0000000149") == std::string::npos)
    bench::die("unit-voucher-query: " + body.substr(0, 300));
  bench::count_per_record(state, size, "vouchers", "us/voucher");
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReadVouchers", BM_ReadVouchers}, {"BM_unit-voucher-query", BM_Query}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
