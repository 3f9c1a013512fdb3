// attended-patient-export over a month of 1,000, 2,000 and 4,000 vouchers
// with three lines each in the company's voucher file, loaded as the host
// loads it.  Each voucher is read once, selected, looked up (patient,
// invoice, care unit, professional, specialty, procedures) and written as
// three 5,000-character lines of the export file, so the seconds should
// double from one size to the next.  The anchor of the same run is a plain
// read of the month's vouchers in date order.  (A voucher is 32,760 bytes
// and an export line 5,000: the largest root holds some 190 MB; each export
// file is removed after its run and the root at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-attended_file_export_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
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

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kVouchers[] = {1000, 2000, 4000};
std::string g_dir;
int g_vouchers = 0;

std::string company(std::string_view relative) { return bench::company_file(relative); }

void lay_out() {
  g_dir = bench::lay_bench_root("attended-file-export-bench", [](Record& r) {
    r.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    r.put(rec::usuarios::TIPO_EMPRESA, "5");
  });
  for (const Layout* l : {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_GR_SER,
                          &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_UNID_SERV,
                          &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_NACIMIENTOS,
                          &rec::ARCHIVO_ETNIAS, &rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES})
    bench::put_records(company(l->default_name), *l, {});
  for (const Layout* l : {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ATC,
                          &rec::ARCHIVO_PAISES_RIPS, &rec::ARCHIVO_CIUDAD, &rec::ARCHIVO_OCUPACIONES})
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
  files::RecordFile out(rec::FACTURA_SERVICIOS.spec());
  const std::string name = company(rec::FACTURA_SERVICIOS.default_name);
  if (!out.open(name, g_vouchers ? files::OpenMode::InputOutput : files::OpenMode::Output).ok()) bench::die("open " + name);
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
    for (int n = 1; n <= 3; ++n) {
      v.put(fs::ART(n), "89020" + digits(n, 1) + "000000     ");
      v.set(fs::CANT(n), Decimal(100, 2));
      v.set(fs::VLR(n), Decimal(100060 + k, 2));
    }
    const files::Status st = out.write(v.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write voucher");
  }
  if (!out.close().ok()) bench::die("close");
  g_vouchers = count;
}

void BM_ReadVouchers(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    if (!f.open(company(rec::FACTURA_SERVICIOS.default_name), files::OpenMode::Input).ok()) bench::die("open");
    std::string area(rec::FACTURA_SERVICIOS.length, ' ');
    area.replace(9, 8, "20240301");
    if (f.start(area.data(), 2, files::Relation::GreaterEqual, 8).ok())
      while (f.read_next(area.data()).successful()) ++read;
    f.close();
  }
  if (read != size * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  bench::count_per_record(state, size, "vouchers", "us/voucher");
}

// Removes the export files the runs left (each some tens of MB).
void remove_exports() {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(g_dir))
    if (e.path().extension() == ".JSON") found.push_back(e.path());
  for (const auto& p : found) std::filesystem::remove(p);
}

void BM_Export(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("attended-patient-export");
  const std::string datosh = bench::datosh(
      {bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "*", "20240301", "20240331", " ", "**", "*", " ", " ", " ", "99",
       "**", "***", "*", "**", "****", "9999", "****", " ", " ", "1", "99", "99", "**", "1", "S", "**", "*", "**", "*",
       "S", "*", "***", "BNCH"});
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, "attended-patient-export", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (body.size() != 29 || body.compare(0, 5, "BNCH_") != 0) bench::die("attended-patient-export: " + body.substr(0, 300));
  uintmax_t bytes = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(g_dir))
    if (e.path().extension() == ".JSON") bytes += e.file_size();
  if (bytes < static_cast<uintmax_t>(size) * 3 * 2857) bench::die("the export file is short: " + std::to_string(bytes));
  remove_exports();
  bench::count_per_record(state, size, "vouchers", "us/voucher");
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReadVouchers", BM_ReadVouchers}, {"BM_attended-patient-export", BM_Export}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
