// The routine form of voucher-journal-posting (the 6-parameter routine the
// batch reprocessing links) over 600, 1,200 and 2,400 consultation
// vouchers of 30 service lines each, one request calling the routine once per
// voucher and committing it, as a batch of the reprocessing does.  Each line's procedure has an
// account of its own, so every voucher writes 30 summary lines and its
// receivable (31 journal lines, the journal opened and closed around each)
// and registers its receivable account; every run posts the vouchers again,
// removing the lines of the run before.  The time should grow linearly with
// the vouchers (the "fit" of the family O(N)); the counters give vouchers
// and journal lines per second.
//
// Run from the build folder:
//   ./bench-voucher_posting_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/posting_masters.h"
#include "bench/record_rates.h"
#include "frame/endpoint.h"
#include "vouchers/voucher_file.h"
#include "platform/web/ips_ecb.h"
#include "platform/web/web_state.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "routines/postings/voucher-posting.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kSizes[] = {600, 1200, 2400};
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string g_dir;

std::string procedure(int line) { return fit("89" + digits(line, 4), 12); }
std::string account(int line) { return "4125" + digits(line, 2) + "00050"; }
std::string voucher_key(int n) { return "015" + digits(n, 6); }

// The batch: the routine once per voucher key "015000001" onwards, each
// voucher committed after its posting; answers
// the number of vouchers posted, or the first failure.
void batch(Request& req) {
  const long long count = req.item_number("count");
  for (long long n = 1; n <= count; ++n) {
    routines::VoucherPostingBlock b;
    b.set_server(rtrim(bench::kDataRoot.substr(0, bench::kDataRoot.size() - 1)));
    b.set_directory("\\EMPRESA");
    b.set_voucher(voucher_key(static_cast<int>(n)));
    b.set_path("\\CONTROL\\");
    routines::VOUCHER_JOURNAL_POSTING(req, b);
    if (b.failed()) {
      req.answer(b.return_code() + " " + b.message_text());
      return;
    }
    // Each voucher's lines are committed as it is posted, as the batch
    // reprocessing commits them.
    req.commit_writes();
  }
  req.answer("posted " + std::to_string(count));
}
const Endpoint kBatch{"voucher-posting-batch", {{"count", 6, true}}, frames::no_session_import(), batch};

thread_local std::string* g_answer = nullptr;
int keep_answer(IPS_ECB*, int, const char*, const void* body, size_t length) {
  g_answer->assign(static_cast<const char*>(body), length);
  return 0;
}

std::string call_batch(int count) {
  std::string body = "datosh=" + std::to_string(count);
  std::string answer;
  g_answer = &answer;
  const std::string pages = g_dir + "/pages";
  IPS_ECB ecb;
  std::memset(&ecb, 0, sizeof ecb);
  ecb.cbSize = sizeof ecb;
  ecb.lpszMethod = "POST";
  ecb.lpszModule = "voucher-posting-batch";
  ecb.lpszQueryString = "";
  ecb.lpszContentType = "application/x-www-form-urlencoded";
  ecb.lpbData = reinterpret_cast<const unsigned char*>(body.data());
  ecb.cbTotalBytes = body.size();
  ecb.lpszPagesDir = pages.c_str();
  ecb.SendResponse = keep_answer;
  run_endpoint(&ecb, kBatch);
  web::release_state(&ecb);
  g_answer = nullptr;
  return answer;
}

void lay_out() {
  g_dir = bench::lay_bench_root("voucher-posting-bench", [](Record& c) {
    c.set(rec::usuarios::NIT, 900123456LL);
    c.put(rec::usuarios::TIPO_EMPRESA, "3");
    c.put(rec::usuarios::DIVIDE_HONORARIOS, "N");
  });
  Record r(rec::REGCONT);
  r.initialize();
  r.set(rec::regcont::ANO_CONTROL, 2024);
  r.put(rec::regcont::FECHA_CONTROL, "240315");
  bench::put_records(kControl + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(r.bytes())});
  bench::put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, {});
  Record tar(rec::ARCHIVO_TARIFAS);
  tar.initialize();
  tar.put(rec::tarifas::COD, "01");
  bench::put_records(kControl + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, {std::string(tar.bytes())});
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(rec::numeracion::LLAVE_NUM, "U000001");
  h.put(rec::numeracion::CONVENIO_NUM, "01");
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  std::vector<std::string> cups;
  for (int line = 1; line <= 30; ++line) {
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(rec::cups::LLAVE, procedure(line));
    p.put(rec::cups::CTA_CONTAB_1, account(line));
    cups.push_back(std::string(p.bytes()));
  }
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, cups);
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHESP.DAT", rec::ARCHIVO_ESPECIALIDAD, {});
  bench::put_bench_payer(kControl);
  bench::put_records(kControl + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {});
  bench::put_records(kControl + "KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, {});
  bench::put_records(kControl + "KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, {});
  bench::put_records(kControl + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {});
  bench::put_records(kControl + "KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, {});
  bench::put_records(kControl + "KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, {});
  std::vector<std::string> vouchers;
  for (int n = 1; n <= kSizes[2]; ++n) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, voucher_key(n));
    v.put(fs::FECHA, "20240312");
    v.put(fs::FACTURA, "U000001");
    v.set(fs::NIT, 800111222LL);
    v.put(fs::COSTO, "01  ");
    for (int line = 1; line <= 30; ++line) {
      v.put(fs::ART(line), procedure(line));
      v.set(fs::VLR(line), Decimal(100000 + 100 * line + n % 100, 0));
    }
    vouchers.push_back(std::string(v.bytes()));
  }
  const std::string company = bench::kCompanyRoot.substr(0, bench::kCompanyRoot.size() - 1);
  for (char d = '0'; d <= '9'; ++d)
    bench::put_records(company + voucher_class_relative(d), rec::FACTURA_SERVICIOS,
                       d == '5' ? vouchers : std::vector<std::string>{});
}

size_t journal_lines() {
  files::RecordFile f(rec::MOVIMIENTO_DIARIO.spec());
  if (!f.open(kControl + "KQ-ARCHMOV.DAT", files::OpenMode::Input).ok()) bench::die("journal");
  std::string r(rec::MOVIMIENTO_DIARIO.length, ' ');
  size_t count = 0;
  while (f.read_next(r.data()).ok()) ++count;
  f.close();
  return count;
}

void BM_VoucherPostingRoutine(benchmark::State& state) {
  const int size = kSizes[state.range(0)];
  std::string answer;
  // The routine is called in this process: its records are counted as a
  // module call's.
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    const files::RecordCounts before = files::thread_record_counts();
    answer = call_batch(size);
    bench::add_to_module_call_counts(before, files::thread_record_counts());
  }
  ips::bench::report_record_rates(state, tally);
  if (answer != "posted " + std::to_string(size)) bench::die("voucher-journal-posting: " + answer.substr(0, 300));
  const double lines = static_cast<double>(journal_lines());
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
  state.counters["journal lines"] = lines;
  state.counters["vouchers/s"] = benchmark::Counter(1.0 * size * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["journal lines/s"] = benchmark::Counter(lines * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VoucherPostingRoutine)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
