// The receivables and receipts flat files: receipts-csv-import over receipts
// files of 300, 600 and 900 lines against 10,000 invoice headers (each line a
// payment of its own invoice: a checking pass, one voucher of a line entry a
// line, every invoice header recording its line), and receivables-csv-load
// over files of 2,500 to 10,000 lines (each line a new invoice header of
// 20,232 bytes; a larger file would pass the shared disk's limit).  The
// modules are loaded as the host loads them and called with one request;
// every size starts from an empty journal, or from empty header and third
// party files.  Seconds, the time a line at each size (level when the cost is
// linear) and the runtime's record rates of the same run.
//
// Run from the build folder: ./bench-receivables_flat_files_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "platform/files/windows_name.h"
#include "records/archivo-lotes.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fsys = std::filesystem;

constexpr int kHeaders = 10000;
const int kReceiptSizes[] = {300, 600, 900};
const int kLoadSizes[] = {2500, 5000, 10000};
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_receipts = nullptr, g_load = nullptr;

std::string local(const std::string& windows_name) {
  std::string path;
  if (!files::map_windows_name(windows_name, &path)) die("no local path for " + windows_name);
  return path;
}

void write_lines(const std::string& windows_name, const std::vector<std::string>& lines) {
  std::string path = local(windows_name);
  fsys::create_directories(fsys::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  for (const std::string& l : lines) out << l << "\r\n";
}

void lay_headers() {
  files::RequestScope scope;
  bench::RecordWriter w(rec::ARCHIVO_NUMERACION, kControl + "KQ-NUMER.DAT");
  Record h(rec::ARCHIVO_NUMERACION);
  for (int i = 0; i < kHeaders; ++i) {
    h.initialize();
    h.put(rec::numeracion::LLAVE, "A" + digits(i + 1, 6));
    h.set(rec::numeracion::NIT_NUM, 900111222LL);
    h.set(at(1914, 14, Kind::Signed, 2), Decimal(100000, 2));
    w.write(h);
  }
}

void lay_out() {
  g_dir = bench::lay_bench_root("receivables-files-bench", [](Record& e) {
    e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  }, {.clock = "20210922101500"});
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 900111222LL);
  t.set(rec::terceros::GRUPO, 22);
  put_records(kControl + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  Record a(rec::ARCHIVO_MAESTROS);
  a.initialize();
  a.put(rec::maestros::CUENTA, "11050500001");
  a.put(rec::maestros::NIVEL, "4");
  put_records(kControl + "KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, {std::string(a.bytes())});
  put_records(kControl + "KQ-ARCHLOTE.DAT", rec::ARCHIVO_LOTES, {});
  for (int n : kReceiptSizes) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("A," + std::to_string(1 + i * (kHeaders / n)) + ",10.00");
    write_lines(bench::kDataRoot + "PLANOS\\RECIBOS-" + std::to_string(n) + ".CSV", lines);
  }
  for (int n : kLoadSizes) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
      lines.push_back("ENTIDAD " + std::to_string(i % 50) + "," + std::to_string(800000000 + i % 50) + "," +
                      std::to_string(i + 1) + ",1500.50,15/03/2021,20/03/2021,5,31/03/2021");
    write_lines("C:\\ZELTRIO\\PLANOS\\CARTERA-" + std::to_string(n) + ".CSV", lines);
  }
  g_receipts = bench::load_module("receipts-csv-import");
  g_load = bench::load_module("receivables-csv-load");
}

std::string form(const std::string& datosh, const std::string& file) {
  (void)datosh;
  return "nombre_archivo=" + file + "&fecha=20210921&detalle=RECAUDO&cuenta=11050500001";
}

void BM_ReceiptsImport(benchmark::State& state) {
  const int n = kReceiptSizes[state.range(0)];
  lay_headers();
  put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, {});
  const std::string file = "RECIBOS-" + std::to_string(n) + ".CSV";
  bench::RecordTally tally;
  std::string body;
  for (auto _ : state)
    body = bench::call_module(g_receipts, "receipts-csv-import", bench::kSessionKey + "|EMPRESA|\\CONTROL\\",
                              g_dir + "/pages", form("", file));
  if (body.find("\"RECIBO\":\"1R") == std::string::npos) die("receipts: " + body.substr(0, 300));
  bench::report_record_rates(state, tally);
  bench::count_per_record(state, n, "lines", "us/line");
}

void BM_ReceivablesLoad(benchmark::State& state) {
  const int n = kLoadSizes[state.range(0)];
  put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {});
  bench::RecordTally tally;
  std::string body;
  for (auto _ : state)
    body = bench::call_module(g_load, "receivables-csv-load",
                              "EMPRESA|\\CONTROL\\|CARTERA-" + std::to_string(n) + ".CSV", g_dir + "/pages");
  size_t loaded = 0;
  for (size_t p = 0; (p = body.find("{\"ERROR\":\"0\"", p)) != std::string::npos; ++p) ++loaded;
  if (loaded != static_cast<size_t>(n) + 1) die("load: " + body.substr(0, 300));
  bench::report_record_rates(state, tally);
  bench::count_per_record(state, n, "lines", "us/line");
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReceiptsImport", BM_ReceiptsImport}, {"BM_ReceivablesLoad", BM_ReceivablesLoad}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
