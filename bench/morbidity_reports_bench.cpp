// The morbidity reports over one year of vouchers in the eight class files
// (2,500, 5,000 and 10,000 vouchers, every class, a thousand patients, fifty
// diagnoses) and, for the clinical-record report, half as many folios and as
// many notes: each report called in process over the whole year, beside the
// anchor of the same run, a plain read of every voucher (or folio and note)
// in date order.  A run reports milliseconds and microseconds a record at
// each size (a linear cost keeps the latter level) and the report's time
// over the anchor's.  The largest root takes some 900 MB under /tmp while it
// runs.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-morbidity_reports_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-costo.h"
#include "records/archivo-cups.h"
#include "records/archivo-enf-transmi.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-envios.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "vocabulary/fixed.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = rec::factura_servicios;

// The benchmark argument, 0 to 2, indexes this table, so the loop bound in main has to follow its
// length. The sizes are even, which keeps n / 2 exact where folios are counted.
constexpr int kSizes[] = {2500, 5000, 10000};
const std::string kData = "\\\\BENCH\\DATOS\\PROG\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

// The number wraps at 1000, the count of patients lay_masters writes, so a voucher, folio or note
// of any k names a patient on file: patient(1234) is 10000234 padded to 15 characters.
std::string patient(int p) { return fit(std::to_string(10000000 + p % 1000), 15); }
// The letter cycles every 26 and the number every 50, so the codes repeat after 650 values of k:
// code(27) gives B27X. lay_masters builds its diagnosis keys from the same function.
std::string code(int k) { return std::string(1, static_cast<char>('A' + k % 26)) + digits(k % 50, 2) + "X"; }
// Spreads k in 0 to n - 1 over twelve months of 28 days, so the result is a valid date in every
// month and does not decrease as k grows. With n = 2500, k = 1250 falls on day 168, which is
// 20240701; the last k gives 20241228.
std::string date(int k, int n) {
  const int day = static_cast<int>(static_cast<long long>(k) * 336 / n);
  return "2024" + digits(1 + day / 28, 2) + digits(1 + day % 28, 2);
}

// The size whose files are on disk, 0 before the first. It is set only after the last file is
// written.
int g_laid = 0;
// Called by the benchmarks before their timed loop, so writing the files does not count in the
// results. A repeated call for the same size returns at once.
void lay_run(int n) {
  if (g_laid == n) return;
  files::close_all();  // the modules' connections to the files of the size before
  std::vector<std::vector<std::string>> files(8);
  for (int k = 0; k < n; ++k) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    // Vouchers go round the eight class files in turn, which leaves the files within one voucher
    // of each other in size and each one covering the whole year.
    const int cl = k % 8;
    // The class digit sits inside the key and the sequence number runs across all eight files: k =
    // 10 goes to file 2 under key 012000011.
    v.put(fs::LLAVE, "01" + std::to_string(cl) + digits(k + 1, 6));
    v.put(fs::FECHA, date(k, n));
    // Four consecutive vouchers share an invoice, so invoices run from A000001 up to n / 4, the
    // same numbers the remittance below lists.
    v.put(fs::FACTURA, "A" + digits(k / 4 + 1, 6));
    v.set(fs::NIT, 800100100LL);
    v.put(fs::ID_HISTORIA, patient(k));
    v.put(fs::EDAD_ELAB, "A" + digits(k % 90, 3));
    v.put(fs::ART(1), k % 3 == 0 ? "S10101" : "890201");
    // Steps of 7 give a voucher three different diagnoses: k = 0 carries H07X, O14X and V21X.
    for (int d = 1; d <= 3; ++d) v.put(fs::COD_DIAG_ESTAD(d), code(k + 7 * d));
    v.put(fs::UNSERV, "02");
    v.put(fs::MED_OTR, "0000000001");
    v.put(fs::COSTO, "C1  ");
    v.put(fs::ESPEC_ELAB, "320");
    files[cl].emplace_back(v.bytes());
  }
  for (int d = 0; d < 8; ++d) put_records(kCompany + "KQ-FACSA-" + std::to_string(d) + ".DAT", rec::FACTURA_SERVICIOS, files[d]);
  std::vector<std::string> folios, notes;
  for (int k = 0; k < n; ++k) {
    namespace hc = rec::historia_clinica;
    namespace ev = rec::evolucion_historia;
    // Only even k gets a folio, while every k gets a note, hence n / 2 folios beside n notes. A
    // folio and the note of the same k share patient, folio number and date.
    if (k % 2 == 0) {
      Record f(rec::HISTORIA_CLINICA);
      f.initialize();
      f.put(hc::ID_PACIENTE, patient(k));
      f.put(hc::FOLIO, "HC" + digits(k + 1, 6));
      f.put(hc::DATE, date(k, n));
      f.put(hc::AGE_UNIT, "A");
      f.put(hc::AGE_VALUE, digits(k % 90, 3));
      for (int d = 1; d <= 3; ++d) f.put(hc::diagnosis(d), code(k + d));
      folios.emplace_back(f.bytes());
    }
    Record e(rec::EVOLUCION_HISTORIA);
    e.initialize();
    e.put(ev::ID_PACIENTE, patient(k));
    e.put(ev::FOLIO, "HC" + digits(k + 1, 6));
    e.put(ev::DATE, date(k, n));
    e.put(ev::KEY_SUFFIX, "0001");
    e.put(ev::AGE_UNIT, "A");
    e.put(ev::AGE_VALUE, digits(k % 90, 3));
    for (int d = 1; d <= 3; ++d) e.put(ev::diagnosis(d), code(k + 2 * d));
    notes.emplace_back(e.bytes());
  }
  put_records(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, folios);
  put_records(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, notes);
  // One remittance of every invoice (up to its 4,500 entries).
  Record env(rec::ARCHIVO_ENVIOS);
  env.initialize();
  env.put(rec::envios::NUMERO, "000001");
  // At the present sizes n / 4 is at most 2500, so every invoice is listed and the limit of 4500
  // is not reached.
  for (int i = 1; i <= std::min(n / 4, 4500); ++i) env.put(rec::envios::factura(i), "A" + digits(i, 6));
  put_records(kCompany + "KQ-ARCH-ENV.DAT", rec::ARCHIVO_ENVIOS, {std::string(env.bytes())});
  files::close_all();
  g_laid = n;
}

