// The payer export of a remittance and the remittance list (loaded as the
// host loads them).  The export is laid at three sizes of one remittance:
// 150, 300 and 600 invoices of 10 vouchers (in the class files 3 and 5) of
// three lines each; the key collector walks the remittance's 4500 slots and
// each invoice's vouchers in the eight class files, the export reads the key
// list back and finds every entry's voucher again, so both should take time
// in step with the vouchers.  The anchor of the same run is a plain read of
// every voucher of the size in key order.  The list is laid at 250, 500 and
// 1000 remittances of four invoices each.  (A voucher is 32,760 bytes: the
// largest root holds about 200 MB while it runs and is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-payer_export_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;
namespace e = rec::envios;
namespace fs = rec::factura_servicios;

constexpr int kInvoices[] = {150, 300, 600};
constexpr int kVouchersPerInvoice = 10;
constexpr int kRemittances[] = {250, 500, 1000};
std::string g_dir;
int g_invoices_laid = 0, g_remittances_laid = 0;

std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }
std::string class_file(char digit) { return company(std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT"); }
std::string invoice_key(int i) { return (i % 2 ? "A" : "F") + digits(i, 6); }

void lay_out() {
  g_dir = bench::lay_bench_root("payer-export-bench",
                                [](Record& c) { c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); });
  Record control(rec::REGCONT);
  control.initialize();
  control.put(rec::regcont::FECHA_CONTROL, "300101");
  bench::put_records(company(rec::REGCONT.default_name), rec::REGCONT, {std::string(control.bytes())});
  for (const Layout* l : {&rec::ARCHIVO_TERCEROS, &rec::ARCHIVO_PACIENTES, &rec::MAESTRO_ARTICULOS,
                          &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_ENVIOS})
    bench::put_records(company(l->default_name), *l, {});
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_ENFERMEDAD.default_name, rec::ARCHIVO_ENFERMEDAD, {});
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, rec::ARCHIVO_CUPS, {});
  for (char d = '0'; d <= '7'; ++d) bench::put_records(class_file(d), rec::FACTURA_SERVICIOS, {});
}

// Invoices and vouchers up to `count` invoices, the remittance 000001 listing them.
void lay_invoices(int count) {
  if (count <= g_invoices_laid) return;
  files::RequestScope scope;
  files::RecordFile headers(rec::ARCHIVO_NUMERACION.spec());
  files::RecordFile c3(rec::FACTURA_SERVICIOS.spec()), c5(rec::FACTURA_SERVICIOS.spec());
  const std::string hn = company(rec::ARCHIVO_NUMERACION.default_name);
  if (!headers.open(hn, g_invoices_laid ? files::OpenMode::InputOutput : files::OpenMode::Output).ok()) bench::die(hn);
  if (!c3.open(class_file('3'), files::OpenMode::InputOutput).ok()) bench::die("class 3");
  if (!c5.open(class_file('5'), files::OpenMode::InputOutput).ok()) bench::die("class 5");
  for (int i = g_invoices_laid + 1; i <= count; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, invoice_key(i));
    h.put(n::FECHA_RET, "20300131");
    h.put(n::FACTCAPIT_NUM, " 000000");
    h.set(n::VLR_FACT(1), Decimal(1000000, 2));
    h.put(n::CLASE_ABON(1), "1R");
    h.set(n::VLR_ABON(1), Decimal(-50000, 2));
    const files::Status st = headers.write(h.bytes().data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("header");
    for (int k = 0; k < kVouchersPerInvoice; ++k) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      const bool three = k % 2;
      v.put(fs::LLAVE, std::string("01") + (three ? "3" : "5") + digits(i * kVouchersPerInvoice + k, 6));
      v.put(fs::FACTURA, invoice_key(i));
      v.put(fs::ID_HISTORIA, digits(10000000 + i, 15));
      v.put(fs::FECHA, "20300110");
      v.put(fs::FECHA_ING_ESTAD, "20300110");
      v.set(fs::NIT, 800130907LL);
      v.put(fs::TIPO_COPAGO, "1");
      v.set(fs::COPAGO_ESTIM, 2000LL);
      v.put(fs::COD_DIAG_ESTAD(1), "J189");
      for (int l = 1; l <= 3; ++l) {
        v.put(fs::ART(l), digits(890200 + k * 3 + l, 6));
        v.set(fs::CANT(l), Decimal(100 * l, 2));
        v.set(fs::VLR(l), Decimal(150000 * l, 2));
      }
      const files::Status st = (three ? c3 : c5).write(v.bytes().data());
      if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("voucher");
    }
  }
  headers.close();
  c3.close();
  c5.close();
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(e::NRO, "000001");
  r.set(e::NIT, 800130907LL);
  r.put(e::PER_ENV, "203001");
  for (size_t s = 1; s <= e::kFacturas; ++s)
    r.put(e::factura(s), static_cast<int>(s) <= count ? invoice_key(static_cast<int>(s)) : " 000000");
  bench::put_records(company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, {std::string(r.bytes())});
  g_invoices_laid = count;
  g_remittances_laid = 0;
}

