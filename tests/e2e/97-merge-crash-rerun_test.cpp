// The patient merge killed in the middle of a long run, the host started
// again on the same root and the merge posted again: every voucher and its
// laboratory results belong to the destination, as after a merge never
// killed, with the vouchers in the path table's voucher file alone and
// spread over it and the class files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/resultados-lab-el.h"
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
const std::string kOrigin = "000000000000111";
const std::string kDestination = "000000000000222";
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kElectronic = demo::Writer::company("\\CONTROL\\KQ-LABOR-EL.DAT");

constexpr int kVoucherCount = 2400;

// 2,400 vouchers of the origin, every other one of the laboratory class "B"
// with one result.
void seed_merge() {
  std::vector<std::string> vouchers, results;
  for (int n = 1; n <= kVoucherCount; ++n) {
    const std::string key = std::string("01") + (n % 2 ? "B" : "5") + digits(n, 6);
    vouchers.push_back(raw(rec::FACTURA_SERVICIOS, {{fs::LLAVE, key}, {fs::ID_HISTORIA, kOrigin}}));
    if (n % 2) results.push_back(raw(rec::RESULTADOS_LAB, {{rl::LLAVE, key + "0001"}, {rl::ID_PACIENTE, kOrigin}}));
  }
  write_records(kVouchers, rec::FACTURA_SERVICIOS, vouchers);
  write_records(kResults, rec::RESULTADOS_LAB, results);
  write_records(kPatients, rec::ARCHIVO_PACIENTES,
                {raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, kOrigin}, {rec::pacientes::NOMBRE, "ORIGEN"}}),
                 raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, kDestination}, {rec::pacientes::NOMBRE, "DESTINO"}})});
}

const CrashTool kMerge{
    .settings = {{"test-clock", "20240315103000"}},
    .seed = seed_merge,
    .post =
        [](Host& h) {
          return h.post("patient-record-merge", {{"datosh", datosh({kSession, kCompany, "", "OPER", "2021"})},
                                                 {"paciente_ori", kOrigin},
                                                 {"paciente_des", kDestination},
                                                 {"paso", "3"},
                                                 {"eliminar", "N"}});
        },
    .stored =
        [] {
          Stored s;
          s["vouchers"] = records_of(kVouchers, rec::FACTURA_SERVICIOS);
          s["results"] = records_of(kResults, rec::RESULTADOS_LAB);
          s["patients"] = records_of(kPatients, rec::ARCHIVO_PACIENTES);
          return s;
        }};

// The same 2,400 vouchers, every third in the path table's voucher file
// and the others in the class files of their classes, "B" (file 2) and "5":
// the merge walks the path table's file (800 vouchers), then class file 2
// (800, the thousandth voucher among them) and class file 5 (800, the
// two-thousandth among them), committing at each file's end as well.
void seed_merge_in_class_files() {
  seed_merge();
  std::vector<std::string> all = records_of(kVouchers, rec::FACTURA_SERVICIOS);
  std::map<std::string, std::vector<std::string>> files;
  for (const std::string& f : patient_moves::voucher_files()) files[f];
  for (size_t i = 0; i < all.size(); ++i)
    files[i % 3 == 0 ? kVouchers : patient_moves::class_file(voucher_class_digit(all[i]))].push_back(all[i]);
  for (const auto& [name, records] : files) write_records(name, rec::FACTURA_SERVICIOS, records);
}

const CrashTool kMergeInClassFiles = [] {
  CrashTool t = kMerge;
  t.seed = seed_merge_in_class_files;
  t.stored = [] {
    Stored s = kMerge.stored();
    for (const std::string& f : patient_moves::voucher_files()) s[f] = records_of(f, rec::FACTURA_SERVICIOS);
    return s;
  };
  return t;
}();

