// attended-patient-export-two over HTTP on the demo root: vouchers of the
// drug, surgery and consultation classes in their class files, the rows'
// four lines joined and parsed as JSON, the line values scaled by the value
// factor, the copay on the first line only, the reported quantity of a drug
// by its article's factor, the surgery voucher's net reported once, the
// patient's decoded demographics, the selectors as a table, the closing row
// and the no-voucher answer.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-entidades.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-etnias.h"
#include "records/archivo-gr-ser.h"
#include "records/archivo-grupos.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-ocupaciones.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-paises-rips.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-unid-serv.h"
#include "records/archivo-usuarios.h"
#include "records/archivo-zonas.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/attended_export_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

using namespace attended_data;
std::string company(std::string_view relative) { return demo::Writer::company(relative); }
std::string data_file(std::string_view relative) { return demo::Writer::data(relative); }

// Fixture whose SetUp rewrites the files the export reads, so each test starts from the same three
// vouchers: two drug lines, one surgery line and two consultation lines. A test may add or replace
// records, then sends the request with run() and hands the answer to rows(), which checks the
// frame around the rows and returns the data rows alone.
class AttendedExport : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    const std::string usu = company("\\CONTROL\\KQ-ARCHUSU.DAT");
    Record c(rec::ARCHIVO_USUARIOS);
    // The record already on file is copied and written back with two fields changed, which leaves
    // its other bytes as they were.
    c.assign(records_of(usu, rec::ARCHIVO_USUARIOS).at(0));
    c.put(rec::usuarios::TIPO_EMPRESA, "5");
    c.set(rec::usuarios::NIT, 900123456LL);
    put_record(usu, rec::ARCHIVO_USUARIOS, c.bytes());
    // The company's tables are emptied first and filled by the put_record calls further down. The
    // order matters: write_records replaces a file's content, so emptying a table after a put
    // would drop the record. A table left empty, such as the invoice headers, gives the "not on
    // file" values some tests look for.
    for (const Layout* l : {&rec::ARCHIVO_NUMERACION, &rec::ARCHIVO_GRUPOS, &rec::MAESTRO_ARTICULOS, &rec::ARCHIVO_GR_SER,
                            &rec::ARCHIVO_TABLAS, &rec::ARCHIVO_TARIFAS, &rec::ARCHIVO_UNID_SERV,
                            &rec::ARCHIVO_PROFESIONALES, &rec::ARCHIVO_LOTE_FARM, &rec::ARCHIVO_NACIMIENTOS,
                            &rec::ARCHIVO_ETNIAS, &rec::ARCHIVO_ZONAS})
      write_records(company(l->default_name), *l, {});
    // These tables live under the data folder and not the company's, hence data_file() for the
    // path here and in the puts that fill them.
    for (const Layout* l : {&rec::ARCHIVO_ESPECIALIDAD, &rec::ARCHIVO_ENTIDADES, &rec::ARCHIVO_CUPS, &rec::ARCHIVO_ATC,
                            &rec::ARCHIVO_ENFERMEDAD, &rec::ARCHIVO_PAISES_RIPS, &rec::ARCHIVO_CIUDAD,
                            &rec::ARCHIVO_OCUPACIONES})
      write_records(data_file(l->default_name), *l, {});
    // An entry of raw_at is an {offset, length} pair, counted from 0, and the text laid there: the
    // number takes bytes 0 to 9 and the name starts at 10. The "41" at 147 is what item 27 of the
    // request meets in the selector table.
    put_record(company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS,
               raw_at(rec::ARCHIVO_TERCEROS, {{{0, 10}, "0800111222"}, {{10, 50}, "EPS SANITAS"}, {{147, 2}, "41"}}));
    put_record(company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES,
               patient_record());
    put_record(data_file(rec::ARCHIVO_PAISES_RIPS.default_name), rec::ARCHIVO_PAISES_RIPS,
               raw_at(rec::ARCHIVO_PAISES_RIPS, {{{0, 3}, "170"}, {{3, 30}, "COLOMBIA"}}));
    // The key carries a "2" in front of the diagnosis code: the consultation voucher stores A000
    // and its name is found under 2A000.
    put_record(data_file(rec::ARCHIVO_ENFERMEDAD.default_name), rec::ARCHIVO_ENFERMEDAD,
               raw_at(rec::ARCHIVO_ENFERMEDAD, {{{0, 5}, "2A000"}, {{5, 40}, "COLERA"}}));
    put_record(data_file(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD,
               raw_at(rec::ARCHIVO_ESPECIALIDAD, {{{0, 3}, "250"}, {{3, 70}, "MEDICINA GENERAL"}}));
    // The two procedures differ in level at 138 but share "AB" at 139, so the level selector
    // splits the consultation's two lines while the "AB" selector keeps both. The rows report the
    // account at 98 as Cta; the one at 120 differs, so a mix-up would show.
    for (auto [code, level, text] : {std::tuple{"890201000000", "1", "CONSULTA GENERAL"},
                                     std::tuple{"890202000000", "2", "CONSULTA ESPECIALISTA"}})
      put_record(data_file(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS,
                 raw_at(rec::ARCHIVO_CUPS, {{{0, 12}, code}, {{12, 80}, text}, {{98, 11}, "41050500001"},
                                         {{120, 11}, "41050500002"}, {{138, 1}, level}, {{139, 2}, "AB"}}));
    // The 18-byte key is a "0" followed by the 17-character code of a voucher line. The factor at
    // 128 is in hundredths, 000050 being 0.50. The text at 100 ends in the ATC code that keys the
    // record put next. Article 2 of the drug voucher is deliberately not filed.
    put_record(company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS,
               raw_at(rec::MAESTRO_ARTICULOS, {{{0, 18}, "0PO0000000000001  "},
                                            {{33, 50}, "ACETAMINOFEN 500"},
                                            {{83, 15}, "GENFAR"},
                                            {{100, 15}, "XXXXN02BE01"},
                                            {{115, 5}, "TAB"},
                                            {{128, 6}, "000050"},
                                            {{438, 15}, "19900101-01"}}));
    put_record(data_file(rec::ARCHIVO_ATC.default_name), rec::ARCHIVO_ATC,
               raw_at(rec::ARCHIVO_ATC, {{{0, 11}, "N02BE01"}, {{111, 80}, "PARACETAMOL"}, {{191, 30}, "500 MG"},
                                      {{221, 30}, "TABLETA"}}));

    // line() takes the line number, the code, the quantity and the value, the last two in
    // hundredths: 300 is 3.00 units, 100000 is 1000.00. In these voucher numbers the third digit
    // is the class. The invoice's first letter decides the care column: E reports under
    // Puerta_ext, P under Puerta_hosp.
    Record v0 = voucher("010000001", "20240305", "E000001");
    line(v0, 1, "PO0000000000001  ", 300, 100000);
    line(v0, 2, "PO0000000000002  ", 100, 30000);
    v0.put(fs::COD_LOTE(1), "0012");
    // The copay belongs to the voucher, not to a line, and is a whole amount: 5000 is reported as
    // 000005000. Repeating it on the second line would double it in a sum over the rows.
    v0.set(fs::COPAGO_ESTIM, 5000LL);
    v0.put(fs::TIPO_COPAGO, "1");
    v0.put(fs::DETALLE, "FORMULA");
    // One line of 1000.00 with a discount of 100.00. The three professionals have different
    // numbers, so the row shows which one was taken: 11, from MED_CIR.
    Record v1 = voucher("011000003", "20240307", "E000003");
    line(v1, 1, "QX0000000000001  ", 100, 100000);
    v1.set(fs::MED_CIR, 11LL);
    v1.set(fs::MED_AYU, 22LL);
    v1.set(fs::MED_ANE, 33LL);
    v1.set(fs::VALOR_DES, Decimal(10000, 2));
    // The lines add up to 100.00 + 300.00 = 400.00 and the discount is 40.00, so both lines are
    // scaled by 360 / 400 = 0.9, to 90.00 and 270.00.
    Record v5 = voucher("015000002", "20240306", "P000002");
    line(v5, 1, "890201000000     ", 100, 10000);
    line(v5, 2, "890202000000     ", 100, 30000);
    v5.set(fs::VALOR_DES, Decimal(4000, 2));
    v5.put(fs::COD_DIAG_ESTAD(1), "A000");
    // Height and weight go in by byte offset: 170 cm, and 0700 with one implied decimal, 70.0 kg.
    // The index expected below follows from them: 70 / (1.70 x 1.70) = 24.221.
    v5.put(14787, 3, "170");
    v5.put(14790, 4, "0700");
    v5.set(fs::FINALID_ESTAD, 10LL);
    v5.set(fs::CAUSA_ESTAD, 13LL);
    std::map<char, std::vector<std::string>> files;
    // The first character of CL picks the class file a voucher goes to. The loop then writes all
    // eight files; files[d] makes an empty list for a class without vouchers, so such a file
    // exists with no records.
    for (const Record* v : {&v0, &v1, &v5}) files[v->get(fs::CL)[0]].emplace_back(v->bytes());
    for (char d = '0'; d <= '7'; ++d) write_records(company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, files[d]);
  }

  using Changes = std::map<int, std::string>;
  // Sends the 36 items of the request, joined by "|". The keys of changes are item numbers counted
  // from 1 and must stay within 1 to 36: {10, "5"} replaces items[9], the voucher class. Without
  // changes the request covers March 2024 and returns all five lines.
  static Response run(const Changes& changes = {}) {
    std::vector<std::string> items{kSession, kCompany, "\\CONTROL\\", " ", "*", "20240301", "20240331", " ", "**",
                                   "*", " ", " ", " ", "99", "**", "***", "*", "**", "****", "9999", "****", " ", " ",
                                   "1", "99", "99", "**", "1", "S", "**", "*", "**", "*", "S", "*", "***"};
    for (const auto& [k, v] : changes) items[static_cast<size_t>(k - 1)] = v;
    std::string d;
    // The bar is added once the string has content, which relies on the first item, the session,
    // not being empty.
    for (const std::string& i : items) d += (d.empty() ? "" : "|") + i;
    return call("attended-patient-export-two", d);
  }
  // Returns the data rows, the closing row checked and removed. Six lines are the least a good
  // answer has: the opening line, four lines of the closing row and the end line. The checks are
  // EXPECTs because an ASSERT cannot be used in a function that returns a value; on a bad answer
  // the failure is recorded and an empty array returned.
  static json rows(const Response& r) {
    const std::vector<std::string> lines = filled_lines_of(r.body);
    EXPECT_GE(lines.size(), 6u) << r.body;
    if (lines.size() < 6) return json::array();
    EXPECT_EQ(lines.front(), "{\"CONSULTA\":[");
    EXPECT_EQ(lines.back(), "]}");
    EXPECT_EQ((lines.size() - 2) % 4, 0u) << "four lines a row";
    std::string text;
    for (const std::string& l : lines) text += l;
    // The parser takes UTF-8, so the Latin-1 answer is converted first. The last argument turns
    // off exceptions: a syntax error gives a discarded value, which is tested below.
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    if (j.is_discarded()) return json::array();
    json all = j["CONSULTA"];
    EXPECT_EQ(all.back()["Codigo"], " 0 ");
    EXPECT_EQ(all.back()["Cta"], "00000000000");
    all.erase(all.size() - 1);
    return all;
  }
};

