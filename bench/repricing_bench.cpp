// The invoice digest, the procedure code pass and the contract re-pricing
// (one invoice and the batch over a date range), each at three sizes beside
// an anchor of the same run: the runtime alone reading the same vouchers in
// the same order (and rewriting them where the endpoint rewrites them).
//
//   BM_InvoiceServiceDigest   an invoice of 500, 1,000 and 2,000 vouchers of
//                             ten collected lines
//   BM_ServiceCodePass        a period of 1,250, 2,500 and 5,000 vouchers of
//                             the class, each with the old code
//   BM_ContractReprice        an invoice of 250, 500 and 1,000 vouchers of 30
//                             service lines, each priced again
//   BM_ContractRepriceBatch   a month of 1,250, 2,500 and 5,000 vouchers over
//                             the eight class files (drug and service lines)
//
// Each reports its time, the microseconds a voucher (or a line) at each size
// (level when the cost is linear) and the record rates beside the runtime's
// (bench/record_rates.h).  One size's vouchers are on disk at a time (some
// 170 MB under /tmp at the largest).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-repricing_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-saldos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "records/tabla-medicamentos.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
using bench::die;
using bench::put_records;
namespace f = rec::factura_servicios;

// An index table: each benchmark takes state.range(0) as a position in its array, so range 0 means
// 500 vouchers here and range 2 means 2,000. An anchor and the module it stands beside read the
// same array, which keeps their voucher counts equal. The sizes double from one entry to the next,
// so a linear cost shows as a level time per unit. Keep three entries here, in step with the 3
// given to register_at_sizes.
constexpr int kDigestSizes[] = {500, 1000, 2000};
constexpr int kPassSizes[] = {1250, 2500, 5000};
// Counted in vouchers of 30 lines, so the largest size prices 1000 * 30 = 30,000 lines.
constexpr int kRepriceSizes[] = {250, 500, 1000};
constexpr int kBatchSizes[] = {1250, 2500, 5000};

std::string class_file(char d) { return bench::kCompanyRoot + "CONTROL\\KQ-FACSA-" + std::string(1, d) + ".DAT"; }

// `n` vouchers of invoice P000001 dated in March 2024: `lines` lines each
// of class `klass` (0 to 7; with '*' the classes 0, 2 to 7 in turn), each
// line a code of `codes` different ones.
void lay_vouchers(int n, char klass, int lines, int codes = 10) {
  // Seven classes, without '1': under '*' no voucher falls in class 1, though its file is still
  // laid, empty.
  static const char kClasses[] = {'0', '2', '3', '4', '5', '6', '7'};
  {
    // One writer per class file, even when a single class is written, because runtime_walk opens
    // all eight files and dies if one is missing. The surrounding block destroys the writers
    // before files::close_all is called.
    std::vector<std::unique_ptr<bench::RecordWriter>> out;
    for (char d = '0'; d <= '7'; ++d)
      out.push_back(std::make_unique<bench::RecordWriter>(rec::FACTURA_SERVICIOS, class_file(d)));
    for (int k = 0; k < n; ++k) {
      // With '*' the classes rotate by voucher: k = 0 goes to class 0, k = 1 to class 2, k = 6 to
      // class 7 and k = 7 to class 0 again.
      const char c = klass == '*' ? kClasses[k % 7] : klass;
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      // The key is unique because k is part of it: voucher 12 of class 3 gets "013000012". Six
      // digits leave room for far more vouchers than the largest size.
      v.put(f::LLAVE, std::string("01") + c + digits(k, 6));
      // The day runs from 01 to 28 (k = 27 gives 28, k = 28 gives 01 again), so each date is valid
      // and lies inside the March range that the pass and the batch ask for.
      v.put(f::FECHA, "202403" + digits(1 + k % 28, 2));
      v.put(f::FACTURA, "P000001");
      v.put(f::ID_HISTORIA, "PAC1");
      v.put(f::UNSERV, digits(1 + k % 3, 2));
      for (int i = 1; i <= lines; ++i) {
        v.put(f::ALM(i), "ALM01");
        v.put(f::ART(i), c == '0' ? "PO00000000000" + digits(i % codes, 2) + "AA" : "8902" + digits(i % codes, 2));
        v.set(f::CANT(i), Decimal(100, 2));
        v.set(f::VLR(i), Decimal(1000 + i, 2));
      }
      // The index works because the writers were added in the order '0' to '7'; class '3' is
      // out[3].
      out[c - '0']->write(v);
    }
  }
  files::close_all();
}

