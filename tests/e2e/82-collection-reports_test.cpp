// The collection reports over HTTP on the demo root: the monthly
// collections' selection, due dates and age columns; the collections by
// activity's placing rules, activity totals and detail flag; the invoice
// totals per third party for one and all parties, its sums and its due dates
// by credit days.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-actividad.h"
#include "records/archivo-correspon.h"
#include "records/archivo-lotes.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/movimiento-diario.h"
#include "records/regcont.h"
#include "tests/e2e/glosa_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;
namespace m = rec::movimiento_diario;
namespace t = rec::terceros;

const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kJournal = demo::Writer::company(rec::MOVIMIENTO_DIARIO.default_name);
const std::string kControl = demo::Writer::company(rec::REGCONT.default_name);
const std::string kActivities = demo::Writer::data(rec::ARCHIVO_ACTIVIDAD.default_name);
// This path is spelled out, where the neighbouring ones come from a layout's default name, though
// the fixture writes the file with the ARCHIVO_LOTES layout.
const std::string kLots = demo::Writer::data("PROG\\DATOS\\KQ-ARCHLOTE.DAT");
// These names serve twice: as the service that call() requests and as the identifier under which
// list_lines() looks for the rows in the response.
const char* kMonthly = "monthly-collections";
const char* kByActivity = "collections-by-activity";
const char* kTotals = "invoice-totals-grand";

// SetUp stores a third-party record for kInsurer, kCity and kRetired but none for kMissing. Do not
// add one: the tests use that number to reach the fallbacks for an unknown party.
constexpr long long kInsurer = 800100100, kCity = 800200200, kMissing = 800300300, kRetired = 800400400;

// Stores one third party. The group is what the activity report groups by, and the term is the
// credit in days that the due dates are built from. The phone appears in the party heading of the
// invoice totals.
void party(long long nit, std::string_view name, std::string_view group, long long term = 0,
           std::string_view phone = "") {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.put(t::GRUPO, group);
  r.set(t::PLAZO, term);
  r.put(t::TELEFONO, phone);
  put_record(kParties, rec::ARCHIVO_TERCEROS, r.bytes());
}

// Switches the company's plan by reading its first record, changing TIPO_EMPRESA and writing the
// record back as the whole content of the file. The other fields keep their values. The plan
// decides which accounts the collection reports accept, so a test calls this before the request.
void company(std::string_view plan) {
  Record c(rec::ARCHIVO_USUARIOS);
  // at(0) throws when the company file holds no record, so the demo data must already be in place.
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::TIPO_EMPRESA, plan);
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
}

// Sets the control year against which collections-by-activity ages an invoice. With 2021, a 2021
// invoice falls in ACTUAL-J and a 2020 invoice in ANTERIOR-J.
void control(long long year) {
  Record r(rec::REGCONT);
  r.initialize();
  r.set(rec::regcont::ANO_CONTROL, year);
  write_records(kControl, rec::REGCONT, {std::string(r.bytes())});
}

// Builds an invoice header in state "1". The one date fills both FECHA_ING and FECHA_RET, and
// eight zeros in `filed` stand for an invoice not yet filed, which makes the reports fall back on
// `dated`.
Record header(std::string_view key, long long nit, std::string_view dated, std::string_view filed = "00000000") {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, nit);
  h.put(n::FECHA_ING, dated);
  h.put(n::FECHA_RET, dated);
  h.put(n::FECHA_PRE, filed);
  return h;
}

// Lays the given headers as the invoice file. Callers do not always pass them in key order: one
// test gives A000001, P000002, A000003.
void lay_headers(const std::vector<Record>& headers) {
  std::vector<std::string> raw;
  for (const Record& h : headers) raw.emplace_back(h.bytes());
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, raw);
}

struct Entry {
  std::string account;
  long long nit;
  std::string invoice;  // prefix letter and six digits
  std::string date;     // YYMMDD
  std::string lot;
  std::string voucher;  // nine characters
  // Signed: a collection credits the receivable, so it is negative here and comes out positive in
  // the reports. For example, -10000 is listed as 100.00.
  long long cents;
};

// Lays the entries as the journal, with the invoice key split over two fields: "A000001" becomes
// document "000001" and prefix "A". The postings tested further down store the key differently, so
// both forms are covered.
void lay_journal(const std::vector<Entry>& entries) {
  std::vector<std::string> raw;
  for (const Entry& e : entries) {
    Record r(rec::MOVIMIENTO_DIARIO);
    r.initialize();
    r.put(m::CUENTA, e.account);
    r.set(m::NIT, e.nit);
    // substr(1) throws on an empty invoice, so an entry without a number still needs its prefix
    // and padding, as in "A      ".
    r.put(m::DOCUMENTO, std::string_view(e.invoice).substr(1));
    r.put(m::PREFIJO_FACT, std::string_view(e.invoice).substr(0, 1));
    r.put(m::FECHA, e.date);
    r.put(m::LOTE, e.lot);
    // Six characters of voucher number followed by three of sequence: "000001001" is listed with
    // COMPROB_J "000001".
    r.put(m::NRO_COMP_SECUENCIA, e.voucher);
    r.set(m::VALOR, Decimal(e.cents, 2));
    raw.emplace_back(r.bytes());
  }
  write_records(kJournal, rec::MOVIMIENTO_DIARIO, raw);
}

