// prevention-report-revised over HTTP on a laid month: the work file's name
// and the answer, a new record byte for byte, the numbering and the keys,
// the admission of a voucher, the indicators and the field pass as one or
// more vouchers leave them, the routines' completions (the history's TSH
// flag, the examination results, the births of the month before), a routine
// failure, "08", a missing file that leaves the earlier report, and two
// builds of one name at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "records/archivo-nacimientos.h"
#include "records/archivo-resol4505-21.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "records/evolucion-historia.h"
#include "records/historia-clinica.h"
#include "records/tablas-oms.h"
#include "tests/e2e/prevention_build_support.h"
#include "tests/e2e/prevention_row_support.h"
#include "tests/e2e/statutory_support.h"

namespace ips::test {
namespace {

using namespace statutory;
namespace w = rec::resol4505_21;
namespace te = rec::terceros;
namespace h = rec::historia_clinica;
namespace e = rec::evolucion_historia;

// The digits after RS start with the year and month of the period: 202403 here, 202401 in the
// January test. A build for another month is therefore not seen through this constant.
const std::string kWork = "\\\\DEMO\\DATOS\\PROG\\DATOS\\RS20240323456-21.DAT";
const std::string kFolios = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-HCAPER.S17";
const std::string kGrowth = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-TABOMS.DAT";
const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
// Ana, a woman of 34 at the period's end; Beto, a man of 40; Eva, a girl
// born on 1 March 2024; Lola, a woman of 74; Nina, a girl of 12.
const std::string kAna = "000000000011111", kBeto = "000000000022222", kEva = "000000000044444",
                  kLola = "000000000066666", kNina = "000000000077777";

using prevention_rows::all;
using prevention_rows::Change;
using prevention_rows::diagnosis;
using prevention_rows::drug;
using prevention_rows::line;
using prevention_rows::put;

// Splits a compact age into its unit letter and three digits: "A034" becomes "A" and "034". The
// cases use A for years, M for months and D for days. The text must not be empty, since substr(1,
// 3) throws on an empty view.
Change age(std::string_view unit_and_value) {
  return prevention_rows::aged(unit_and_value.substr(0, 1), unit_and_value.substr(1, 3));
}

// The evolution notes of a year (two digits).
std::string evolution_file(std::string_view yy) {
  // There is one file per year, so a note must be laid in the file of its own date: "23" gives
  // KQ-HCEVO23.S17.
  return "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-HCEVO" + std::string(yy) + ".S17";
}

// A voucher of `patient` of the class of `key`, line 1 "890201", age A033,
// with its changes.
Record voucher_of(std::string key, const Change& change = {}, std::string patient = kAna,
                  std::string date = "20240305") {
  Record r(rec::FACTURA_SERVICIOS);
  // The age 033 fits Ana on the default date: born on 15 March 1990, she is still 33 on 5 March
  // 2024 and turns 34 before the period ends. The two age fields of the report can thus be told
  // apart.
  r.assign(voucher({.key = std::move(key), .date = std::move(date), .patient = std::move(patient), .age = "033",
                    .lines = {code("890201")}}));
  if (change) change(r);
  return r;
}

// Fixture for one month of billing. SetUp lays a complete set of files, a test then lays its
// vouchers and whatever it wants different, calls build() and reads the result back from the work
// file through rows(), keys() or one of the two helpers that do all of this at once.
class PreventionRevised : public prevention_build::PreventionBuildTest {
 protected:
  // The base fixture goes first; the files laid after it are this report's own baseline. A test
  // that needs other patients, births or folios writes the file again after this.
  void SetUp() override {
    PreventionBuildTest::SetUp();
    // An empty file is not the same as a missing one: with no births or growth records the build
    // goes through, but without the file it ends in an error, as the tests that remove them show.
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
    write_records(kGrowth, rec::TABLAS_OMS, {});
    prevention_build::lay_empty_clinical_records();
    std::vector<std::string> payers;
    // One payer for each way a group shapes the key: group 01 gives regime 1 and group 23 regime
    // 2, both under the payer's own entity, while group 31 puts the patient's city in the place of
    // the entity. 0800111222 is the payer behind the EPS001 of a default voucher.
    for (auto [nit, group, entity] : {std::tuple{"0800111222", "01", "EPS001"}, {"0800333444", "23", "EPS002"},
                                      {"0800555666", "31", "EPS003"}}) {
      Record t(rec::ARCHIVO_TERCEROS);
      t.initialize();
      t.put(te::NIT, nit);
      t.put(te::GRUPO, group);
      t.put(te::ENTIDAD, entity);
      // The bytes are copied into a string because the record ends with this pass of the loop.
      payers.push_back(std::string(t.bytes()));
    }
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, payers);
    // Lays the five patients unchanged, so that a test calls people() again only when it needs a
    // different one.
    people({});
  }
  // The five patients, with changes of their records by identification.
  static void people(const std::vector<std::pair<std::string, Change>>& changes) {
    // Rewrites the whole patients file, so changes of an earlier call do not add up with those of
    // a later one. An identification in `changes` that is not one of the five is passed over
    // silently.
    std::vector<std::string> out;
    // The tuples are in ascending order of identification. The births are chosen for the age
    // limits in the cases: on 5 March 2024 Eva is four days old, Nina 12 and Lola 74.
    for (auto [id, birth, sex] : {std::tuple{kAna, "19900315", "F"}, {kBeto, "19840101", "M"},
                                  {kEva, "20240301", "F"}, {kLola, "19500101", "F"}, {kNina, "20111001", "F"}}) {
      Record p(rec::ARCHIVO_PACIENTES);
      p.initialize();
      p.put(pa::COD, id);
      p.put(pa::NACIM, birth);
      p.put(pa::SEXO, sex);
      p.put(pa::CIUDAD, "05001");
      // EPS777 belongs to none of the laid payers, so a key that contains it proves that the
      // entity came from the patient and not from the payer.
      p.put(pa::EPS, "EPS777");
      if (id == kLola) p.put(pa::NIV_ESTUD, "2");
      // Changes run after the defaults and in list order, so the last one for a patient wins over
      // the earlier ones on the same field.
      for (const auto& [who, change] : changes)
        if (who == id) change(p);
      out.push_back(std::string(p.bytes()));
    }
    write_records(kPatients, rec::ARCHIVO_PACIENTES, out);
  }
  // The defaults build March 2024 without splitting by branch and without telehealth. "S" as the
  // third argument splits, and "S" as the fourth turns on the telehealth rule.
  static Response build(std::string_view start = "20240301", std::string_view end = "20240331",
                        std::string_view separate = "N", std::string_view telehealth = "N") {
    return post_build("prevention-report-revised", start, end, separate, "**", telehealth);
  }
  // Reads the file afresh at each call, so a second build is seen without further steps. The
  // records come back in LLAVE order, not in the order of the vouchers, and the tests that index
  // them rely on that.
  static std::vector<Record> rows() { return records_in(kWork, rec::ARCHIVO_RESOL4505_21); }
  // Joins both keys of a record. LLAVE is branch, patient, entity in six places and regime;
  // LLAVE_ALT is branch, entity, regime and a six-digit number. For Lola under her city this reads
  // "00", her identification, "05001 1", then "0005001 1000001", where the blank after 05001 fills
  // the entity.
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const Record& r : rows()) out.push_back(r.str(w::LLAVE) + "|" + r.str(w::LLAVE_ALT));
    return out;
  }
  // The patients that have a record after building over `vouchers`.
  static std::string admitted(const std::vector<Record>& vouchers) {
    // Laying replaces the vouchers of the case before, so a loop over cases can call this again
    // and again without one case admitting the patient of another.
    lay(vouchers);
    const Response r = build();
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
    // functions returning void. The page body is printed to show why a build failed.
    EXPECT_EQ(error_page(r.body).statuscode, "00") << r.body;
    std::string out;
    // The identification has 15 digits and the cut at 10 leaves the last five: 000000000011111
    // gives "11111". Several patients are parted by commas, and no record gives "".
    for (const Record& row : rows()) out += (out.empty() ? "" : ",") + row.str(w::ID).substr(10);
    return out;
  }
  // The one record after building over `vouchers`.
  static Record row_after(const std::vector<Record>& vouchers) {
    lay(vouchers);
    const Response r = build();
    EXPECT_EQ(error_page(r.body).statuscode, "00") << r.body;
    // This local name hides the helper all() that combines changes, so the helper cannot be called
    // further down in this function.
    std::vector<Record> all = rows();
    EXPECT_EQ(all.size(), 1u);
    // With no record a fresh one is returned, so the caller's comparison still has something to
    // read after the count above has been reported. With several, the first in key order is
    // returned.
    return all.empty() ? Record(rec::ARCHIVO_RESOL4505_21) : all[0];
  }
};

