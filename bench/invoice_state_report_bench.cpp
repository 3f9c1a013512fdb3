// invoice-state-report (loaded as the host loads it) building the report of
// every payer for March 2024 over a journal of 8,000, 16,000 and 32,000
// receivables entries (account 1305, four entries an invoice) and 2,000,
// 4,000 and 8,000 invoice headers admitted in the period (50 payers, P
// invoices of two periods and a "ZZ " payment each), with a "C" or "E"
// voucher of the period for every tenth invoice.  The build reads the
// journal's group, every header of the period and the period's vouchers,
// and writes one work record per invoice before it answers them, so its
// seconds should double from one size to the next ("us/invoice" level).
// The anchor of the same run is a plain read of the same journal entries and
// headers in key order; the report's time over it tells what the build costs
// beyond reading its files.  (A header is 20,232 bytes and a journal entry
// 2,225: the largest root holds some 260 MB under the temp folder while it
// runs, and is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-invoice_state_report_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/control_record.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;

constexpr int kSizes[] = {2000, 4000, 8000};  // invoices; four journal entries each
constexpr int kEntriesPerInvoice = 4;
constexpr int kPayers = 50;
const std::string kJournal = bench::company_file("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kHeaders = bench::company_file(rec::ARCHIVO_NUMERACION.default_name);

std::string g_dir;
int g_laid = 0;

std::string payer(int k) { return digits(800000000LL + k % kPayers, 10); }

void lay_out() {
  g_dir = bench::lay_bench_root("invoice-state-report-bench", [](Record& c) {
    c.put(rec::usuarios::TIPO_EMPRESA, "1");
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  bench::lay_control_record("2024", "240300");
  std::vector<std::string> payers;
  for (int k = 0; k < kPayers; ++k) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.put(rec::terceros::NIT, payer(k));
    t.put(rec::terceros::NOMBRE, "ENTIDAD PAGADORA " + std::to_string(k));
    payers.emplace_back(t.bytes());
  }
  bench::put_records(bench::company_file("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, payers);
}

// The invoices up to `count` (added to those laid): their journal entries,
// headers and vouchers.
void lay_invoices(int count) {
  if (count <= g_laid) return;
  files::close_all();
  const bool add = g_laid > 0;
  {
    bench::RecordWriter journal(rec::MOVIMIENTO_DIARIO, kJournal, add);
    Record e(rec::MOVIMIENTO_DIARIO);
    for (int k = g_laid; k < count; ++k)
      for (int j = 0; j < kEntriesPerInvoice; ++j) {
        const int entry = k * kEntriesPerInvoice + j;
        e.initialize();
        e.put(0, 11, "13050000000");
        e.put(11, 10, payer(k));
        e.put(21, 7, "0" + digits(k + 1, 6));
        e.put(28, 6, "2403" + digits(1 + k % 28, 2));
        e.put(34, 3, "40 ");
        e.put(37, 5, digits(entry % 100000, 5));
        e.put(42, 3, digits(entry / 100000 + 1, 3));
        e.set(rec::movimiento_diario::VALOR, Decimal(j == 3 ? -5000 : 25000 + k % 100, 2));
        journal.write(e);
      }
  }
  {
    bench::RecordWriter headers(rec::ARCHIVO_NUMERACION, kHeaders, add);
    Record h(rec::ARCHIVO_NUMERACION);
    for (int k = g_laid; k < count; ++k) {
      h.initialize();
      const std::string key = "P" + digits(k + 1, 6);
      h.put(n::LLAVE_NUM, key);
      h.put(n::ESTADO_NUM, std::string(1, static_cast<char>('0' + k % 3)));
      h.put(n::NIT_NUM, payer(k));
      h.put(n::DESCRIP_NUM, "CUENTA DE LA ENTIDAD");
      h.put(n::FECHA_ING, "202403" + digits(1 + k % 28, 2));
      h.put(n::FECHA_RET, "00000000");
      h.put(n::FACTCAPIT_NUM, k % 5 ? "P000000" : key.c_str());
      h.put(n::FECHA_FACT(1), "202403");
      h.set(n::VLR_FACT(1), Decimal(90000 + k % 100, 2));
      h.put(n::FECHA_FACT(2), "202402");
      h.set(n::VLR_FACT(2), Decimal(10000, 2));
      h.put(n::FECHA_ABON(1), "20240310");
      h.put(n::SECU_ABON(1), "00000000ZZ ");
      h.set(n::VLR_ABON(1), Decimal(-15000, 2));
      headers.write(h);
    }
  }
  {
    bench::RecordWriter vouchers(rec::FACTURA_SERVICIOS, bench::company_file("\\CONTROL\\KQ-FACSA.DAT"), add);
    Record v(rec::FACTURA_SERVICIOS);
    for (int k = g_laid; k < count; ++k) {
      if (k % 10) continue;
      v.initialize();
      v.put(fs::LLAVE, "011" + digits(k + 1, 6));
      v.put(fs::FECHA, "202403" + digits(1 + k % 28, 2));
      v.put(fs::FACTURA, (k % 20 ? "C" : "E") + digits(k + 1, 6));
      v.put(fs::NIT, payer(k));
      v.put(fs::SECU_ABON_SALUD(1), "AB123456789");
      vouchers.write(v);
    }
  }
  g_laid = count;
}

void count(benchmark::State& state, int size) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "invoices", "us/invoice");
  state.counters["entries"] = size * kEntriesPerInvoice;
}

long long read_all(const Layout& l, const std::string& name) {
  files::RecordFile f(l.spec());
  if (!f.open(name, files::OpenMode::Input).ok()) bench::die("open " + name);
  std::string area(l.length, ' ');
  long long read = 0;
  while (f.read_next(area.data()).successful()) ++read;
  f.close();
  return read;
}

// The anchor: every journal entry and every header read in key order.
void BM_ReadJournalAndHeaders(benchmark::State& state) {
  const int size = kSizes[state.range(0)];
  lay_invoices(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    read += read_all(rec::MOVIMIENTO_DIARIO, kJournal) + read_all(rec::ARCHIVO_NUMERACION, kHeaders);
  }
  if (read != static_cast<long long>(size) * (kEntriesPerInvoice + 1) * state.iterations())
    bench::die("the anchor read " + std::to_string(read));
  count(state, size);
}

void BM_InvoiceStateReport(benchmark::State& state) {
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("invoice-state-report");
  const int size = kSizes[state.range(0)];
  lay_invoices(size);
  const std::string datosh = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"});
  const std::string fields = "PASO=2&NIT=0000000099&HOSPITALIZACION=S&TEMPORAL=C:%5CZELTRIO%5CTEMP%5CESTADO-BENCH.DAT";
  std::string body;
  bench::RecordTally tally;
  for (auto _ : state) body = bench::call_module(proc, "invoice-state-report", datosh, g_dir + "/pages", fields);
  // Every invoice answers a row of its own.
  const std::string last = "P" + digits(size, 6);
  if (body.find("\"FACTURA\":\"" + last + "\"") == std::string::npos)
    bench::die("invoice-state-report: " + body.substr(0, 300));
  bench::report_record_rates(state, tally);
  count(state, size);
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReadJournalAndHeaders", BM_ReadJournalAndHeaders},
                            {"BM_InvoiceStateReport", BM_InvoiceStateReport}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
