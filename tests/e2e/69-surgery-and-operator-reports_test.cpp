// surgery-billing-report and operator-voucher-count-report over HTTP on the
// demo root: the selections as tables of filters, the lines byte for byte,
// the surgery total's discount factor, the counts per care setting, the
// work file of the request's own (removed at the end, two requests of one
// operator in one second), and the errors.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/factura-servicios.h"
#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

const std::string kPatient = "000000069100001";
const std::string kAbsent = "000000069100999";
constexpr long long kEps = 800111222;    // on file
constexpr long long kOther = 900333444;  // not on file
// Twelve characters of procedure code, three blanks and two more digits. The catalogue is keyed by
// the first twelve, so lay_catalogues cuts the rest off.
const std::string kProc = "890201000000   00";

std::string b(size_t n) { return std::string(n, ' '); }
std::string company(std::string_view relative) { return demo::Writer::company(relative); }
std::string data_file(std::string_view relative) { return demo::Writer::data(relative); }
std::string single_file() { return company("\\CONTROL\\KQ-FACSA.DAT"); }

// The defaults make a plain voucher, and a test names the members that differ. Designated
// initialisers must follow the order of declaration, so moving a member here can break the lists
// below. Amounts are in cents, which keeps the tables free of decimal rounding.
struct Voucher {
  std::string key, date, invoice;
  long long payer = kEps;
  std::string patient = kPatient;
  std::vector<long long> line_cents = {};  // line values from line 1 on
  long long discount_cents = 0;
  // The blank corrector means that nobody corrected the voucher. The door and the unit help decide
  // the care setting in the count report: door 1 counts as emergency, unit 13 as outpatient.
  std::string door = "0", creator = "ADMI", corrector = "    ", unit = "02";
  long long surgeon = 0, attending = 0, rebilling = 0;
  long long quantity_cents = 100;  // line 1's quantity
  std::string code = kProc;         // line 1's procedure
};

Record raw(const Voucher& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, x.key);
  v.put(fs::FECHA, x.date);
  v.put(fs::FACTURA, x.invoice);
  v.set(fs::NIT, x.payer);
  v.put(fs::ID_HISTORIA, x.patient);
  v.put(fs::ART(1), x.code);
  // Hundredths again: 150 is a quantity of 1.50, which the surgery report prints as 1.
  v.set(fs::CANT(1), Decimal(x.quantity_cents, 2));
  for (size_t i = 0; i < x.line_cents.size(); ++i) v.set(fs::VLR(static_cast<int>(i) + 1), Decimal(x.line_cents[i], 2));
  v.set(fs::VALOR_DES, Decimal(x.discount_cents, 2));
  v.put(fs::PUERTA_ESTAD, x.door);
  v.put(fs::OPER_ELAB, x.creator);
  v.put(fs::OPER_CORREC, x.corrector);
  v.put(fs::UNSERV, x.unit);
  v.put(fs::ESPEC_ELAB, "320");
  v.set(fs::MED_CIR, x.surgeon);
  v.set(fs::MED_OTR, x.attending);
  v.set(fs::REFACTURA, x.rebilling);
  return v;
}

// Replaces the voucher file as a whole. A test that calls this after SetUp works with its own
// vouchers and none of the fixture's.
void lay_vouchers(const std::vector<Voucher>& list) {
  std::vector<std::string> raws;
  for (const Voucher& x : list) raws.emplace_back(raw(x).bytes());
  write_records(single_file(), rec::FACTURA_SERVICIOS, raws);
}