// The rows come class by class, not by date: the surgery voucher of 7 March stands before the
// consultation of 6 March. So o[0] and o[1] are the drug lines, o[2] the surgery, o[3] and o[4]
// the consultation. The row count is an ASSERT because indexing a const json array past its end is
// undefined.
TEST_F(AttendedExport, RowsOfEveryClass) {
  Response r = run();
  ASSERT_EQ(r.status, 200) << r.body;
  const json o = rows(r);
  ASSERT_EQ(o.size(), 5u) << r.body;
  // Class 0: the drug line's quantity by its article's factor (3.00 x 50 / 100),
  // the copay on the first line only, the ATC data of a "PO" article.
  EXPECT_EQ(o[0]["Codigo"], " PO0000000000001 ");
  EXPECT_EQ(o[0]["Cantidad"], " 1.50");
  EXPECT_EQ(o[0]["Valor_ventas"], " 1000.00");
  // The name is stored in a 50-byte field; its padding comes back as a single blank.
  EXPECT_EQ(o[0]["Descripcion"], "ACETAMINOFEN 500 ");
  EXPECT_EQ(o[0]["tipo_copago"], "1");
  EXPECT_EQ(o[0]["descrip_copago"], "COPAGO ");
  EXPECT_EQ(o[0]["Vlr_copago"], "000005000 ");
  // Two lookups lie behind this value: the line's code finds the article, and the article's ATC
  // code finds the record holding "500 MG".
  EXPECT_EQ(o[0]["Ref_art"], "500 MG ");
  EXPECT_EQ(o[0]["Principio_atc"], " PARACETAMOL ");
  EXPECT_EQ(o[0]["Codigo_CUM"], "19900101-01 ");
  EXPECT_EQ(o[0]["Lote_zeltrio"], "0012");
  EXPECT_EQ(o[0]["Puerta_ext"], " 1.50");
  EXPECT_EQ(o[0]["Valor_ext"], " 1000.00");
  EXPECT_EQ(o[0]["Puerta_hosp"], " ");
  EXPECT_EQ(o[1]["tipo_copago"], " ");
  EXPECT_EQ(o[1]["Descripcion"], "0PO0000000000002 ") << "an article not on file: its key";
  EXPECT_EQ(o[1]["Cantidad"], " 1.00");
  // Class 1 (the second pass): one row, the net once: 1000.00 less 100.00.
  EXPECT_EQ(o[2]["Comprobante"], "011000003");
  EXPECT_EQ(o[2]["Valor_ventas"], " 900.00");
  EXPECT_EQ(o[2]["Cantidad"], " 1.00");
  EXPECT_EQ(o[2]["Id_medico"], "0000000011");
  // Class 5: lines scaled by (400 - 40) / 400; an inpatient invoice; the
  // voucher's clinical values and the patient's decodes.
  const json& c = o[3];
  EXPECT_EQ(c["Valor_ventas"], " 90.00");
  EXPECT_EQ(o[4]["Valor_ventas"], " 270.00");
  EXPECT_EQ(c["Puerta_hosp"], " 1.00");
  EXPECT_EQ(c["Descripcion"], "CONSULTA GENERAL ");
  EXPECT_EQ(c["Nivel"], "1");
  EXPECT_EQ(c["Cta"], "41050500001");
  EXPECT_EQ(c["Diag1"], "A000");
  EXPECT_EQ(c["Nombre_Diag1"], "COLERA ");
  EXPECT_EQ(c["Peso"], "070");
  EXPECT_EQ(c["Talla"], "170");
  EXPECT_EQ(c["Imc"], " 24.221");
  EXPECT_EQ(c["Finalidad"], "10");
  EXPECT_EQ(c["Causa"], "13");
  EXPECT_EQ(c["Especialidad"], "250");
  EXPECT_EQ(c["Nombre_especialidad"], "MEDICINA GENERAL ");
  // No invoice header is on file in this test, so the description falls back to this text.
  EXPECT_EQ(c["Descrip_cuenta"], "NO EXISTE ");
  EXPECT_EQ(c["Tipo_capita"], " Evento ");
  EXPECT_EQ(c["Estado_civil"], "UNION LIBRE ");
  EXPECT_EQ(c["Zona"], "RURAL ");
  EXPECT_EQ(c["Regimen"], "SUBSIDIADO ");
  EXPECT_EQ(c["Dispac paci"], "DISC.COGNITIV");
  EXPECT_EQ(c["Grupoetnia"], "ROM ");
  EXPECT_EQ(c["Nivel_estudio"], "PROFESION");
  EXPECT_EQ(c["T_afiliado"], "BENEFICIARIO ");
  EXPECT_EQ(c["Nombre_eps_paci"], "EPS999 ");
  EXPECT_EQ(c["Pais_Origen"], "COLOMBIA ");
  EXPECT_EQ(c["Fecha_nacim"], "1980/01/01");
  EXPECT_EQ(c["1er_Apellido"], "RODRIGUEZ ");
}

