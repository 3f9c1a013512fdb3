// bill-status-report, loaded as the host loads it, over 1,000, 2,000 and
// 4,000 retired headers of 2024 (every payer, admission-date scan), each
// with one voucher in one of the eight class files (spread evenly), a payer
// with its activity and zone, and four movements: per header the object's
// lookups, the voucher-quantity routine (nine files opened and positioned)
// and the credit-note positioning.  Its anchor is the runtime alone reading
// the same headers on the admission-date key and, for each, positioning the
// eight class files on its invoice key.
//
// It should grow linearly: "us/header" level from one size to the next.
// (A header is 20,232 bytes and a voucher 32,760: the largest root holds
// some 215 MB; the root is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-bill_status_report_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/control_record.h"
#include "bench/module_call.h"
#include "records/archivo-actividad.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entregas.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-serv-hosp.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-zonas.h"
#include "records/factura-servicios.h"
#include "records/nota-credito.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

// The sizes must ascend: the root only grows from one size to the next, and each benchmark indexes
// this array with the argument it is registered with, 0 to 2.
constexpr int kSizes[] = {1000, 2000, 4000};
constexpr int kPayers = 40;
const std::string kHeaders = bench::company_file(rec::ARCHIVO_NUMERACION.default_name);

std::string g_dir;
// Headers laid so far, which is also the index of the next one; lay() starts there, so both
// benchmarks of one size share the same files.
int g_laid = 0;

std::string class_file(int d) { return bench::company_file(voucher_class_relative(static_cast<char>('0' + d))); }
std::string key_of(int k) { return "A" + digits(k + 1, 6); }

// Lays the files that do not depend on the size, once. lay_bench_root comes first because it
// configures the root under which the later files are written. The codes must agree with those
// used elsewhere: activity "05" is the payers' group, city "11001" the company's, and service "01"
// the one lay() puts in each header.
void lay_out() {
  g_dir = bench::lay_bench_root("bill-status-report-bench", [](Record& c) {
    c.set(rec::usuarios::NIT, 900123456LL);
    c.put(rec::usuarios::CIUDAD, "11001");
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  bench::lay_control_record("2024", "240315");
  std::vector<std::string> payers;
  for (int k = 0; k < kPayers; ++k) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, 800000000LL + k);
    t.put(rec::terceros::GRUPO, "05");
    t.put(rec::terceros::ZONA, "01");
    payers.emplace_back(t.bytes());
  }
  bench::put_records(bench::company_file(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, payers);
  Record a(rec::ARCHIVO_ACTIVIDAD);
  a.initialize();
  a.put(rec::actividad::CODIGO, "05");
  a.put(rec::actividad::NOMBRE, "SALUD HUMANA");
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_ACTIVIDAD.default_name, rec::ARCHIVO_ACTIVIDAD, {std::string(a.bytes())});
  Record z(rec::ARCHIVO_ZONAS);
  z.initialize();
  z.put(rec::zonas::LLAVE, "101");
  z.put(rec::zonas::DESCRIP, "ZONA NORTE");
  bench::put_records(bench::company_file(rec::ARCHIVO_ZONAS.default_name), rec::ARCHIVO_ZONAS, {std::string(z.bytes())});
  Record c(rec::ARCHIVO_CIUDAD);
  c.initialize();
  c.put(rec::ciudad::CODIGO, "11001");
  c.put(rec::ciudad::NOMBRE, "BOGOTA");
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_CIUDAD.default_name, rec::ARCHIVO_CIUDAD, {std::string(c.bytes())});
  Record s(rec::ARCHIVO_SERV_HOSP);
  s.initialize();
  s.put(rec::serv_hosp::CODIGO, "01");
  s.put(rec::serv_hosp::NOMBRE, "HOSPITALIZACION");
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_SERV_HOSP.default_name, rec::ARCHIVO_SERV_HOSP, {std::string(s.bytes())});
  // An empty list still creates the file, since put_records opens it for output before looping
  // over the records. Lookups in these four files therefore find a file that holds nothing.
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_ENFERMEDAD.default_name, rec::ARCHIVO_ENFERMEDAD, {});
  bench::put_records(bench::company_file(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, {});
  bench::put_records(bench::company_file(rec::ARCHIVO_ENTREGAS.default_name), rec::ARCHIVO_ENTREGAS, {});
  bench::put_records(bench::company_file(rec::NOTA_CREDITO.default_name), rec::NOTA_CREDITO, {});
}

