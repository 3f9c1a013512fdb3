// dispensed-drug-report over HTTP on the demo root: the closed MYT invoices
// of a period, their "NP" drug lines of the class-0 file summed per invoice,
// article and batch, the CUM of the batch or of the article's batches, the
// payments and objections of the period, the object's values at their
// widths, and the errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-lote-farm.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;

// Invoices A000001, A000003, A000004 and A000005 carry this patient; A000002 carries kAbsent, so
// both outcomes of the patient lookup show in one response.
const std::string kPatient = "000000066100001";  // user type "C"
const std::string kAbsent = "000000066100999";   // not in the patient file

// Expected image of a blank field k characters wide. The report answers at fixed widths, so a
// missing value is compared with this and not with an empty string.
std::string b(size_t k) { return std::string(k, ' '); }
std::string company_file(const Layout& l) { return demo::Writer::company(l.default_name); }
// Takes the target file from the record's own layout, so it suits files kept in the company
// folder; the article below goes through it.
void put(const Record& r) { put_record(company_file(r.layout()), r.layout(), r.bytes()); }

// One payment or objection of an invoice header. Amounts are whole cents and become two-decimal
// values in header(), so 100000 stands for 1000.00.
struct Movement {
  const char* date;
  const char* kind;
  long long cents;
};

// Builds an invoice header that the report accepts by default: state "1" and MYT "S". A case to be
// left out changes one of those arguments or the admission date, so each exclusion has a single
// cause. The discharge date is fixed at 20240310, the value expected later in FECHAPRE.
Record header(std::string_view key, std::string_view admission, long long payer, std::string_view patient,
              std::string_view state = "1", std::string_view myt = "S", const std::vector<Movement>& moves = {}) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, state);
  h.set(n::NIT_NUM, payer);
  h.put(n::IDPAC_NUM, patient);
  h.put(n::FECHA_ING, admission);
  h.put(n::FECHA_RET, "20240310");
  h.put(n::FECHA_PRE, "20240015");  // a filing date of month 00
  h.set(n::ENVIO_NUM, 123LL);
  h.put(n::MYT_NUM, myt);
  h.put(n::RADICACION_EXT_NUM, "RAD-EXT-0001");
  // The movement fields are numbered from 1 while the vector starts at 0, hence the shift. The
  // list must not be longer than the header has movement slots, as nothing here checks it.
  for (size_t i = 0; i < moves.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    h.put(n::FECHA_ABON(k), moves[i].date);
    h.put(n::CLASE_ABON(k), moves[i].kind);
    h.set(n::VLR_ABON(k), Decimal(moves[i].cents, 2));
  }
  return h;
}

struct Line {
  const char* article;
  const char* batch;
  long long quantity_cents, value_cents;
};
// The doctor 0000001234 and diagnosis J189 are the same on every voucher, so the objects that sum
// several vouchers have one possible value for DOCMED and DIAG.
Record voucher(std::string_view key, std::string_view invoice, const std::vector<Line>& lines) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240305");
  v.put(fs::FACTURA, invoice);
  v.put(fs::FECHA_ING_ESTAD, "20240006");  // month 00: the voucher date is the service date
  v.put(fs::MED_OTR, "0000001234");
  v.put(fs::TABLA_DIAG_ESTAD, "J189");
  for (size_t i = 0; i < lines.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    v.put(fs::ART(k), lines[i].article);
    v.put(fs::COD_LOTE(k), lines[i].batch);
    v.set(fs::CANT(k), Decimal(lines[i].quantity_cents, 2));
    v.set(fs::VLR(k), Decimal(lines[i].value_cents, 2));
  }
  return v;
}

// The number is stored as a numeric value, while voucher lines name the batch as text: batch 7
// here answers to "0007" there. An empty cum makes a batch that exists but cannot supply one.
Record batch(long long number, std::string_view article, std::string_view cum) {
  Record l(rec::ARCHIVO_LOTE_FARM);
  l.initialize();
  l.set(rec::lote_farm::COD_LOTE, number);
  l.put(rec::lote_farm::ARTICULO, article);
  l.put(rec::lote_farm::PRODUCTO, cum);
  return l;
}