// One procedure, one specialty, one unit, two third parties and a patient are put on file. A
// voucher that points elsewhere shows what a report prints when the lookup fails.
void lay_catalogues() {
  Record c(rec::ARCHIVO_CUPS);
  c.initialize();
  c.put(rec::cups::LLAVE, kProc.substr(0, 12));
  c.put(rec::cups::DESCRIP, "COLECISTECTOMIA POR LAPAROSCOPIA");
  write_records(data_file(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, {std::string(c.bytes())});
  Record e(rec::ARCHIVO_ESPECIALIDAD);
  e.initialize();
  e.put(rec::especialidad::COD_ESP, "320");
  e.put(rec::especialidad::DESCRIP_ESP, "CIRUGIA GENERAL");
  write_records(data_file(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD, {std::string(e.bytes())});
  Record u(rec::ARCHIVO_UNID_SERV);
  u.initialize();
  u.put(rec::unid_serv::CODIGO, "02");
  u.put(rec::unid_serv::DESCRIP, "CIRUGIA AMBULATORIA");
  write_records(company(rec::ARCHIVO_UNID_SERV.default_name), rec::ARCHIVO_UNID_SERV, {std::string(u.bytes())});
  // put_record adds to the file and keeps the demo's other parties, unlike the catalogues above,
  // which are rewritten with a single record.
  auto party = [](long long nit, std::string_view name) {
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.set(rec::terceros::NIT, nit);
    t.put(rec::terceros::NOMBRE, name);
    put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
  };
  // The comma stands right after the fourteenth character, where the surgery report cuts the name,
  // so EPS SANITAS SA comes out whole and without it.
  party(kEps, "EPS SANITAS SA, REGIMEN CONTRIBUTIVO");
  party(11, "PEREZ GOMEZ JUAN CIRUJANO");
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, kPatient);
  p.put(rec::pacientes::_1ER_APEL, "RODRIGUEZ");
  // The comma inside the name is deliberate: the count report must turn it into a blank and print
  // ANA MARIA.
  p.put(rec::pacientes::_1ER_NOM, "ANA,MARIA");
  put_record(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
  auto op = [](std::string_view code, std::string_view name) {
    Record o(rec::ARCHIVO_RESTRICCION);
    o.initialize();
    o.put(rec::restriccion::OPERADOR, code);
    o.put(rec::restriccion::NOMBRE, name);
    put_record(data_file(rec::ARCHIVO_RESTRICCION.default_name.substr(1)), rec::ARCHIVO_RESTRICCION, o.bytes());
  };
  op("ADMI", "ADMINISTRADOR DEL SISTEMA");
  op("OPE2", "ADMINISTRADOR DEL SISTEMA");  // a second code of the same name
  op("OPE3", "CAJERA, TURNO NOCHE");
  // Both files have to exist for the reports to open them; they are written empty only if they
  // hold no records yet.
  for (const Layout* l : {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_GR_SER})
    if (records_of(company(l->default_name), *l).empty()) write_records(company(l->default_name), *l, {});
}

// Joins the lines into one document and turns Latin-1 into the UTF-8 that the parser demands. A
// text that does not parse is recorded as a failure and gives an empty array, so the size checks
// of the callers fail instead of an exception ending the test.
json list_of(const Response& r) {
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  json j = json::parse(latin1_to_utf8(text), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body;
  return j.is_discarded() ? json::array() : j["LISTADO"];
}

// The work files the temp folder holds.
size_t work_files_left() {
  namespace sfs = std::filesystem;
  const std::string folder = local("C:\\ZELTRIO\\TEMP\\");
  // A folder that does not exist holds no work files; without this test the directory iterator
  // would throw.
  if (!sfs::exists(folder)) return 0;
  size_t n = 0;
  // Counts names that begin with ADMI, the operator code the default forms send. A work file of a
  // request under another code would go unnoticed here.
  for (const auto& e : sfs::directory_iterator(folder))
    if (e.path().filename().string().rfind("ADMI", 0) == 0) ++n;
  return n;
}

using Form = std::map<std::string, std::string>;

// Lays the changed fields over the defaults, so a case lists just its differences. The session
// block comes first and the fields follow in the order of their names.
Fields form_of(const Form& defaults, const Form& changed) {
  Form f = defaults;
  for (const auto& [k, v] : changed) f[k] = v;
  Fields out{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}};
  for (const auto& [k, v] : f) out.emplace_back(k, v);
  return out;
}

// ---- surgery-billing-report --------------------------------------------------------

const Form kSurgeryForm{{"admin_w", "ADMI"},       {"tipo_w", "1"},           {"pago_w", "*"},
                        {"puerta_w", "*"},          {"medico_w", "99"},        {"paciente_w", "*"},
                        {"entidad_w", "0000000099"}, {"fecha_inicial", "20240301"}, {"fecha_final", "20240331"},
                        {"grupo_w", "**"},          {"suc_w", "**"}};

// Three of these belong in the open March report: 000001, 000002 and 000003. The first adds
// 1234.99 + 3000.00 + 800.00 + 200.00 + 500.00 = 5734.99. 000004 drops out because its rebilling
// number is not zero.
std::vector<Voucher> surgeries() {
  return {
      // lines 1 to 6; no discount: 5734.99 rounded to 5735
      {.key = "011000001", .date = "20240305", .invoice = "E000100",
       .line_cents = {123499, 300000, 0, 80000, 20000, 50000}, .door = "1", .surgeon = 11, .quantity_cents = 150},
      // a payer, patient and procedure not on file; discount 333.33 on 1000
      {.key = "011000002", .date = "20240310", .invoice = "P000200", .payer = kOther, .patient = kAbsent,
       .line_cents = {100000}, .discount_cents = 33333, .door = "2", .code = "999999000000   00"},
      {.key = "021000003", .date = "20240315", .invoice = "E000100", .line_cents = {10000}, .attending = 11},
      {.key = "011000004", .date = "20240320", .invoice = "E000100", .line_cents = {10000}, .rebilling = 5},
      {.key = "011000005", .date = "20240325", .invoice = "E000100", .line_cents = {}},  // nothing in lines 1 to 30
      {.key = "012000006", .date = "20240326", .invoice = "E000100", .line_cents = {10000}},  // class 2
      {.key = "011000007", .date = "20240401", .invoice = "E000100", .line_cents = {10000}},  // after the range
  };
}

class SurgeryBilling : public DemoTest {
 protected:
  // The voucher file is laid before the extra voucher is put into it, since lay_vouchers replaces
  // the content and would remove it.
  void SetUp() override {
    DemoTest::SetUp();
    lay_catalogues();
    std::vector<Voucher> list = surgeries();
    Voucher beyond30{.key = "011000008", .date = "20240326", .invoice = "E000100"};
    Record v = raw(beyond30);
    v.set(fs::VLR(31), Decimal(50000, 2));
    lay_vouchers(list);
    put_record(single_file(), rec::FACTURA_SERVICIOS, v.bytes());
  }
  static Response report(const Form& changed = {}) {
    return post("surgery-billing-report", form_of(kSurgeryForm, changed));
  }
  // The last element is the totals line and is skipped. Writing i + 1 < size instead of i < size -
  // 1 keeps an empty list from wrapping the unsigned size.
  static std::vector<std::string> numbers(const json& l) {
    std::vector<std::string> n;
    for (size_t i = 0; i + 1 < l.size(); ++i) n.push_back(l[i]["comprob"]);
    return n;
  }
};

// Right-aligned in 9 columns for quantities and, below, in 15 for amounts. The digits must fit,
// because the unsigned subtraction would wrap.
std::string count_mask(std::string_view digits) { return b(9 - digits.size()) + std::string(digits); }
std::string amount_mask(std::string_view digits) { return b(15 - digits.size()) + std::string(digits); }

TEST_F(SurgeryBilling, LinesInKeyOrderAndBlankTotalsTexts) {
  Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = list_of(r);
  ASSERT_EQ(l.size(), 4u) << r.body;
  const json& s1 = l[0];
  EXPECT_EQ(s1["tipo"], "011" + b(17));
  EXPECT_EQ(s1["comprob"], "000001");
  EXPECT_EQ(s1["factura"], "E000100");
  // The column holds year and month, then blanks: the day of 20240305 is not printed.
  EXPECT_EQ(s1["fecha"], "202403" + b(8));
  EXPECT_EQ(s1["paciente"], "RODRIG");
  EXPECT_EQ(s1["entidad"], "EPS SANITAS SA");
  EXPECT_EQ(s1["cups"], "890201");
  EXPECT_EQ(s1["descripcion"], "COLECISTECTOMI");
  EXPECT_EQ(s1["cantidad"], count_mask("1"));
  EXPECT_EQ(s1["valor_global"], amount_mask("1234"));
  EXPECT_EQ(s1["vlr_hon_quirur"], amount_mask("3000"));
  EXPECT_EQ(s1["vlr_ayudantia"], b(15));
  EXPECT_EQ(s1["vlr__hon_aneste"], amount_mask("800") + b(15));
  EXPECT_EQ(s1["vlr_mat_quirurg"], amount_mask("200") + b(15));
  EXPECT_EQ(s1["vlr_derechos_sala"], amount_mask("500") + b(15));
  EXPECT_EQ(s1["total_cirugia"], amount_mask("5735") + b(15));
  EXPECT_EQ(s1["especialidad"], "CIRUGIA GENERAL" + b(15));
  EXPECT_EQ(s1["medico"], "PEREZ GOMEZ JUAN CIRUJANO" + b(5));
  EXPECT_EQ(s1["uni_servicios"], "CIRUGIA AMBULATORIA" + b(11));

  const json& s2 = l[1];
  EXPECT_EQ(s2["paciente"], b(6));
  // With no third party on file the ten digits of the number stand in the name's 14 columns. The
  // doctor's column does the same, so a voucher without a professional shows ten zeros.
  EXPECT_EQ(s2["entidad"], "0900333444" + b(4));
  EXPECT_EQ(s2["descripcion"], "999999000000" + b(2)) << "the code itself when not in the catalogue";
  EXPECT_EQ(s2["cups"], "999999");
  EXPECT_EQ(s2["medico"], "0000000000" + b(20));
  // The discount leaves 666.67 of 1000.00, a factor of 0.6667 in four decimals; 1000.00 times that
  // is 666.70, printed as 667.
  EXPECT_EQ(s2["total_cirugia"], amount_mask("667") + b(15));
  EXPECT_EQ(l[2]["tipo"], "021" + b(17));
  EXPECT_EQ(l[2]["medico"], "PEREZ GOMEZ JUAN CIRUJANO" + b(5)) << "the attending professional when no team";

  // The totals line: the sums, and no text of the last voucher.
  const json& totals = l[3];
  EXPECT_EQ(totals["tipo"], b(20));
  EXPECT_EQ(totals["comprob"], b(6));
  EXPECT_EQ(totals["medico"], b(30));
  // Quantities are summed with their decimals and cut at the end: 1.50 + 1.00 + 1.00 = 3.50 gives
  // 3. In the same way the first column adds 1234.99 + 1000.00 + 100.00 = 2334.99 and shows 2334.
  EXPECT_EQ(totals["cantidad"], count_mask("3"));
  EXPECT_EQ(totals["valor_global"], amount_mask("2334"));
  // 5735 + 667 + 100, the sum of the three totals as printed above.
  EXPECT_EQ(totals["total_cirugia"], amount_mask("6502") + b(15));

  const std::vector<std::string> lines = filled_lines_of(r.body);
  // Opening, three surgeries, totals and closing. The exact length of a line is checked as well,
  // since parsing would hide a column that changed width.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  EXPECT_EQ(lines[1].substr(0, 43), "{\"tipo\":\"011" + b(17) + "\",\"comprob\":\"0");
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[1].size(), 658u);
  EXPECT_EQ(lines[5], "]}");
  EXPECT_EQ(work_files_left(), 0u) << "the work file is removed at the end";
}

TEST_F(SurgeryBilling, SelectionTests) {
  struct Case {
    const char* what;
    Form form;
    std::vector<std::string> numbers;
  };
  // The answers follow the key, not the date. A given patient switches the date range off, so
  // 000007 of April appears, but the class filter still holds and 000006 stays out. Professional
  // 11 matches as surgeon in 000001 and as attending in 000003. Empty selections are answered with
  // a totals line and no error.
  const Case cases[] = {
      {"every filter open", {}, {"000001", "000002", "000003"}},
      {"one branch", {{"suc_w", "02"}}, {"000003"}},
      {"a blank branch", {{"suc_w", "  "}}, {}},
      {"invoice prefix P", {{"pago_w", "P"}}, {"000002"}},
      {"a surgeon of the team", {{"medico_w", "11"}}, {"000001", "000003"}},
      {"doctor zero: vouchers with a zero professional", {{"medico_w", "0"}}, {"000001", "000002", "000003"}},
      {"one payer", {{"entidad_w", "900333444"}}, {"000002"}},
      {"entry door 1", {{"puerta_w", "1"}}, {"000001"}},
      {"entry door 2", {{"puerta_w", "2"}}, {"000002"}},
      {"entry door 3 takes every door", {{"puerta_w", "3"}}, {"000001", "000002", "000003"}},
      {"a blank class", {{"tipo_w", " "}}, {}},
      {"class 2", {{"tipo_w", "2"}}, {"000006"}},
      {"one patient, every date", {{"paciente_w", kPatient}}, {"000001", "000007", "000003"}},
      {"a patient without vouchers", {{"paciente_w", "000000069100500"}}, {}},
      {"a blank last date", {{"fecha_final", ""}}, {}},
      {"the first date after the last", {{"fecha_inicial", "20240320"}, {"fecha_final", "20240310"}}, {}},
      {"the last date itself", {{"fecha_inicial", "20240315"}, {"fecha_final", "20240315"}}, {"000003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Response r = report(c.form);
    ASSERT_EQ(r.status, 200) << r.body;
    const json l = list_of(r);
    EXPECT_EQ(numbers(l), c.numbers) << r.body;
  }
}

// The surgery total through the four-decimal factor, as a table of vouchers
// of one line and a discount each.
TEST_F(SurgeryBilling, DiscountFactorTable) {
  struct Case {
    long long total_cents, discount_cents;
    std::string total;
  };
  // The factor is (total - discount) / total in four decimals. For 100.00 with a discount of
  // 150.00 it is -0.5, its sign is lost and the total is 50. For 123456789.00 less 1.00 it rounds
  // up to 1.0000, so the discount vanishes from the total.
  const Case cases[] = {
      {100000, 33333, amount_mask("667")},              // factor 0.6667
      {12345678900, 100, amount_mask("123456789")},     // factor rounds to 1.0000
      {10000, 15000, amount_mask("50")},                // factor 0.5000, no sign
      {123450, 0, amount_mask("1235")},                 // no discount: rounded half away from zero
      {-123450, 0, "-" + b(10) + "1235"},
      {300, 100, amount_mask("2")},                     // 0.66666 -> 0.6667 -> 2.0001 -> 2
  };
  std::vector<Voucher> list;
  // The index becomes the last digit of the key, so the report lists the vouchers in the order of
  // the table. This holds for up to ten cases; an eleventh would make a key of ten digits.
  for (size_t i = 0; i < std::size(cases); ++i)
    list.push_back({.key = "01100010" + std::to_string(i), .date = "20240305", .invoice = "E000100",
                    .line_cents = {cases[i].total_cents}, .discount_cents = cases[i].discount_cents});
  lay_vouchers(list);
  const json l = list_of(report());
  // One element more than the table, for the totals line.
  ASSERT_EQ(l.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(l[i]["total_cirugia"], cases[i].total + b(15)) << i;
}

TEST_F(SurgeryBilling, Errors) {
  // no voucher on or after the first date: no work file is made
  expect_error_page(report({{"fecha_inicial", "20250101"}, {"fecha_final", "20251231"}}), "KQ-2", "08",
                    "surgery-billing-report");
  // In the selection table patient 000000069100500 has no vouchers either, yet gets an empty list.
  // The difference is that a voucher of a higher patient number, 000000069100999, is on file
  // there, while none reaches this one.
  expect_error_page(report({{"paciente_w", "999999999999999"}}), "KQ-2", "08", "surgery-billing-report");
  // an operator code that would leave the temp folder names no work file
  Response bad = report({{"admin_w", "..\\x"}});
  EXPECT_EQ(error_page(bad.body).statuscode.substr(0, 2), "35") << bad.body;
  // a missing service-group file
  remove_file(company("\\CONTROL\\KQ-GRUPOSER.DAT"));
  Response r = report();
  EXPECT_EQ(error_page(r.body).statuscode, "35") << r.body;
  EXPECT_NE(error_page(r.body).datosrecibidos.find("KQ-GRUPOSER.DAT"), std::string::npos);
  // The request that fails on the absent file must not leave its work file behind either.
  EXPECT_EQ(work_files_left(), 0u);
}

// ---- operator-voucher-count-report --------------------------------------------------

const Form kCountForm{{"admin_w", "ADMI"},  {"fecha_inicial", "202403"}, {"fecha_final", "202403"},
                      {"tipo_operador_w", "1"}, {"tipo_fact_w", "*"},    {"pago_w", "*"},
                      {"fact_w", "N"},      {"operador_w", "****"},      {"prefijo_w", "*"},
                      {"numero_w", "0"},    {"nit_w", "99"},             {"unidad_w", "**"}};

// With the open form the first four count. ADMI and OPE2 together give 1101 + 500 + 300 = 1901
// over three vouchers and OPE3 gives one. Class 0, a rebilling number and a blank creator each
// keep a voucher out; the last one is in April.
std::vector<Voucher> counted() {
  return {
      // 1000.50 + 200.75 - 100.00: 1101 pesos; emergency; corrected
      {.key = "011000001", .date = "20240302", .invoice = "E000100", .line_cents = {100050, 20075},
       .discount_cents = 10000, .door = "1", .corrector = "OPE3"},
      {.key = "015000002", .date = "20240303", .invoice = "P000200", .line_cents = {50000}, .creator = "OPE2"},  // hospital
      {.key = "017000003", .date = "20240304", .invoice = "P000200", .line_cents = {30000}},  // class 7 before "P"
      {.key = "015000004", .date = "20240305", .invoice = "E000300", .payer = kOther, .line_cents = {-90000},
       .creator = "OPE3", .unit = "13"},  // outpatient, negative
      {.key = "010000005", .date = "20240306", .invoice = "E000100", .line_cents = {1000}},  // class 0
      {.key = "015000006", .date = "20240307", .invoice = "E000100", .line_cents = {1000}, .rebilling = 1},
      {.key = "015000007", .date = "20240308", .invoice = "E000100", .line_cents = {1000}, .creator = "    "},
      {.key = "015000008", .date = "20240401", .invoice = "E000300", .line_cents = {7000}, .creator = "OPE3"},
  };
}

class OperatorCount : public DemoTest {
 public:
  // Starts the demo with a clock that stands still at 10:10:10 on 15 April 2024. The test of
  // simultaneous requests needs this, because names built from the time are then equal for all of
  // them.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240415101010"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_catalogues();
    lay_vouchers(counted());
  }
  static Response report(const Form& changed = {}) {
    return post("operator-voucher-count-report", form_of(kCountForm, changed));
  }
};

// Vouchers are grouped by the operator's name and not by the code, so two codes with one name make
// a single line. There is no totals line and no blank closing element in this list: its size is
// the number of operators.
TEST_F(OperatorCount, OneLinePerOperatorName) {
  Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = list_of(r);
  ASSERT_EQ(l.size(), 2u) << r.body;
  // ADMI and OPE2 share a name; the comma of OPE3's name is a blank
  EXPECT_EQ(l[0]["OPERADOR"], "ADMINISTRADOR DEL SISTEMA" + b(5));
  EXPECT_EQ(l[0]["NR_COMPROBANTE"], "000003");
  EXPECT_EQ(l[0]["NR_URGEN"], "000001");
  EXPECT_EQ(l[0]["NR_EXTER"], "000000");
  EXPECT_EQ(l[0]["NR_HOSPIT"], "000001");
  EXPECT_EQ(l[0]["NR_PYP"], "000001");
  // Eleven digits with zeros in front, the sum of whole pesos per voucher. The second operator's
  // -900.00 loses its sign in this format.
  EXPECT_EQ(l[0]["VLR_FACT"], "00000001901");
  EXPECT_EQ(l[0]["NR_CORREC"], "000001");
  EXPECT_EQ(l[0]["FACTURA"], "  0000000:E000100");
  EXPECT_EQ(l[0]["PACIENTE"], b(30));
  EXPECT_EQ(l[1]["OPERADOR"], "CAJERA  TURNO NOCHE" + b(11));
  EXPECT_EQ(l[1]["NR_EXTER"], "000001");
  EXPECT_EQ(l[1]["VLR_FACT"], "00000000900") << "a negative value without its sign";
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2].back(), '}') << "no comma after the last line";
  EXPECT_EQ(lines[3], "]}");
}

// With fact_w set to S a voucher has a line of its own with key, invoice and patient. The operator
// filter works on the code, so the voucher of OPE2 is left out although the name is the same.
TEST_F(OperatorCount, PerVoucherWithPatient) {
  const json l = list_of(report({{"fact_w", "S"}, {"operador_w", "ADMI"}}));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0]["FACTURA"], "011000001:E000100");
  EXPECT_EQ(l[0]["PACIENTE"], "RODRIGUEZ" + b(5) + " ANA MARIA " + b(5)) << "the comma a blank";
  EXPECT_EQ(l[0]["VLR_FACT"], "00000001101");
  EXPECT_EQ(l[1]["FACTURA"], "017000003:P000200");
  // any other value: per voucher, no patient
  EXPECT_EQ(list_of(report({{"fact_w", "X"}, {"operador_w", "ADMI"}}))[0]["PACIENTE"], b(30));
}

