// The appointment activity report over 5,000, 10,000 and 20,000 appointments
// of 200 professionals in one month (2,000 patients): every appointment is
// listed, with its professional's booked hours worked out once per
// professional.  The anchor of the same run is a plain read of the month's
// appointments in key order with the patient of each read by key: the
// report's time over the anchor's tells what its rows cost.  A run reports
// milliseconds and microseconds an appointment at each size (level when the
// cost is linear).  One size's agenda is on disk at a time (some 210 MB
// under /tmp at the largest).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-appointment_activity_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "platform/files/record_file.h"
#include "records/archivo-citas.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/regcont.h"
#include "vocabulary/fixed.h"

namespace {
using namespace ips;
using bench::die;
using bench::put_records;
namespace ci = rec::citas;

// Each size is a multiple of the 200 professionals, so each gets the same number of slots: 25, 50
// or 100. The benchmark argument is an index into this array, not a count of appointments.
constexpr int kSizes[] = {5000, 10000, 20000};
constexpr int kProfessionals = 200, kPatients = 2000;
const std::string kAgenda = bench::kDataRoot + "PROG\\DATOS\\KQ-AGEND00.S19";
const std::string kPatientFile = bench::kCompanyRoot + "CONTROL\\KQ-PACIE.DAT";

// Both the patient master and the appointments build their ids here, so the two must stay in step.
// The result is 15 digits, the width the anchor copies into its patient key: patient 0 gives
// 000000000001000.
std::string patient_id(int p) { return digits(1000 + p, 15); }

// Everything in the record follows from k, so a given size always lays the same agenda. For k =
// 5999 the professional is 200, the slot 29, the patient id 000000000002999, and the appointment
// falls on 20240302 at 09:30.
std::string appointment(int k) {
  Record r(rec::ARCHIVO_CITAS);
  r.initialize();
  const int doctor = 1 + k % kProfessionals, slot = k / kProfessionals;  // the doctor's slot of the month
  // A day holds 24 slots, so the largest size reaches slot 99 and 5 March. The remainder by 28
  // keeps the day valid in March if the sizes grow.
  const std::string date = "202403" + digits(1 + slot / 24 % 28, 2);
  // Half-hour slots run from 07:00 to 18:30; an even slot starts on the hour and an odd one at
  // half past.
  const std::string time = digits(7 + slot % 24 / 2, 2) + (slot % 2 ? "30" : "00");
  r.put(ci::FECHA, date);
  r.set(ci::MEDICO, doctor);
  r.put(ci::PACIENTE, patient_id(k % kPatients));
  r.put(ci::TIPO_FACT, "1");
  r.put(ci::CUP, "890201");
  // A professional sees the same patient again every ten slots, within one day too. The slot
  // number in this field tells those records apart, and its two digits suffice up to 100 slots a
  // professional.
  r.put(ci::SUCURSAL, digits(slot % 100, 2));
  r.set(ci::MEDICO_ALT, doctor);
  r.put(ci::FECHA_ALT, date);
  r.put(ci::HORA_CITA, time);
  r.put(ci::FECHA_SOLIC, "20240301");
  r.put(ci::FECHA_ELAB, "20240228");
  r.put(ci::EPS, "EPS001");
  r.put(ci::MARCA_FACT, "F");
  r.set(ci::FINALIDAD, 10);
  return std::string(r.bytes());
}

int g_laid = 0;
// Lays the whole agenda anew whenever the size changes, rather than adding to the one on disk.
// Benchmarks of the same size that run in succession share one laying, and both call this before
// their timed loop.
void lay_agenda(int n) {
  if (g_laid == n) return;
  std::vector<std::string> records;
  for (int k = 0; k < n; ++k) records.push_back(appointment(k));
  put_records(kAgenda, rec::ARCHIVO_CITAS, records);
  files::close_all();
  g_laid = n;
}

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_report = nullptr;

void count(benchmark::State& state, int n) { bench::count_per_record(state, n, "appointments", "us/appointment"); }

void BM_ReadAppointmentsAndPatients(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_agenda(n);
  long long read = 0;
  for (auto _ : state) {
    files::RecordFile citas(rec::ARCHIVO_CITAS.spec()), pac(rec::ARCHIVO_PACIENTES.spec());
    if (!citas.open(kAgenda, files::OpenMode::Input).ok() || !pac.open(kPatientFile, files::OpenMode::Input).ok())
      die("open");
    std::string area(rec::ARCHIVO_CITAS.length, ' '), p(rec::ARCHIVO_PACIENTES.length, ' ');
    // The area is still all spaces, which sort before digits, so a start on the first 8 characters
    // of the key lands on the earliest date. No end date is tested because the file holds only
    // this month.
    if (citas.start(area.data(), 0, files::Relation::GreaterEqual, 8).successful())
      while (citas.read_next(area.data()).successful()) {
        // The patient id follows the 8-character date and the 10-character professional, hence
        // offset 18, and it fills the key at the front of the patient record.
        p.replace(0, 15, area, 18, 15);
        if (pac.read(p.data(), 0).ok()) ++read;
      }
    citas.close();
    pac.close();
  }
  // Only appointments whose patient was found are counted, so a missing patient stops the run just
  // as a short read does.
  if (read != static_cast<long long>(n) * state.iterations()) die("the anchor read " + std::to_string(read));
  count(state, n);
}

void BM_ActivityReport(benchmark::State& state) {
  const int n = kSizes[state.range(0)];
  lay_agenda(n);
  std::string answer;
  // The fields are positional, and the range 20240301 to 20240331 takes in every date the agenda
  // can hold.
  const std::string d = bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "2", "20240301", "20240331", "*",
                                       " ", "******", "99", "***", "*****", "99", " ", "99", "  ", "**", " ", " ",
                                       "BNCH"});
  for (auto _ : state) answer = bench::call_module(g_report, "appointment-activity-report", d, g_dir + "/pages");
  size_t rows = 0;
  for (size_t at = answer.find("\"PACI\""); at != std::string::npos; at = answer.find("\"PACI\"", at + 1)) ++rows;
  // The answer must hold the marker once more than there are appointments, 5,001 times for 5,000.
  // This keeps a truncated or failed report from passing as a fast one.
  if (rows != static_cast<size_t>(n) + 1) die("the report answered " + answer.substr(0, 300));
  count(state, n);
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = bench::lay_bench_root("appointment-activity-bench", [](Record& company) {
    company.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-REGCONT.DAT", rec::REGCONT, {std::string(26, '0')});
  std::vector<std::string> patients, doctors;
  for (int p = 0; p < kPatients; ++p) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(rec::pacientes::COD, patient_id(p));
    r.put(rec::pacientes::NOMBRE, "GARCIA         LOPEZ          ANA         MARIA");
    r.put(rec::pacientes::NACIM, "19900115");
    r.put(rec::pacientes::TIPO, "S");
    patients.emplace_back(r.bytes());
  }
  put_records(kPatientFile, rec::ARCHIVO_PACIENTES, patients);
  // Codes run from 1 to 200, matching the 1 + k % kProfessionals of the appointments.
  for (int d = 1; d <= kProfessionals; ++d) {
    Record r(rec::ARCHIVO_PROFESIONALES);
    r.initialize();
    r.set(rec::profesionales::CODIGO, d);
    r.put(rec::profesionales::NOMBRE, "PROFESIONAL " + std::to_string(d));
    r.put(rec::profesionales::esp(1), "250");
    doctors.emplace_back(r.bytes());
  }
  put_records(bench::kCompanyRoot + "CONTROL\\KQ-ARCHPROF.DAT", rec::ARCHIVO_PROFESIONALES, doctors);
  for (const char* name : {"CONTROL\\KQ-UNSER.DAT", "CONTROL\\KQ-SUCUR.DAT", "CONTROL\\KQ-CLASPACI.DAT",
                           "CONTROL\\KQ-ARCHTER.DAT"}) {
    const Layout* l = nullptr;
    // Company layouts carry a leading backslash in their default name, which is added for the
    // comparison; the data-root names below are compared as they stand.
    for (const Layout* x : all_layouts())
      if (x->default_name == std::string("\\") + name) l = x;
    if (!l) die(std::string("no layout for ") + name);
    put_records(bench::kCompanyRoot + name, *l, {});
  }
  for (const char* name : {"PROG\\DATOS\\KQ-ARCHENT.DAT", "PROG\\DATOS\\KQ-ARCHCUPS.DAT", "PROG\\DATOS\\KQ-ARCHESP.DAT",
                           "PROG\\DATOS\\KQ-ARCHCIUD.DAT"}) {
    const Layout* l = nullptr;
    for (const Layout* x : all_layouts())
      if (x->default_name == name) l = x;
    if (!l) die(std::string("no layout for ") + name);
    put_records(bench::kDataRoot + name, *l, {});
  }
  files::close_all();
  g_report = bench::load_module("appointment-activity-report");
  // The 3 must match the number of entries in kSizes, which the benchmarks index without a bounds
  // check.
  bench::register_at_sizes({{"BM_ReadAppointmentsAndPatients", &BM_ReadAppointmentsAndPatients}, {"BM_ActivityReport", &BM_ActivityReport}}, 3);
  return bench::run_registered(argc, argv, g_dir);
}
