// prevention-report-build over HTTP: which vouchers evidence an activity
// (drugstore articles, the laboratory codes of one installation, the code
// lists, the screening lines of women of an age, tuberculosis) and the
// first variables of the patient's row (gestation, syphilis, pregnancy
// hypertension, congenital hypothyroidism with the history's TSH flag,
// respiratory symptomatic, tuberculosis) as one or more vouchers leave them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/archivo-resol4505.h"
#include "records/archivo-terceros.h"
#include "records/historia-clinica.h"
#include "tests/e2e/prevention_build_support.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;
namespace w = rec::resol4505;
namespace te = rec::terceros;
namespace h = rec::historia_clinica;

// Where rows() reads the report back after a build. The path is fixed, so it has to match the file
// the build writes for the month that build_month asks for.
const std::string kWork = "\\\\DEMO\\DATOS\\PROG\\DATOS\\RS20240323456.DAT";
// The history file of the hypothyroidism tests: one test rewrites it with chosen folios before
// each build, another removes it.
const std::string kFolios = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-HCAPER.S17";
// Ana, a woman of 34 at the period's end; Beto, a man of 40; Eva, a girl of
// two months; Fio, a boy of two months.
const std::string kAna = "000000000011111", kBeto = "000000000022222", kEva = "000000000044444",
                  kFio = "000000000055555";

using prevention_build::all;
using prevention_build::Change;
using prevention_build::diagnosis;
using prevention_build::drug;
using prevention_build::put;

// A voucher of Ana's on 5 March 2024 of the class of `key`, line 1 "890201",
// with its changes.
Record voucher_of(std::string key, const Change& change = {}, std::string patient = kAna) {
  Record r(rec::FACTURA_SERVICIOS);
  r.assign(voucher({.key = std::move(key), .date = "20240305", .patient = std::move(patient), .lines = {code("890201")}}));
  // An empty Change has nothing to call, so a case with {} keeps the base voucher as it is.
  if (change) change(r);
  return r;
}

// Each test lays vouchers, runs the build over HTTP and reads the work file back. reported()
// answers who got a row, variables() what the single row holds; both also expect the build to end
// with status 00.
class PreventionMarks : public prevention_build::PreventionBuildTest {
 protected:
  // Calls DemoTest's set-up by name and then lays the payer, the people and the empty clinical
  // files itself, so this list is the place to add data that the tests below share.
  void SetUp() override {
    DemoTest::SetUp();
    prevention_build::lay_payer();
    // Ages depend on the reference date. Ana turns 34 on 15 March 2024, so she is still 33 on the
    // vouchers' 5 March and 34 at the end of the month; Eva and Fio, born on 10 January, complete
    // their second month on 10 March.
    prevention_build::lay_people(
        {{kAna, "19900315", "F"}, {kBeto, "19840101", "M"}, {kEva, "20240110", "F"}, {kFio, "20240110", "M"}});
    // The evolution notes that a cytology line is read from.
    prevention_build::lay_empty_clinical_records();
  }
  static Response build() { return build_month(); }
  static std::vector<Record> rows() { return records_in(kWork, rec::ARCHIVO_RESOL4505); }
  // The patients that have a row after building over `vouchers`.
  static std::string reported(const std::vector<Record>& vouchers) {
    // The table tests call this once per case and count on finding only the vouchers given here.
    // If those of an earlier case stayed, a case that expects no row would see that case's
    // patient.
    lay(vouchers);
    const Response r = build();
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_EQ(error_page(r.body).statuscode, "00") << r.body;
    std::string out;
    // Drops the first ten characters of the ID, which leaves "11111" of "000000000011111". The
    // patients are joined by commas in file order, and no rows give an empty string.
    for (const Record& row : rows()) out += (out.empty() ? "" : ",") + row.str(w::ID).substr(10);
    return out;
  }
  // Gestation, syphilis, hypertension, hypothyroidism, respiratory and
  // tuberculosis of the one row.
  static std::string variables(const std::vector<Record>& vouchers) {
    lay(vouchers);
    const Response r = build();
    EXPECT_EQ(error_page(r.body).statuscode, "00") << r.body;
    // This local hides the helper all() that combines changes, which therefore cannot be called by
    // its short name further down in this function.
    const std::vector<Record> all = rows();
    // Returns the count as text, so that the failed comparison shows how many rows there were and
    // all[0] is never read from an empty list.
    if (all.size() != 1) return "rows: " + std::to_string(all.size());
    const Record& row = all[0];
    // The order is the one of Variables::expected. Each value takes two characters and a bar, so
    // the gestation starts at 0 and the hypothyroidism at 9; the tests that cut one value out with
    // substr rely on these positions, and a new variable belongs at the end.
    return row.str(w::GESTACION) + "|" + row.str(w::SIFILIS) + "|" + row.str(w::HIPERTE) + "|" +
           row.str(w::HIPOTIR) + "|" + row.str(w::SINTO_RESP) + "|" + row.str(w::TUBERCOLOSIS);
  }
};