// The price sources and masters of the company.
void lay_sources() {
  // The records are tied together by their keys: the invoice header names contract C1, this tariff
  // record is C1 and names table T1, and the table entries below start with T1. Change one of
  // these and the others must follow.
  Record a(rec::ARCHIVO_TARIFAS);
  a.initialize();
  a.put(rec::tarifas::COD, "C1");
  // Nine adjacent slots of 7 bytes, a table name of 2 and a number of 5. Slot 1 has its name at 27
  // and its number at 29; slot 9 has them at 83 and 85.
  for (int t = 1; t <= 9; ++t) {
    a.put(at(20 + 7 * t, 2), "T1");
    a.set(signed_digits(22 + 7 * t, 5, 2), Decimal(9000, 2));
  }
  a.set(unsigned_digits(2379, 8, 2), Decimal(3000000, 2));
  a.put(at(2387, 1), "1");
  for (uint32_t o : {2388u, 2393u, 2398u, 2403u}) a.set(signed_digits(o, 5, 2), Decimal(11000, 2));
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-ARCHTAR.DAT", rec::ARCHIVO_TARIFAS, {std::string(a.bytes())});

  std::vector<std::string> entries, articles, balances, cups;
  for (int code = 0; code < 10; ++code) {
    // Class 0 is left out because its voucher lines carry articles, and class 1 because it gets no
    // vouchers. Ten codes in six classes make 60 table entries.
    for (char c : {'2', '3', '4', '5', '6', '7'}) {
      Record e(rec::ARCHIVO_TABLAS);
      e.initialize();
      e.put(rec::tablas::LLAVE, std::string("T1") + c + fit("8902" + digits(code, 2), 12));
      e.put(at(45, 1), std::string(1, "1234"[code % 4]));
      e.set(signed_digits(46, 14, 2), Decimal(123456 + code, 2));
      entries.emplace_back(e.bytes());
    }
    // Must be spelled exactly as lay_vouchers spells the articles of class 0. It is 17 characters
    // long, so "0" before it fills the 18-byte key of the master.
    const std::string art = "PO00000000000" + digits(code, 2) + "AA";
    Record m(rec::MAESTRO_ARTICULOS);
    m.initialize();
    m.put(at(0, 18), "0" + art);
    m.put(at(179, 1), "2");
    m.put(rec::maesart::ART_DESCRIPCION, "ARTICULO " + art);
    articles.emplace_back(m.bytes());
    Record s(rec::ARCHIVO_SALDOS);
    s.initialize();
    // The key has 32 bytes: "ALM01", the warehouse of the voucher lines, then "0", the 17
    // characters of the article and 9 spaces.
    s.put(at(0, 32), "ALM010" + art + std::string(9, ' '));
    s.set(signed_digits(4000, 14, 2), Decimal(30000, 2));
    s.set(signed_digits(4014, 14, 2), Decimal(4621100 + code, 2));
    s.set(rec::saldos::CANT_ENTRADA(1), Decimal(10000, 2));
    s.set(rec::saldos::VLR_ENTRADA(1), Decimal(1540000, 2));
    balances.emplace_back(s.bytes());
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(rec::cups::LLAVE, "8902" + digits(code, 2));
    p.put(rec::cups::DESCRIP, "PROCEDIMIENTO " + digits(code, 2));
    cups.emplace_back(p.bytes());
  }
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-TABLA.DAT", rec::ARCHIVO_TABLAS, entries);
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, articles);
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-SALDO.DAT", rec::ARCHIVO_SALDOS, balances);
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-TABMED.DAT", rec::TABLA_MEDICAMENTOS, {});
  put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT", rec::ARCHIVO_CUPS, cups);
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  // The one invoice that all the vouchers belong to, whatever their class; the digest and the
  // re-pricing requests ask for it by this number.
  h.put(rec::numeracion::LLAVE_NUM, "P000001");
  h.put(rec::numeracion::CONVENIO_NUM, "C1");
  h.put(rec::numeracion::FECHA_ING, "20240305");
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
  // Replacing six characters with six keeps the record at 26 bytes: twenty zeros, then 240315.
  std::string control(26, '0');
  control.replace(20, 6, "240315");
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-REGCONT.DAT", rec::REGCONT, {control});
  files::close_all();
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_digest = nullptr, g_pass = nullptr, g_reprice = nullptr, g_batch = nullptr;

