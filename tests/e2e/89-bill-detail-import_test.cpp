// bill-detail-import over HTTP: the outside system's day file of invoice
// detail lines checked, then loaded as service vouchers, on real flat files
// and record files of the demo root.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>

#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/day_import_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;
namespace pa = rec::pacientes;
using day_import::detail_line;

// Joins the demo root, the company directory and a path that brings its own leading backslash. The
// constants below call it while they are being initialised, so it has to stand before them.
std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kVouchers = company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kPatients = company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kArticles = company("\\CONTROL\\KQ-MAESART.DAT");
const std::string kTables = company("\\CONTROL\\KQ-TABLA.DAT");
const std::string kAgreements = company("\\CONTROL\\KQ-ARCHTAR.DAT");
const std::string kJournal = company("\\CONTROL\\KQ-ARCHMOV.DAT");
// The procedure master lies under the data root itself, outside the company directory, so this
// path is built without company().
const std::string kProcedures = std::string(demo::kDataRoot) + "PROG\\DATOS\\KQ-ARCHCUPS.DAT";

// The date is the one in the file's name, not the day of the run. The fixture's runs on 2021-09-22
// read the file of 20210921, which is why that date stands in nearly every test.
std::string day_file(std::string_view date) {
  return "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\DetalleFE" + std::string(date) + ".csv";
}

// Builds an invoice header in memory; the caller writes it to the file. The payer number 900123456
// is the one the answers show as NITENT, filled with zeros to ten digits: "0900123456".
Record header(std::string_view key, std::string_view agreement, std::string_view date, std::string_view marca = " ") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(nu::LLAVE, key);
  h.put(nu::CONVENIO_NUM, agreement);
  h.set(nu::NIT_NUM, 900123456LL);
  h.put(nu::FECHA_ING, date);
  h.put(nu::MARCA, marca);
  return h;
}

// Agreement "01": table "T1" for every class entry, surgical-fee value
// 1,000.05, minimum wage 30,284.20; the entry percentages by class.
Record agreement(std::string_view code = "01") {
  Record a(rec::ARCHIVO_TARIFAS);
  a.initialize();
  a.put(rec::tarifas::COD, code);
  // Hundredths of a percent, so 8525 is 85.25 %. Index 0 is a filler that lets pct[n] go with
  // entry n, since the entries count from 1. The wanted prices in the tests below are worked out
  // from these figures.
  const long long pct[7] = {0, 8525, 9000, 11000, 8000, 10000, 7000};
  for (int n = 1; n <= 6; ++n) {
    a.put(rec::tarifas::CODTABTAR(n), "T1");
    a.set(rec::tarifas::PORCTABTAR(n), Decimal(pct[n], 2));
  }
  a.set(rec::tarifas::VLR_UNIDAD_CIRUJANO, Decimal(100005, 2));
  a.set(rec::tarifas::SAL_MIN, Decimal(3028420, 2));
  return a;
}

// One price table entry. The key is table, class and code run together: "T17010299" is table T1,
// class 7, code 010299. The amount is given in hundredths, so 33 becomes 0.33; the form decides
// whether it serves as a factor or as the price itself.
Record entry(std::string_view key, char form, long long cents, std::string_view increment) {
  Record t(rec::ARCHIVO_TABLAS);
  t.initialize();
  t.put(rec::tablas::LLAVE, key);
  t.put(rec::tablas::FORMA_LIQ, std::string(1, form));
  t.set(rec::tablas::MONTO, Decimal(cents, 2));
  t.put(rec::tablas::INCREM, increment);
  return t;
}

// The error page's values as the front end gets them: trimmed, "\" as "/".
void expect_error(const Response& r, std::string code, std::string text, std::string detail) {
  // The parameters are taken by value and changed in place through pointers, so a test can write
  // padded codes such as "FVC " and plain Windows paths without preparing them.
  for (std::string* s : {&code, &text, &detail}) {
    *s = std::string(rtrim(*s));
    replace_all(*s, '\\', '/');
  }
  expect_error_page(r, code, text, detail);
}

std::vector<Record> vouchers() { return records_in(kVouchers, rec::FACTURA_SERVICIOS); }

