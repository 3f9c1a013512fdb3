// The day's detail import and header import killed in the middle of a long
// run, the host started again on the same root and the request posted
// again: every line stored once, the series' counters where a run never
// killed leaves them, the file marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/day_import_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kVouchers = company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kPatients = company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kJournal = company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kFolder = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\";
const std::string kDetailFile = kFolder + "DetalleFE20210921.csv";
const std::string kHeaderFile = kFolder + "EncabezadoFE20210921.csv";

// ------------------------------------------------------------ detail import

constexpr int kDetailLines = 2500;

// `count` procedure lines of invoice FV 000101, each with its own value:
// line `n` has authorization AUT-n, so that every voucher differs.
void seed_detail_lines(int count) {
  day_import::seed_detail_masters();
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(day_import::detail_line({{38, "AUT-" + std::to_string(n)}}));
  write_flat(kDetailFile, lines);
}

void seed_detail() { seed_detail_lines(kDetailLines); }

Stored detail_stored() {
  Stored s;
  s["vouchers"] = records_of(kVouchers, rec::FACTURA_SERVICIOS);
  s["headers"] = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  s["patients"] = records_of(kPatients, rec::ARCHIVO_PACIENTES);
  s["journal"] = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  s["mark"] = lines_of_file(kDetailFile + ".CARGADO");
  return s;
}

Response post_detail(Host& h) { return h.post("bill-detail-import", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}}); }

const CrashTool kDetailImport{
    .settings = day_import::kDetailSettings, .seed = seed_detail, .post = post_detail, .stored = detail_stored};

// A file of one step and a hundred lines more: the first mark, the step's
// commit and the end a few changes apart, each run short.
const CrashTool kShortDetailImport{.settings = day_import::kDetailSettings,
                                   .seed = [] { seed_detail_lines(1100); },
                                   .post = post_detail,
                                   .stored = detail_stored};

// ------------------------------------------------------------ header import

constexpr int kHeaderLines = 2500;

// A header line of invoice NC `n` whose capitation voucher is posted.
std::string header_line(int n) { return day_import::header_line({{2, digits(n, 6)}, {12, "2"}}); }

void seed_header_lines(int count) {
  day_import::seed_header_masters();
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(header_line(n));
  write_flat(kHeaderFile, lines);
}

void seed_headers() { seed_header_lines(kHeaderLines); }

Stored header_stored() {
  Stored s;
  s["vouchers"] = records_of(kVouchers, rec::FACTURA_SERVICIOS);
  s["headers"] = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
  s["journal"] = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  s["mark"] = lines_of_file(kHeaderFile + ".CARGADO");
  return s;
}

Response post_headers(Host& h) { return h.post("bill-header-import-auto", {{"datosh", datosh({kCompany, "\\CONTROL\\"})}}); }

const CrashTool kHeaderImportAuto{
    .settings = {{"test-clock", "20210922101500"}}, .seed = seed_headers, .post = post_headers, .stored = header_stored};

const CrashTool kShortHeaderImportAuto{.settings = {{"test-clock", "20210922101500"}},
                                       .seed = [] { seed_header_lines(1100); },
                                       .post = post_headers,
                                       .stored = header_stored};

// The short file with one line refused (a third party neither on file nor
// a patient) among the last hundred: the load ends leaving no mark, so that
// the file mended loads again.
const CrashTool kShortHeaderImportRefusing{.settings = {{"test-clock", "20210922101500"}},
                                           .seed =
                                               [] {
                                                 seed_header_lines(1100);
                                                 std::vector<std::string> lines;
                                                 for (int n = 1; n <= 1100; ++n) {
                                                   std::string l = header_line(n);
                                                   if (n == 1050) l.replace(l.find("900123456-7"), 11, "800999999-1");
                                                   lines.push_back(l);
                                                 }
                                                 write_flat(kHeaderFile, lines);
                                               },
                                           .post = post_headers,
                                           .stored = header_stored};

// ------------------------------------------------------------------ table

struct Point {
  const char* tool;
  const CrashTool* run;
  uint64_t crash_after;
};
void PrintTo(const Point& p, std::ostream* os) { *os << p.tool << " killed at " << p.crash_after; }

class ImportKilled : public ::testing::TestWithParam<Point> {};

