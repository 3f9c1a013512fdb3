// The frame's cost of a lookup, without HTTP: the modules fixed-page,
// city-code-lookup and patient-record-lookup loaded as the host loads them
// and called in this process, one request per iteration, on the demo root
// (ips-data demo, beside the benchmark).  CPU time per request is the figure;
// a lookup's time less the fixed page's is what the request frame and the
// record runtime spend on it.  Beside them the three answers of many files
// or many records that the host is measured on too: patient-full-record
// (eight files), patient-search-list (every patient) and
// procedure-catalogue-list (the whole catalogue).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-lookup_call_bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"

namespace {

using namespace ips;

std::string g_dir;
std::string g_body;

std::string beside_me(const char* name) {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) bench::die("readlink");
  exe[n] = 0;
  return (std::filesystem::path(exe).parent_path() / name).string();
}

void lay_out() {
  std::string tmpl = "/tmp/lookup-call-XXXXXX";
  if (!mkdtemp(tmpl.data())) bench::die("mkdtemp");
  g_dir = tmpl;
  const std::string cmd = bench::shell_word(beside_me("ips-data")) + " --root '" + g_dir + "/root' demo > /dev/null";
  if (std::system(cmd.c_str()) != 0) bench::die("ips-data demo failed");
  files::RuntimeConfig c;
  c.root = g_dir + "/root";
  files::configure(c);
  std::filesystem::create_directories(g_dir + "/pages");
  std::ofstream(g_dir + "/pages/RECIBIDOS.ASPX") << "{{datosrecibidos}}";
  std::ofstream(g_dir + "/pages/RECIBIDOSLISTADO.ASPX") << "{{datosrecibidos}}";
  std::ofstream(g_dir + "/pages/RECIBIDOSPLANO.ASPX")
      << "{\"statuscode\":\"{{statuscode}}\",\"datosrecibidos\":\"{{datosrecibidos}}\",\"programa-id\":\"{{programa-id}}\"}";
}

// The fixed page is a test module: it lies in test-modules, the others in modules.
PFN_HTTPEXTENSIONPROC load(const char* module) {
  if (std::string(module) != "fixed-page") return bench::load_module(module);
  void* h = dlopen(beside_me("test-modules/fixed-page.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) bench::die(dlerror());
  auto proc = reinterpret_cast<PFN_HTTPEXTENSIONPROC>(dlsym(h, "HttpExtensionProc"));
  if (!proc) bench::die("no HttpExtensionProc");
  return proc;
}

void call(benchmark::State& state, const char* module, const std::string& datosh, const char* answer) {
  PFN_HTTPEXTENSIONPROC proc = load(module);
  const std::string pages = g_dir + "/pages";
  g_body = bench::call_module(proc, module, datosh, pages);
  if (g_body.rfind(answer, 0) != 0) bench::die(std::string(module) + " answered " + g_body.substr(0, 200));
  for (auto _ : state) g_body = bench::call_module(proc, module, datosh, pages);
}

void BM_FixedPage(benchmark::State& state) { call(state, "fixed-page", "", "00|FIXED"); }

void BM_CityCodeLookup(benchmark::State& state) {
  call(state, "city-code-lookup", bench::kSessionKey + "|EMPRESA|01|11001|0000", "00|BOGOTA");
}

void BM_PatientRecordLookup(benchmark::State& state) {
  call(state, "patient-record-lookup", bench::kSessionKey + "|EMPRESA|\\CONTROL\\|1012345678", "00|CC ");
}

void BM_PatientFullRecord(benchmark::State& state) {
  call(state, "patient-full-record", bench::kSessionKey + "|EMPRESA|01|000000079100001", "{\"REG-PACI\":[");
}

void BM_PatientSearchList(benchmark::State& state) {
  call(state, "patient-search-list", bench::kSessionKey + "|EMPRESA|\\CONTROL\\", "{\"PACIENTES\":[");
}

void BM_ProcedureCatalogueList(benchmark::State& state) {
  call(state, "procedure-catalogue-list", bench::kSessionKey + "|EMPRESA|\\CONTROL\\|**|****", "{\"LISTADO\":[");
}

}  // namespace

// LOOKUP_CALLS=N: each benchmark makes exactly N calls (for counting
// instructions under a simulator, where time means nothing).
int main(int argc, char** argv) {
  const char* calls = std::getenv("LOOKUP_CALLS");
  using Run = void (*)(benchmark::State&);
  const std::pair<const char*, Run> runs[] = {
      {"BM_FixedPage", BM_FixedPage}, {"BM_CityCodeLookup", BM_CityCodeLookup},
      {"BM_PatientRecordLookup", BM_PatientRecordLookup},
      {"BM_PatientFullRecord", BM_PatientFullRecord},
      {"BM_PatientSearchList", BM_PatientSearchList},
      {"BM_ProcedureCatalogueList", BM_ProcedureCatalogueList}};
  for (const auto& [name, fn] : runs) {
    auto* b = benchmark::RegisterBenchmark(name, fn);
    if (calls) b->Iterations(std::atoll(calls));
  }
  return bench::run_benchmarks(argc, argv, lay_out, g_dir);
}
