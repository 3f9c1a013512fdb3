// drug-price-report-file over 6,000, 12,000 and 24,000 stock movements in
// three movement files (a fifth of them sales, whose voucher is read), and
// billing-filter-query over a month of 1,000, 2,000 and 4,000 vouchers with
// two journal receipts each, loaded as the host loads them.  The report
// reads every movement of the files in third-party order with its article,
// lot and voucher lookups and one work-file update, the query every voucher
// of the month with four keyed reads and a work-file write, then walks the
// journal; so the seconds of each should double from one size to the next.
// The anchors of the same run are a plain read of the movement files in
// third-party order and of the vouchers of the month in date order.  (A
// movement is 2,304 bytes and a voucher 32,760: the largest root holds some
// 200 MB over the whole run, and is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-drug_price_filter_query_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-lotes.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "records/movimiento-invent.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;
namespace mv = rec::movinv;

constexpr int kMovements[] = {6000, 12000, 24000};
constexpr int kVouchers[] = {1000, 2000, 4000};
constexpr int kArticles = 200;
const char* const kMovementFiles[] = {"\\EMPRESA\\CONTROL\\KQ-MOVINV.DAT", "\\EMPRESA\\ENE\\KQ-MOVINV.DAT",
                                      "\\EMPRESA\\FEB\\KQ-MOVINV.DAT"};
std::string g_dir;
int g_movements = 0, g_vouchers = 0;

std::string company(std::string_view relative) { return bench::company_file(relative); }
std::string article(int k) { return "1PO" + digits(k % kArticles, 13) + "01"; }

