// The article search popup's text search and the article catalogue export
// over an article master of 50,000 articles, the modules loaded as the host
// loads them, one request per iteration.  The text "ESPECIAL" stands in the
// name of one article in twenty (2,500 matches): page 0 reads the first 300
// articles, page 100 (1,500 matches passed over) about 30,300, and a text
// that no article holds reads all 50,000, each whole record searched.  The
// export writes all 50,000 lines, one balance look-up each (half the
// articles have a balance record).  The data are laid before the runs,
// untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-search_popups_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "records/archivo-localizacion.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-printer.h"
#include "records/archivo-saldos.h"
#include "records/archivo-sesion.h"
#include "records/archivo-uso.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/maestro-articulos.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = std::filesystem;

constexpr int kArticles = 50000;
// The user record's BENCH/DATOS and the EMPRESA that each request names spell this same path
// between them, so a change here has to be made in those places too.
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\";
// Laid as the key of the session record and sent at the head of every request, so both uses must
// keep the same text.
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";

std::string g_dir;
// Null until lay_out() loads the modules, so it has to run before any benchmark does.
PFN_HTTPEXTENSIONPROC g_popup = nullptr, g_export = nullptr;
// Each iteration overwrites the answer, so the checks after a loop see the last one only.
std::string g_body;



// The 0MQ prefix is the one search() sends as llave. The balance records embed this same key, so
// both files follow a change made here.
std::string article_key(int i) { return "0MQ" + fit(digits(i, 8), 13) + "01"; }

