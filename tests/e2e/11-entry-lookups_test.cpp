// voucher-entry-support over HTTP on the demo root: the split of its 22
// items and the dispatch on the option code, and the catalogue options
// (third party, professional, articles, warehouse location, inventory
// group, pharmacy batch, specialty check, cost centre, diagnosis,
// procedure, chronic condition, capitation group): found, not found and
// refused.  Every answer is parsed as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "records/archivo-costo.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-terceros.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/entry_support.h"

namespace ips::test {
namespace {

using nlohmann::json;

// Sends each request to voucher-entry-support as numbered items: item 4 holds the option code, and
// the option decides which later item is used as the key. Tests with no seeded record for a case
// build one with Record and store it through put_record before asking. A good answer is compared
// as fixed-width text, so expected values carry their padding. A refusal goes through expect_kq1
// with its two-character code.
class VoucherEntry : public EntryTest {};

// ---- the dispatch ---------------------------------------------------------------

TEST_F(VoucherEntry, AnyCodeOfNoOtherOptionRunsTheCareStatistics) {
  // Option codes are case-sensitive: "a" and "k" count as unknown although "A" is the inventory
  // group. Unknown codes fall through to the care statistics, which echo the voucher key of item 5
  // as LLAVE.
  for (const char* code : {"1", "a", "Z", " ", "k", "L"}) {
    Response r = entry(EntryItems(code).set(5, "011000001"));
    EXPECT_EQ(s(parsed(r)["LLAVE"]), "011000001") << code;
  }
  // Only the three frame items: a blank option and a blank voucher key, in the class-0 file.
  expect_kq1(entry(EntryItems(), 3), "01");
  // A fourth piece "2X": its first character runs option "2".
  EXPECT_TRUE(parsed(entry(EntryItems("2X").set(6, "01"))).contains("TARIFA"));
  // A piece longer than its item is cut: the 20-character agreement "01..." is "01".
  EXPECT_EQ(s(parsed(entry(EntryItems("2").set(6, "01ABCDEFGHIJKLMNOPQR")))["TARIFA"][0]["COD"]), "01");
  // Items after the 22nd are ignored.
  EXPECT_EQ(s(parsed(call("voucher-entry-support", EntryItems("D").set(19, "0002").datosh() + "|X|Y"))["NOMBRE"]),
            fit("CONSULTA EXTERNA", 20));
}

TEST_F(VoucherEntry, EveryLineIs1024CharactersAtMostAndTwoRequestsInARowBothAnswer) {
  // The second round sends the same request again, so state left over from the first answer would
  // show up as a changed line count or description.
  for (int i = 0; i < 2; ++i) {
    Response r = entry(EntryItems("5").set(8, "0000000123"));
    EXPECT_EQ(lines_of(r.body).size(), 1u);
    EXPECT_EQ(s(parsed(r)["DESCRIPCION"]), fit("GOMEZ PEREZ JUAN CARLOS", 50));
  }
}

// ---- third party, professional ---------------------------------------------------------

TEST_F(VoucherEntry, AThirdPartyAsAListOfOne) {
  namespace t = rec::terceros;
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  // The number has nine digits but is asked for as "0860002183", the ten-digit form with its
  // leading zero.
  r.set(t::NIT, 860002183LL);
  // The embedded quotes would end the JSON string early. Each is answered as one blank, so the
  // text keeps its length and positions.
  r.put(t::NOMBRE, "ASEGURADORA \"LA PREVISORA\" SA");
  r.set(t::GRUPO, 13);
  r.put(t::ENTIDAD, "EPS001");
  r.put(t::CONVENIO, "01");
  r.put(t::VENDEDOR, "V0001");
  r.set(t::CIUDAD, 5001);
  put_record(demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name), rec::ARCHIVO_TERCEROS, r.bytes());

