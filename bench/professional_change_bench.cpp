// The professional identifier change (professional-id-change) over a
// journal of 5,000, 10,000 and 20,000 entries, one in ten the old
// professional's, and the eight voucher files of 125, 250 and 500 vouchers
// each, one in ten the old professional's: every step after the journal runs
// (the company's switch is "S").  The journal step reads the old
// professional's entries once and writes each twice (the work file and the
// journal); the voucher steps read every voucher from the old code on, and
// the further-code step every voucher with a date: the seconds should double
// from one size to the next.  The sizes keep the root small (a voucher is
// 32,760 bytes).  The runtime's own read and write rates of the same run are
// the anchor (bench/record_rates.h).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-professional_change_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-texto.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/movimiento-diario.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kEntries[] = {5000, 10000, 20000};
constexpr int kVouchersPerFile[] = {125, 250, 500};
constexpr const char* kOld = "0000000100";
constexpr const char* kNew = "0000000200";
std::string g_dir;
std::string g_body;

void lay_out() {
  g_dir = bench::lay_bench_root("professional-change-bench", [](Record& c) { c.put(at(294, 1), "S"); });
}

void lay_change(int entries, int vouchers) {
  std::vector<std::string> journal;
  for (int k = 0; k < entries; ++k) {
    Record e(rec::MOVIMIENTO_DIARIO);
    e.initialize();
    e.put(at(0, 11), "1105050000" + std::to_string(k % 10));
    e.put(rec::movimiento_diario::NIT, k % 10 == 0 ? std::string(kOld) : digits(1000 + k, 10));
    e.put(at(21, 13), "DOC0001240101");
    e.put(at(34, 11), "AB" + digits(k, 9));
    journal.emplace_back(e.bytes());
  }
  bench::put_records(bench::company_file("\\CONTROL\\KQ-ARCHMOV.DAT"), rec::MOVIMIENTO_DIARIO, journal);
  for (int n = 0; n < 8; ++n) {
    std::vector<std::string> list;
    for (int k = 0; k < vouchers; ++k) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(fs::LLAVE, "01" + std::to_string(n) + digits(k, 6));
      v.put(fs::FECHA, "202401" + digits(1 + k % 28, 2));
      v.put(fs::NIT, k % 10 == 0 ? std::string(kOld) : digits(1000 + k, 10));
      list.emplace_back(v.bytes());
    }
    bench::put_records(bench::company_file("\\CONTROL\\KQ-FACSA-" + std::to_string(n) + ".DAT"), rec::FACTURA_SERVICIOS,
                       list);
  }
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-HCAPER.S17", rec::HISTORIA_CLINICA, {});
}

void change(benchmark::State& state) {
  const int entries = kEntries[state.range(0)], vouchers = kVouchersPerFile[state.range(0)];
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("professional-id-change");
  {
    // The key list: the company's journal, its first line with a second piece.
    files::RecordFile list(files::FileSpec{Organization::LineSequential, rec::ARCHIVO_TEXTO.length, {}});
    if (!list.open("C:\\ZELTRIO\\TEMP\\BENCHLST.TXT", files::OpenMode::Output).ok()) bench::die("key list");
    const std::string line = "\\EMPRESA\\CONTROL|M|\\KQ-ARCHMOV.DAT";
    list.write_line(line.data(), static_cast<uint32_t>(line.size()));
    list.close();
  }
  const std::string datosh =
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", kOld, kNew, "AB12CD", "00", "BNCH", "BENCHLST"});
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    lay_change(entries, vouchers);
    state.ResumeTiming();
    g_body = bench::call_module(proc, "professional-id-change", datosh, g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("ESTADO") == std::string::npos) bench::die("professional-id-change: " + g_body.substr(0, 300));
  state.SetComplexityN(entries);
  state.counters["journal entries"] = entries;
  state.counters["vouchers"] = 8 * vouchers;
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  for (int size = 0; size < 3; ++size)
    benchmark::RegisterBenchmark("BM_professional_id_change", change)
        ->Arg(size)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
  return 0;
}
