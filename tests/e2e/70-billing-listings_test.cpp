// The billing listings over HTTP on the demo root: billing-period-report,
// billed-item-listing, bill-summary-report, bill-register-listing and
// receivables-listing; their lines parsed as JSON and compared byte for byte,
// the filters and modes as tables, amount formats, and the errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-cartera-niif.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

const std::string kPatient = "000000070100001";
// Vouchers carry this number but people() writes no patient record for it, so the listings must
// cope without a name. The period report then prints the 15-character number itself, filled with
// 25 blanks to the 40 of the name column.
const std::string kAbsent = "000000070100999";
constexpr long long kEps = 800111222;
constexpr long long kOther = 900333444;

std::string b(size_t n) { return std::string(n, ' '); }
std::string company(std::string_view relative) { return demo::Writer::company(relative); }
std::string single_file() { return company("\\CONTROL\\KQ-FACSA.DAT"); }
std::string class_file(char d) { return company(voucher_class_relative(d)); }

// Builds a voucher in memory; nothing reaches a file until lay() writes it. The same date goes
// into both date fields, so a test does not depend on which of them a listing selects by. Item
// lines are added afterwards with line().
Record voucher(std::string_view key, std::string_view date, std::string_view invoice, long long payer = kEps,
               std::string_view patient = kPatient) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, payer);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::OPER_ELAB, "ADMI");
  return v;
}
// Fills item line n of a voucher. Amounts are whole hundredths, so 100060 means 1000.60 and a
// quantity of 200 means 2.00; this keeps fractions exact, which matters because the tests check
// where cents are dropped.
void line(Record& v, int n, std::string_view code, long long value_cents, long long quantity_cents = 0) {
  v.put(fs::ART(n), code);
  v.set(fs::VLR(n), Decimal(value_cents, 2));
  v.set(fs::CANT(n), Decimal(quantity_cents, 2));
}

// Writes the vouchers in the order of the list, after copying their bytes into strings. An empty
// list is valid input and is used to lay a class file without vouchers.
void lay(const std::string& file, const std::vector<Record>& list) {
  std::vector<std::string> raws;
  for (const Record& v : list) raws.emplace_back(v.bytes());
  write_records(file, rec::FACTURA_SERVICIOS, raws);
}

// The master records the names are looked up in: payer kEps, professional 11 and patient kPatient.
// The gaps are deliberate test data: professional 22, payer kOther and patient kAbsent get no
// record. The third-party record is reused for the second write, so fields other than number and
// name are the same in both.
void people() {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, kEps);
  t.put(rec::terceros::NOMBRE, "EPS SANITAS SA");
  put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
  t.set(rec::terceros::NIT, 11LL);
  t.put(rec::terceros::NOMBRE, "PEREZ GOMEZ JUAN CIRUJANO");
  put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, kPatient);
  p.put(rec::pacientes::_1ER_APEL, "RODRIGUEZ");
  p.put(rec::pacientes::_2DO_APEL, "GARCIA");
  p.put(rec::pacientes::_1ER_NOM, "ANA");
  put_record(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
}