  Response a = entry(EntryItems("3").set(7, "0860002183"));
  std::vector<std::string> lines = lines_of(a.body);
  // This option spreads its answer over three lines: the opening of the list, the one object, and
  // the closing bracket.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"TERCERO\":[");
  EXPECT_EQ(lines[2], "]}");
  json j = parsed(a);
  ASSERT_EQ(j["TERCERO"].size(), 1u);
  json o = j["TERCERO"][0];
  // COD is twelve wide: two blanks, then the ten-digit number.
  EXPECT_EQ(s(o["COD"]), "  0860002183");
  EXPECT_EQ(s(o["DESCRIP"]), fit("ASEGURADORA  LA PREVISORA  SA", 50));  // its quotes as blanks
  EXPECT_EQ(s(o["ACT"]), "13");
  EXPECT_EQ(s(o["ENTIDAD"]), "EPS001");
  EXPECT_EQ(s(o["DESCRIP2"]), std::string(20, ' '));
  // The three values are joined to check them at once: "01", "V0001" and "05001". The city was
  // stored as the number 5001 and comes back with five digits.
  EXPECT_EQ(s(o["CONVENIO"]) + s(o["VENDEDOR"]) + s(o["CODCIU"]), "01V000105001");
  // Shorter than ten characters: the last blank becomes "0" and the key is another.
  expect_kq1(entry(EntryItems("3").set(7, "860002183")), "01");
  // The nine digits above turn into 8600021830. This key is one more than the stored number and
  // shows that only an exact match is accepted.
  expect_kq1(entry(EntryItems("3").set(7, "0860002184")), "01");
}

TEST_F(VoucherEntry, AProfessionalWithSevenClassesAndTenSpecialties) {
  Response r = entry(EntryItems("5").set(8, "0000000123"));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 375u);
  // The blank before the closing bracket is part of the fixed layout. Parsing ignores it, so it
  // has to be checked on the raw line.
  EXPECT_NE(lines[0].find("{\"CL\":\" \"} ],\"TABLA_ESP\":["), std::string::npos);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 16), "{\"ESP\":\"   \"} ]}");
  json j = parsed(r);
  EXPECT_EQ(s(j["REG_MED"]), fit("RM-4471", 10));
  EXPECT_EQ(s(j["ATIENDE"]), "1");
  ASSERT_EQ(j["TABLA_CL"].size(), 7u);
  ASSERT_EQ(j["TABLA_ESP"].size(), 10u);
  // Two specialties are filled and the remaining slots are still sent as blanks. The lists
  // therefore keep seven and ten entries however few are in use.
  EXPECT_EQ(s(j["TABLA_ESP"][0]["ESP"]) + s(j["TABLA_ESP"][1]["ESP"]), "001002");
  EXPECT_EQ(s(j["TABLA_ESP"][9]["ESP"]), "   ");
  // This key is not padded on the left: "123" does not find the professional stored under
  // 0000000123.
  expect_kq1(entry(EntryItems("5").set(8, "123")), "01");
}

// ---- articles and batches ---------------------------------------------------------------

TEST_F(VoucherEntry, AnArticleByItsBarCodeAndByItsCode) {
  Response r = entry(EntryItems("6").set(9, "7702026144524"));
  // The bar code option only confirms that the article exists. Its answer is a bare JSON string,
  // not an object, so the whole body is compared.
  EXPECT_EQ(r.body, "\"PROCESO TERMINADO\"");
  expect_kq1(entry(EntryItems("6").set(9, "7702026144525")), "01");

  // The article code takes all 18 characters, "0PO" plus fifteen digits. The 16-character code
  // tried at the end of this block is therefore a different key.
  r = entry(EntryItems("7").set(10, "0PO000000000010101"));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 562u);
  json j = parsed(r);
  EXPECT_EQ(s(j["DESCRIPCION"]), fit("ACETAMINOFEN 500 MG X 10 TABLETAS", 50));
  EXPECT_EQ(s(j["UNIDAD_ART"]), "CAJA ");
  EXPECT_EQ(s(j["VLR_ULT_COMPRA"]), "        3125.50");
  EXPECT_EQ(s(j["VLR_REF"]), "        4500.00");
  EXPECT_EQ(s(j["COD_BAR"]), fit("7702026144524", 15));
  EXPECT_EQ(s(j["OTROS2"]), fit("CONSERVAR EN LUGAR  FRESCO  Y SECO", 50));
  EXPECT_EQ(s(j["OTROS3"]), std::string(50, ' '));
  EXPECT_EQ(s(j["OTROS4"]), fit("REGISTRO INVIMA 2019M-0001", 50));
  EXPECT_EQ(s(j["IVA"]), "0");
  EXPECT_EQ(s(j["VR_VENTA1"]), "        5200.00");
  EXPECT_EQ(s(j["REF"]), fit("ACE500-10", 15));
  EXPECT_EQ(s(j["HOMOLOGO"]), "N");
  EXPECT_EQ(s(j["VLR_LISTA_COMP"]), "        3300.00");
  EXPECT_EQ(s(j["AUTORET"]), "    2.5");
  expect_kq1(entry(EntryItems("7").set(10, "0PO0000000000101")), "01");  // padded with blanks: another key

  // Zero values are blanks, a negative one its absolute value.
  namespace m = rec::maesart;
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(m::ART_CODIGO, "0MQ000000000000201");
  // The last character carries both digit and sign: P to Y stand for negative 0 to 9, so U is -5.
  // With one decimal that is -0.5, shown seven wide as ".5" with neither sign nor leading zero.
  a.put(m::ART_AUTORET, "00000U");  // -0.5
  // The explicit length 7 keeps the NUL in the string; built from the literal alone it would end
  // after "CON". The answer shows the NUL as a blank.
  a.put(m::ART_OTROS4, std::string("CON\0NUL", 7));
  put_record(demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, a.bytes());
  j = parsed(entry(EntryItems("7").set(10, "0MQ000000000000201")));
  // The last purchase price was not set after initialize, so it is zero and fills its 15
  // characters with blanks instead of "0.00".
  EXPECT_EQ(s(j["VLR_ULT_COMPRA"]), std::string(15, ' '));
  EXPECT_EQ(s(j["AUTORET"]), "     .5");
  EXPECT_EQ(s(j["OTROS4"]), fit("CON NUL", 50));
}