// Keeps one demo host for the whole suite, while the files are written anew before each test. A
// test may therefore change records freely but can't have settings of its own; those need a
// fixture of their own.
class BillDetailImport : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = day_import::kDetailSettings}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // One header for each situation: E000101 agrees with the default line, A000102 is reached with
    // type "FVC" and dated April 2020, and E000103 names agreement "ZZ", which the tests use as
    // one that doesn't exist.
    write_records(kHeaders, rec::ARCHIVO_NUMERACION,
                  {std::string(header("E000101", "01", "20210915").bytes()),
                   std::string(header("A000102", "01", "20200410").bytes()),
                   std::string(header("E000103", "ZZ", "20210915").bytes())});
    // Starts with no vouchers, so that the counts are exact and a series begins at 000001.
    write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
    put_record(kAgreements, rec::ARCHIVO_TARIFAS, agreement().bytes());
  }
  // Static, because the test with two runs at once calls it from lambdas that capture nothing.
  static Response import() { return call("bill-detail-import", datosh({kCompany, "\\CONTROL\\"})); }
  // Parses without exceptions, so a broken body becomes a failed expectation that shows its first
  // 500 characters. The empty array returned then makes the caller's size check stop the test
  // before any entry is read. EXPECT is used because ASSERT can't stand in a function that returns
  // a value.
  static json list(const Response& r) {
    EXPECT_EQ(r.status, 200);
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 500);
    return j.is_discarded() ? json::array() : j["SALUD-PLANO"];
  }
};