void lay_out() {
  char tmpl[] = "/tmp/search-popups-bench-XXXXXX";
  // mkdtemp writes the final name over the X's, which is why tmpl is a writable array and not a
  // pointer to a literal.
  if (!mkdtemp(tmpl)) die("mkdtemp");
  g_dir = tmpl;
  files::RuntimeConfig c;
  c.root = g_dir + "/root";
  files::configure(c);
  settings::set("test-clock", "20240315080000");

  fs::create_directories(g_dir + "/pages");
  // Each temporary stream closes at the end of its statement, so the pages are on disk before a
  // module is called.
  std::ofstream(g_dir + "/pages/RECIBIDOS.ASPX") << "{{datosrecibidos}}";
  std::ofstream(g_dir + "/pages/RECIBIDOSLISTADO.ASPX") << "{{datosrecibidos}}";
  std::ofstream(g_dir + "/pages/RECIBIDOSPLANO.ASPX")
      << "{\"statuscode\":\"{{statuscode}}\",\"datosrecibidos\":\"{{datosrecibidos}}\",\"programa-id\":\"{{programa-id}}\"}";

  Record s(rec::ARCHIVO_SESION);
  s.put(rec::sesion::LLAVE, kSession);
  Record u(rec::ARCHIVO_USUNET);
  u.initialize();
  u.put(rec::usunet::USUARIO, "BENCH");
  u.set(rec::usunet::NUMERO, 1);
  u.put(rec::usunet::SERVIDOR, "BENCH/DATOS");
  for (const char* folder : {"D:\\WEB\\MAIN-NOVAL\\DATOS\\", "D:\\prognoval\\DATOS\\"}) {
    put_records(std::string(folder) + "KQ-SESION.DAT", rec::ARCHIVO_SESION, {std::string(s.bytes())});
    put_records(std::string(folder) + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, {std::string(u.bytes())});
  }
  Record e(rec::ARCHIVO_USUARIOS);
  e.initialize();
  e.put(rec::usuarios::LLAVE, "BENCH");
  e.set(rec::usuarios::TARIFA_IVA(1), 19);
  put_records(kCompany + "CONTROL\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {std::string(e.bytes())});
  put_records(kCompany + "CONTROL\\KQ-ARCHPREF.DAT", rec::ARCHIVO_PREFIJOS, {});
  put_records(kCompany + "CONTROL\\KQ-ARCHUSO.DAT", rec::ARCHIVO_USO, {});
  put_records(kCompany + "CONTROL\\KQ-ALMAC.DAT", rec::ARCHIVO_LOCALIZACION, {});
  Record p(rec::ARCHIVO_PRINTER);
  p.clear();
  put_records("C:\\ZELTRIO\\PRINTER.ZLT", rec::ARCHIVO_PRINTER, {std::string(p.bytes())});

  std::vector<std::string> articles, balances;
  for (int i = 0; i < kArticles; ++i) {
    namespace m = rec::maesart;
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(m::ART_CODIGO, article_key(i));
    // Matches fall on 7, 27, 47 and so on. The first page's fifteen end at article 287 (14 * 20 +
    // 7); with 1,500 passed over, the next fifteen run from 30,007 to 30,287. These numbers are
    // all odd, so no matching article gets a balance record below.
    a.put(m::ART_DESCRIPCION, (i % 20 == 7 ? "GASA ESPECIAL " : "ARTICULO DE PRUEBA ") + std::to_string(i));
    a.put(m::ART_REFERENCIA, "REF-" + std::to_string(i));
    a.put(m::ART_UNIDAD, "UND");
    a.put(m::ART_IVA, i % 2 ? "S" : "0");
    a.put(m::ALTERNA_4, "01");
    a.set(m::ART_PRECIO_VENTA_1, Decimal(100000 + i, 2));
    a.set(m::ART_PRECIO_PORC_2(1), Decimal(2500, 2));
    // The vector keeps its own copy of the bytes, since the record ends with this pass of the
    // loop.
    articles.emplace_back(a.bytes());
    if (i % 2 == 0) {
      namespace b = rec::saldos;
      Record r(rec::ARCHIVO_SALDOS);
      r.initialize();
      // The article's key sits between a five-character prefix and nine zeros; even-numbered
      // articles alone get such a record, 25,000 in all.
      r.put(b::LLAVE, "ALM01" + article_key(i) + "000000000");
      r.set(b::CANT_ENTRADA(b::kBroughtForward), Decimal(1000 + i, 2));
      r.set(b::CANT_SALIDA(3), Decimal(250, 2));
      balances.emplace_back(r.bytes());
    }
  }
  put_records(kCompany + "CONTROL\\KQ-MAESART.DAT", rec::MAESTRO_ARTICULOS, articles);
  // The balance file beside the article master stays empty; the balances go under MAR only.
  put_records(kCompany + "CONTROL\\KQ-SALDO.DAT", rec::ARCHIVO_SALDOS, {});
  put_records(kCompany + "MAR\\KQ-SALDO.DAT", rec::ARCHIVO_SALDOS, balances);

  g_popup = bench::load_module("article-search-popup");
  g_export = bench::load_module("article-catalogue-export");
}

size_t entries() {
  size_t n = 0;
  // Stepping p one past the start of a match keeps find from returning the same entry again; an
  // empty answer counts 0.
  for (size_t p = 0; (p = g_body.find("\"nro\":", p)) != std::string::npos; ++p) ++n;
  return n;
}

// skip is the number of matches to pass over, not a page number: page 100 at 15 entries a page is
// sent as 1500. The count is checked after the loop, outside the timing, and a wrong one ends the
// program.
void search(benchmark::State& state, const std::string& text, const std::string& skip, size_t expected) {
  // The text goes into the form fields unescaped, so it must not contain a separator such as &.
  const std::string fields = "llave=0MQ&paginacion=" + skip + "&almacen=*****&inicial=&general=" + text + "&codigoUso=**";
  for (auto _ : state)
    g_body = bench::call_module(g_popup, "article-search-popup", kSession + "|EMPRESA|\\CONTROL\\", g_dir + "/pages",
                                fields);
  if (entries() != expected) die("article-search-popup: " + std::to_string(entries()) + " entries: " + g_body.substr(0, 300));
}

void BM_ArticleTextSearchPage0(benchmark::State& state) { search(state, "ESPECIAL", "0", 15); }
BENCHMARK(BM_ArticleTextSearchPage0)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArticleTextSearchPage100(benchmark::State& state) { search(state, "ESPECIAL", "1500", 15); }
BENCHMARK(BM_ArticleTextSearchPage100)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// NINGUNO occurs in none of the texts that lay_out() writes to the articles, so the expected count
// is 0.
void BM_ArticleTextSearchNoMatch(benchmark::State& state) { search(state, "NINGUNO", "0", 0); }
BENCHMARK(BM_ArticleTextSearchNoMatch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArticleCatalogueExport(benchmark::State& state) {
  for (auto _ : state)
    g_body = bench::call_module(g_export, "article-catalogue-export", kSession + "|EMPRESA|01", g_dir + "/pages");
  // An empty answer fails here as well, because substr then gives an empty string.
  if (g_body.substr(0, 2) != "00") die("article-catalogue-export: " + g_body.substr(0, 300));
  // The library divides this total by the elapsed time, which is wall time under UseRealTime:
  // three iterations give 150,000 articles over their joint duration.
  state.counters["articles/s"] =
      benchmark::Counter(static_cast<double>(kArticles) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArticleCatalogueExport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// lay_out is handed over as a function, not called here, and g_dir is still empty at this point
// because lay_out is what fills it.
int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
