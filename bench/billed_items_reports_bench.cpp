// dispensing-order-report (per line, by article), dispensed-items-detail-report
// (by article) and revenue-by-payment-report (per voucher), loaded as the
// host loads them, over 1,000, 2,000 and 4,000 vouchers spread over the
// company's eight voucher files, five lines each (articles in class 0,
// procedures in the others), dated over February to April 2024, 50 third
// parties and 500 patients.  The first two read every voucher file whole
// (the period only selects); the revenue report reads March on the date key.
// Each accumulates into its work file, so each should grow linearly with
// the vouchers ("us/voucher" level from one size to the next).  The anchor
// of the same run is a plain read of every voucher of the eight files in
// key order.  (A voucher is 32,760 bytes: the largest root holds some
// 140 MB under the temp folder while it runs, and is removed at the end.)
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-billed_items_reports_bench
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "records/archivo-cups.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "vouchers/voucher_file.h"

namespace {

using namespace ips;
namespace fs = rec::factura_servicios;

constexpr int kSizes[] = {1000, 2000, 4000};
constexpr int kLines = 5;
constexpr int kPayers = 50;
constexpr int kPatients = 500;
constexpr int kArticles = 20;

std::string g_dir;
int g_laid = 0;

std::string class_file(int d) { return bench::company_file(voucher_class_relative(static_cast<char>('0' + d))); }
std::string article(int a) { return "01" + fit("ART" + digits(a, 4), 13) + "01"; }
std::string procedure(int a) { return "87" + digits(a, 10) + "     "; }

void lay_out() {
  g_dir = bench::lay_bench_root("billed-items-reports-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  {
    bench::RecordWriter t(rec::ARCHIVO_TERCEROS, bench::company_file("\\CONTROL\\KQ-ARCHTER.DAT"));
    Record r(rec::ARCHIVO_TERCEROS);
    for (int k = 0; k < kPayers; ++k) {
      r.initialize();
      r.set(rec::terceros::NIT, 800000000LL + k);
      r.put(rec::terceros::NOMBRE, "ENTIDAD PAGADORA " + std::to_string(k));
      t.write(r);
    }
  }
  {
    bench::RecordWriter p(rec::ARCHIVO_PACIENTES, bench::company_file("\\CONTROL\\KQ-PACIE.DAT"));
    Record r(rec::ARCHIVO_PACIENTES);
    for (int k = 0; k < kPatients; ++k) {
      r.initialize();
      r.put(rec::pacientes::COD, digits(1000 + k, 15));
      r.put(rec::pacientes::_1ER_APEL, "APELLIDO" + std::to_string(k));
      r.put(rec::pacientes::_1ER_NOM, "NOMBRE");
      r.put(rec::pacientes::NACIM, "19800101");
      p.write(r);
    }
  }
  {
    bench::RecordWriter m(rec::MAESTRO_ARTICULOS, bench::company_file(rec::MAESTRO_ARTICULOS.default_name));
    bench::RecordWriter t(rec::ARCHIVO_TABLAS, bench::company_file(rec::ARCHIVO_TABLAS.default_name));
    bench::RecordWriter c(rec::ARCHIVO_CUPS, bench::kDataRoot + "PROG\\DATOS\\KQ-ARCHCUPS.DAT");
    Record a(rec::MAESTRO_ARTICULOS), e(rec::ARCHIVO_TABLAS), p(rec::ARCHIVO_CUPS);
    for (int k = 0; k < kArticles; ++k) {
      a.initialize();
      a.put(rec::maesart::ART_CODIGO, "0" + article(k));
      a.put(rec::maesart::ART_DESCRIPCION, "ARTICULO DE PRUEBA " + std::to_string(k));
      m.write(a);
      for (int d = 1; d <= 7; ++d) {
        e.initialize();
        e.put(rec::tablas::LLAVE, "SO" + std::to_string(d) + procedure(k).substr(0, 12));
        e.put(rec::tablas::DESCRIPTAB, "PROCEDIMIENTO, DE PRUEBA " + std::to_string(k));
        t.write(e);
      }
      p.initialize();
      p.put(rec::cups::LLAVE, procedure(k).substr(0, 12));
      p.put(rec::cups::DESCRIP, "PROCEDIMIENTO DE PRUEBA " + std::to_string(k));
      c.write(p);
    }
  }
  for (const Layout* l : {&rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_NUMERACION})
    bench::put_records(bench::company_file(l->default_name), *l, {});
}

// The vouchers up to `count` (added to those laid), voucher k in file k % 8.
void lay_vouchers(int count) {
  if (count <= g_laid) return;
  files::close_all();
  const bool add = g_laid > 0;
  for (int d = 0; d < 8; ++d) {
    bench::RecordWriter f(rec::FACTURA_SERVICIOS, class_file(d), add);
    Record v(rec::FACTURA_SERVICIOS);
    for (int k = g_laid; k < count; ++k) {
      if (k % 8 != d) continue;
      v.initialize();
      v.put(fs::LLAVE, "01" + std::to_string(d) + digits(k + 1, 6));
      v.put(fs::FECHA, "20240" + std::to_string(2 + k % 3) + digits(1 + k % 28, 2));
      v.put(fs::FACTURA, std::string(1, "ECPAT"[k % 5]) + digits(k / 4 + 1, 6));
      v.set(fs::NIT, 800000000LL + k % kPayers);
      v.put(fs::ID_HISTORIA, digits(1000 + k % kPatients, 15));
      v.put(fs::OPER_ELAB, "OP" + digits(k % 10, 2));
      v.put(fs::PUERTA_ESTAD, "1");
      v.set(fs::VALOR_DES_CON_SIGNO, Decimal(k % 4 ? 0 : 1000, 2));
      for (int l = 1; l <= kLines; ++l) {
        v.put(fs::ART(l), d == 0 ? article((k + l) % kArticles) : procedure((k + l) % kArticles));
        v.set(fs::CANT(l), Decimal(100 * l, 2));
        v.set(fs::VLR(l), Decimal(10000 + 100 * l + k % 100, 2));
      }
      f.write(v);
    }
  }
  g_laid = count;
}

void count(benchmark::State& state, int size) {
  state.SetComplexityN(size);
  bench::count_per_record(state, size, "vouchers", "us/voucher");
}

// The anchor: every voucher of the eight files read in key order.
void BM_ReadVouchers(benchmark::State& state) {
  const int size = kSizes[state.range(0)];
  lay_vouchers(size);
  long long read = 0;
  for (auto _ : state) {
    files::RequestScope scope;
    for (int d = 0; d < 8; ++d) {
      files::RecordFile f(rec::FACTURA_SERVICIOS.spec());
      if (!f.open(class_file(d), files::OpenMode::Input).ok()) bench::die("open " + class_file(d));
      std::string area(rec::FACTURA_SERVICIOS.length, ' ');
      while (f.read_next(area.data()).successful()) ++read;
      f.close();
    }
  }
  if (read != static_cast<long long>(size) * state.iterations()) bench::die("the anchor read " + std::to_string(read));
  count(state, size);
}

struct Report {
  const char* module;
  std::string datosh;
  const char* fields;
  const char* expect;
};

const Report& report(int which) {
  static const Report kReports[] = {
      {"dispensing-order-report",
       bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "0000000099", "**", "N", "3", "S", "****",
                      "20240301", "20240331", "BNCH"}),
       "", "ARTICULO DE PRUEBA"},
      {"dispensed-items-detail-report",
       bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "**", "0000000000000**", " ", "*", "*",
                      "0000000099", "0000000099", "**", " ", "S", "BNCH", "20240301", "20240331"}),
       "", "PROCEDIMIENTO DE PRUEBA"},
      {"revenue-by-payment-report", bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\"}),
       "admin_w=BNCH&tipo_fact=1&fact=S&fecha_inicial=20240301&fecha_final=20240331&nit=99", "TOTAL GENERAL"},
  };
  return kReports[which];
}

template <int Which>
void BM_Report(benchmark::State& state) {
  const Report& r = report(Which);
  static PFN_HTTPEXTENSIONPROC proc = bench::load_module(r.module);
  const int size = kSizes[state.range(0)];
  lay_vouchers(size);
  std::string body;
  for (auto _ : state) body = bench::call_module(proc, r.module, r.datosh, g_dir + "/pages", r.fields);
  if (body.find(r.expect) == std::string::npos) bench::die(std::string(r.module) + ": " + body.substr(0, 300));
  count(state, size);
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  bench::register_at_sizes({{"BM_ReadVouchers", BM_ReadVouchers},
                            {"BM_DispensingOrderReport", BM_Report<0>},
                            {"BM_DispensedItemsDetailReport", BM_Report<1>},
                            {"BM_RevenueByPaymentReport", BM_Report<2>}},
                           3);
  return bench::run_registered(argc, argv, g_dir);
}