// Takes one line down each way of loading: a service with its own value, a service priced from the
// table because field 24 is "0", and an article. The answer is checked first, then the vouchers,
// the masters, the header and the mark.
TEST_F(BillDetailImport, ACleanFileIsLoadedAsOneVoucherPerLine) {
  put_record(kTables, rec::ARCHIVO_TABLAS, entry("T17010299", '1', 33, " ").bytes());
  write_flat(day_file("20210921"),
             {detail_line({}),
              detail_line({{8, "V 98765"}, {12, "LUIS"}, {19, "5"}, {21, "010299"}, {22, "NUEVO PROCEDIMIENTO"},
                      {23, "3"}, {24, "0"}, {17, "7"}}),
              detail_line({{19, "28"}, {21, "ACETAMINOFEN101"}, {22, "ACETAMINOFEN 500"}, {23, "20"}, {24, "1200"}})});
  json l = list(import());
  // Three lines and the closing entry; a good load lists each line, not just the failing ones.
  ASSERT_EQ(l.size(), 4u) << l.dump();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l[i]["ESTADO"], "CARGANDO  ...");
    EXPECT_EQ(l[i]["MSJ"], std::string(30, ' '));
    EXPECT_EQ(l[i]["NITENT"], "0900123456");
  }
  EXPECT_EQ(l[0]["VLRTOT"], "       25000.00");
  EXPECT_EQ(l[0]["VLRCOPAG"], "        3000.00");
  EXPECT_EQ(l[0]["CANT"], "           1.00");
  EXPECT_EQ(l[0]["UNSERV"], "08");
  EXPECT_EQ(l[0]["EDAD"], "A041");  // born 1980-05-04, the run 2021-09-22
  // The order of rounding shows in the last cent. The percentage goes from 85.25 to 85.3, the
  // single price is rounded to 281.51, and only then comes the quantity. Rounding once at the end
  // would give 844.52.
  EXPECT_EQ(l[1]["VLRTOT"], "         844.53");  // 0.33 x 1000.05 = 330.02, at 85.3 % 281.51, x 3
  EXPECT_EQ(l[1]["PUERT"], "1");
  // Field 8 came in as "V 98765": the letter and the blank are gone and the digits are filled with
  // zeros to fifteen places.
  EXPECT_EQ(l[1]["PACIENTE"], "000000000098765");
  EXPECT_EQ(l[2]["ALM"], "SIN99");
  EXPECT_EQ(l[2]["CLASE"], "01");
  // The closing entry.
  EXPECT_EQ(l[3]["NITENT"], "0000000000");
  EXPECT_EQ(l[3]["FINALID"], "00");
  EXPECT_EQ(l[3]["ESTADO"], std::string(13, ' '));

  std::vector<Record> v = vouchers();
  ASSERT_EQ(v.size(), 3u);
  // Keyed by class so that the checks don't depend on the order in the file. With three vouchers
  // in all, finding classes 5, 7 and 0 proves there is one of each; at() throws if one is missing.
  std::map<std::string, Record> by_class;
  for (const Record& r : v) by_class.emplace(r.str(fs::CL), r);
  const Record& first = by_class.at("5");
  EXPECT_EQ(first.str(fs::SUC), "01");
  EXPECT_EQ(first.str(fs::FECHA), "20210920");
  EXPECT_EQ(first.str(fs::FACTURA), "E000101");
  EXPECT_EQ(first.str(fs::ID_HISTORIA), "000000000005001");
  EXPECT_EQ(first.num(fs::VLR(1)), Decimal(2500000, 2));
  EXPECT_EQ(first.num(fs::CANT(1)), Decimal(100, 2));
  EXPECT_EQ(first.str(fs::EDAD_ELAB), "A041");
  EXPECT_EQ(first.str(fs::TARIF), "  ");  // its own value: not priced
  // Read by position and length instead of through a named field.
  EXPECT_EQ(first.get(at(13366, 20)), fit("AUT-77", 20));
  const Record& priced = by_class.at("7");
  EXPECT_EQ(priced.str(fs::TARIF), "T1");
  EXPECT_EQ(priced.num(fs::VLR(1)), Decimal(84453, 2));
  EXPECT_EQ(priced.str(fs::UNSERV), "01");
  const Record& article = by_class.at("0");
  EXPECT_EQ(article.str(fs::ALM(1)), "SIN99");
  EXPECT_EQ(article.str(fs::CLASE_ART(1)), "01");
  // The line's own value is taken as the total: 1,200.00 stays 1,200.00 although the quantity is
  // 20.
  EXPECT_EQ(article.num(fs::VLR(1)), Decimal(120000, 2));
  // Each series numbered from its counter, the counter recorded.
  for (const Record& r : v) EXPECT_EQ(r.str(fs::NRO), "000001") << r.str(fs::LLAVE);

  // The masters: the created patient, procedure and article.
  Record p(rec::ARCHIVO_PACIENTES);
  for (const Record& r : records_in(kPatients, rec::ARCHIVO_PACIENTES))
    if (r.str(pa::COD) == "000000000098765") p = r;
  EXPECT_EQ(p.str(pa::NACIM), "19800504");
  EXPECT_EQ(p.str(pa::_1ER_NOM), fit("LUIS", 12));
  EXPECT_EQ(p.str(pa::CIUDAD), "11001");
  // The comparisons in the loops run only when the record is found, so these flags are what makes
  // a missing record fail the test.
  bool procedure = false, article_made = false;
  for (const Record& r : records_in(kProcedures, rec::ARCHIVO_CUPS))
    if (r.str(rec::cups::LLAVE) == fit("010299", 12)) {
      procedure = true;
      EXPECT_EQ(r.str(rec::cups::DESCRIP), fit("NUEVO PROCEDIMIENTO", 80));
      EXPECT_EQ(r.str(rec::cups::OPER_ELAB), "IMPO");
      EXPECT_EQ(r.str(rec::cups::FECHA_ELAB), "20210921");  // the file date
      EXPECT_EQ(r.str(rec::cups::DIAGN), "N");
      EXPECT_EQ(r.str(rec::cups::CTA_CONTAB_1), std::string(11, ' '));  // nothing of an earlier record
    }
  for (const Record& r : records_in(kArticles, rec::MAESTRO_ARTICULOS))
    if (r.str(rec::maesart::ART_CODIGO) == "0POACETAMINOFEN101") {
      article_made = true;
      EXPECT_EQ(r.str(rec::maesart::ART_FECHA_CREA), "021092");
      EXPECT_EQ(r.str(rec::maesart::ART_OPER_CREA), "IMPO");
    }
  EXPECT_TRUE(procedure);
  EXPECT_TRUE(article_made);
  // The header of an "FV" line takes the line's patient.
  for (const Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION))
    if (h.str(nu::LLAVE) == "E000101") {
      EXPECT_EQ(h.str(nu::IDPAC_NUM), "000000000005001");
    }
  // The mark of the load.
  std::string mark = text_of(day_file("20210921") + ".CARGADO");
  // The first 24 characters hold the word, the date and the time of the run, each followed by a
  // blank. At least 64 more must follow; the test checks their number, not their content.
  EXPECT_EQ(mark.substr(0, 24), "CARGADO 20210922 101500 ");
  EXPECT_GE(mark.size(), 24u + 64u);
}

