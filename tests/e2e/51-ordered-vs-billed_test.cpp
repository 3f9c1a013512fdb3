// ordered-vs-billed-report and ordered-billed-older over HTTP on the demo
// root: the folios of one patient or of all, what their evolutions ordered
// and what was billed to the patient, the filters and the errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-entidades.h"
#include "records/archivo-formula.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-pos.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-cups.h"
#include "records/evolucion-historia.h"
#include "records/factura-servicios.h"
#include "records/historia-clinica.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace hc = rec::historia_clinica;
namespace ev = rec::evolucion_historia;
namespace fs = rec::factura_servicios;

// Patient identifiers are 15 characters wide. A folio key is built as identifier, two-character
// prefix and six-digit number, 23 characters in all, so TheFilters can take the number with
// substr(17).
const std::string kP1 = "000000000000101";  // in the patient file
const std::string kP2 = "000000000000202";  // not in it, and without vouchers
// Taken from the layout's default name, so SetUp and the later-folio test write to the same folio
// file.
const std::string kFolios = demo::Writer::data(rec::HISTORIA_CLINICA.default_name);
const std::string kWebConfig = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";

// The two year digits are part of the file name: "24" gives KQ-HCEVO24.S17. Which year an
// evolution counts for in these tests depends on the file it is written to, because evolution()
// stores one fixed date.
std::string year_file(std::string_view yy) { return demo::Writer::data("PROG\\DATOS\\KQ-HCEVO" + std::string(yy) + ".S17"); }
std::string data_file(const Layout& l) { return demo::Writer::data(l.default_name); }
std::string company_file(const Layout& l) { return demo::Writer::company(l.default_name); }
// The layout comes from the record itself, so a caller can't pair a record with another file's
// layout.
void put(const std::string& file, const Record& r) { put_record(file, r.layout(), r.bytes()); }

// The defaults point at the entity, payer and unit records that SetUp writes, so a folio built
// with them resolves all three names. F2 overrides them with codes that have no record, to show
// the fallbacks. Pass the invoice seven characters wide, because the position of its letter
// matters: "P000123" counts as invoiced, while " 000123" does not.
Record folio(std::string_view patient, std::string_view number, std::string_view date, std::string_view invoice,
             std::string_view entity = "EPS001", long long payer = 800111222, std::string_view unit = "02") {
  Record f(rec::HISTORIA_CLINICA);
  f.initialize();
  f.put(hc::ID_PACIENTE, patient);
  f.put(hc::FOLIO_PREFIX, "AA");
  f.put(hc::FOLIO_NUMBER, number);
  f.put(hc::DATE, date);
  f.put(hc::TIME, "0930");
  f.set(hc::INSURER, payer);
  f.put(hc::ACCOUNT, invoice);
  f.put(hc::INSURER_ENTITY, entity);
  f.put(hc::SERVICE_UNIT, unit);
  return f;
}

// One order slot of an evolution. The type picks the catalogue that names the code, and the
// setting "1" or "2" becomes the in-hospital or outpatient text.
struct Order {
  const char* type;
  const char* code;
  // Decimal takes the unscaled number and the count of decimals: Decimal(125, 1) is 12.5, which
  // the report prints as "0012.5".
  Decimal quantity;
  const char* setting;
};
// Builds an evolution whose orders fill the slots in the order given. The suffix keeps several
// evolutions of one folio apart, and the kind decides whether their orders are listed: kinds 1 and
// 2 are, kind 3 is not.
Record evolution(std::string_view folio_key, std::string_view suffix, std::string_view kind,
                 const std::vector<Order>& orders) {
  Record e(rec::EVOLUCION_HISTORIA);
  e.initialize();
  e.put(ev::FOLIO_KEY, folio_key);
  e.put(ev::DATE, "20240310");
  e.put(ev::KEY_SUFFIX, suffix);
  e.put(ev::TYPE, kind);
  for (size_t i = 0; i < orders.size(); ++i) {
    // The order slots of the record are numbered from 1, the vector from 0.
    const int n = static_cast<int>(i) + 1;
    e.put(ev::order_kind(n), orders[i].type);
    e.put(ev::order_item(n), orders[i].code);
    e.set(ev::order_quantity(n), orders[i].quantity);
    e.put(ev::care_setting(n), orders[i].setting);
  }
  return e;
}