// Joins the filled lines into one text and converts it to UTF-8 before parsing, since the JSON
// parser rejects raw Latin-1 bytes above 127. Parsing is told not to throw: bad JSON marks the
// test as failed and yields an empty array. Check the size before indexing a const result, because
// reading past its end is undefined.
json parsed(const Response& r, const char* name) {
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  json j = json::parse(latin1_to_utf8(text), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body;
  return j.is_discarded() ? json::array() : j[name];
}

using Form = std::map<std::string, std::string>;

// ---- billing-period-report -----------------------------------------------------------

const Form kPeriodForm{{"fecha_inicial", "202403"}, {"fecha_final", "202404"}, {"clase_w", "9"},
                       {"grupo_w", "**"},           {"codigo_w", "*"},          {"pago_w", "*"},
                       {"cliente_w", "99"},         {"medico_w", "99"}};

class BillingPeriod : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    people();
    // Lays an empty file just where no records are found, so any groups or tables already on the
    // demo root are kept.
    for (const Layout* l : {&rec::ARCHIVO_GR_SER, &rec::ARCHIVO_TABLAS})
      if (records_of(company(l->default_name), *l).empty()) write_records(company(l->default_name), *l, {});
    Record v1 = voucher("011000001", "20240305", "E000100");
    line(v1, 1, "890201000000   00", 999900);  // line 1 never counts
    line(v1, 2, "QQ0000000001     ", 100060);
    line(v1, 3, "RR0000000002     ", 50000);
    v1.set(fs::MED_CIR, 11LL);
    v1.set(fs::MED_AYU, 22LL);
    v1.put(fs::DETALLE, "COLECISTECTOMIA");
    Record v2 = voucher("011000002", "20240310", "C000200", kOther, kAbsent);
    line(v2, 2, "QQ0000000001     ", 60);
    line(v2, 3, "QQ0000000001     ", 60);  // 0.60 and 0.60 add nothing
    Record v3 = voucher("011000003", "20240315", "C000300", kEps, kAbsent);
    line(v3, 6, "SALA             ", 20000);
    // This voucher and the next two hold plain values of 100.00 and differ from a listed voucher
    // by one trait each: an invoice letter other than E or C, a key starting 012 instead of 011,
    // and a date in April. If one turns up in the default report, the trait names the filter that
    // failed.
    Record v4 = voucher("011000004", "20240320", "X000400");
    line(v4, 2, "QQ0000000001     ", 10000);
    Record v5 = voucher("012000005", "20240321", "E000500");
    line(v5, 2, "QQ0000000001     ", 10000);
    Record v6 = voucher("011000006", "20240401", "E000600");
    line(v6, 2, "QQ0000000001     ", 10000);
    lay(single_file(), {v1, v2, v3, v4, v5, v6});
  }
  // Posts the default form with the given fields replaced, so a case names just what it changes.
  // The defaults select everything from March up to, but not including, April. datosh is sent
  // first, then the form fields in the map's alphabetical order.
  static Response report(const Form& changed = {}) {
    Form f = kPeriodForm;
    for (const auto& [k, v] : changed) f[k] = v;
    Fields out{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}};
    for (const auto& [k, v] : f) out.emplace_back(k, v);
    return post("billing-period-report", out);
  }
};

TEST_F(BillingPeriod, LinesByPaymentColumnAndTotals) {
  Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = parsed(r, "LISTADO");
  ASSERT_EQ(l.size(), 3u) << r.body;
  EXPECT_EQ(l[0]["FECHA"], "202403");
  EXPECT_EQ(l[0]["COMP"], "000001");
  // The invoice column holds six characters, so E000100 loses its last digit, and COMP is the last
  // six digits of the key 011000001.
  EXPECT_EQ(l[0]["FACTURA"], "E00010");
  EXPECT_EQ(l[0]["CLIENTE"], "EPS SANITAS SA" + b(16));
  EXPECT_EQ(l[0]["CONTADO"], "0000001500");
  EXPECT_EQ(l[0]["CREDITO"], "0000000000");
  EXPECT_EQ(l[0]["TOTAL"], "0000001500");
  // Both professionals have a share in this voucher, yet the row has space for one. Number 22 has
  // no third-party record, hence the 30 blanks expected as the name.
  EXPECT_EQ(l[0]["ID_MEDICO"], "0000000022") << "the last line that reached the professional";
  EXPECT_EQ(l[0]["MEDICO"], b(30));
  EXPECT_EQ(l[0]["PACIENTE"], "RODRIGUEZ" + b(6) + "GARCIA" + b(9) + "ANA" + b(7));
  EXPECT_EQ(l[1]["COMP"], "000003");
  EXPECT_EQ(l[1]["CREDITO"], "0000000200");
  EXPECT_EQ(l[1]["ID_MEDICO"], "0000000000");
  EXPECT_EQ(l[1]["CLIENTE"], "EPS SANITAS SA" + b(16));
  EXPECT_EQ(l[1]["PACIENTE"], kAbsent + b(25));
  const json& t = l[2];
  EXPECT_EQ(t["FACTURA"], "TOTAL ");
  EXPECT_EQ(t["FECHA"], b(6));
  EXPECT_EQ(t["CLIENTE"], b(30));
  EXPECT_EQ(t["PACIENTE"], b(40));
  EXPECT_EQ(t["CONTADO"], "0000001500");
  EXPECT_EQ(t["CREDITO"], "0000000200");
  EXPECT_EQ(t["TOTAL"], "0000001700");
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  // Rows have a fixed width, which the parsed values alone would not prove because JSON ignores
  // blanks between tokens.
  EXPECT_EQ(lines[1].size(), 708u);
}