void expect_rerun_as_never_killed(const CrashTool& tool, uint64_t point) {
  const Stored expected = never_killed(tool);
  Rerun r = killed_and_rerun(tool, point);
  ASSERT_TRUE(r.killed) << "the merge ended before change " << point;
  EXPECT_EQ(r.answer.status, 200);
  expect_same_store(expected, r.stored, "killed at " + std::to_string(point));
  int with_origin = 0;
  for (const Record& x : records_in(kResults, rec::RESULTADOS_LAB)) with_origin += x.str(rl::ID_PACIENTE) == kOrigin;
  for (const std::string& f : patient_moves::voucher_files())
    for (const Record& v : records_in(f, rec::FACTURA_SERVICIOS)) with_origin += v.str(fs::ID_HISTORIA) == kOrigin;
  EXPECT_EQ(with_origin, 0);
}

// The kill points: before any file's commit of the runtime; after the
// vouchers' first thousand (their results not yet); after the results'.
class MergeKilled : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MergeKilled, EveryVoucherGoesWithItsResults) { expect_rerun_as_never_killed(kMerge, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Points, MergeKilled, ::testing::Values(800, 2000, 2600, 3400));

// The kill points of the vouchers in the class files (a voucher and, for
// the class "B", its result are one or two changes): inside the path
// table's file; in class file 2 before and after the thousandth voucher's
// commit; in class file 5 before and after the two-thousandth's; at the
// destination's record, the run's last change.
class MergeInClassFilesKilled : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MergeInClassFilesKilled, EveryVoucherGoesWithItsResults) {
  expect_rerun_as_never_killed(kMergeInClassFiles, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Points, MergeInClassFilesKilled, ::testing::Values(600, 1300, 2000, 2900, 3400, 3601));

// The merge of the electronic laboratory's company: after the first
// laboratory voucher the routine patient-record-merge-L moves the origin's
// other vouchers of the file with their electronic results.  A few
// vouchers, every one a laboratory voucher with two electronic results, and
// a voucher of the class files besides.
void seed_laboratory_merge() {
  std::vector<std::string> vouchers, electronic;
  for (int n = 1; n <= 6; ++n) {
    const std::string key = "01B" + digits(n, 6);
    vouchers.push_back(raw(rec::FACTURA_SERVICIOS, {{fs::LLAVE, key}, {fs::ID_HISTORIA, kOrigin}}));
    for (const char* rest : {"000000000001", "000000000002"})
      electronic.push_back(raw(rec::RESULTADOS_LAB_EL, {{rec::resultados_lab_el::LLAVE, key + rest},
                                                        {rec::resultados_lab_el::ID_PACIENTE, kOrigin}}));
  }
  write_records(kVouchers, rec::FACTURA_SERVICIOS, vouchers);
  write_records(kElectronic, rec::RESULTADOS_LAB_EL, electronic);
  write_records(kResults, rec::RESULTADOS_LAB, {});
  write_records(kPatients, rec::ARCHIVO_PACIENTES,
                {raw(rec::ARCHIVO_PACIENTES, {{rec::pacientes::COD, kDestination}, {rec::pacientes::NOMBRE, "DESTINO"}})});
}

const CrashTool kLaboratoryMerge = [] {
  CrashTool t = kMerge;
  t.settings.push_back({"electronic-lab-tax-number", "900123456"});
  t.seed = seed_laboratory_merge;
  t.stored = [] {
    Stored s = kMerge.stored();
    s["electronic"] = records_of(kElectronic, rec::RESULTADOS_LAB_EL);
    return s;
  };
  return t;
}();

// Killed at every change of the run, the instants between two files'
// commits among them: the rerun leaves the vouchers and their electronic
// results where a run never killed leaves them.
TEST(LaboratoryMergeKilled, EveryElectronicResultGoesWithItsVoucher) {
  const uint64_t changes = changes_of_run(kLaboratoryMerge, 400);
  const Stored expected = never_killed(kLaboratoryMerge);
  for (uint64_t point = 1; point <= changes; ++point) {
    Rerun r = killed_and_rerun(kLaboratoryMerge, point);
    ASSERT_TRUE(r.killed) << point;
    EXPECT_EQ(r.answer.status, 200);
    expect_same_store(expected, r.stored, "killed at " + std::to_string(point));
  }
}

}  // namespace
}  // namespace ips::test