struct Line {
  const char* article;  // 17 characters: the code (15) and the two that complete an article key
  Decimal quantity;
};
// Builds a voucher with its lines in slots 1 onwards. The key also decides the class file it goes
// to when stored through put_voucher.
Record voucher(std::string_view key, std::string_view patient, std::string_view date, std::string_view invoice,
               const std::vector<Line>& lines) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::ID_HISTORIA, patient);
  // This is the one date the helper sets, so the date limits on billed lines are tested against
  // this field and not against FECHA.
  v.put(fs::FECHA_ING_ESTAD, date);
  v.put(fs::FACTURA, invoice);
  for (size_t i = 0; i < lines.size(); ++i) {
    v.put(fs::ART(static_cast<int>(i) + 1), lines[i].article);
    v.set(fs::CANT(static_cast<int>(i) + 1), lines[i].quantity);
  }
  return v;
}

// Makes a catalogue record with just a code and a name, the two fields the report needs to
// describe an item. Both are written as text, so records with a numeric key, such as the payer and
// the unit, are built by hand in SetUp.
Record named(const Layout& l, const Field& code, std::string_view c, const Field& name, std::string_view n) {
  Record r(l);
  r.initialize();
  r.put(code, c);
  r.put(name, n);
  return r;
}

// Fixture with one small set of folios, evolutions, vouchers and catalogues, chosen so that each
// filter has at least one record to keep and one to drop. The tests refer to the folios as F1 to
// F4, in the order SetUp writes them.
class OrderedVsBilled : public ListingDemoTest {
 public:
  // Runs once for the suite, while SetUp runs before each test. The clock is fixed at 10:30 on 19
  // December 2026, the day Ask uses as its default end date, so the results don't depend on the
  // day the tests run.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20261219103000"}}}); }