// Returns the field with its padding, for checks on exact widths; tv() is for checks on content
// alone. Both throw if the key is absent or its value is not a string.
std::string v(const json& o, const char* key) { return o.at(key).get<std::string>(); }
std::string tv(const json& o, const char* key) { return std::string(trim(v(o, key))); }

// Common ground for the report tests: empty lot and activity files, three third parties and
// control year 2021. Plan, headers and journal are left to the tests, since these are what they
// vary.
class CollectionReports : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The file has to exist even with no records, because monthly-collections answers with status
    // 35 when it cannot open it.
    write_records(kLots, rec::ARCHIVO_LOTES, {});
    // With no activity record, a subtotal is labelled by its code, as in "TOTAL ACTIVIDAD 31". A
    // test that wants a name lays the record itself.
    write_records(kActivities, rec::ARCHIVO_ACTIVIDAD, {});
    // The quotes and the backslash in the name would break the hand-built JSON if copied as they
    // are. The report turns quotes into blanks and the backslash into a slash.
    party(kInsurer, "EPS UNO \"LA\" \\MEJOR", "21", 30, "6011234567");
    party(kCity, "ALCALDIA", "31", 10);
    // Group 90 keeps this party out of the invoice totals when all parties are asked for, but not
    // when it is asked for by number.
    party(kRetired, "RETIRADA", "90", 0);
    control(2021);
  }
  // Returns the rows of a listing: the value of the first member of the parsed object. On a bad
  // response it records a failure and returns an empty array, so the caller stops at its own size
  // assertion.
  static json items(const Response& r, const char* identifier) {
    EXPECT_FALSE(list_lines(r, identifier).empty());
    // The body is Latin-1 and the parser rejects invalid UTF-8, hence the conversion. The last
    // argument turns exceptions off, so a syntax error gives a discarded value that can be
    // reported with the body.
    json j = json::parse(latin1_to_utf8(list_json(r)), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 3000);
    if (j.is_discarded()) return json::array();
    for (auto& [k, val] : j.items()) return val;
    return json::array();
  }
};

// ---- monthly-collections ----

TEST_F(CollectionReports, MonthlyCollectionsAgeColumns) {
  company("3");
  lay_headers({header("A000001", kInsurer, "20210110", "20210115"), header("P000002", kCity, "20210110", "00000000")});
  // Each case sits on an edge of an age column. Arrears of 0 to 180 days go to VALOR_180_J, 181 to
  // 360 to VALOR_360_J and more to VALOR_MAS_J, while a collection before the due date goes to
  // VALOR_COP_J. The days are calendar days: from 2021-02-15 to 2021-08-14 is 180, where 30-day
  // months would give 179.
  struct Age {
    const char* collected;
    const char* mora;
    const char* column;
  };
  // Due on 2021-02-15 (filed 2021-01-15, term 30).
  const std::vector<Age> ages{{"210215", "      ", "VALOR_180_J"}, {"210214", "-    1", "VALOR_COP_J"},
                              {"210814", "   180", "VALOR_180_J"}, {"210815", "   181", "VALOR_360_J"},
                              {"220210", "   360", "VALOR_360_J"}, {"220211", "   361", "VALOR_MAS_J"}};
  std::vector<Entry> entries;
  // Numbers the vouchers from 000001 in listing order. The five leading zeros leave room for one
  // digit, so more than nine cases would overrun the nine-character field.
  int k = 0;
  for (const Age& a : ages)
    entries.push_back({"13050501", kInsurer, "A000001", a.collected, "1R", "00000" + std::to_string(++k) + "001", -150000000});
  lay_journal(entries);
  json o = items(call(kMonthly, datosh({kSession, kCompany, "\\CONTROL\\", "1R"})), kMonthly);
  // After the collections come the total row and a closing object with blank fields.
  ASSERT_EQ(o.size(), ages.size() + 2);
  for (size_t i = 0; i < ages.size(); ++i) {
    EXPECT_EQ(v(o[i], "MORA_J"), ages[i].mora) << i;
    EXPECT_EQ(v(o[i], "FECHA3_J"), "FEB 15/2021 ") << i;
    // Checks that the amount is in the expected column and that the other three hold fifteen
    // blanks, so an amount placed twice would fail.
    for (const char* col : {"VALOR_COP_J", "VALOR_180_J", "VALOR_360_J", "VALOR_MAS_J"})
      EXPECT_EQ(v(o[i], col), std::string(col) == ages[i].column ? "     1500000.00" : std::string(15, ' '))
          << i << " " << col;
    EXPECT_EQ(v(o[i], "VALOR_RBO_J"), "     1500000.00");
  }
  EXPECT_EQ(tv(o[6], "DESCRIP_J"), "TOTAL RECAUDOS DEL MES");
  EXPECT_EQ(tv(o[6], "VALOR_RBO_J"), "9000000.00");
  // Two of the six collections belong here, the one on the due date and the one at 180 days: 2 x
  // 1500000.00.
  EXPECT_EQ(tv(o[6], "VALOR_180_J"), "3000000.00");
  EXPECT_EQ(tv(o[7], "DESCRIP_J"), "");
  EXPECT_EQ(tv(o[7], "VALOR_RBO_J"), "");
}

