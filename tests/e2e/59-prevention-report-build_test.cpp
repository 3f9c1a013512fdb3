// prevention-report-build over HTTP: the work file's names and the answer,
// the emptying, the rows a period's vouchers give (the gate, the entity and
// the payer group, the site), their numbering across groups and rebuilds,
// "08", a missing voucher file that leaves the earlier report intact, and two
// builds of one name at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "records/archivo-resol4505.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "tests/e2e/prevention_build_support.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;
namespace w = rec::resol4505;
namespace te = rec::terceros;

// The name carries the year and month of the period, 202403, and not its days: a build from 2 to
// 15 March writes the same file as one of the whole month.
const std::string kWork = "\\\\DEMO\\DATOS\\PROG\\DATOS\\RS20240323456.DAT";
const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
// Fifteen digits, padded with zeros. Rows come back in key order, the patient right after the
// site, so the expected lists rely on Ana sorting before Beto and Beto before Cata.
const std::string kAna = "000000000011111", kBeto = "000000000022222", kCata = "000000000033333";

// A payer: tax number, group, entity.
struct Payer {
  // The group has two characters and the entity six; an entity of six blanks makes the build take
  // the patient's insurer.
  std::string nit, group, entity;
};

// Puts payers, patients and vouchers on file, asks for a build over HTTP and reads the work file
// back. A test lays its vouchers, calls build() and then rows() or keys(), which read whatever the
// last successful build left. The status has to be checked first, because a failed build leaves
// the earlier rows in place.
class PreventionBuild : public prevention_build::PreventionBuildTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The births file may be empty but has to exist: without it the build answers 35.
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
    // The payers take different paths to the row's entity: groups 01 and 23 give their own, group
    // 31 gives the patient's city, and a blank entity gives the patient's insurer. The letters in
    // 2C, 5G and 3H count as digits.
    payers({{"0800111222", "01", "EPS001"}, {"0800333444", "23", "EPS002"}, {"0800555666", "31", "EPS003"},
            {"0800777888", "01", "      "}, {"0800121212", "2C", "EPS004"}, {"0800131313", "5G", "EPS005"},
            {"0800141414", "3H", "EPS006"}});
    // EPS777 and EPS888 belong to no payer, so the entity in a row tells where it came from. Beto
    // has no insurer, which together with a payer without entity drops his voucher. Ana turns 34
    // on 15 March, between a voucher of 5 March and the period's end.
    patients({{kAna, "19900315", "05001", "EPS777", "  "}, {kBeto, "20230101", "08001", "      ", "  "},
              {kCata, "19800101", "11001", "EPS888", "  "}});
  }
  static void payers(const std::vector<Payer>& list) {
    std::vector<std::string> out;
    for (const Payer& p : list) {
      Record t(rec::ARCHIVO_TERCEROS);
      t.initialize();
      t.put(te::NIT, p.nit);
      t.put(te::GRUPO, p.group);
      t.put(te::ENTIDAD, p.entity);
      out.push_back(std::string(t.bytes()));
    }
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, out);
  }
  struct Person {
    std::string id, birth, city, eps, classification;
  };
  static void patients(const std::vector<Person>& list) {
    std::vector<std::string> out;
    for (const Person& p : list) {
      Record r(rec::ARCHIVO_PACIENTES);
      r.initialize();
      r.put(pa::COD, p.id);
      r.put(pa::NACIM, p.birth);
      r.put(pa::SEXO, "F");
      r.put(pa::CIUDAD, p.city);
      r.put(pa::EPS, p.eps);
      r.put(pa::CLASIF, p.classification);
      out.push_back(std::string(r.bytes()));
    }
    write_records(kPatients, rec::ARCHIVO_PACIENTES, out);
  }
  // By default the whole of March 2024, without a split by branch ("N"; "S" splits) and with the
  // wildcard "**" for the branch.
  static Response build(std::string_view start = "20240301", std::string_view end = "20240331",
                        std::string_view separate = "N", std::string_view branch = "**") {
    return post_build("prevention-report-build", start, end, separate, branch);
  }
  // Reads the March 2024 name whatever period was asked for, so a build of another month is not
  // seen through it.
  static std::vector<Record> rows() { return records_in(kWork, rec::ARCHIVO_RESOL4505); }
  // A row's key parts: site, patient, entity, group digit, branch, number.
  static std::string key_of(const Record& r) {
    // Entity and group digit come twice: first in the row's own key, then with the branch in the
    // group that numbers the rows. "02|...|EPS001|1|02|EPS001|1|000001" is a row of site 02,
    // number 1 within branch 02, EPS001 and digit 1.
    return r.str(w::SEDE_HABIL) + "|" + r.str(w::ID) + "|" + r.str(w::EPS_LLAVE) + "|" + r.str(w::SUBS_LLAVE) + "|" +
           r.str(w::SUCURSAL_EPS) + "|" + r.str(w::EPS) + "|" + r.str(w::SUBS_CONSEC) + "|" + r.str(w::CONSENC);
  }
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const Record& r : rows()) out.push_back(key_of(r));
    return out;
  }
};