// Puts a code and its one-character interpretation on line n of a voucher. The code is fitted to
// the 17 characters of the field, so no rest of an earlier, longer code stays behind it.
Change line(int n, std::string_view c, char interpretation = ' ') {
  // The code is copied into a string of the lambda's own, because the change runs later, when the
  // text behind the string_view may be gone.
  return [n, c = std::string(c), interpretation](Record& r) {
    r.put(f::ART(n), fit(c, 17));
    r.put(f::VLR_INTERP(n), std::string(1, interpretation));
  };
}
// Sets only the number of the voucher's stored age, three digits as in "035"; the unit stays as
// the base voucher has it. The age limits are tested through this field and not through the birth
// dates.
Change age(std::string_view years) { return put(f::VLR_EDAD_ELAB, years); }

// One voucher and whether it alone gives its patient a row.
struct Mark {
  const char* what;
  std::string key;
  Change change;
  bool kept;
  // Used both for the voucher and for the expected ID. It stands last with a default, so that only
  // the cases about a man have to name a patient.
  std::string patient = kAna;
};

// Each case builds from a single voucher, so a row can come only from that voucher's own mark. The
// first case is the control: a plain class 4 voucher gives no row, hence the class 4 cases that do
// are kept because of their change.
TEST_F(PreventionMarks, TheVouchersThatEvidenceAnActivity) {
  const std::vector<Mark> cases = {
      {"a consultation of class 4 without a mark", "044000001", {}, false},
      // Drugstore articles, lines 1 to 30, compared padded to 13 characters.
      {"a contraceptive on line 30", "040000001", drug(30, "G03AC030101"), true},
      {"a contraceptive on line 31", "040000001", drug(31, "G03AC030101"), false},
      {"a supplement", "040000001", drug(4, "B03AA070101"), true},
      {"M0704 followed by a character", "040000001", drug(1, "M0704X"), false},
      {"M0704 after a blank", "040000001", drug(1, " M0704"), false},
      {"a 14-character article by its first 13", "040000001", drug(2, "G03FA01TNPOA0"), true},
      {"a contraceptive on a class-1 voucher", "041000001", drug(2, "G03AC030101"), false},
      // The code lists of the voucher.
      {"pregnant at specialty 340", "044000001", all({put(f::EMBAR_ESTAD, "1"), put(f::ESPEC_ELAB, "340")}), true},
      {"state 4 at specialty 340", "044000001", all({put(f::EMBAR_ESTAD, "4"), put(f::ESPEC_ELAB, "340")}), false},
      {"890202 at specialty 480", "044000001", all({line(1, "890202"), put(f::ESPEC_ELAB, "480")}), true},
      {"890206 and more on line 1", "044000001", line(1, "890206ABCDEF"), true},
      {"890206 on line 2", "044000001", line(2, "890206"), false},
      {"E45X as first diagnosis", "044000001", diagnosis(1, "E45X"), true},
      {"E45X as second diagnosis", "044000001", diagnosis(2, "E45X"), false},
      {"E660 as second diagnosis", "044000001", diagnosis(2, "E660"), true},
      {"943102 on line 1", "044000001", line(1, "943102"), true},
      {"sexual violence, second diagnosis", "044000001", diagnosis(2, "T742"), true},
      {"sexual violence, third diagnosis", "044000001", diagnosis(3, "T742"), false},
      {"syphilis in entry 10 of an internist's consultation", "044000001",
       all({line(1, "890302"), put(f::ESPEC_ELAB, "551"), diagnosis(10, "A839")}), true},
      {"A539 is no syphilis code", "044000001",
       all({line(1, "890302"), put(f::ESPEC_ELAB, "551"), diagnosis(10, "A539")}), false},
      {"syphilis at another specialty", "044000001",
       all({line(1, "890302"), put(f::ESPEC_ELAB, "552"), diagnosis(1, "A510")}), false},
      {"hypothyroidism of an internist's consultation", "044000001",
       all({line(1, "890602"), put(f::ESPEC_ELAB, "550"), diagnosis(4, "E039")}), true},
      {"E035 is no hypothyroidism code", "044000001",
       all({line(1, "890602"), put(f::ESPEC_ELAB, "550"), diagnosis(4, "E035")}), false},
      {"a contraception procedure on line 1", "044000001", line(1, "637300XX"), true},
      {"a contraception procedure on line 2", "044000001", line(2, "663100"), false},
      // Screening lines: the whole 17 characters, lines 1 to 10, women of an age.
      {"cytology, a woman of 11, class 2", "042000001", all({line(10, "898001"), age("011")}), true},
      {"cytology, a woman of 10, class 2", "042000001", all({line(10, "898001"), age("010")}), false},
      {"cytology on line 11", "042000001", line(11, "898001"), false},
      {"cytology with a class after the code", "042000001", line(3, "898001       01"), false},
      {"cytology, a woman aged in months", "042000001", all({line(3, "892901"), put(f::UNID_EDAD_ELAB, "M")}), false},
      {"cytology on class 4", "044000001", line(3, "898001"), false},
      {"cytology of a man", "042000001", line(3, "898001"), false, kBeto},
      {"colposcopy on class 4", "044000001", line(2, "702201"), true},
      {"colposcopy of a man", "044000001", line(2, "702201"), false, kBeto},
      {"bacilloscopy of a man, class 2", "042000001", line(2, "901101", '5'), true, kBeto},
      {"bacilloscopy on class 4", "044000001", line(2, "901101"), false},
      {"cervical biopsy, class 2", "042000001", line(5, "702300", '5'), true},
      {"cervical biopsy, class 3", "043000001", line(5, "702300"), false},
      {"mammography, a woman of 35", "043000001", all({line(1, "876802"), age("035")}), true},
      {"mammography, a woman of 34", "043000001", all({line(1, "876802"), age("034")}), false},
      {"breast biopsy, a woman of 35", "043000001", all({line(9, "851102"), age("035")}), true},
      {"mammography on class 2", "042000001", all({line(1, "876802"), age("040")}), false},
      {"tuberculosis as an impression", "044000001", all({diagnosis(10, "A199"), put(f::TIP_DIAG_ESTAD, "1")}), true},
      {"A166 is no tuberculosis code", "044000001", diagnosis(1, "A166"), false},
      {"a laboratory code elsewhere than the installation", "042000001", line(1, "903841"), false},
  };
  for (const Mark& c : cases) {
    // A fresh voucher per case, so no change carries over into the next one.
    Record v = voucher_of(c.key, c.change, c.patient);
    EXPECT_EQ(reported({v}), c.kept ? c.patient.substr(10) : "") << c.what;
  }
}