// The amounts double from entry to entry, so the total tells which entries were taken: 100 + 200 +
// 3200 + 6400 + 12800 = 22700. Left out are account 13100501, the debit, the invoice with prefix C
// and lot 3R, which is not requested.
TEST_F(CollectionReports, MonthlyCollectionsSelection) {
  company("3");
  lay_headers({header("A000001", kInsurer, "20210110", "20210115"), header("P000002", kCity, "20210110"),
               header("A000003", kInsurer, "20210110", "20210130")});
  lay_journal({{"13050501", kInsurer, "A000001", "210301", "1R", "000001001", -10000},
               {"13060501", kCity, "P000002", "210301", "1R", "000002001", -20000},
               {"13100501", kInsurer, "A000001", "210301", "1R", "000003001", -40000},
               {"13050501", kInsurer, "A000001", "210301", "1R", "000004001", 80000},
               {"13050501", kInsurer, "C000001", "210301", "1R", "000005001", -160000},
               {"13050501", kMissing, "T000009", "210301", "1R", "000006001", -320000},
               {"13050501", kInsurer, "A000003", "210228", "1R", "000007001", -640000},
               {"13050501", kInsurer, "A000001", "210815", "2R", "000001001", -1280000},
               {"13050501", kInsurer, "A000001", "210301", "3R", "000001001", -2560000}});
  Response r = call(kMonthly, datosh({kSession, kCompany, "\\CONTROL\\", "1R", "1R", "2R"}));
  std::vector<std::string> lines = list_lines(r, kMonthly);
  ASSERT_GE(lines.size(), 3u);
  // Lengths are taken from the raw lines because parsing would hide a change in the fixed layout.
  // lines[1] is the first row, as the check on its opening text confirms.
  EXPECT_EQ(rtrim(lines[1]).size(), 357u);
  EXPECT_EQ(rtrim(lines.back()).size(), 359u);
  EXPECT_EQ(lines[1].substr(0, 11), "{\"LOTE_J\":\"");
  json o = items(r, kMonthly);
  ASSERT_EQ(o.size(), 7u);  // four of lot 1R once, one of 2R, the total, the closing
  EXPECT_EQ(v(o[0], "COMPROB_J"), "000001");
  EXPECT_EQ(v(o[0], "FECHA_J"), "MAR 01/2021 ");
  EXPECT_EQ(tv(o[0], "DESCRIP_J"), "EPS UNO  LA  /MEJOR");
  // Not filed: the discharge date, the term of 10 days counted as 30.
  EXPECT_EQ(v(o[1], "LLAVE_J"), "P000002");
  EXPECT_EQ(v(o[1], "FECHA2_J"), "ENE 10/2021 ");
  EXPECT_EQ(v(o[1], "FECHA3_J"), "FEB 10/2021 ");
  // No header, no third party: the collection date, a term of 30 days, a blank name.
  EXPECT_EQ(v(o[2], "LLAVE_J"), "T000009");
  EXPECT_EQ(v(o[2], "FECHA2_J"), "MAR 01/2021 ");
  EXPECT_EQ(v(o[2], "FECHA3_J"), "ABR 01/2021 ");
  // Calendar days again: from 1 March to 1 April is 31, with the minus in front because the
  // collection came before the due date.
  EXPECT_EQ(v(o[2], "MORA_J"), "-   31");
  EXPECT_EQ(tv(o[2], "DESCRIP_J"), "");
  EXPECT_EQ(tv(o[2], "VALOR_COP_J"), "3200.00");
  // Filed on the 30th with 30 days: the 30th of the month before, the 28th in February.
  EXPECT_EQ(v(o[3], "FECHA3_J"), "FEB 28/2021 ");
  // Collected on the due date itself, 28 February, so the arrears are zero and print as blanks.
  EXPECT_EQ(v(o[3], "MORA_J"), std::string(6, ' '));
  // Lot 2R follows the whole of lot 1R, although its voucher number 000001 is as low as the first
  // one.
  EXPECT_EQ(v(o[4], "LOTE_J"), "2R");
  EXPECT_EQ(v(o[4], "FECHA_J"), "AGT 15/2021 ");
  EXPECT_EQ(tv(o[5], "VALOR_RBO_J"), "22700.00");
  EXPECT_EQ(tv(o[6], "DESCRIP_J"), "");
  // A plan without receivable accounts lists nothing.
  company("7");
  o = items(call(kMonthly, datosh({kSession, kCompany, "\\CONTROL\\", "1R"})), kMonthly);
  ASSERT_EQ(o.size(), 2u);
  // Only the total row and the closing object remain, and a total of zero prints blank.
  EXPECT_EQ(tv(o[0], "VALOR_RBO_J"), "");
  // The lot file is opened although nothing is read from it.
  remove_file(kLots);
  ErrorPage e = error_page(call(kMonthly, datosh({kSession, kCompany, "\\CONTROL\\", "1R"})).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "monthly-collections9");
}

// ---- collections-by-activity ----