// Lays the whole data set before each test. Headers, vouchers and batches replace their files, so
// the number of objects expected depends on these records alone; the article, payer, doctor and
// patient are put in one by one.
void lay() {
  std::vector<std::string> headers;
  for (const Record& h :
       {header("A000001", "20240305", 800111222, kPatient, "1", "S",
               {{"20240310", "PA", 100000}, {"20240315", "G ", 20000}, {"20240201", "PA", 99900},
                {"20240415", "PA", 88800}}),
        header("A000002", "20240320", 900333444, kAbsent), header("A000003", "20240321", 800111222, kPatient, "0"),
        header("A000004", "20240322", 800111222, kPatient, "1", "N"),
        header("A000005", "20240401", 800111222, kPatient)})
    headers.emplace_back(h.bytes());
  write_records(company_file(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, headers);
  std::vector<std::string> vouchers;
  for (const Record& v :
       {voucher("010000001", "A000001",
                {{"NP0000000000001AA", "0007", 200, 500000},
                 {"NP0000000000001BB", "0007", 100, 250000},  // the same article and batch
                 {"PO0000000000009AA", "0007", 100, 100},     // not "NP"
                 {"NP0000000000002AA", "", 100, 3000}}),      // the article's default batch
        voucher("010000002", "A000001", {{"NP0000000000001AA", "0007", 100, 250000}}),
        voucher("010000003", "A000002", {{"NP0000000000003AA", "", 0, 10000}}),  // no article, no batch
        voucher("010000004", "A000005", {{"NP0000000000001AA", "0007", 100, 100}}),   // after the period
        voucher("010000005", "A000003", {{"NP0000000000001AA", "0007", 100, 100}}),   // an open invoice
        voucher("010000006", "A000004", {{"NP0000000000001AA", "0007", 100, 100}})})  // not MYT
    vouchers.emplace_back(v.bytes());
  write_records(demo::Writer::company(voucher_class_relative('0')), rec::FACTURA_SERVICIOS, vouchers);
  // Empties the other seven class files, so no voucher outside class 0 can take part in the sums.
  for (char d = '1'; d <= '7'; ++d)
    write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, {});

  // Batch keys hold the article with a leading "0", which the voucher lines lack:
  // "NP0000000000001AA" is looked up as "0NP0000000000001AA". Batch 11 has no CUM and comes before
  // batch 12, so the search has to pass over it.
  std::vector<std::string> batches;
  for (const Record& l : {batch(7, "0NP0000000000001AA", "CUM-0007"), batch(11, "0NP0000000000002AA", ""),
                          batch(12, "0NP0000000000002AA", "CUM-0012")})
    batches.emplace_back(l.bytes());
  write_records(company_file(rec::ARCHIVO_LOTE_FARM), rec::ARCHIVO_LOTE_FARM, batches);
  // Sends article 2 down the fallback path: its voucher line names no batch and its default batch
  // 0009 does not exist, which leaves the article's own batches 11 and 12 to give the CUM.
  Record article(rec::MAESTRO_ARTICULOS);
  article.initialize();
  article.put(rec::maesart::ART_CODIGO, "0NP0000000000002AA");
  article.put(rec::maesart::ART_LOTE_DEFECTO, "0009");  // no such batch
  put(article);

  namespace t = rec::terceros;
  // Payer 900333444 of invoice A000002 is deliberately not filed, which is why that invoice
  // answers a blank EPS.
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.set(t::NIT, 800111222LL);
  payer.put(t::ENTIDAD, "EPS001");
  put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, payer.bytes());
  // The number matches the 0000001234 that voucher() stores as the doctor; the names in the object
  // are found through it.
  Record doctor(rec::ARCHIVO_TERCEROS);
  doctor.initialize();
  doctor.set(t::NIT, 1234LL);
  doctor.put(t::APELLIDO_1, "GOMEZ");
  doctor.put(t::APELLIDO_2, "PEREZ");
  doctor.put(t::NOMBRE_PERSONA, "JUAN CARLOS");
  put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, doctor.bytes());
  namespace p = rec::pacientes;
  // The user type "C" differs from the "S" answered for a patient not on file, so the two cases
  // can be told apart.
  Record patient(rec::ARCHIVO_PACIENTES);
  patient.initialize();
  patient.put(p::COD, kPatient);
  patient.put(p::TIPO_ID, "CC");
  patient.put(p::_1ER_APEL, "RUIZ");
  patient.put(p::_1ER_NOM, "ANA");
  patient.put(p::SEXO, "F");
  patient.put(p::NACIM, "19800101");
  patient.put(p::TIPO, "C");
  put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, patient.bytes());
}