 protected:
  // Rewrites the folios, evolutions and class files before each test, so a test may add records or
  // remove files without affecting the next one.
  void SetUp() override {
    ListingDemoTest::SetUp();
    namespace p = rec::pacientes;
    Record pa(rec::ARCHIVO_PACIENTES);
    pa.initialize();
    pa.put(p::COD, kP1);
    pa.put(p::TIPO_ID, "CC");
    pa.put(p::_1ER_APEL, "PEREZ");
    // The double blank and the backslash are there to be changed on output: the report must give
    // "DE LA / CRUZ ".
    pa.put(p::_2DO_APEL, "DE  LA \\ CRUZ");
    pa.put(p::_1ER_NOM, "ANA");
    pa.put(p::_2DO_NOM, "MARIA");
    put(company_file(rec::ARCHIVO_PACIENTES), pa);
    put(data_file(rec::ARCHIVO_ENTIDADES),
        named(rec::ARCHIVO_ENTIDADES, rec::entidades::CODIGO, "EPS001", rec::entidades::NOMBRE, "SALUD TOTAL EPS"));
    Record payer(rec::ARCHIVO_TERCEROS);
    payer.initialize();
    // Stored as a number, but reported with ten digits, as "0800111222".
    payer.set(rec::terceros::NIT, 800111222LL);
    payer.put(rec::terceros::NOMBRE, "ASEGURADORA UNO");
    put(company_file(rec::ARCHIVO_TERCEROS), payer);
    Record unit(rec::ARCHIVO_UNID_SERV);
    unit.initialize();
    // The unit's key is the number 2 while the folio holds the text "02"; the report has to match
    // the two.
    unit.set(rec::unid_serv::CODIGO, 2);
    unit.put(rec::unid_serv::DESCRIP, "URGENCIAS");
    put(company_file(rec::ARCHIVO_UNID_SERV), unit);

    // Writing an empty list first leaves the catalogue with just the records put after it, so a
    // code meant to be missing can't be found by chance.
    write_records(data_file(rec::ARCHIVO_POS), rec::ARCHIVO_POS, {});
    // The name is 32 characters long, two more than the report shows, so this record also tests
    // the cut at 30.
    put(data_file(rec::ARCHIVO_POS),
        named(rec::ARCHIVO_POS, rec::pos::CODIGO, "PO00000000001", rec::pos::DESCRIP, "ACETAMINOFEN 500 MG TABLETA X 10"));
    namespace f = rec::formula;
    write_records(data_file(rec::ARCHIVO_FORMULA_LAB), rec::ARCHIVO_FORMULA_LAB, {});
    put(data_file(rec::ARCHIVO_FORMULA_LAB), named(rec::ARCHIVO_FORMULA_LAB, f::CODIGO, "LAB0001", f::NOMBRE, "HEMOGRAMA"));
    // Left empty on purpose: the imaging order IMG9999 must come out with a blank description and
    // still be listed.
    write_records(data_file(rec::ARCHIVO_FORMULA_IMAG), rec::ARCHIVO_FORMULA_IMAG, {});
    write_records(data_file(rec::ARCHIVO_FORMULA_ORD), rec::ARCHIVO_FORMULA_ORD, {});
    put(data_file(rec::ARCHIVO_FORMULA_ORD), named(rec::ARCHIVO_FORMULA_ORD, f::CODIGO, "ORD0001", f::NOMBRE, "CURACION"));
    // The incapacity sits in the medical orders catalogue, because that is where the older report
    // looks up names for type 6.
    put(data_file(rec::ARCHIVO_FORMULA_ORD),
        named(rec::ARCHIVO_FORMULA_ORD, f::CODIGO, "INC0001", f::NOMBRE, "INCAPACIDAD TRES DIAS"));
    write_records(data_file(rec::ARCHIVO_FORMULA_CONS), rec::ARCHIVO_FORMULA_CONS, {});
    put(data_file(rec::ARCHIVO_FORMULA_CONS),
        named(rec::ARCHIVO_FORMULA_CONS, f::CODIGO, "CON0001", f::NOMBRE, "CONSULTA DE MEDICINA GENERAL"));
    // The key parts match the first voucher line, "PO0000000001   01": group PO, number
    // 0000000001, three blanks and class 01.
    Record article(rec::MAESTRO_ARTICULOS);
    article.initialize();
    article.put(rec::maesart::ART_TIPO, "0");
    article.put(rec::maesart::ART_GRUPO, "PO");
    article.put(rec::maesart::ART_NUMERO, "0000000001");
    article.put(rec::maesart::ART_CLASE, "01");
    article.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN TABLETA");
    put(company_file(rec::MAESTRO_ARTICULOS), article);
    Record procedure(rec::ARCHIVO_CUPS);
    procedure.initialize();
    procedure.put(rec::cups::LLAVE, "890201");
    procedure.put(rec::cups::DESCRIP, "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL");
    put(data_file(rec::ARCHIVO_CUPS), procedure);

    // The folios: F1 and F3 without invoice, F2 with one, F4 with a number
    // but no letter (taken under neither filter).
    write_records(kFolios, rec::HISTORIA_CLINICA,
                  {std::string(folio(kP1, "000001", "20240310", fit("", 7)).bytes()),
                   std::string(folio(kP1, "000002", "20250105", "P000123", "EPS999", 900999999, "88").bytes()),
                   std::string(folio(kP2, "000003", "20240601", fit("", 7)).bytes()),
                   std::string(folio(kP1, "000004", "20260101", " 000123").bytes())});
    const std::string f1 = kP1 + "AA000001";
    // The first evolution has eight orders. Under type "*" the report drops the one without a code
    // and the incapacity, which leaves six. The second is of kind 3 and adds none, and the third
    // belongs to P2's folio. The amounts cover a negative (-1.0), a zero and one that fills all
    // four whole digits (1234.5).
    write_records(year_file("24"), rec::EVOLUCION_HISTORIA,
                  {std::string(evolution(f1, "0001", "1",
                                         {{"1", "PO00000000001", Decimal(125, 1), "1"},
                                          {"2", "LAB0001", Decimal(10, 1), "2"},
                                          {"2", "", Decimal(10, 1), "1"},  // no code: skipped
                                          {"6", "INC0001", Decimal(30, 1), " "},
                                          {"7", "ZZ0001", Decimal(-10, 1), " "},
                                          {"5", "CON0001", Decimal(12345, 1), "2"},
                                          {"3", "IMG9999", Decimal(10, 1), "1"},
                                          {"4", "ORD0001", Decimal(0, 1), "1"}})
                                   .bytes()),
                   std::string(evolution(f1, "0002", "3", {{"2", "LAB0001", Decimal(10, 1), "1"}}).bytes()),
                   std::string(evolution(kP2 + "AA000003", "0001", "2", {{"2", "LAB0001", Decimal(20, 1), "1"}}).bytes())});
    remove_file(year_file("25"));
    // This evolution belongs to F1, a folio of 2024, so it is found only if the search goes on
    // into later years' files. It supplies F1's seventh order, with quantity 3.0.
    write_records(year_file("25"), rec::EVOLUCION_HISTORIA,
                  {std::string(evolution(f1, "0003", "2", {{"2", "LAB0001", Decimal(30, 1), "2"}}).bytes())});
    remove_file(year_file("26"));  // a missing year adds nothing

    // The vouchers of P1 in the class files 2 and 5 (P2 has none).
    for (char n = '0'; n <= '7'; ++n)
      write_records(demo::Writer::company(voucher_class_relative(n)), rec::FACTURA_SERVICIOS, {});
    // Of the four lines, those with quantity 2.50 and 1.00 are billed; the zero and the negative
    // one must be left out. The trailing blanks fill a procedure code up to the 17 characters of
    // an article.
    put_voucher(voucher("012000001", kP1, "20240310", fit("", 7),
                        {{"PO0000000001   01", Decimal(250, 2)},
                         {"890201           ", Decimal(100, 2)},
                         {"890202           ", Decimal(0, 2)},
                         {"890203           ", Decimal(-100, 2)}}));
    put_voucher(voucher("012000005", kP1, "20240309", fit("", 7), {{"890201", Decimal(100, 2)}}));  // before F1
    // Carries F2's invoice, so it is the one voucher F2 may list. F1 lists it too, because a folio
    // without invoice takes vouchers by patient and date, whatever invoice they have.
    put_voucher(voucher("015000002", kP1, "20250110", "P000123", {{"MX0000000009   01", Decimal(100, 2)}}));
    // Dated on the default end day itself, to show that the upper bound is included.
    put_voucher(voucher("015000003", kP1, "20261219", fit("", 7), {{"NQ1234", Decimal(300, 2)}}));
    put_voucher(voucher("015000004", kP1, "20261220", fit("", 7), {{"890201", Decimal(100, 2)}}));  // after the end
  }
  // The class file is worked out from the voucher's own key, so 012000001 goes to file 2 and
  // 015000002 to file 5. SetUp must have created the class files before this is called.
  static void put_voucher(const Record& v) {
    put_record(demo::Writer::company(voucher_file_relative(v.get(fs::LLAVE))), rec::FACTURA_SERVICIOS, v.bytes());
  }