TEST_F(CollectionReports, CollectionsByActivityPlacing) {
  company("3");
  // Only activity 21 gets a name, so the test sees both kinds of subtotal label: the name for 21
  // and the bare code for 01 and 31.
  Record a(rec::ARCHIVO_ACTIVIDAD);
  a.initialize();
  a.put(rec::actividad::CODIGO, "21");
  a.put(rec::actividad::NOMBRE, "ENTIDADES PROMOTORAS");
  write_records(kActivities, rec::ARCHIVO_ACTIVIDAD, {std::string(a.bytes())});
  // With control year 2021, the first three invoices are of the current year, the year before and
  // two years before, which spreads them over ACTUAL-J, ANTERIOR-J and RECUP-CART-J.
  lay_headers({header("A000001", kInsurer, "20210110"), header("A000002", kInsurer, "20200110"),
               header("A000003", kInsurer, "20190110"), header("E000004", kInsurer, "20210301"),
               header("C000005", kInsurer, "20210110"), header("A000006", kCity, "20210110")});
  // The amounts double again so that each sum identifies its parts. Invoice E000004 appears in two
  // lots on purpose: from 2R it counts as a co-payment, from 1R as a current collection. The last
  // entry is a debit and must not be listed.
  lay_journal({{"28150501", kInsurer, "A000001", "210301", "1R", "000001001", -100},
               {"13050501", kInsurer, "A000001", "210301", "1R", "000002001", -200},
               {"13050501", kInsurer, "A000002", "210301", "1R", "000003001", -400},
               {"13060501", kInsurer, "A000003", "210301", "1R", "000004001", -800},
               {"13050501", kInsurer, "E000004", "210301", "2R", "000005001", -1600},
               {"13050501", kInsurer, "E000004", "210301", "1R", "000006001", -3200},
               {"13050501", kInsurer, "C000005", "210801", "1R", "000007001", -6400},
               {"13050501", kMissing, "A000001", "210301", "1R", "000008001", -12800},
               {"13050501", kCity, "A000006", "210301", "1R", "000009001", -25600},
               {"13050501", kCity, "A000006", "210301", "1R", "000010001", 99900}});
  json o = items(call(kByActivity, datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "1R", "2R", "1R", "", "", "S"})),
                 kByActivity);
  // Activities 01 (the missing third party), 21 and 31, each with its
  // details and subtotal; the grand total; the closing object.
  ASSERT_EQ(o.size(), 1u + 1 + 7 + 1 + 1 + 1 + 1 + 1);
  EXPECT_EQ(v(o[0], "ACTIV_J"), "01");
  EXPECT_EQ(tv(o[1], "DESCRIP_J"), "TOTAL ACTIVIDAD 01");
  EXPECT_EQ(tv(o[9], "DESCRIP_J"), "TOTAL ENTIDADES PROMOTORAS");
  EXPECT_EQ(tv(o[11], "DESCRIP_J"), "TOTAL ACTIVIDAD 31");
  struct Placed {
    const char* voucher;
    const char* column;
    const char* amount;
  };
  // In the order of the listing: lot 1R by voucher, then lot 2R. That is why the 16.00 of voucher
  // 000005 comes last, after the 64.00 of voucher 000007.
  const std::vector<Placed> placed{{"00000", "COPAGOS-J", "1.00"},   {"00000", "ACTUAL-J", "2.00"},
                                   {"00000", "ANTERIOR-J", "4.00"},  {"00000", "RECUP-CART-J", "8.00"},
                                   {"00000", "ACTUAL-J", "32.00"},   {"00000", "COPAGOS-J", "64.00"},
                                   {"00000", "COPAGOS-J", "16.00"}};
  for (size_t i = 0; i < placed.size(); ++i) {
    // Rows 0 and 1 are the detail and subtotal of activity 01, so activity 21 starts at row 2.
    const json& row = o[2 + i];
    for (const char* col : {"COPAGOS-J", "ACTUAL-J", "ANTERIOR-J", "RECUP-CART-J"})
      EXPECT_EQ(tv(row, col), std::string(col) == placed[i].column ? placed[i].amount : "") << i << " " << col;
  }
  // A co-payment by prefix reads no header: its invoice date is the collection date's digits.
  EXPECT_EQ(v(o[7], "FECHA2_J"), "20210801    ");
  EXPECT_EQ(v(o[7], "FECHA_J"), "AGT 01/2021 ");
  EXPECT_EQ(v(o[8], "LOTE_J"), "2R");
  // This collection does read its header, so the invoice date is the header's 20210110 in the
  // edited form.
  EXPECT_EQ(v(o[3], "FECHA2_J"), "ENE 10/2021 ") << o[3].dump();
  // The three co-payments of activity 21: 1.00 by account 28150501, 64.00 by prefix C and 16.00
  // from lot 2R.
  EXPECT_EQ(tv(o[9], "COPAGOS-J"), "81.00");
  EXPECT_EQ(v(o[12], "ACTIV_J"), "**");
  EXPECT_EQ(tv(o[12], "DESCRIP_J"), "TOTAL GENERAL DE RECAUDOS");
  // Current collections of all three activities: 2.00 + 32.00 of 21, 128.00 of 01 and 256.00 of
  // 31.
  EXPECT_EQ(tv(o[12], "ACTUAL-J"), "418.00");
  EXPECT_EQ(tv(o[13], "DESCRIP_J"), "");
  // Without the detail flag: the subtotals and the grand total only, with the same sums.
  json brief = items(call(kByActivity, datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "1R", "2R", "", "", "", "N"})),
                     kByActivity);
  ASSERT_EQ(brief.size(), 5u);
  // The first request names lot 1R twice and this one once, so equal grand totals also show that a
  // repeated lot is not counted again.
  EXPECT_EQ(brief[3], o[12]);
}