// Each case changes a few fields of the default form and lists the voucher numbers expected before
// the total row. The date cases pin the final month as exclusive: 202406 brings in the April
// voucher, while 202403 to 202403 selects nothing.
TEST_F(BillingPeriod, FilterTable) {
  struct Case {
    const char* what;
    Form form;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"line 2 alone", {{"clase_w", "2"}}, {"000001"}},
      {"line 6 alone", {{"clase_w", "6"}}, {"000003"}},
      {"line 6 with professional 0", {{"clase_w", "6"}, {"medico_w", "0"}}, {"000003"}},
      {"class 1 counts no line", {{"clase_w", "1"}}, {}},
      {"credit", {{"pago_w", "C"}}, {"000003"}},
      {"a blank letter", {{"pago_w", " "}}, {}},
      {"one customer", {{"cliente_w", "800111222"}}, {"000001", "000003"}},
      {"the assistant", {{"medico_w", "22"}}, {"000001"}},
      {"one group", {{"grupo_w", "RR"}}, {"000001"}},
      {"group and code", {{"grupo_w", "QQ"}, {"codigo_w", "0000000001"}}, {"000001"}},
      {"a code with every group", {{"codigo_w", "0000000001"}}, {}},
      {"March to June takes April", {{"fecha_final", "202406"}}, {"000001", "000003", "000006"}},
      {"one month bound", {{"fecha_final", "202403"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json l = parsed(report(c.form), "LISTADO");
    std::vector<std::string> numbers;
    // The last element is the total and is skipped. Writing the bound as i + 1 < size also copes
    // with an empty list, where size - 1 would wrap round to a huge number.
    for (size_t i = 0; i + 1 < l.size(); ++i) numbers.push_back(l[i]["COMP"]);
    EXPECT_EQ(numbers, c.numbers);
  }
  EXPECT_EQ(parsed(report({{"grupo_w", "RR"}}), "LISTADO")[0]["CONTADO"], "0000000500");
  // With no voucher selected the total is the first element and shows zeros. That differs from the
  // next check, where no voucher exists from the first month onwards and an error page comes back
  // instead.
  EXPECT_EQ(parsed(report({{"fecha_final", "202403"}}), "LISTADO")[0]["TOTAL"], "0000000000");
  expect_error_page(report({{"fecha_inicial", "202501"}, {"fecha_final", "202512"}}), "KQ-2", "08",
                    "billing-period-report");
}

// ---- billed-item-listing ---------------------------------------------------------------

class BilledItems : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    people();
    // The article key is a 0 followed by the 17 characters of the item code on the voucher line,
    // written here by offset and length. The second line of d1 uses a code without an article
    // record and so falls back to DROGA.
    Record art(rec::MAESTRO_ARTICULOS);
    art.initialize();
    art.put(0, 18, "0AB0000000000001AA");
    art.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG TABLETA RECUBIERTA");
    write_records(company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, {std::string(art.bytes())});
    // The name CONSULTA GENERAL is reached through a chain that these records must keep intact:
    // invoice E000100 has agreement A1, A1 names table T5 for class 5, and T5 with a 5 and the
    // first 12 characters of the item code forms this table key. Changing one link leaves d4
    // without its concept text.
    Record tab(rec::ARCHIVO_TABLAS);
    tab.initialize();
    tab.put(rec::tablas::LLAVE, "T55890201000000");
    tab.put(rec::tablas::DESCRIPTAB, "CONSULTA GENERAL");
    write_records(company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, {std::string(tab.bytes())});
    Record agr(rec::ARCHIVO_TARIFAS);
    agr.initialize();
    agr.put(rec::tarifas::COD, "A1");
    agr.put(rec::tarifas::CODTABTAR(5), "T5");
    write_records(company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, {std::string(agr.bytes())});
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, "E000100");
    h.put(rec::numeracion::CONVENIO_NUM, "A1");
    write_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});

    // d1 totals 1234.50 - 10.00 = 1224.50 with a quantity of 2.00 + 1.00 = 3.00. Its negative line
    // serves the detail mode, and the braces in the cost field would upset the JSON framing if
    // they were printed as they are.
    Record d1 = voucher("010000001", "20240301", "E000100");
    line(d1, 1, "AB0000000000001AA", 123450, 200);
    line(d1, 2, "ZZ0000000000009AA", -1000, 100);  // not on file: "DROGA"
    d1.put(fs::COSTO, "C{1}");
    Record d2 = voucher("013000002", "20240302", "E000100");
    line(d2, 1, "870001000000   00", 5000000, 100);
    // The expected concept is PATOLOGIA - CITOLOGIA, and d3 is the one voucher here with 530 in
    // this field.
    Record d3 = voucher("012000003", "20240303", "E000100");
    d3.put(fs::ESPEC_ELAB, "530");
    line(d3, 1, "901001000000   00", 1000, 100);
    Record d4 = voucher("015000004", "20240304", "E000100");
    line(d4, 1, "890201000000   00", 2000, 100);
    // No item lines, just a discount of 0.01, which makes the total negative and gives the concept
    // for a return. The amount is expected as .01- with no leading zero and the sign behind it.
    Record d5 = voucher("010000005", "20240305", "E000100");
    d5.set(fs::VALOR_DES_CON_SIGNO, Decimal(1, 2));  // total -0.01
    // Belongs to another patient, so it must not appear. The default request therefore gives five
    // vouchers plus the blank closing one, six elements in all.
    Record other = voucher("010000006", "20240306", "E000100", kEps, kAbsent);
    lay(single_file(), {d1, d2, d3, d4, d5, other});
    Record ext = voucher("013000009", "20240309", "E000100");
    line(ext, 1, "870001000000   00", 700, 100);
    lay(company("\\CONTROL\\KQ-FACEX.DAT"), {ext});
  }
  // One request with its defaults; tests override fields by name, and those designated
  // initializers must follow the declaration order, so moving a member can break the build. First
  // date zeros and a blank last date leave the range open, as the default listing of all five
  // vouchers shows.
  struct Ask {
    std::string kind = "2", choice = "1", check = "", slot1 = kCompany, slot2 = "", slot3 = "";
    std::string patient = kPatient, detail = "N", first = "00000000", last = "", all = "N";
  };
  static Response listing(const Ask& a) {
    return call("billed-item-listing",
                datosh({kSession, kCompany, "\\CONTROL\\", a.kind, "0", a.choice, a.check, a.slot1, a.slot2, a.slot3,
                        a.patient, a.detail, a.first, a.last, "    ", a.all}));
  }
  static json vouchers(const Response& r) { return parsed(r, "LISTADO"); }
};

