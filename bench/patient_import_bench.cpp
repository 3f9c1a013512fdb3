// The invoice-detail patient import on a file of 10,000 lines: the module
// patient-csv-import loaded as the host loads it and called with one request,
// over a temp data root holding 5,000 patients (half the lines name one of
// them) and 2,000 invoice headers (the "FVC" lines update them).  Each
// iteration starts from the same patient and header files.
//
// Run from the build folder (it loads modules/patient-csv-import.so beside
// the executable): ./bench-patient_import_bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "frame/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "platform/web/ips_ecb.h"
#include "platform/web/web_state.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"

namespace {

using namespace ips;
using bench::die;
using bench::put_records;
namespace fs = std::filesystem;

constexpr int kLines = 10000;
constexpr int kOnFile = 5000;
constexpr int kHeaders = 2000;
const std::string kRoot = "\\\\BENCH\\DATOS\\";
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_proc = nullptr;
std::string g_body;
std::vector<std::string> g_patients, g_headers;



std::string detail_line(int i) {
  // Patients 0 .. kLines-1; the even ones below 2 * kOnFile are on file.
  std::string l = "1,FE," + std::string(i % 5 == 0 ? "FVC" : "FV") + "," + digits(i % kHeaders + 1, 6) +
                  ",20210426,001,CC," + std::to_string(70000000 + i) + ",1985-0" + std::to_string(1 + i % 9) +
                  "-1" + std::to_string(i % 10) + ",11,001,NOMBRE" + std::to_string(i) + ",SEGUNDO,APELLIDO" +
                  std::to_string(i) + ",OTRO," + (i % 2 ? "M" : "F");
  for (int f = 17; f <= 38; ++f) l += ",0";
  return l;
}

void lay_out() {
  g_dir = bench::lay_bench_root(
      "patient-import-bench",
      [](Record& e) { e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20210427080000"});
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});

  for (int i = 0; i < kOnFile; ++i) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, digits(70000000 + 2 * i, 15));
    p.put(rec::pacientes::NOMBRE, "ANTERIOR");
    p.put(rec::pacientes::NACIM, "19700101");
    g_patients.emplace_back(p.bytes());
  }
  for (int i = 1; i <= kHeaders; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE, "A" + digits(i, 6));
    g_headers.emplace_back(h.bytes());
  }

  std::string csv = files::config().root + "/C/ZELTRIO/PLANOS/FACT-ESE";
  fs::create_directories(csv);
  std::ofstream out(csv + "/DetalleFE20210426.csv", std::ios::binary);
  for (int i = 0; i < kLines; ++i) out << detail_line(i) << "\r\n";

  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) die("readlink");
  exe[n] = 0;
  std::string module = fs::path(exe).parent_path().string() + "/modules/patient-csv-import.so";
  void* h = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) die(dlerror());
  g_proc = reinterpret_cast<PFN_HTTPEXTENSIONPROC>(dlsym(h, "HttpExtensionProc"));
  if (!g_proc) die("no HttpExtensionProc");
}

int keep(IPS_ECB*, int, const char*, const void* body, size_t length) {
  g_body.assign(static_cast<const char*>(body), length);
  return 0;
}

void import_once() {
  std::string body = "datosh=EMPRESA%7C%5CCONTROL%5C";
  std::string pages = g_dir + "/pages";
  IPS_ECB ecb;
  std::memset(&ecb, 0, sizeof ecb);
  ecb.cbSize = sizeof ecb;
  ecb.lpszMethod = "POST";
  ecb.lpszModule = "patient-csv-import";
  ecb.lpszQueryString = "";
  ecb.lpszContentType = "application/x-www-form-urlencoded";
  ecb.lpbData = reinterpret_cast<const unsigned char*>(body.data());
  ecb.cbTotalBytes = body.size();
  ecb.lpszPagesDir = pages.c_str();
  ecb.SendResponse = keep;
  g_proc(&ecb);
  web::release_state(&ecb);
}

void BM_ImportTenThousandLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, g_patients);
    put_records(kCompany + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, g_headers);
    state.ResumeTiming();
    import_once();
  }
  // The answer: the opening line, one element per line, the closing ones.
  size_t lines = 0;
  for (char ch : g_body) lines += ch == '\n';
  if (lines != kLines + 2 || g_body.find("ERROR") != std::string::npos) die(g_body.substr(0, 300).c_str());
  state.counters["lines"] = kLines;
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kLines) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportTenThousandLines)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
