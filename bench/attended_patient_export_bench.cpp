// attended-patient-export-two over a month of 1,000, 2,000 and 4,000
// vouchers with five lines each in the eight class files, loaded as the host
// loads it.  Each voucher is read once, selected, looked up (patient,
// invoice, payer, care unit, professional, specialty) and answered as five
// rows of four lines, so the seconds should double from one size to the
// next.  The anchor of the same run is a plain read of the vouchers of the
// month in date order over the eight files.  (A voucher is 32,760 bytes: the
// largest root holds some 135 MB, and is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-attended_patient_export_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/class_vouchers.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-etnias.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-zonas.h"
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
  g_dir = bench::lay_bench_root("attended-patient-export-bench", [](Record& r) {
    r.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    r.put(rec::usuarios::TIPO_EMPRESA, "5");
  });
  for (const Layout* l : {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_GR_SER,
                          &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_UNID_SERV,
                          &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_NACIMIENTOS,
                          &rec::ARCHIVO_ETNIAS, &rec::ARCHIVO_ZONAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES})
    bench::put_records(company(l->default_name), *l, {});
  for (const Layout* l : {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ATC,
                          &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_PAISES_RIPS, &rec::ARCHIVO_CIUDAD,
                          &rec::ARCHIVO_OCUPACIONES})
    bench::put_records(bench::kDataRoot + l->default_name, *l, {});
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000000070100001");
  p.put(rec::pacientes::_1ER_APEL, "RODRIGUEZ");
  bench::put_records(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, {std::string(p.bytes())});
}

void lay_vouchers(int count) {
  if (count <= g_vouchers) return;
  files::close_all();
  bench::ClassVoucherWriter out(g_vouchers == 0);
  Record v(rec::FACTURA_SERVICIOS);
  for (int k = g_vouchers; k < count; ++k) {
    const int cl = 2 + k % 6;  // procedure classes 2 to 7
    v.initialize();
    v.put(fs::LLAVE, "01" + std::to_string(cl) + digits(k + 1, 6));
    v.put(fs::FECHA, "202403" + digits(1 + k % 28, 2));
    v.put(fs::FECHA_ING_ESTAD, "202403" + digits(1 + k % 28, 2));
    v.put(fs::FACTURA, "E" + digits(k / 8 + 1, 6));
    v.put(fs::ID_HISTORIA, "000000070100001");
    v.put(fs::ESPEC_ELAB, "250");
    for (int n = 1; n <= 5; ++n) {
      v.put(fs::ART(n), "89020" + digits(n, 1) + "000000     ");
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

void BM_Export(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("attended-patient-export-two");
  const std::string datosh = bench::datosh(
      {bench::kSessionKey, "EMPRESA", "\\CONTROL\\", " ", "*", "20240301", "20240331", " ", "**", "*", " ", " ", " ", "99",
       "**", "***", "*", "**", "****", "9999", "****", " ", " ", "1", "99", "99", "**", "1", "S", "**", "*", "**", "*",
       "S", "*", "***"});
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, "attended-patient-export-two", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (body.find("Radicacion_Cuentas") == std::string::npos || body.find("RODRIGUEZ") == std::string::npos)
    bench::die("attended-patient-export-two: " + body.substr(0, 300));
  bench::count_per_record(state, size, "vouchers", "us/voucher");
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReadVouchers", BM_ReadVouchers}, {"BM_attended-patient-export-two", BM_Export}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