// The second line fails on its branch and the third on its invoice, while the first and the last
// are good. The good ones aren't loaded either, yet the patients of all four lines and the new
// procedure of the last one remain.
TEST_F(BillDetailImport, AFailingLineStopsTheLoadingPassButTheMastersStay) {
  write_flat(day_file("20210921"),
             {detail_line({{8, "7001"}}), detail_line({{1, "   01"}, {8, "7002"}}), detail_line({{4, "000999"}, {8, "7003"}}),
              detail_line({{8, "7004"}, {21, "NUEVO1"}})});
  json l = list(import());
  // The two failing lines and the closing entry: when the check fails, the good lines aren't
  // listed.
  ASSERT_EQ(l.size(), 3u) << l.dump();
  EXPECT_EQ(l[0]["ESTADO"], "VALIDANDO ...");
  EXPECT_EQ(l[0]["MSJ"], fit("ERROR EN SUCURSAL", 30));
  EXPECT_EQ(l[1]["MSJ"], fit("ERROR FACTURA NO EXISTE", 30));
  EXPECT_EQ(l[1]["NITENT"], "0000000000");  // no header: no payer of an earlier line
  EXPECT_TRUE(vouchers().empty());
  std::set<std::string> have;
  for (const Record& r : records_in(kPatients, rec::ARCHIVO_PACIENTES)) have.insert(r.str(pa::COD));
  for (const char* id : {"000000000007001", "000000000007002", "000000000007003", "000000000007004"})
    EXPECT_EQ(have.count(id), 1u) << id;
  bool made = false;
  for (const Record& r : records_in(kProcedures, rec::ARCHIVO_CUPS)) made |= r.str(rec::cups::LLAVE) == fit("NUEVO1", 12);
  EXPECT_TRUE(made);
  // Without a mark, the same day file can be corrected and sent again.
  EXPECT_FALSE(files::file_exists(day_file("20210921") + ".CARGADO"));
}

TEST_F(BillDetailImport, EachRejectionCodeWithItsMessage) {
  // Class 5, code 890201, at 10,000.00 each. The last case needs it to get as far as the
  // multiplication; code 999999 has no entry, which is what its case is about.
  put_record(kTables, rec::ARCHIVO_TABLAS, entry("T15890201", '3', 1000000, " ").bytes());
  struct Case {
    std::map<int, std::string> set;
    const char* message;
  } cases[] = {
      {{{1, "SED  "}}, "ERROR EN SUCURSAL"},
      {{{4, "000404"}}, "ERROR FACTURA NO EXISTE"},
      {{{4, "000103"}, {24, "0"}}, "NO EXISTE CONVENIO"},
      {{{21, "999999"}, {24, "0"}}, "NO EXISTE TABLA CUPS"},
      {{{19, "30"}, {21, "ARTICULO0000101"}, {23, "0"}}, "ERROR EN CANTIDAD"},
      {{{21, "890201"}, {24, "0"}, {23, "999999"}}, "ERROR EN VALOR LIQUIDADO"},  // 10,000.00 x 999,999
  };
  std::vector<std::string> lines;
  // Each case changes only the fields it needs and leaves the rest of the default line good, so
  // that just one check can reject it.
  for (const Case& c : cases) lines.push_back(detail_line(c.set));
  write_flat(day_file("20210921"), lines);
  json l = list(import());
  ASSERT_EQ(l.size(), std::size(cases) + 1) << l.dump();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(l[i]["MSJ"], fit(cases[i].message, 30)) << i;
    // These positions are the cases with field 24 at "0" that fail while being priced. They follow
    // the order of the table above, so moving or adding a case means changing them too.
    if (i == 2 || i == 3 || i == 5) {
      EXPECT_EQ(l[i]["VLRTOT"], std::string(15, ' ')) << i;  // no price
    }
  }
}

