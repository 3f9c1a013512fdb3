// voucher-key-update moving every voucher of one invoice to another, over
// invoices of 1,000, 2,000 and 4,000 vouchers: each voucher's audit copy,
// its re-read and rewrite, then both invoices re-totalled.  The anchor of
// the same run is the runtime alone doing the same reads and writes (the
// vouchers walked on the invoice key, each read again by key and rewritten,
// one audit record written).  A run reports milliseconds and microseconds a
// voucher at each size (level when the cost is linear) and the record rates
// beside the runtime's (bench/record_rates.h).  One size's files are on disk
// at a time (some 260 MB under /tmp at the largest).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-voucher_transfer_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "platform/files/record_file.h"
#include "records/archivo-aud.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/regcont.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
using bench::die;
using bench::put_records;
namespace f = rec::factura_servicios;

constexpr int kSizes[] = {1000, 2000, 4000};
const std::string kVouchers = bench::kCompanyRoot + "CONTROL\\KQ-FACSA.DAT";
const std::string kAudit = bench::kDataRoot + "PROG\\DATOS\\AUD\\0001-0324.DAT";

void lay_vouchers(int n) {
  std::vector<std::string> records;
  for (int k = 0; k < n; ++k) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(f::LLAVE, "015" + digits(k, 6));
    v.put(f::FACTURA, "A000001");
    v.put(f::ID_HISTORIA, "PAC1");
    v.put(f::FECHA, "20240305");
    v.put(f::ART(1), "890201");
    v.put(f::OPER_ELAB, "BNCH");
    records.emplace_back(v.bytes());
  }
  put_records(kVouchers, rec::FACTURA_SERVICIOS, records);
  put_records(kAudit, rec::ARCHIVO_AUD, {});
  files::close_all();
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_transfer = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "vouchers", "us/voucher"); }

void BM_RuntimeReadRewriteAudit(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    lay_vouchers(n);
    state.ResumeTiming();
    files::RequestScope scope;
    files::RecordFile scan(rec::FACTURA_SERVICIOS.spec()), update(rec::FACTURA_SERVICIOS.spec()),
        audit(rec::ARCHIVO_AUD.spec());
    if (!scan.open(kVouchers, files::OpenMode::Input).ok() || !update.open(kVouchers, files::OpenMode::InputOutput).ok() ||
        !audit.open(kAudit, files::OpenMode::InputOutput).ok())
      die("open");
    std::string v(rec::FACTURA_SERVICIOS.length, ' '), w = v, a(rec::ARCHIVO_AUD.length, ' ');
    v.replace(17, 7, "A000001");
    int moved = 0;
    if (scan.start(v.data(), 3, files::Relation::Equal, 0).successful())
      while (scan.read_next(v.data()).successful() && v.compare(17, 7, "A000001") == 0) {
        a.replace(0, 15, v, 0, 15);
        a.replace(15, 24, digits(moved, 24));
        if (!audit.write(a.data()).successful()) die("audit");
        w.replace(0, 9, v, 0, 9);
        if (!update.read(w.data(), 0).ok()) die("read");
        w.replace(17, 7, "A000002");
        if (!update.rewrite(w.data()).successful()) die("rewrite");
        ++moved;
      }
    scan.close();
    update.close();
    audit.close();
    if (moved != n) die("the anchor moved " + std::to_string(moved));
  }
  count(state, n);
}

void BM_VoucherKeyUpdate(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  bench::RecordTally tally;
  std::string answer;
  for (auto _ : state) {
    state.PauseTiming();
    lay_vouchers(n);
    state.ResumeTiming();
    answer = bench::call_module(
        g_transfer, "voucher-key-update",
        bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "A000001", "A000002", "*", "******",
                       "000000000000099", "****", "**", "BNCH", "9999", " ", "99", "900999888", "N", "*", "", "***",
                       "**", "99999", "**", "20240101", "20241231"}),
        g_dir + "/pages");
  }
  if (answer.find("LLAVEDEST") == std::string::npos) die("the transfer answered " + answer.substr(0, 300));
  bench::report_record_rates(state, tally);
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("voucher-transfer-bench", [](Record& company) {
    company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    company.set(rec::usuarios::NIT, 1);
  });
  std::string control(26, '0');
  control.replace(20, 4, "2403");
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-REGCONT.DAT", rec::REGCONT, {control});
  std::vector<std::string> headers;
  for (const char* key : {"A000001", "A000002"}) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, key);
    headers.emplace_back(h.bytes());
  }
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "PAC1");
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, {std::string(p.bytes())});
  for (int d = 0; d <= 7; ++d)
    put_records(bench::kCompanyRoot + "CONTROL\\KQ-FACSA-" + std::to_string(d) + ".DAT", rec::FACTURA_SERVICIOS, {});
  files::close_all();
  g_transfer = bench::load_module("voucher-key-update");
  bench::register_at_sizes({{"BM_RuntimeReadRewriteAudit", &BM_RuntimeReadRewriteAudit}, {"BM_VoucherKeyUpdate", &BM_VoucherKeyUpdate}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