  // One request with its default filters. A test changes just the fields it is about.
  struct Ask {
    // "99" asks for the folios of all patients; another value is taken as one patient's
    // identifier.
    std::string patient = "99";
    std::string from = "20240101", to = "20261219";
    // "*" lists the orders of all types except incapacities; a digit lists that type alone.
    std::string type = "*";
    // "S" selects folios without invoice and "N" those with one. Another value selects none.
    std::string invoiced = "S";
    std::string doctor = "", unit = "";
  };
  // Sends the same form to either report, so their answers can be compared on equal input. The
  // fourth item of the key, "ADMI", is also the file name prefix that TheWorkFileIsRemoved
  // searches for.
  static Response ask(const std::string& module, const Ask& a) {
    return post(module, {{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", "ADMI"})},
                         {"id_paci", a.patient},
                         {"id_medico", a.doctor},
                         {"fecha_inicio", a.from},
                         {"fecha_fin", a.to},
                         {"unserv", a.unit},
                         {"tipo_formu", a.type},
                         {"filtrar_hc_sin_fact", a.invoiced}});
  }
  // The lines of the document after checking its status and identifier,
  // and the document parsed.
  static json document(const Response& r, const std::string& identifier = "pc") {
    // The document is spread over several lines of the answer, and a single line need not be valid
    // JSON, so they are joined before parsing.
    std::vector<std::string> lines = list_lines(r, identifier);
    std::string text;
    for (const std::string& l : lines) text += l;
    // Parsing is told not to throw. On bad input the test records a failure with the body, and the
    // caller gets an empty object of size 0, which stops it at its own size check before it
    // indexes a folio.
    json j = json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json::object() : j["DATOS"];
  }
  // Reduces a list of orders or billed lines to its codes without trailing blanks. Order and
  // duplicates are kept, so a comparison also checks the sequence.
  static std::vector<std::string> codes(const json& list) {
    std::vector<std::string> out;
    for (const json& item : list) out.push_back(std::string(rtrim(item["cod"].get<std::string>())));
    return out;
  }
};

TEST_F(OrderedVsBilled, EveryPatientWithoutInvoice) {
  Response r = ask("ordered-vs-billed-report", {});
  std::vector<std::string> lines = list_lines(r, "pc");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::string(rtrim(lines[0])), "{\"DATOS\":[");
  EXPECT_EQ(lines[1][0], ' ');  // the first folio's separator
  json d = document(r);
  // F2 is left out because it has an invoice. F4 is left out because its invoice field has digits
  // but a blank where the letter goes.
  ASSERT_EQ(d.size(), 2u) << r.body;  // F1 and F3, in date order

  const json& f1 = d[0];
  EXPECT_EQ(f1["llave_hc"], kP1 + "AA000001");
  EXPECT_EQ(f1["tipo_id_paci"], "CC ");
  EXPECT_EQ(f1["primer_apel_paci"], "PEREZ ");              // one trailing blank kept
  EXPECT_EQ(f1["segundo_apel_paci"], "DE LA / CRUZ ");      // blanks squeezed, "\" as "/"
  EXPECT_EQ(f1["descrip_eps_paci"], "SALUD TOTAL EPS ");
  // The payer number is padded with zeros to ten digits.
  EXPECT_EQ(f1["eps_fact"], "0800111222");
  EXPECT_EQ(f1["descrip_eps_fact"], "ASEGURADORA UNO ");
  EXPECT_EQ(f1["fecha"], "20240310");
  EXPECT_EQ(f1["hora"], "0930");
  EXPECT_EQ(f1["unserv"], "02");
  EXPECT_EQ(f1["descrip_unserv"], " URGENCIAS ");
  // An empty text field is sent as one blank, not as an empty string. The blank descriptions below
  // follow the same form.
  EXPECT_EQ(f1["factura"], " ");