// Pins the whole record of the simplest voucher; the later tests look at single fields and lean on
// this one for the values that a field has when nothing touches it.
TEST_F(PreventionRevised, TheNameTheAnswerAndTheNewRecord) {
  lay({voucher_of("017000001")});
  const Response r = build();
  const ErrorPage page = error_page(r.body);
  // The checks below read the parsed page, so an answer that cannot be parsed ends the test here
  // and prints the raw body.
  ASSERT_TRUE(page.parsed) << r.body;
  EXPECT_EQ(page.statuscode, "00");
  // The answer gives the path from PROG on, with forward slashes and without the \\DEMO\DATOS in
  // front that kWork has.
  EXPECT_EQ(page.datosrecibidos, "/PROG/DATOS/RS20240323456-21.DAT");
  EXPECT_EQ(page.programa_id, "prevention-report-revised");
  const std::vector<Record> all = rows();
  ASSERT_EQ(all.size(), 1u);

  // The record of a woman of 34 whose prevention consultation says nothing
  // more: every other field at its initial value, the reserve blank.
  Record expected(rec::ARCHIVO_RESOL4505_21);
  // Clearing comes before initialising and before the puts below, so that the values these set are
  // the ones that stand.
  expected.clear();
  expected.initialize();
  // The ages come from two sources: A033 is copied from the voucher of 5 March, A034 is reckoned
  // at the period's end from the birth on 15 March 1990. The entity and regime appear twice, once
  // inside the key and once as fields of their own.
  for (auto [field, value] : std::initializer_list<std::pair<Field, std::string_view>>{
           {w::SUCURSAL, "00"}, {w::ID, kAna}, {w::EPS_LLAVE, "EPS001"}, {w::SUBS_LLAVE, "1"},
           {w::SUCURSAL_EPS, "00"}, {w::EPS, "EPS001"}, {w::SUBS_CONSEC, "1"}, {w::CONSENC, "000001"},
           {w::GESTACION, "21"}, {w::SINTO_RESP, "21"}, {w::TABAQUISMO, "99"}, {w::LEPRA, "21"},
           {w::NUTRICION, "03"}, {w::ENF_MENTAL, "21"}, {w::CANCER_CERVIX, "02"}, {w::PAIS, "170"},
           {w::FECHA_CONS_INTEG, "20240305"}, {w::FECHA_EXAM_TSH_NEON, "18450101"},
           {w::FECHA_COLPOSCOD, "18450101"}, {w::FECHA_MAMOGRAF, "18450101"}, {w::FECHA_BIOP_SENO, "18450101"},
           {w::EDAD_ATENCION, "A033"}, {w::EDAD_CORTE, "A034"}, {w::CIUDAD, "05001"}})
    expected.put(field, value);
  // Comparing the bytes also covers the fields not listed above: one that the build fills by
  // mistake fails here even though no line names it.
  EXPECT_EQ(all[0].bytes(), expected.bytes());
}

TEST_F(PreventionRevised, NumberingAndTheKeys) {
  // Seven vouchers leave five records. Numbers run within branch, entity and regime, in the order
  // in which patients first appear: under EPS001 Ana gets 1 and Lola 2, under EPS002 Ana gets 1
  // and Beto 2, and the city 05001 starts again at 1 with Lola. Vouchers 3 and 7 meet a record
  // that already exists and use up no number.
  lay({voucher_of("017000001"), voucher_of("017000002", {}, kLola),
       voucher_of("017000003", age("A034")),                         // the same record: no number, ages kept
       voucher_of("017000004", put(f::NIT, "0800333444")),           // group 23: regime 2, a group of its own
       voucher_of("017000005", put(f::NIT, "0800333444"), kBeto),
       voucher_of("017000006", put(f::NIT, "0800555666"), kLola),    // group 31: the patient's city
       voucher_of("027000001", {}, kLola)});                         // branch 02, not split: the same record
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  // Listed by LLAVE, so Ana's two records come first and Lola's city record stands before her
  // EPS001 one, although the latter was created earlier.
  EXPECT_EQ(keys(), (std::vector<std::string>{
                        "00" + kAna + "EPS0011|00EPS0011000001", "00" + kAna + "EPS0022|00EPS0022000001",
                        "00" + kBeto + "EPS0022|00EPS0022000002", "00" + kLola + "05001 1|0005001 1000001",
                        "00" + kLola + "EPS0011|00EPS0011000002"}));
  EXPECT_EQ(rows()[0].str(w::EDAD_ATENCION), "A033") << "the creating voucher's age stays";

  // Split by branch: branch 02 numbers a group of its own.
  ASSERT_EQ(error_page(build("20240301", "20240331", "S").body).statuscode, "00");
  // The same vouchers now give one record more: Lola's voucher of branch 02 no longer folds into
  // her record of branch 00. It sorts last and takes number 1 in its own group instead of sharing
  // number 2.
  EXPECT_EQ(keys().size(), 6u);
  EXPECT_EQ(keys()[5], "02" + kLola + "EPS0011|02EPS0011000001");
}

// A payer that is not on file leaves nothing of the payer read before it:
// the patient's insurer decides, in regime 1.
TEST_F(PreventionRevised, AMissingPayerKeepsNothingOfThePreviousOne) {
  // The order matters: the payer on file is read first and the unknown one second. Were the first
  // one's data still in place, Ana would get EPS0022 instead of EPS7771.
  lay({voucher_of("017000001", put(f::NIT, "0800333444"), kLola), voucher_of("017000002", put(f::NIT, "0800999999"))});
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  EXPECT_EQ(keys(), (std::vector<std::string>{"00" + kAna + "EPS7771|00EPS7771000001",
                                              "00" + kLola + "EPS0022|00EPS0022000001"}));
}