TEST_F(BillDetailImport, PricesByLiquidationFormAndIncrementGroup) {
  struct Case {
    const char* code;
    const char* kind;  // field 19
    char form;
    // In hundredths. Form 1 multiplies it by the surgical-fee value and form 4 by the minimum wage
    // (2.35 x 30,284.20 = 71,167.87); forms 3 and 5 take it as the price.
    long long cents;
    // Blank leaves the choice of percentage to the class, and within class 7 to the first two
    // digits of the code.
    const char* increment;
    const char* quantity;
    const char* want;
  } cases[] = {
      {"PRC001", "1", '1', 33, " ", "3", "         990.06"},     // class 5 at 100 %: 330.02 x 3
      {"PRC002", "13", '4', 235, " ", "1", "       64051.08"},   // class 2 at 90 %: 71,167.87 x 0.9
      {"PRC003", "14", '5', 1000000, "2", "1", "       10000.00"}, // form 5: no percentage
      {"PRC004", "8", '3', 1000000, "9", "2", "       20000.00"},  // increment 9: 100 %
      {"PRC005", "8", '3', 1000000, "7", "1", "       10000.00"},  // 7 names no entry: none applied
      {"8701", "5", '3', 1000000, "0", "1", "       11000.00"},    // class 7, "87": entry 3
      {"9001", "5", '3', 1000000, " ", "1", "        9000.00"},    // class 7, "90": entry 2
      {"0101", "5", '3', 1000000, " ", "1", "        8530.00"},    // class 7, "01": entry 1 (85.25 -> 85.3)
      {"9101", "5", '3', 1000000, " ", "1", "        8000.00"},    // class 7, "91": entry 4
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    // Repeats the step from field 19 to the class: 1 gives 5, 13 gives 2, 14 gives 3, 8 gives 4,
    // and the remaining kind here, 5, gives 7. The class is part of the entry's key, so a wrong
    // one would leave the line without a price.
    char cls = one_of(std::string_view(c.kind), {"1"}) ? '5' : std::string_view(c.kind) == "13" ? '2'
               : std::string_view(c.kind) == "14"                ? '3'
               : std::string_view(c.kind) == "8"                 ? '4'
                                                                 : '7';
    put_record(kTables, rec::ARCHIVO_TABLAS,
               entry(std::string("T1") + cls + c.code, c.form, c.cents, c.increment).bytes());
    // The "0" in field 24 is what asks for a price; a line with its own value would never reach
    // the table.
    lines.push_back(detail_line({{19, c.kind}, {21, c.code}, {24, "0"}, {23, c.quantity}}));
  }
  write_flat(day_file("20210921"), lines);
  json l = list(import());
  ASSERT_EQ(l.size(), std::size(cases) + 1) << l.dump();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(l[i]["VLRTOT"], cases[i].want) << cases[i].code;
}

// Each part of the date is held to its range, not to the calendar: February 31 passes, while month
// 13, day 0 and day 32 end the request. 1995 is the first year accepted. An invalid date differs
// from a rejected line: the answer is an error page instead of a list.
TEST_F(BillDetailImport, AnInvalidInvoiceDateEndsTheRequest) {
  struct Case {
    const char* date;
    bool ends;
  } cases[] = {{"2021-13-01", true}, {"1994-12-31", true}, {"2021-02-00", true}, {"2021-09-32", true},
               {"2021-02-31", false}, {"1995-01-01", false}};
  for (const Case& c : cases) {
    // The cases share one test, and one that passes leaves vouchers and a mark behind. Without
    // this clearing, the next request would be refused as already loaded.
    write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
    remove_file(day_file("20210921") + ".CARGADO");
    write_flat(day_file("20210921"), {detail_line({}), detail_line({{5, c.date}, {3, "FVC"}, {4, "000102"}})});
    Response r = import();
    if (c.ends) {
      expect_error(r, "FVC ", "000102", "000002");
      EXPECT_TRUE(vouchers().empty()) << c.date;
    } else {
      EXPECT_EQ(list(r).size(), 3u) << c.date;
    }
  }
  // A line without a comma: its date is the cleared zero date.
  remove_file(day_file("20210921") + ".CARGADO");
  write_flat(day_file("20210921"), {"SOLO"});
  expect_error(import(), "    ", "", "000001");
}