TEST_F(OperatorCount, FilterTable) {
  struct Case {
    const char* what;
    Form form;
    std::vector<std::pair<std::string, std::string>> lines;  // operator's first word, vouchers
  };
  // A given invoice sets the months aside: E and 300 become E000300, which finds one voucher in
  // March and one in April. Class 0 is counted just when it is asked for by number. In unit 1* the
  // asterisk stands for any second digit and matches 13.
  const Case cases[] = {
      {"every voucher of March", {}, {{"ADMINISTRADOR", "000003"}, {"CAJERA", "000001"}}},
      {"a last month before the first: the first alone", {{"fecha_final", "202402"}},
       {{"ADMINISTRADOR", "000003"}, {"CAJERA", "000001"}}},
      {"March and April", {{"fecha_final", "202404"}}, {{"ADMINISTRADOR", "000003"}, {"CAJERA", "000002"}}},
      {"class 0 only", {{"tipo_fact_w", "0"}}, {{"ADMINISTRADOR", "000001"}}},
      {"prefix P", {{"pago_w", "P"}}, {{"ADMINISTRADOR", "000002"}}},
      {"a blank prefix", {{"pago_w", " "}}, {}},
      {"unit 1*", {{"unidad_w", "1*"}}, {{"CAJERA", "000001"}}},
      {"unit 02", {{"unidad_w", "02"}}, {{"ADMINISTRADOR", "000003"}}},
      {"by the correcting operator", {{"tipo_operador_w", "2"}}, {{"CAJERA", "000001"}}},
      {"one payer", {{"nit_w", "900333444"}}, {{"CAJERA", "000001"}}},
      {"one operator code", {{"operador_w", "OPE2"}}, {{"ADMINISTRADOR", "000001"}}},
      {"one invoice, any month", {{"prefijo_w", "E"}, {"numero_w", "300"}}, {{"CAJERA", "000002"}}},
      {"an invoice without vouchers", {{"prefijo_w", "E"}, {"numero_w", "999"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Response r = report(c.form);
    const json l = list_of(r);
    // The sizes must agree before the loop, as it uses one index for both lists.
    ASSERT_EQ(l.size(), c.lines.size()) << r.body;
    for (size_t i = 0; i < l.size(); ++i) {
      // A search that may start at position 0 alone tests for a prefix, so the blanks that fill
      // the name need not be repeated in the table.
      EXPECT_EQ(std::string(l[i]["OPERADOR"]).rfind(c.lines[i].first, 0), 0u) << l[i]["OPERADOR"];
      EXPECT_EQ(l[i]["NR_COMPROBANTE"], c.lines[i].second);
    }
  }
}

TEST_F(OperatorCount, Errors) {
  // No voucher is dated in 2025, which is an error. This check needs the operators file, so it
  // runs before the file is removed.
  expect_error_page(report({{"fecha_inicial", "202501"}, {"fecha_final", "202512"}}), "KQ-2", "00",
                    "operator-voucher-count-report");
  // the operators file missing: its error, not a short list
  remove_file(data_file(rec::ARCHIVO_RESTRICCION.default_name.substr(1)));
  Response r = report();
  EXPECT_EQ(error_page(r.body).statuscode, "35") << r.body;
  EXPECT_NE(error_page(r.body).datosrecibidos.find("KQ-ARCHREST.KQ"), std::string::npos) << r.body;
  EXPECT_EQ(error_page(r.body).programa_id, "operator-voucher-count-report");
}

// Two requests of one operator in one second (the clock is fixed): each has
// a work file of its own and the full count.
TEST_F(OperatorCount, TwoRequestsOfOneOperatorInOneSecond) {
  // Per voucher, the March data gives four lines, which with the opening and the closing make the
  // six that each answer must have. A work file shared between requests would show up as a
  // different number.
  const std::string body = url_encode(form_of(kCountForm, {{"fact_w", "S"}}));
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < 4; ++t)
    clients.emplace_back([&] {
      // A connection for each thread lets the four clients have requests open at the same time,
      // five each and twenty in all.
      HttpConnection c(host().port());
      for (int i = 0; i < 5; ++i) {
        Response r = c.request("POST", "/operator-voucher-count-report", body,
                               {{"Content-Type", "application/x-www-form-urlencoded"}});
        // Failures are counted in an atomic and judged after the join, so the threads share no
        // other state.
        if (r.status != 200 || filled_lines_of(r.body).size() != 6) ++wrong;
      }
    });
  // Joining first makes the count final, and no request is still running when the temp folder is
  // inspected.
  for (auto& c : clients) c.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(work_files_left(), 0u);
}

}  // namespace
}  // namespace ips::test