// Which class-4 vouchers (lines 1 and 2 neither prevention nor delivery) the
// build admits.
TEST_F(PreventionRevised, TheAdmission) {
  const Change plain = line(1, "890301");
  // `patients` is compared with the text that admitted() returns, so it holds the last five digits
  // of the identification.
  struct Case {
    const char* what;
    Record voucher;
    std::string patients;  // "" dropped
  };
  const std::vector<Case> cases = {
      {"a plain consultation", voucher_of("045000001", plain), ""},
      {"a prevention voucher", voucher_of("077000001", plain), "11111"},
      {"a patient not on file", voucher_of("077000001", plain, "000000000099999"), ""},
      {"entry 2 and cause 11", voucher_of("045000001", all({plain, put(f::PUERTA_ESTAD, "2"), put(f::CAUSA_ESTAD, "11")})),
       "11111"},
      {"entry 1 and cause 11", voucher_of("045000001", all({plain, put(f::PUERTA_ESTAD, "1"), put(f::CAUSA_ESTAD, "11")})),
       ""},
      {"cause 9 as \"09\"", voucher_of("045000001", all({plain, put(f::PUERTA_ESTAD, "2"), put(f::CAUSA_ESTAD, "09")})),
       "11111"},
      {"cause 9 as \"9 \"", voucher_of("045000001", all({plain, put(f::PUERTA_ESTAD, "2"), put(f::CAUSA_ESTAD, "9 ")})),
       "11111"},
      {"cause 15", voucher_of("045000001", all({plain, put(f::PUERTA_ESTAD, "2"), put(f::CAUSA_ESTAD, "15")})), ""},
      {"mental illness marked", voucher_of("045000001", all({plain, put(f::ENFER_MENTAL, "S")})), "11111"},
      {"a delivery in class 1", voucher_of("011000001", line(1, "735300")), "11111"},
      {"a delivery in class 5", voucher_of("055000001", line(1, "735300")), ""},
      {"a dental consultation on line 2", voucher_of("045000001", all({plain, line(2, "890303")})), "11111"},
      {"psychotherapy on line 2 only", voucher_of("045000001", all({plain, line(2, "943102")})), ""},
      {"a sterilisation", voucher_of("045000001", line(1, "663100")), "11111"},
      {"visual acuity measured", voucher_of("045000001", all({plain, put(f::AGUD_VISUAL_OD_1, "020")})), "11111"},
      {"pregnant under specialty 341",
       voucher_of("045000001", all({plain, put(f::EMBAR_ESTAD, "2"), put(f::ESPEC_ELAB, "341")})), "11111"},
      {"sexual violence as diagnosis 3", voucher_of("045000001", all({plain, diagnosis(3, "T742")})), ""},
      {"syphilis A539 at entry 10",
       voucher_of("045000001", all({line(1, "890302"), put(f::ESPEC_ELAB, "551"), diagnosis(10, "A539")})), "11111"},
      {"A839 is no syphilis",
       voucher_of("045000001", all({line(1, "890302"), put(f::ESPEC_ELAB, "551"), diagnosis(1, "A839")})), ""},
      {"hypothyroidism E031",
       voucher_of("045000001", all({line(1, "890602"), put(f::ESPEC_ELAB, "550"), diagnosis(4, "E031")})), "11111"},
      {"pregnancy hypertension is no hypothyroidism",
       voucher_of("045000001", all({line(1, "890602"), put(f::ESPEC_ELAB, "550"), diagnosis(1, "O13X")})), ""},
      {"a cytology of a woman of 11", voucher_of("042000001", all({line(1, "898001"), age("A011")}), kNina), "77777"},
      {"a cytology of a woman of 10", voucher_of("042000001", all({line(1, "898001"), age("A010")}), kNina), ""},
      {"a smear of a man", voucher_of("042000001", all({plain, line(3, "901101")}), kBeto), "22222"},
      {"a mammography at 34", voucher_of("043000001", all({line(1, "876802"), age("A034")})), ""},
      {"a mammography at 35", voucher_of("043000001", all({line(1, "876802"), age("A035")})), "11111"},
      {"a contraceptive article", voucher_of("040000001", drug(7, "CON0101")), "11111"},
      {"a fourteen-character article", voucher_of("040000001", drug(2, "G03FA01TNPOA01")), "11111"},
      {"a supplement", voucher_of("040000001", drug(30, "B03AA070101")), "11111"},
      {"a supplement on line 31", voucher_of("040000001", drug(31, "B03AA070101")), ""},
      {"lines 1 to 3 without group", voucher_of("077000001", all({line(1, ""), line(4, "890201")})), ""},
  };
  // Each case lays its one voucher and runs a full build. EXPECT lets the remaining cases run
  // after a failure, and the text names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(admitted({c.voucher}), c.patients) << c.what;
}

// One record's field after the vouchers of one patient, in scan order.
struct FieldCase {
  const char* what;
  // Two vouchers in one case show what the second does to a field the first has set: keep it,
  // replace it or take it back.
  std::vector<Record> vouchers;
  Field field;
  // The whole stored field, leading zeros included: an LDL of 123 is "000000000123".
  std::string value;
};

// The builder comes in as a function because row_after() is a protected member of the fixture, out
// of reach for a free function. A lambda written in the test body may call it.
void expect_fields(const std::vector<FieldCase>& cases, const std::function<Record(const std::vector<Record>&)>& row) {
  for (const FieldCase& c : cases) EXPECT_EQ(row(c.vouchers).str(c.field), c.value) << c.what;
}

TEST_F(PreventionRevised, TheFirstIndicators) {
  // State "2" on the voucher becomes "01" in the report, but only where a pregnancy applies: the
  // same change gives "00" for Beto and for Lola at 74.
  const Change pregnant = put(f::EMBAR_ESTAD, "2");
  // A diagnosis code counts for syphilis or hypothyroidism here together with this type. The case
  // with type "1" has Eva end at "02", not "01".
  const Change confirmed = put(f::TIP_DIAG_ESTAD, "2");
  // The two-voucher cases differ on purpose. A pregnancy stays "01" over a voucher that gives no
  // state, and respiratory symptoms stay "01" over a later "N", but the syphilis mark of a
  // pregnancy goes back to "00" once a later voucher says state "4". The Mini-Mental cut-off lies
  // between 21, which gives "04", and 22, which gives "05".
  const std::vector<FieldCase> cases = {
      {"a pregnant woman", {voucher_of("077000001", pregnant)}, w::GESTACION, "01"},
      {"not pregnant with a consultation line", {voucher_of("077000001", put(f::EMBAR_ESTAD, "4"))}, w::GESTACION, "02"},
      {"a pregnancy kept over a state not given",
       {voucher_of("077000001", pregnant), voucher_of("077000002", {}, kAna, "20240306")}, w::GESTACION, "01"},
      {"a man", {voucher_of("077000001", pregnant, kBeto)}, w::GESTACION, "00"},
      {"a woman of 74", {voucher_of("077000001", pregnant, kLola)}, w::GESTACION, "00"},
      {"syphilis of a pregnant woman",
       {voucher_of("077000001", all({pregnant, confirmed, diagnosis(5, "A503")}))}, w::SIFILIS, "01"},
      {"congenital syphilis", {voucher_of("077000001", all({age("D004"), confirmed, diagnosis(7, "A500")}), kEva)},
       w::SIFILIS, "02"},
      {"A839 is no syphilis", {voucher_of("077000001", all({age("D004"), confirmed, diagnosis(1, "A839")}), kEva)},
       w::SIFILIS, "03"},
      {"not pregnant after syphilis",
       {voucher_of("077000001", all({pregnant, confirmed, diagnosis(1, "A530")})),
        voucher_of("077000002", put(f::EMBAR_ESTAD, "4"), kAna, "20240306")},
       w::SIFILIS, "00"},
      {"a Mini-Mental at the cut-off", {voucher_of("077000001", put(f::CALC_MSNE_FIN, "21"), kLola)}, w::MINIMENTAL,
       "04"},
      {"a Mini-Mental above it", {voucher_of("077000001", put(f::CALC_MSNE_FIN, "22"), kLola)}, w::MINIMENTAL, "05"},
      {"a congenital hypothyroidism", {voucher_of("077000001", all({confirmed, diagnosis(2, "E031")}), kEva)},
       w::HIPOTIR, "01"},
      {"O10 to O16 mark no hypothyroidism", {voucher_of("077000001", all({confirmed, diagnosis(1, "O149")}), kEva)},
       w::HIPOTIR, "02"},
      {"a diagnosis type 1", {voucher_of("077000001", put(f::TIP_DIAG_ESTAD, "1"), kEva)}, w::HIPOTIR, "02"},
      {"respiratory symptoms", {voucher_of("077000001", put(f::SINTOM_RESPI, "S"))}, w::SINTO_RESP, "01"},
      {"\"01\" never undone by \"N\"",
       {voucher_of("077000001", put(f::SINTOM_RESPI, "S")),
        voucher_of("077000002", put(f::SINTOM_RESPI, "N"), kAna, "20240306")},
       w::SINTO_RESP, "01"},
      {"leprosy \"N\"", {voucher_of("077000001", put(f::SINTOM_PIEL, "N"))}, w::LEPRA, "03"},
  };
  expect_fields(cases, [](const std::vector<Record>& v) { return row_after(v); });
}