// The sex test reads the voucher's own patient, not the record an earlier
// voucher left in the patient area.
TEST_F(PreventionMarks, TheSexOfTheVouchersOwnPatient) {
  // Ana's voucher is read first and leaves her record behind. Beto's cytology line would earn him
  // a row if her sex were used for it, so only 11111 may appear.
  EXPECT_EQ(reported({voucher_of("047000001"), voucher_of("042000002", line(1, "898001"), kBeto)}), "11111");
  // The reverse order: Beto's record must not cost Ana her cytology. Her row comes first although
  // his voucher has the lower number, so the rows do not follow the order of the vouchers.
  EXPECT_EQ(reported({voucher_of("047000001", {}, kBeto), voucher_of("042000002", line(1, "898001"))}),
            "11111,22222");
}

// The vouchers of one case are laid together and must all be of one patient, because variables()
// accepts exactly one row.
struct Variables {
  const char* what;
  std::vector<Record> vouchers;
  std::string expected;  // gestacion|sifilis|hiperte|hipotir|sinto_resp|tubercolosis
};

TEST_F(PreventionMarks, TheFirstVariablesOfTheRow) {
  // Diagnosis type "2" is a confirmed diagnosis and "1" an impression. The same diagnosis code
  // gives different values under each, so the cases set the type explicitly where it matters.
  const Change pregnant = put(f::EMBAR_ESTAD, "1"), confirmed = put(f::TIP_DIAG_ESTAD, "2");
  const std::vector<Variables> cases = {
      {"a woman's prevention voucher without information", {voucher_of("047000001")}, "21|00|02|00|21|00"},
      {"pregnant, syphilis and pregnancy hypertension confirmed, respiratory symptoms",
       {voucher_of("047000001", all({pregnant, confirmed, diagnosis(1, "O13X"), diagnosis(2, "A510"),
                                     put(f::SINTOM_RESPI, "S")}))},
       "01|01|01|00|01|00"},
      {"pregnant without a diagnosis type",
       {voucher_of("047000001", all({pregnant, put(f::TIP_DIAG_ESTAD, " "), diagnosis(1, "O13X")}))},
       "01|03|21|00|21|00"},
      {"pregnant without hypertension", {voucher_of("047000001", all({pregnant, put(f::TIP_DIAG_ESTAD, "1")}))},
       "01|03|02|00|21|00"},
      {"state 4 with a consultation line", {voucher_of("047000001", all({put(f::EMBAR_ESTAD, "4"), line(2, "890301")}))},
       "02|00|02|00|21|00"},
      {"state 4 without one", {voucher_of("047000001", all({put(f::EMBAR_ESTAD, "4"), line(1, "990201")}))},
       "00|00|02|00|21|00"},
      {"class 4 leaves gestation", {voucher_of("044000001", all({pregnant, put(f::ESPEC_ELAB, "340")}))},
       "00|03|02|00|21|00"},
      {"confirmed tuberculosis in entry 10, not respiratory",
       {voucher_of("047000001", all({confirmed, diagnosis(10, "A150"), put(f::SINTOM_RESPI, "N")}))},
       "21|00|02|00|02|02"},
      {"a man", {voucher_of("047000001", pregnant, kBeto)}, "00|03|00|00|21|00"},
      {"a girl of two months: congenital syphilis and hypothyroidism",
       {voucher_of("047000001", all({confirmed, diagnosis(3, "A500"), diagnosis(4, "E001")}), kEva)},
       "00|02|00|01|21|00"},
      {"a girl of two months with an impression", {voucher_of("047000001", put(f::TIP_DIAG_ESTAD, "1"), kEva)},
       "00|03|00|02|21|00"},
      // Values kept over the patient's later vouchers.
      {"kept over a second voucher",
       {voucher_of("047000001", all({pregnant, confirmed, diagnosis(1, "A510"), diagnosis(2, "A150"),
                                     put(f::SINTOM_RESPI, "S")})),
        voucher_of("047000002", put(f::SINTOM_RESPI, "N"))},
       "01|01|21|00|01|02"},
      {"state 4 ends the syphilis value", {voucher_of("047000001", all({pregnant, confirmed, diagnosis(1, "A510")})),
                                           voucher_of("047000002", put(f::EMBAR_ESTAD, "4"))},
       "02|00|02|00|21|00"},
      {"hypothyroidism kept over an impression and a third voucher",
       {voucher_of("047000001", all({confirmed, diagnosis(1, "E030")}), kEva),
        voucher_of("047000002", put(f::TIP_DIAG_ESTAD, "1"), kEva),
        voucher_of("047000003", put(f::SINTOM_RESPI, "S"), kEva)},
       "00|03|00|01|01|00"},
      {"respiratory 02 is replaced by a later S, not by a blank",
       {voucher_of("047000001", put(f::SINTOM_RESPI, "N")), voucher_of("047000002"),
        voucher_of("047000003", put(f::SINTOM_RESPI, "S"))},
       "21|00|02|00|01|00"},
  };
  // Each case is a build of its own; values carry over only between the vouchers inside one case.
  for (const Variables& c : cases) EXPECT_EQ(variables(c.vouchers), c.expected) << c.what;
}