TEST_P(ImportKilled, TheRerunStoresEachLineOnce) {
  const Point& p = GetParam();
  const Stored expected = never_killed(*p.run);
  ASSERT_EQ(expected.at("mark").size(), 1u);
  Rerun r = killed_and_rerun(*p.run, p.crash_after);
  ASSERT_TRUE(r.killed) << "the run ended before change " << p.crash_after;
  EXPECT_EQ(r.answer.status, 200);
  expect_same_store(expected, r.stored, std::string(p.tool) + " killed at " + std::to_string(p.crash_after));
}

// The points: in the validating pass; in the loading pass before, at and
// after a step of a thousand lines; near the end.
INSTANTIATE_TEST_SUITE_P(Points, ImportKilled,
                         ::testing::Values(Point{"bill-detail-import", &kDetailImport, 1000},
                                           Point{"bill-detail-import", &kDetailImport, 6000},
                                           Point{"bill-detail-import", &kDetailImport, 9000},
                                           Point{"bill-detail-import", &kDetailImport, 12000},
                                           Point{"bill-header-import-auto", &kHeaderImportAuto, 1500},
                                           Point{"bill-header-import-auto", &kHeaderImportAuto, 4500},
                                           Point{"bill-header-import-auto", &kHeaderImportAuto, 7000}));

// ------------------------------------------------- the end of the load

// Killed at each of the last writes of a load, counted from a run killed
// at points halving the range: the record saying the load is complete; the
// instants between the files of its commit (the vouchers with the record,
// then the invoice headers, the patients, the journal of the series'
// counters); the mark's line written beside, synced, renamed over the mark,
// the folder synced; the record's removal.  Each rerun leaves every line
// stored once, the series' counters as a run never killed leaves them and
// the mark of a complete load; the reruns after the rename find the mark
// and refuse the file.
struct EndPoint {
  const char* tool;
  const CrashTool* run;
  uint64_t before_end;  // 0: the run's last change
};
void PrintTo(const EndPoint& p, std::ostream* os) { *os << p.tool << " killed " << p.before_end << " before its end"; }

class ImportKilledAtItsEnd : public ::testing::TestWithParam<EndPoint> {};

TEST_P(ImportKilledAtItsEnd, TheRerunLaysTheMarkAndStoresNothingTwice) {
  const EndPoint& p = GetParam();
  const Stored expected = never_killed(*p.run);
  const uint64_t end = changes_of_run(*p.run, 200000);
  ASSERT_GT(end, 10u);
  Rerun r = killed_and_rerun(*p.run, end - p.before_end);
  ASSERT_TRUE(r.killed);
  EXPECT_EQ(r.answer.status, 200);
  const bool refused = r.answer.body.find("PLANO YA CARGADO") != std::string::npos;
  EXPECT_EQ(refused, p.before_end <= 2) << r.answer.body.substr(0, 300);
  EXPECT_EQ(r.answer.body.find("ILEGIBLE"), std::string::npos);
  expect_same_store(expected, r.stored, std::string(p.tool) + " killed " + std::to_string(p.before_end) + " before its end");
}

INSTANTIATE_TEST_SUITE_P(Points, ImportKilledAtItsEnd,
                         ::testing::Values(EndPoint{"bill-detail-import", &kDetailImport, 8},
                                           EndPoint{"bill-detail-import", &kDetailImport, 7},
                                           EndPoint{"bill-detail-import", &kDetailImport, 6},
                                           EndPoint{"bill-detail-import", &kDetailImport, 5},
                                           EndPoint{"bill-detail-import", &kDetailImport, 4},
                                           EndPoint{"bill-detail-import", &kDetailImport, 3},
                                           EndPoint{"bill-detail-import", &kDetailImport, 2},
                                           EndPoint{"bill-detail-import", &kDetailImport, 1},
                                           EndPoint{"bill-detail-import", &kDetailImport, 0}));

// A load that ends leaving no mark (a line refused), killed at its last
// writes: the record saying the load is complete and leaves no mark, the
// instants between the files of its commit (the headers with the record,
// the vouchers, the lot's counter), the points before and after the mark's
// removal.  The rerun, whatever it finds, ends as the run never killed: no
// mark, every invoice once with its voucher, the lot where that run leaves it.
class RefusingImportKilledAtItsEnd : public ::testing::TestWithParam<uint64_t> {};