// The neonatal TSH flag of the history folio of the service date, for a
// confirmed diagnosis without hypothyroidism and purpose 04; a folio found
// for one infant does not decide the next one's.
TEST_F(PreventionRevised, TheHypothyroidismFlagOfTheHistory) {
  // Builds one history folio. The folio number is fixed, since the cases vary just the patient,
  // the date and the flag.
  auto folio = [](std::string patient, std::string date, std::string flag) {
    Record r(rec::HISTORIA_CLINICA);
    r.initialize();
    r.put(h::ID_PACIENTE, patient);
    r.put(h::FOLIO, "01000001");
    r.put(h::DATE, date);
    r.put(h::TSH_FLAG, flag);
    return std::string(r.bytes());
  };
  // Nina becomes an infant born on 1 January 2024, so that both patients go through the neonatal
  // check and differ in one thing: whether a folio exists.
  people({{kNina, put(pa::NACIM, "20240101")}});
  // Type "3" serves as a confirmed diagnosis, and purpose "04" is the other half of the condition.
  // No diagnosis code is put, so neither infant has a hypothyroidism code.
  const Change screening = all({put(f::TIP_DIAG_ESTAD, "3"), put(f::FINALID_ESTAD, "04")});
  // The folio has the date of Eva's service, 5 March, and flag "2", which should become "01" in
  // the report. Nina gets none.
  write_records(kFolios, rec::HISTORIA_CLINICA, {folio(kEva, "20240305", "2")});
  // Eva's voucher comes first, so a folio left over from her search would show up in Nina's record
  // as "01" instead of "21".
  lay({voucher_of("077000001", screening, kEva), voucher_of("077000002", screening, kNina)});
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  std::string both;
  for (const Record& row : rows()) both += row.str(w::ID).substr(10) + "=" + row.str(w::HIPOTIR) + " ";
  EXPECT_EQ(both, "44444=01 77777=21 ");

  // The vouchers stay as they are and just the folio file goes. The build then ends with an error
  // instead of taking it as "no folio found", and the page names the routine that failed, not the
  // report.
  remove_file(kFolios);
  const ErrorPage page = error_page(build().body);
  EXPECT_EQ(page.statuscode, "KQ-2");
  EXPECT_EQ(page.datosrecibidos.substr(0, 5), "35 - ") << page.datosrecibidos;
  EXPECT_EQ(page.programa_id, "consult-billing-batch-TSH");
}

TEST_F(PreventionRevised, WeightHeightAndNutrition) {
  // The voucher holds the weight in tenths of a kilogram and the report in hundredths: "0705" is
  // 70.5 kg and becomes "07050". The height is in whole centimetres.
  const Change measured = all({put(f::PESO, "0705"), put(f::TALLA, "170")});
  // The index is weight over height in metres squared, with the decimals cut off: 70.5 / 2.89 is
  // 24.39, stored as "024". 99.9 kg at 10 cm gives 9990, of which the last three digits "990"
  // stay. 86.7 / 2.89 is exactly 30, the lowest index tested as obesity. In the last two cases
  // both vouchers have the same date: the second weight replaces the first, 60.0 kg as "06000",
  // while the height stays at 170 and does not become 160.
  const std::vector<FieldCase> cases = {
      {"70.5 kg", {voucher_of("077000001", measured)}, w::PESO, "07050"},
      {"the index of 70.5 kg and 170 cm", {voucher_of("077000001", measured)}, w::IMC, "024"},
      {"99.9 kg and 10 cm keep three digits",
       {voucher_of("077000001", all({put(f::PESO, "0999"), put(f::TALLA, "010")}))}, w::IMC, "990"},
      {"a height without weight is not taken", {voucher_of("077000001", put(f::TALLA, "165"))}, w::TALLA, "000"},
      {"an index of 30: obesity", {voucher_of("077000001", all({put(f::PESO, "0867"), put(f::TALLA, "170")}))},
       w::NUTRICION, "01"},
      {"an obesity code after a malnutrition one",
       {voucher_of("077000001", all({measured, diagnosis(1, "E440"), diagnosis(2, "E669")}))}, w::NUTRICION, "01"},
      {"a malnutrition code", {voucher_of("077000001", all({measured, diagnosis(3, "E43X")}))}, w::NUTRICION, "02"},
      {"a girl of 12 without a weight", {voucher_of("077000001", age("A012"), kNina)}, w::NUTRICION, "21"},
      {"the same day: the second weight, the first height",
       {voucher_of("077000001", measured), voucher_of("077000002", all({put(f::PESO, "0600"), put(f::TALLA, "160")}))},
       w::PESO, "06000"},
      {"the same day: the first height",
       {voucher_of("077000001", measured), voucher_of("077000002", all({put(f::PESO, "0600"), put(f::TALLA, "160")}))},
       w::TALLA, "170"},
  };
  expect_fields(cases, [](const std::vector<Record>& v) { return row_after(v); });
}

TEST_F(PreventionRevised, CervixMindVisionDeliveryAndScales) {
  // Eva is four days old by her birth date, so the ages M005, M010 and M015 can come only from the
  // voucher, and the dose and scale cases depend on it. The delivery date is the discharge of 7
  // March, not the service date of 5 March. Where something cannot apply to a man the field gets a
  // fixed value: "00" for the cervix, 18450101 for the delivery attention.
  const std::vector<FieldCase> cases = {
      {"a cervical cancer", {voucher_of("077000001", diagnosis(6, "C55X"))}, w::CANCER_CERVIX, "01"},
      {"a man has no cervix", {voucher_of("077000001", diagnosis(1, "C530"), kBeto)}, w::CANCER_CERVIX, "00"},
      {"mental illness \"N\"", {voucher_of("077000001", put(f::ENFER_MENTAL, "N"))}, w::ENF_MENTAL, "07"},
      {"20/40", {voucher_of("077000001", all({put(f::AGUD_VISUAL_OI_1, "020"), put(f::AGUD_VISUAL_OI_2, "040")}))},
       w::AGUD_VIS_LEJ_OI, "04"},
      {"30/50", {voucher_of("077000001", all({put(f::AGUD_VISUAL_OD_1, "030"), put(f::AGUD_VISUAL_OD_2, "050")}))},
       w::AGUD_VIS_LEJ_OD, "05"},
      {"the probable delivery date",
       {voucher_of("077000001", all({put(f::EMBAR_ESTAD, "1"), put(f::FECHA_PARTO_FUR, "20240901")}))},
       w::FECHA_APRO_PARTO, "20240901"},
      {"gestational risk", {voucher_of("077000001", all({put(f::EMBAR_ESTAD, "1"), put(f::GEST_RIESG, "S")}))},
       w::RIESG_GEST, "04"},
      {"VALE of a girl of 12", {voucher_of("077000001", put(f::CALC_VALE, "4"), kNina)}, w::RESULT_VALE, "04"},
      {"pneumococcus, dose suffix \" 2\"", {voucher_of("077000001", all({age("M010"), line(3, "993106 2")}), kEva)},
       w::NEUMOCO, "02"},
      {"pneumococcus without suffix at M005",
       {voucher_of("077000001", all({age("M005"), line(2, "993106")}), kEva)}, w::NEUMOCO, "02"},
      {"gross motor 36 at days", {voucher_of("077000001", all({age("D020"), put(f::PT_TIPICA_MG, "036")}), kEva)},
       w::ESCALA_MOT_GRU, "04"},
      {"fine motor 46 at 15 months: no middle",
       {voucher_of("077000001", all({age("M015"), put(f::PT_TIPICA_MF, "046")}), kEva)}, w::ESCALA_MOT_FIN, "05"},
      {"an age under 8 years in months",
       {voucher_of("077000001", all({age("A000"), put(f::PT_TIPICA_PS, "030")}), kEva, "20240315")},
       w::ESCALA_PER_SOC, "03"},
      {"the delivery date", {voucher_of("017000001", all({line(1, "735300"), put(f::FECHA_SAL_ESTAD, "20240307")}))},
       w::FECHA_SALI_PARTO, "20240307"},
      {"after a delivery: not pregnant", {voucher_of("017000001", all({line(1, "735300"), put(f::EMBAR_ESTAD, "3")}))},
       w::GESTACION, "02"},
      {"a man's delivery attention", {voucher_of("077000001", {}, kBeto)}, w::FECHA_ATEN_PARTO, "18450101"},
  };
  expect_fields(cases, [](const std::vector<Record>& v) { return row_after(v); });
}