// These files do not depend on the run size, so main lays them once and lay_run leaves them alone.
void lay_masters() {
  std::vector<std::string> patients, diagnoses;
  for (int p = 0; p < 1000; ++p) {
    Record pa(rec::ARCHIVO_PACIENTES);
    pa.initialize();
    pa.put(rec::pacientes::COD, patient(p));
    pa.put(rec::pacientes::SEXO, p % 2 ? "M" : "F");
    pa.put(rec::pacientes::CIUDAD, "11001");
    pa.put(rec::pacientes::TIPO, std::string(1, "CSVPODF"[p % 7]));
    pa.put(rec::pacientes::EPS, "EPS001");
    patients.emplace_back(pa.bytes());
  }
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, patients);
  std::vector<std::string> notifiable;
  for (int k = 0; k < 50; ++k) {
    Record d(rec::ARCHIVO_ENFERMEDAD);
    d.initialize();
    // The same code is keyed differently in the two files: D03X is stored as 2D03X here and as
    // D03X1 in the notifiable list below.
    d.put(rec::enfermedad::LLAVE, "2" + code(k));
    d.put(rec::enfermedad::NOMBRE, "DIAGNOSTICO " + code(k));
    diagnoses.emplace_back(d.bytes());
    Record t(rec::ARCHIVO_ENF_TRANSMI);
    t.initialize();
    t.put(rec::enf_transmi::LLAVE, code(k) + "1");
    t.set(rec::enf_transmi::ORDEN, k + 1);
    notifiable.emplace_back(t.bytes());
  }
  put_records(kData + "KQ-ARCHENF.DAT", rec::ARCHIVO_ENFERMEDAD, diagnoses);
  put_records(kData + "KQ-ENFTR.DAT", rec::ARCHIVO_ENF_TRANSMI, notifiable);
  // This file and the ones after it are laid with no records, so a lookup by key in them finds
  // nothing.
  put_records(kData + "KQ-ARCHCIUD.DAT", rec::ARCHIVO_CIUDAD, {});
  put_records(kData + "KQ-ARCHENT.DAT", rec::ARCHIVO_ENTIDADES, {});
  put_records(kData + "KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, {});
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});
  put_records(kCompany + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {});
  put_records(kCompany + "KQ-ARCHCOS.DAT", rec::ARCHIVO_COSTO, {});
  put_records(kCompany + "KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, {});
  put_records(kCompany + "KQ-UNSER.DAT", rec::ARCHIVO_UNID_SERV, {});
  put_records(kCompany + "KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, {});
}

std::string g_dir;
// Filled by main before any benchmark runs; BM_Report looks modules up with at(), which throws for
// a name that was not loaded.
std::map<std::string, PFN_HTTPEXTENSIONPROC> g_modules;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "records", "us/record"); }

// Every record of a file in the order of its date key (alternate key 2 at
// `date_at`), from the year's first day.
void read_all(const std::string& name, const Layout& layout, uint32_t date_at, long long* read) {
  files::RecordFile f(layout.spec());
  if (!f.open(name, files::OpenMode::Input).ok()) die("open " + name);
  // The area doubles as the search key: blank except for the date, it positions the file at the
  // first record dated 20240101 or later. The offset must be that of the layout's date field, 9
  // for vouchers and 23 for folios and notes.
  std::string area(layout.length, ' ');
  area.replace(date_at, 8, "20240101");
  const files::Status st = f.start(area.data(), 2, files::Relation::GreaterEqual, 0);
  // Many records share a date, and the loop accepts any status whose first digit is 0, not just a
  // plain ok, so such a variant does not cut the read short. The first other status ends it.
  if (st.ok())
    for (files::Status r = f.read_next(area.data()); r.ok() || r.str()[0] == '0'; r = f.read_next(area.data())) ++*read;
  f.close();
}

