// The electronic-invoice data preparation (e-bill-data-prep, loaded as the
// host loads it) of a remittance of 4,500 invoices of 10 service vouchers of
// three lines each: one request walks the remittance's whole table and
// writes 135,000 item lines into its work file.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-e_bill_prep_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-atc.h"
#include "records/archivo-cups.h"
#include "records/archivo-envios.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-fe.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

// These three multiply: 4,500 invoices of 10 vouchers make 45,000 voucher records, and three lines
// in each make 135,000 lines. The lines/s counter uses the same constants.
constexpr int kInvoices = 4500;
constexpr int kVouchers = 10;
constexpr int kLines = 3;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_prep = nullptr;
std::string g_body;

// Builds the key that ties the files together: the invoice header, the remittance's table and the
// vouchers all take it from here, from A000001 to A004500. A different format in one of them would
// break the match.
std::string invoice_of(int n) { return "A" + digits(n, 6); }
std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

void lay_out() {
  g_dir = bench::lay_bench_root("e-bill-prep-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  std::vector<std::string> headers, vouchers;
  // One remittance record serves the whole run. It is made before the loop, gets one invoice in
  // its table per pass, and is written only after the loop, when the table is full. Its number,
  // 000001, is the one the request asks for.
  Record e(rec::ARCHIVO_ENVIOS);
  e.initialize();
  e.put(rec::envios::NUMERO, "000001");
  long long number = 1;
  for (int i = 1; i <= kInvoices; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, invoice_of(i));
    h.set(rec::numeracion::NIT_NUM, 800130907LL);
    headers.emplace_back(h.bytes());
    e.put(rec::envios::factura(i), invoice_of(i));
    // The voucher number moves on with k but is not reset for the next invoice, so it runs from 1
    // to 45,000 without repeats. Invoice 2 starts at voucher 11.
    for (int k = 0; k < kVouchers; ++k, ++number) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(fs::SUC, "01");
      v.put(fs::CL, "3");
      v.set(fs::NRO, number);
      v.put(fs::FECHA, "20240310");
      v.put(fs::FACTURA, invoice_of(i));
      // The remainder gives 50 patient ids, 1000 to 1049, padded to 15 digits: voucher 1 gets
      // 1001, voucher 50 gets 1000 and voucher 51 gets 1001 again.
      v.put(fs::ID_HISTORIA, digits(1000 + number % 50, 15));
      for (int l = 1; l <= kLines; ++l) {
        // Each voucher carries the same three codes, 890001 to 890003.
        v.put(fs::ART(l), "89" + digits(l, 4));
        v.set(fs::CANT(l), Decimal(100, 2));
        v.set(fs::VLR(l), Decimal(100000 + l, 2));
      }
      vouchers.emplace_back(v.bytes());
    }
  }
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  bench::put_records(company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, {std::string(e.bytes())});
  // All eight class files are created, but only the one for "003" gets records, to agree with the
  // class "3" put in each voucher. Both arms of the choice must have one type, hence the explicit
  // empty vector; choosing the vouchers copies the whole list once, during setup.
  for (int d = 0; d < 8; ++d)
    bench::put_records(company(voucher_file_relative(std::string("00") + char('0' + d))), rec::FACTURA_SERVICIOS,
                       d == 3 ? vouchers : std::vector<std::string>{});
  // These masters exist but hold no records, so the patient ids and the service codes of the
  // vouchers have no entry in them. The last two files belong to the data root, not to the
  // company.
  for (auto [name, layout] : {std::pair{company("\\CONTROL\\KQ-ARCHTER.DAT"), &rec::ARCHIVO_TERCEROS},
                              std::pair{company("\\CONTROL\\KQ-PACIE.DAT"), &rec::ARCHIVO_PACIENTES},
                              std::pair{company("\\CONTROL\\KQ-REGCONT.DAT"), &rec::REGCONT},
                              std::pair{company(rec::MAESTRO_ARTICULOS.default_name), &rec::MAESTRO_ARTICULOS},
                              std::pair{company(rec::ARCHIVO_LOTE_FARM.default_name), &rec::ARCHIVO_LOTE_FARM},
                              std::pair{company(rec::ARCHIVO_GR_SER.default_name), &rec::ARCHIVO_GR_SER},
                              std::pair{company(rec::ARCHIVO_TABLAS.default_name), &rec::ARCHIVO_TABLAS},
                              std::pair{company(rec::ARCHIVO_TARIFAS.default_name), &rec::ARCHIVO_TARIFAS},
                              std::pair{bench::kDataRoot + rec::ARCHIVO_ATC.default_name, &rec::ARCHIVO_ATC},
                              std::pair{bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, &rec::ARCHIVO_CUPS}})
    bench::put_records(name, *layout, {});
  g_prep = bench::load_module("e-bill-data-prep");
}

void BM_EBillDataPrep(benchmark::State& state) {
  // The field 000001 picks the remittance laid above. BNCH is also the text looked for in the
  // answer, so the two must change together.
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|2|000001|BNCH|";
  // The tally is made just before the timed loop and reported just after it; keep other record
  // work out from between them.
  ips::bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(g_prep, "e-bill-data-prep", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("BNCH") == std::string::npos) bench::die("prep: " + g_body.substr(0, 300));
  state.counters["invoices"] = kInvoices;
  // Counts lines, not invoices: one pass is 4,500 x 10 x 3 = 135,000. The cast comes first so that
  // the product is worked out in floating point.
  state.counters["lines/s"] =
      benchmark::Counter(double(kInvoices) * kVouchers * kLines * state.iterations(), benchmark::Counter::kIsRate);
}
// One pass only, as each request goes through the whole remittance. The figure is therefore a
// single wall-clock measurement, not an average.
BENCHMARK(BM_EBillDataPrep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