// Brings the root up to `count` headers by adding only those from g_laid on: after 1,000, a call
// for 2,000 writes k = 1000 to 1999. A count already reached returns at once. The benchmarks call
// it before their timed loop, so laying is not measured.
void lay(int count) {
  if (count <= g_laid) return;
  files::close_all();
  // The first batch opens the files for output, which replaces their content; later batches open
  // them for update and keep the earlier records.
  const bool add = g_laid > 0;
  {
    bench::RecordWriter headers(rec::ARCHIVO_NUMERACION, kHeaders, add);
    Record h(rec::ARCHIVO_NUMERACION);
    for (int k = g_laid; k < count; ++k) {
      h.initialize();
      h.put(n::LLAVE_NUM, key_of(k));
      h.put(n::ESTADO_NUM, "1");
      h.set(n::NIT_NUM, 800000000LL + k % kPayers);
      h.put(n::IDPAC_NUM, std::string(15, '0'));
      // Month and day cycle separately and the day stops at 28, so each date is valid and inside
      // 2024: k = 13 gives 20240214. The retirement date, on the 28th of the same month, never
      // falls before it.
      h.put(n::FECHA_ING, "2024" + digits(1 + k % 12, 2) + digits(1 + k % 28, 2));
      h.put(n::FECHA_RET, "2024" + digits(1 + k % 12, 2) + "28");
      h.put(n::FECHA_PRE, "2024" + digits(1 + k % 12, 2) + "28");
      h.put(n::SERVIC_NUM, "01");
      h.put(n::FECHA_FACT(1), "2024" + digits(1 + k % 12, 2));
      h.set(n::VLR_FACT(1), Decimal(1000000 + k, 2));
      // Four movements dated the 15th of January to April, odd ones with one code and even ones
      // with the other, with amounts that are negative and grow with m.
      for (int m = 1; m <= 4; ++m) {
        h.put(n::FECHA_ABON(m), "20240" + std::to_string(m) + "15");
        h.put(n::SECU_ABON(m), m % 2 ? "2R000101000" : "GA000202000");
        h.set(n::VLR_ABON(m), Decimal(-1000 * m, 2));
      }
      headers.write(h);
    }
  }
  for (int d = 0; d < 8; ++d) {
    bench::RecordWriter vouchers(rec::FACTURA_SERVICIOS, class_file(d), add);
    Record v(rec::FACTURA_SERVICIOS);
    for (int k = g_laid; k < count; ++k) {
      // Each header's voucher goes to exactly one file, and each file is opened once per batch at
      // the price of passing over the range eight times. For k = 10 it lands in file 2 with key
      // "012000011" and invoice "A000011".
      if (k % 8 != d) continue;
      v.initialize();
      v.put(fs::LLAVE, "01" + std::to_string(d) + digits(k + 1, 6));
      v.put(fs::FACTURA, key_of(k));
      v.put(fs::GRUPO(1), "89");
      for (int l = 1; l <= 3; ++l) v.set(fs::CANT(l), Decimal(100, 2));
      vouchers.write(v);
    }
  }
  // Moved forward only after both loops, which still need the old value as their starting index.
  g_laid = count;
}

void count(benchmark::State& state, int size) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "headers", "us/header");
}

void BM_ReadHeadersAndVoucherPositions(benchmark::State& state) {
  const int size = kSizes[state.range(0)];
  lay(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile headers(rec::ARCHIVO_NUMERACION.spec());
    if (!headers.open(kHeaders, files::OpenMode::Input).ok()) bench::die("open");
    std::vector<std::unique_ptr<files::RecordFile>> vouchers;
    for (int d = 0; d < 8; ++d) {
      vouchers.push_back(std::make_unique<files::RecordFile>(rec::FACTURA_SERVICIOS.spec()));
      if (!vouchers.back()->open(class_file(d), files::OpenMode::Input).ok()) bench::die("open vouchers");
    }
    Record h(rec::ARCHIVO_NUMERACION), v(rec::FACTURA_SERVICIOS);
    h.initialize();
    h.put(n::FECHA_ING, "20240101");
    if (!headers.start(h.data(), 7, files::Relation::GreaterEqual, 0).ok()) bench::die("start");
    // Reads to the end of the file without an upper date, because every header laid is dated in
    // 2024.
    while (headers.read_next(h.data()).successful()) {
      ++read;
      for (auto& f : vouchers) {
        // The key is set again before each start because a successful read_next fills the same
        // record. Only one of the eight files holds the invoice, so a header costs eight
        // positionings and one voucher read.
        v.put(fs::FACTURA, h.get(n::LLAVE_NUM));
        if (f->start(v.data(), 3, files::Relation::Equal, 0).ok()) f->read_next(v.data());
      }
    }
    for (auto& f : vouchers) f->close();
    headers.close();
  }
  // Stops the run if the root held more or fewer headers than `size`, since the time per header
  // divides by that number.
  if (read != static_cast<long long>(size) * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size);
}

void BM_BillStatusReport(benchmark::State& state) {
  // Loaded once for all sizes and outside the timed loop, so load time is not counted.
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("bill-status-report");
  const int size = kSizes[state.range(0)];
  lay(size);
  std::string d = bench::kSessionKey + "|EMPRESA|\\CONTROL\\";
  // Empty items still add their separator, so the items after them keep their place. The two dates
  // span the whole of 2024 and so take in every header laid.
  for (const char* item : {"3", "*", "N", "99", "1", "3", "****", "999999", "", "", "", "", "0", "****", "**", "****",
                           "0", "1", "*****", " ", " ", "N", "20240101", "20241231", "****", "N", "N", ""})
    d += std::string("|") + item;
  std::string body;
  for (auto _ : state) body = bench::call_module(proc, "bill-status-report", d, g_dir + "/pages");
  // Header size - 1 is the last one laid for this size ("A001000" for 1,000), so finding its key
  // shows that the report reached the newest batch.
  if (body.find(key_of(size - 1)) == std::string::npos) bench::die("bill-status-report: " + body.substr(0, 300));
  count(state, size);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the benchmarks run: it sets g_dir, which the module call and the final
  // removal both use.
  lay_out();
  bench::register_at_sizes({{"BM_ReadHeadersAndVoucherPositions", BM_ReadHeadersAndVoucherPositions},
                            {"BM_BillStatusReport", BM_BillStatusReport}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