// A prevention voucher (class 7) of a patient to a payer.
Voucher prevention(std::string key, std::string date, std::string patient, std::string payer = "0800111222",
                   std::string age = "033") {
  return {.key = std::move(key), .date = std::move(date), .patient = std::move(patient), .age = std::move(age),
          .lines = {code("890201")}, .payer = std::move(payer)};
}

TEST_F(PreventionBuild, TheNameTheAnswerAndTheNewRecord) {
  lay_vouchers({prevention("017000001", "20240305", kAna)});
  Response r = build();
  ErrorPage page = error_page(r.body);
  ASSERT_TRUE(page.parsed) << r.body;
  EXPECT_EQ(page.statuscode, "00");
  // The answer gives the path from PROG on, without the \\DEMO\DATOS in front and with forward
  // slashes.
  EXPECT_EQ(page.datosrecibidos, "/PROG/DATOS/RS20240323456.DAT");
  EXPECT_EQ(page.programa_id, "prevention-report-build");
  std::vector<Record> all = rows();
  ASSERT_EQ(all.size(), 1u);
  const Record& row = all[0];
  EXPECT_EQ(key_of(row), "00|" + kAna + "|EPS001|1|00|EPS001|1|000001");
  EXPECT_EQ(row.str(w::EDAD_ELAB_RESOL), "A033");
  EXPECT_EQ(row.str(w::EDAD_CORTE), "A034");  // born 15 March 1990, at 31 March 2024
  EXPECT_EQ(row.str(w::CIUDAD_RESOL), "05001");
  // The variables to fluorosis as a voucher of class 1 without information
  // leaves them; the dates that do not apply to a woman of 33 (newborn
  // control, growth and development, youth, newborn TSH, colposcopy without
  // a line, mammography and breast biopsy under 35); every other at its
  // initial value, the provider codes and the reserved area blank.
  EXPECT_EQ(row.bytes(39, 12), "210002002100");
  // The slices checked here join without a gap: 12 bytes from 39, 18 from 51 and 298 from 69,
  // ending at 366.
  EXPECT_EQ(row.bytes(51, 18), "210303022121020200");
  // Index 0 of this string is position 69 of the record, so the date at 155 goes in at index 86.
  // Each 18450101 takes the place of eight zeros, which keeps the length at 298.
  std::string zeros_69(298, '0');
  for (int date : {155, 262, 274, 341}) zeros_69.replace(date - 69, 8, "18450101");
  EXPECT_EQ(row.bytes(69, 298), zeros_69);
  EXPECT_EQ(row.str(w::COD_IPS_CITOL), std::string(12, ' '));
  // Joined in this order, the second date, the cervical biopsy, is the one still at zeros; the
  // other three read 18450101.
  EXPECT_EQ(row.str(w::FECHA_COLPOSCOD) + row.str(w::FECHA_BIOP_CERV) + row.str(w::FECHA_MAMOGRAF) +
                row.str(w::FECHA_BIOP_SENO),
            "18450101000000001845010118450101");
  EXPECT_EQ(row.bytes(476, 86), std::string(86, '0'));
  EXPECT_EQ(row.str(w::RESERVA_RESOL), std::string(989, ' '));
  EXPECT_EQ(row.str(w::IMC), "000");
}

