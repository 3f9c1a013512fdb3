// The procedure lists over catalogues of 5,000, 10,000 and 20,000
// procedures: the modules procedure-code-list (with the specialty table,
// every third procedure in it) and procedure-group-list (with the names of
// 50 service groups, one in ten procedures of a group without a record)
// loaded as the host loads them, one request per iteration.  Each request
// reads the whole catalogue and answers it whole; a run reports seconds per
// request and procedures per second, and the fit of the time to the
// catalogue's size (it should be O(N)).  The catalogue of a size is laid
// before its runs, untimed.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-catalogue_lists_bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "platform/web/ips_ecb.h"
#include "platform/web/web_state.h"
#include "records/archivo-cups.h"
#include "records/archivo-especialidad-cup.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = std::filesystem;

constexpr int kSizes[] = {5000, 10000, 20000};
const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";
const std::string kSession = "000000000012345ABCDEFGHIJKLMN";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_code_list = nullptr, g_group_list = nullptr;
std::string g_body;
int g_laid = 0;  // the size of the catalogue on file



// Procedure i: group 10 to 59, then four digits.
std::string code(int i) { return digits(10 + i % 50, 2) + digits(i / 50, 4); }

// The catalogue and the specialty table of `n` procedures, in code order.
void lay_catalogue(int n) {
  if (g_laid == n) return;
  std::vector<std::string> procedures, specialties;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [](int a, int b) { return code(a) < code(b); });
  for (int i : order) {
    Record p(rec::ARCHIVO_CUPS);
    p.initialize();
    p.put(rec::cups::LLAVE, code(i));
    p.put(rec::cups::DESCRIP, (i % 100 == 7 ? "*PROCEDIMIENTO RESERVADO " : "PROCEDIMIENTO DE PRUEBA ") + std::to_string(i));
    p.set(rec::cups::TIPO_CUPS, 1 + i % 7);
    p.put(rec::cups::CTA_CONTAB_1, "41250500001");
    p.put(rec::cups::CTA_CONTAB_2, "43120500001");
    p.put(rec::cups::CTA_CONTAB_3, "48050500001");
    p.put(rec::cups::DIV1, "01");
    p.put(rec::cups::DIAGN, "N");
    procedures.emplace_back(p.bytes());
    if (i % 3 == 0) {
      Record e(rec::ARCHIVO_ESPEC_CUP);
      e.initialize();
      e.put(rec::espec_cup::CODIGO, code(i));
      e.put(rec::espec_cup::TAB_ESPECCUPS, "001");
      specialties.emplace_back(e.bytes());
    }
  }
  put_records(kRoot + rec::ARCHIVO_CUPS.default_name, rec::ARCHIVO_CUPS, procedures);
  put_records(kRoot + rec::ARCHIVO_ESPEC_CUP.default_name, rec::ARCHIVO_ESPEC_CUP, specialties);
  g_laid = n;
}

void lay_out() {
  g_dir = bench::lay_bench_root("catalogue-lists-bench", [](Record&) {});
  std::vector<std::string> groups;
  for (int g = 10; g < 60; ++g) {
    if (g % 10 == 3) continue;  // a group without its record
    Record r(rec::ARCHIVO_GR_SER);
    r.initialize();
    r.put(rec::gr_ser::CODIGO, digits(g, 2));
    r.put(rec::gr_ser::DESCRIPCION, "GRUPO DE SERVICIOS " + digits(g, 2));
    groups.emplace_back(r.bytes());
  }
  put_records(kCompany + "KQ-GRUPOSER.DAT", rec::ARCHIVO_GR_SER, groups);

  auto load = [](const char* name) { return bench::load_module(name); };
  g_code_list = load("procedure-code-list");
  g_group_list = load("procedure-group-list");
}

void call(PFN_HTTPEXTENSIONPROC proc, const char* module, const std::string& datosh) {
  g_body = bench::call_module(proc, module, datosh, g_dir + "/pages");
}

// The answer's lines: the opening, one per listed procedure (the hidden ones
// left out), the closing element and, in the code list, "]}".
void check(const char* module, int procedures, size_t extra) {
  size_t lines = 1;
  for (char ch : g_body) lines += ch == '\n';
  size_t listed = static_cast<size_t>(procedures - (procedures + 92) / 100);
  if (lines != listed + extra) die(std::string(module) + ": " + std::to_string(lines) + " lines: " + g_body.substr(0, 300));
}

void report(benchmark::State& state, int n) {
  state.SetComplexityN(n);
  state.counters["procedures"] = n;
  state.counters["procedures/s"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ProcedureCodeList(benchmark::State& state) {
  int n = kSizes[state.range(0)];
  lay_catalogue(n);
  for (auto _ : state) call(g_code_list, "procedure-code-list", kSession + "|EMPRESA|\\CONTROL\\|BNCH|  ");
  check("procedure-code-list", n, 3);
  report(state, n);
}
BENCHMARK(BM_ProcedureCodeList)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

void BM_ProcedureGroupList(benchmark::State& state) {
  int n = kSizes[state.range(0)];
  lay_catalogue(n);
  for (auto _ : state) call(g_group_list, "procedure-group-list", kSession + "|EMPRESA|\\CONTROL\\|  |          |BNCH");
  check("procedure-group-list", n, 2);
  report(state, n);
}
BENCHMARK(BM_ProcedureGroupList)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(
    benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
