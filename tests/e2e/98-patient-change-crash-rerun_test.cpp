// The patient identifier change killed in the middle of a long run, the
// host started again on the same root and the change posted again: every
// voucher of every voucher file and its laboratory results belong to the new
// patient and the old patient's record is gone, as after a change never
// killed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "records/archivo-camas-hosp.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/patient_moves_support.h"
#include "tests/e2e/raw_record_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {
namespace fs = rec::factura_servicios;
namespace rl = rec::resultados_lab;

using patient_moves::kResults;
using patient_moves::kPatients;
using patient_moves::kBeds;
const std::string kOld = "000000000000111";
const std::string kNew = "000000000000222";

constexpr int kVoucherCount = 2400;

// 2,400 vouchers of the old patient: the odd ones of the laboratory class
// "7" in class file 7, every other one of those with one result; the even
// ones of class "5", half in the path table's voucher file and half in
// class file 5.  The change walks the path table's file (600 vouchers, the
// changes 1 to 600), class file 5 (600, to 1200) and class file 7 (1,200
// vouchers and 600 results, to 3000): more than the thousand changes after
// which a file commits on its own.
void seed_change() {
  std::map<std::string, std::vector<std::string>> vouchers;
  for (const std::string& f : patient_moves::voucher_files()) vouchers[f];
  std::vector<std::string> results;
  for (int n = 1; n <= kVoucherCount; ++n) {
    const std::string key = std::string("01") + (n % 2 ? "7" : "5") + digits(n, 6);
    const std::string file = n % 4 == 0 ? patient_moves::kSingleVouchers : patient_moves::class_file(key[2]);
    vouchers[file].push_back(raw(rec::FACTURA_SERVICIOS, {{fs::LLAVE, key}, {fs::ID_HISTORIA, kOld}}));
    if (n % 4 == 1) results.push_back(raw(rec::RESULTADOS_LAB, {{rl::LLAVE, key + "0001"}, {rl::ID_PACIENTE, kOld}}));
  }
  for (const auto& [name, records] : vouchers) write_records(name, rec::FACTURA_SERVICIOS, records);
  write_records(kResults, rec::RESULTADOS_LAB, results);
  write_records(kPatients, rec::ARCHIVO_PACIENTES,
                {raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, kOld}, {rec::pacientes::NOMBRE, "VIEJO"}}),
                 raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, kNew}, {rec::pacientes::NOMBRE, "NUEVO"}})});
  write_records(kBeds, rec::ARCHIVO_CAMAS_HOSP, {});
}

const CrashTool kChange{
    .settings = {},
    .seed = seed_change,
    .post =
        [](Host& h) {
          return h.post("patient-id-change",
                        {{"datosh", datosh({kSession, kCompany, "XX", kOld, kNew, "20240401", "0930", "CHNG", "15"})}});
        },
    .stored =
        [] {
          Stored s;
          for (const std::string& f : patient_moves::voucher_files()) s[f] = records_of(f, rec::FACTURA_SERVICIOS);
          s["results"] = records_of(kResults, rec::RESULTADOS_LAB);
          s["patients"] = records_of(kPatients, rec::ARCHIVO_PACIENTES);
          return s;
        }};

// The kill points (a voucher is one change, a result another): in the path
// table's file; in class file 5 after the thousandth voucher's commit; in
// class file 7 before its thousandth voucher, after it (when the file alone
// would have committed a thousand vouchers whose results were not) and near
// its end.
class PatientChangeKilled : public ::testing::TestWithParam<uint64_t> {};

void expect_rerun_as_never_killed(uint64_t point) {
  const Stored expected = never_killed(kChange);
  Rerun r = killed_and_rerun(kChange, point);
  ASSERT_TRUE(r.killed) << "the change ended before change " << point;
  expect_error_page(r.answer, "00", kNew, "patient-id-change");
  expect_same_store(expected, r.stored, "killed at " + std::to_string(point));
  int with_old = 0;
  for (const Record& x : records_in(kResults, rec::RESULTADOS_LAB)) with_old += x.str(rl::ID_PACIENTE) == kOld;
  for (const std::string& f : patient_moves::voucher_files())
    for (const Record& v : records_in(f, rec::FACTURA_SERVICIOS)) with_old += v.str(fs::ID_HISTORIA) == kOld;
  EXPECT_EQ(with_old, 0);
}

TEST_P(PatientChangeKilled, EveryVoucherGoesWithItsResults) { expect_rerun_as_never_killed(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Points, PatientChangeKilled, ::testing::Values(300, 1100, 1600, 2800, 2950));

// Killed at the run's last change (the old patient's record deleted) and at
// the one before (the new patient's record noting the old one).
class PatientChangeKilledAtItsEnd : public ::testing::TestWithParam<uint64_t> {};

TEST_P(PatientChangeKilledAtItsEnd, TheRerunEndsTheChange) {
  const uint64_t end = changes_of_run(kChange, 20000);
  ASSERT_GT(end, 3000u);
  expect_rerun_as_never_killed(end - GetParam());
}

INSTANTIATE_TEST_SUITE_P(Points, PatientChangeKilledAtItsEnd, ::testing::Values(0, 1));

}  // namespace
}  // namespace ips::test
