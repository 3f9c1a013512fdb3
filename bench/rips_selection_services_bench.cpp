// The services step of the RIPS export by invoice selection (loaded as the
// host loads it) over 1,000, 2,000 and 4,000 vouchers of four lines each
// (consultations in class 5, laboratory lines in class 2), ten vouchers an
// invoice, every one in the month selected.  The step reads every voucher
// once with its header and patient and writes about one line a voucher line,
// so its time should follow the vouchers; the anchor of the same run is a
// plain read of the vouchers in key order.  (A voucher is 32,760 bytes: the
// largest root holds about 140 MB while it runs and is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-rips_selection_services_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

// The benchmark argument is an index into this table, 0 to 2. The sizes must rise, because
// vouchers are added to the root and not taken away: after 2,000 are laid, a run at 1,000 would
// read 2,000 and stop on the anchor's count check.
constexpr int kVouchers[] = {1000, 2000, 4000};
constexpr int kLines = 4;
std::string g_dir;
// Vouchers already in the class files; lay_vouchers continues numbering from here.
int g_laid = 0;

// Drops the leading backslash of a relative path before joining it to the company root. The path
// must not be empty, since substr(1) would throw.
std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }
std::string class_file(char d) { return company(std::string("\\CONTROL\\KQ-FACSA-") + d + ".DAT"); }
// Maps a voucher to one of the 500 patients lay_out stores, so every voucher finds its patient:
// voucher 1234 belongs to patient 234, whose number is 10000234 at width 15.
std::string patient(int i) { return digits(10000000 + i % 500, 15); }

// Lays the root and its fixed records, and creates the voucher and header files empty. It must run
// before lay_vouchers, which opens those files for update and stops the bench if one is missing.
void lay_out() {
  g_dir = bench::lay_bench_root("rips-selection-services-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    c.put(rec::usuarios::ITEM_111, "05001");
    c.set(rec::usuarios::NIT, 900123456LL);
  }, {.clock = "20211101100000"});
  Record control(rec::REGCONT);
  control.initialize();
  control.put(rec::regcont::FECHA_CONTROL, "210930");
  bench::put_records(company(rec::REGCONT.default_name), rec::REGCONT, {std::string(control.bytes())});
  std::vector<std::string> patients;
  for (int i = 0; i < 500; ++i) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, patient(i));
    p.put(rec::pacientes::TIPO_ID, "CC ");
    p.put(rec::pacientes::SEXO, "F");
    p.put(rec::pacientes::CIUDAD, "05001");
    patients.emplace_back(p.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, patients);
  std::vector<std::string> cups;
  // The two codes the voucher lines charge: 890201 on consultations and 903841 on laboratory
  // lines. Changing a code here means changing it in lay_vouchers too.
  for (const char* c : {"890201", "903841"}) {
    Record r(rec::ARCHIVO_CUPS);
    r.initialize();
    r.put(rec::cups::LLAVE, c);
    r.put(rec::cups::DESCRIP, "PROCEDIMIENTO");
    r.put(rec::cups::DIAGN, "S");
    cups.emplace_back(r.bytes());
  }
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_CUPS.default_name, rec::ARCHIVO_CUPS, cups);
  Record city(rec::ARCHIVO_CIUDAD);
  city.initialize();
  // The same city code the patients carry, written by position at the start of the record.
  city.put(0, 5, "05001");
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_CIUDAD.default_name, rec::ARCHIVO_CIUDAD, {std::string(city.bytes())});
  Record disease(rec::ARCHIVO_ENFERMEDAD);
  disease.initialize();
  // The vouchers hold the diagnosis as J069; the record here starts with a 2 before that code.
  disease.put(0, 5, "2J069");
  bench::put_records(bench::kDataRoot + rec::ARCHIVO_ENFERMEDAD.default_name, rec::ARCHIVO_ENFERMEDAD,
                     {std::string(disease.bytes())});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-EQUIVPOS.DAT", rec::ARCHIVO_EQUIV_POS, {});
  bench::put_records(company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, {});
  // Creates a file for each of the classes 0 to 7, although vouchers go to classes 2 and 5 alone.
  for (char d = '0'; d <= '7'; ++d) bench::put_records(class_file(d), rec::FACTURA_SERVICIOS, {});
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, {});
}