// The neonatal TSH flag of the history folios of the attention date, for a
// confirmed diagnosis without hypothyroidism and purpose 04.
TEST_F(PreventionMarks, TheHypothyroidismFlagOfTheHistory) {
  // Builds the bytes of one history folio. Patient and date decide whether the lookup finds it,
  // the flag decides the value.
  auto folio = [](std::string patient, std::string number, std::string date, std::string flag) {
    Record r(rec::HISTORIA_CLINICA);
    // Has to come before the puts: it gives the remaining fields their initial values and would
    // wipe anything set earlier.
    r.initialize();
    r.put(h::ID_PACIENTE, patient);
    r.put(h::FOLIO, number);
    r.put(h::DATE, date);
    r.put(h::TSH_FLAG, flag);
    // Copies the bytes out, since the record itself ends with the lambda.
    return std::string(r.bytes());
  };
  // Type "3" goes to the folio lookup just as type "2" does in the missing-file test below.
  // Purpose 04 is the other half of the condition; with purpose 10 the telehealth test gets 02 and
  // no lookup.
  const Change newborn_screening = all({put(f::TIP_DIAG_ESTAD, "3"), put(f::FINALID_ESTAD, "04")});
  // Rewrites the whole folio file for each case. An empty list still leaves a file in place, which
  // gives 21, whereas a file that is absent ends the build.
  auto hypothyroidism = [&](std::vector<std::string> folios, std::string patient = kEva) {
    write_records(kFolios, rec::HISTORIA_CLINICA, folios);
    // Cuts the fourth value out of the joined text: in "00|03|00|01|21|00" positions 9 and 10 hold
    // the "01".
    return variables({voucher_of("047000001", newborn_screening, patient)}).substr(9, 2);
  };
  struct Case {
    const char* what;
    std::vector<std::string> folios;
    std::string hipotir;
  };
  // Flag 2 gives 01, flag 1 gives 02, and 5 or a blank gives the same 21 as no folio at all. A 7
  // is the odd one: the folio is found but the variable stays at 00. The date has to equal the
  // voucher's 20240305, so a folio of the day before counts as none.
  const std::vector<Case> cases = {
      {"no folio", {}, "21"},
      {"flag 2", {folio(kEva, "01000001", "20240305", "2")}, "01"},
      {"flag 1", {folio(kEva, "01000001", "20240305", "1")}, "02"},
      {"flag 5", {folio(kEva, "01000001", "20240305", "5")}, "21"},
      {"flag 7 leaves the value", {folio(kEva, "01000001", "20240305", "7")}, "00"},
      {"a blank digit", {folio(kEva, "01000001", "20240305", " ")}, "21"},
      {"a folio of another date", {folio(kEva, "01000001", "20240304", "2")}, "21"},
      {"two folios of the date: the first", {folio(kEva, "01000001", "20240305", "1"), folio(kEva, "01000002", "20240305", "2")},
       "02"},
      {"another patient's folio", {folio(kFio, "01000001", "20240305", "2")}, "21"},
  };
  for (const Case& c : cases) EXPECT_EQ(hypothyroidism(c.folios), c.hipotir) << c.what;

  // A flag found for one patient does not decide the next one's.
  write_records(kFolios, rec::HISTORIA_CLINICA, {folio(kEva, "01000001", "20240305", "2")});
  // Eva must come first. Her folio sets the flag to 2, and Fio, who has no folio, would show 01
  // instead of 21 if that flag were still standing when his voucher is read.
  lay({voucher_of("047000001", newborn_screening, kEva), voucher_of("047000002", newborn_screening, kFio)});
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  std::string both;
  for (const Record& row : rows()) both += row.str(w::ID).substr(10) + "=" + row.str(w::HIPOTIR) + " ";
  EXPECT_EQ(both, "44444=01 55555=21 ");
}

