// The RIPS export by invoice selection, its steps loaded as the host loads
// them.  The transactions step walks 25,000, 50,000 and 100,000 of 100,000
// invoice headers with the value switch on (each header's net amount by
// account-number-list-W, which opens the company and header files again for
// every header): the time should grow linearly with the headers walked.  The
// users step writes the files of 10,000 patients and 2,000 stays (with their
// header updates and births), the control step those of 4,500 invoices:
// seconds per step.  Each run reports the runtime's own record rates of the
// same run beside the step's ("x runtime").
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-rips_selection_bench
// The headers take about 2 GB under /tmp while it runs; the folder is removed
// at its end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/rips_bench.h"
#include "platform/files/windows_name.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/regcont.h"
#include "records/rips-selection-work-files.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;

// Must be a multiple of kBlock and at most nine blocks, because the block number becomes a single
// digit of the opening date.
constexpr int kHeaders = 100000;
constexpr int kBlock = 25000;  // headers of one opening date
// Headers refer to patients by number from 1 to this count, so lowering it lowers both the records
// laid and the numbers used.
constexpr int kPatients = 10000;
constexpr int kStays = 2000;
constexpr int kInvoices = 4500;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_transactions = nullptr, g_users = nullptr, g_control = nullptr;

// Drops the leading backslash of `relative`, since the root already ends in a separator:
// "\\CONTROL\\KQ-PACIE.DAT" becomes the root followed by "CONTROL\\KQ-PACIE.DAT". The name must
// not be empty, or substr(1) throws.
std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
const std::string kExport = "C:\\ZELTRIO\\EXPORTAR\\";

// Writes a plain text file through the standard library, so the Windows name has to be mapped to a
// local path first and the folder created. Binary mode leaves the "\r\n" as written.
void write_text(const std::string& windows_name, int lines) {
  std::string local;
  files::map_windows_name(windows_name, &local);
  std::filesystem::create_directories(std::filesystem::path(local).parent_path());
  std::ofstream out(local, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < lines; ++i) out << "LINE," << i << "\r\n";
}