TEST_F(PreventionBuild, NumberingAcrossGroupsAndRebuilds) {
  // Six vouchers give four rows. In EPS001 Ana gets number 1 and Cata 2; the third and the sixth
  // voucher fall on rows that exist and use up no number. EPS002 counts from 1 again, Ana 1 and
  // Beto 2.
  lay_vouchers({
      prevention("017000001", "20240305", kAna),
      prevention("017000002", "20240306", kCata),
      prevention("017000003", "20240307", kAna, "0800111222", "034"),  // the same row: no number, ages kept
      prevention("017000004", "20240308", kAna, "0800333444"),         // group 23: another group
      prevention("017000005", "20240309", kBeto, "0800333444"),
      prevention("027000001", "20240310", kCata, "0800111222"),        // branch 02, not split: the same row
  });
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  // The rows stand in key order and not in order of creation: Cata's is last although her voucher
  // was the second.
  EXPECT_EQ(keys(), (std::vector<std::string>{"00|" + kAna + "|EPS001|1|00|EPS001|1|000001",
                                              "00|" + kAna + "|EPS002|2|00|EPS002|2|000001",
                                              "00|" + kBeto + "|EPS002|2|00|EPS002|2|000002",
                                              "00|" + kCata + "|EPS001|1|00|EPS001|1|000002"}));
  EXPECT_EQ(rows()[0].str(w::EDAD_ELAB_RESOL), "A033") << "the creating voucher's age stays";

  // Split by branch: branch 02 gets its own group and site.
  ASSERT_EQ(error_page(build("20240301", "20240331", "S").body).statuscode, "00");
  // Cata's voucher of branch 02 no longer joins her row of branch 01, which makes the fifth row.
  // Site 02 sorts it last, and its number starts again at 1.
  EXPECT_EQ(keys().size(), 5u);
  EXPECT_EQ(keys()[4], "02|" + kCata + "|EPS001|1|02|EPS001|1|000001");

  // A rebuild of the month with fewer vouchers leaves only its own rows.
  lay_vouchers({prevention("017000005", "20240309", kBeto, "0800333444")});
  ASSERT_EQ(error_page(build("20240302", "20240315").body).statuscode, "00");
  // Beto was number 2 of EPS002 in the whole month; the rebuild counts from the start, so he is
  // now number 1.
  EXPECT_EQ(keys(), (std::vector<std::string>{"00|" + kBeto + "|EPS002|2|00|EPS002|2|000001"}));
}

TEST_F(PreventionBuild, ThePeriodAndTheBranchFilter) {
  // Both ends of the period belong to it: 1 and 31 March give rows, 29 February and 1 April do
  // not. Had the February voucher counted, Ana would hold number 1 of EPS001 and Beto number 2.
  lay_vouchers({prevention("017000001", "20240229", kAna), prevention("017000002", "20240301", kBeto),
                prevention("017000003", "20240331", kCata), prevention("037000001", "20240401", kAna, "0800333444"),
                prevention("057000001", "20240315", kAna, "0800333444")});
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  EXPECT_EQ(keys(), (std::vector<std::string>{"00|" + kAna + "|EPS002|2|00|EPS002|2|000001",
                                              "00|" + kBeto + "|EPS001|1|00|EPS001|1|000001",
                                              "00|" + kCata + "|EPS001|1|00|EPS001|1|000002"}));
  ASSERT_EQ(error_page(build("20240301", "20240331", "S", "05").body).statuscode, "00");
  // With the split, branch 05 stands both as the site and as the branch of the numbering group.
  EXPECT_EQ(keys(), (std::vector<std::string>{"05|" + kAna + "|EPS002|2|05|EPS002|2|000001"}));
  // "sucursal" blank is no wildcard.
  ASSERT_EQ(error_page(build("20240301", "20240331", "S", "  ").body).statuscode, "00");
  EXPECT_TRUE(rows().empty());
}

TEST_F(PreventionBuild, NoVoucherFromThePeriodStartOn) {
  lay_vouchers({prevention("017000001", "20240229", kAna)});
  // The voucher is one day older than the start, so nothing is found from 1 March on; that is
  // answered with 08 and not with an empty report.
  expect_error_page(build(), "KQ-2", "08", "prevention-report-build");
  // A period that ends before it starts answers the name with no rows.
  ASSERT_EQ(error_page(build("20240220", "20240210").body).statuscode, "00");
}