  // Ordered: the 2024 evolution of kind 1 (its kind-3 one adds nothing),
  // then 2025's; no incapacity, a type outside 1 to 6 under "*".
  const json& ordered = f1["formulado"];
  EXPECT_EQ(codes(ordered),
            (std::vector<std::string>{"PO00000000001", "LAB0001", "ZZ0001", "CON0001", "IMG9999", "ORD0001", "LAB0001"}));
  // Cut at 30 characters, which here ends on the blank before "10".
  EXPECT_EQ(ordered[0]["descrip"], "ACETAMINOFEN 500 MG TABLETA X ");
  EXPECT_EQ(ordered[0]["metodo"], "DROGUERIA ");
  EXPECT_EQ(ordered[0]["manejo"], "Intrahospitalario ");
  // Four whole digits, a point and one decimal.
  EXPECT_EQ(ordered[0]["cant_formu"], "0012.5");
  EXPECT_EQ(ordered[1]["metodo"], "LABORATORIO ");
  EXPECT_EQ(ordered[1]["manejo"], "Ambulatorio ");
  // Type 7 has no method name, yet the order is still listed.
  EXPECT_EQ(ordered[2]["metodo"], " ");
  EXPECT_EQ(ordered[2]["descrip"], " ");
  EXPECT_EQ(ordered[2]["cant_formu"], "0001.0");  // no sign
  EXPECT_EQ(ordered[3]["descrip"], "CONSULTA DE MEDICINA GENERAL ");
  EXPECT_EQ(ordered[3]["cant_formu"], "1234.5");
  EXPECT_EQ(ordered[4]["metodo"], "IMAGENOLOGIA ");
  EXPECT_EQ(ordered[4]["descrip"], " ");  // not in its catalogue
  EXPECT_EQ(ordered[5]["metodo"], "ORDENES MEDICAS ");
  // An order of quantity zero is listed, unlike a billed line of quantity zero.
  EXPECT_EQ(ordered[5]["cant_formu"], "0000.0");
  EXPECT_EQ(ordered[6]["cant_formu"], "0003.0");

  // Billed: P1's vouchers from the folio's date to the end date, both in,
  // quantity above zero, files 2 then 5.
  const json& billed = f1["facturado"];
  // 012000001 gives two lines, 015000002 and 015000003 one each. 012000005 is a day before the
  // folio and 015000004 a day after the end date.
  EXPECT_EQ(codes(billed), (std::vector<std::string>{"PO0000000001", "890201", "MX0000000009", "NQ1234"}));
  EXPECT_EQ(billed[0]["descrip"], "ACETAMINOFEN TABLETA ");
  EXPECT_EQ(billed[0]["comprobante"], "012000001");
  // A blank, twelve whole digits, a point and two decimals.
  EXPECT_EQ(billed[0]["cant_fact"], " 000000000002.50");
  EXPECT_EQ(billed[1]["descrip"], "CONSULTA DE PRIMERA VEZ POR ME");
  EXPECT_EQ(billed[2]["descrip"], " ");  // an article code the master lacks
  EXPECT_EQ(billed[2]["nro_factura"], "P000123");
  EXPECT_EQ(billed[3]["descrip"], " ");  // a procedure the catalogue lacks

  // F3: a patient missing from the patient file and without vouchers: the
  // report goes on with an empty billed list.
  const json& f3 = d[1];
  EXPECT_EQ(f3["id_paci"], kP2);
  // Without a patient record the identifier takes the place of the first surname, and the other
  // name fields stay blank.
  EXPECT_EQ(f3["primer_apel_paci"], kP2);
  EXPECT_EQ(f3["tipo_id_paci"], " ");
  EXPECT_EQ(f3["segundo_apel_paci"], " ");
  // The order comes from an evolution of kind 2, so that kind counts as well as kind 1.
  EXPECT_EQ(codes(f3["formulado"]), std::vector<std::string>{"LAB0001"});
  EXPECT_TRUE(f3["facturado"].empty());
}