TEST_F(BilledItems, TotalModeGroupConcepts) {
  Response r = listing({.all = "S"});
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = vouchers(r);
  ASSERT_EQ(l.size(), 6u) << r.body;
  struct Row {
    const char* key;
    std::string text, valor;
  };
  const Row rows[] = {
      {"010000001", "DROGAS", "        1224.50 "},
      {"013000002", "IMAGENOLOGIA", "       50000.00 "},
      {"012000003", "PATOLOGIA - CITOLOGIA", "          10.00 "},
      {"015000004", "CONSULTA GENERAL", "          20.00 "},  // the agreement's table of class 5
      {"010000005", "MENOS DEVOLUCION DROGA", b(12) + ".01-"},
  };
  // Each voucher has two concepts here: its group concept and a blank closing one. The key is
  // padded from 9 to 14 characters.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_EQ(l[i]["LLAVE"], std::string(rows[i].key) + b(5));
    EXPECT_EQ(l[i]["VALOR"], rows[i].valor);
    ASSERT_EQ(l[i]["TABLA_FACT"].size(), 2u);
    EXPECT_EQ(l[i]["TABLA_FACT"][0]["CONCEPTO"], "  " + fit(rows[i].text, 30));
  }
  EXPECT_EQ(l[0]["NOMBRE"], fit("RODRIGUEZ      GARCIA         ANA", 54));
  EXPECT_EQ(l[0]["EMPRESA"], fit("EPS SANITAS SA", 30));
  EXPECT_EQ(l[0]["COSTO"], "C 1 ") << "braces blanked";
  EXPECT_EQ(l[0]["CANT"], "     3.00 ") << "the quantity total in its 10-character form";
  // In total mode the money is in VALOR and the concept's own amount stays zero. That is why the
  // same concept disappears when the all-concepts flag is off, leaving the closing element alone.
  EXPECT_EQ(l[0]["TABLA_FACT"][0]["VLR_FACT"], std::string(16, '0'));
  EXPECT_EQ(l[5]["ID"], b(15));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  EXPECT_EQ(lines[2], ",\"TABLA_FACT\":[");
  EXPECT_EQ(lines.back(), "}]}");
  // the concepts of no value are left out without the all-concepts flag
  EXPECT_EQ(vouchers(listing({}))[1]["TABLA_FACT"].size(), 1u);
}