TEST_P(RefusingImportKilledAtItsEnd, TheRerunLeavesNoMarkAndStoresNothingTwice) {
  const Stored expected = never_killed(kShortHeaderImportRefusing);
  ASSERT_TRUE(expected.at("mark").empty());
  const uint64_t end = changes_of_run(kShortHeaderImportRefusing, 12000);
  ASSERT_GT(end, 10u);
  Rerun r = killed_and_rerun(kShortHeaderImportRefusing, end - GetParam());
  ASSERT_TRUE(r.killed);
  EXPECT_EQ(r.answer.status, 200);
  EXPECT_EQ(r.answer.body.find("PLANO YA CARGADO"), std::string::npos) << r.answer.body.substr(0, 300);
  expect_same_store(expected, r.stored, "killed " + std::to_string(GetParam()) + " before its end");
}

INSTANTIATE_TEST_SUITE_P(Points, RefusingImportKilledAtItsEnd, ::testing::Values(4, 3, 2, 1, 0));

// ------------------------------------------------------------ power cut

// The host on the test store that keeps every unsynced write in its
// memory: its kill loses what a power cut would.  The count of the lines
// stored goes and comes with the vouchers it counts.
const CrashTool kDetailImportOnUnsyncedStore = [] {
  CrashTool t = kDetailImport;
  t.settings.emplace_back("test-unsynced-writes", "1");
  return t;
}();