TEST_F(VoucherEntry, APharmacyBatchWithItsArticle) {
  // The answer joins two files: the batch record supplies the article code, and the article master
  // supplies the description for that code.
  json j = parsed(entry(EntryItems("B").set(17, "000000101")));
  EXPECT_EQ(s(j["DESCRIP"]), fit("ACETAMINOFEN LOTE DE ENERO", 30));
  EXPECT_EQ(s(j["LAB"]), fit("LABORATORIOS DEMO S.A.", 30));
  EXPECT_EQ(s(j["LOTE"]), fit("L2024-0001", 12));
  EXPECT_EQ(s(j["ART"]), "0PO000000000010101");
  EXPECT_EQ(s(j["DESCRIPCION_ARTICULO"]), fit("ACETAMINOFEN 500 MG X 10 TABLETAS", 50));
  // 208 is the sum of the value widths 30, 30, 12, 18 and 50 (140), ten quotes, 47 characters of
  // quoted names, five colons, four commas and two braces.
  EXPECT_EQ(lines_of(entry(EntryItems("B").set(17, "000000101")).body)[0].size(), 208u);
  expect_kq1(entry(EntryItems("B").set(17, "000000102")), "01");

  // A ninth character blank is the digit 0; an article not in the master a blank description.
  namespace l = rec::lote_farm;
  Record b(rec::ARCHIVO_LOTE_FARM);
  b.initialize();
  // The request below sends "00000010", eight characters. With the blank ninth read as 0 the key
  // is 000000100, which is this batch 100.
  b.set(l::COD_LOTE, 100LL);
  // Two NULs sit between "0PO" and the thirteen digits, filling the 18 characters. They must come
  // back as blanks without shifting the digits.
  b.put(l::ARTICULO, std::string("0PO") + std::string(2, '\0') + "0000000000999");
  b.put(l::DESCRIP, "LOTE SIN ARTICULO");
  put_record(demo::Writer::company(rec::ARCHIVO_LOTE_FARM.default_name), rec::ARCHIVO_LOTE_FARM, b.bytes());
  j = parsed(entry(EntryItems("B").set(17, "00000010")));
  EXPECT_EQ(s(j["DESCRIP"]), fit("LOTE SIN ARTICULO", 30));
  EXPECT_EQ(s(j["ART"]), "0PO  0000000000999");
  EXPECT_EQ(s(j["DESCRIPCION_ARTICULO"]), std::string(50, ' '));
}

// ---- warehouse, group, cost centre, diagnosis, chronic condition, capitation ----------