TEST_F(CollectionReports, CollectionsByActivitySubAccounts) {
  // Under plan 6 the sub-account picks the column when no header can date the invoice: 13190500092
  // goes to ACTUAL-J and 13190500093 to ANTERIOR-J. 13190500091 is listed with no amount in any
  // column, and 24070500001 is a co-payment.
  company("6");
  // No headers at all, so a column cannot come from an invoice date.
  lay_headers({});
  lay_journal({{"13190500092", kInsurer, "A      ", "210301", "1R", "000001001", -100},
               {"13190500093", kInsurer, "A999999", "210301", "1R", "000002001", -200},
               {"13190500091", kInsurer, "A      ", "210301", "1R", "000003001", -400},
               {"24070500001", kInsurer, "A000001", "210301", "1R", "000004001", -800}});
  json o = items(call(kByActivity, datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "1R", "", "", "", "", "S"})),
                 kByActivity);
  ASSERT_EQ(o.size(), 7u);
  EXPECT_EQ(tv(o[0], "ACTUAL-J"), "1.00");
  EXPECT_EQ(tv(o[1], "ANTERIOR-J"), "2.00");
  for (const char* col : {"COPAGOS-J", "ACTUAL-J", "ANTERIOR-J", "RECUP-CART-J"}) EXPECT_EQ(tv(o[2], col), "") << col;
  EXPECT_EQ(tv(o[3], "COPAGOS-J"), "8.00");
}

// ---- the collections the postings store ----

// The receipts as cash-receipt-posting and risk-bill-receipt-posting store
// them (the whole invoice key in the document, offset 176 blank) and a glosa
// line by invoice as objection-accounting-by-bill stores it (the key in the
// document and its prefix at 176), all on the receivable account of plan 5.
class PostedCollections : public CollectionReports {
 public:
  // Fixes the service's clock at 2024-03-20 10:15:00, in the same month as the receipts and the
  // glosa, so the postings do not depend on the day the tests run.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240320101500"}}}); }

 protected:
  // Stored below with no term. The monthly report still gives its invoice, filed on 5 March, a due
  // date of 5 April, so a term of 0 counts as 30 days there.
  static constexpr long long kEps = 800111222;
  void SetUp() override {
    // Must come first: the base fixture writes control year 2021, which the record written below
    // replaces with 2024.
    CollectionReports::SetUp();
    company("5");
    Record c(rec::REGCONT);
    c.initialize();
    c.set(rec::regcont::ANO_CONTROL, 2024);
    c.put(rec::regcont::FECHA_CONTROL, "240331");
    write_records(kControl, rec::REGCONT, {std::string(c.bytes())});
    party(kEps, "EPS DEMO", "10");
    // Starts the journal empty, so the lines read back later can only be those the postings
    // stored.
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    lay_headers({header("P000501", kInsurer, "20240301", "20240305"), header("A000100", kEps, "20240301", "20240305")});
    write_records(demo::Writer::data("PROG\\DATOS\\KQ-CORRES.DAT"), rec::ARCHIVO_CORRESPON, {});
    write_records(glosa::kDetails, rec::DETALLE_GLOSAS, {});
    write_records(glosa::kReasons, rec::ARCHIVO_MOTIVOS_GLOSA, {});
    write_records(glosa::kGlosas, rec::ARCHIVO_GLOSAS, {});
  }
  // A receipt of `pesos` on invoice P000501: the cash debit and the
  // receivable credit, as the cashier's screen or the risk-bill form sends them.
  static Response cash_receipt(long long pesos) {
    // `pesos` must be positive, because the credit line puts a minus in front of the same digits.
    // Debit and credit carry the same amount, which keeps the voucher balanced.
    const std::string value = std::to_string(pesos);
    return post("cash-receipt-posting",
                {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "7", "CJ", "", "", "", "", "", "", "000777", "ADMI",
                                    "", "", "", "240315", "", ""})},
                 {"LIN-001", "11050500001|0000|0800100100|P|000501|" + value + "|0|RECIBO|X||"},
                 {"LIN-002", "13012506010|0000|0800100100|P|000501|-" + value + "|0|ABONO FACTURA|X||"}});
  }
  // Sends the same pair of lines through the other posting. Here the debit names invoice A000000
  // and only the credit names P000501, so the reports should list the credit alone.
  static Response risk_receipt(long long pesos) {
    const std::string value = std::to_string(pesos);
    return post("risk-bill-receipt-posting",
                {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "X", "RB", "CAJA", "123456", "240318", "2024000001"})},
                 {"LIN-001", "11050500001|0000|0800100100|A|000000|" + value + "|0|ABONO|1|240318||||"},
                 {"LIN-002", "13012506010|0000|0800100100|P|000501|-" + value + "|0|ABONO|1|240318||||"}});
  }
  // A glosa of invoice A000100 accepted for 300.00 on 2024-03-10, posted by invoice.
  static Response glosa_posting() {
    glosa::Objection o;
    o.key = "0001000001";
    o.nit = "0800111222";
    o.date = "20240301";
    // Amounts in cents: of 1000.00 objected, the second stage accepts 300.00 and leaves 700.00.
    // Its date, 20240310, lies inside the range requested below.
    o.stages = {{1, 1, 100000, 0, 0, "20240301"}, {1, 2, 100000, 30000, 70000, "20240310"}};
    o.reasons = {{1, "122"}};
    Record g = glosa::make(o);
    // The two accounting parts, 200.00 and 100.00, add up to the 300.00 accepted in stage 2.
    // Change them together with the stage.
    glosa::accounting(g, 1, 15, "0101", 20000);
    glosa::accounting(g, 2, 10, "0102", 10000);
    glosa::store(g);
    return call("objection-accounting-by-bill",
                datosh({kSession, kCompany, "\\CONTROL\\", "2", "A000100", "20240301", "20240331", "240331", "OPER"}));
  }
  // The stored journal line of a voucher and sequence.
  static Record line_of(std::string_view comprobante) {
    for (const std::string& raw : records_of(kJournal, rec::MOVIMIENTO_DIARIO))
      if (raw.compare(34, 11, comprobante) == 0) {
        Record r(rec::MOVIMIENTO_DIARIO);
        r.assign(raw);
        return r;
      }
    // ASSERT macros need a void function, so the failure is recorded here and an empty record
    // returned. The caller's comparisons then fail too, without a crash.
    ADD_FAILURE() << "no journal line " << comprobante;
    return Record(rec::MOVIMIENTO_DIARIO);
  }
};