TEST_F(AttendedExport, SelectorsAsATable) {
  struct Case {
    Changes changes;
    size_t rows;
  };
  // The counts are out of five rows: two drug lines, one surgery, two consultation. Item 5 with
  // P999999 keeps the vouchers whose invoice starts with P, while E000003 keeps one invoice. Item
  // 35 = "1" drops every row under row key 1 but none under row key 3. In item 16 the "*" is a
  // wildcard: "25*" meets speciality 250, "251" does not.
  const Case cases[] = {
      {{{10, "5"}}, 2},         {{{11, "N"}}, 3},          {{{5, "P999999"}}, 2},
      {{{5, "E000003"}}, 1},    {{{30, "89"}}, 2},         {{{32, "AB"}, {10, "5"}}, 2},
      {{{33, "2"}, {10, "5"}}, 1}, {{{35, "1"}}, 0},       {{{35, "1"}, {28, "3"}}, 5},
      {{{36, "171"}}, 0},       {{{27, "31"}}, 0},         {{{27, "41"}}, 5},
      {{{14, "10"}}, 2},        {{{16, "25*"}}, 5},        {{{16, "251"}}, 0},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [k, v] : c.changes) trace += "item " + std::to_string(k) + " = '" + v + "' ";
    SCOPED_TRACE(trace);
    Response r = run(c.changes);
    // Selectors that reject every voucher still answer 200 with the closing row; the error page is
    // for a range without vouchers, tested at the end.
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(rows(r).size(), c.rows);
  }
}

