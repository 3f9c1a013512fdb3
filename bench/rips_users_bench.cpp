// The users, newborns and stays step of the RIPS export
// (rips-users-newborn-export, loaded as the host loads it) on remittances of
// 1,125, 2,250 and 4,500 invoices: one stay per invoice (its period read
// from the invoice header, its days copied into it), 500 patients in the
// users work file, a birth of twins for every tenth mother.  One request
// writes the US, AH and AN files; the time should grow linearly with the
// invoices.
//
// Run from the build folder (it loads modules/*.so beside the executable):
//   ./bench-rips_users_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_root.h"
#include "bench/module_call.h"
#include "bench/rips_bench.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-usuarios.h"
#include "records/paciente-temporal.h"

namespace {

using namespace ips;
namespace n = rec::numeracion;
namespace ho = rec::hospitaliz;

constexpr int kInvoices = 4500;
constexpr int kPatients = 500;

std::string g_dir;
PFN_HTTPEXTENSIONPROC g_step = nullptr;

std::string invoice_of(int i) { return bench::rips_invoice_of(i); }
std::string patient_of(int i) { return digits(1000 + i % kPatients, 15); }
std::string company(std::string_view relative) { return bench::kCompanyRoot + std::string(relative.substr(1)); }

void lay_out() {
  g_dir = bench::lay_bench_root("rips-users-bench", [](Record& c) {
    c.put(rec::usuarios::ARCHIVO_TERCEROS, "EMPRESA\\CONTROL\\KQ-ARCHTER.DAT");
  });
  std::vector<std::string> headers, patients, births;
  for (int i = 1; i <= kInvoices; ++i) {
    Record h = bench::rips_header(i);
    headers.emplace_back(h.bytes());
  }
  for (int p = 0; p < kPatients; ++p) {
    Record r(rec::ARCHIVO_PACIENTES);
    r.initialize();
    r.put(rec::pacientes::COD, digits(1000 + p, 15));
    r.put(rec::pacientes::TIPO_ID, "CC ");
    r.put(rec::pacientes::_1ER_APEL, "PEREZ DE LA ROSA");
    r.put(rec::pacientes::_1ER_NOM, "MARIA-JOSE");
    r.put(rec::pacientes::SEXO, "F");
    r.put(rec::pacientes::CIUDAD, "11001");
    r.put(rec::pacientes::TIPO, "C");
    patients.emplace_back(r.bytes());
    if (p % 10 != 0) continue;
    Record b(rec::ARCHIVO_NACIMIENTOS);
    b.initialize();
    b.put(rec::nacimientos::LLAVE, "017" + digits(p, 6));
    b.put(rec::nacimientos::FECHA, "20240305");
    b.put(rec::nacimientos::ID_MADRE, digits(1000 + p, 15));
    for (int k = 1; k <= 2; ++k) {
      b.put(rec::nacimientos::RN_SEXO(k), k == 1 ? "F" : "M");
      b.put(rec::nacimientos::RN_PESO(k), "3000");
      b.put(rec::nacimientos::RN_DIAG(k), "Z380");
      b.put(rec::nacimientos::RN_HORA(k), "0415");
    }
    births.emplace_back(b.bytes());
  }
  bench::put_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, headers);
  bench::put_records(company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, patients);
  bench::put_records(company("\\CONTROL\\KQ-NACIM.DAT"), rec::ARCHIVO_NACIMIENTOS, births);
  g_step = bench::load_module("rips-users-newborn-export");
}

// The work files of remittance `r` (1,125, 2,250 or 4,500 invoices), as the
// service files step leaves them.
void lay_work_files(int r) {
  std::vector<std::string> users, stays;
  const int invoices = kInvoices >> (3 - r);
  for (int p = 0; p < kPatients; ++p) {
    Record u(rec::PACIENTE_TEMPORAL);
    u.clear();
    u.put(rec::paciente_temporal::ID_PACIENTE, digits(1000 + p, 15));
    u.put(rec::paciente_temporal::UNID_EDAD, "A");
    u.put(rec::paciente_temporal::EDAD, "031");
    u.put(rec::paciente_temporal::TIPO_AFIL, "C");
    users.emplace_back(u.bytes());
  }
  for (int i = 1; i <= invoices; ++i) {
    Record s(rec::ARCHIVO_HOSPITALIZ);
    s.clear();
    s.put(ho::FACTURA, invoice_of(i));
    s.put(ho::ID_PACIENTE, patient_of(i));
    s.put(ho::SECUENCIA, digits(1 + i % 9, 4));
    s.put(ho::TIPO_ID, "CC");
    s.put(ho::VIA_INGRESO, "2");
    s.put(ho::FECHA_INGRESO, "20240305");
    s.put(ho::HORA_INGRESO, "0830");
    s.put(ho::CAUSA_EXTERNA, "13");
    s.put(ho::DIAG_INGRESO, "O800");
    s.put(ho::DIAG_EGRESO, "O800");
    s.put(ho::ESTADO_SALIDA, "1");
    s.put(ho::FECHA_EGRESO, "20240320");
    s.put(ho::HORA_EGRESO, "1200");
    stays.emplace_back(s.bytes());
  }
  bench::put_records("C:\\ZELTRIO\\TEMP\\BNCHUS" + digits(r, 6) + ".TMP", rec::PACIENTE_TEMPORAL, users);
  bench::put_records("C:\\ZELTRIO\\TEMP\\BNCHAH" + digits(r, 6) + ".TMP", rec::ARCHIVO_HOSPITALIZ, stays);
}

// state.range(0): the remittance, 1 to 3.
void BM_RipsUsers(benchmark::State& state) {
  const int remittance = static_cast<int>(state.range(0));
  std::vector<std::string> items = bench::rips_step_items(12, remittance);
  items[4] = "EPS002";
  items[7] = "BNCH";
  const std::string body = bench::run_rips_step(state, g_step, "rips-users-newborn-export", bench::datosh(items),
                                                g_dir, [&] { lay_work_files(remittance); });
  if (body.find("RUTAS2") == std::string::npos) bench::die("users: " + body.substr(0, 300));
  const int invoices = kInvoices >> (3 - remittance);
  bench::count_invoices(state, invoices);
}
BENCHMARK(BM_RipsUsers)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ips::bench::run_benchmarks(argc, argv, lay_out, g_dir); }
