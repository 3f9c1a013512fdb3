// Batch work at 10,000 and 100,000: what bench/side-by-side.sh runs to see
// that the cost per line stays flat and the journals stay small.
//
//   bench-batch_scale [import LINES]  (without arguments: 10,000 lines)
//     The invoice-detail patient import (modules/patient-csv-import.so beside
//     this program, loaded as the host loads it) on a file of LINES lines,
//     over a temp data root holding LINES/2 patients (half the lines name one
//     of them) and 2,000 invoice headers.  Prints the seconds, microseconds
//     per line and the largest journal (-wal file) seen while it ran.
//   bench-batch_scale patients ROOT N
//     Adds N patients (copies of the first one, numbered 900000000000000 up)
//     to the patient file of the demo root ROOT (ips-data demo), for a list
//     of N patients.
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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
namespace fs = std::filesystem;

constexpr int kHeaders = 2000;
const std::string kCompany = "\\\\BENCH\\DATOS\\EMPRESA\\CONTROL\\";

void die(const std::string& what) {
  std::fprintf(stderr, "batch_scale: %s\n", what.c_str());
  std::exit(1);
}

void put_records(const std::string& name, const Layout& layout, const std::vector<std::string>& records) {
  files::RequestScope scope;
  files::RecordFile f(layout.spec());
  if (!f.open(name, files::OpenMode::Output).ok()) die("cannot create " + name);
  for (const std::string& r : records)
    if (!f.write(r.data()).successful()) die("cannot write " + name);
  if (!f.close().ok()) die("close");
}

std::string detail_line(int i) {
  std::string l = "1,FE," + std::string(i % 5 == 0 ? "FVC" : "FV") + "," + digits(i % kHeaders + 1, 6) +
                  ",20210426,001,CC," + std::to_string(70000000 + i) + ",1985-0" + std::to_string(1 + i % 9) +
                  "-1" + std::to_string(i % 10) + ",11,001,NOMBRE" + std::to_string(i) + ",SEGUNDO,APELLIDO" +
                  std::to_string(i) + ",OTRO," + (i % 2 ? "M" : "F");
  for (int f = 17; f <= 38; ++f) l += ",0";
  return l;
}

int keep(IPS_ECB*, int, const char*, const void* body, size_t length) {
  std::string_view b(static_cast<const char*>(body), length);
  if (b.find("ERROR") != std::string_view::npos || b.find("statuscode") != std::string_view::npos)
    die("the import answered " + std::string(b.substr(0, 300)));
  return 0;
}

// The largest -wal file under `dir` now.
uintmax_t largest_journal(const std::string& dir) {
  uintmax_t most = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    const std::string p = it->path().string();
    if (p.size() > 4 && p.compare(p.size() - 4, 4, "-wal") == 0) {
      uintmax_t n = fs::file_size(it->path(), ec);
      if (!ec && n > most) most = n;
    }
  }
  return most;
}

int import(int lines) {
  const std::string dir = bench::lay_bench_root(
      "batch-scale",
      [](Record& e) { e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20210427080000"});
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});
  std::vector<std::string> patients, headers;
  for (int i = 0; i < lines / 2; ++i) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, digits(70000000 + 2 * i, 15));
    p.put(rec::pacientes::NOMBRE, "ANTERIOR");
    p.put(rec::pacientes::NACIM, "19700101");
    patients.emplace_back(p.bytes());
  }
  for (int i = 1; i <= kHeaders; ++i) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE, "A" + digits(i, 6));
    headers.emplace_back(h.bytes());
  }
  put_records(kCompany + "KQ-PACIE.DAT", rec::ARCHIVO_PACIENTES, patients);
  put_records(kCompany + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, headers);
  files::close_all();
  std::string csv = files::config().root + "/C/ZELTRIO/PLANOS/FACT-ESE";
  fs::create_directories(csv);
  {
    std::ofstream out(csv + "/DetalleFE20210426.csv", std::ios::binary);
    for (int i = 0; i < lines; ++i) out << detail_line(i) << "\r\n";
  }

  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) die("readlink");
  exe[n] = 0;
  std::string module = fs::path(exe).parent_path().string() + "/modules/patient-csv-import.so";
  void* h = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) die(dlerror());
  auto proc = reinterpret_cast<PFN_HTTPEXTENSIONPROC>(dlsym(h, "HttpExtensionProc"));
  if (!proc) die("no HttpExtensionProc");

  std::atomic<bool> running{true};
  std::atomic<uintmax_t> journal{0};
  std::thread watch([&] {
    while (running.load()) {
      uintmax_t j = largest_journal(dir + "/root");
      if (j > journal.load()) journal.store(j);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::string body = "datosh=EMPRESA%7C%5CCONTROL%5C";
  std::string pages = dir + "/pages";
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
  auto t0 = std::chrono::steady_clock::now();
  proc(&ecb);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  web::release_state(&ecb);
  running.store(false);
  watch.join();
  uintmax_t j = std::max(journal.load(), largest_journal(dir + "/root"));
  std::printf("import %d lines: %.2f s, %.1f us per line, largest journal %.1f MB\n", lines, s, s * 1e6 / lines,
              static_cast<double>(j) / 1e6);
  files::close_all();
  fs::remove_all(dir);
  return 0;
}

int patients(const std::string& root, int count) {
  files::RuntimeConfig c;
  c.root = root;
  files::configure(c);
  const std::string name = "\\\\DEMO\\DATOS\\EMPRESA" + std::string(rec::ARCHIVO_PACIENTES.default_name);
  files::RequestScope scope;
  files::RecordFile f(rec::ARCHIVO_PACIENTES.spec());
  if (!f.open(name, files::OpenMode::InputOutput).ok()) die("cannot open " + name);
  std::string area(rec::ARCHIVO_PACIENTES.length, ' ');
  if (!f.read_next(area.data()).successful()) die("no patient to copy in " + name);
  const Field& cod = rec::pacientes::COD;
  for (int i = 0; i < count; ++i) {
    std::string code = digits(900000000000000LL + i, 15);
    std::memcpy(area.data() + cod.offset, code.data(), code.size());
    if (!f.write(area.data()).successful()) die("cannot write a patient");
    if ((i + 1) % 10000 == 0 && !scope.commit().ok()) die("commit");
  }
  if (!f.close().ok()) die("close");
  files::close_all();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return import(10000);
  if (argc == 3 && std::string(argv[1]) == "import") return import(std::atoi(argv[2]));
  if (argc == 4 && std::string(argv[1]) == "patients") return patients(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: bench-batch_scale import LINES | patients ROOT N\n");
  return 2;
}
