// The electronic-invoice items of a month and the document of an invoice of
// 2,000 items (einvoice-items-prepare and einvoice-document-build, loaded as
// the host loads them): the first walks 6,000 vouchers of one month over
// the eight class files into a new work file (three lines each, one invoice
// per hundred vouchers); the second reads a work file of 2,000 items of one
// invoice twice and answers the header, the item lines and the totals.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-einvoice_items_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/e_bill_masters.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-fe-items.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace w = rec::temporal_fe_items;

// Split by remainder over eight classes this gives 750 vouchers a file, and by hundreds it gives
// 60 invoices.
constexpr int kVouchers = 6000;
constexpr int kItems = 2000;
// Used both to lay the items and in the document request, which reads them back from this path.
const std::string kDocumentFile = "C:\\ZELTRIO\\TEMP\\BNCH235959.TEM";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_prepare = nullptr, g_build = nullptr;
std::string g_body;

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

// Builds the eight class files in memory first and writes each one once at the end. The vouchers
// are dealt out in turn, so neighbouring numbers land in different files.
void lay_vouchers() {
  std::vector<std::vector<std::string>> files(8);
  for (int i = 0; i < kVouchers; ++i) {
    // The class is both a field of the voucher and the index of its file, so the two agree.
    // Voucher 13 has class 5 and goes to the sixth file.
    const int cl = i % 8;
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::SUC, "01");
    v.set(fs::CL, cl);
    v.set(fs::NRO, i);
    // Days run from 01 to 28, so every voucher falls inside the period the request asks for,
    // 20240301 to 20240331.
    v.put(fs::FECHA, "202403" + digits(1 + i % 28, 2));
    // Whole division groups a hundred consecutive numbers: 0 to 99 go to A000001 and 5900 to 5999
    // to A000060. As classes change with each voucher, one invoice is spread over all eight files.
    v.put(fs::FACTURA, "A" + digits(i / 100 + 1, 6));
    v.put(fs::ID_HISTORIA, "000001012345678");
    v.set(fs::MED_OTR, 123LL);
    v.set(fs::COPAGO_ESTIM, 1000);
    for (int l = 1; l <= 3; ++l) {
      v.put(fs::ALM(l), "FAR01");
      v.put(fs::ART(l), cl == 0 ? "PO0000000000" + digits(l, 3) + "AA" : "90221" + digits(l, 1));
      v.set(fs::CANT(l), Decimal(100, 2));
      v.set(fs::VLR(l), Decimal(1000000 + 100 * l, 2));
    }
    files[cl].emplace_back(v.bytes());
  }
  // The loop runs over characters because the file name is made from the class digit; subtracting
  // '0' turns it back into an index.
  for (char d = '0'; d <= '7'; ++d)
    bench::put_records(bench::kCompanyRoot + voucher_class_relative(d).substr(1), rec::FACTURA_SERVICIOS,
                       files[d - '0']);
}

void lay_document_items() {
  std::vector<std::string> items;
  for (int i = 1; i <= kItems; ++i) {
    Record x(rec::ARCHIVO_TEMPORAL_FE_ITEMS);
    x.initialize();
    x.put(w::SUC, "01");
    // Class 0 goes with the tax rate 19 set below, on every fourth item; the other items have
    // class 3 and rate 0.
    x.set(w::CL, i % 4 == 0 ? 0 : 3);
    x.set(w::NRO_COMP, i);
    x.put(w::FECHA, "20240310");
    x.put(w::HORA_MINUTO, "0930");
    x.put(w::PACIENTE, "GOMEZ PEREZ JUAN");
    // The id is stored here as printed text, with leading blanks and thousands separators, not as
    // the 15-digit key used in the vouchers.
    x.put(w::ID_IMPRESO, "    1,012,345,678");
    x.put(w::DESCRIPCION, "HEMOGRAMA TIPO IV " + digits(i, 4));
    x.put(w::CODIGO, "9022" + digits(i, 4));
    x.set(w::CANTIDAD, Decimal(300, 2));
    x.set(w::VALOR, Decimal(2000000 + 100 * i, 2));
    x.set(w::PORC_IVA, i % 4 == 0 ? 19 : 0);
    x.put(w::ESPEC, "001");
    x.set(w::MEDICO, 123);
    // Each item names the invoice that lay_e_bill_masters lays and that the document request asks
    // for.
    x.put(w::FACTURA, "A000900");
    items.emplace_back(x.bytes());
  }
  bench::put_records(kDocumentFile, rec::ARCHIVO_TEMPORAL_FE_ITEMS, items);
}