TEST_F(PreventionRevised, PlanningPrenatalAndSupplements) {
  const Change pregnant = put(f::EMBAR_ESTAD, "2");
  const std::vector<FieldCase> cases = {
      {"no counselling line in the third trimester", {voucher_of("077000001", put(f::EMBAR_ESTAD, "3"))},
       w::FECHA_CONS_LACTA, "18000101"},
      {"counselling 99020103", {voucher_of("077000001", line(10, "99020103"))}, w::FECHA_CONS_LACTA, "20240305"},
      {"a man's counselling", {voucher_of("077000001", {}, kBeto)}, w::FECHA_CONS_LACTA, "18450101"},
      {"planning of a woman of 74", {voucher_of("077000001", age("A074"), kLola)}, w::FECHA_1ER_PLA_FAMILIAR,
       "18450101"},
      {"the method captured with purpose 03", {voucher_of("077000001", all({put(f::FINALID_ESTAD, "03"), put(f::PLANIFIC, "7")}))},
       w::SUMIN_ANTICOCEP, "03"},
      {"an implant procedure last wins",
       {voucher_of("047000001", all({line(1, "663100"), line(2, "861801")}))}, w::SUMIN_ANTICOCEP, "03"},
      {"a dispensed contraceptive", {voucher_of("040000001", drug(1, "G03AC060201"))}, w::SUMIN_ANTICOCEP, "07"},
      {"a first prenatal control",
       {voucher_of("077000001", all({pregnant, put(f::FINALID_ESTAD, "06")}))}, w::FECHA_1ER_CNT_PRENATAL, "20240305"},
      {"a later control",
       {voucher_of("077000001", all({line(1, "890301"), pregnant, put(f::FINALID_ESTAD, "06")}), kAna, "20240320"),
        voucher_of("077000002", all({line(1, "890301"), pregnant, put(f::FINALID_ESTAD, "06")}), kAna, "20240321")},
       w::FECHA_ULT_CNT_PRENATAL, "20240321"},
      {"Z717 is no control",
       {voucher_of("077000001", all({pregnant, put(f::FINALID_ESTAD, "06"), diagnosis(1, "Z717")}))},
       w::FECHA_1ER_CNT_PRENATAL, "00000000"},
      {"vitamin A at 2 years", {voucher_of("070000001", all({age("A002"), drug(3, "A11CA010101")}), kEva)},
       w::SUMIN_VITA_A_NINO, "01"},
  };
  expect_fields(cases, [](const std::vector<Record>& v) { return row_after(v); });
}

TEST_F(PreventionRevised, TestsAndScreenings) {
  // Results on a line have one decimal place. The lipids lose it and are filled to twelve digits,
  // so "1237" becomes 123 and "0456" becomes 45, while haemoglobin and creatinine keep their four
  // digits as they are. Other tests take the interpretation mark instead, and the width follows
  // the field: '2' is "02" for a syphilis serology but "002" for a mammography. For smears the
  // first result holds: "04" from mark '5' is not replaced by the '1' of the next day. An age
  // outside the range leaves the date at 00000000 although the line is there.
  const std::vector<FieldCase> cases = {
      {"occult blood 5.0 of a woman of 74", {voucher_of("077000001", line(20, "907008", "0050"), kLola)},
       w::RESUL_SANG_HECES, "05"},
      {"occult blood at 34 is not looked for", {voucher_of("077000001", line(2, "907008", "0050"))},
       w::FECHA_SANGRE_HECES, "00000000"},
      {"an LDL result", {voucher_of("077000001", line(3, "903816", "1237"))}, w::RESULT_LDL, "000000000123"},
      {"a PSA of a man of 40 is not looked for", {voucher_of("077000001", line(1, "906610", "0040"), kBeto)},
       w::FECHA_TOMA_PSA, "00000000"},
      {"condoms", {voucher_of("070000001", all({drug(4, "PRES0002"), [](Record& r) { r.set(f::CANT(4), 12); }}))},
       w::PRESER_ENTR_VIH, "012"},
      {"a syphilis serology 906916-01", {voucher_of("077000001", line(2, "906916-01", "0000", '2'))},
       w::RESUL_SEROL_SIFIL, "02"},
      {"an HIV test", {voucher_of("077000001", line(1, "906249", "0000", '8'))}, w::FECHA_EXAM_VIH, "20240305"},
      {"a newborn TSH on line 25", {voucher_of("077000001", all({age("D004"), line(25, "904904", "0000", '1')}), kEva)},
       w::RESUL_EXAM_TSH_NEON, "01"},
      {"a cytology date", {voucher_of("077000001", line(2, "892901"))}, w::FECHA_CITOL, "20240305"},
      {"a man's cytology", {voucher_of("077000001", {}, kBeto)}, w::FECHA_CITOL, "18450101"},
      {"a colposcopy", {voucher_of("077000001", line(4, "702201"))}, w::FECHA_COLPOSCOD, "20240305"},
      {"a biopsy 898101", {voucher_of("077000001", line(1, "898101", "0000", '4'))}, w::RESULT_BIOP_CERV, "004"},
      {"904902 dates no biopsy", {voucher_of("077000001", line(1, "904902", "0000", '4'))}, w::FECHA_BIOP_CERV,
       "00000000"},
      {"a mammography at 35", {voucher_of("073000001", all({age("A035"), line(1, "876802", "0000", '2')}))},
       w::RESUL_MAMOGRAF, "002"},
      {"the dental index", {voucher_of("077000001", put(f::VAR_COP, "010203040528"))}, w::COD_X_PERSONA,
       "010203040528"},
      {"a haemoglobin of a girl of 12", {voucher_of("077000001", all({age("A012"), line(2, "902207", "0125")}), kNina)},
       w::RESUL_HEMOGLO, "0125"},
      {"a glycaemia of a child of 9 months", {voucher_of("077000001", age("M009"), kEva)}, w::FECHA_TOMA_GLICEM,
       "18450101"},
      {"a creatinine", {voucher_of("077000001", line(1, "903895", "0012"))}, w::RESUL_CREATININA, "0012"},
      {"an HDL on line 20", {voucher_of("077000001", line(20, "903815", "0456"))}, w::RESULT_HDL, "000000000045"},
      {"the first smear stays",
       {voucher_of("077000001", line(1, "901101", "0000", '5')), voucher_of("077000002", line(1, "901101", "0000", '1'), kAna, "20240306")},
       w::RESUL_BACILOSCO, "04"},
      {"a triglyceride", {voucher_of("077000001", line(15, "903868", "1500"))}, w::RESULT_TRIGLIC, "000000000150"},
  };
  expect_fields(cases, [](const std::vector<Record>& v) { return row_after(v); });
}