// Two deliveries of class 7, of which the first has a birth record under its voucher number. The
// birth is dated the day before the voucher, so the reported date shows which of the two was read.
// The length 51 is widened to three digits, 051.
TEST_F(AttendedExport, NewbornDataOfDeliveries) {
  Record born = voucher("017000010", "20240310", "E000010");
  line(born, 1, "730101000000     ", 100, 50000);
  Record other = voucher("017000011", "20240311", "E000011");
  line(other, 1, "740101000000     ", 100, 60000);
  write_records(company(voucher_class_relative('7')), rec::FACTURA_SERVICIOS,
                {std::string(born.bytes()), std::string(other.bytes())});
  put_record(company(rec::ARCHIVO_NACIMIENTOS.default_name), rec::ARCHIVO_NACIMIENTOS,
             raw_at(rec::ARCHIVO_NACIMIENTOS, {{{0, 9}, "017000010"}, {{9, 8}, "20240309"}, {{54, 2}, "38"},
                                             {{2069, 1}, "M"}, {{2070, 4}, "3250"}, {{2074, 2}, "51"}}));
  const json o = rows(run({{10, "7"}}));
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0]["Peso_nacido"], "3250");
  EXPECT_EQ(o[0]["Talla_nacido"], "051");
  EXPECT_EQ(o[0]["Fecha_nacido"], "20240309 ");
  EXPECT_EQ(o[0]["Edad_gest"], "38");
  EXPECT_EQ(o[0]["Sexo_nacido"], "M ");
  EXPECT_EQ(o[1]["Peso_nacido"], "0000") << "a delivery without its birth record";
  EXPECT_EQ(o[1]["Talla_nacido"], "000");
  EXPECT_EQ(o[1]["Fecha_nacido"], " ");
  EXPECT_EQ(o[1]["Edad_gest"], "00");
  EXPECT_EQ(o[1]["Finalidad"], "00") << "class 7 reports its purpose";
}