TEST_F(VoucherEntry, TheOneLineCatalogues) {
  struct Case {
    const char* option;
    int item;
    const char* code;
    const char* line;
  };
  // Each row gives the option, the item that carries its key, the key and the complete expected
  // line.
  for (const Case& c : {
           Case{"9", 15, "FAR01", "{\"NOMBRE\":\"FARMACIA PRINCIPAL            \",\"RESTIRC\":\" \"}"},
           Case{"9", 15, "SIN01", "{\"NOMBRE\":\"SERVICIOS SIN INVENTARIO      \",\"RESTIRC\":\"S\"}"},
           Case{"A", 16, "0PO",
                "{\"DESCRIPCION\":\"MEDICAMENTOS POS              \",\"OPCLOTE\":\"S\",\"INICIO\":\"240101\"}"},
           Case{"D", 19, "0003", "{\"NOMBRE\":\"LABORATORIO         \"}"},
           Case{"E", 15, "2J069",
                "{\"NOMBRE\":\"RINOFARINGITIS AGUDA                                                          \","
                "\"SEXO\":\"A\"}"},
           Case{"G", 14, "002",
                "{\"NOMBRE\":\"DIABETES MELLITUS                                                               \"}"},
       }) {
    Response r = entry(EntryItems(c.option).set(c.item, c.code));
    // Comparing the raw body also fixes the order and spelling of the names, which a comparison of
    // parsed values would not.
    EXPECT_EQ(r.body, c.line) << c.option;
    parsed(r);
    // "ZZZZZ" matches no key in these catalogues, so one value serves as the miss for each row.
    expect_kq1(entry(EntryItems(c.option).set(c.item, "ZZZZZ")), "01");
  }
  // The same item 15 serves the location and the diagnosis.
  expect_kq1(entry(EntryItems("E").set(15, "FAR01")), "01");
  expect_kq1(entry(EntryItems("E").set(15, "J069")), "01");  // the code alone lacks its code-system digit
}

TEST_F(VoucherEntry, ARefusedLocationAnswersTheErrorPageAloneAndAStarredCostCentreNoLine) {
  // The location is refused with "30", not with the "01" of a missing key. The body must hold the
  // error page alone, without a partly written NOMBRE line before it.
  Response r = entry(EntryItems("9").set(15, "BOD99"));
  expect_kq1(r, "30");
  EXPECT_EQ(r.body.find("NOMBRE"), std::string::npos);

  Record c(rec::ARCHIVO_COSTO);
  c.put(rec::costo::CODIGO, "0099");
  // An asterisk marks a cost centre as closed only when it is the first character of the name. The
  // second record, with its asterisk further in, is answered normally.
  c.put(rec::costo::NOMBRE, "*CENTRO CERRADO");
  put_record(demo::Writer::company(rec::ARCHIVO_COSTO.default_name), rec::ARCHIVO_COSTO, c.bytes());
  expect_kq1(entry(EntryItems("D").set(19, "0099")), "13");
  c.put(rec::costo::CODIGO, "0098");
  c.put(rec::costo::NOMBRE, "CENTRO *ABIERTO");
  put_record(demo::Writer::company(rec::ARCHIVO_COSTO.default_name), rec::ARCHIVO_COSTO, c.bytes());
  EXPECT_EQ(s(parsed(entry(EntryItems("D").set(19, "0098")))["NOMBRE"]), fit("CENTRO *ABIERTO", 20));
}

TEST_F(VoucherEntry, ACapitationGroupWithItsNineClasses) {
  Response r = entry(EntryItems("H").set(6, "01"));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  // Each class takes 27 characters: 13 of JSON and 14 blanks. Nine of them are 243, with 8 commas,
  // a 58-character head and the closing " ]}" that makes 312.
  EXPECT_EQ(lines[0].size(), 312u);
  EXPECT_NE(lines[0].find("{\"CLASE\":\"S\"}" + std::string(14, ' ') + ","), std::string::npos);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 30), "{\"CLASE\":\" \"}" + std::string(14, ' ') + " ]}");
  json j = parsed(r);
  EXPECT_EQ(s(j["DESCRIPCION"]), fit("CAPITA SUBSIDIADO", 25));
  ASSERT_EQ(j["TABLA_CLASE"].size(), 9u);
  std::string marks;
  for (const json& c : j["TABLA_CLASE"]) marks += s(c["CLASE"]);
  // The order of the marks matters, since a class is known only by its position. The ninth is
  // blank and is still sent.
  EXPECT_EQ(marks, "SSSNSNSS ");
  expect_kq1(entry(EntryItems("H").set(6, "09")), "01");
}

// ---- the procedure -------------------------------------------------------------------

