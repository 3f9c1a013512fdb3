// Batch work at growing sizes: what bench/side-by-side.sh runs to see that
// the cost per line stays flat and the journals stay small.
//
//   bench-batch_scale [import LINES [PATIENTS]]  (without arguments: 10,000
//     lines) The invoice-detail patient import (modules/patient-csv-import.so
//     beside this program, loaded as the host loads it) on a file of LINES
//     lines, over a temp data root holding PATIENTS patients (LINES/2 unless
//     given; the even lines name one of them, the odd ones a new patient)
//     and 2,000 invoice headers.  Prints the seconds, microseconds per line
//     and the largest journal (-wal file) seen while it ran, and the records
//     the import read and wrote per second beside the runtime's own
//     read-by-key and write rates on the same root (bench/record_rates.h).
//     A line of the import adds or changes a 12,072-byte patient: the root
//     of 20,000 lines is some 280 MB.
//   bench-batch_scale import-root LINES PATIENTS
//     Lays the same root and import file and prints its folder, for a host
//     to answer the import over HTTP (bench/side-by-side.sh): the data root
//     is its "root", the pages its "pages", the request clock 20210427080000.
//   bench-batch_scale patients ROOT N
//     Adds N patients (copies of the first one, numbered 900000000000000 up)
//     to the patient file of the demo root ROOT (ips-data demo), for a list
//     of N patients.
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/resource.h>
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
#include "bench/module_call.h"
#include "bench/patient_import_data.h"
#include "bench/record_rates.h"
#include "vocabulary/fixed.h"
#include "platform/common/settings.h"
#include "platform/files/journal_flush.h"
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

// The CPU seconds of every thread of the process so far.
double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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

// A temp root for an import of `lines` lines over `patients` patients;
// returns its folder.
std::string lay_import_root(int lines, int patients) {
  // The setting durability (IPS_DURABILITY), as the host reads it.
  files::set_durability(settings::get("durability") == "process" ? files::Durability::kProcess
                                                                  : files::Durability::kFlushed);
  const std::string dir = bench::lay_bench_root(
      "batch-scale",
      [](Record& e) { e.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT"); },
      {.clock = "20210427080000"});
  put_records(kCompany + "KQ-ARCHTER.DAT", rec::ARCHIVO_TERCEROS, {});
  {
    // Written as they are made: 100,000 patients are some 1.2 GB.
    files::RequestScope scope;
    files::RecordFile f(rec::ARCHIVO_PACIENTES.spec());
    if (!f.open(kCompany + "KQ-PACIE.DAT", files::OpenMode::Output).ok()) die("cannot create the patient file");
    for (int i = 0; i < patients; ++i)
      if (!f.write(bench::patient_on_file(i).data()).successful()) die("cannot write a patient");
    if (!f.close().ok()) die("close");
  }
  put_records(kCompany + "KQ-NUMER.DAT", rec::ARCHIVO_NUMERACION, bench::import_headers(kHeaders));
  files::close_all();
  std::string csv = files::config().root + "/C/ZELTRIO/PLANOS/FACT-ESE";
  fs::create_directories(csv);
  {
    std::ofstream out(csv + "/DetalleFE20210426.csv", std::ios::binary);
    for (int i = 0; i < lines; ++i) out << bench::detail_line(i, kHeaders) << "\r\n";
  }
  return dir;
}

int import(int lines, int patients) {
  const std::string dir = lay_import_root(lines, patients);
  PFN_HTTPEXTENSIONPROC proc = bench::load_module("patient-csv-import");

  std::atomic<bool> running{true};
  std::atomic<uintmax_t> journal{0};
  std::thread watch([&] {
    while (running.load()) {
      uintmax_t j = largest_journal(dir + "/root");
      if (j > journal.load()) journal.store(j);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const bench::RecordTally tally;
  const files::FlushCounts flushed_before = files::flush_counts();
  auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = process_cpu_seconds();
  const std::string answer = bench::call_module(proc, "patient-csv-import", "EMPRESA|\\CONTROL\\", dir + "/pages");
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (answer.find("ERROR") != std::string::npos || answer.find("statuscode") != std::string::npos)
    die("the import answered " + answer.substr(0, 300));
  files::close_all();  // the folds of the journals the import left
  const double cpu = process_cpu_seconds() - cpu0;
  const double folded = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  running.store(false);
  watch.join();
  uintmax_t j = std::max(journal.load(), largest_journal(dir + "/root"));
  // The records the import read and wrote per second beside the runtime's
  // own rates, measured on the same root after the import.
  const files::RecordCounts d = files::counts_between(tally.start, bench::module_call_counts);
  const bench::RuntimeRates& rt = bench::runtime_rates();
  std::printf(
      "import %d lines on %d patients: %.2f s, %.1f us per line (%.1f until its journals are folded), CPU %.1f us per line, largest journal %.1f MB; read/s %.0f, missed/s %.0f, written/s "
      "%.0f, rt read/s %.0f, rt miss/s %.0f, rt write/s %.0f, x runtime %.2f; durability %s, %llu flushes\n",
      lines, patients, s, s * 1e6 / lines, folded * 1e6 / lines, cpu * 1e6 / lines, static_cast<double>(j) / 1e6, static_cast<double>(d.read) / s,
      static_cast<double>(d.missed) / s, static_cast<double>(d.written) / s, rt.read_per_s, rt.miss_per_s,
      rt.write_per_s, bench::runtime_seconds(d, rt) / s,
      files::durability() == files::Durability::kProcess ? "process" : "flushed",
      static_cast<unsigned long long>(files::flush_counts().flushes - flushed_before.flushes));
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
  if (argc == 1) return import(10000, 5000);
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "import")
    return import(std::atoi(argv[2]), argc == 4 ? std::atoi(argv[3]) : std::atoi(argv[2]) / 2);
  if (argc == 4 && std::string(argv[1]) == "import-root") {
    const std::string dir = lay_import_root(std::atoi(argv[2]), std::atoi(argv[3]));
    files::close_all();
    std::printf("%s\n", dir.c_str());
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "patients") return patients(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: bench-batch_scale import LINES [PATIENTS] | import-root LINES PATIENTS | patients ROOT N\n");
  return 2;
}
