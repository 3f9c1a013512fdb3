// The closing step of the RIPS export (rips-control-file-export, loaded as
// the host loads it) on remittances of 1,125, 2,250 and 4,500 invoices, as
// the earlier steps leave them: one transaction with four concepts and one
// copayment record per invoice, about 22 service lines an invoice in the AC,
// AP, AU, AM and AT files (100,000 lines for the largest) and a users line.
// One request writes the AF, AD and PU files, checks every invoice's
// amount, counts every file and writes the control file; the time should
// grow linearly with the invoices.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-rips_closing_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-copagos.h"
#include "records/archivo-envios.h"
#include "records/archivo-incons.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-plano-control.h"
#include "records/archivo-trans-temp.h"

namespace {

using namespace ips;
namespace t = rec::trans_temp;

constexpr int kInvoices = 4500;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_step = nullptr;

std::string invoice_of(int i) { return "A" + digits(i, 6); }
std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }
int invoices_of(int r) { return kInvoices >> (3 - r); }

// A text file of the export folder with `count` lines.
void put_lines(const std::string& name, int count) {
  files::RecordFile f(rec::ARCHIVO_PLANO_PROVIS.spec());
  if (!f.open(name, files::OpenMode::Output).ok()) bench::die("cannot create " + name);
  std::string line(350, ' ');
  line.replace(0, 60, "A1,110012345601,CC,12345678,10/03/2024,,890201,10,13,J069,,,");
  for (int i = 0; i < count; ++i)
    if (!f.write_line(line.data(), 60).ok()) bench::die("cannot write " + name);
  f.close();
}

void lay_out() {
  g_dir = bench::lay_bench_root("rips-closing-bench", [](Record& c) {
    c.put(rec::usuarios::ITEM_111, "11001");
    c.put(rec::usuarios::ITEM_131, "23456");
    c.put(rec::usuarios::SUCURSAL, "01");
    c.set(rec::usuarios::NIT, 900999000LL);
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  std::vector<std::string> remittances, patients;
  for (int r = 1; r <= 3; ++r) {
    Record e(rec::ARCHIVO_ENVIOS);
    e.initialize();
    e.set(rec::envios::NUMERO, r);
    e.put(rec::envios::FECHA, "20240331");
    remittances.emplace_back(e.bytes());
    const std::string number = digits(r, 6);
    const int n = invoices_of(r);
    const struct {
      const char* code;
      int per_invoice;
    } files[] = {{"AC", 3}, {"AP", 12}, {"AU", 1}, {"AM", 3}, {"AT", 3}, {"US", 1}, {"AH", 0}, {"AN", 0}};
    for (auto f : files) put_lines("C:\\ZELTRIO\\EXPORTAR\\" + std::string(f.code) + number + ".TXT", n * f.per_invoice);
  }
  for (int p = 0; p < 500; ++p) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(rec::pacientes::COD, digits(1000 + p, 15));
    r.put(rec::pacientes::TIPO_ID, "CC ");
    patients.emplace_back(r.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, remittances);
  bench::put_records(company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, patients);
  g_step = bench::load_module("rips-control-file-export");
}

// The work files of remittance `r` as the earlier steps leave them: every
// invoice's services total matches its amount but for one in ten.
void lay_work_files(int r) {
  std::vector<std::string> transactions, copayments;
  for (int i = 1; i <= invoices_of(r); ++i) {
    Record x(rec::ARCHIVO_TRANS_TEMP);
    x.initialize();
    x.put(t::FACTURA, invoice_of(i));
    x.put(t::AGRUPA, invoice_of(i));
    x.put(t::PLAN, "CONTRIBUTIVO");
    x.put(t::FECHA_FACT, "15032024");
    x.put(t::FECHA_INI, "01032024");
    x.put(t::FECHA_FIN, "15032024");
    x.put(t::ENTIDAD, "EPS002");
    x.put(t::NOMBRE_ENT, "EPS SALUD TOTAL SA");
    x.set(t::COPAGO, 3500);
    x.set(t::VALOR_FACT, 923500 + (i % 10 == 0 ? 1 : 0));
    x.set(t::VALOR_BRUTO, 920000);
    const long long values[] = {135000, 144000, 4500, 636500};
    const int concepts[] = {1, 2, 9, 12};
    for (int k = 0; k < 4; ++k) {
      x.set(t::CANT_CONCEPTO(concepts[k]), Decimal(300, 2));
      x.set(t::VLR_CONCEPTO(concepts[k]), Decimal::whole(values[k]));
    }
    transactions.emplace_back(x.bytes());
    Record c(rec::ARCHIVO_COPAGOS);
    c.clear();
    c.put(rec::copagos::FACTURA, invoice_of(i));
    c.put(rec::copagos::ID_PACIENTE, digits(1000 + i % 500, 15));
    c.set(rec::copagos::COPAGO_1, 3500);
    c.set(rec::copagos::COPAGO_2, 0);
    copayments.emplace_back(c.bytes());
  }
  const std::string number = digits(r, 6);
  bench::put_records("C:\\ZELTRIO\\TEMP\\BNCHAF" + number + ".TMP", rec::ARCHIVO_TRANS_TEMP, transactions);
  bench::put_records("C:\\ZELTRIO\\TEMP\\BNCHPU" + number + ".TMP", rec::ARCHIVO_COPAGOS, copayments);
  bench::put_records("C:\\ZELTRIO\\TEMP\\BNCHIN" + number + ".TMP", rec::ARCHIVO_INCONS, {});
}

// state.range(0): the remittance, 1 to 3.
void BM_RipsClosing(benchmark::State& state) {
  const int remittance = static_cast<int>(state.range(0));
  const std::string datosh = std::string(bench::kSessionKey) + "|EMPRESA|\\CONTROL\\|" + std::to_string(remittance) +
                             "||BNCH||S||| ";
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    lay_work_files(remittance);
    state.ResumeTiming();
    body = bench::call_module(g_step, "rips-control-file-export", datosh, g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  if (body.find("RUTAS3") == std::string::npos) bench::die("closing: " + body.substr(0, 300));
  const int invoices = invoices_of(remittance);
  state.counters["invoices"] = invoices;
  state.counters["lines"] = invoices * 22;
  state.counters["invoices/s"] = benchmark::Counter(double(invoices) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RipsClosing)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