TEST_F(BilledItems, DetailModeSlotsAndFiles) {
  const json detail = vouchers(listing({.detail = "S", .all = "S"}));
  ASSERT_EQ(detail.size(), 6u);
  const json& d1 = detail[0]["TABLA_FACT"];
  // Two item lines and the blank closing concept. The amounts drop their cents, so 1234.50 becomes
  // 1234, and the line of -10.00 shows as 10.
  ASSERT_EQ(d1.size(), 3u);
  EXPECT_EQ(d1[0]["VLR_FACT"], "0000000000001234");
  EXPECT_EQ(d1[0]["VLR_CANT"], "           2.00 ");
  EXPECT_EQ(d1[1]["CONCEPTO"], "  " + fit("DROGA", 30));
  EXPECT_EQ(d1[1]["VLR_FACT"], "0000000000000010") << "a negative value as its magnitude";
  EXPECT_EQ(detail[0]["VALOR"], "        1224.50 ") << "the voucher's own total in detail mode";
  // without the all-concepts flag the negative line is left out
  EXPECT_EQ(vouchers(listing({.detail = "S"}))[0]["TABLA_FACT"].size(), 2u);
  // a date range
  EXPECT_EQ(vouchers(listing({.first = "20240302", .last = "20240303"})).size(), 3u);
  // a refused slot is passed over, a blank first slot still opens the list
  EXPECT_EQ(vouchers(listing({.slot1 = "..\\OTRA", .slot2 = kCompany})).size(), 6u);
  EXPECT_EQ(filled_lines_of(listing({.slot1 = "", .slot2 = kCompany}).body)[0], "{\"LISTADO\":[");
  // no slot opens: the blank voucher alone
  EXPECT_EQ(vouchers(listing({.slot1 = "NOEXISTE"})).size(), 1u);
  // the external vouchers' file
  const json ext = vouchers(listing({.choice = "2"}));
  // The external voucher and the blank closing one. The ordinary vouchers of the same patient stay
  // out because this choice reads a different file.
  ASSERT_EQ(ext.size(), 2u);
  EXPECT_EQ(ext[0]["LLAVE"], "013000009" + b(5));
  // the file check
  EXPECT_EQ(filled_lines_of(listing({.kind = "1", .check = kCompany}).body)[0], "\"PROCESO TERMINADO\"");
  // The same refused path that is merely passed over as a listing slot gives status 35 when it is
  // the subject of the file check.
  EXPECT_EQ(error_page(listing({.kind = "1", .check = "..\\OTRA"}).body).statuscode, "35");
  expect_error_page(listing({.patient = "000000000000777"}), "KQ-1", "08", "billed-item-listing");
}

// ---- bill-summary-report -----------------------------------------------------------------

class BillSummary : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    auto v = [](std::string_view key, std::string_view date, std::string_view invoice, long long cents) {
      Record r = voucher(key, date, invoice);
      line(r, 1, "X", cents);
      return r;
    };
    // Checks that cents are dropped from each amount and not from the sum. 0.60, 0.60 and 0.50 -
    // 0.20 give 0 + 0 + 0, so the invoice stays at -500; adding first would give 1.50 and change
    // it to -498.50.
    Record fractions = voucher("022000009", "20240320", "C000200");
    line(fractions, 1, "X", 60);
    line(fractions, 2, "X", 60);
    fractions.set(fs::VLR_IVA, Decimal(50, 2));
    fractions.set(fs::VALOR_DES_CON_SIGNO, Decimal(20, 2));
    // Lays all eight class files before some receive vouchers, since the report fails with status
    // 35 when one is missing, even one that would hold nothing for the period.
    for (char d = '0'; d <= '7'; ++d) lay(class_file(d), {});
    lay(class_file('0'), {v("010000001", "20240305", "E000100", 50000), v("080000002", "20240306", "E000100", 20000)});
    lay(class_file('1'), {v("011000003", "20240301", "E000100", 100000), v("011000004", "20240401", "E000100", 999)});
    lay(class_file('2'), {v("012000005", "20240310", "C000200", -50000), fractions});
    lay(class_file('5'), {v("015000006", "20240311", "       ", 12345)});
  }
  static Response report(std::string_view period = "20240315", std::string_view letter = "*") {
    return call("bill-summary-report", datosh({kSession, kCompany, "\\CONTROL\\", "ADMI", period, letter}));
  }
};