TEST_F(PreventionMarks, AMissingHistoryFileEndsTheBuild) {
  // Removed and not emptied, because an empty history is a normal case that builds with status 00.
  remove_file(kFolios);
  // Confirmed diagnosis and purpose 04 together, so that the build really reaches the history
  // file.
  lay({voucher_of("047000001", all({put(f::TIP_DIAG_ESTAD, "2"), put(f::FINALID_ESTAD, "04")}), kEva)});
  const ErrorPage page = error_page(build().body);
  // The fields checked below mean something only if the body was read as an error page, so the
  // test stops here otherwise.
  ASSERT_TRUE(page.parsed);
  EXPECT_EQ(page.statuscode, "KQ-2");
  EXPECT_EQ(page.datosrecibidos.substr(0, 5), "35 - ") << page.datosrecibidos;
  // The message has to name the file, so that this failure cannot be mistaken for that of another
  // missing file.
  EXPECT_NE(page.datosrecibidos.find("KQ-HCAPER.S17"), std::string::npos) << page.datosrecibidos;
  EXPECT_EQ(page.programa_id, "consult-billing-batch-TSH");
}

// A request with "telesalud" "S" takes the purpose of a prevention voucher
// of service unit 63 from the age on it before the steps (months: 04), so
// a newborn's confirmed diagnosis goes to the history lookup (no folio:
// 21) instead of keeping its stored purpose (10: 02).  Lower case, another
// unit or another class: no recode.
TEST_F(PreventionMarks, TheTelehealthPurposeOfPreventionVouchers) {
  // The stored purpose is 10, which leads to 02. A result of 21 can therefore only come from the
  // recode to 04 and the lookup that follows it.
  const Change newborn =
      all({put(f::TIP_DIAG_ESTAD, "2"), put(f::FINALID_ESTAD, "10"), prevention_build::aged("M", "001")});
  struct Case {
    const char* what;
    std::string key, unit, flag;
    Change more;
    std::string hipotir;
  };
  // The procedure line for the class 1 case, which must give a row too, since the loop reads the
  // variable from exactly one.
  const Change delivery = line(1, "735300");
  // The first case meets all the conditions; the others each break one: the flag's case, the flag
  // itself, the unit, the class.
  const std::vector<Case> cases = {
      {"class 7, unit 63, S", "077000001", "63", "S", {}, "21"},
      {"class 7, unit 63, s", "077000001", "63", "s", {}, "02"},
      {"class 7, unit 63, no flag", "077000001", "63", " ", {}, "02"},
      {"class 7, unit 62, S", "077000001", "62", "S", {}, "02"},
      {"class 1 delivery, unit 63, S", "011000001", "63", "S", delivery, "02"},
  };
  for (const Case& c : cases) {
    // Cases without an extra change hold an empty Change, which cannot be called, so a change that
    // does nothing takes its place in the list.
    lay({voucher_of(c.key, all({newborn, put(f::UNSERV, c.unit), c.more ? c.more : Change([](Record&) {})}), kEva)});
    // Posted by hand and not through build(), because the request has to carry the telesalud flag
    // of the case. The dates span March 2024, which includes the vouchers' 5 March.
    const Response r = post("prevention-report-build", {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})},
                                                        {"fecha_ini", "20240301"},
                                                        {"fecha_fin", "20240331"},
                                                        {"separar", "N"},
                                                        {"sucursal", "**"},
                                                        {"telesalud", c.flag}});
    ASSERT_EQ(error_page(r.body).statuscode, "00") << c.what << r.body;
    const std::vector<Record> all_rows = rows();
    // Stops before all_rows[0] is read if the build left no row or several.
    ASSERT_EQ(all_rows.size(), 1u) << c.what;
    EXPECT_EQ(all_rows[0].str(w::HIPOTIR), c.hipotir) << c.what;
  }
}