TEST_F(OrderedVsBilled, OnePatientWithInvoice) {
  Ask a;
  a.patient = kP1;
  // F4 must stay out here as well: its " 000123" is no invoice for "N" either.
  a.invoiced = "N";
  Response r = ask("ordered-vs-billed-report", a);
  json d = document(r);
  ASSERT_EQ(d.size(), 1u) << r.body;  // F2 only
  EXPECT_EQ(d[0]["llave_hc"], kP1 + "AA000002");
  EXPECT_EQ(d[0]["descrip_eps_paci"], "EPS999 ");          // entity missing: its code
  EXPECT_EQ(d[0]["descrip_eps_fact"], "0900999999 ");      // payer missing: its digits
  EXPECT_EQ(d[0]["descrip_unserv"], " ");
  EXPECT_EQ(d[0]["factura"], "P000123");
  // No evolution carries F2's key, so the list is empty but still present.
  EXPECT_TRUE(d[0]["formulado"].empty());
  // F2 is dated 20250105, so 015000003 of 2026 is also within the dates. It has no invoice and is
  // dropped, because a folio with an invoice takes just the vouchers that carry the same one.
  EXPECT_EQ(codes(d[0]["facturado"]), std::vector<std::string>{"MX0000000009"});  // the folio's invoice only
}

// A later folio of a patient whose earlier folio walked the same year file
// past its evolutions and the same class file to its end: the later folio
// lists its own evolution and the vouchers from its own date, and the
// earlier one's lists stay as they were.
TEST_F(OrderedVsBilled, ALaterFolioOfThePatientReadsTheFilesAgain) {
  // F5 belongs to the same patient as F1, and its date puts it after P2's folio, so the report
  // returns to P1 after dealing with someone else.
  put(kFolios, folio(kP1, "000005", "20250201", fit("", 7)));
  // In the 2025 file this record follows the evolution of F1. A search for F5 has to be positioned
  // by its own key and not continue from where F1 stopped.
  put(year_file("25"), evolution(kP1 + "AA000005", "0001", "1", {{"4", "ORD0001", Decimal(20, 1), "2"}}));
  json d = document(ask("ordered-vs-billed-report", {}));
  ASSERT_EQ(d.size(), 3u) << d.dump();
  EXPECT_EQ(d[0]["llave_hc"], kP1 + "AA000001");
  EXPECT_EQ(codes(d[0]["formulado"]),
            (std::vector<std::string>{"PO00000000001", "LAB0001", "ZZ0001", "CON0001", "IMG9999", "ORD0001", "LAB0001"}));
  EXPECT_EQ(codes(d[0]["facturado"]), (std::vector<std::string>{"PO0000000001", "890201", "MX0000000009", "NQ1234"}));
  // P2 stands between the two folios of P1: the report runs by date and not by patient.
  EXPECT_EQ(d[1]["llave_hc"], kP2 + "AA000003");
  EXPECT_TRUE(d[1]["facturado"].empty());
  EXPECT_EQ(d[2]["llave_hc"], kP1 + "AA000005");
  EXPECT_EQ(codes(d[2]["formulado"]), std::vector<std::string>{"ORD0001"});
  EXPECT_EQ(d[2]["formulado"][0]["cant_formu"], "0002.0");
  EXPECT_EQ(codes(d[2]["facturado"]), std::vector<std::string>{"NQ1234"});  // 015000002 is before the folio
  EXPECT_EQ(d[2]["facturado"][0]["comprobante"], "015000003");
}

// The filters, each by the folios (and orders) it leaves.
TEST_F(OrderedVsBilled, TheFilters) {
  // The expected folio numbers, and the orders of the first folio alone. When no folio is
  // expected, the orders are not compared.
  struct Case {
    Ask ask;
    std::vector<std::string> folios;
    std::vector<std::string> first_orders;
  };
  // Starts from the default request and applies one change, so each row shows just what differs.
  auto with = [](auto change) {
    Ask a;
    change(a);
    return a;
  };
  const std::vector<std::string> all = {"PO00000000001", "LAB0001", "ZZ0001", "CON0001", "IMG9999", "ORD0001", "LAB0001"};
  // Type "2" leaves the laboratory orders of 2024 and 2025. Type "6" lists nothing, though F1 has
  // an incapacity, and the folios still appear. With an end date in 2024 F1 keeps all seven
  // orders, so the end date limits folios but not the year files read. An end date before the
  // first folio gives an empty document and not an error page, since there are folios from the
  // start date on.
  const Case cases[] = {
      {with([](Ask&) {}), {"000001", "000003"}, all},
      {with([](Ask& a) { a.type = "2"; }), {"000001", "000003"}, {"LAB0001", "LAB0001"}},
      {with([](Ask& a) { a.type = "6"; }), {"000001", "000003"}, {}},
      {with([](Ask& a) { a.type = " "; }), {"000001", "000003"}, {}},
      {with([](Ask& a) { a.invoiced = " "; }), {}, {}},
      {with([](Ask& a) { a.invoiced = "X"; }), {}, {}},
      {with([](Ask& a) { a.from = a.to = "20240310"; }), {"000001"}, all},   // both bounds in
      {with([](Ask& a) { a.from = "20240311"; }), {"000003"}, {"LAB0001"}},
      {with([](Ask& a) { a.to = "20240309"; }), {}, {}},
      {with([](Ask& a) { a.to = "20240601"; }), {"000001", "000003"}, all},
      {with([](Ask& a) { a.doctor = "0052123456"; a.unit = "02"; }), {"000001", "000003"}, all},
      {with([](Ask& a) { a.invoiced = "N"; a.to = "20261231"; }), {"000002"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask.from + "-" + c.ask.to + " type '" + c.ask.type + "' invoiced '" + c.ask.invoiced + "'");
    json d = document(ask("ordered-vs-billed-report", c.ask));
    ASSERT_EQ(d.size(), c.folios.size());
    // Skips the 15 characters of the patient and the two of the prefix.
    for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i]["llave_hc"].get<std::string>().substr(17), c.folios[i]);
    if (!d.empty()) {
      EXPECT_EQ(codes(d[0]["formulado"]), c.first_orders);
    }
  }
  // The same request with another professional and unit answers the same.
  Ask plain, other;
  other.doctor = "0099999999";
  other.unit = "07";
  // Compares the two answers in full, so a difference in a field the other tests don't read would
  // show too.
  EXPECT_EQ(list_json(ask("ordered-vs-billed-report", plain)), list_json(ask("ordered-vs-billed-report", other)));
}