TEST_F(AttendedExport, RowKeyChoices) {
  // An invoice header for the consultation voucher: two value-table amounts,
  // a movement of kind "G" and one of another kind, a movement past entry 36.
  Record h(rec::ARCHIVO_NUMERACION);
  // initialize() comes before the puts, which then overwrite just the fields named; called later
  // it would undo them.
  h.initialize();
  h.put(0, 7, "P000002");
  h.put(20, 1, "2");
  h.put(131, 8, "20210315");
  h.put(714, 1, "C");
  // The first table starts at 1908 with 20 bytes an entry and the amount 6 bytes in. Entries 1 and
  // 2 hold 100.00 and 50.00, which give the Valor_bruto of 150.00.
  h.set(at(1908 + 6, 14, Kind::Signed, 2), Decimal(10000, 2));
  h.set(at(1908 + 20 + 6, 14, Kind::Signed, 2), Decimal(5000, 2));
  // The second table starts at 2308 with 33 bytes an entry: the kind 8 bytes in, the amount 19
  // bytes in. Kind "G" goes to Valor_not, 30.00, and the other kind to Valor_rbo, 20.00.
  h.put(2308 + 8, 1, "G");
  h.set(at(2308 + 19, 14, Kind::Signed, 2), Decimal(3000, 2));
  h.put(2308 + 33 + 8, 1, "R");
  h.set(at(2308 + 33 + 19, 14, Kind::Signed, 2), Decimal(2000, 2));
  // Index 36 is the 37th entry. Were it counted, its 999.00 would raise Valor_not from 30.00 to
  // 1029.00.
  h.put(2308 + 33 * 36 + 8, 1, "G");
  h.set(at(2308 + 33 * 36 + 19, 14, Kind::Signed, 2), Decimal(99900, 2));
  put_record(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h.bytes());

  const json one = rows(run({{10, "5"}}));
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0]["Estado_fact"], "ANULADO ");
  EXPECT_EQ(one[0]["Fecha_ing"], "2021/03/15");
  EXPECT_EQ(one[0]["Regimen_factura"], "CONTRIBUTIVO ");
  EXPECT_EQ(one[0]["Valor_bruto"], " ") << "sums only for row key 2 with detail N";

  // Under row key 2 a row stands for the invoice and the service group: Comprobante shows the
  // invoice number, Codigo the first two characters of the procedure, and the professional is
  // zero. The two lines still give two rows.
  const json two = rows(run({{10, "5"}, {28, "2"}, {34, "N"}}));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0]["Comprobante"], " P000002");
  EXPECT_EQ(two[0]["Valor_bruto"], " 150.00");
  EXPECT_EQ(two[0]["Valor_not"], " 30.00");
  EXPECT_EQ(two[0]["Valor_rbo"], " 20.00");
  EXPECT_EQ(two[0]["Id_medico"], "0000000000");
  EXPECT_EQ(two[0]["1er_Apellido"], " ") << "names only with row key 1";
  EXPECT_EQ(two[0]["T_afiliado"], "BENEFICIARIO ");
  EXPECT_EQ(two[0]["Codigo"], " 89 ");
  EXPECT_EQ(two[0]["Descripcion"], "89 ") << "a service group not on file: its code";

  // Row key 4: the identifying values keep the closing row's empty values.
  const json four = rows(run({{10, "5"}, {28, "4"}}));
  ASSERT_EQ(four.size(), 2u);
  EXPECT_EQ(four[0]["Factura"], " ");
  EXPECT_EQ(four[0]["Costo"], " ");
  EXPECT_EQ(four[0]["Comprobante"], " ");
  EXPECT_EQ(four[0]["Id_medico"], "0000000000");
  EXPECT_EQ(four[0]["Peso"], "000");
}