// An examination line without a result: consult-billing-batch-EXA reads it
// from the evolution notes (kind "1", from three months before the voucher)
// into the line and the voucher file.
// Lola's evolution note of 5 December 2023 with an occult-blood result "2".
void lay_occult_blood_note() {
  // The date is exactly three months before the default service date of 5 March 2024, so the note
  // lies on the first day of the window.
  Record note(rec::EVOLUCION_HISTORIA);
  note.initialize();
  note.put(e::ID_PACIENTE, kLola);
  note.put(e::DATE, "20231205");
  note.put(e::TYPE, "1");
  // The code is padded to the 13 places of the field. It sits in position 3, not 1, so the search
  // must go through the positions of the note.
  note.put(e::order_item(3), fit("907008", 13));
  // Same position as the code above: the interpretation belongs to the order item with the same
  // index.
  note.put(e::result_interpretation(3), "2");
  // The note goes into the file for 2023, the year of its own date, although the voucher it serves
  // is from 2024.
  write_records(evolution_file("23"), rec::EVOLUCION_HISTORIA, {std::string(note.bytes())});
}

TEST_F(PreventionRevised, AnExaminationResultFromTheEvolutionNotes) {
  // Window from 5 December 2023: the notes of 2023, then of the current year.
  lay_occult_blood_note();
  const Record row = row_after({voucher_of("077000001", line(2, "907008"), kLola)});
  // The note's "2" is written to the voucher as "0040", that is 4.0, and from there reaches the
  // report as "04", just as "0050" gives "05" on a line with its own result.
  EXPECT_EQ(row.str(w::RESUL_SANG_HECES), "04");
  // The date reported is that of the voucher, not the 5 December of the note.
  EXPECT_EQ(row.str(w::FECHA_SANGRE_HECES), "20240305");
  // Read back from disk, because the routine changes the voucher file itself and not just the copy
  // that the build works on.
  const std::vector<Record> vouchers = records_in(voucher_file('7'), rec::FACTURA_SERVICIOS);
  ASSERT_EQ(vouchers.size(), 1u);
  EXPECT_EQ(vouchers[0].str(f::VLR_RESUL(2)), "0040") << "the voucher keeps the result";

  // A missing evolution file of the window's year is a failure of the routine.
  remove_file(evolution_file("23"));
  // The voucher is laid afresh because the first build has stored a result in it. With that result
  // on the line there would be no search, and the removed file would go unnoticed.
  lay({voucher_of("077000001", line(2, "907008"), kLola)});
  const ErrorPage page = error_page(build().body);
  EXPECT_EQ(page.statuscode, "KQ-2");
  EXPECT_EQ(page.datosrecibidos.substr(0, 5), "35 - ") << page.datosrecibidos;
  EXPECT_EQ(page.programa_id, "consult-billing-batch-EXA");
}

// A voucher that the examination routine rewrites does not disturb the
// scan of its class file: the vouchers after it are still read.
TEST_F(PreventionRevised, ARewrittenVoucherLeavesTheScanGoing) {
  lay_occult_blood_note();
  // The windows of the first two vouchers open on 4 and 5 December, so the note of 5 December lies
  // in both and both are rewritten. Ana's voucher comes after them and shows that the scan went
  // on.
  lay({voucher_of("077000001", line(2, "907008"), kLola, "20240304"),
       voucher_of("077000002", line(2, "907008"), kLola, "20240305"),
       voucher_of("077000003", {}, kAna, "20240307")});
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  std::string out;
  for (const Record& row : rows())
    out += row.str(w::ID).substr(10) + "=" + row.str(w::FECHA_SANGRE_HECES) + "/" + row.str(w::RESUL_SANG_HECES) + " ";
  // Ana's record exists, though without an examination, which is the proof that the third voucher
  // was read. Lola's has the date of her second voucher, since the later one replaces the date of
  // 4 March.
  EXPECT_EQ(out, "11111=00000000/00 66666=20240305/04 ");
  const std::vector<Record> vouchers = records_in(voucher_file('7'), rec::FACTURA_SERVICIOS);
  // Still three vouchers: a rewrite replaces the record in place and adds none.
  ASSERT_EQ(vouchers.size(), 3u);
  EXPECT_EQ(vouchers[0].str(f::VLR_RESUL(2)), "0040");
  EXPECT_EQ(vouchers[1].str(f::VLR_RESUL(2)), "0040");
}

// The weight and length of a newborn of the month before: for a January
// service, December of the year before.
TEST_F(PreventionRevised, TheBirthOfTheMonthBefore) {
  // Moves Eva's birth to 20 December 2023, so that her service of 3 January 2024 falls in the
  // month after it and in another year.
  people({{kEva, put(pa::NACIM, "20231220")}});
  auto birth = [](std::string key, std::string date, std::string grams) {
    // The number in the birth record is Eva's shifted by one place: a zero, then her first 14
    // digits, so 000000000044444 turns into 000000000004444. The build still has to match it to
    // her.
    return prevention_build::birth(key, "0" + kEva.substr(0, 14), date, grams, "49");
  };
  write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {birth("000000001", "20231220", "3250")});
  lay({voucher_of("077000001", all({age("D004"), line(1, "904903", "0000", '1')}), kEva, "20240103")});
  ASSERT_EQ(error_page(build("20240101", "20240131").body).statuscode, "00");
  // rows() reads the March file, so the January report is opened here by its own name.
  const std::vector<Record> all = records_in("\\\\DEMO\\DATOS\\PROG\\DATOS\\RS20240123456-21.DAT",
                                             rec::ARCHIVO_RESOL4505_21);
  ASSERT_EQ(all.size(), 1u);
  // 3250 grams are 3.25 kg, held in hundredths as "00325". The length of 49 cm is filled to "049".
  // The voucher has neither, so both can come only from the birth record.
  EXPECT_EQ(all[0].str(w::PESO), "00325");
  EXPECT_EQ(all[0].str(w::TALLA), "049");
  // The weight is dated with the service, not with the birth on 20 December.
  EXPECT_EQ(all[0].str(w::FECHA_PESO), "20240103");
}

// The table laid by SetUp is empty and that is enough for the other tests; here the file is gone.
// The voucher is of a pregnant woman, and the failure stops the build with the name of the file
// and of the routine that wanted it.
TEST_F(PreventionRevised, AGrowthTableMissingEndsTheBuild) {
  remove_file(kGrowth);
  lay({voucher_of("077000001", put(f::EMBAR_ESTAD, "2"))});
  const ErrorPage page = error_page(build().body);
  EXPECT_EQ(page.statuscode, "KQ-2");
  EXPECT_EQ(page.datosrecibidos.substr(0, 5), "35 - ") << page.datosrecibidos;
  EXPECT_NE(page.datosrecibidos.find("KQ-TABOMS.DAT"), std::string::npos) << page.datosrecibidos;
  EXPECT_EQ(page.programa_id, "MAT-DESA");
}