// The runtime alone: the invoice's vouchers of every class file on key 3
// (`rewrite`: each rewritten), or every voucher in date order on key 2.
int runtime_walk(int key, bool rewrite) {
  // The counterpart of a module call: it visits the eight class files in turn, counts the vouchers
  // it reads and returns the total, which run_anchor checks against the number laid.
  files::RequestScope scope;
  int n = 0;
  for (char d = '0'; d <= '7'; ++d) {
    files::RecordFile file(rec::FACTURA_SERVICIOS.spec());
    if (!file.open(class_file(d), rewrite ? files::OpenMode::InputOutput : files::OpenMode::Input).ok()) die("open");
    // A blank record with just the bytes of the chosen key filled in, the invoice at 17 or the
    // date at 9. The start call below then positions on the first voucher at or after that value;
    // a file without one adds nothing to the count.
    std::string v(rec::FACTURA_SERVICIOS.length, ' ');
    if (key == 3) v.replace(17, 7, "P000001");
    if (key == 2) v.replace(9, 8, "20240301");
    if (file.start(v.data(), key, files::Relation::GreaterEqual, 0).successful()) {
      while (file.read_next(v.data()).successful()) {
        // Key 3 keeps the vouchers of an invoice together, so the first other invoice ends the
        // walk. Key 2 has no upper limit and reads to the end of the file, which is right because
        // all the vouchers laid are dated in March 2024.
        if (key == 3 && v.compare(17, 7, "P000001") != 0) break;
        if (rewrite) {
          v[f::VLR(1).offset] ^= 1;
          if (!file.rewrite(v.data()).successful()) die("rewrite");
        }
        ++n;
      }
    }
    file.close();
  }
  return n;
}

// Times a module on freshly laid vouchers. They are laid again before each iteration, with the
// clock stopped, so a run never starts from records that an earlier one changed. The text `expect`
// is looked for after the loop, in the last answer alone. `n` is the number of vouchers to lay and
// `units` the number the time is divided by; they differ when the result is given per line.
template <typename Call>
void run_module(benchmark::State& state, int n, int units, const char* unit_name, const char* per_unit,
                void (*lay)(int), Call call, const char* expect) {
  bench::RecordTally tally;
  std::string answer;
  for (auto _ : state) {
    state.PauseTiming();
    lay(n);
    state.ResumeTiming();
    answer = call();
  }
  if (answer.find(expect) == std::string::npos) die("the module answered " + answer.substr(0, 400));
  bench::report_record_rates(state, tally);
  bench::count_per_record(state, units, unit_name, per_unit);
}

// The same laying and timing as run_module, with runtime_walk in place of the module. A walk that
// counts fewer than `n` vouchers stops the run, because its time would make the module look slower
// than it is.
template <typename Lay>
void run_anchor(benchmark::State& state, int n, int units, const char* unit_name, const char* per_unit, Lay lay,
                int key, bool rewrite) {
  for (auto _ : state) {
    state.PauseTiming();
    lay(n);
    state.ResumeTiming();
    if (runtime_walk(key, rewrite) < n) die("the anchor read too few vouchers");
  }
  bench::count_per_record(state, units, unit_name, per_unit);
}

void lay_digest(int n) { lay_vouchers(n, '3', 10); }
void lay_pass(int n) { lay_vouchers(n, '4', 2); }
// The 30 lines here are the factor 30 in the units of both re-pricing benchmarks.
void lay_reprice(int n) { lay_vouchers(n, '3', 30); }
void lay_batch(int n) { lay_vouchers(n, '*', 10); }

// Puts the session, company and folder ahead of the items of one endpoint. Items go by position,
// so the order of `own` matters and blank ones must be kept.
std::string frame_items(std::initializer_list<std::string> own) {
  std::vector<std::string> items{bench::kSessionKey, "EMPRESA", "\\CONTROL\\"};
  items.insert(items.end(), own.begin(), own.end());
  return bench::datosh(items);
}

