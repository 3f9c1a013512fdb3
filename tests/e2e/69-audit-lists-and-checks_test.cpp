// division-charge-totals-report, patient-activity-report,
// voucher-balance-list, multiple-surgery-check and voucher-lookup-old over
// HTTP on the demo root: their lines byte for byte and parsed as JSON, the
// filters and classes as tables, and the errors (missing files, no voucher,
// the older record).
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-cups.h"
#include "records/archivo-division.h"
#include "records/archivo-entidades.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-restriccion.h"
#include "records/archivo-tablas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "records/factura-servicios-31500.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

// Fifteen digits, filled with zeros on the left, as the record holds it. PatientActivity sends
// 69100001 by default and still expects this patient's vouchers, so the report has to fill up the
// short form itself.
const std::string kPatient = "000000069100001";
const std::string kAbsent = "000000069100999";
// PatientActivity lays a third-party record for kEps and none for kOther, so a line of kOther has
// to fall back on the bare number in ten digits, 0900333444.
constexpr long long kEps = 800111222;
constexpr long long kOther = 900333444;

std::string b(size_t n) { return std::string(n, ' '); }
std::string company(std::string_view relative) { return demo::Writer::company(relative); }
std::string data_file(std::string_view relative) { return demo::Writer::data(relative); }
std::string single_file() { return company("\\CONTROL\\KQ-FACSA.DAT"); }
// The digit is the voucher class. The fixtures lay '0' to '7', and a removed one is recognised in
// the error by its name, such as KQ-FACSA-6.DAT for '6'.
std::string class_file(char d) { return company(voucher_class_relative(d)); }

// The key is two digits of branch, one of class and six of number: 013000001 is branch 01, class
// 3, number 000001. The class and branch filters are exercised through it, so changing a key can
// move a voucher out of a report and alter the expected counts.
Record voucher(std::string_view key, std::string_view date, std::string_view invoice, long long payer = kEps,
               std::string_view patient = kPatient) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, date);
  // The same date goes to both fields, so a report that selects by either of them finds the
  // voucher in the same month.
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, payer);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::OPER_ELAB, "ADMI");
  return v;
}

// The list becomes the whole content of the file: a second call on one path leaves just the second
// list. VoucherBalance relies on this when it fills class files that it first laid empty.
void lay(const std::string& file, const std::vector<Record>& list) {
  std::vector<std::string> raws;
  for (const Record& v : list) raws.emplace_back(v.bytes());
  write_records(file, rec::FACTURA_SERVICIOS, raws);
}

// A file that already holds records is left as it is; one without records is written empty, so
// that the report can open it and the test sees no missing-file error by accident.
void ensure(const std::string& name, const Layout& l) {
  if (records_of(name, l).empty()) write_records(name, l, {});
}

// The entity code links the third party to the entities file. With one, the activity report shows
// the entity's own name instead of this one; without one, as for the professional 11, this name is
// what it prints.
void party(long long nit, std::string_view name, std::string_view entity = "") {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, name);
  t.put(rec::terceros::ENTIDAD, entity);
  put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, t.bytes());
}

void operators() {
  auto op = [](std::string_view code, std::string_view name) {
    Record o(rec::ARCHIVO_RESTRICCION);
    o.initialize();
    o.put(rec::restriccion::OPERADOR, code);
    o.put(rec::restriccion::NOMBRE, name);
    // The first character of this layout's default name is cut before it is joined to the data
    // folder, while the procedure catalogue's name is joined whole. put_record adds to the
    // operators on file, so the demo's own operators stay.
    put_record(data_file(rec::ARCHIVO_RESTRICCION.default_name.substr(1)), rec::ARCHIVO_RESTRICCION, o.bytes());
  };
  op("ADMI", "ADMINISTRADOR DEL SISTEMA");
  op("OPE3", "CAJERA TURNO NOCHE");
}

