// prevention-report-build-E-21 through its call block on real voucher class
// files of a temp root: the nine-month window, the control consultations,
// the psychology and breastfeeding dates, each date ending as the minimum or
// maximum with the value passed in, and the failures (a missing company file,
// a missing class file that stops the scan there).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/endpoint.h"
#include "platform/files/windows_name.h"
#include "records/factura-servicios.h"
#include "routines/statutory/prevention-report-build-e-21-prenatal-care-dates.h"
#include "routines/statutory/prevention-routine-kit.h"
#include "routines/statutory/statutory-routine-files.h"
#include "tests/unit/consult_billing_util.h"
#include "tests/unit/record_files_util.h"

namespace ips {
namespace {

using test::put_records;
using namespace test::consult;
namespace f = rec::factura_servicios;

const Endpoint kCaller{"prenatal-care-dates-test", {}, frames::current(), nullptr};
const std::string kReference = "20210615";  // the window: 20200915 to 20210615

std::string class_file(int d) { return kCompanyRoot + "KQ-FACSA-" + std::to_string(d) + ".DAT"; }

// A voucher of the test patient: class 7 and purpose 06 unless told.
struct Visit {
  std::string key = "017000001", date = "20210301", art1 = "890201", pregnancy = "1", personnel = " ";
  std::string first_time = " ", purpose = "06";
  int counselling_line = 0;  // the line that carries "990223" (0: none)
  std::string patient = kPatientId;
};

Record visit(const Visit& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(f::LLAVE, x.key);
  v.put(f::FECHA, x.date);
  v.put(f::ID_HISTORIA, x.patient);
  v.put(f::FECHA_ING_ESTAD, x.date);
  v.put(f::ART(1), x.art1);
  if (x.counselling_line > 0) v.put(f::ART(x.counselling_line), "990223");
  v.put(f::EMBAR_ESTAD, x.pregnancy);
  v.put(f::PERSONAL_ELAB, x.personnel);
  v.put(f::_1RA_VEZ, x.first_time);
  v.put(f::FINALID_ESTAD, x.purpose);
  return v;
}

// The four dates in and out: first, last, psychology, breastfeeding.
struct Dates {
  std::string first = "00000000", last = "00000000", psychology = "00000000", breastfeeding = "00000000";
  bool operator==(const Dates&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Dates& d) {
  return o << d.first << "|" << d.last << "|" << d.psychology << "|" << d.breastfeeding;
}

class PrenatalCareDates : public ConsultBillingRoot {
 protected:
  void SetUp() override { open_root("prenatal-dates", {}, 0); }
  // Every class file laid: each visit goes to the file its key's third
  // character names (the file "2" may so hold a voucher of class 7).
  void lay(const std::vector<std::pair<int, Visit>>& visits) {
    for (int d = 0; d <= 7; ++d) {
      std::vector<Record> of;
      for (const auto& [file, v] : visits)
        if (file == d) of.push_back(visit(v));
      put_records(class_file(d), rec::FACTURA_SERVICIOS, of);
    }
  }
  void lay(const std::vector<Visit>& visits) {
    std::vector<std::pair<int, Visit>> by_file;
    for (const Visit& v : visits) by_file.push_back({v.key[2] - '0', v});
    lay(by_file);
  }
  static routines::PreventionReportBuildE21Block call(const Dates& in, std::string_view reference = kReference) {
    Request req(nullptr, kCaller);
    return call_in(req, nullptr, kPatientId, in, reference);
  }
  // A call of a walk's: its request and the class files it keeps open.
  static routines::PreventionReportBuildE21Block call_in(Request& req, routines::statutory::ClassFiles* open,
                                                          std::string_view patient, const Dates& in,
                                                          std::string_view reference = kReference) {
    routines::PreventionReportBuildE21Block b;
    move_text(b.server, sizeof b.server, kServer);
    move_text(b.directory, sizeof b.directory, kDirectory);
    move_text(b.patient, sizeof b.patient, patient);
    move_text(b.reference, sizeof b.reference, reference);
    move_text(b.first_prenatal, 8, in.first);
    move_text(b.last_prenatal, 8, in.last);
    move_text(b.psychology, 8, in.psychology);
    move_text(b.breastfeeding, 8, in.breastfeeding);
    routines::PREVENTION_REPORT_BUILD_E_21(req, b, open);
    return b;
  }
  static Dates out(const routines::PreventionReportBuildE21Block& b) {
    return {std::string(b.first_prenatal, 8), std::string(b.last_prenatal, 8), std::string(b.psychology, 8),
            std::string(b.breastfeeding, 8)};
  }
};

TEST(PrenatalWindow, NineMonthsBackTheDayKept) {
  const std::pair<const char*, const char*> cases[] = {
      {"20211015", "20210115"}, {"20211231", "20210331"}, {"20210930", "20201230"},
      {"20211130", "20210230"}, {"20210101", "20200401"}, {"20210615", "20200915"},
  };
  for (const auto& [reference, start] : cases) EXPECT_EQ(routines::prevention::nine_months_before(reference), start) << reference;
}

// One voucher at a time, against the dates passed in.
TEST_F(PrenatalCareDates, OneVoucherAgainstTheDatesPassedIn) {
  const Dates none;
  struct Case {
    const char* what;
    Visit v;
    Dates in, expected;
  };
  const Case cases[] = {
      {"a first control fills an empty first date", {}, none, {.first = "20210301"}},
      {"a first control lowers a later date", {}, {.first = "20210401"}, {.first = "20210301"}},
      {"a first control leaves an earlier date", {}, {.first = "20210101"}, {.first = "20210101"}},
      {"a first control fills a date of blanks", {}, {.first = "        "}, {.first = "20210301"}},
      {"the first-time mark makes 890301 a first control", {.art1 = "890301", .first_time = "S"}, none,
       {.first = "20210301"}},
      {"another control raises the last date", {.art1 = "890305", .pregnancy = "3"}, none, {.last = "20210301"}},
      {"a later last date stays", {.art1 = "890302", .pregnancy = "2"}, {.last = "20210501"}, {.last = "20210501"}},
      {"a last date of blanks is raised", {.art1 = "890301"}, {.last = "        "}, {.last = "20210301"}},
      {"pregnancy state 4 is no control", {.art1 = "890201", .pregnancy = "4"}, none, none},
      {"a code followed by its article class is no control", {.art1 = "890201         01"}, none, none},
      {"personnel 7 without a control raises the psychology date", {.art1 = "990201", .personnel = "7"}, none,
       {.psychology = "20210301"}},
      {"counselling on line 10 raises the breastfeeding date", {.art1 = "990201", .counselling_line = 10}, none,
       {.breastfeeding = "20210301"}},
      {"counselling on line 11 is not seen", {.art1 = "990201", .counselling_line = 11}, none, none},
      {"one voucher moves three dates", {.personnel = "7", .counselling_line = 4}, none,
       {.first = "20210301", .psychology = "20210301", .breastfeeding = "20210301"}},
      {"purpose 05 is passed over", {.personnel = "7", .purpose = "05"}, none, none},
      {"class 5 is passed over", {.key = "015000001", .personnel = "7"}, none, none},
      {"another patient's voucher is not read", {.personnel = "7", .patient = "52111223"}, none, none},
      {"the window's first day qualifies", {.date = "20200915"}, none, {.first = "20200915"}},
      {"the reference date qualifies", {.date = "20210615"}, none, {.first = "20210615"}},
      {"the day before the window is out", {.date = "20200914"}, none, none},
      {"the day after the reference date is out", {.date = "20210616"}, none, none},
  };
  for (const Case& c : cases) {
    lay({c.v});
    routines::PreventionReportBuildE21Block b = call(c.in);
    EXPECT_EQ(out(b), c.expected) << c.what;
    EXPECT_EQ(b.return_code(), "00") << c.what;
    EXPECT_TRUE(is_blank(b.file_message())) << c.what;
  }
}

// Every file is read and each date ends as the minimum (first control) or
// the maximum (the other three) over the qualifying vouchers and the value
// passed in, whatever their order.
TEST_F(PrenatalCareDates, TheExtremesOverEveryClassFile) {
  lay(std::vector<std::pair<int, Visit>>{
      {7, {.key = "017000001", .date = "20210310", .art1 = "890301", .first_time = "S"}},
      {7, {.key = "017000002", .date = "20210120", .art1 = "890201"}},
      {7, {.key = "017000003", .date = "20210505", .art1 = "890301", .personnel = "7"}},
      {7, {.key = "017000004", .date = "20210405", .art1 = "890305", .counselling_line = 2}},
      {2, {.key = "027000001", .date = "20201001", .art1 = "890201", .counselling_line = 3}},
      {2, {.key = "027000002", .date = "20210601", .art1 = "890302", .pregnancy = "2"}},
      {0, {.key = "007000001", .date = "20210201", .art1 = "990201", .personnel = "7"}},
  });
  EXPECT_EQ(out(call({})), (Dates{"20201001", "20210601", "20210505", "20210405"}));
  EXPECT_EQ(out(call({"20200920", "20210610", "20210101", "20210401"})),
            (Dates{"20200920", "20210610", "20210505", "20210405"}));
  // The placeholder dates are dates like any other: "18000101" is only lowered.
  EXPECT_EQ(out(call({"18000101", "18450101", "18450101", "18000101"})),
            (Dates{"18000101", "20210601", "20210505", "20210405"}));
}

TEST_F(PrenatalCareDates, AMissingClassFileStopsTheScanThere) {
  lay(std::vector<std::pair<int, Visit>>{
      {4, {.key = "047000001", .date = "20210301", .personnel = "7"}},
      {6, {.key = "067000001", .date = "20210401", .art1 = "890301", .counselling_line = 1}},
  });
  files::remove_file(class_file(5));
  routines::PreventionReportBuildE21Block b = call({});
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(std::string(rtrim(b.file_message())), class_file(5));
  EXPECT_EQ(out(b), (Dates{.first = "20210301", .psychology = "20210301"}))
      << "classes 0 to 4 were read, 6 and 7 not";
}

// The class files a walk keeps open across its calls: every call reads its
// own patient's vouchers from the first again (the same patient twice, with
// another patient's call between, whose vouchers share her class files),
// and gives what a call on its own gives.
TEST_F(PrenatalCareDates, ClassFilesKeptOpenAcrossCalls) {
  const std::string other = "52111223";
  lay(std::vector<std::pair<int, Visit>>{
      {7, {.key = "017000001", .date = "20210310", .art1 = "890301", .first_time = "S"}},
      {7, {.key = "017000002", .date = "20210505", .art1 = "890302", .personnel = "7"}},
      {7, {.key = "017000003", .date = "20210101", .art1 = "890201", .patient = other}},
      {7, {.key = "017000004", .date = "20210201", .art1 = "890305", .patient = other}},
      {2, {.key = "027000001", .date = "20201001", .art1 = "990201", .counselling_line = 3}},
      {2, {.key = "027000002", .date = "20210401", .art1 = "990201", .personnel = "7", .patient = other}},
  });
  const Dates hers = out(call({}));
  ASSERT_EQ(hers, (Dates{"20210310", "20210505", "20210505", "20201001"}));
  Request req(nullptr, kCaller);
  routines::statutory::ClassFiles open(req);
  EXPECT_EQ(out(call_in(req, &open, kPatientId, {})), hers);
  EXPECT_EQ(out(call_in(req, &open, other, {})), (Dates{"20210101", "20210201", "20210401", "00000000"}));
  EXPECT_EQ(out(call_in(req, &open, kPatientId, {})), hers) << "her second record reads her vouchers again";
  EXPECT_EQ(out(call_in(req, &open, kPatientId, {"20200920", "20210610", "00000000", "00000000"})),
            (Dates{"20200920", "20210610", "20210505", "20201001"}));
}

// A class file missing under kept files fails at the same point, with its
// name, and is opened by a later call once it is there.
TEST_F(PrenatalCareDates, AMissingClassFileUnderKeptFilesIsTriedAgain) {
  lay(std::vector<std::pair<int, Visit>>{
      {4, {.key = "047000001", .date = "20210301", .personnel = "7"}},
      {6, {.key = "067000001", .date = "20210401", .art1 = "890301", .counselling_line = 1}},
  });
  files::remove_file(class_file(5));
  Request req(nullptr, kCaller);
  routines::statutory::ClassFiles open(req);
  routines::PreventionReportBuildE21Block b = call_in(req, &open, kPatientId, {});
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(std::string(rtrim(b.file_message())), class_file(5));
  EXPECT_EQ(out(b), (Dates{.first = "20210301", .psychology = "20210301"}));
  b = call_in(req, &open, kPatientId, {});
  EXPECT_EQ(b.return_code(), "35") << "still missing";

  put_records(class_file(5), rec::FACTURA_SERVICIOS, {});
  b = call_in(req, &open, kPatientId, {});
  EXPECT_EQ(b.return_code(), "00");
  EXPECT_EQ(out(b), (Dates{"20210301", "00000000", "20210301", "20210401"}));
  EXPECT_EQ(out(b), out(call({}))) << "what a call on its own gives";
}

TEST_F(PrenatalCareDates, TheCompanyFileIsReadFirst) {
  lay(std::vector<Visit>{{.personnel = "7"}});
  files::remove_file(kCompanyRoot + "KQ-ARCHUSU.DAT");
  routines::PreventionReportBuildE21Block b = call({});
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(std::string(rtrim(b.file_message())), kCompanyRoot + "KQ-ARCHUSU.DAT");
  EXPECT_EQ(out(b), Dates{}) << "no voucher file was read";

  // An empty company file is no failure.
  put_records(kCompanyRoot + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUARIOS, {});
  b = call({});
  EXPECT_EQ(b.return_code(), "00");
  EXPECT_EQ(out(b), (Dates{.first = "20210301", .psychology = "20210301"}));
}

}  // namespace
}  // namespace ips