// The web configuration missing, or its user item blank: "Falta configurar
// usuarios", and the missing file is not made.
TEST_F(PreventionRevised, AWebConfigurationMissingOrBlank) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  // Kept in memory so that the file can be put back at the end of the test.
  const std::vector<Record> config = records_in(usunet, rec::ARCHIVO_USUNET);
  ASSERT_EQ(config.size(), 1u);
  // A copy, so that config[0] still holds the original values for the last line.
  Record blank = config[0];
  blank.put(rec::usunet::USUARIO, "");
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(blank.bytes())});
  expect_error_page(build(), "KQ-2", "Falta configurar usuarios", "prevention-report-revised");
  remove_file(usunet);
  expect_error_page(build(), "KQ-2", "Falta configurar usuarios", "prevention-report-revised");
  // Checks that the build did not create the configuration on its own when it failed to find it.
  EXPECT_TRUE(records_in(usunet, rec::ARCHIVO_USUNET).empty()) << "nothing is made";
  // This fixture's own SetUp does not lay this file, so the test restores what it blanked and
  // removed.
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(config[0].bytes())});
}

// A telehealth voucher (class 7, unit 63) takes its pregnancy state from a
// pregnancy-supervision diagnosis when "telesalud" is "S" (upper case only).
TEST_F(PreventionRevised, TheTelehealthPurpose) {
  // The voucher gives no pregnancy state, so an "01" can come only from the diagnosis Z33X by way
  // of the telehealth rule.
  lay({voucher_of("077000001", all({put(f::UNSERV, "63"), diagnosis(1, "Z33X")}))});
  // The vouchers stay laid and each pass builds the same report again. A lower-case "s" acts like
  // "N": both leave "21", the value of a woman whose state is not given.
  for (auto [flag, gestacion] : {std::pair{"S", "01"}, {"s", "21"}, {"N", "21"}}) {
    ASSERT_EQ(error_page(build("20240301", "20240331", "N", flag).body).statuscode, "00");
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].str(w::GESTACION), gestacion) << flag;
  }
}

TEST_F(PreventionRevised, NoVoucherFromThePeriodStartOn) {
  // 29 February is the day before the period starts, so no voucher is found from the start on and
  // the build answers "08".
  lay({voucher_of("017000001", {}, kAna, "20240229")});
  expect_error_page(build(), "KQ-2", "08", "prevention-report-revised");
  // With the start moved to 20 February the voucher is found, so "08" no longer applies. The
  // period ends before it starts, yet the build answers "00".
  ASSERT_EQ(error_page(build("20240220", "20240210").body).statuscode, "00");
  EXPECT_TRUE(rows().empty());
}