// The answer is joined into one text because the reports spread a single JSON document over
// several lines. A failed parse is recorded here and gives an empty array, so the caller's size
// check stops the test instead of an exception.
json parsed(const Response& r, const char* name) {
  std::string text;
  for (const std::string& l : filled_lines_of(r.body)) text += l;
  // The parser accepts UTF-8 only, hence the conversion from Latin-1 first. The last argument
  // turns exceptions off, and a bad text comes back as a discarded value.
  json j = json::parse(latin1_to_utf8(text), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.body;
  return j.is_discarded() ? json::array() : j[name];
}

using Form = std::map<std::string, std::string>;
// The changed fields win over the defaults, and a name the defaults lack is added. A case
// therefore states just what differs from the open form.
Fields form_of(const Form& defaults, const Form& changed) {
  Form f = defaults;
  for (const auto& [k, v] : changed) f[k] = v;
  // The session block goes first; the form fields follow in the order of their names, since they
  // come out of a map.
  Fields out{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\"})}};
  for (const auto& [k, v] : f) out.emplace_back(k, v);
  return out;
}

// ---- division-charge-totals-report -----------------------------------------------------

const Form kDivisionForm{{"admin_w", "ADMI"},  {"fecha_inicial", "202403"},   {"fecha_final", "202403"},
                         {"operador_w", "****"}, {"tipo_w", "*"},              {"grupo_w", "**"},
                         {"codigo_w", "*"},      {"prefijo_w", "*"},           {"cliente_w", "99"},
                         {"medico_w", "99"},     {"sucursal_w", "**"}};

// The vouchers are built so that d1 counts 3 lines and d2 counts 2 in March, and d5 adds 1 in
// April. The totals of the filter table are sums of these three numbers.
class DivisionTotals : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    operators();
    std::vector<std::string> cups;
    // Three ways a procedure can stand to a division: D1 has a description on file, the blank one
    // is printed as **SIN DIVISION, and D9 has no record in the division file, so its code is
    // printed in place of a name.
    for (auto [code, division] : {std::pair{"890201000000", "D1"}, {"880301000000", "  "}, {"881111000000", "D9"}}) {
      Record c(rec::ARCHIVO_CUPS);
      c.initialize();
      c.put(rec::cups::LLAVE, code);
      c.put(rec::cups::DIV1, division);
      cups.emplace_back(c.bytes());
    }
    write_records(data_file(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, cups);
    Record d(rec::ARCHIVO_DIVISION);
    d.initialize();
    d.put(rec::division::CODIGO, "D1");
    d.put(rec::division::DESCRIPCION, "IMAGENES DIAGNOSTIC");
    write_records(company(rec::ARCHIVO_DIVISION.default_name), rec::ARCHIVO_DIVISION, {std::string(d.bytes())});
    // These four have to exist for the report to run; their content plays no part in the expected
    // lines. The Errors test removes two of them to show that a missing one stops the report.
    for (const Layout* l : {&rec::ARCHIVO_GRUPOS, &rec::ARCHIVO_GR_SER, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_TABLAS})
      ensure(company(l->default_name), *l);

    Record d1 = voucher("013000001", "20240305", "E000100");
    d1.put(fs::ART(1), "890201000000   00");
    d1.put(fs::ART(2), "880301000000   00");
    d1.put(fs::ART(3), "XM0000000000001AA");
    d1.put(fs::ART(4), "770000000000   00");  // not in the catalogue: division "NN"
    d1.put(fs::ART(31), "890201000000   00"); // past line 30
    // Payer, operator, professional and invoice letter all differ from d1, so one filter value on
    // any of the first three separates the two vouchers and must give 2.
    Record d2 = voucher("013000002", "20240310", "C000200", kOther);
    d2.put(fs::OPER_ELAB, "OPE3");
    d2.set(fs::MED_OTR, 11LL);
    d2.put(fs::ART(1), "890201000000   00");
    d2.put(fs::ART(2), "881111000000   00");  // a division not on file
    // Same operator and procedure as d1 but class 2: it stays out of the count even with the class
    // filter open, or the first subtotal would be 4.
    Record d3 = voucher("012000003", "20240311", "E000100");
    d3.put(fs::ART(1), "890201000000   00");
    // An operator field of "0" followed by blanks makes the voucher count for nobody; it gets
    // neither a heading nor a share in the total.
    Record d4 = voucher("013000004", "20240312", "E000100");
    d4.put(fs::OPER_ELAB, "0   ");
    d4.put(fs::ART(1), "890201000000   00");
    // In April and of branch 02. It stays out of the March runs, which is why the branch 02 filter
    // gives a blank total, and raises the total from 5 to 6 when the range reaches April.
    Record d5 = voucher("023000005", "20240401", "E000100");
    d5.put(fs::ART(1), "890201000000   00");
    lay(single_file(), {d1, d2, d3, d4, d5});
  }
  static Response report(const Form& changed = {}) {
    return post("division-charge-totals-report", form_of(kDivisionForm, changed));
  }
};

// The text is filled to 30 columns on the right and the quantity to 7 on the left, which makes 65
// characters plus the separator. Neither may be longer than its column: the subtraction is
// unsigned and would wrap to a huge count of blanks.
std::string line66(std::string_view detail, std::string_view quantity, char separator = ',') {
  return "{\"DETALLE\":\"" + std::string(detail) + b(30 - detail.size()) + "\",\"CANTIDAD\":\"" + b(7 - quantity.size()) +
         std::string(quantity) + "\"}" + separator;
}

// An operator's block is a heading with a blank quantity, the divisions and a subtotal under the
// operator's name again. Divisions follow the order of the printed name, not the code or the
// voucher line: D9 comes before IMAGENES DIAGNOSTIC although D1 is the lower code.
TEST_F(DivisionTotals, HeadingsDivisionsSubtotalsAndTotal) {
  Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const std::vector<std::string> lines = filled_lines_of(r.body);
  const std::string admin = "ADMINISTRADOR DEL SISTEMA", cajera = "CAJERA TURNO NOCHE";
  const std::vector<std::string> want = {
      "{\"LISTADO\":[",
      line66(admin, ""),
      line66("**SIN DIVISION", "1"),
      line66("IMAGENES DIAGNOSTIC", "1"),
      line66("NN", "1"),
      line66(admin, "3"),
      line66(cajera, ""),
      line66("D9", "1"),
      line66("IMAGENES DIAGNOSTIC", "1"),
      line66(cajera, "2"),
      line66("GRAN TOTAL", "5", ' ').substr(0, 65),
      "]}",
  };
  EXPECT_EQ(lines, want);
  // Twelve lines less the opening and the closing one; headings and subtotals are elements of the
  // list like the divisions.
  EXPECT_EQ(parsed(r, "LISTADO").size(), 10u);
}

TEST_F(DivisionTotals, FilterTable) {
  struct Case {
    const char* what;
    Form form;
    std::string total;
  };
  // An open filter is written in asterisks, or as 99 for payer and professional; a blank operator
  // is a value that matches nothing. The letters C and E select the same vouchers, so both give 3
  // + 2 = 5. A total of zero is printed blank, hence the empty strings.
  const Case cases[] = {
      {"one operator", {{"operador_w", "OPE3"}}, "2"},
      {"a blank operator counts nothing", {{"operador_w", "    "}}, ""},
      {"prefix C takes E too", {{"prefijo_w", "C"}}, "5"},
      {"prefix E takes C too", {{"prefijo_w", "E"}}, "5"},
      {"prefix P", {{"prefijo_w", "P"}}, ""},
      {"one payer, with leading zeros", {{"cliente_w", "0900333444"}}, "2"},
      {"one professional", {{"medico_w", "11"}}, "2"},
      {"a branch", {{"sucursal_w", "02"}}, ""},
      {"March and April", {{"fecha_final", "202404"}}, "6"},
      {"a last month before the first", {{"fecha_final", "202402"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = filled_lines_of(report(c.form).body);
    ASSERT_GE(lines.size(), 3u);
    // The total is the last element, one line before the closing bracket. The size check above
    // keeps the index valid when the answer is an error page.
    EXPECT_EQ(lines[lines.size() - 2], line66("GRAN TOTAL", c.total, ' ').substr(0, 65));
  }
  // nothing counted: a subtotal of no operator, then the total
  const std::vector<std::string> empty = filled_lines_of(report({{"fecha_final", "202402"}}).body);
  // Opening, blank subtotal, total and closing. The empty list appears because vouchers exist from
  // the first month on; the Errors test shows the other outcome, when none do.
  ASSERT_EQ(empty.size(), 4u);
  EXPECT_EQ(empty[1], line66("", ""));
}

TEST_F(DivisionTotals, Errors) {
  // No voucher is dated in or after January 2025, so this is an error page and not an empty list.
  expect_error_page(report({{"fecha_inicial", "202501"}, {"fecha_final", "202512"}}), "KQ-2", "00",
                    "division-charge-totals-report");
  {
    // The file has to be back when the block ends, since the next block expects the error of
    // another file. In these two cases the page carries the short program marks 1 and 2 instead of
    // the report's name.
    Saved keep(company(rec::ARCHIVO_GR_SER.default_name), rec::ARCHIVO_GR_SER);
    remove_file(company(rec::ARCHIVO_GR_SER.default_name));
    ErrorPage e = error_page(report().body);
    EXPECT_EQ(e.statuscode, "35");
    EXPECT_EQ(e.programa_id, "1");
  }
  {
    Saved keep(company(rec::ARCHIVO_GRUPOS.default_name), rec::ARCHIVO_GRUPOS);
    remove_file(company(rec::ARCHIVO_GRUPOS.default_name));
    EXPECT_EQ(error_page(report().body).programa_id, "2");
  }
  // This removal is not undone within the test, so it has to stay the last step.
  remove_file(data_file(rec::ARCHIVO_CUPS.default_name));
  ErrorPage e = error_page(report().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/PROG/DATOS/KQ-ARCHCUPS.DAT");
  EXPECT_EQ(e.programa_id, "division-charge-totals-report");
}

// ---- patient-activity-report --------------------------------------------------------------

class PatientActivity : public DemoTest {
 protected:
  // Five vouchers, two of which belong in the March list of kPatient: a1 with its names on file
  // and a2 without them. The others fail one test each: a3 has no invoice, a4 is another
  // patient's, a5 is dated in April.
  void SetUp() override {
    DemoTest::SetUp();
    party(kEps, "EPS SANITAS SA", "EPS001");
    party(11, "PEREZ GOMEZ JUAN CIRUJANO");
    Record ent(rec::ARCHIVO_ENTIDADES);
    ent.initialize();
    ent.put(rec::entidades::CODIGO, "EPS001");
    ent.put(rec::entidades::NOMBRE, "SANITAS EPS");
    write_records(data_file(rec::ARCHIVO_ENTIDADES.default_name), rec::ARCHIVO_ENTIDADES, {std::string(ent.bytes())});
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, kPatient);
    p.put(rec::pacientes::_1ER_APEL, "RODRIGUEZ");
    p.put(rec::pacientes::_2DO_APEL, "GARCIA");
    p.put(rec::pacientes::_1ER_NOM, "ANA MARIA");
    p.put(rec::pacientes::_1ER_APELA, "LOPEZ");
    p.put(rec::pacientes::_2DO_APELA, "DIAZ");
    put_record(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, "E000100");
    h.put(rec::numeracion::OBSERV_NUM, "OBSERVACION DE LA CUENTA");
    write_records(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});

    // Laid before a2 though its key is higher and its date earlier. The expected order, a2 then
    // a1, can therefore come from the key alone. The commas in both texts are there to be replaced
    // in the answer.
    Record a1 = voucher("052000002", "20240310", "E000100");
    a1.set(fs::MED_OTR, 11LL);
    a1.put(fs::DETALLE, "CONTROL, PRENATAL");
    a1.put(fs::RECIBIDO_RX, "LA MADRE, ANA");
    // Neither the payer nor professional 77 has a third-party record, so both columns of this line
    // must show ten-digit numbers.
    Record a2 = voucher("051000001", "20240312", "E000200", kOther);
    a2.set(fs::MED_OTR, 77LL);
    Record a3 = voucher("053000003", "20240315", "       ");  // no invoice yet
    Record a4 = voucher("054000004", "20240316", "E000300", kEps, kAbsent);
    Record a5 = voucher("055000005", "20240401", "E000400");
    lay(single_file(), {a1, a2, a3, a4, a5});
  }
  static Response report(std::string_view month = "202403", std::string_view patient = "69100001") {
    return post("patient-activity-report", form_of({{"admin_w", "ADMI"},
                                                    {"fecha_inicial", std::string(month)},
                                                    {"paciente_w", std::string(patient)}},
                                                   {}));
  }
};

// The list has a0 closing element made of blanks after the two vouchers, so that the last real
// line can end in a comma like the others. Sizes in these tests are vouchers plus one.
TEST_F(PatientActivity, InvoicedVouchersOfTheMonthInKeyOrder) {
  Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = parsed(r, "LISTADO");
  ASSERT_EQ(l.size(), 3u) << r.body;
  const std::string patient = "RODRIGUEZ" + b(5) + ":GARCIA" + b(8) + ":ANA MARIA " + b(10);
  EXPECT_EQ(l[0]["ENTIDAD"], "0900333444" + b(60));
  EXPECT_EQ(l[0]["IPS"], "0000000077" + b(20));
  // The name comes from the entities file through code EPS001; the third party's own name, EPS
  // SANITAS SA, would mean that step was skipped.
  EXPECT_EQ(l[1]["ENTIDAD"], "SANITAS EPS" + b(59));
  EXPECT_EQ(l[1]["IPS"], "PEREZ GOMEZ JUAN CIRUJANO" + b(5));
  EXPECT_EQ(l[1]["PACIENTE"], patient);
  EXPECT_EQ(l[1]["ID"], "  " + kPatient);
  EXPECT_EQ(l[1]["ACOMPANANTE"], "LOPEZ" + b(10) + "DIAZ" + b(11));
  // The value is 03, the month digits of 20240310, and not the day 10. The test holds the column
  // to that.
  EXPECT_EQ(l[1]["DIA"], "03");
  // Commas turn into full stops, so the text keeps its length: 50 columns, a colon, then 49
  // columns.
  EXPECT_EQ(l[1]["ACTIVIDAD"], "CONTROL. PRENATAL" + b(33) + ":LA MADRE. ANA" + b(36));
  EXPECT_EQ(l[2]["ENTIDAD"], b(70));
  EXPECT_EQ(l[2]["ID"], b(17));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].size(), 386u);
  EXPECT_EQ(lines[0], "{\"LISTADO\":[");
  EXPECT_EQ(lines[4], "]}");
}

TEST_F(PatientActivity, MonthsPatientsAndErrors) {
  // a full date selects its month; a patient not on file has blank names
  EXPECT_EQ(parsed(report("20240315"), "LISTADO").size(), 3u);
  // The voucher a4 is found by the patient number alone. The blank names keep their widths and
  // colons, 14, 14 and 20 columns, so the line length does not change.
  const json absent = parsed(report("202403", "000000069100999"), "LISTADO");
  ASSERT_EQ(absent.size(), 2u);
  EXPECT_EQ(absent[0]["PACIENTE"], b(14) + ":" + b(14) + ":" + b(20));
  EXPECT_EQ(absent[0]["ACOMPANANTE"], b(30));
  // a month without vouchers when later ones have some: the empty list
  EXPECT_EQ(parsed(report("202402"), "LISTADO").size(), 1u);
  // Here a patient without vouchers is an error, unlike a month without vouchers above. These
  // pages name procedure-supplies-report as the program, not the report that was asked for.
  expect_error_page(report("202403", "12345"), "KQ-2", "08", "procedure-supplies-report");
  expect_error_page(report("202501"), "KQ-2", "08", "procedure-supplies-report");
  remove_file(data_file(rec::ARCHIVO_ENTIDADES.default_name));
  ErrorPage e = error_page(report().body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "procedure-supplies-report");
}

// ---- voucher-balance-list --------------------------------------------------------------

class VoucherBalance : public DemoTest {
 protected:
  // Amounts are whole numbers with two decimals, so Decimal(20000000, 2) is 200000.00. Each
  // voucher tests one rule: v2 the cents, v3 the invoice letter, v4 the last positions that are
  // summed, v5 empty amounts, v6 tax, discount and a value too wide for its column.
  void SetUp() override {
    DemoTest::SetUp();
    Record v1 = voucher("012000001", "20240301", "C000100");
    v1.set(fs::VLR(1), Decimal(20000000, 2));
    Record other = voucher("012000009", "20240302", "C000900", kOther);
    Record v2 = voucher("015000002", "20240303", "C000200");
    // 10.99 + 0.02 is 11.01, but the expected gross is 10: cents are dropped after each addition,
    // 10.99 to 10 and then 10.02 to 10. Adding first and cutting once would give 11.
    v2.set(fs::VLR(1), Decimal(1099, 2));
    v2.set(fs::VLR(2), Decimal(2, 2));
    v2.set(fs::VLR_ABON_SALUD(1), Decimal(-500, 2));
    Record v3 = voucher("015000003", "20240304", "E000300");
    Record v4 = voucher("015000004", "20240305", "C000400");
    v4.set(fs::VLR(1), Decimal(20000000, 2));
    // Position 31 of the values and position 6 of the payments are not summed. The gross stays
    // 200,000 and the payments 50,000, which leaves 150,000.
    v4.set(fs::VLR(31), Decimal(99900, 2));
    v4.set(fs::VLR_ABON_SALUD(1), Decimal(-5000000, 2));
    v4.set(fs::VLR_ABON_SALUD(6), Decimal(-100000, 2));
    Record v5 = voucher("017000005", "20240306", "C000500");
    Record v6 = voucher("015000006", "20240307", "C000600");
    v6.set(fs::VLR(1), Decimal(123456789000, 2));
    v6.set(fs::VLR_IVA, Decimal(1050, 2));
    v6.set(fs::VALOR_DES, Decimal(2000, 2));
    // The list reads a file per class and fails if one is absent, so all eight are laid empty
    // before three of them are filled.
    for (char d = '0'; d <= '7'; ++d) lay(class_file(d), {});
    lay(class_file('2'), {v1, other});
    lay(class_file('5'), {v2, v3, v4, v6});
    lay(class_file('7'), {v5});
  }
  static Response report(long long payer = kEps) {
    return call("voucher-balance-list", datosh({kSession, kCompany, "\\CONTROL\\", std::to_string(payer)}));
  }
};

// Two vouchers are missing from the list on purpose: 012000009 belongs to another payer and
// 015000003 has an E invoice. The sixth element is the blank closing one.
TEST_F(VoucherBalance, CVouchersOfEveryFileWithTheirAmounts) {
  Response r = report();
  ASSERT_EQ(r.status, 200) << r.body;
  const json l = parsed(r, "COMPROBANTES");
  ASSERT_EQ(l.size(), 6u) << r.body;
  struct Row {
    const char* key;
    std::string clase, saldo, bruto, abonos;
  };
  // An amount takes 12 columns, the last of them a minus sign or a blank, and zero is blank
  // throughout. The mask has room for nine digits, so 1,234,567,880 loses its first digit and
  // reads 234,567,880.
  const Row rows[] = {
      {"012000001", "LABOR.", "    200,000 ", "    200,000 ", b(12)},
      {"015000002", "CONSUL", b(10) + "5 ", b(9) + "10 ", b(10) + "5-"},  // 10.99 then 0.02: 10
      {"015000004", "CONSUL", "    150,000 ", "    200,000 ", "     50,000-"},
      {"015000006", "CONSUL", "234,567,880 ", "234,567,880 ", b(12)},  // 1,234,567,890 + 10.50 - 20.00
      {"017000005", b(6), b(12), b(12), b(12)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_EQ(l[i]["LLAVE"], rows[i].key);
    EXPECT_EQ(l[i]["CLASE"], rows[i].clase);
    EXPECT_EQ(l[i]["SALDO"], rows[i].saldo);
    EXPECT_EQ(l[i]["VLR_BRUTO"], rows[i].bruto);
    EXPECT_EQ(l[i]["ABONOS"], rows[i].abonos);
  }
  EXPECT_EQ(l[0]["FECHA"], "20240301");
  EXPECT_EQ(l[0]["FACTURA"], "C000100");
  EXPECT_EQ(l[5]["LLAVE"], b(9));
  const std::vector<std::string> lines = filled_lines_of(r.body);
  EXPECT_EQ(lines[0], "{\"COMPROBANTES\":[");
  EXPECT_EQ(lines[1].size(), 152u);
  EXPECT_EQ(lines.back(), "]}");
}

TEST_F(VoucherBalance, NoVoucherMissingFileAndConfiguration) {
  // vouchers of the payer but none "C": the empty list
  Record e = voucher("013000001", "20240301", "E000100", 700700700);
  // A voucher of the payer is found, though its E invoice keeps it out, and the answer is an empty
  // list. Payer 123 has no voucher in any class file and gets an error instead.
  lay(class_file('3'), {e});
  EXPECT_EQ(parsed(report(700700700), "COMPROBANTES").size(), 1u);
  // no file holds a voucher of the payer
  expect_error_page(report(123), "KQ-2", "08", "voucher-balance-list");
  // a class file missing
  remove_file(class_file('6'));
  ErrorPage missing = error_page(report().body);
  EXPECT_EQ(missing.statuscode, "35");
  EXPECT_NE(missing.datosrecibidos.find("KQ-FACSA-6.DAT"), std::string::npos);
  EXPECT_EQ(missing.programa_id, "account-balance-list");
  // the web configuration is made when missing, then answered as missing
  const std::string config = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  // The file of class 6 is still absent at this point, yet the answer speaks of the configuration,
  // so that check comes before the class files are opened.
  remove_file(config);
  expect_error_page(report(), "KQ-2", "Falta configurar usuario", "account-balance-list");
  // The failed request leaves a file with one record behind. The next request finds it and still
  // gives the same answer: the record made by the program does not count as a configured user.
  EXPECT_EQ(records_of(config, rec::ARCHIVO_USUNET).size(), 1u);
  expect_error_page(report(), "KQ-2", "Falta configurar usuario", "account-balance-list");
}

// ---- multiple-surgery-check -----------------------------------------------------------------

class SurgeryCheck : public DemoTest {
 protected:
  // Voucher 011000010 is the one every request asks about. For invoice E000500 just 011000011
  // counts as an earlier surgery, since the next two differ in patient or day, so the expected
  // ordinal is 02 and the group 07.
  void SetUp() override {
    DemoTest::SetUp();
    auto surgery = [](std::string_view key, std::string_view invoice, long long surgeon, int route, int group,
                      std::string_view date = "20240305", std::string_view patient = kPatient) {
      Record v = voucher(key, date, invoice, kEps, patient);
      v.set(fs::MED_CIR, surgeon);
      v.set(fs::VIA, route);
      v.set(fs::GRUPO_CIR, group);
      return v;
    };
    std::vector<Record> surgeries = {
        surgery("011000010", "E000500", 11, 5, 9),  // the voucher being classed
        surgery("011000011", "E000500", 11, 5, 7),
        surgery("011000012", "E000500", 11, 5, 8, "20240305", kAbsent),  // another patient
        surgery("011000013", "E000500", 11, 5, 8, "20240306"),           // another day
    };
    // Groups 1 to 12 follow the order of the keys, so the group in the answer tells which surgery
    // was kept last. The third has surgeon zero.
    for (int n = 1; n <= 12; ++n)
      surgeries.push_back(surgery("0110002" + digits(n, 2), "E000700", n == 3 ? 0 : n, 5, n));
    for (char d = '0'; d <= '7'; ++d) lay(class_file(d), {});
    lay(class_file('1'), surgeries);
    // Vouchers of class 2 are no surgeries, but they prove that an invoice exists. E000600 has
    // nothing else and gets ordinal 01, while E000999, without any voucher, gets 00.
    lay(class_file('2'), {voucher("012000020", "20240305", "E000500"), voucher("012000021", "20240305", "E000600")});
  }
  // The date travels in six digits, 240305, and has to match the record's 20240305. Key and
  // patient are fixed, so the cases vary the invoice, route and surgeon alone.
  static Response check(std::string_view invoice, std::string_view route, std::string_view surgeon) {
    return call("multiple-surgery-check", datosh({kSession, kCompany, "\\CONTROL\\", invoice, "011000010", kPatient,
                                                  "240305", route, surgeon}));
  }
  // This list has no blank closing element, so its size is exactly one. An empty list is recorded
  // as a failure and replaced by an empty object, because reading element 0 of it would be out of
  // range.
  static json element(const Response& r) {
    const json l = parsed(r, "CIRUGIAS");
    EXPECT_EQ(l.size(), 1u) << r.body;
    return l.empty() ? json::object() : l[0];
  }
};

TEST_F(SurgeryCheck, ClassByRouteAndSurgeon) {
  struct Case {
    const char* route;
    const char* surgeon;
    const char* mult;
    const char* text;
  };
  // The earlier surgery has route 5 and surgeon 11. With another surgeon, route 06 gives 01 and
  // route 10 gives 04, so two unequal routes do not always count as different ones. A single "5"
  // fills the first of two columns and reads as 50, which explains its class 05.
  const Case cases[] = {
      {"05", "0000000011", "03", "MISMA VIA IGUAL MEDIC"}, {"05", "0000000022", "02", "MISMA VIA DIF. MEDICO"},
      {"06", "0000000011", "03", "MISMA VIA IGUAL MEDIC"}, {"06", "0000000022", "01", "UNILATERAL"},
      {"10", "0000000011", "05", "DIF. VIA MISMO MEDICO"}, {"10", "0000000022", "04", "DIF. VIA DIF. MEDICO"},
      {"5", "0000000011", "05", "DIF. VIA MISMO MEDICO"},  // "5" is 50
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.route) + " " + c.surgeon);
    const json e = element(check("E000500", c.route, c.surgeon));
    EXPECT_EQ(e["MULT"], c.mult);
    EXPECT_EQ(e["DESCRIP"], c.text + b(40 - std::string(c.text).size()));
    EXPECT_EQ(e["NROCIR"], "02");
    EXPECT_EQ(e["GRUPO"], "07");
  }
  EXPECT_EQ(element(check("E000500", "5", "0000000011"))["VIA"], "50");
  const std::vector<std::string> lines = filled_lines_of(check("E000500", "05", "0000000011").body);
  ASSERT_EQ(lines.size(), 3u);
  // The two blanks after the GRUPO colon are part of the expected bytes; a JSON comparison would
  // not notice their loss.
  EXPECT_EQ(lines[1], "{\"VIA\":\"05\",\"MULT\":\"03\",\"MEDICO\":\"0000000011\",\"DESCRIP\":\"MISMA VIA IGUAL MEDIC" +
                          b(19) + "\",\"GRUPO\":  \"07\",\"NROCIR\":\"02\"}");
}