TEST_F(PostedCollections, BothReportsListTheReceiptsAndTheGlosaUnderTheirInvoices) {
  const std::vector<std::string> cash = list_lines(cash_receipt(30000), "cash-receipt-posting");
  ASSERT_EQ(cash.size(), 1u);
  EXPECT_EQ(rtrim(cash[0]), "\"PROCESO TERMINADO\"");
  ASSERT_EQ(list_lines(risk_receipt(5000), "risk-bill-receipt-posting").size(), 1u);
  ASSERT_EQ(glosa_posting().status, 200);
  // What the postings stored: the receipts' document is the whole invoice
  // key with offset 176 blank; the glosa line keeps the prefix at 176 too.
  for (const char* receipt : {"CJ000777002", "RB123456002"}) {
    const Record r = line_of(receipt);
    EXPECT_EQ(r.str(m::DOCUMENTO), "P000501") << receipt;
    EXPECT_EQ(r.str(m::PREFIJO_FACT), " ") << receipt;
  }
  const Record g = line_of("GA00010002W");
  EXPECT_EQ(g.str(m::CUENTA), "13012506010");
  // Negative, that is a credit of 300.00 to the receivable, the sign the reports take for a
  // collection.
  EXPECT_EQ(g.num(m::VALOR), Decimal(-30000, 2));
  EXPECT_EQ(g.str(m::DOCUMENTO), "A000100");
  EXPECT_EQ(g.str(m::PREFIJO_FACT), "A");

  // By activity: each collection under its invoice, in the current year's
  // column (the invoices are of the control year 2024).
  json o = items(call(kByActivity, datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "CJ", "RB", "GA", "", "", "S"})),
                 kByActivity);
  // Each collection is flattened to one string with every column that holds an amount, so a wrong
  // order, a wrong column or an amount placed twice shows in a single comparison.
  std::vector<std::string> rows;
  for (const json& row : o) {
    // Subtotals, the grand total and the closing object have no invoice key, which leaves only the
    // collections.
    if (is_blank(v(row, "LLAVE_J"))) continue;
    std::string placed;
    for (const char* col : {"COPAGOS-J", "ACTUAL-J", "ANTERIOR-J", "RECUP-CART-J"})
      if (!tv(row, col).empty()) placed += std::string(col) + " " + tv(row, col);
    rows.push_back(v(row, "ACTIV_J") + " " + v(row, "LOTE_J") + " " + v(row, "LLAVE_J") + " " + v(row, "FECHA2_J") +
                   " " + placed);
  }
  // Ordered by activity, so the glosa of activity 10 comes before the receipts of 21. The date is
  // the header's 1 March, not the filing date. It ends in a blank of its own, hence the two
  // spaces.
  EXPECT_EQ(rows, (std::vector<std::string>{"10 GA A000100 MAR 01/2024  ACTUAL-J 300.00",
                                            "21 CJ P000501 MAR 01/2024  ACTUAL-J 30000.00",
                                            "21 RB P000501 MAR 01/2024  ACTUAL-J 5000.00"}));
  ASSERT_FALSE(o.empty());
  // The grand total is the last row but one, just before the closing object.
  const json& grand = o[o.size() - 2];
  EXPECT_EQ(tv(grand, "DESCRIP_J"), "TOTAL GENERAL DE RECAUDOS");
  EXPECT_EQ(tv(grand, "ACTUAL-J"), "35300.00");
  EXPECT_EQ(tv(grand, "COPAGOS-J"), "");

  // Monthly: each collection listed with its invoice's filing and due dates.
  o = items(call(kMonthly, datosh({kSession, kCompany, "\\CONTROL\\", "CJ", "RB", "GA"})), kMonthly);
  rows.clear();
  for (const json& row : o)
    if (!is_blank(v(row, "LLAVE_J")))
      rows.push_back(v(row, "LOTE_J") + " " + v(row, "LLAVE_J") + " " + v(row, "FECHA2_J") + v(row, "FECHA3_J") +
                     tv(row, "VALOR_COP_J"));
  // Here the lots come in the order requested, CJ, RB, GA, and the date is the filing date of 5
  // March. All three were collected before 5 April, so the amounts stand in VALOR_COP_J.
  EXPECT_EQ(rows, (std::vector<std::string>{"CJ P000501 MAR 05/2024 ABR 05/2024 30000.00",
                                            "RB P000501 MAR 05/2024 ABR 05/2024 5000.00",
                                            "GA A000100 MAR 05/2024 ABR 05/2024 300.00"}));
  ASSERT_GE(o.size(), 2u);
  EXPECT_EQ(tv(o[o.size() - 2], "DESCRIP_J"), "TOTAL RECAUDOS DEL MES");
  EXPECT_EQ(tv(o[o.size() - 2], "VALOR_RBO_J"), "35300.00");
}