TEST_F(BillDetailImport, BlankLinesArePassedOverAndEveryLineCounted) {
  // The two lines after the empty one are never reached; if they were, the error would carry
  // another type or line number.
  write_flat(day_file("20210921"), {",,,,", "", "fv", detail_line({{5, "2021-13-13"}})});
  // The empty line has no comma: the request ends on it, line 2.
  expect_error(import(), "    ", "", "000002");
  write_flat(day_file("20210921"), {",,,,", ",,,,,,,,,,", detail_line({{3, "fvc"}, {4, "000102"}, {5, "2021-99-01"}})});
  expect_error(import(), "FVC ", "000102", "000003");  // upper-cased, counted as line 3
}

TEST_F(BillDetailImport, AMissingFileIsAnsweredWithItsName) {
  remove_file(day_file("20210921"));
  expect_error(import(), "35  ", day_file("20210921"), "bill-detail-import");
}

// The mark alone decides whether a file counts as loaded. Once it is removed, the same line is
// loaded a second time: the earlier voucher stays and the new one takes the next number.
TEST_F(BillDetailImport, ALoadedFileIsRefusedUntilItsMarkIsRemoved) {
  write_flat(day_file("20210921"), {detail_line({})});
  ASSERT_EQ(list(import()).size(), 2u);
  ASSERT_EQ(vouchers().size(), 1u);
  expect_error(import(), "KQ-2", "PLANO YA CARGADO EL 20210922 101500; PARA CARGARLO DE NUEVO BORRE " + day_file("20210921") + ".CARGADO", "bill-detail-import");
  EXPECT_EQ(vouchers().size(), 1u);
  remove_file(day_file("20210921") + ".CARGADO");
  ASSERT_EQ(list(import()).size(), 2u);
  std::vector<Record> v = vouchers();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].str(fs::NRO), "000001");
  EXPECT_EQ(v[1].str(fs::NRO), "000002");
}

TEST_F(BillDetailImport, NumbersTakenAreSkippedAndTwoRunsAtOnceNeverShareOne) {
  // Vouchers 000001 to 000003 of branch 01, class 5 exist: the first free is 4.
  std::vector<std::string> raw;
  for (int n = 1; n <= 3; ++n) {
    Record r(rec::FACTURA_SERVICIOS);
    r.initialize();
    // The key is branch "01", class "5" and the number in six digits, so n = 3 gives "015000003".
    r.put(fs::LLAVE, "015" + digits(n, 6));
    raw.emplace_back(r.bytes());
  }
  write_records(kVouchers, rec::FACTURA_SERVICIOS, raw);
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) lines.push_back(detail_line({{8, std::to_string(8000 + i)}}));
  write_flat(day_file("20210921"), lines);
  // The launch policy gives each request a thread of its own. Under the default policy a call may
  // wait until get(), and the two would then run one after the other.
  auto a = std::async(std::launch::async, [] { return import(); });
  auto b = std::async(std::launch::async, [] { return import(); });
  Response ra = a.get(), rb = b.get();
  // One run loads the file; the other finds its mark.
  int loaded = 0;
  for (const Response* r : {&ra, &rb}) {
    if (!error_page(r->body).parsed)
      ++loaded;
    else
      expect_error(*r, "KQ-2", "PLANO YA CARGADO EL 20210922 101500; PARA CARGARLO DE NUEVO BORRE " + day_file("20210921") + ".CARGADO", "bill-detail-import");
  }
  EXPECT_EQ(loaded, 1);
  std::set<std::string> keys;
  for (const Record& r : vouchers()) keys.insert(r.str(fs::LLAVE));
  // Three vouchers from before and twenty from the file, numbered 000004 to 000023. A number used
  // twice would leave fewer keys, and a second load would leave more.
  EXPECT_EQ(keys.size(), 23u);
  EXPECT_EQ(keys.count("015000004"), 1u);
  EXPECT_EQ(keys.count("015000023"), 1u);
}

// The header's name over forty "*": a first surname that ends in ten "*"
// makes a run with the stars after it, so the second surname and the given
// name move left over them and ten "*" stay at the end.
TEST_F(BillDetailImport, ASurnameEndingInStarsMovesTheNamesAfterItLeft) {
  write_flat(day_file("20210921"), {detail_line({{12, "MARIA"}, {13, ""}, {14, "PEREZ**********"}, {15, "SOTO"}})});
  json l = list(import());
  ASSERT_EQ(l.size(), 2u) << l.dump();
  std::string name, patient;
  for (const Record& h : records_in(kHeaders, rec::ARCHIVO_NUMERACION))
    if (h.str(nu::LLAVE) == "E000101") {
      name = h.str(nu::PACIENTE_NUM);
      patient = h.str(nu::IDPAC_NUM);
    }
  // Still forty characters: 5 + 15 + 10 + 10. The ten stars of the surname have gone from the
  // middle, and what followed them has moved up by ten places.
  EXPECT_EQ(name, "PEREZ" + fit("SOTO", 15) + fit("MARIA", 10) + std::string(10, '*'));
  EXPECT_EQ(patient, "000000000005001");
}

