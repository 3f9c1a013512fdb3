// The slot agenda of 50 professionals over the 31 days of January 2024 and
// the month's detail export of every professional, on agenda files of
// 25,000, 50,000 and 100,000 appointments (the 50 professionals'
// appointments spread over the month).  The
// agenda reads each day's appointments through the slot key and the export
// reads the month's once, so their time follows the appointments: the
// seconds should double from one size to the next.  The runtime's own read
// rate of the same run is the anchor (bench/record_rates.h).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-appointment_lists_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-citas.h"
#include "records/archivo-colegios.h"
#include "records/archivo-cups.h"
#include "records/archivo-entidades.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-horario-prof.h"
#include "records/archivo-profesionales.h"
#include "records/extension-profesionales.h"

namespace {

using namespace ips;
namespace c = rec::citas;
namespace p = rec::profesionales;

constexpr int kSizes[] = {25000, 50000, 100000};
constexpr int kProfessionals = 50;
std::string g_dir;
int g_laid = 0;
std::string g_body;

std::string data_file(std::string_view relative) { return bench::kDataRoot + std::string(relative); }

// Professional -1 is the all-professionals code the export names.
std::string professional(int k) { return k < 0 ? "0000000099" : digits(1001 + k, 10); }

void lay_out() {
  g_dir = bench::lay_bench_root("appointment-lists-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  // The export's masters, empty: every patient, procedure, entity and school missing.
  bench::put_records(bench::company_file(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, {});
  bench::put_records(data_file(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, {});
  bench::put_records(data_file(rec::ARCHIVO_ENTIDADES.default_name), rec::ARCHIVO_ENTIDADES, {});
  bench::put_records(data_file(rec::ARCHIVO_COLEGIOS.default_name), rec::ARCHIVO_COLEGIOS, {});
  std::vector<std::string> profs;
  for (int k = -1; k < kProfessionals; ++k) {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.initialize();
    r.put(p::IDENTIFICACION, professional(k));
    r.put(p::DESCRIP, "PROFESIONAL " + std::to_string(k));
    r.put(p::ATIENDE, "2");
    r.set(p::INTMIN, 10);
    for (int d = 1; d <= p::kDays; ++d) {
      r.put(p::horaing(d, 1), "0700");
      r.put(p::horaret(d, 1), "1900");
    }
    profs.emplace_back(r.bytes());
  }
  bench::put_records(bench::company_file(rec::ARCHIVO_PROFESIONALES.default_name), rec::ARCHIVO_PROFESIONALES, profs);
  bench::put_records(bench::company_file(rec::EXTENSION_PROFESIONALES.default_name), rec::EXTENSION_PROFESIONALES, {});
  bench::put_records(data_file(rec::ARCHIVO_HORARIO_PROF.default_name), rec::ARCHIVO_HORARIO_PROF, {});
}

// Appointments numbered from the ones laid up to `count`: professional, day
// and minute of the day from the number.
void lay_agenda(int count) {
  if (count <= g_laid) return;
  files::RecordFile f(rec::ARCHIVO_CITAS.spec());
  const std::string name = data_file(rec::ARCHIVO_CITAS.default_name);
  if (!f.open(name, g_laid ? files::OpenMode::InputOutput : files::OpenMode::Output).ok()) bench::die("open " + name);
  Record r(rec::ARCHIVO_CITAS);
  for (int k = g_laid; k < count; ++k) {
    const int prof = k % kProfessionals, day = 1 + (k / kProfessionals) % 31, slot = k / (kProfessionals * 31);
    const int minutes = 7 * 60 + 10 * (slot % 72);
    r.initialize();
    r.put(c::FECHA, "202401" + digits(day, 2));
    r.put(c::MEDICO, professional(prof));
    r.put(c::PACIENTE, "P" + std::to_string(k));
    r.put(c::TIPO_FACT, "1");
    r.put(c::CUP, "890201");
    r.put(c::SUCURSAL, "01");
    r.put(c::MEDICO_ALT, professional(prof));
    r.put(c::FECHA_ALT, "202401" + digits(day, 2));
    r.put(c::HORA_CITA, digits(minutes / 60, 2) + digits(minutes % 60, 2));
    r.put(c::NOMBRE, "PACIENTE " + std::to_string(k));
    r.put(c::EPS, "EPS001");
    files::Status st = f.write(r.data());
    if (!st.ok() && st != files::status::kDuplicateAlt) bench::die("write " + name);
  }
  if (!f.close().ok()) bench::die("close " + name);
  g_laid = count;
}

void run(benchmark::State& state, const char* module, const std::string& datosh, const std::string& fields,
         const char* expect) {
  static PFN_HTTPEXTENSIONPROC agenda = nullptr, exported = nullptr;
  PFN_HTTPEXTENSIONPROC& proc = std::string(module) == "professional-slot-agenda" ? agenda : exported;
  if (!proc) proc = bench::load_module(module);
  const int size = kSizes[state.range(0)];
  lay_agenda(size);
  ips::bench::RecordTally tally;
  for (auto _ : state) g_body = bench::call_module(proc, module, datosh, g_dir + "/pages", fields);
  ips::bench::report_record_rates(state, tally);
  if (g_body.find(expect) == std::string::npos) bench::die(std::string(module) + ": " + g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["appointments"] = size;
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  const std::string agenda = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "00"});
  const std::string fields = "DIA=1&FECHAINICIAL=20240101&FECHAFINAL=20240131&ATIENDE=2&PASO=1";
  const std::string exported = bench::datosh(
      {bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "00", "000000009920240101", "S", " ", "*", "XX", "20240131"});
  for (int size = 0; size < 3; ++size) {
    benchmark::RegisterBenchmark("BM_professional_slot_agenda",
                                 [&](benchmark::State& s) { run(s, "professional-slot-agenda", agenda, fields, "CITA AGENDADA"); })
        ->Arg(size)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_appointment_detail_export",
                                 [&](benchmark::State& s) { run(s, "appointment-detail-export", exported, "", "FECHA_CIT"); })
        ->Arg(size)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
  }
  return bench::run_registered(argc, argv, g_dir);
}
