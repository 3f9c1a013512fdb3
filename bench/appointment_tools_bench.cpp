// The hand-over of one professional's appointments and schedule days to
// another (schedule-move-step, mode "3") of 2,500, 5,000 and 10,000
// appointments with 500, 1,000 and 2,000 schedule days, and the voucher-link
// walk (appointment-voucher-link) over 25,000, 50,000 and 100,000 vouchers,
// every other one naming an appointment on file.  Each hand-over lays its
// records afresh (the move changes them).  Every record moved costs a
// write and a delete, every voucher one keyed read: the seconds should
// double from one size to the next.  The runtime's own read and write rates
// of the same run are the anchor (bench/record_rates.h).
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-appointment_tools_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/record_rates.h"
#include "records/archivo-citas.h"
#include "records/archivo-horario-prof.h"
#include "records/factura-servicios.h"
#include "vocabulary/dates.h"

namespace {

using namespace ips;
namespace c = rec::citas;
namespace h = rec::horario_prof;
namespace fs = rec::factura_servicios;

constexpr int kAppointments[] = {2500, 5000, 10000};
constexpr int kVouchers[] = {25000, 50000, 100000};
constexpr const char* kSource = "0000001001";
constexpr const char* kFirst = "20200101";
std::string g_dir;
std::string g_body;

std::string data_file(std::string_view relative) { return bench::kDataRoot + std::string(relative); }

void lay_out() { g_dir = bench::lay_bench_root("appointment-tools-bench", [](Record&) {}); }

Record appointment(const std::string& date, int k) {
  Record r(rec::ARCHIVO_CITAS);
  r.initialize();
  r.put(c::FECHA, date);
  r.put(c::MEDICO, kSource);
  r.put(c::PACIENTE, "P" + std::to_string(k));
  r.put(c::TIPO_FACT, "4");
  r.put(c::CUP, "890201");
  r.put(c::SUCURSAL, "01");
  r.put(c::MEDICO_ALT, kSource);
  r.put(c::FECHA_ALT, date);
  r.put(c::HORA_CITA, digits(7 + k % 10, 2) + "00");
  return r;
}

// The source professional's appointments, five a day, and one schedule day
// a day over count / 5 days from the first date.
void lay_hand_over(int count) {
  std::vector<std::string> citas, dias;
  for (int d = 0; d < count / 5; ++d) {
    const std::string date = dates::add_days(kFirst, d);
    for (int k = 0; k < 5; ++k) citas.emplace_back(appointment(date, d * 5 + k).bytes());
    Record r(rec::ARCHIVO_HORARIO_PROF);
    r.initialize();
    r.put(h::MEDICO, kSource);
    r.put(h::FECHA, date);
    dias.emplace_back(r.bytes());
  }
  bench::put_records(data_file(rec::ARCHIVO_CITAS.default_name), rec::ARCHIVO_CITAS, citas);
  bench::put_records(data_file(rec::ARCHIVO_HORARIO_PROF.default_name), rec::ARCHIVO_HORARIO_PROF, dias);
}

// Vouchers of January 2020, every other one naming an appointment of
// 20200101 (its patient, class "4", prefix "01", the professional).
void lay_vouchers(int count) {
  std::vector<std::string> citas, vouchers;
  for (int k = 0; k < count; ++k) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, "014" + digits(k, 6));
    v.put(fs::FECHA, "202001" + digits(1 + k % 28, 2));
    v.put(fs::ID_HISTORIA, "P" + std::to_string(k));
    v.put(fs::GRUPO(1), "89");
    v.put(fs::COD_ART(1), "0201");
    v.put(fs::MED_OTR, kSource);
    vouchers.emplace_back(v.bytes());
    if (k % 2 == 0) citas.emplace_back(appointment(kFirst, k).bytes());
  }
  bench::put_records(data_file(rec::ARCHIVO_CITAS.default_name), rec::ARCHIVO_CITAS, citas);
  bench::put_records(bench::company_file(rec::FACTURA_SERVICIOS.default_name), rec::FACTURA_SERVICIOS, vouchers);
}

PFN_HTTPEXTENSIONPROC proc_of(const char* module) {
  static PFN_HTTPEXTENSIONPROC move = nullptr, link = nullptr;
  PFN_HTTPEXTENSIONPROC& p = std::string(module) == "schedule-move-step" ? move : link;
  if (!p) p = bench::load_module(module);
  return p;
}

void hand_over(benchmark::State& state) {
  const int size = kAppointments[state.range(0)];
  const std::string last = dates::add_days(kFirst, size / 5 - 1);
  const std::string datosh =
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "3", "00", kSource, kFirst, "0000002002", last});
  ips::bench::RecordTally tally;
  for (auto _ : state) {
    state.PauseTiming();
    lay_hand_over(size);
    state.ResumeTiming();
    g_body = bench::call_module(proc_of("schedule-move-step"), "schedule-move-step", datosh, g_dir + "/pages");
  }
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("0000002002") == std::string::npos) bench::die("schedule-move-step: " + g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["appointments"] = size;
  state.counters["days"] = size / 5;
}

void voucher_link(benchmark::State& state) {
  const int size = kVouchers[state.range(0)];
  lay_vouchers(size);
  const std::string datosh =
      bench::datosh({bench::kSessionKey, "EMPRESA", "\\CONTROL\\", "00", "20200101", kFirst});
  ips::bench::RecordTally tally;
  for (auto _ : state)
    g_body = bench::call_module(proc_of("appointment-voucher-link"), "appointment-voucher-link", datosh, g_dir + "/pages");
  ips::bench::report_record_rates(state, tally);
  if (g_body.find("LLAVE_NUM") == std::string::npos) bench::die("appointment-voucher-link: " + g_body.substr(0, 300));
  state.SetComplexityN(size);
  state.counters["vouchers"] = size;
}

}  // namespace

int main(int argc, char** argv) {
  lay_out();
  for (int size = 0; size < 3; ++size) {
    benchmark::RegisterBenchmark("BM_schedule_move_step", hand_over)->Arg(size)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_appointment_voucher_link", voucher_link)
        ->Arg(size)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
  }
  return bench::run_registered(argc, argv, g_dir);
}