TEST_F(PreventionRevised, AMissingFileLeavesTheEarlierReport) {
  lay({voucher_of("017000001")});
  // Makes the report that the failing builds below must leave alone.
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  // The one voucher laid is not in this file, but the build needs it all the same.
  remove_file(voucher_file('5'));
  ErrorPage page = error_page(build().body);
  // A file that the report itself needs gives the bare status "35" with the path. A failure inside
  // a routine gives "KQ-2" instead, with "35 - " in the message.
  EXPECT_EQ(page.statuscode, "35");
  EXPECT_EQ(page.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT");
  EXPECT_EQ(rows().size(), 1u) << "the earlier report is intact";
  // Laid again, empty, so that the next failure can be due only to the births file.
  write_records(voucher_file('5'), rec::FACTURA_SERVICIOS, {});
  remove_file(kBirths);
  EXPECT_EQ(error_page(build().body).statuscode, "35");
  EXPECT_EQ(rows().size(), 1u);
}

// Sixty vouchers of sixty patients, half for each of two payers, are built twice at the same time
// under one file name. Mixed or doubled work would show as a wrong number of records or as gaps in
// the numbering.
TEST_F(PreventionRevised, TwoBuildsOfOneNameAtOnce) {
  std::vector<Record> many;
  for (int i = 1; i <= 30; ++i) many.push_back(voucher_of("077" + digits(i, 6)));
  for (int i = 1; i <= 30; ++i) many.push_back(voucher_of("077" + digits(100 + i, 6), put(f::NIT, "0800333444")));
  // Gives each voucher its own patient, from 000000000010000 to 000000000010059. With a shared
  // patient the vouchers of one payer would fold into a single record.
  for (size_t i = 0; i < many.size(); ++i) many[i].put(f::ID_HISTORIA, "0000000000" + digits(10000 + static_cast<long long>(i), 5));
  std::vector<std::string> patients;
  // Each identification needs a patient on file, as vouchers of unknown patients are dropped. This
  // replaces the five usual patients.
  for (const Record& v : many) {
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(pa::COD, v.get(f::ID_HISTORIA));
    p.put(pa::NACIM, "19900101");
    p.put(pa::SEXO, "F");
    p.put(pa::EPS, "EPS777");
    patients.push_back(std::string(p.bytes()));
  }
  // Keeps the file in ascending order, like the list in people().
  std::sort(patients.begin(), patients.end());
  write_records(kPatients, rec::ARCHIVO_PACIENTES, patients);
  lay(many);
  auto one = [] { return error_page(build().body).statuscode; };
  // launch::async makes both builds start on threads of their own. The default policy could defer
  // them until get(), and they would then run one after the other.
  std::future<std::string> a = std::async(std::launch::async, one), b = std::async(std::launch::async, one);
  // Both results are awaited before the file is read, so that no build is still writing to it.
  EXPECT_EQ(a.get(), "00");
  EXPECT_EQ(b.get(), "00");
  std::vector<std::string> numbers;
  for (const Record& r : rows()) numbers.push_back(r.str(w::LLAVE_ALT));
  // Sixty records, not 120: the file holds the work of one complete build, not the sum of two.
  ASSERT_EQ(numbers.size(), 60u);
  std::sort(numbers.begin(), numbers.end());
  // After sorting, places 0 to 29 belong to EPS001 and 30 to 59 to EPS002. For i = 1 these are
  // places 0 and 30, both with number 000001. A number that is doubled or left out shifts the rest
  // and fails.
  for (int i = 1; i <= 30; ++i) {
    EXPECT_EQ(numbers[static_cast<size_t>(i - 1)], "00EPS0011" + digits(i, 6));
    EXPECT_EQ(numbers[static_cast<size_t>(29 + i)], "00EPS0022" + digits(i, 6));
  }
}

// The installation whose vouchers take the patient's classification as
// branch, with the sites of its table when split by branch.
class PreventionRevisedClassification : public PreventionRevised {
 public:
  // Runs once before the tests of this suite and hides the function of the same name in the base,
  // so the setting holds for all tests here and not for those of the plain fixture.
  static void SetUpTestSuite() { start_build({{"r4505-classification-client", "900123456"}}); }
};

TEST_F(PreventionRevisedClassification, TheBranchesOfTheClassification) {
  // Three kinds of classification: blank, one that the table knows and one that it does not.
  people({{kAna, put(pa::CLASIF, "  ")}, {kBeto, put(pa::CLASIF, "CA")}, {kLola, put(pa::CLASIF, "ZZ")}});
  lay({voucher_of("017000001"), voucher_of("017000002", {}, kBeto), voucher_of("017000003", {}, kLola)});
  ASSERT_EQ(error_page(build("20240301", "20240331", "S").body).statuscode, "00");
  // The two keys take different forms of the branch. "CA" gives site 08 in LLAVE and CV in
  // LLAVE_ALT; a blank gives 01 and JL; the unknown "ZZ" gives 01 but keeps its own letters in the
  // other key. Beto comes last because 08 sorts after 01.
  EXPECT_EQ(keys(), (std::vector<std::string>{"01" + kAna + "EPS0011|JLEPS0011000001",
                                              "01" + kLola + "EPS0011|ZZEPS0011000001",
                                              "08" + kBeto + "EPS0011|CVEPS0011000001"}));
  ASSERT_EQ(error_page(build("20240301", "20240331", "N").body).statuscode, "00");
  EXPECT_EQ(keys()[0], "00" + kAna + "EPS0011|00EPS0011000001") << "not split: the company's branch";
}

// The classification replaces the voucher's branch for the keys only: the
// examination routine still finds the voucher by the key it was read with.
TEST_F(PreventionRevisedClassification, TheRoutinesGetTheVoucherAsRead) {
  lay_occult_blood_note();
  // Uses the same note and voucher as the plain installation and expects the same result, both in
  // the report and in the voucher file.
  const Record row = row_after({voucher_of("077000001", line(2, "907008"), kLola)});
  EXPECT_EQ(row.str(w::RESUL_SANG_HECES), "04");
  EXPECT_EQ(records_in(voucher_file('7'), rec::FACTURA_SERVICIOS)[0].str(f::VLR_RESUL(2)), "0040");
}

// The installation whose vouchers skip the service checks and, outside
// class 7, are taken as outpatient with cause 15; its pregnancy diagnoses
// 1 to 3 mark a pregnancy in any class.
class PreventionRevisedPreventionOnly : public PreventionRevised {
 public:
  // As in the other installations, the setting is given once for the whole suite, before its first
  // test.
  static void SetUpTestSuite() { start_build({{"r4505-pyp-only-client", "900123456"}}); }
};

TEST_F(PreventionRevisedPreventionOnly, NoServiceChecksAndItsPregnancies) {
  // The voucher asks for entry 2 and cause 10, but both are overwritten before the admission is
  // decided, and cause 15 does not admit, as TheAdmission shows.
  EXPECT_EQ(admitted({voucher_of("045000001", all({put(f::PUERTA_ESTAD, "2"), put(f::CAUSA_ESTAD, "10")}))}), "")
      << "the cause becomes 15";
  // The same mark admits a voucher in the plain installation; here the check that would look at it
  // is skipped.
  EXPECT_EQ(admitted({voucher_of("045000001", put(f::ENFER_MENTAL, "S"))}), "") << "no symptom marks";
  EXPECT_EQ(admitted({voucher_of("011000001", line(1, "735300"))}), "11111") << "a delivery still counts";
  // Diagnosis 2 is among the first three and marks the pregnancy. The same code as diagnosis 4, on
  // the next line, is past the limit and leaves "21".
  EXPECT_EQ(row_after({voucher_of("077000001", diagnosis(2, "Z349"))}).str(w::GESTACION), "01");
  EXPECT_EQ(row_after({voucher_of("077000001", diagnosis(4, "Z349"))}).str(w::GESTACION), "21");
}

// The installation rules that one company's tax number switches on, all of
// them at once for the demo company: its first line A10002 emptied, its
// laboratory codes, site 01 and its own entity for payers by municipality,
// the branch sites when split, no weight on Z717, glycaemia on purpose 6
// only, the follow-up planning consultations, no prenatal control on
// 89030101, the prenatal payer's consultations, the counselling date of a
// delivery's discharge.
class PreventionRevisedInstallation : public PreventionRevised {
 public:
  // All the rules are on together, so a case here may be touched by more than one of them. The
  // prenatal payer is given by its own number, that of the first payer in SetUp without the
  // leading zero; the other settings name the demo company.
  static void SetUpTestSuite() {
    start_build({{"r4505-first-line-client", "900123456"},
                 {"r4505-laboratory-client", "900123456"},
                 {"r4505-site-01-client", "900123456"},
                 {"r4505-sites-client", "900123456"},
                 {"r4505-z717-client", "900123456"},
                 {"r4505-breastfeeding-date-client", "900123456"},
                 {"r4505-planning-control-client", "900123456"},
                 {"r4505-prenatal-exception-client", "900123456"},
                 {"r4505-prenatal-payer", "800111222"},
                 {"r4505-discharge-counselling-client", "900123456"}});
  }
};

TEST_F(PreventionRevisedInstallation, TheRulesOfTheInstallation) {
  EXPECT_EQ(admitted({voucher_of("077000001", line(1, "A10002"))}), "") << "line 1 emptied: no group left";
  EXPECT_EQ(admitted({voucher_of("042000001", line(4, "906916-01"))}), "11111") << "a laboratory code counts";

  // Site 01 when not split, and a payer by municipality keeps its entity;
  // split, the branch sites.
  lay({voucher_of("077000001", put(f::NIT, "0800555666")), voucher_of("087000001", {}, kLola)});
  ASSERT_EQ(error_page(build().body).statuscode, "00");
  // Not split, the site 01 goes into LLAVE alone; LLAVE_ALT keeps branch 00, so the two keys no
  // longer start alike.
  EXPECT_EQ(keys(), (std::vector<std::string>{"01" + kAna + "EPS0031|00EPS0031000001",
                                              "01" + kLola + "EPS0011|00EPS0011000001"}));
  ASSERT_EQ(error_page(build("20240301", "20240331", "S").body).statuscode, "00");
  // Split, branch 08 becomes site 10 in LLAVE but stays 08 in LLAVE_ALT, while branch 07 is the
  // same in both.
  EXPECT_EQ(keys(), (std::vector<std::string>{"07" + kAna + "EPS0031|07EPS0031000001",
                                              "10" + kLola + "EPS0011|08EPS0011000001"}));

  // A pregnancy state with purpose 06, which on the default line counts as a prenatal control. The
  // cases add a line code to see whether it still does.
  const Change prenatal = all({put(f::EMBAR_ESTAD, "2"), put(f::FINALID_ESTAD, "06")});
  // Most of these turn round a result of the plain installation. A height of 165 without a weight
  // is "000" there and is kept here because of Z717. The control on 890250 counts because the
  // default voucher is of the prenatal payer. The counselling date is the discharge of 7 March,
  // not the service date.
  const std::vector<FieldCase> cases = {
      {"Z717: the height without a weight", {voucher_of("077000001", all({diagnosis(1, "Z717"), put(f::TALLA, "165")}))},
       w::TALLA, "165"},
      {"a glycaemia outside purpose 6", {voucher_of("077000001", line(2, "903841"))}, w::FECHA_TOMA_GLICEM,
       "00000000"},
      {"a glycaemia of purpose 6", {voucher_of("077000001", all({line(2, "903841"), put(f::FINALID_ESTAD, "06")}))},
       w::FECHA_TOMA_GLICEM, "20240305"},
      {"a follow-up planning consultation", {voucher_of("077000001", line(1, "890301"))}, w::FECHA_1ER_PLA_FAMILIAR,
       "20240305"},
      {"no prenatal control on 89030101", {voucher_of("077000001", all({line(1, "89030101"), prenatal}))},
       w::FECHA_ULT_CNT_PRENATAL, "00000000"},
      {"the prenatal payer's 890250", {voucher_of("077000001", all({line(1, "890250"), prenatal}))},
       w::FECHA_ULT_CNT_PRENATAL, "20240305"},
      {"counselling on the discharge of a delivery",
       {voucher_of("017000001", all({line(1, "735300"), put(f::FECHA_SAL_ESTAD, "20240307")}))}, w::FECHA_CONS_LACTA,
       "20240307"},
  };
  expect_fields(cases, [](const std::vector<Record>& v) { return row_after(v); });
}

}  // namespace
}  // namespace ips::test