// Vouchers (and their invoices' headers) up to `count`.
void lay_vouchers(int count) {
  // Both benchmarks ask for the same sizes, so the second request for a size returns here. A
  // larger size adds just the difference: going from 1,000 to 2,000 writes vouchers 1000 to 1999.
  if (count <= g_laid) return;
  // Declared before the record files so that it is destroyed after them.
  files::RequestScope scope;
  files::RecordFile headers(rec::ARCHIVO_NUMERACION.spec()), c2(rec::FACTURA_SERVICIOS.spec()),
      c5(rec::FACTURA_SERVICIOS.spec());
  if (!headers.open(company(rec::ARCHIVO_NUMERACION.default_name), files::OpenMode::InputOutput).ok()) bench::die("h");
  if (!c2.open(class_file('2'), files::OpenMode::InputOutput).ok()) bench::die("c2");
  if (!c5.open(class_file('5'), files::OpenMode::InputOutput).ok()) bench::die("c5");
  // A duplicate alternate key still counts as a successful write. Repeats are expected here: ten
  // vouchers share an invoice, and patients and dates recur as well.
  auto ok = [](files::Status s) { return s.ok() || s == files::status::kDuplicateAlt; };
  for (int i = g_laid; i < count; ++i) {
    // Vouchers 0 to 9 go to invoice A000001, 10 to 19 to A000002, and voucher 3999 to A000400. The
    // header is written with the first voucher of each ten, so an invoice gets one header even
    // when the laying is spread over several calls.
    const std::string invoice = "A" + digits(i / 10 + 1, 6);
    if (i % 10 == 0) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(n::LLAVE_NUM, invoice);
      h.put(n::FECHA_RET, "20210930");
      h.put(n::FACTCAPIT_NUM, " 000000");
      if (!ok(headers.write(h.bytes().data()))) bench::die("header");
    }
    // Odd vouchers are laboratory and even ones consultations, which splits each size evenly
    // between the two files.
    const bool lab = i % 2;
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    // The class digit in the key must agree with the file the record is written to below. Voucher
    // 7 gets 012000007 and goes to the class 2 file.
    v.put(fs::LLAVE, std::string("01") + (lab ? "2" : "5") + digits(i, 6));
    // The day cycles from 01 to 28, so each date is valid and lies inside the September 2021 range
    // the request selects: voucher 27 falls on the 28th and voucher 28 on the 1st again.
    v.put(fs::FECHA, "202109" + digits(1 + i % 28, 2));
    v.put(fs::FECHA_ING_ESTAD, v.get(fs::FECHA));
    v.put(fs::FACTURA, invoice);
    v.set(fs::NIT, 800130907LL);
    v.put(fs::ID_HISTORIA, patient(i));
    v.put(fs::UNID_EDAD_ELAB, "A");
    v.put(fs::VLR_EDAD_ELAB, "034");
    v.put(fs::CAUSA_ESTAD, "13");
    v.put(fs::TIP_DIAG_ESTAD, "1");
    v.put(fs::COD_DIAG_ESTAD(1), "J069");
    v.put(fs::TARIF, "SO");
    for (int l = 1; l <= kLines; ++l) {
      v.put(fs::ART(l), lab ? "903841" : "890201");
      v.set(fs::CANT(l), Decimal(100, 2));
      v.set(fs::VLR(l), Decimal(1000000 + l * 100, 2));
    }
    if (!ok((lab ? c2 : c5).write(v.bytes().data()))) bench::die("voucher");
  }
  headers.close();
  c2.close();
  c5.close();
  // Updated once the files are closed, so the next call starts at the first number not yet
  // written.
  g_laid = count;
}

void BM_ReadVouchers(benchmark::State& state) {
  const int count = kVouchers[state.range(0)];
  lay_vouchers(count);
  // Counts over all iterations, which is why the check below multiplies the vouchers by the
  // iterations.
  long long read = 0;
  for (auto _ : state) {
    // Opening and closing both files is part of the timed work in each iteration.
    files::RequestScope scope;
    for (char d : {'2', '5'}) {
      files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
      if (!f.open(class_file(d), files::OpenMode::Input).ok()) bench::die("open");
      std::string area(rec::FACTURA_SERVICIOS.length, ' ');
      while (f.read_next(area.data()).ok()) ++read;
      f.close();
    }
  }
  // The read loop ends on any status that is not ok, so an early stop would look like a fast run.
  // The exact count turns that into a failure, and also catches a root holding more vouchers than
  // this size.
  if (read != static_cast<long long>(count) * state.iterations()) bench::die("anchor");
  bench::count_per_record(state, count, "vouchers", "us/voucher");
}

void BM_SelectionServices(benchmark::State& state) {
  const int count = kVouchers[state.range(0)];
  lay_vouchers(count);
  // Static, so the module is loaded on the first call and reused for the later sizes, outside the
  // timed loop.
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module("rips-selection-services");
  std::string body;
  bench::RecordTally tally;
  // The two dates in the request, 20210901 and 20210930, enclose every voucher date, so the whole
  // root is selected. Each iteration replaces the body, and the check after the loop sees the last
  // response.
  for (auto _ : state)
    body = bench::call_module(proc, "rips-selection-services",
                              bench::kSessionKey +
                                  "|EMPRESA|\\CONTROL\\|20210901|20210930|N|**|N|99|BNCH|*|**|N|N|N|1|N|*|N|N",
                              g_dir + "/pages");
  bench::report_record_rates(state, tally);
  if (body.find("RUTAS") == std::string::npos) bench::die("services: " + body.substr(0, 300));
  bench::count_per_record(state, count, "vouchers", "us/voucher");
  // Lines laid, not lines written by the step: 4,000 vouchers give 16,000.
  state.counters["lines"] = count * kLines;
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  // The 3 matches the number of entries in kVouchers.
  bench::register_at_sizes({{"BM_ReadVouchers", BM_ReadVouchers}, {"BM_SelectionServices", BM_SelectionServices}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