// Expected amount in 15 characters: the sign in front, then blanks, then the digits. 500 with
// minus gives a minus, 11 blanks and 500. Pass at most 14 digits, as a longer text would wrap the
// unsigned subtraction.
std::string amount15(std::string_view digits, bool minus = false) {
  return std::string(minus ? "-" : " ") + b(14 - digits.size()) + std::string(digits);
}

TEST_F(BillSummary, RowsByInvoiceAndClass) {
  Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = parsed(r, "LISTADO");
  ASSERT_EQ(l.size(), 4u) << r.body;
  // Rows come in invoice order, so the voucher with a blank invoice is first; its 123.45 is
  // reported as 123.
  EXPECT_EQ(l[0]["LLAVE"], b(7));
  EXPECT_EQ(l[0]["CONSULT_TER"], amount15("123"));
  EXPECT_EQ(l[1]["LLAVE"], "C000200");
  EXPECT_EQ(l[1]["LABORATORIO"], amount15("500", true)) << "0.60 and 0.60, then 0.50 less 0.20, add nothing";
  EXPECT_EQ(l[2]["LLAVE"], "E000100");
  EXPECT_EQ(l[2]["CIRUGIA"], amount15("1000"));
  EXPECT_EQ(l[2]["DROGUERIA"], amount15("700")) << "classes 0 and 8";
  EXPECT_EQ(l[2]["TOTAL_FACT"], amount15("1700"));
  EXPECT_EQ(l[2]["IMAGENOLOGIA"], b(15));
  EXPECT_EQ(l[3]["LLAVE"], "TOTAL  ");
  // 123 - 500 + 1700 = 1323. The April voucher of 9.99 is outside the month and adds nothing.
  EXPECT_EQ(l[3]["TOTAL_FACT"], amount15("1323"));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_NE(lines[1].find("\"CIRUGIA\":   \""), std::string::npos);
  EXPECT_EQ(lines[1].size(), 302u);
  // one letter
  const json e = parsed(report("20240315", "E"), "LISTADO");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0]["LLAVE"], "E000100");
  // a month without vouchers while later ones exist
  const json feb = parsed(report("20240215"), "LISTADO");
  // The total alone, with a blank amount instead of a zero. The error page is kept for a period
  // with no voucher in it or after it.
  ASSERT_EQ(feb.size(), 1u);
  EXPECT_EQ(feb[0]["TOTAL_FACT"], b(15));
  expect_error_page(report("20250101"), "KQ-2", "08", "bill-summary-report");
  // Keep this near the end, because every later report in this test fails without the file. The
  // work-file check below then covers the failed run as well as the good ones.
  remove_file(class_file('6'));
  EXPECT_EQ(error_page(report().body).statuscode, "35");
  namespace sfs = std::filesystem;
  const std::string temp = local("C:\\ZELTRIO\\TEMP\\");
  // Counts the files whose names start with the operator code sent in the request. The folder is
  // tested first because directory_iterator throws when it does not exist.
  size_t left = 0;
  if (sfs::exists(temp))
    for (const auto& f : sfs::directory_iterator(temp)) left += f.path().filename().string().rfind("ADMI", 0) == 0;
  EXPECT_EQ(left, 0u) << "the work file is removed at the end";
}

// ---- bill-register-listing ----------------------------------------------------------------