// The growth reference table is read for a pregnant voucher only: without
// it the build of a pregnancy ends with MAT-DESA's failure, any other
// voucher is built.
TEST_F(PreventionMarks, AMissingGrowthTableEndsTheBuildOfAPregnancy) {
  // Removed once for the whole loop; none of the cases puts it back.
  remove_file(prevention_build::kClinicalData + "KQ-TABOMS.DAT");
  // States 1 to 3 are the pregnant ones here. State 4, 0 and blank must build without the table.
  for (const char* state : {"1", "2", "3", "4", "0", " "}) {
    lay({voucher_of("077000001", put(f::EMBAR_ESTAD, state))});
    const ErrorPage page = error_page(build().body);
    ASSERT_TRUE(page.parsed) << state;
    // Wrapped in a string_view because state is a plain char pointer, and == against a literal
    // would compare addresses and not text.
    if (std::string_view(state) == "4" || std::string_view(state) == "0" || std::string_view(state) == " ") {
      EXPECT_EQ(page.statuscode, "00") << "state '" << state << "'";
      continue;
    }
    EXPECT_EQ(page.statuscode, "KQ-2") << state;
    EXPECT_EQ(page.datosrecibidos.substr(0, 5), "35 - ") << page.datosrecibidos;
    EXPECT_NE(page.datosrecibidos.find("KQ-TABOMS.DAT"), std::string::npos) << page.datosrecibidos;
    // Tells which program stopped. The status KQ-2 and the "35 - " are the same as for the missing
    // history file, so they alone would not separate the two failures.
    EXPECT_EQ(page.programa_id, "MAT-DESA") << state;
  }
}