TEST_F(PreventionBuild, AMissingVoucherFileLeavesTheEarlierReport) {
  lay_vouchers({prevention("017000001", "20240305", kAna)});
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  // The voucher laid is of class 7, yet the build also needs the class 5 file to exist.
  remove_file(voucher_file('5'));
  Response r = build();
  ErrorPage page = error_page(r.body);
  EXPECT_EQ(page.statuscode, "35") << r.body;
  EXPECT_EQ(page.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT");
  EXPECT_EQ(rows().size(), 1u) << "the earlier report is intact";
  remove_file(kBirths);
  // The class 5 file is put back, empty, so that the births file is the one missing and this 35
  // comes from it.
  write_records(voucher_file('5'), rec::FACTURA_SERVICIOS, {});
  EXPECT_EQ(error_page(build().body).statuscode, "35");
  EXPECT_EQ(rows().size(), 1u);
}

// One voucher a case: the row it gives (site|patient|entity|group digit), or none.
struct GateCase {
  // Printed when a case fails, and compared in the loop to pick the case whose lines are blanked,
  // so that text has to be the same in both places.
  const char* what;
  Voucher voucher;
  std::string row;  // empty: dropped
};

TEST_F(PreventionBuild, TheGateAndTheEntity) {
  Voucher consultation = {.key = "045000001", .date = "20240305", .patient = kAna, .lines = {code("890201")}};
  // Works on a copy, so the change of one case does not reach the next.
  auto with = [&](auto change) {
    Voucher v = consultation;
    change(v);
    return v;
  };
  const std::string ana = "00|" + kAna + "|";
  const std::vector<GateCase> cases = {
      {"a class-4 consultation without a mark", consultation, ""},
      {"a prevention voucher", prevention("017000001", "20240305", kAna), ana + "EPS001|1"},
      {"a delivery code in class 1", with([](Voucher& v) { v.key = "011000001"; v.lines = {code("735300")}; }),
       ana + "EPS001|1"},
      {"a delivery code in class 4", with([](Voucher& v) { v.lines = {code("735300")}; }), ""},
      {"a delivery code on line 2", with([](Voucher& v) { v.key = "011000001"; v.lines = {code("890201"), code("735300")}; }), ""},
      {"lines 1 to 3 blank", prevention("017000001", "20240305", kAna), ""},
      {"a patient not on file", prevention("017000001", "20240305", "000000000099999"), ""},
      {"a payer of group 31: the patient's city", prevention("017000001", "20240305", kAna, "0800555666"),
       ana + "05001 |1"},
      {"a payer without entity: the patient's insurer", prevention("017000001", "20240305", kAna, "0800777888"),
       ana + "EPS777|1"},
      {"a payer without entity and a patient without insurer",
       prevention("017000001", "20240305", kBeto, "0800777888"), ""},
      // Groups compared by their digits' value: "2C" reads 23, "5G" 57, "3H" 38.
      {"a payer of group 2C", prevention("017000001", "20240305", kAna, "0800121212"), ana + "EPS004|2"},
      {"a payer of group 5G", prevention("017000001", "20240305", kAna, "0800131313"), ana + "EPS005|2"},
      {"a payer of group 3H", prevention("017000001", "20240305", kAna, "0800141414"), ana + "05001 |1"},
      {"a payer not on file: the patient's insurer, group 1",
       prevention("017000001", "20240305", kAna, "0800999999"), ana + "EPS777|1"},
  };
  for (const GateCase& c : cases) {
    Voucher v = c.voucher;
    if (std::string(c.what) == "lines 1 to 3 blank") v.lines = {"", "", "", code("890201")};
    // Each case is laid alone and built again, so a dropped voucher has to leave an empty report
    // and not the row of the case before.
    lay_vouchers({v});
    ASSERT_EQ(error_page(build().body).statuscode, "00") << c.what;
    std::vector<Record> all = rows();
    if (c.row.empty()) {
      EXPECT_TRUE(all.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(all.size(), 1u) << c.what;
    EXPECT_EQ(all[0].str(w::SEDE_HABIL) + "|" + all[0].str(w::ID) + "|" + all[0].str(w::EPS_LLAVE) + "|" +
                  all[0].str(w::SUBS_LLAVE),
              c.row)
        << c.what;
  }
}

// A payer that is not on file leaves no group and no entity of the voucher
// before it: the patient's insurer decides, in group 1.
TEST_F(PreventionBuild, AMissingPayerKeepsNothingOfThePreviousOne) {
  // Cata's voucher has the lower number and comes first. If her payer's values stayed, Ana's row
  // would read EPS002 with digit 2.
  lay_vouchers({prevention("017000001", "20240305", kCata, "0800333444"),
                prevention("017000002", "20240306", kAna, "0800999999")});
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  EXPECT_EQ(keys(), (std::vector<std::string>{"00|" + kAna + "|EPS777|1|00|EPS777|1|000001",
                                              "00|" + kCata + "|EPS002|2|00|EPS002|2|000001"}));
}

// Routes, causes and case flags of a class-4 voucher (set in the voucher bytes).
TEST_F(PreventionBuild, RoutesCausesAndCaseFlags) {
  struct Case {
    const char* route;
    const char* cause;
    uint32_t flag_at;  // 0: none
    char flag;
    bool kept;
  };
  // The vouchers kept by their route have route 2 or 3 and a cause from 09 to 12; route 1 with 09
  // and route 3 with 13 are dropped. With route 1 and cause 00 the flag decides, and a small "s"
  // does not count.
  const Case cases[] = {
      {"2", "10", 0, ' ', true},  {"3", "11", 0, ' ', true}, {"2", "09", 0, ' ', true},  {"2", "12", 0, ' ', true},
      {"1", "09", 0, ' ', false}, {"3", "13", 0, ' ', false}, {" ", "10", 0, ' ', false}, {"q", "10", 0, ' ', false},
      {"1", "00", 14822, 'S', true}, {"1", "00", 14822, 's', false}, {"1", "00", 14776, 'S', true},
  };
  for (const Case& c : cases) {
    Record v(rec::FACTURA_SERVICIOS);
    v.assign(voucher({.key = "045000001", .date = "20240305", .patient = kAna, .lines = {code("890201")}}));
    v.put(f::PUERTA_ESTAD, c.route);
    v.put(f::CAUSA_ESTAD, c.cause);
    if (c.flag_at > 0) v.put(c.flag_at, 1, std::string(1, c.flag));
    // Clears the vouchers of the case before. The class 4 file has to be written after this call,
    // or it would be emptied again.
    lay_vouchers({});
    write_records(voucher_file('4'), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
    ASSERT_EQ(error_page(build().body).statuscode, "00");
    EXPECT_EQ(rows().size(), c.kept ? 1u : 0u) << "route " << c.route << " cause " << c.cause << " flag " << c.flag;
  }
}

TEST_F(PreventionBuild, TwoBuildsOfOneNameAtOnce) {
  std::vector<Voucher> many;
  for (int i = 1; i <= 40; ++i) {
    const std::string n = digits(i, 6);
    many.push_back(prevention("017" + n, "20240305", "0000000000" + digits(10000 + i, 5)));
  }
  std::vector<Person> people;
  // A voucher whose patient is not on file is dropped, so the forty have to be registered for
  // forty rows to appear.
  for (int i = 1; i <= 40; ++i) people.push_back({"0000000000" + digits(10000 + i, 5), "19900101", "05001", "", "  "});
  patients(people);
  lay_vouchers(many);
  auto one = [] { return error_page(build().body).statuscode; };
  // std::launch::async gives each build a thread of its own; with the default policy the library
  // may delay a call until get(), and the two would run one after the other.
  std::future<std::string> a = std::async(std::launch::async, one), b = std::async(std::launch::async, one);
  EXPECT_EQ(a.get(), "00");
  EXPECT_EQ(b.get(), "00");
  std::vector<Record> all = rows();
  ASSERT_EQ(all.size(), 40u);
  std::vector<std::string> numbers;
  for (const Record& r : all) numbers.push_back(r.str(w::CONSENC));
  std::sort(numbers.begin(), numbers.end());
  // The numbers 000001 to 000040 without gap or repeat show that neither build went on counting
  // from the other's rows.
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(numbers[static_cast<size_t>(i - 1)], digits(i, 6));
}

// The installation whose branches have sites of their own and whose rows
// take site 01 when not split.
class PreventionBuildSites : public PreventionBuild {
 public:
  // A static function with the base's name, so it hides the base's and runs once for this suite,
  // before its first test.
  static void SetUpTestSuite() {
    start_build({{"r4505-sites-client", "900123456"}, {"r4505-site-01-client", "900123456"}});
  }
};

TEST_F(PreventionBuildSites, TheSiteTablesOfAnInstallation) {
  lay_vouchers({prevention("087000001", "20240305", kAna), prevention("037000001", "20240305", kBeto),
                prevention("107000001", "20240305", kCata), prevention("087000002", "20240306", kCata, "0800555666")});
  ASSERT_EQ(error_page(build("20240301", "20240331", "S").body).statuscode, "00");
  // Site and branch differ here: branch 03 gives site 01, branch 08 gives 10 and branch 10 gives
  // 08. Rows sort by site, while the numbers run by branch, entity and digit, so each of the four
  // rows is number 1 of its group.
  EXPECT_EQ(keys(), (std::vector<std::string>{"01|" + kBeto + "|EPS001|1|03|EPS001|1|000001",
                                              "08|" + kCata + "|EPS001|1|10|EPS001|1|000001",
                                              "10|" + kAna + "|EPS001|1|08|EPS001|1|000001",
                                              "10|" + kCata + "|EPS003|1|08|EPS003|1|000001"}))
      << "the payer of group 31 keeps its own entity here";
  ASSERT_EQ(error_page(build("20240301", "20240331", "N").body).statuscode, "00");
  EXPECT_EQ(keys()[0], "01|" + kAna + "|EPS001|1|00|EPS001|1|000001");
  ASSERT_EQ(error_page(build("20240301", "20240331", "X").body).statuscode, "00");
  EXPECT_EQ(keys()[0], "00|" + kAna + "|EPS001|1|00|EPS001|1|000001") << "only \"N\" takes site 01";
}

}  // namespace
}  // namespace ips::test