// An invoice description whose slot cuts a two-byte letter after its first
// byte (C3 last) ends the slot with a blank: the rows stay JSON.
TEST_F(AttendedExport, ADescriptionCutInsideItsLastLetter) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(0, 7, "P000002");
  h.put(31, 40, std::string(39, 'D') + "\xC3");
  put_record(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h.bytes());
  const json one = rows(run({{10, "5"}}));
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0]["Descrip_cuenta"], std::string(39, 'D') + " ");
}

// A stored text with a double quote, a backslash and a control byte goes
// out under the JSON value rule: blanks for the quote and the control byte,
// a slash for the backslash; the rows stay JSON.
TEST_F(AttendedExport, QuotesBackslashesAndControlBytesOfAStoredText) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(0, 7, "P000002");
  // The literal is broken off around the control byte because a hex escape takes all hex digits
  // that follow: "\x01C" would be the single byte 1C.
  h.put(31, 40, std::string("CLINICA \"SUR\" A\\B") + '\x01' + "C");
  put_record(company(rec::ARCHIVO_NUMERACION.default_name), rec::ARCHIVO_NUMERACION, h.bytes());
  const json one = rows(run({{10, "5"}}));
  ASSERT_EQ(one.size(), 2u);
  // The blank put in for a quote meets the blank beside it, and a run of blanks comes out as one.
  EXPECT_EQ(one[0]["Descrip_cuenta"], "CLINICA SUR A/B C ");
}

