// bill-bulk-close (loaded as the host loads it) over 2,000, 4,000 and 8,000
// active invoice headers admitted in its window (1 to 20 May 2021), a
// quarter of them carried by a voucher of one of the eight slot files
// (62, 125 and 250 vouchers a file).  The selection pass reads the window on
// the admission-date key and looks every header up in the eight files; the
// update pass reads each invoice without vouchers again for update, looks
// it up again and annuls it.  Each run lays the headers again, untimed, all
// active.  The time should grow linearly with the headers ("us/header"
// level); the anchor of the same run is a plain read of the same headers on
// the admission-date key, and the counters give the records the call read
// and wrote a second beside the runtime's own rates (bench/record_rates.h).
// (A header is 20,232 bytes and a voucher 32,760: the largest root holds
// some 230 MB under the temp folder while it runs, and is removed at the
// end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-bill_bulk_close_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

constexpr int kSizes[] = {2000, 4000, 8000};  // headers; a quarter carried by a voucher
const std::string kHeaders = bench::company_file(rec::ARCHIVO_NUMERACION.default_name);

std::string g_dir;
int g_fresh = 0;  // the size laid while all its headers are still active

std::string invoice(int k) { return "A" + digits(k + 1, 6); }
bool carried(int k) { return k % 4 == 0; }

// `size` active headers of the window and the vouchers of every fourth one
// in the eight slot files.
void lay(int size) {
  if (g_fresh == size) return;
  files::close_all();
  {
    bench::RecordWriter headers(rec::ARCHIVO_NUMERACION, kHeaders);
    Record h(rec::ARCHIVO_NUMERACION);
    for (int k = 0; k < size; ++k) {
      h.initialize();
      h.put(n::LLAVE_NUM, invoice(k));
      h.put(n::ESTADO_NUM, "0");
      h.set(n::NIT_NUM, 800000000LL + k % 50);
      h.put(n::DESCRIP_NUM, "ENTIDAD PAGADORA " + std::to_string(k % 50));
      h.put(n::FECHA_ING, "202105" + digits(1 + k % 20, 2));
      headers.write(h);
    }
  }
  for (int d = 0; d < 8; ++d) {
    bench::RecordWriter vouchers(rec::FACTURA_SERVICIOS, bench::company_file(voucher_class_relative(static_cast<char>('0' + d))));
    Record v(rec::FACTURA_SERVICIOS);
    for (int k = 0; k < size; ++k) {
      if (!carried(k) || (k / 4) % 8 != d) continue;
      v.initialize();
      v.put(fs::LLAVE, "01" + std::to_string(d) + digits(k + 1, 6));
      v.put(fs::FECHA, "202105" + digits(1 + k % 20, 2));
      v.put(fs::FACTURA, invoice(k));
      vouchers.write(v);
    }
  }
  g_fresh = size;
}

void count(benchmark::State& state, int size) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "headers", "us/header");
  state.counters["vouchers"] = size / 4;
}

// The anchor: every header of the window read on the admission-date key.
void BM_ReadWindowHeaders(benchmark::State& state) {
  const int size = kSizes[state.range(0)];
  lay(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::ARCHIVO_NUMERACION.spec());
    if (!f.open(kHeaders, files::OpenMode::Input).ok()) bench::die("open " + kHeaders);
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::FECHA_ING, "20210501");
    if (!f.start(h.data(), 7, files::Relation::GreaterEqual, 0).ok()) bench::die("start");
    while (f.read_next(h.data()).successful() && h.get(n::FECHA_ING) <= std::string_view("20210520")) ++read;
    f.close();
  }
  if (read != static_cast<long long>(size) * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size);
}

void BM_BillBulkClose(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("bill-bulk-close");
  const int size = kSizes[state.range(0)];
  lay(size);
  const std::string datosh = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"});
  std::string body;
  bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, "bill-bulk-close", datosh, g_dir + "/pages");
  g_fresh = 0;
  // Three quarters annulled, each listed; the carried ones left active.
  size_t listed = 0;
  for (size_t p = 0; (p = body.find("{\"FACT\":", p)) != std::string::npos; ++p) ++listed;
  if (listed != static_cast<size_t>(size - (size + 3) / 4) || body.find(invoice(1)) == std::string::npos ||
      body.find(invoice(0)) != std::string::npos)
    bench::die("bill-bulk-close listed " + std::to_string(listed) + ": " + body.substr(0, 300));
  bench::report_record_rates(state, tally);
  count(state, size);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("bill-bulk-close-bench", [](Record&) {});
  bench::register_at_sizes({{"BM_ReadWindowHeaders", BM_ReadWindowHeaders}, {"BM_BillBulkClose", BM_BillBulkClose}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