// Remittances 000001 to `count`, four invoices each, over the first invoices.
void lay_remittances(int count) {
  if (count <= g_remittances_laid) return;
  std::vector<std::string> all;
  for (int k = 1; k <= count; ++k) {
    Record r(rec::ARCHIVO_ENVIOS);
    r.initialize();
    r.put(e::NRO, digits(k, 6));
    r.set(e::NIT, 800130907LL);
    r.put(e::PER_ENV, "2030" + digits(1 + k % 12, 2));
    r.put(e::FECHA_ENV, "20300105");
    for (size_t s = 1; s <= e::kFacturas; ++s) r.put(e::factura(s), s <= 4 ? invoice_key(1 + (k + int(s)) % 100) : " 000000");
    all.emplace_back(r.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, all);
  g_remittances_laid = count;  // over the invoices the export laid (the list runs after it)
}

void per_voucher(benchmark::State& state, int invoices) {
  bench::count_per_record(state, invoices * kVouchersPerInvoice, "vouchers", "us/voucher");
}

// The anchor: every voucher of the size read in key order.
void BM_ReadVouchers(benchmark::State& state) {
  const int invoices = kInvoices[state.range(0)];
  lay_invoices(invoices);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    for (char d : {'3', '5'}) {
      files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
      if (!f.open(class_file(d), files::OpenMode::Input).ok()) bench::die("open");
      std::string area(rec::FACTURA_SERVICIOS.length, ' ');
      while (f.read_next(area.data()).ok()) ++read;
      f.close();
    }
  }
  if (read != static_cast<long long>(invoices) * kVouchersPerInvoice * state.iterations()) bench::die("anchor");
  per_voucher(state, invoices);
}

std::string g_list_name;

void BM_KeyCollector(benchmark::State& state) {
  const int invoices = kInvoices[state.range(0)];
  lay_invoices(invoices);
  std::string body;
  bench::RecordTally tally;
  for (auto _ : state)
    body = bench::call_module(bench::loaded_module("remittance-key-collector"), "remittance-key-collector",
                              bench::kSessionKey + "|EMPRESA|\\CONTROL\\|BNCH|000001|X", g_dir + "/pages");
  bench::report_record_rates(state, tally);
  const size_t at = body.find("\"NOMBRE_TEM\":\"");
  if (at == std::string::npos) bench::die("collector: " + body.substr(0, 300));
  g_list_name = body.substr(at + 14, 35);
  per_voucher(state, invoices);
}

void BM_PayerFlatFileExport(benchmark::State& state) {
  const int invoices = kInvoices[state.range(0)];
  lay_invoices(invoices);
  std::string body;
  bench::RecordTally tally;
  for (auto _ : state)
    body = bench::call_module(bench::loaded_module("payer-flat-file-export"), "payer-flat-file-export",
                              bench::kSessionKey + "|EMPRESA|\\CONTROL\\|" + g_list_name + "|PARTE1|N|N",
                              g_dir + "/pages");
  bench::report_record_rates(state, tally);
  if (body.find("\"LINEA\"") == std::string::npos) bench::die("export: " + body.substr(0, 300));
  per_voucher(state, invoices);
}

void BM_RemittanceList(benchmark::State& state) {
  const int count = kRemittances[state.range(0)];
  lay_remittances(count);
  std::string body;
  bench::RecordTally tally;
  for (auto _ : state)
    body = bench::call_module(bench::loaded_module("remittance-list"), "remittance-list",
                              bench::kSessionKey + "|EMPRESA|\\CONTROL\\|2|203001|203012|99", g_dir + "/pages");
  bench::report_record_rates(state, tally);
  if (body.find("\"NRO\":\"00000") == std::string::npos) bench::die("list: " + body.substr(0, 300));
  bench::count_per_record(state, count, "remittances", "us/remittance");
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  for (int size = 0; size < 3; ++size)
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, bench::BenchmarkFunction>>{
             {"BM_ReadVouchers", BM_ReadVouchers}, {"BM_KeyCollector", BM_KeyCollector},
             {"BM_PayerFlatFileExport", BM_PayerFlatFileExport}})
      benchmark::RegisterBenchmark(name, fn)->Arg(size)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  bench::register_at_sizes({{"BM_RemittanceList", BM_RemittanceList}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