TEST_F(BillDetailImport, TheDateWarningStaysOnEveryLaterEntry) {
  // The bad branch "S  " makes both lines fail, so both are listed. Only the first differs in
  // month from its header; the second agrees with its own, so its warning can only be carried
  // over.
  write_flat(day_file("20210921"), {detail_line({{3, "FVC"}, {4, "000102"}, {1, "S  "}}), detail_line({{1, "S  "}})});
  json l = list(import());
  ASSERT_EQ(l.size(), 3u) << l.dump();
  EXPECT_EQ(l[0]["MSJ2"], fit("FECHA NO ES IGUAL QUE LA", 25));  // header April 2020, line September 2021
  EXPECT_EQ(l[1]["MSJ2"], fit("FECHA NO ES IGUAL QUE LA", 25));
}

class BillDetailImportWithCodePairs : public BillDetailImport {
 public:
  static void SetUpTestSuite() {
    // These settings take the place of the base suite's, so the clock has to be given again;
    // without it the run wouldn't look for the file of 20210921.
    start_demo({.settings = {{"test-clock", "20210922101500"},
                             {"detail-import-item-code-pairs", "OUTSIDE-CODE-001=890201, OUTSIDE-CODE-002=890299"}}});
  }
};

TEST_F(BillDetailImportWithCodePairs, AnOutsideCodeTakesItsInternalCode) {
  // Both lines keep the default line's own value, so neither code needs an entry in the price
  // table. The second code is the first fifteen characters of a configured one.
  write_flat(day_file("20210921"), {detail_line({{21, "OUTSIDE-CODE-002"}}), detail_line({{21, "OUTSIDE-CODE-00"}})});
  json l = list(import());
  ASSERT_EQ(l.size(), 3u) << l.dump();
  EXPECT_EQ(l[0]["CUPS"], fit("890299", 18));
  EXPECT_EQ(l[1]["CUPS"], fit("OUTSIDE-CODE-00", 18));  // the whole 16 characters must agree
}

TEST_F(BillDetailImport, AMissingWebConfigurationIsCreatedAndAnswered) {
  remove_file("D:\\WEB\\MAIN-NOVAL\\DATOS\\KQ-ARCHUSU.DAT");
  expect_error(import(), "KQ-2", "Falta configurar usuarios", "Kq");
  // The request still fails, but it leaves the file behind with one record in it.
  EXPECT_EQ(records_of("D:\\WEB\\MAIN-NOVAL\\DATOS\\KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET).size(), 1u);
}

// The day's file around the turn of a month, each day on a host of its own:
// today's on the 1st and the 2nd, the day before from the 3rd on, never a
// file of the month or the year before.
TEST(BillDetailImportDays, EachDayReadsTheFileOfItsRule) {
  // today sets the clock of the run, and reads is the date in the name of the file it has to find.
  struct Day {
    const char* today;
    const char* reads;
  };
  for (Day c : {Day{"20210901", "20210901"}, Day{"20210902", "20210902"}, Day{"20210903", "20210902"},
                Day{"20210910", "20210909"}, Day{"20210930", "20210929"}, Day{"20211001", "20211001"},
                Day{"20270101", "20270101"}}) {
    Response r = day_import::post_on_day("bill-detail-import", c.today, c.reads, {detail_line({})},
                                         day_import::seed_detail_masters);
    json j = json::parse(r.body, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << c.today << ": " << r.body.substr(0, 300);
    // The one line and the closing entry. A run that looked for another date would not have found
    // this line.
    ASSERT_EQ(j["SALUD-PLANO"].size(), 2u) << c.today << ": " << j.dump().substr(0, 300);
    EXPECT_EQ(j["SALUD-PLANO"][0]["NROFACT"], "000101") << c.today;
  }
}

}  // namespace
}  // namespace ips::test