TEST_F(SurgeryCheck, OrdinalsAndInvoicesWithoutSurgeries) {
  // twelve earlier surgeries: the ninth place holds the twelfth; a zero
  // surgeon counts but sets no class
  const json twelve = element(check("E000700", "10", "0000000012"));
  // Nine places hold the earlier surgeries, and the tenth to twelfth overwrite the last one. The
  // ordinal stops at 9 + 1 = 10, and surgeon 12 matches. Surgeon 8 is among the twelve too, but
  // the last place decides and the class is 04.
  EXPECT_EQ(twelve["MULT"], "05");
  EXPECT_EQ(twelve["NROCIR"], "10");
  EXPECT_EQ(twelve["GRUPO"], "12");
  EXPECT_EQ(element(check("E000700", "10", "0000000008"))["MULT"], "04");
  // an invoice of no earlier surgery
  const json alone = element(check("E000600", "05", "0000000011"));
  EXPECT_EQ(alone["MULT"], "01");
  EXPECT_EQ(alone["NROCIR"], "01");
  EXPECT_EQ(alone["GRUPO"], "00");
  // an invoice without vouchers
  const json none = element(check("E000999", "05", "0000000011"));
  EXPECT_EQ(none["MULT"], "00");
  EXPECT_EQ(none["NROCIR"], "00");
  EXPECT_EQ(none["GRUPO"], "00");
  EXPECT_EQ(none["DESCRIP"], b(40));
  EXPECT_EQ(none["MEDICO"], "0000000011");
  // a class file missing
  remove_file(class_file('4'));
  ErrorPage e = error_page(check("E000500", "05", "0000000011").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-4.DAT"), std::string::npos);
  EXPECT_EQ(e.programa_id, "multiple-surgery-check");
}

// ---- voucher-lookup-old ----------------------------------------------------------------------

class VoucherLookupOld : public DemoTest {
 protected:
  // Writes records of the older layout to the same path as today's voucher file. Each call
  // replaces the content, which the table needs: a 011999001 left from one case would change the
  // answer of the next.
  static void lay_old(const std::vector<std::string>& keys) {
    std::vector<std::string> raws;
    for (const std::string& k : keys) {
      Record v(rec::FACTURA_SERVICIOS_31500);
      v.initialize();
      v.put(rec::factura_servicios_31500::LLAVE, k);
      raws.emplace_back(v.bytes());
    }
    write_records(single_file(), rec::FACTURA_SERVICIOS_31500, raws);
  }
  static Response lookup(std::string_view key) {
    return call("voucher-lookup-old", datosh({kSession, kCompany, "01", key}));
  }
};

TEST_F(VoucherLookupOld, TheTwoPasses) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::string asked, answer;
  };
  // A number above 999000 in the branch and class makes the answer repeat the requested number.
  // Otherwise the last key below 900000 is taken if its first three digits are those of the
  // request: with 001000001 and 021000003 the nearest one before 011900000 belongs to branch 00,
  // so 000123 comes back.
  const Case cases[] = {
      {"the highest below 900000", {"011000005", "011000009", "021000003"}, "011000123", "00|000009"},
      {"one above 999000 keeps the request's", {"011000005", "011999001"}, "011000123", "00|000123"},
      {"999000 itself does not count", {"011000005", "011999000"}, "011000123", "00|000005"},
      {"only between 900000 and 999000", {"011900000", "011950000"}, "011000123", "00|000123"},
      {"the branch and class come last", {"001000001", "011000007"}, "011000123", "00|000007"},
      {"another branch before the bound", {"001000001", "021000003"}, "011000123", "00|000123"},
      {"a blank key", {"011000005"}, "", "00|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay_old(c.keys);
    Response r = lookup(c.asked);
    ASSERT_EQ(r.status, 200) << r.body;
    // Nine characters are the two-digit status, the bar and the six-digit number.
    EXPECT_EQ(body_line(r).substr(0, 9), c.answer);
  }
}

TEST_F(VoucherLookupOld, TodaysRecordAndAMissingFile) {
  // a file of today's voucher record is not the older one
  write_records(single_file(), rec::FACTURA_SERVICIOS, {std::string(voucher("011000001", "20240301", "").bytes())});
  // The file exists and can be found, but its records have another layout, which gives status 39
  // and not the 35 of an absent file.
  EXPECT_EQ(body_line(lookup("011000123")).substr(0, 3), "39|");
  remove_file(single_file());
  const std::string answer = body_line(lookup("011000123"));
  EXPECT_EQ(answer.substr(0, 3), "35|");
  EXPECT_NE(answer.find("KQ-FACSA.DAT"), std::string::npos);
  EXPECT_NE(answer.find("voucher-lookup-old"), std::string::npos);
}

}  // namespace
}  // namespace ips::test