void BM_RuntimeInvoiceRead(benchmark::State& state) {
  const int n = kDigestSizes[state.range(0)];
  run_anchor(state, n, n, "vouchers", "us/voucher", lay_digest, 3, false);
}
void BM_InvoiceServiceDigest(benchmark::State& state) {
  const int n = kDigestSizes[state.range(0)];
  run_module(state, n, n, "vouchers", "us/voucher", lay_digest, [] {
    return bench::call_module(g_digest, "invoice-service-digest",
                              frame_items({"P000001", "*", "N", "S", "S", "N", "S", "BNCH", "S"}), g_dir + "/pages");
  }, "RESPUESTA");
}

// Key 2 with rewriting, starting at 20240301, the first date of the pass's request.
void BM_RuntimeDateWalkRewrite(benchmark::State& state) {
  const int n = kPassSizes[state.range(0)];
  run_anchor(state, n, n, "vouchers", "us/voucher", lay_pass, 2, true);
}
void BM_ServiceCodePass(benchmark::State& state) {
  const int n = kPassSizes[state.range(0)];
  // The pass replaces 890201, so its vouchers must be laid anew for each iteration: a second run
  // over the same files would find no old code left.
  run_module(state, n, n, "vouchers", "us/voucher", lay_pass, [] {
    return bench::call_module(g_pass, "service-code-pass", frame_items({"20240301", "20240331", "4", "890201", "890299"}),
                              g_dir + "/pages");
  }, "Proceso terminado");
}

void BM_RuntimeInvoiceRewrite(benchmark::State& state) {
  const int n = kRepriceSizes[state.range(0)];
  // The walk rewrites a voucher as a whole, once, so the time per line is that of one voucher
  // divided by 30.
  run_anchor(state, n, n * 30, "lines", "us/line", lay_reprice, 3, true);
}
void BM_ContractReprice(benchmark::State& state) {
  const int n = kRepriceSizes[state.range(0)];
  run_module(state, n, n * 30, "lines", "us/line", lay_reprice, [] {
    return bench::call_module(g_reprice, "contract-reprice", frame_items({"P000001", "*", "1", " ", " ", " ", "BNCH", "2403"}),
                              g_dir + "/pages");
  }, "Proceso terminado");
}

void BM_RuntimeMonthRewrite(benchmark::State& state) {
  const int n = kBatchSizes[state.range(0)];
  run_anchor(state, n, n, "vouchers", "us/voucher", lay_batch, 2, true);
}
void BM_ContractRepriceBatch(benchmark::State& state) {
  const int n = kBatchSizes[state.range(0)];
  run_module(state, n, n, "vouchers", "us/voucher", lay_batch, [] {
    return bench::call_module(g_batch, "contract-reprice-batch",
                              frame_items({"20240301", "0000000099", "00", "00", "BNCH", "", "20240331", "*", "1"}),
                              g_dir + "/pages");
  }, "FACTURAS");
}

}  // namespace

// The order matters: the company root must exist before lay_sources writes into it, and the
// modules must be loaded before a benchmark calls them through the global pointers. No vouchers
// are laid here; each benchmark lays its own.
int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("repricing-bench", [](Record& company) {
    company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    company.set(rec::usuarios::NIT, 900123456LL);
    company.set(signed_digits(434, 2, 0), 19);
    company.set(signed_digits(608, 9, 0), 900000);
    company.put(at(297, 1), "3");
  });
  lay_sources();
  g_digest = bench::load_module("invoice-service-digest");
  g_pass = bench::load_module("service-code-pass");
  g_reprice = bench::load_module("contract-reprice");
  g_batch = bench::load_module("contract-reprice-batch");
  // Each anchor is listed just before its module, so the two figures to compare stand together.
  bench::register_at_sizes({{"BM_RuntimeInvoiceRead", &BM_RuntimeInvoiceRead},
                            {"BM_InvoiceServiceDigest", &BM_InvoiceServiceDigest},
                            {"BM_RuntimeDateWalkRewrite", &BM_RuntimeDateWalkRewrite},
                            {"BM_ServiceCodePass", &BM_ServiceCodePass},
                            {"BM_RuntimeInvoiceRewrite", &BM_RuntimeInvoiceRewrite},
                            {"BM_ContractReprice", &BM_ContractReprice},
                            {"BM_RuntimeMonthRewrite", &BM_RuntimeMonthRewrite},
                            {"BM_ContractRepriceBatch", &BM_ContractRepriceBatch}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