class ImportCutByPower : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ImportCutByPower, TheRerunStoresEachLineOnce) {
  const Stored expected = never_killed(kDetailImport);
  Rerun r = killed_and_rerun(kDetailImportOnUnsyncedStore, GetParam());
  ASSERT_TRUE(r.killed);
  EXPECT_EQ(r.answer.status, 200);
  expect_same_store(expected, r.stored, "power cut at " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Points, ImportCutByPower, ::testing::Values(9000, 12000));

// ------------------------------------- around the first mark, a step, the end

// Consecutive kill points around three moments of a load, each found by
// runs killed at points halving the range (once per tool): the first mark,
// "CARGANDO" laid when the loading pass stores its first line (the line
// written beside, synced, renamed over, the folder synced; the point is its
// rename); the first step's commit (the progress record written, then the
// commit: the point is the first after the counted file's commit, the
// instant before the next file's); the end (the record saying the load is
// complete, the instants between its commit's files, the mark's four
// writes, the record's removal: the point is the run's last change).  Killed, or cut by power on the test
// store of unsynced writes; either way the rerun stores every line once and
// marks the file as a run never killed does.
enum class Moment { kFirstMark, kStep, kEnd };

struct Around {
  const char* tool;
  const CrashTool* run;
  const std::string* mark;    // the file's mark
  const std::string* counted;  // the file whose records the first step commits
  Moment moment;
  int offset;  // from the moment's point
  bool power = false;
};
void PrintTo(const Around& p, std::ostream* os) {
  const char* moment = p.moment == Moment::kFirstMark ? "first mark" : p.moment == Moment::kStep ? "step" : "end";
  *os << p.tool << (p.power ? " cut by power " : " killed ") << p.offset << " from its " << moment;
}

const std::string kDetailMark = kDetailFile + ".CARGADO";
const std::string kHeaderMark = kHeaderFile + ".CARGADO";

uint64_t point_of(const Around& p) {
  constexpr uint64_t kPastEnd = 12000;  // past the end of the short runs (some 7,200 changes)
  switch (p.moment) {
    case Moment::kFirstMark:
      return first_change_leaving(*p.run, "first mark", kPastEnd, [&] { return !lines_of_file(*p.mark).empty(); });
    case Moment::kStep:
      return first_change_leaving(*p.run, "step", kPastEnd, [&] {
        return records_of(*p.counted, *p.counted == kVouchers ? rec::FACTURA_SERVICIOS : rec::ARCHIVO_NUMERACION).size() >=
               static_cast<size_t>(1000);
      });
    case Moment::kEnd:
      return changes_of_run(*p.run, kPastEnd);
  }
  return 0;
}

class ImportKilledAround : public ::testing::TestWithParam<Around> {};

TEST_P(ImportKilledAround, TheRerunStoresEachLineOnceAndMarksTheFile) {
  const Around& p = GetParam();
  const Stored expected = never_killed(*p.run);
  ASSERT_EQ(expected.at("mark").size(), 1u);
  const uint64_t point = point_of(p);
  ASSERT_GT(point, 2u);
  Rerun r = killed_and_rerun(p.power ? on_unsynced_store(*p.run) : *p.run, point + p.offset);
  ASSERT_TRUE(r.killed) << "the run ended before change " << point + p.offset;
  EXPECT_EQ(r.answer.status, 200);
  // From the rename of the end's mark on, the rerun finds the file loaded.
  const bool refused = r.answer.body.find("PLANO YA CARGADO") != std::string::npos;
  EXPECT_EQ(refused, p.moment == Moment::kEnd && p.offset >= -2) << r.answer.body.substr(0, 300);
  EXPECT_EQ(r.answer.body.find("ILEGIBLE"), std::string::npos);
  std::ostringstream what;
  PrintTo(p, &what);
  expect_same_store(expected, r.stored, what.str());
}

std::vector<Around> around_points() {
  std::vector<Around> out;
  auto add = [&](const char* tool, const CrashTool* run, const std::string* mark, const std::string* counted,
                 Moment m, std::vector<int> offsets, bool power = false) {
    for (int o : offsets) out.push_back({tool, run, mark, counted, m, o, power});
  };
  add("bill-detail-import", &kShortDetailImport, &kDetailMark, &kVouchers, Moment::kFirstMark, {-2, -1, 0, 1, 2});
  add("bill-detail-import", &kShortDetailImport, &kDetailMark, &kVouchers, Moment::kStep, {-2, -1, 0, 1, 2, 3});
  add("bill-header-import-auto", &kShortHeaderImportAuto, &kHeaderMark, &kHeaders, Moment::kEnd,
      {-7, -6, -5, -4, -3, -2, -1, 0});
  // A power cut loses what the steps committed since the last sync, the
  // count with what it counts: after the first step's commit (for the
  // header import, among its last hundred lines), and around the end's mark.
  add("bill-detail-import", &kShortDetailImport, &kDetailMark, &kVouchers, Moment::kStep, {0, 40}, true);
  add("bill-header-import-auto", &kShortHeaderImportAuto, &kHeaderMark, &kHeaders, Moment::kEnd, {-60, -5, -2, 0}, true);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Points, ImportKilledAround, ::testing::ValuesIn(around_points()));

// ------------------------------------------------- between a step's commits

// A step of the header import commits its files one after another: the
// headers with their count, then the capitation vouchers, then the lot's
// counter in the journal.  Killed in the instant after the second step's
// header commit (2,000 of 2,500 headers counted, some 80 % of the run), the
// step's vouchers are not on file; killed after its voucher commit, the
// lot's counter is not.  The rerun completes the step: each invoice has its
// one capitation voucher, under the number a run never killed gives it, and
// the lot ends where that run leaves it.  Around that instant, and at
// points from 60 % to 80 % of the run (inside its second step), the same.
struct LatePoint {
  int offset;          // from the instant after the second step's header commit
  double share = 0.0;  // instead: this share of the run
};
void PrintTo(const LatePoint& p, std::ostream* os) {
  if (p.share > 0)
    *os << "killed at " << p.share * 100 << " % of the run";
  else
    *os << "killed " << p.offset << " from the second step's header commit";
}

constexpr uint64_t kHeaderPastEnd = 16000;  // past the end of the 2,500-line run (some 10,000 changes)

// The instant after the second step's header commit, found once: the
// commit of lines 1 to 2,000, 80 % of the run's lines, each line making the
// same changes; a share of the run is counted from it.
uint64_t late_point(const LatePoint& p) {
  const uint64_t second_step = first_change_leaving(kHeaderImportAuto, "second step's headers", kHeaderPastEnd, [] {
    return records_of(kHeaders, rec::ARCHIVO_NUMERACION).size() >= 2000;
  });
  if (p.share > 0) return static_cast<uint64_t>(second_step * p.share / 0.8);
  return second_step + p.offset;
}

// Each of the 2,500 invoices holds one capitation voucher.
void expect_one_voucher_an_invoice() {
  std::map<std::string, int> held;
  for (const Record& v : records_in(kVouchers, rec::FACTURA_SERVICIOS)) ++held[v.str(rec::factura_servicios::FACTURA)];
  EXPECT_EQ(held.size(), static_cast<size_t>(kHeaderLines));
  for (const auto& [invoice, count] : held) EXPECT_EQ(count, 1) << invoice;
}

class HeaderImportKilledLate : public ::testing::TestWithParam<LatePoint> {};

TEST_P(HeaderImportKilledLate, TheRerunCompletesTheStep) {
  const Stored expected = never_killed(kHeaderImportAuto);
  ASSERT_EQ(expected.at("mark").size(), 1u);
  const uint64_t point = late_point(GetParam());
  ASSERT_GT(point, 2u);
  Rerun r = killed_and_rerun(kHeaderImportAuto, point);
  ASSERT_TRUE(r.killed) << "the run ended before change " << point;
  EXPECT_EQ(r.answer.status, 200);
  EXPECT_FALSE(error_page(r.answer.body).parsed) << r.answer.body.substr(0, 300);
  std::ostringstream what;
  PrintTo(GetParam(), &what);
  expect_same_store(expected, r.stored, what.str());
  expect_one_voucher_an_invoice();
}

INSTANTIATE_TEST_SUITE_P(Points, HeaderImportKilledLate,
                         ::testing::Values(LatePoint{-1}, LatePoint{0}, LatePoint{1}, LatePoint{2},
                                           LatePoint{0, 0.6}, LatePoint{0, 0.7}, LatePoint{0, 0.75}));

// ------------------------------------------------- a mark removed by hand

// The user removes the mark by hand (not through the system) to load the
// file again, at once: the host's worker, which looked at the mark's name a
// moment before, finds it gone and loads the file, never answering that
// the file refuses the access.  One worker, so that the same thread serves
// both loads.
TEST(ImportMarkRemovedByHand, TheFileLoadsAgainAtOnce) {
  CrashTool tool = kShortHeaderImportAuto;
  tool.settings.emplace_back("threads", "1");
  tool.seed = [] { seed_header_lines(3); };
  std::unique_ptr<Host> host = seeded_host(tool, 0);
  for (int load = 1; load <= 3; ++load) {
    Response r = tool.post(*host);
    ASSERT_EQ(r.status, 200);
    EXPECT_FALSE(error_page(r.body).parsed) << "load " << load << ": " << r.body.substr(0, 300);
    EXPECT_NE(r.body.find("NROFACT"), std::string::npos) << "load " << load << ": " << r.body.substr(0, 300);
    ASSERT_EQ(lines_of_file(kHeaderMark).size(), 1u);
    ASSERT_TRUE(std::filesystem::remove(local(kHeaderMark)));
  }
  EXPECT_EQ(records_of(kHeaders, rec::ARCHIVO_NUMERACION).size(), 3u);
}

// ------------------------------------------------------ unreadable marks

// A mark that holds no complete line (cut, empty, two lines, a stray text)
// is answered as unreadable, naming it: never taken for a loaded file.
TEST(ImportUnreadableMark, IsAnsweredNamingTheMark) {
  std::unique_ptr<Host> host = seeded_host(kDetailImport, 0);
  const std::string digest(64, 'a');
  for (const std::vector<std::string>& mark :
       std::vector<std::vector<std::string>>{{},
                                             {""},
                                             {"CARGADO 20210922 1015"},
                                             {"CARGADO 20210922 101500 " + digest.substr(0, 40)},
                                             {"CARGANDO 20210922 101500 000001000 " + digest.substr(0, 10)},
                                             {"CARGADO 20210922 101500 " + digest, "CARGADO"},
                                             {"LOADED"}}) {
    write_flat(kDetailFile + ".CARGADO", mark);
    Response r = kDetailImport.post(*host);
    std::string shown = kDetailFile + ".CARGADO";
    std::replace(shown.begin(), shown.end(), '\\', '/');
    expect_error_page(r, "KQ-2", "MARCA DE CARGA ILEGIBLE " + shown, "bill-detail-import");
  }
  EXPECT_TRUE(records_of(kVouchers, rec::FACTURA_SERVICIOS).empty());
}

}  // namespace
}  // namespace ips::test