// Lays the input of all three steps once, before any of them is timed. The steps find their
// records through shared numbers: header, stay, birth and transaction i all use invoice "A" plus
// six digits, and patients are numbered in 15 digits. The 20210930 of the later requests appears
// as 210930 in the names of the work files.
void lay_out() {
  g_dir = bench::lay_bench_root("rips-selection-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  {
    // In a block of its own so that the 100,000 header images are freed before the other files are
    // built.
    std::vector<std::string> headers;
    headers.reserve(kHeaders);
    for (int i = 1; i <= kHeaders; ++i) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(n::LLAVE_NUM, "A" + digits(i, 6));
      h.put(n::ESTADO_NUM, "1");
      h.set(n::NIT_NUM, 800130907LL);
      // Gives a number from 1 to 10,000, always a patient laid below: header 1 gets patient 2,
      // header 9,999 gets patient 10,000 and header 10,000 gets patient 1.
      h.put(n::IDPAC_NUM, digits(i % kPatients + 1, 15));
      // The opening date tells the blocks apart: headers 1 to 25,000 get 20210901, header 25,001
      // starts 20210902 and header 100,000 falls on 20210904. BM_SelectionTransactions relies on
      // this to choose how many headers it walks.
      h.put(n::FECHA_ING, "2021090" + std::to_string(1 + (i - 1) / kBlock));
      h.put(n::FECHA_RET, "20210930");
      h.put(n::TIPOPACI_NUM, "C");
      // One header in seven gets a very small amount, 0.50 against 12,345.00, so the walk meets
      // both kinds; the payment and the copayment below are the same for all.
      h.set(n::VLR_FACT(1), Decimal(i % 7 == 0 ? 50 : 1234500, 2));
      h.put(n::FECHA_ABON(1), "20211010");
      h.put(n::CLASE_ABON(1), "1R");
      h.set(n::VLR_ABON(1), Decimal(-50000, 2));
      h.set(n::COPAGO_NUM, 1000);
      headers.emplace_back(h.bytes());
    }
    bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  }
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  // The same number as NIT_NUM in the headers, so that their payer is on file.
  payer.set(rec::terceros::NIT, 800130907LL);
  payer.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA");
  payer.put(rec::terceros::ENTIDAD, "EPS002");
  bench::put_records(company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, {std::string(payer.bytes())});
  bench::put_records(company(rec::ARCHIVO_CONT_CAP.default_name), rec::ARCHIVO_CONT_CAP, {});
  // Three adjacent literals form one record of 26 characters: sixteen zeros, 2021 and 210930.
  bench::put_records(company("\\CONTROL\\KQ-REGCONT.DAT"), rec::REGCONT, {"0000000000000000" "2021" "210930"});

  // The users step's work files: 10,000 patients, 2,000 stays with births.
  std::vector<std::string> patients, users, stays, births;
  for (int i = 1; i <= kPatients; ++i) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, digits(i, 15));
    p.put(rec::pacientes::TIPO_ID, "CC ");
    p.put(rec::pacientes::_1ER_APEL, "PEREZ");
    p.put(rec::pacientes::_1ER_NOM, "MARIA");
    p.put(rec::pacientes::SEXO, "F");
    p.put(rec::pacientes::CIUDAD, "05001");
    p.put(rec::pacientes::TIPO, "C");
    p.put(rec::pacientes::EPS, "EPS002");
    patients.emplace_back(p.bytes());
    Record u(rec::SELECTION_PACIENTE_TEMPORAL);
    u.initialize();
    // Same 15 digits as the patient's own key just above, so each users record has its patient.
    u.put(rec::sel_users::ID_PACIENTE, digits(i, 15));
    u.put(rec::sel_users::UNID_EDAD, "A");
    u.put(rec::sel_users::EDAD, "034");
    users.emplace_back(u.bytes());
  }
  for (int i = 1; i <= kStays; ++i) {
    Record s(rec::SELECTION_HOSPITALIZ);
    s.initialize();
    // Stays 1 to 2,000 name invoices that exist among the headers, as the header updates of the
    // users step need.
    s.put(rec::sel_stays::FACTURA, "A" + digits(i, 6));
    s.put(rec::sel_stays::ID_PACIENTE, digits(i, 15));
    // Agrees with the dates below: from 5 to 8 September is three days.
    s.put(rec::sel_stays::ESTANCIA, "0003");
    s.put(rec::sel_stays::TIPO_ID, "CC");
    s.put(rec::sel_stays::FECHA_INGRESO, "20210905");
    s.put(rec::sel_stays::FECHA_EGRESO, "20210908");
    s.put(rec::sel_stays::DIAG_INGRESO, "K359");
    stays.emplace_back(s.bytes());
    Record b(rec::ARCHIVO_NACIMIENTOS);
    b.initialize();
    b.put(rec::nacimientos::LLAVE, "01" + digits(i, 7));
    // Falls between the admission and the discharge of the stay with the same number; the invoice
    // and the mother are that stay's too.
    b.put(rec::nacimientos::FECHA, "20210906");
    b.put(rec::nacimientos::CUENTA, "A" + digits(i, 6));
    b.put(rec::nacimientos::ID_MADRE, digits(i, 15));
    b.put(rec::nacimientos::RN_SEXO(1), "F");
    births.emplace_back(b.bytes());
  }
  bench::put_records(company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, patients);
  bench::put_records(company(rec::ARCHIVO_NACIMIENTOS.default_name), rec::ARCHIVO_NACIMIENTOS, births);
  // The requests send the user BNCH and the date 20210930, and these names carry both, the date
  // without its century. A change in the requests needs the same change here.
  bench::put_records(kTemp + "BNCHUS210930.TMP", rec::SELECTION_PACIENTE_TEMPORAL, users);
  bench::put_records(kTemp + "BNCHAH210930.TMP", rec::SELECTION_HOSPITALIZ, stays);

  // The control step's: 4,500 marked transactions, 500 private invoices,
  // 1,000 findings, and the services step's RIPS files.
  std::vector<std::string> transactions, privates, findings;
  for (int i = 1; i <= kInvoices; ++i) {
    Record t(rec::SELECTION_TRANS_TEMP);
    t.initialize();
    t.put(rec::sel_trans::FACTURA, "A" + digits(i, 6));
    // Groups the invoices in pairs: 1 and 2 go to A000001, 3 and 4 to A000002, and 4,499 and 4,500
    // to A002250.
    t.put(rec::sel_trans::AGRUPA, "A" + digits((i + 1) / 2, 6));
    t.put(rec::sel_trans::FECHA_FACT, "30092021");
    t.put(rec::sel_trans::FECHA_INI, "01092021");
    t.put(rec::sel_trans::FECHA_FIN, "30092021");
    t.put(rec::sel_trans::NOMBRE_ENT, "EPS SALUD TOTAL SA");
    t.set(rec::sel_trans::VALOR_FACT, 123450);
    // Fills concepts 1, 4, 7, 10 and 13, five for each invoice, and leaves those between them as
    // initialized.
    for (int k = 1; k <= 14; k += 3) {
      t.set(rec::sel_trans::CANT_CONCEPTO(k), Decimal(300, 2));
      t.set(rec::sel_trans::VLR_CONCEPTO(k), 10000);
    }
    t.put(rec::sel_trans::MARCA1, "S");
    t.put(rec::sel_trans::MARCA2, "S");
    transactions.emplace_back(t.bytes());
    // The letter E keeps the private invoices apart from the A numbers of the transactions,
    // although both count from 1.
    if (i <= 500) {
      Record p(rec::ARCHIVO_PARTICULAR_TEMP);
      p.initialize();
      p.put(rec::sel_private::LLAVE, "E" + digits(i, 6));
      p.put(rec::sel_private::FECHA, "15092021");
      p.put(rec::sel_private::FACTURA, "E" + digits(i, 6));
      p.set(rec::sel_private::VALOR, 45000);
      privates.emplace_back(p.bytes());
    }
    if (i <= 1000) {
      Record f(rec::SELECTION_INCONS);
      f.clear();
      f.put(rec::sel_incons::COMPROBANTE, "01" + digits(i, 7));
      f.put(rec::sel_incons::FACTURA, "A" + digits(i, 6));
      f.put(rec::sel_incons::MENSAJE, "FALTA FINALIDAD EN LA CONSULTA P Y P");
      f.put(rec::sel_incons::CODIGO, "890201");
      findings.emplace_back(f.bytes());
    }
  }
  bench::put_records(kTemp + "AF210930.TMP", rec::SELECTION_TRANS_TEMP, transactions);
  bench::put_records(kTemp + "PA210930.TMP", rec::ARCHIVO_PARTICULAR_TEMP, privates);
  bench::put_records(kTemp + "BNCHIN210930.TMP", rec::SELECTION_INCONS, findings);
  // Five files of 20,000 lines, 100,000 in all. Their lines are filler with a running number, not
  // real RIPS fields.
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"}) write_text(kExport + code + "210930.TXT", 20000);

  g_transactions = bench::load_module("rips-selection-transactions");
  g_users = bench::load_module("rips-selection-users");
  g_control = bench::load_module("rips-selection-control");
}