// ---- invoice-totals-grand ----

std::string totals_request(std::string_view party, std::string_view detail = "S") {
  return datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", "20210101", "20210331", "20210201", "20210331", party, "*",
                 detail, "**", "N"});
}

TEST_F(CollectionReports, InvoiceTotalsGrand) {
  Record a = header("A000001", kInsurer, "20210110", "20210115");
  a.put(n::DESCRIP_NUM, "EPS UNO");
  a.put(n::PACIENTE_NUM, "PACIENTE UNO");
  a.put(n::FECHA_FACT(1), "202101");
  a.set(n::VLR_FACT(1), Decimal(100000, 2));
  // April lies outside the requested months, so these 500.00 are not invoiced value and the row
  // shows 1000, not 1500.
  a.put(n::FECHA_FACT(2), "202104");
  a.set(n::VLR_FACT(2), Decimal(50000, 2));
  struct Mv {
    const char *date, *lot;
    long long cents;
  };
  int i = 1;
  // One payment for each treatment: before the period, inside it, a glosa under GT, one under 1G,
  // and one after the end date that must not count.
  for (Mv mv : {Mv{"20210105", "1R", -10000}, {"20210210", "2R", -20000}, {"20210215", "GT", -5000},
                {"20210220", "1G", -2500}, {"20210401", "1R", -99900}}) {
    a.put(n::FECHA_ABON(i), mv.date);
    a.put(n::CLASE_ABON(i), mv.lot);
    a.put(n::NRO_ABON(i), "4321");
    // The payment slots are counted from 1, and the index moves on only here, so the fields set
    // above belong to the same slot. Keep this statement last.
    a.set(n::VLR_ABON(i++), Decimal(mv.cents, 2));
  }
  a.set(n::COPAGOS_NUM, 30);
  Record b = header("A000002", kCity, "20210125");
  b.put(n::DESCRIP_NUM, "ALCALDIA");
  b.put(n::FECHA_FACT(1), "202101");
  b.set(n::VLR_FACT(1), Decimal(7000, 2));
  // Invoiced like the others but owned by the party of group 90, so its 10.00 must be missing from
  // the grand total for all parties.
  Record c = header("A000003", kRetired, "20210110");
  c.put(n::DESCRIP_NUM, "RETIRADA");
  c.put(n::FECHA_FACT(1), "202101");
  c.set(n::VLR_FACT(1), Decimal(1000, 2));
  Record d = header("A000004", kMissing, "20210301");
  d.put(n::DESCRIP_NUM, "DESCONOCIDO");
  d.put(n::FECHA_FACT(1), "202103");
  d.set(n::VLR_FACT(1), Decimal(1000, 2));
  // Two headers that must not be listed: this one is in state "0", and the next is in state "1"
  // but has no invoiced value.
  Record open = header("A000005", kInsurer, "20210110");
  open.put(n::ESTADO_NUM, "0");
  Record zero = header("A000006", kInsurer, "20210110");
  zero.put(n::DESCRIP_NUM, "EPS UNO");
  lay_headers({a, b, c, d, open, zero});

  Response r = call(kTotals, totals_request("99"));
  std::vector<std::string> lines = list_lines(r, kTotals);
  ASSERT_GE(lines.size(), 3u);
  // The first row is the party heading and the second an invoice. They have different layouts,
  // hence the two lengths.
  EXPECT_EQ(rtrim(lines[1]).size(), 477u);
  EXPECT_EQ(rtrim(lines[2]).size(), 401u);
  json o = items(r, kTotals);
  // Heading, invoice and total for each of three parties, then the grand total and the closing
  // object. The parties come in order of name, not of number.
  ASSERT_EQ(o.size(), 11u);
  EXPECT_EQ(tv(o[0], "DETALLE_LN"), "ALCALDIA");
  EXPECT_EQ(v(o[1], "FACTURA_LN"), "A000002");
  // Not filed, so the term of 10 days runs from 20210125 in 30-day months and gives 5 February.
  // From there to 31 March is 30 + 26 = 56.
  EXPECT_EQ(v(o[1], "NRO_DIAS_LN"), "     56   ");
  EXPECT_EQ(tv(o[2], "FACTURA_LN"), "TOTAL");
  EXPECT_EQ(tv(o[3], "DETALLE_LN"), "DESCONOCIDO");
  EXPECT_EQ(tv(o[3], "NRO_DIAS_LN"), "");
  // A party without a record gets a term of 0, unlike the 30 days of the monthly report: from 1 to
  // 31 March is 30 days.
  EXPECT_EQ(v(o[4], "NRO_DIAS_LN"), "     30   ");
  const json& inv = o[7];
  EXPECT_EQ(v(inv, "FACTURA_LN"), "A000001");
  EXPECT_EQ(v(inv, "FECHA_LN"), "20210110  ");
  EXPECT_EQ(v(inv, "FECHA_VENCE_LN"), "20210115  ");
  EXPECT_EQ(tv(inv, "DETALLE_LN"), "PACIENTE UNO");
  // The days run from the filing date plus the term of 30, which is 15 February, and not from the
  // 20210115 shown in FECHA_VENCE_LN: 30 + 16 = 46.
  EXPECT_EQ(v(inv, "NRO_DIAS_LN"), "     46   ");
  EXPECT_EQ(tv(inv, "TOTAL_FACT_LN"), "1000");
  // The January payment of 100 plus the co-payment of 30 held in the header.
  EXPECT_EQ(v(inv, "ABONOS_ANT_LN"), "-" + std::string(12, ' ') + "130");
  EXPECT_EQ(v(inv, "ABONOS_PER_LN"), "-" + std::string(12, ' ') + "200");
  EXPECT_EQ(v(inv, "GLOSAS_ACEP_LN"), "-" + std::string(13, ' ') + "50");
  // 1000 - 130 - 200 - 50 - 25. The 25 of lot 1G lowers the balance although GLOSAS_ACEP_LN shows
  // only the 50 of GT.
  EXPECT_EQ(tv(inv, "SALDO_FACT_LN"), "595");
  EXPECT_EQ(v(inv, "FECHA1_LN"), "20210105");
  EXPECT_EQ(v(inv, "ABONO1_LN"), "1R43210");
  EXPECT_EQ(v(inv, "VLR_ABONO1_LN"), "-" + std::string(12, ' ') + "100");
  // In a heading row this column carries the party's phone instead of days.
  EXPECT_EQ(tv(o[6], "NRO_DIAS_LN"), "6011234567");
  EXPECT_EQ(v(o[9], "FACTURA_LN"), "GRAN   ");
  EXPECT_EQ(v(o[9], "FECHA_LN"), "T O T A L ");
  // 1000 + 70 + 10, from the insurer, the city and the unknown party.
  EXPECT_EQ(tv(o[9], "TOTAL_FACT_LN"), "1080");
  EXPECT_EQ(tv(o[10], "FACTURA_LN"), "");

  // Without the detail flag: the totals rows only, with blank labels.
  o = items(call(kTotals, totals_request("99", "N")), kTotals);
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(tv(o[0], "FACTURA_LN"), "");
  EXPECT_EQ(tv(o[0], "DETALLE_LN"), "ALCALDIA");
  EXPECT_EQ(v(o[3], "FECHA_LN"), "T O T A L ");
  // One party: its group 90 is no filter; a party without invoices is "08".
  o = items(call(kTotals, totals_request("0800400400")), kTotals);
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(v(o[1], "FACTURA_LN"), "A000003");
  expect_error_page(call(kTotals, totals_request("800900900")), "KQ-1", "08", kTotals);
}