// Joins the filled lines of the body and parses them as one document. The text is converted from
// Latin-1 first because the parser accepts UTF-8 only. Exceptions are switched off: bad JSON
// records a failure and yields an empty object, so the caller's own checks fail in turn instead of
// the test ending in a throw.
json listing(const Response& r) {
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  json j = json::parse(latin1_to_utf8(text), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body;
  return j.is_discarded() ? json::object() : j;
}

// Expected image of an amount: 15 characters, the whole part right-aligned in 12, then the point
// and two decimals. amount("4") is eleven blanks and "4.00". The whole part may not exceed 12
// characters, since the subtraction is unsigned and would wrap.
std::string amount(std::string_view whole, std::string_view decimals = "00") {
  return b(12 - whole.size()) + std::string(whole) + "." + std::string(decimals);
}

class DispensedDrugReport : public DemoTest {
 public:
  // Runs once for the suite and fixes the clock at 5 April 2024, 09:30:00, after the period that
  // is asked for.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240405093000"}}}); }

 protected:
  // The base set-up has to come first, since lay() writes its records over the demo files.
  void SetUp() override {
    DemoTest::SetUp();
    lay();
  }
  // The default payer 0000000099 selects no single payer: with it the first test gets invoices of
  // both 800111222 and 900333444.
  static Response report(std::string_view from = "20240301", std::string_view to = "20240331",
                         std::string_view payer = "0000000099") {
    return call("dispensed-drug-report", datosh({kSession, kCompany, "\\CONTROL\\", from, to, payer, "ADMI"}));
  }
};

// The period's closed MYT invoices: one object per invoice, article and
// batch in key order, with the sums, the CUM found, the movements of the
// period only, and the values of a missing payer and patient.
TEST_F(DispensedDrugReport, ObjectsPerInvoiceArticleAndBatch) {
  Response r = report();
  json j = listing(r);
  ASSERT_TRUE(j.contains("FACTURA")) << r.body;
  const json& list = j["FACTURA"];
  // Four objects: A000001 with article 1, A000001 with article 2, A000002, and a closing object
  // that stands for no invoice. Any count in these tests is therefore one more than the real
  // objects.
  ASSERT_EQ(list.size(), 4u) << r.body;

  // The company's NIT is read from the demo data rather than written as a literal, so the
  // expectation follows whatever company the demo root holds.
  std::vector<Record> company = records_in(demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name),
                                           rec::ARCHIVO_USUARIOS);
  ASSERT_FALSE(company.empty());
  const std::string nit = unsigned_image(company[0].get(rec::usuarios::NIT));

  const json& first = list[0];
  EXPECT_EQ(first["NIT"], nit);
  EXPECT_EQ(first["NITPRES"], nit);
  EXPECT_EQ(first["TIPO"], "IPS");
  EXPECT_EQ(first["FACT"], "A000001");
  EXPECT_EQ(first["NRODOC"], kPatient);
  EXPECT_EQ(first["PRAPEL"], fit("RUIZ", 15));
  EXPECT_EQ(first["TIPOPAC"], "C");
  EXPECT_EQ(first["EPS"], "EPS001");
  EXPECT_EQ(first["DIAG"], "J189");
  EXPECT_EQ(first["CUM"], fit("CUM-0007", 15));
  EXPECT_EQ(first["TIPMED"], "CC");
  EXPECT_EQ(first["DOCMED"], "0000001234");
  EXPECT_EQ(first["APEL1TER"], fit("GOMEZ", 20));
  EXPECT_EQ(first["NOMB1TER"], fit("JUAN CARLOS", 30));
  EXPECT_EQ(first["FECHASER"], "20240305");
  // Three lines of two vouchers add up: 2.00 + 1.00 + 1.00. The line ending in "BB" has to be
  // among them, so the last two characters of the code do not separate articles. Value 5000 + 2500
  // + 2500 = 10000, and 10000 / 4 gives the unit value 2500.
  EXPECT_EQ(first["CANT"], amount("4"));
  EXPECT_EQ(first["CANTSUMI"], "00004");
  EXPECT_EQ(first["VLRUNI"], amount("2500"));
  EXPECT_EQ(first["VLRTOT"], amount("10000"));
  EXPECT_EQ(first["VLRPAG"], amount("1000"));  // the movements dated in the period only
  // The "G " movement of 15 March, kept apart from the "PA" payments.
  EXPECT_EQ(first["VLRGLO"], amount("200"));
  EXPECT_EQ(first["FECHABO"], "20240310");
  EXPECT_EQ(first["NRORAD"], fit("RAD-EXT-0001", 20));
  EXPECT_EQ(first["NRORADINT"], "000123");
  EXPECT_EQ(first["FECHAPRE"], "20240310");  // filing month 00: the discharge date
  EXPECT_EQ(first["TIPOORIG"], "CTC");

  const json& defaulted = list[1];
  EXPECT_EQ(defaulted["FACT"], "A000001");
  EXPECT_EQ(defaulted["CUM"], fit("CUM-0012", 15));  // the first batch of the article with a CUM
  EXPECT_EQ(defaulted["VLRTOT"], amount("30"));

  // Quantity zero: there is nothing to divide by, so CANT and VLRUNI are blank and CANTSUMI is
  // zeros, yet the value of 100.00 is still reported. With no movements VLRPAG is blank too, not
  // 0.00.
  const json& orphan = list[2];
  EXPECT_EQ(orphan["FACT"], "A000002");
  EXPECT_EQ(orphan["EPS"], b(6));  // the payer is not on file
  EXPECT_EQ(orphan["TIPOPAC"], "S");
  EXPECT_EQ(orphan["PRAPEL"], b(15));
  EXPECT_EQ(orphan["CUM"], b(15));
  EXPECT_EQ(orphan["CANT"], b(15));
  EXPECT_EQ(orphan["VLRUNI"], b(15));
  EXPECT_EQ(orphan["CANTSUMI"], "00000");
  EXPECT_EQ(orphan["VLRTOT"], amount("100"));
  EXPECT_EQ(orphan["VLRPAG"], b(15));

  // The closing object keeps the field widths but has zeros in numeric fields and blanks in text
  // ones, the company's NIT included.
  const json& closing = list[3];
  EXPECT_EQ(closing["NIT"], "0000000000");
  EXPECT_EQ(closing["DOCMED"], "0000000000");
  EXPECT_EQ(closing["CIUDAD"], "00000");
  EXPECT_EQ(closing["CANTSUMI"], "00000");
  EXPECT_EQ(closing["FACT"], b(7));

  // Widths and padding are checked on the raw lines, because parsing drops the blanks between a
  // key and its value. An object fills one line of 943 characters.
  std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"FACTURA\":[");
  EXPECT_EQ(lines[1].size(), 943u);
  EXPECT_EQ(lines[1].substr(0, 12), "{\"NIT\":    \"");
  EXPECT_EQ(lines.back(), "]}");
}

// One payer: the other payer's invoice is left out; a period without a
// header from its first day on is "KQ-1" / "01"; a missing web
// configuration is its "35", named by its description, and is not made.
TEST_F(DispensedDrugReport, FiltersAndErrors) {
  json one = listing(report("20240301", "20240331", "0800111222"));
  // A000002 belongs to the other payer and drops out, leaving the two objects of A000001 and the
  // closing one.
  ASSERT_EQ(one["FACTURA"].size(), 3u);
  EXPECT_EQ(one["FACTURA"][1]["FACT"], "A000001");
  // The latest header laid is of 20240401, so nothing starts on or after this first day.
  expect_error_page(report("20250101", "20250131"), "KQ-1", "01", "dispensed-drug-report");
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  // Kept to the end of the test, since a request without this file gets no further than the error.
  remove_file(config);
  expect_error_page(report(), "35", "ARCHIVO-USUNET", "dispensed-drug-report");
  EXPECT_TRUE(records_of(config, rec::ARCHIVO_USUNET).empty());
}

}  // namespace
}  // namespace ips::test