class BillRegister : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    namespace n = rec::numeracion;
    auto header = [](std::string_view key, std::string_view state) {
      Record h(rec::ARCHIVO_NUMERACION);
      h.initialize();
      h.put(n::LLAVE_NUM, key);
      h.put(n::CONVENIO_NUM, "A1");
      h.put(n::ESTADO_NUM, state);
      h.put(n::DESCRIP_NUM, "EPS SANITAS SA REGIMEN CONTRIBUTIVO");
      h.put(n::PACIENTE_NUM, "RODRIGUEZ GARCIA ANA MARIA");
      h.put(n::HAB_NUM, "H101");
      return h;
    };
    // Billed amounts are dated by month and payments by day. The February amount of 500.00 must
    // stay out, so this header shows 1000 and not 1500.
    Record a = header("A000001", "0");
    a.put(n::FECHA_FACT(1), "202403");
    a.set(n::VLR_FACT(1), Decimal(100060, 2));
    a.put(n::FECHA_FACT(2), "202402");
    a.set(n::VLR_FACT(2), Decimal(50000, 2));
    Record e1 = header("E000001", "1");
    e1.put(n::FECHA_ABON(1), "20240310");
    e1.set(n::VLR_ABON(1), Decimal(-30000, 2));
    Record e2 = header("E000002", "2");  // nothing in the month
    // Its amounts come to nothing in March, yet it is still listed because of the payment of 10.00
    // on the last day of the month.
    Record e3 = header("E000003", "9");
    e3.put(n::FECHA_FACT(1), "202403");
    e3.set(n::VLR_FACT(1), Decimal(60, 2));
    e3.put(n::FECHA_FACT(2), "202403");
    e3.set(n::VLR_FACT(2), Decimal(60, 2));  // 0.60 and 0.60: nothing
    e3.put(n::FECHA_ABON(1), "20240331");
    e3.set(n::VLR_ABON(1), Decimal(1000, 2));
    Record f = header("F000001", "0");
    f.put(n::FECHA_FACT(1), "202403");
    f.set(n::VLR_FACT(1), Decimal(20000, 2));
    std::vector<std::string> raws;
    for (const Record& h : {a, e1, e2, e3, f}) raws.emplace_back(h.bytes());
    write_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, raws);
  }
  static Response listing(std::string_view prefix, std::string_view period = "202403") {
    return call("bill-register-listing", datosh({kSession, kCompany, "\\CONTROL\\", period, prefix}));
  }
};

TEST_F(BillRegister, PrefixesAmountsAndTotals) {
  Response r = listing("*");
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = parsed(r, "LISTADO");
  // Four headers, the total and a blank closing element. E000002 is missing because it has no
  // movement in March.
  ASSERT_EQ(l.size(), 6u) << r.body;
  EXPECT_EQ(l[0]["FACTURA_LN"], "A000001");
  EXPECT_EQ(l[0]["ENTIDAD_LN"], "A1 EPS SANITAS SA REGIMEN C");
  EXPECT_EQ(l[0]["PACIENTE_LN"], "RODRIGUEZ GARCIA ANA MAR");
  EXPECT_EQ(l[0]["HAB_LN"], "H101 ");
  EXPECT_EQ(l[0]["VLR_BRUTO_LN"], b(11) + "1000");
  EXPECT_EQ(l[0]["VLR_ABONOS_LN"], b(15));
  EXPECT_EQ(l[0]["EST_LN"], "ACT.");
  EXPECT_EQ(l[1]["VLR_ABONOS_LN"], b(12) + "300") << "a negative payment as its magnitude";
  EXPECT_EQ(l[1]["EST_LN"], "RET.");
  EXPECT_EQ(l[2]["FACTURA_LN"], "E000003");
  EXPECT_EQ(l[2]["VLR_BRUTO_LN"], b(15));
  EXPECT_EQ(l[2]["EST_LN"], "9   ");
  EXPECT_EQ(l[4]["HAB_LN"], "TOTAL");
  EXPECT_EQ(l[4]["VLR_BRUTO_LN"], b(11) + "1200");
  // The payments are -300 and 10, which add to -290 and print as 290. Adding the printed
  // magnitudes would give 310.
  EXPECT_EQ(l[4]["VLR_ABONOS_LN"], b(12) + "290") << "the grand total adds with the sign";
  EXPECT_EQ(l[5]["FACTURA_LN"], b(7));
  const std::string last = filled_lines_of(r.body).back();
  EXPECT_EQ(last.substr(last.size() - 5), "\"} ]}") << "the closing element and the end on one line";
  // E stops at the first header of another prefix
  const json e = parsed(listing("E"), "LISTADO");
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1]["FACTURA_LN"], "E000003");
  EXPECT_EQ(parsed(listing("F"), "LISTADO").size(), 3u);
  // a month of nothing
  const json none = parsed(listing("*", "202301"), "LISTADO");
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[0]["VLR_BRUTO_LN"], b(15));
  // An error page answers a prefix that no header has, unlike a month without movements, which
  // still returns the total and the closing element.
  expect_error_page(listing("B"), "KQ-1", "08", "bill-register-listing");
  expect_error_page(listing(" "), "KQ-1", "08", "bill-register-listing");
}