// Line after line, an article not on file, one on file, then another not on
// file: the rows of the two missing ones show nothing of the one found (its
// brand, unit, drug code, nor its factor on the quantity).
TEST_F(AttendedExport, AnArticleNotOnFileAfterOneOnFileShowsNothingOfIt) {
  Record v = voucher("010000009", "20240308", "E000009");
  line(v, 1, "PO0000000000007  ", 100, 10000);
  line(v, 2, "PO0000000000001  ", 200, 20000);
  line(v, 3, "PO0000000000008  ", 100, 30000);
  // Replaces the class 0 file, so the drug voucher of SetUp is gone and the three rows are the
  // lines above, in order.
  write_records(company(voucher_class_relative('0')), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  const json o = rows(run({{10, "0"}}));
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[1]["Descripcion"], "ACETAMINOFEN 500 ");
  EXPECT_EQ(o[1]["Marca_art"], "GENFAR ");
  EXPECT_EQ(o[1]["Cantidad"], " 1.00") << "2.00 by the article's factor of 50 / 100";
  // Row 0 comes before any article was found, row 2 right after one. With the factor of 0.50 left
  // over, row 2 would show a quantity of 0.50.
  for (size_t i : {0u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(o[i]["Descripcion"], i == 0 ? "0PO0000000000007 " : "0PO0000000000008 ");
    EXPECT_EQ(o[i]["Marca_art"], " ");
    EXPECT_EQ(o[i]["Unidad_art"], " ");
    EXPECT_EQ(o[i]["Codigo_CUM"], " ");
    EXPECT_EQ(o[i]["Cantidad"], " 1.00") << "no factor";
  }
}

// The zones file names the payer's modality; a missing zones file is not
// answered: the request goes on and the rows carry no zone name.
TEST_F(AttendedExport, ZoneNameAndAMissingZonesFile) {
  const std::string zones = company(rec::ARCHIVO_ZONAS.default_name);
  struct Case {
    std::string what;
    bool file, record;
    std::string name;
  };
  const Case cases[] = {
      {"the zone on file", true, true, "SIN CONTRATO "},
      {"no zone under the key", true, false, " "},
      {"no zones file", false, false, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so each starts by emptying or removing the file; otherwise the
    // second would still find the first one's zone.
    if (c.file) write_records(zones, rec::ARCHIVO_ZONAS, {});
    else remove_file(zones);
    if (c.record) put_record(zones, rec::ARCHIVO_ZONAS, raw_at(rec::ARCHIVO_ZONAS, {{{0, 3}, "1  "}, {{3, 20}, "SIN CONTRATO"}}));
    Response r = run();
    ASSERT_EQ(r.status, 200) << r.body;
    const json o = rows(r);
    ASSERT_EQ(o.size(), 5u) << r.body;
    for (const json& row : o) EXPECT_EQ(row["Cod_Modalidad"], c.name);
    // A name from another table still arrives, which shows that the lookups go on without the
    // zones file.
    EXPECT_EQ(o[3]["Nombre_Diag1"], "COLERA ");
  }
}

TEST_F(AttendedExport, NoVoucherAndTheClosingRow) {
  expect_error_page(run({{6, "20250101"}, {7, "20250131"}}), "KQ-1", "08", "attended-patient-export-two");
  // The vouchers run from 5 to 7 March. January 2025 lies after all of them and gets the error
  // page; 1 March lies before them and gets a normal answer holding just the closing row.
  Response empty = run({{6, "20240301"}, {7, "20240301"}});
  ASSERT_EQ(empty.status, 200) << empty.body;
  EXPECT_TRUE(rows(empty).empty());
  EXPECT_EQ(filled_lines_of(empty.body).size(), 6u);
}

}  // namespace
}  // namespace ips::test