void lay_out() {
  g_dir = bench::lay_bench_root("drug-price-filter-query-bench", [](Record& r) {
    r.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
    r.set(rec::usuarios::NIT, 900123456LL);
    r.put(rec::usuarios::SUCURSAL, "01");
    r.put(rec::usuarios::TIPO_EMPRESA, "1");
  });
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, 800111222LL);
  t.put(rec::terceros::NOMBRE, "PROVEEDOR");
  bench::put_records(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
  std::vector<std::string> articles;
  for (int k = 0; k < kArticles; ++k) {
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(rec::maesart::ART_CODIGO, article(k));
    a.put(rec::maesart::ART_DESCRIPCION, "ARTICULO DE PRUEBA " + std::to_string(k));
    a.put(rec::maesart::ART_CODIGO_CUM, "1990" + digits(k, 4) + "-01");
    articles.emplace_back(a.bytes());
  }
  bench::put_records(company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, articles);
  for (const Layout* l : {&rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_LOTES, &rec::ARCHIVO_UNID_SERV, &rec::ARCHIVO_PACIENTES})
    bench::put_records(company(l->default_name), *l, {});
  bench::put_records(bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHREST.KQ", rec::ARCHIVO_RESTRICCION, {});
}

// Movements up to `count`, spread over the three files; every fifth a sale
// of one of 100 vouchers of the class-0 file.
void lay_movements(int count) {
  if (count <= g_movements) return;
  files::close_all();
  if (g_movements == 0) {
    std::vector<std::string> vouchers;
    for (int k = 1; k <= 100; ++k) {
      Record v(rec::FACTURA_SERVICIOS);
      v.initialize();
      v.put(fs::LLAVE, "010" + digits(k, 6));
      v.put(fs::FECHA, "20240301");
      v.put(fs::FACTURA, "E" + digits(k, 6));
      vouchers.emplace_back(v.bytes());
    }
    bench::put_records(company(voucher_class_relative('0')), rec::FACTURA_SERVICIOS, vouchers);
  }
  std::vector<std::unique_ptr<files::RecordFile>> out;
  for (const char* path : kMovementFiles) {
    out.push_back(std::make_unique<files::RecordFile>(rec::MOVIMIENTO_INVENT.spec()));
    const std::string name = bench::kDataRoot + std::string(path).substr(1);
    if (!out.back()->open(name, g_movements ? files::OpenMode::InputOutput : files::OpenMode::Output).ok())
      bench::die("open " + name);
  }
  Record m(rec::MOVIMIENTO_INVENT);
  for (int k = g_movements; k < count; ++k) {
    const bool sale = k % 5 == 0;
    m.initialize();
    m.put(mv::ALMACEN, "FAR01");
    m.put(mv::ARTICULO, article(k));
    m.put(mv::FECHA, "202403" + digits(1 + k % 28, 2));
    m.put(mv::COD_TRANS, sale ? "20" : "21");
    // The document key (no duplicates): the series letter and the sequence
    // tell the movements of one voucher apart.
    m.put(mv::SUBCOD, std::string(1, static_cast<char>('A' + k / 1000)));
    m.put(mv::NUMERO_DOC, digits(1 + k % 100, 6));
    m.set(mv::SECUENCIA, static_cast<long long>(k % 1000));
    m.put(mv::LOTE, "000000000");  // no lot: the article's drug code
    m.set(mv::CANTIDAD, Decimal(100 + k % 7, 0));
    m.set(mv::VALOR, Decimal(100000 + k, 2));
    m.set(mv::VLR_VENTA, Decimal(150000 + k, 2));
    m.set(mv::NIT, 800111222LL);
    m.put(mv::TIPO_DOC, digits(k, 6));
    m.put(mv::TEXTO_171, "01");
    const files::Status st = out[static_cast<size_t>(k % 3)]->write(m.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write movement " + std::to_string(k));
  }
  for (auto& f : out)
    if (!f->close().ok()) bench::die("close");
  g_movements = count;
}

// The vouchers of March 2024 up to `count` in the single voucher file, each
// with two receipts in the journal.
void lay_vouchers(int count) {
  if (count <= g_vouchers) return;
  files::close_all();
  files::RecordFile v_file(rec::FACTURA_SERVICIOS.spec());
  files::RecordFile j_file(rec::MOVIMIENTO_DIARIO.spec());
  const std::string vname = company("\\CONTROL\\KQ-FACSA.DAT"), jname = company("\\CONTROL\\KQ-ARCHMOV.DAT");
  const files::OpenMode mode = g_vouchers ? files::OpenMode::InputOutput : files::OpenMode::Output;
  if (!v_file.open(vname, mode).ok() || !j_file.open(jname, mode).ok()) bench::die("open vouchers");
  Record v(rec::FACTURA_SERVICIOS);
  Record e(rec::MOVIMIENTO_DIARIO);
  for (int k = g_vouchers; k < count; ++k) {
    v.initialize();
    v.put(fs::LLAVE, "014" + digits(k + 1, 6));
    v.put(fs::FECHA, "202403" + digits(1 + k % 28, 2));
    v.put(fs::FACTURA, "A" + digits(k + 1, 6));
    v.set(fs::NIT, 800111222LL);
    v.put(fs::OPER_ELAB, "BNCH");
    for (int n = 1; n <= 5; ++n) v.set(fs::VLR(n), Decimal(100060 + k, 2));
    v.set(fs::COPAGO_ESTIM, 5000LL);
    files::Status st = v_file.write(v.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write voucher");
    for (int r = 0; r < 2; ++r) {
      e.initialize();
      e.put(0, 11, "13050500000");
      e.put(21, 7, "4" + digits(k + 1, 6));
      e.put(28, 6, "2403" + digits(1 + k % 28, 2));
      e.put(34, 2, "1R");
      e.put(36, 7, digits(2 * k + r, 7));
      e.set(rec::movimiento_diario::VALOR, Decimal(-250000, 2));
      e.put(539, 2, "  ");
      e.put(2197, 4, "CAJA");
      st = j_file.write(e.data());
      if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write entry");
    }
  }
  if (!v_file.close().ok() || !j_file.close().ok()) bench::die("close");
  g_vouchers = count;
}

void counted(benchmark::State& state, int size, const char* what) {
  bench::count_per_record(state, size, what, "us/record");
  state.SetComplexityN(size);
}

void BM_ReadMovements(benchmark::State& state) {
  const int size = kMovements[state.range(0)];
  lay_movements(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    for (const char* path : kMovementFiles) {
      files::RecordFile f(rec::MOVIMIENTO_INVENT.spec());
      const std::string name = bench::kDataRoot + std::string(path).substr(1);
      if (!f.open(name, files::OpenMode::Input).ok()) bench::die("open " + name);
      std::string area(rec::MOVIMIENTO_INVENT.length, '0');
      if (f.start(area.data(), mv::kKeyNit, files::Relation::Greater, 0).ok())
        while (f.read_next(area.data()).successful()) ++read;
      f.close();
    }
  }
  if (read != size * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  counted(state, size, "movements");
}

void BM_ReadVouchers(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
    if (!f.open(company("\\CONTROL\\KQ-FACSA.DAT"), files::OpenMode::Input).ok()) bench::die("open vouchers");
    std::string area(rec::FACTURA_SERVICIOS.length, ' ');
    area.replace(9, 8, "20240301");
    if (f.start(area.data(), 2, files::Relation::GreaterEqual, 8).ok())
      while (f.read_next(area.data()).successful()) ++read;
    f.close();
  }
  if (read != size * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  counted(state, size, "vouchers");
}

std::string encoded(std::string_view s) {
  std::string out;
  for (char c : s) out += c == '\\' ? "%5C" : c == '|' ? "%7C" : c == ' ' ? "%20" : std::string(1, c);
  return out;
}

void BM_DrugPrice(benchmark::State& state) {
  const int size = kMovements[state.range(0)];
  lay_movements(size);
  const std::string datosh = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "2", "", "*****", "99",
                                            "*****", "***", "**", " ", "20", "12", "21", "99", "**", " ", "20240301",
                                            "20240331", "BNCH"});
  std::string fields;
  for (int n = 0; n < 3; ++n)
    fields += (n ? "&" : "") + std::string("LIN-00") + std::to_string(n + 1) + "=" + encoded(kMovementFiles[n]);
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state)
    body = bench::call_module(bench::loaded_module("drug-price-report-file"), "drug-price-report-file", datosh, g_dir + "/pages", fields);
  ips::bench::report_record_rates(state, tally);
  if (body.find("MED100MPRE") == std::string::npos) bench::die("drug-price-report-file: " + body.substr(0, 300));
  counted(state, size, "movements");
}

void BM_FilterQuery(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  const std::string datosh = bench::kSessionKey + "|EMPRESA|\\CONTROL\\";
  const std::string fields = "filtrado=" + encoded("99|*|**|*|20240301|20240331|****|****| | | | | |BNCH");
  std::string body;
  ips::bench::RecordTally tally;
  for (auto _ : state)
    body = bench::call_module(bench::loaded_module("billing-filter-query"), "billing-filter-query", datosh, g_dir + "/pages", fields);
  ips::bench::report_record_rates(state, tally);
  if (body.find("NRO_REC") == std::string::npos) bench::die("billing-filter-query: " + body.substr(0, 300));
  counted(state, size, "vouchers");
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReadMovements", BM_ReadMovements},
                            {"BM_drug-price-report-file", BM_DrugPrice},
                            {"BM_ReadVouchers", BM_ReadVouchers},
                            {"BM_billing-filter-query", BM_FilterQuery}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