// state.range(0): the headers walked (25,000, 50,000 or 100,000).
void BM_SelectionTransactions(benchmark::State& state) {
  // The argument is a number of headers, but the request can only limit dates, so it is turned
  // into a final date: 25,000 / 25,000 gives 20210901, 50,000 gives 20210902 and 100,000 gives
  // 20210904. The first date, 20210801, is earlier than any header.
  const int walked = static_cast<int>(state.range(0));
  // The final date of each size is another than the later steps' 20210930,
  // so that the control step's transaction work file stays as laid.
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|20210801|2021090" +
                             std::to_string(walked / kBlock) + "|99|BNCH|N|N|N|*|S";
  // The laying function is empty because lay_out has already written the headers, so nothing is
  // restored between iterations.
  const std::string body = bench::run_rips_step(state, g_transactions, "rips-selection-transactions", datosh, g_dir,
                                                [] {});
  // A failed step would otherwise be reported as a very fast one; the start of its answer is
  // printed instead.
  if (body.find("PROCESO TERMINADO") == std::string::npos) bench::die("transactions: " + body.substr(0, 300));
  state.counters["headers"] = walked;
  state.counters["headers/s"] = benchmark::Counter(double(walked) * state.iterations(), benchmark::Counter::kIsRate);
}
// Arguments must be whole blocks. With 60,000 the division would give 2, so 50,000 headers would
// be walked while the counters reported 60,000.
BENCHMARK(BM_SelectionTransactions)
    ->Arg(kBlock)
    ->Arg(2 * kBlock)
    ->Arg(4 * kBlock)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SelectionUsers(benchmark::State& state) {
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|20210930|N|BNCH|N|N";
  // Nothing is laid again before the step, which updates headers and writes files. The single
  // iteration set at registration therefore matters: a second one would start from what the first
  // left behind.
  const std::string body = bench::run_rips_step(state, g_users, "rips-selection-users", datosh, g_dir, [] {});
  if (body.find("RUTAS2") == std::string::npos) bench::die("users: " + body.substr(0, 300));
  state.counters["patients"] = kPatients;
  state.counters["stays"] = kStays;
}
BENCHMARK(BM_SelectionUsers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionControl(benchmark::State& state) {
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\|20210930|N|BNCH|N|N";
  // Reads the transactions, private invoices, findings and text files from lay_out, not the
  // results of the two steps timed before it, so it can also be run alone.
  const std::string body = bench::run_rips_step(state, g_control, "rips-selection-control", datosh, g_dir, [] {});
  if (body.find("RUTAS3") == std::string::npos) bench::die("control: " + body.substr(0, 300));
  bench::count_invoices(state, kInvoices);
}
// One iteration here too, since the work files are laid once for the whole program.
BENCHMARK(BM_SelectionControl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// lay_out is handed over as a function: g_dir and the three module pointers stay empty until it
// has run, so no benchmark may start before it.
int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