TEST_F(OrderedVsBilled, TheErrors) {
  Ask none;
  none.patient = "000000000009999";  // no folio
  expect_error_page(ask("ordered-vs-billed-report", none), "KQ-2", "No existe historia clinica!", "eh");
  Ask late;
  late.from = "20990101";  // no folio from this date on
  expect_error_page(ask("ordered-vs-billed-report", late), "KQ-2", "No existe historia clinica!", "eh");
  Ask blank;
  blank.patient = "";  // a blank identification is one patient's
  expect_error_page(ask("ordered-vs-billed-report", blank), "KQ-2", "No existe historia clinica!", "eh");
  Ask older_form;
  older_form.patient = " 99";  // not the every-patient mode
  expect_error_page(ask("ordered-vs-billed-report", older_form), "KQ-2", "No existe historia clinica!", "eh");

  // A missing file answers its status, its name and its number.
  struct Missing {
    // The file to remove, the layout needed to read and restore it, and the number the error page
    // must give for it.
    std::string file;
    const Layout* layout;
    std::string number;
  };
  // Class file 3 holds no vouchers here, and its absence is still an error: the report needs the
  // file to exist even when it would find nothing in it.
  for (const Missing& m : {Missing{data_file(rec::ARCHIVO_FORMULA_LAB), &rec::ARCHIVO_FORMULA_LAB, "10"},
                           Missing{demo::Writer::company(voucher_class_relative('3')), &rec::FACTURA_SERVICIOS, "6"},
                           Missing{data_file(rec::ARCHIVO_POS), &rec::ARCHIVO_POS, "9"}}) {
    // The records are kept and written back at the end of the round. Otherwise the next round
    // could stop at this file and not at its own.
    const std::vector<std::string> kept = records_of(m.file, *m.layout);
    remove_file(m.file);
    ErrorPage e = error_page(ask("ordered-vs-billed-report", {}).body);
    // "35" is the file status for opening a file that does not exist.
    EXPECT_EQ(e.statuscode, "35") << m.file;
    EXPECT_EQ(e.programa_id, m.number) << m.file;
    // The page must contain the bare file name, taken after the last backslash.
    EXPECT_NE(e.datosrecibidos.find(m.file.substr(m.file.rfind('\\') + 1)), std::string::npos) << e.datosrecibidos;
    if (m.number != "6") {  // the older build reads the one voucher file
      ErrorPage older = error_page(ask("ordered-billed-older", {}).body);
      EXPECT_EQ(older.statuscode, "35") << m.file;
      EXPECT_EQ(older.programa_id, "ordered-vs-billed-report") << m.file;
    }
    write_records(m.file, *m.layout, kept);
  }

  // No session of the key's identifier: the key as detail.
  const std::string stranger = "999999999999999ABCDEFGHIJKLMN";
  // Sent with post, because ask puts the valid session into its requests.
  expect_error_page(post("ordered-vs-billed-report", {{"datosh", datosh({stranger, kCompany, "\\CONTROL\\", "ADMI"})},
                                                 {"id_paci", "99"},
                                                 {"filtrar_hc_sin_fact", "S"}}),
               "KQ-2", "UM", stranger);

  // A missing web configuration is answered and never created.
  remove_file(kWebConfig);
  // This check comes last because the file is not restored, and later requests in this test would
  // stop at the same error.
  expect_error_page(ask("ordered-vs-billed-report", {}), "KQ-2", "Falta configurar usuario", "diagnosis-code-list");
  EXPECT_FALSE(files::file_exists(kWebConfig));
}

