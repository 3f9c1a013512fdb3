// The batch postings, loaded as the host loads them:
//  - filing-journal-posting in post mode over the last 25,000, 50,000 and
//    100,000 of 100,000 invoice headers (each filed in the control period,
//    so each writes its two-line voucher), with a fifth as many old filing
//    entries in the journal, laid again before every run;
//  - invoice-posting-contab over 250, 500 and 1,000 hospital invoices of one
//    service voucher each, every run posting them again.
// Both should grow linearly (the "fit" of each family O(N)); the counters
// give headers walked or invoices posted per second.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-batch_posting_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/posting_masters.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace m = rec::movimiento_diario;

// The largest walk must not exceed this count: the filing run starts its window at header kHeaders
// - walked, which is 0 for 100000 and would go negative beyond it.
constexpr int kHeaders = 100000;
constexpr int kWalks[] = {25000, 50000, 100000};
// The last entry must stay the largest, since lay_out lays kInvoices[2] hospital invoices and the
// smaller sizes use the first of them.
constexpr int kInvoices[] = {250, 500, 1000};
const std::string kControl = bench::kCompanyRoot + "CONTROL\\";

std::string g_dir;
// Both stay null until the end of lay_out, so no benchmark body may run before it.
PFN_HTTPEXTENSIONPROC g_filing = nullptr, g_contab = nullptr;

// Header i (0-based) of the filing headers is discharged on day i of a run
// of dates, so that a window start picks the last N of them.
std::string discharge(int i) { return "2021" + digits(1 + i / 9000, 2) + digits(1 + (i / 300) % 30, 2); }
// Six digits hold the highest number, 100000, so the keys B000001 to B100000 sort in the order of
// i.
std::string filing_key(int i) { return "B" + digits(i + 1, 6); }
std::string hospital_key(int i) { return "P" + digits(i + 1, 6); }

void lay_out() {
  g_dir = bench::lay_bench_root("batch-posting-bench", [](Record& c) {
    c.set(rec::usuarios::NIT, 900123456LL);
    c.put(rec::usuarios::TIPO_EMPRESA, "5");
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  Record r(rec::REGCONT);
  r.initialize();
  // The control year and date agree with the filing period 21/12 that each filing header gets
  // below; change them together.
  r.set(rec::regcont::ANO_CONTROL, 2021);
  r.put(rec::regcont::FECHA_CONTROL, "211231");
  bench::put_records(kControl + "KQ-REGCONT.DAT", rec::REGCONT, {std::string(r.bytes())});
  Record tar(rec::ARCHIVO_TARIFAS);
  tar.initialize();
  tar.put(rec::tarifas::COD, "01");
  // These masters form a chain of matching values: agreement 01 has I4 in CODTABTAR(4), the table
  // key is I4, then 4, then article 890201 padded to 12, its account is 41250400050, and the
  // master key is that account followed by 4. The hospital invoices carry agreement 01 and article
  // 890201, so changing one link means changing the others.
  tar.put(rec::tarifas::CODTABTAR(4), "I4");
  bench::put_records(kControl + "KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, {std::string(tar.bytes())});
  Record e(rec::ARCHIVO_TABLAS);
  e.initialize();
  e.put(rec::tablas::LLAVE, "I44" + fit("890201", 12));
  e.put(rec::tablas::CTATAB, "41250400050");
  bench::put_records(kControl + "KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, {std::string(e.bytes())});
  Record a(rec::ARCHIVO_MAESTROS);
  a.initialize();
  a.put(rec::maestros::LLAVE, "412504000504");
  bench::put_records(kControl + "KQ-ARCHMAE.DAT", rec::ARCHIVO_MAESTROS, {std::string(a.bytes())});
  bench::put_group_and_payer(kControl);
  bench::put_empty_catalogues(kControl);
  // The filing benchmark lays this journal again before each run, but the invoice benchmark never
  // does, so it needs the file to exist from here.
  bench::put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, {});

  std::vector<std::string> headers, vouchers;
  headers.reserve(kHeaders + 1000);
  for (int i = 0; i < kHeaders; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, filing_key(i));
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800111222LL);
    h.put(n::FECHA_ING, "20210101");
    h.put(n::FECHA_RET, discharge(i));
    h.put(n::FECHA_PRE, "20211215");
    h.put(n::ANO_PERRAD, "21");
    h.put(n::MES_PERRAD, "12");
    h.set(n::VLR_FACT(1), Decimal(1000000 + i, 2));
    headers.push_back(std::string(h.bytes()));
  }
  // Each hospital invoice is a header and one voucher tied by the same P key. Appending them after
  // the B headers keeps the whole list in ascending key order.
  for (int i = 0; i < kInvoices[2]; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, hospital_key(i));
    h.put(n::CONVENIO_NUM, "01");
    h.put(n::ESTADO_NUM, "1");
    h.set(n::NIT_NUM, 800111222LL);
    h.put(n::FECHA_ING, "20211210");
    h.put(n::FECHA_RET, "20211214");
    h.put(n::COSTO_NUM, "00  ");
    headers.push_back(std::string(h.bytes()));
    Record x(rec::FACTURA_SERVICIOS);
    x.initialize();
    x.put(fs::LLAVE, "014" + digits(i + 1, 6));
    x.put(fs::FECHA, "20211212");
    x.put(fs::FACTURA, hospital_key(i));
    x.set(fs::NIT, 800111222LL);
    x.put(fs::COSTO, "0101");
    for (int line = 1; line <= 5; ++line) {
      // All five lines name the one article that has a table entry above; only the amounts differ,
      // 10100 to 10500 before scaling for the first invoice.
      x.put(fs::ART(line), "890201");
      x.set(fs::VLR(line), Decimal(10000 + 100 * line + i, 2));
    }
    vouchers.push_back(std::string(x.bytes()));
  }
  bench::put_records(kControl + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  // All eight class files are laid, seven of them empty, and the vouchers go to class 4, the digit
  // after 01 in their keys. The last character of kCompanyRoot is cut off before the class path is
  // joined to it.
  for (char d = '0'; d <= '7'; ++d)
    bench::put_records(bench::kCompanyRoot.substr(0, bench::kCompanyRoot.size() - 1) + voucher_class_relative(d),
                       rec::FACTURA_SERVICIOS, d == '4' ? vouchers : std::vector<std::string>{});
  g_filing = bench::load_module("filing-journal-posting");
  g_contab = bench::load_module("invoice-posting-contab");
}

// The journal with `old` filing entries of an earlier run (classes "RA").
void lay_old_entries(int old) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(old));
  for (int i = 0; i < old; ++i) {
    Record l(rec::MOVIMIENTO_DIARIO);
    l.initialize();
    l.put(m::CUENTA, "13012506010");
    // Lines go in pairs: i = 0 and 1 give RA000001001 with 100000 and RA000001002 with -100000, so
    // each voucher balances as long as `old` is even, as 5000, 10000 and 20000 are. The A
    // documents match none of the B headers.
    l.put(m::DOCUMENTO, "A" + digits(i / 2 + 1, 6));
    l.put(m::COMPROBANTE, "RA" + digits(i / 2 + 1, 6) + digits(i % 2 + 1, 3));
    l.set(m::VALOR, Decimal(i % 2 ? -100000 : 100000, 2));
    lines.push_back(std::string(l.bytes()));
  }
  bench::put_records(kControl + "KQ-ARCHMOV.DAT", rec::MOVIMIENTO_DIARIO, lines);
}