// ---- receivables-listing -------------------------------------------------------------------

class Receivables : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    namespace c = rec::cartera_niif;
    auto entry = [](std::string_view period, std::string_view prefix, std::string_view number, long long cents) {
      Record r(rec::ARCHIVO_CARTERA_NIIF);
      r.initialize();
      r.put(c::PERIODO, period);
      r.put(c::PREFIJO, prefix);
      r.put(c::NUMERO, number);
      r.set(c::VALOR, Decimal(cents, 2));
      return std::string(r.bytes());
    };
    // Invoice E000123 must match on prefix and number together: 000124 and the EX entry are there
    // to be rejected. The entry numbered 120000 serves the short-key check.
    write_records(company(rec::ARCHIVO_CARTERA_NIIF.default_name), rec::ARCHIVO_CARTERA_NIIF,
                  {entry("202401", "E ", "000123", 1060), entry("202401", "E ", "000124", 99999),
                   entry("202402", "E ", "000123", 1060), entry("202402", "EX", "000123", 500),
                   entry("202403", "E ", "000123", -5000), entry("202403", "E ", "120000", 700)});
  }
  static Response listing(std::string_view invoice) {
    return call("receivables-listing", datosh({kSession, kCompany, "\\CONTROL\\", invoice}));
  }
};

TEST_F(Receivables, RunningTotalsInStoredForm) {
  Response r = listing("E000123");
  ASSERT_EQ(r.status, 200) << r.body;
  const std::vector<std::string> lines = filled_lines_of(r.body);
  // The last character holds both the final digit and the sign: @ is +0, G is +7 and P is -0.
  // Cents are dropped from each entry before adding, so the totals run 10, 20 and 20 - 50 = -30;
  // exact sums would give 21.20 and -28.80.
  const std::vector<std::string> want = {
      "{\"CARTERANIIF\":[",
      "{\"PERIODO\":\"202401\",\"TOTAL\":\"   0000000001@\"},",
      "{\"PERIODO\":\"202402\",\"TOTAL\":\"   0000000002@\"},",
      "{\"PERIODO\":\"202403\",\"TOTAL\":\"   0000000003P\"},",
      "{\"PERIODO\":\"      \",\"TOTAL\":\"" + b(14) + "\"}",
      "]}",
  };
  EXPECT_EQ(lines, want);
  EXPECT_EQ(parsed(r, "CARTERANIIF").size(), 4u);
  // a short key: the blanks of the number count as zeros
  EXPECT_EQ(parsed(listing("E12"), "CARTERANIIF")[0]["TOTAL"], "   0000000000G");
  // An invoice without entries is no error: the blank closing element comes back alone.
  EXPECT_EQ(parsed(listing("E000999"), "CARTERANIIF").size(), 1u);
  // Must follow the listing checks above, as the file is not laid again. It is still missing at
  // the last check, which expects the message about the user and so shows that the user is tested
  // before the file matters.
  remove_file(company(rec::ARCHIVO_CARTERA_NIIF.default_name));
  EXPECT_EQ(error_page(listing("E000123").body).statuscode, "35");
  // a blank web configuration item
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  Record u(rec::ARCHIVO_USUNET);
  // Starts from the stored record so that just the user field changes. at(0) throws if the
  // configuration file is empty, which fails the test with a clear cause.
  u.assign(records_of(config, rec::ARCHIVO_USUNET).at(0));
  u.put(rec::usunet::USUARIO, "");
  put_record(config, rec::ARCHIVO_USUNET, u.bytes());
  expect_error_page(listing("E000123"), "Vali", "Falta configurar usuario", "Kq");
}

}  // namespace
}  // namespace ips::test