// The installation whose laboratory vouchers count by their laboratory codes.
class PreventionMarksLaboratory : public PreventionMarks {
 public:
  // Runs once before the tests of this fixture and starts the build with the laboratory setting;
  // the inherited SetUp still lays the people before each test.
  static void SetUpTestSuite() { start_build({{"r4505-laboratory-client", "900123456"}}); }
};

TEST_F(PreventionMarksLaboratory, TheLaboratoryCodesOfLinesOneToTen) {
  // The same code on a class 2 voucher gives no row in the table of PreventionMarks, so the row
  // here is due to the setting.
  EXPECT_EQ(reported({voucher_of("042000001", line(10, "903841"))}), "11111");
  EXPECT_EQ(reported({voucher_of("042000001", line(11, "903841"))}), "");
  // Only the first six characters are compared, unlike the screening lines, where text after the
  // code makes the line fail.
  EXPECT_EQ(reported({voucher_of("042000001", line(1, "906916ABC"))}), "11111") << "six characters count";
  EXPECT_EQ(reported({voucher_of("045000001", line(1, "903841"))}), "") << "class 5";
}

// The installation of prevention only: the laboratory codes and stage B do
// not run, every voucher but a prevention one is re-coded, and its
// pregnancy diagnoses count for the gestation.
class PreventionMarksPreventionOnly : public PreventionMarks {
 public:
  // Both settings name the same client on purpose: the laboratory case below has to give no row
  // although the laboratory codes are switched on.
  static void SetUpTestSuite() {
    start_build({{"r4505-pyp-only-client", "900123456"}, {"r4505-laboratory-client", "900123456"}});
  }
};

TEST_F(PreventionMarksPreventionOnly, OnlyArticlesAndPreventionVouchersCount) {
  const std::vector<Mark> cases = {
      {"a laboratory code", "042000001", line(1, "903841"), false},
      {"a bacilloscopy", "042000001", line(1, "901101"), false},
      {"a code list of line 1", "044000001", line(1, "890206"), false},
      {"tuberculosis", "044000001", diagnosis(1, "A150"), false},
      {"a case mark", "044000001", put(f::SINTOM_RESPI, "S"), false},
      {"route 2 and cause 10", "042000001", all({put(f::PUERTA_ESTAD, "2"), put(f::CAUSA_ESTAD, "10")}), false},
      {"a supplement", "040000001", drug(1, "A11CA010101"), true},
      {"a prevention voucher", "047000001", {}, true},
  };
  // The literal "11111" holds because no case here names a patient other than Ana; a case for
  // someone else would need the ID taken from c.patient as in the first table.
  for (const Mark& c : cases) EXPECT_EQ(reported({voucher_of(c.key, c.change, c.patient)}), c.kept ? "11111" : "") << c.what;
  // The first two characters are the gestation. A diagnosis Z548 in entry 3 gives 01 although the
  // voucher has no pregnancy state; in entry 4 it is ignored and the 21 of a woman without
  // information remains.
  EXPECT_EQ(variables({voucher_of("047000001", diagnosis(3, "Z548"))}).substr(0, 2), "01");
  EXPECT_EQ(variables({voucher_of("047000001", diagnosis(4, "Z548"))}).substr(0, 2), "21") << "diagnoses 1 to 3";
  EXPECT_EQ(variables({voucher_of("047000001", all({diagnosis(1, "Z320"), put(f::EMBAR_ESTAD, "4")}))}).substr(0, 2),
            "02")
      << "the pregnancy state decides after the diagnoses";
}

}  // namespace
}  // namespace ips::test