// The work file is the request's own and is gone at the end.
TEST_F(OrderedVsBilled, TheWorkFileIsRemoved) {
  // Both reports run before the folder is looked at, so leftovers of either would show.
  ask("ordered-vs-billed-report", {});
  ask("ordered-billed-older", {});
  const std::string temp = local("C:\\ZELTRIO\\TEMP\\");
  // Without a temporary folder there is nothing that could have been left behind.
  if (!std::filesystem::exists(temp)) return;
  for (const std::string& entry : files_in_folder(std::filesystem::path(temp).string())) {
    // rfind with position 0 matches at the start of the name only, so this is a prefix test.
    EXPECT_EQ(entry.rfind("ADMI", 0), std::string::npos) << entry;
  }
}

// The older build: the folios with their orders, then each patient with
// the vouchers of the one voucher file from "fecha_inicio" on.
TEST_F(OrderedVsBilled, TheOlderBuild) {
  // Writes the single company voucher file, which the class files filled by SetUp don't touch. The
  // three vouchers lie on F1's date, one day before the start date and far past the end date.
  write_records(company_file(rec::FACTURA_SERVICIOS), rec::FACTURA_SERVICIOS,
                {std::string(voucher("012000001", kP1, "20240310", fit("", 7),
                                     {{"PO0000000001   01", Decimal(250, 2)}, {"890201", Decimal(100, 2)}})
                                 .bytes()),
                 std::string(voucher("012000009", kP1, "20231231", fit("", 7), {{"890201", Decimal(100, 2)}}).bytes()),
                 std::string(voucher("015000004", kP1, "20991231", "P000999", {{"890201", Decimal(100, 2)}}).bytes())});
  Response r = ask("ordered-billed-older", {});
  json d = document(r, "history-order-audit");
  // Four folios in date order, then one entry for each of the two patients.
  ASSERT_EQ(d.size(), 6u) << r.body;  // F1, F3, F2, F4, then P1 and P2
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(d[i].contains("formulado")) << i;
    EXPECT_FALSE(d[i].contains("facturado")) << i;
  }
  EXPECT_EQ(d[1]["llave_hc"], kP2 + "AA000003");
  EXPECT_EQ(d[2]["llave_hc"], kP1 + "AA000002");  // every folio, whatever its invoice
  // Incapacities listed, named from the medical orders.
  const json& ordered = d[0]["formulado"];
  // F1's seven orders from the newer report plus the incapacity, which takes third place because
  // the order before it has no code and is skipped.
  ASSERT_EQ(ordered.size(), 8u);
  EXPECT_EQ(ordered[2]["metodo"], "INCAPACIDAD ");
  EXPECT_EQ(ordered[2]["descrip"], "INCAPACIDAD TRES DIAS ");

  const json& p1 = d[4];
  EXPECT_FALSE(p1.contains("formulado"));
  EXPECT_EQ(p1["id_paci"], kP1);
  EXPECT_EQ(p1["primer_apel_paci"], "PEREZ ");
  // A patient's entry has the same header fields as a folio's, but those that belong to a folio
  // are filled with zeros, or with a blank where they are text.
  EXPECT_EQ(p1["eps_fact"], "0000000000");
  EXPECT_EQ(p1["fecha"], "00000000");
  EXPECT_EQ(p1["hora"], "0000");
  EXPECT_EQ(p1["unserv"], "00");
  EXPECT_EQ(p1["llave_hc"], " ");
  const json& billed = p1["facturado"];
  // Two lines from 012000001 and one from 015000004, although that one is dated 2099. The voucher
  // of 20231231 falls before the start date.
  EXPECT_EQ(codes(billed), (std::vector<std::string>{"PO0000000001", "890201", "890201"}));  // no upper date bound
  EXPECT_EQ(billed[0]["descrip"], "ACETAMINOFEN TABLETA ");
  // 890201 is in the procedure catalogue and still has no name here.
  EXPECT_EQ(billed[1]["descrip"], " ");  // only the article master names lines
  EXPECT_FALSE(billed[0].contains("nro_factura"));
  EXPECT_EQ(d[5]["primer_apel_paci"], kP2);
  EXPECT_TRUE(d[5]["facturado"].empty());

  Ask none;
  none.patient = "000000000009999";
  expect_error_page(ask("ordered-billed-older", none), "KQ-2", "No existe historia clinica!", "ordered-vs-billed-report");
  Ask six;
  six.type = "6";
  // Here type "6" lists the incapacity, where the newer report answers with an empty list.
  EXPECT_EQ(codes(document(ask("ordered-billed-older", six), "history-order-audit")[0]["formulado"]),
            std::vector<std::string>{"INC0001"});
}

}  // namespace
}  // namespace ips::test