// The anchors: every voucher of the eight files in date order; every folio
// and note.
void BM_ReadVouchers(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  for (auto _ : state)
    for (int d = 0; d < 8; ++d)
      read_all(kCompany + "KQ-FACSA-" + std::to_string(d) + ".DAT", rec::FACTURA_SERVICIOS, 9, &read);
  // The tally grows over all iterations, so it is compared with n times their number. A voucher
  // missed or read twice stops the bench instead of giving a misleading anchor.
  if (read != static_cast<long long>(n) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

void BM_ReadFoliosAndNotes(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  long long read = 0;
  for (auto _ : state) {
    read_all(kData + "KQ-HCAPER.S17", rec::HISTORIA_CLINICA, 23, &read);
    read_all(kData + "KQ-HCEVO24.S17", rec::EVOLUCION_HISTORIA, 23, &read);
  }
  // Notes plus folios: at n = 2500 an iteration has to read 2500 + 1250 = 3750 records.
  if (read != static_cast<long long>(n + n / 2) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n + n / 2);
}

// One report to time: the module, its own request items in the order they are sent, and a text the
// answer must contain for the run to count.
struct Report {
  const char* module;
  std::vector<std::string> items;  // after session key, company and path piece
  const char* expect;
};
// The benchmarks keep pointers to these elements until they run, so the list must stay at
// namespace scope and unchanged after registration.
const std::vector<Report> kReports = {
    {"diagnosis-frequency-report",
     {"BNCH", "**", "*", "0", "20240101", "20241231", "1", "***", "****", "*", "******", "*", "N", "**", "N", "N",
      "9999", "N", "S"},
     "\"UNSERV\""},
    {"shipment-diagnosis-report", {"BNCH", "**", "**", "*", "******", "1", "9999", "N"}, "TOTAL DEL REPORTE"},
    {"city-diagnosis-report",
     {"BNCH", "**", "*", "0", "20240101", "20241231", "1", "99", "******", "**", "*", "9999", "N", "S"},
     "TOTAL DEL REPORTE"},
    {"filtered-diagnosis-report",
     {"BNCH", "**", "*", "0", "20240101", "20241231", "1", "***", "**", "*", "******", "*", "9999", "N"},
     "TOTAL DEL REPORTE"},
    {"regime-diagnosis-report",
     {"BNCH", "**", "*", "0", "20240101", "20241231", "1", "***", "****", "*", "******", "*"}, "Contributivos"},
    {"inpatient-diagnosis-report",
     {"BNCH", "20240101", "20241231", "99", "**", "****", "**", "S", "N", " ", "    ", "******", "9999", "N", "S"},
     "TOTAL DEL REPORTE"},
    {"notifiable-weekly-report",
     {"BNCH", "00", "20240101", "20240331", "20240401", "20240630", "20240701", "20240930", "20241001", "20241231",
      "99", "****"},
     "TOTAL DEL REPORTE"},
    {"record-diagnosis-report", {"BNCH", "20240101", "20241231", "**", "0000000099", "9999", "N", "S"},
     "TOTAL DEL REPORTE"},
};

void BM_Report(benchmark::State& state, const Report* r) {
  const int n = kSizes[state.range(0)];
  lay_run(n);
  // These three items lead every request; the report's own follow, and their position carries
  // their meaning.
  std::vector<std::string> items = {bench::kSessionKey, "EMPRESA", "\\CONTROL\\"};
  items.insert(items.end(), r->items.begin(), r->items.end());
  std::string answer;
  for (auto _ : state)
    answer = bench::call_module(g_modules.at(r->module), r->module, bench::datosh(items), g_dir + "/pages");
  // Checked after the timed loop, on the last answer only, so the search costs the measurement
  // nothing.
  if (answer.find(r->expect) == std::string::npos) die(std::string(r->module) + " answered " + answer.substr(0, 300));
  // The clinical-record report is rated over folios and notes together, the same count as its
  // anchor, so their microseconds a record compare directly. The name is wrapped in a string
  // because comparing two char pointers would compare addresses.
  count(state, std::string(r->module) == "record-diagnosis-report" ? n + n / 2 : n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root(
      "morbidity-reports-bench",
      [](Record& company) { company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20241231120000"});
  // The newest frame's web data folder beside the module folder is the same
  // folder as the fixed one.
  lay_masters();
  for (const Report& r : kReports) g_modules[r.module] = bench::load_module(r.module);
  // Sizes form the outer loop so that, in registration order, everything for one size runs before
  // the next and lay_run writes each size once. With the loops swapped, the files would be rebuilt
  // for nearly every benchmark.
  for (int i = 0; i < 3; ++i) {
    benchmark::RegisterBenchmark("BM_ReadVouchers", BM_ReadVouchers)
        ->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ReadFoliosAndNotes", BM_ReadFoliosAndNotes)
        ->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    // The loop variable has to be a reference: its address is handed to the benchmark, and that of
    // a copy would dangle by the time the benchmarks run.
    for (const Report& r : kReports)
      benchmark::RegisterBenchmark(r.module, BM_Report, &r)
          ->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  return bench::run_registered(argc, argv, g_dir);
}
