// The routines of the Resolution 4505 build of the 2021 layout: the age in
// months (KQ-EDAD-MESES), the numbering of the 2021 work file
// (prevention-report-build-N-21, on real files of a temp root) and the
// window of the examination results (consult-billing-batch-EXA, whose reading
// of the evolution notes the build's end-to-end tests cover).
#include <gtest/gtest.h>

#include <string>

#include "frame/endpoint.h"
#include "records/archivo-resol4505-21.h"
#include "routines/patient/kq-edad-meses-age-in-months.h"
#include "routines/statutory/consult-billing-batch-exa-examination-result-completion.h"
#include "routines/statutory/prevention-report-build-n-21-work-record-numbering.h"
#include "tests/unit/consult_billing_util.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using test::put_records;
using namespace test::consult;
namespace w = rec::resol4505_21;

TEST(KqEdadMeses, WholeMonthsOfThirtyDays) {
  struct Case {
    const char *birth, *reference, *age;
  } cases[] = {
      {"20210101", "20210101", "M000"},  // a difference of 0 counts as 1
      {"20210101", "20210130", "M000"}, {"20210101", "20210131", "M001"}, {"20210115", "20210310", "M001"},
      {"20190610", "20210610", "M024"}, {"20180101", "20210101", "M036"},
      {"20210301", "20210228", " 000"},  // the reference before the birth
      {"20201231", "20210101", "M000"},  // one day number for both
      {"00000000", "00000000", "M000"},
      {"19000101", "20240101", "509"},   // 1509 months: the last three digits
  };
  for (const Case& c : cases) {
    const std::string age = routines::kq_edad_meses(c.birth, c.reference);
    if (std::string(c.age).size() == 3)
      EXPECT_EQ(age.substr(1), c.age) << c.birth << " " << c.reference;
    else
      EXPECT_EQ(age, c.age) << c.birth << " " << c.reference;
  }
}

TEST(ExaminationWindow, ThreeMonthsBeforeTheDayKept) {
  EXPECT_EQ(routines::examination_window_start("20210215"), "20201115");
  EXPECT_EQ(routines::examination_window_start("20210710"), "20210410");
  EXPECT_EQ(routines::examination_window_start("20210531"), "20210231");
  EXPECT_EQ(routines::examination_window_start("20210301"), "20201201");
}

const Endpoint kCaller{"prevention-routines-21-test", {}, frames::current(), nullptr};
const std::string kWork = kData + "RS20240323456-21.DAT";

class PreventionNumbering21 : public ConsultBillingRoot {
 protected:
  void SetUp() override { open_root("prevention21", {}, 0); }
  static Record row(std::string_view group, std::string_view number) {
    Record r(rec::ARCHIVO_RESOL4505_21);
    r.initialize();
    r.put(w::ID, std::string(group) + std::string(number));
    r.put(w::LLAVE_EPS, group);
    r.put(w::CONSENC, number);
    return r;
  }
  static std::string number_of(Request& req, std::string_view group) {
    routines::PreventionReportBuildNBlock b;
    move_text(b.work_file, sizeof b.work_file, kWork);
    move_text(b.key, sizeof b.key, group);
    routines::PREVENTION_REPORT_BUILD_N_21(req, b);
    return b.return_code() + "|" + b.number();
  }
};

TEST_F(PreventionNumbering21, TheGroupsOfTheWorkFile) {
  Request req(nullptr, kCaller);
  EXPECT_EQ(number_of(req, "00EPS0011"), "00|000001") << "a missing file is made";
  put_records(kWork, rec::ARCHIVO_RESOL4505_21,
              {row("00EPS0011", "000001"), row("00EPS0011", "000002"), row("00EPS0011", "000005"),
               row("00EPS0012", "000041")});
  EXPECT_EQ(number_of(req, "00EPS0011"), "00|000006") << "gaps are not reused";
  EXPECT_EQ(number_of(req, "00EPS0012"), "00|000042");
  EXPECT_EQ(number_of(req, "00EPS0013"), "00|000001") << "the ninth character makes another group";
  put_records(kWork, rec::ARCHIVO_RESOL4505_21, {row("00EPS0011", "999999")});
  EXPECT_EQ(number_of(req, "00EPS0011"), "24|      ") << "a full group gives no number";
}

}  // namespace
}  // namespace ips