TEST_F(CollectionReports, InvoiceTotalsDueDatesByCreditDays) {
  struct Case {
    long long term;
    const char* filed;
    const char* days;  // from the due date to 2021-03-31, 360-day count
  };
  // The term is added in 30-day months. 45 days from 20 December is 20 January plus 15, so 5
  // February and 56 days. 40 days from 20 January would be 30 February, which is cut to the 28th:
  // 30 + 3 = 33. 75 days reach 5 April, after the end date, so the count is 4 with a trailing
  // minus.
  const std::vector<Case> cases{{0, "20210131", "     60 "}, {10, "20210125", "     56 "}, {45, "20201220", "     56 "},
                                {40, "20210120", "     33 "}, {75, "20210120", "      4-"}};
  std::vector<Record> headers;
  // Rising numbers give each case its own party, invoice key (810000001 becomes A000001) and name.
  // The names sort in the same order, which keeps the listing parallel to the cases.
  long long nit = 810000001;
  for (const Case& c : cases) {
    party(nit, "PAGADOR", "21", c.term);
    Record h = header("A" + digits(nit % 1000000, 6), nit, "20210105", c.filed);
    h.put(n::DESCRIP_NUM, "PAGADOR " + std::to_string(nit));
    h.put(n::FECHA_FACT(1), "202101");
    // Any value above zero will do, but there must be one, since an invoice without value is not
    // listed.
    h.set(n::VLR_FACT(1), Decimal(100, 2));
    headers.push_back(h);
    ++nit;
  }
  lay_headers(headers);
  json o = items(call(kTotals, totals_request("99")), kTotals);
  ASSERT_EQ(o.size(), cases.size() * 3 + 2);
  // Each party takes three rows, and the invoice is the middle one.
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(v(o[3 * i + 1], "NRO_DIAS_LN"), std::string(cases[i].days) + "  ") << cases[i].term;
}

}  // namespace
}  // namespace ips::test