void BM_FilingJournalPost(benchmark::State& state) {
  // The benchmark argument is an index into kWalks, not a size.
  const int walked = kWalks[state.range(0)];
  // The window opens at the discharge date of the first header to walk: for 25,000 that is header
  // 75000, discharged on 20210911.
  const std::string datosh =
      bench::kSessionKey + "|EMPRESA|\\CONTROL\\|2|BNCH|20211231|" + discharge(kHeaders - walked) + "|20211231";
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    // Posting changes the journal, so it is laid afresh for each run, with the clock stopped to
    // keep that work out of the result.
    state.PauseTiming();
    lay_old_entries(walked / 5);
    state.ResumeTiming();
    body = bench::call_module(g_filing, "filing-journal-posting", datosh, g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  // Only the last answer is checked, after the timing; one without the closing message ends the
  // program instead of reporting a time for a failed posting.
  if (body.find("PROCESO TERMINADO") == std::string::npos) bench::die("filing-journal-posting: " + body.substr(0, 300));
  // The fit needs the real number of headers, because the argument it would otherwise see is just
  // 0, 1 or 2.
  state.SetComplexityN(walked);
  state.counters["headers"] = walked;
  state.counters["headers/s"] = benchmark::Counter(1.0 * walked * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_InvoicePostingContab(benchmark::State& state) {
  const int invoices = kInvoices[state.range(0)];
  // The key range runs from P000001 to the last invoice of this size, P000250 for the smallest,
  // and the dates span the whole year, so the keys alone set the amount of work.
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|P000001|" + hospital_key(invoices - 1) +
                             "|20210101|20211231|99|BNCH";
  std::string body;
  ips::bench::RecordTally tally;
  // Nothing is laid again between sizes, so the run of 500 also meets the 250 invoices posted by
  // the run before it.
  for (auto _ : state) body = bench::call_module(g_contab, "invoice-posting-contab", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  // Looking for the key of the last invoice catches a posting that stopped partway through the
  // range.
  if (body.find("{\"CONTAB\":[") == std::string::npos || body.find(hospital_key(invoices - 1)) == std::string::npos)
    bench::die("invoice-posting-contab: " + body.substr(0, 300));
  state.SetComplexityN(invoices);
  state.counters["invoices"] = invoices;
  state.counters["invoices/s"] = benchmark::Counter(1.0 * invoices * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FilingJournalPost)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);
// Registered second, so in a full run it works on the journal that the last filing run left
// behind.
BENCHMARK(BM_InvoicePostingContab)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

}  // namespace

// g_dir is still empty at this point and gets its folder inside lay_out, which also loads both
// modules.
int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