void lay_out() {
  // The root gets a fixed clock, 23:59:59 on 15 March 2024, the same day as the date in the
  // document request.
  g_dir = bench::lay_bench_root("einvoice-items-bench", [](Record& c) {
    c.set(rec::usuarios::NIT, 900123456LL);
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    c.put(rec::usuarios::CIUDAD, "11001");
  }, {.clock = "20240315235959"});
  lay_vouchers();
  lay_document_items();
  // Called without a patient id, so the header's patient field is left as initialize set it. Only
  // A000900 gets a header; the voucher invoices A000001 to A000060 have none.
  bench::lay_e_bill_masters();
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_GRUPO, "PO");
  a.put(rec::maesart::ART_NUMERO, "0000000000001");
  a.put(rec::maesart::ART_CLASE, "AA");
  a.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG");
  bench::put_records(company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, {std::string(a.bytes())});
  // Laid empty so that the files exist; a lookup in them has nothing to find. CUPS, ATC and the
  // cities go under the data root, the others under the company.
  for (auto [name, layout] :
       {std::pair{company("\\CONTROL\\KQ-PACIE.DAT"), &rec::ARCHIVO_PACIENTES},
        std::pair{company(rec::ARCHIVO_PROFESIONALES.default_name), &rec::ARCHIVO_PROFESIONALES},
        std::pair{company(rec::ARCHIVO_GR_SER.default_name), &rec::ARCHIVO_GR_SER},
        std::pair{company(rec::ARCHIVO_TABLAS.default_name), &rec::ARCHIVO_TABLAS},
        std::pair{company(rec::ARCHIVO_TARIFAS.default_name), &rec::ARCHIVO_TARIFAS},
        std::pair{company(rec::ARCHIVO_LOTE_FARM.default_name), &rec::ARCHIVO_LOTE_FARM},
        std::pair{bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, &rec::ARCHIVO_CUPS},
        std::pair{bench::kDataRoot + rec::ARCHIVO_ATC.default_name, &rec::ARCHIVO_ATC},
        std::pair{bench::kDataRoot + rec::ARCHIVO_CIUDAD.default_name, &rec::ARCHIVO_CIUDAD}})
    bench::put_records(name, *layout, {});
  g_prepare = bench::load_module("einvoice-items-prepare");
  g_build = bench::load_module("einvoice-document-build");
}

void BM_EInvoiceItemsPrepare(benchmark::State& state) {
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|2|A|N|20240301|20240331|BNCH";
  ips::bench::RecordTally tally;
  // The module loaded as einvoice-items-prepare is called under the name e-bill-data-prep; the two
  // strings are separate, and changing one does not change the other.
  for (auto _ : state) g_body = bench::call_module(g_prepare, "e-bill-data-prep", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("TEMPORAL") == std::string::npos) bench::die("prepare: " + g_body.substr(0, 300));
  state.counters["vouchers"] = kVouchers;
  // The rate is in vouchers, not lines: a pass counts 6,000, though those vouchers hold 18,000
  // lines.
  state.counters["vouchers/s"] =
      benchmark::Counter(double(kVouchers) * state.iterations(), benchmark::Counter::kIsRate);
}
// The count is fixed at three passes, so the library does not choose one by itself; the counter
// then covers 18,000 vouchers.
BENCHMARK(BM_EInvoiceItemsPrepare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EInvoiceDocumentBuild(benchmark::State& state) {
  // The fields go by position, so an unused one is kept as blanks and not left out. The invoice
  // and the work file must be those laid in lay_out.
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|    |A000900|" + kDocumentFile + "|N|20240315";
  ips::bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(g_build, "e-bill-document-build", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  // Checked once, on the last answer and outside the timing; on failure the first 300 characters
  // of the answer are shown.
  if (g_body.find("{\"ITEMS\": \"\"}],") == std::string::npos) bench::die("build: " + g_body.substr(0, 300));
  state.counters["items"] = kItems;
  state.counters["items/s"] = benchmark::Counter(double(kItems) * state.iterations(), benchmark::Counter::kIsRate);
}
// No pass count is set, so the library repeats the request until the timing is steady enough;
// every pass asks for the same document.
BENCHMARK(BM_EInvoiceDocumentBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