TEST_F(VoucherEntry, AProcedureAndOneNotInTheCatalogue) {
  Response r = entry(EntryItems("F").set(10, "890201"));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 495u);
  json j = parsed(r);
  EXPECT_EQ(s(j["DESCRIPCUP"]), fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
  // OCULTAR is "C" when the line comes from this catalogue option; the priced line of option "8"
  // carries "P" there.
  EXPECT_EQ(s(j["OCULTAR"]), "C");
  EXPECT_EQ(s(j["NIVEL"]) + s(j["CIS"]) + s(j["UNIDADEDAD"]) + s(j["EDADMIN"]) + s(j["EDADMAX"]), "1NA000120");
  EXPECT_EQ(s(j["DIVISION"]) + s(j["DIAGN"]) + s(j["COPAGOMOD"]), "02N1");
  // The answer has the same members as option "8", but no tariff entry is read here, so the
  // members filled from it stay blank.
  EXPECT_EQ(s(j["DESCRIPCION"]) + s(j["MONTO"]) + s(j["CODSER"]), std::string(30 + 15 + 13, ' '));

  // Not found: every value blank, status "00"; only 12 characters of the 18 take part.
  j = parsed(entry(EntryItems("F").set(10, "890201XXXXXX")));
  // A miss here is no KQ-1 page, unlike in the other catalogue options. Callers have to recognise
  // it by its blank values.
  for (auto& [key, value] : j.items()) EXPECT_TRUE(is_blank(s(value))) << key;
  EXPECT_EQ(s(parsed(entry(EntryItems("F").set(10, "890201      ZZZZZZ")))["DESCRIPCUP"]),
            fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
}

// ---- the specialty check -------------------------------------------------------------

TEST_F(VoucherEntry, ASpecialtyMayBillTheProceduresThatListIt) {
  // Item 18 carries the specialty and item 9 the procedure, the same item that holds the bar code
  // for option "6".
  json j = parsed(entry(EntryItems("C").set(18, "001").set(9, "890201")));
  EXPECT_EQ(s(j["NOMBRE"]), fit("MEDICINA GENERAL", 70));
  // The joined text splits into cost centre "0002", type "1" and purpose "10".
  EXPECT_EQ(s(j["COSTO"]) + s(j["TIPOPROC"]) + s(j["FINALID"]), "0002110");
  EXPECT_EQ(lines_of(entry(EntryItems("C").set(18, "002").set(9, "890201")).body)[0].size(), 128u);
  // Specialty 003 exists, as its answer for procedure 999999 below shows. "3D" therefore means
  // that the procedure does not list it, while "01" means an unknown specialty.
  expect_kq1(entry(EntryItems("C").set(18, "003").set(9, "890201")), "3D");
  // A first slot blank accepts every specialty, later slots notwithstanding.
  EXPECT_EQ(s(parsed(entry(EntryItems("C").set(18, "001").set(9, "902210")))["TIPOPROC"]), "3");
  // A procedure not in the table: no restriction, type "0", purpose "00".
  j = parsed(entry(EntryItems("C").set(18, "003").set(9, "999999")));
  EXPECT_EQ(s(j["TIPOPROC"]) + s(j["FINALID"]), "000");
  expect_kq1(entry(EntryItems("C").set(18, "009").set(9, "890201")), "01");

  Record e(rec::ARCHIVO_ESPECIALIDAD);
  e.put(rec::especialidad::COD_ESP, "099");
  e.put(rec::especialidad::DESCRIP_ESP, "*ESPECIALIDAD RETIRADA");
  // Specialties are written under the data path, not the company path used for cost centres and
  // batches.
  put_record(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name), rec::ARCHIVO_ESPECIALIDAD, e.bytes());
  // Procedure 999999 carries no restriction, so the refusal can only come from the asterisk in the
  // specialty's name.
  expect_kq1(entry(EntryItems("C").set(18, "099").set(9, "999999")), "13");
}

// ---- files ---------------------------------------------------------------------------

TEST_F(VoucherEntry, AMissingCatalogueIsAnsweredWithItsStatus) {
  remove_file(demo::Writer::company(rec::ARCHIVO_LOTE_FARM.default_name));
  // Batch 101 is answered when its file is present, so the missing file alone causes this error.
  // The page then carries the file status and the file's path, where a KQ-1 page carries the
  // refusal code.
  ErrorPage e = error_page(entry(EntryItems("B").set(17, "000000101")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-LOTEF.DAT");
  EXPECT_EQ(e.programa_id, "voucher-entry-support");
}

}  // namespace
}  // namespace ips::test
