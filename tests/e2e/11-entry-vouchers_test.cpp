// voucher-entry-support over HTTP on the demo root: the jobs on vouchers,
// agreements, authorizations and packages: a voucher's care statistics
// ("1"), the tariff agreement ("2"), a health authorization ("4"), emptying
// a voucher ("I", byte-compared on a full voucher), the voucher against its
// invoice's month ("J") and a care package ("K").  Lines joined are parsed
// as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-nombre-tar.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-paquete-integ.h"
#include "records/archivo-tarifas.h"
#include "records/autorizaciones-salud.h"
#include "records/factura-servicios.h"
#include "tests/e2e/entry_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

// Gives the company path of the file that holds the key's class. The third character of the key
// picks it: 017000001 belongs to KQ-FACSA-7.DAT, and 025000077 shares a file with 015000077.
std::string class_file(std::string_view key) { return demo::Writer::company(voucher_file_relative(key)); }

// Reads the class file directly, without going through the server, and compares the first nine
// bytes of each record. The key must be the full nine characters. A voucher that is not there
// gives an empty string, so check the size before looking at any bytes.
std::string stored_voucher(std::string_view key) {
  for (const std::string& r : records_of(class_file(key), rec::FACTURA_SERVICIOS))
    if (r.compare(0, 9, key) == 0) return r;
  return "";
}

class VoucherJobs : public EntryTest {};

// ---- "1": care statistics ---------------------------------------------------------------

TEST_F(VoucherJobs, TheCareStatisticsOfAVoucherWithItsDiagnosesNames) {
  Response r = entry(EntryItems("1").set(5, "011000001"));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 1u);
  // The values are padded to the width of their fields, so the line's length does not depend on
  // the voucher's contents. A changed width shows here before any value is compared.
  EXPECT_EQ(lines[0].size(), 619u);
  json j = parsed(r);
  EXPECT_EQ(s(j["LLAVE"]), "011000001");
  EXPECT_EQ(s(j["ID"]), fit("1012345678", 15));
  // The expected text reads triage 3, attention time 0915, exit state 1, purpose 10 and cause 13.
  EXPECT_EQ(s(j["TRIAGE"]) + s(j["HORA_ATEN"]) + s(j["ESTAD_SAL"]) + s(j["FINALID_ESTAD"]) + s(j["CAUSA_ESTAD"]),
            "30915"
            "1"
            "10"
            "13");
  EXPECT_EQ(s(j["COD_DIAG_ESTAD"]) + s(j["COD_DIAG_ESTAD2"]), "J069R509");
  EXPECT_EQ(s(j["TIP_DIAG_ESTAD"]) + s(j["REPETID_ESTAD"]), "1N");
  EXPECT_EQ(s(j["NOMBRE_ENF1"]), fit("RINOFARINGITIS AGUDA", 78));
  EXPECT_EQ(s(j["NOMBRE_ENF2"]), fit("FIEBRE NO ESPECIFICADA", 78));
  EXPECT_EQ(s(j["MOTIVO_RIPS"]), fit("FIEBRE Y TOS DE TRES DIAS,  MALESTAR GENERAL ", 190));

  // A diagnosis not in the catalogue, a blank one: blank names, status "00".
  j = parsed(entry(EntryItems("1").set(5, "011000002")));
  // The second name is 78 blanks rather than an empty string, so the line keeps its width.
  EXPECT_EQ(s(j["NOMBRE_ENF1"]), fit("ANEMIA DE TIPO NO ESPECIFICADO", 78));
  EXPECT_EQ(s(j["NOMBRE_ENF2"]), std::string(78, ' '));
  // The class file exists but holds no voucher 011000003, so the answer is status "01" and not the
  // error page a missing file gives.
  expect_kq1(entry(EntryItems("1").set(5, "011000003")), "01");
}

// Two keys of the same class differ only in their first two characters. The lookup must go to the
// file by class and still compare the whole key.
TEST_F(VoucherJobs, AVoucherIsLookedUpInTheFileOfItsClass) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, "025000077");
  // A code that the diagnosis catalogue lacks. The voucher is still answered, with a blank name.
  v.put(fs::COD_DIAG_ESTAD(1), "XXXX");
  // The quotation mark would end the JSON string early. The answer puts a blank in its place, so
  // ID\"CON COMILLA comes back as ID CON COMILLA, still padded to 15.
  v.put(fs::ID_HISTORIA, "ID\"CON COMILLA");
  put_record(class_file("025000077"), rec::FACTURA_SERVICIOS, v.bytes());
  json j = parsed(entry(EntryItems("1").set(5, "025000077")));
  EXPECT_EQ(s(j["LLAVE"]), "025000077");
  EXPECT_EQ(s(j["NOMBRE_ENF1"]), std::string(78, ' '));
  EXPECT_EQ(s(j["ID"]), fit("ID CON COMILLA", 15));
  // This key leads to the same class 5 file, where only 025000077 was put, so it is not found
  // although the last seven characters agree.
  expect_kq1(entry(EntryItems("1").set(5, "015000077")), "01");

  // With the class file gone the answer is the error page instead of a status line: file status
  // 35, the file's path written with forward slashes, and the program's name.
  remove_file(class_file("017000000"));
  ErrorPage e = error_page(entry(EntryItems("1").set(5, "017000001")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-7.DAT");
  EXPECT_EQ(e.programa_id, "voucher-entry-support");
}

// ---- "2": the tariff agreement ----------------------------------------------------------

TEST_F(VoucherJobs, ATariffAgreementInFortyLines) {
  Response r = entry(EntryItems("2").set(6, "01"));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], "{\"TARIFA\":[");
  EXPECT_EQ(lines[1].size(), 190u);
  EXPECT_EQ(lines[2].size(), 191u);
  EXPECT_EQ(lines[31].back(), '}');  // row 30: a blank, cut from the page
  EXPECT_EQ(lines[32], "],\"TABLA_TAB\":[");
  EXPECT_EQ(lines[33].size(), 82u);
  EXPECT_EQ(lines[39], "]}]}");
  json j = parsed(r);
  ASSERT_EQ(j["TARIFA"].size(), 1u);
  json a = j["TARIFA"][0];
  EXPECT_EQ(s(a["COD"]), "01");
  EXPECT_EQ(s(a["DESCRIP"]), fit("CONVENIO ISS MAS 30", 25));
  // Percentages take six columns with two decimals. One with nothing to show is six blanks, as
  // PORC_NP is here.
  EXPECT_EQ(s(a["PORC_PO"]), " 10.00");
  EXPECT_EQ(s(a["PORC_NP"]), "      ");
  EXPECT_EQ(s(a["BASE_MED"]) + s(a["ACUERDO"]), "1S");
  EXPECT_EQ(s(a["SAL_MIN"]), "908526.00");
  ASSERT_EQ(a["TABLA_TAR"].size(), 30u);
  EXPECT_EQ(s(a["TABLA_TAR"][0]["HNQUIRTAR"]), "   100000.00");
  EXPECT_EQ(s(a["TABLA_TAR"][1]["HNOTR2TAR"]), "   260000.00");
  EXPECT_EQ(s(a["TABLA_TAR"][29]["DRSALATAR"]), std::string(12, ' '));
  ASSERT_EQ(a["TABLA_TAB"].size(), 6u);
  EXPECT_EQ(s(a["TABLA_TAB"][0]["CODTABTAR"]) + s(a["TABLA_TAB"][0]["DESCRIPTAR"]), "01" + fit("TARIFA ISS 2001", 25));
  EXPECT_EQ(s(a["TABLA_TAB"][0]["PORCTABTAR"]), " 30.00");
  // A tariff row whose name is not found carries this fixed text, padded to 25 columns, and the
  // agreement is still answered.
  EXPECT_EQ(s(a["TABLA_TAB"][5]["DESCRIPTAR"]), "Nombre tarifa NO Existe  ");
  EXPECT_EQ(s(a["TABLA_TAB"][5]["PORCTABTAR"]), "      ");
  expect_kq1(entry(EntryItems("2").set(6, "77")), "01");
}

// Builds an agreement whose stored digits are known exactly, to pin how percentages and fees are
// edited: two implied decimals, no leading zeros, no sign.
TEST_F(VoucherJobs, TheAgreementsNumbersEditedWithoutSign) {
  namespace t = rec::tarifas;
  Record r(rec::ARCHIVO_TARIFAS);
  r.initialize();
  r.put(t::COD, "09");
  // Five digits with two implied decimals: 00005 is 0.05 and prints as .05 without a zero before
  // the point, and 01250 prints as 12.50.
  r.put(t::PORC_PO, "00005");
  r.put(t::PORC_NP, "01250");
  // The sign sits in the last character, where P is a 0 with a minus. The eleven digits are
  // therefore 00000123450, the same amount as the plain positive fee on the next line, and both
  // must print alike.
  r.put(t::FEE(1, 0), "0000012345P");  // -1234.50
  r.put(t::FEE(1, 1), "00000123450");
  r.put(t::CODTABTAR(1), "03");
  put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, r.bytes());
  json a = parsed(entry(EntryItems("2").set(6, "09")))["TARIFA"][0];
  EXPECT_EQ(s(a["PORC_PO"]), "   .05");
  EXPECT_EQ(s(a["PORC_NP"]), " 12.50");
  EXPECT_EQ(s(a["TABLA_TAR"][0]["HNQUIRTAR"]), "     1234.50");
  EXPECT_EQ(s(a["TABLA_TAR"][0]["HNAYUDTAR"]), "     1234.50");
  // This fee was never put, so it keeps its initial value and prints as twelve blanks, not as .00.
  EXPECT_EQ(s(a["TABLA_TAR"][0]["HNANESTAR"]), std::string(12, ' '));
  EXPECT_EQ(s(a["TABLA_TAB"][0]["DESCRIPTAR"]), fit("TARIFA PARTICULAR", 25));

  // The tariff-name catalogue missing: its status, not a blank name.
  remove_file(demo::Writer::company(rec::ARCHIVO_NOMBRE_TAR.default_name));
  // Agreement 09 is still on file, so the status comes from the second file the job reads, and the
  // page names that file.
  ErrorPage e = error_page(entry(EntryItems("2").set(6, "09")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-GRUPOTAR.DAT");
}

// ---- "4": a health authorization --------------------------------------------------------

TEST_F(VoucherJobs, AnAuthorizationWithItsArticlesAndPayments) {
  Response r = entry(EntryItems("4").set(5, "AUT000001"));
  std::vector<std::string> lines = lines_of(r.body);
  // The layout is that of the agreement with other counts: 1 opening line, 1 for the header, 31
  // articles, 1 that opens TABLA_CARTERA, 6 payments and 1 closing line, 41 in all.
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[0], "{\"AUTORIZACION\":[");
  EXPECT_EQ(lines[1].size(), 210u);
  EXPECT_EQ(lines[2].size(), 117u);
  EXPECT_EQ(lines[33], "],\"TABLA_CARTERA\":[");
  EXPECT_EQ(lines[34].size(), 73u);
  EXPECT_EQ(lines[40], "]}]}");
  json j = parsed(r);
  ASSERT_EQ(j["AUTORIZACION"].size(), 1u);
  json h = j["AUTORIZACION"][0];
  EXPECT_EQ(s(h["LLAVE"]), std::string(10, ' '));
  EXPECT_EQ(s(h["COPAGOESTIM"]), "000005000");
  // The doctor's code takes the first ten characters and the specialty the last three: 0000000123
  // and 001.
  EXPECT_EQ(s(h["MEDCIR"]) + s(h["ESPEC"]), "0000000123001");
  EXPECT_EQ(s(h["ID"]), fit("1012345678", 15));
  ASSERT_EQ(h["TABLA_AUSAL"].size(), 31u);
  json a = h["TABLA_AUSAL"][0];
  EXPECT_EQ(s(a["ALMACEN"]) + s(a["ARTICULO"]), "FAR01PO000000000010101");
  EXPECT_EQ(s(a["CODLOTE"]), " L001");
  // The last column is kept for the sign and is blank for a positive number, which is why the
  // quantity and the value below end in a space.
  EXPECT_EQ(s(a["CANTIDAD"]), "    10.50 ");
  EXPECT_EQ(s(a["VALOR"]), "      150000 ");
  // Unused rows are sent too, with blanks as wide as the edited number, so the tables keep their
  // 31 and 6 rows.
  EXPECT_EQ(s(h["TABLA_AUSAL"][2]["CANTIDAD"]), std::string(10, ' '));
  EXPECT_EQ(s(h["TABLA_AUSAL"][30]["CODLOTE"]), std::string(5, ' '));
  ASSERT_EQ(h["TABLA_CARTERA"].size(), 6u);
  EXPECT_EQ(s(h["TABLA_CARTERA"][0]["FECHA_ABONO"]) + s(h["TABLA_CARTERA"][0]["SECUENCIA"]), "202403R1000045 ");
  EXPECT_EQ(s(h["TABLA_CARTERA"][0]["VALOR"]), "       20000 ");
  EXPECT_EQ(s(h["TABLA_CARTERA"][4]["VALOR"]), std::string(13, ' '));
  expect_kq1(entry(EntryItems("4").set(5, "AUT000002")), "01");
}

// Covers the edges of number editing: an amount below one, a negative value and a negative
// quantity.
TEST_F(VoucherJobs, AnAuthorizationsHalvesNegativesAndAMissingFile) {
  namespace a = rec::autorizaciones;
  const std::string file = demo::Writer::company(rec::AUTORIZACIONES_SALUD.default_name);
  Record r(rec::AUTORIZACIONES_SALUD);
  r.initialize();
  r.put(a::LLAVE, "AUT000009");
  // Decimal takes the digits and the number of decimals, so this is 0.50. It prints as .50 with no
  // zero before the point.
  r.set(a::CANTIDAD(1), Decimal(50, 2));
  r.set(a::VALOR(1), Decimal::whole(-2500));
  // Minus 3.00 goes in and 3.00 comes out with a blank sign column. The negative VALOR above it,
  // in contrast, ends in a minus.
  r.set(a::CANTIDAD(2), Decimal(-300, 2));
  put_record(file, rec::AUTORIZACIONES_SALUD, r.bytes());
  json h = parsed(entry(EntryItems("4").set(5, "AUT000009")))["AUTORIZACION"][0];
  EXPECT_EQ(s(h["TABLA_AUSAL"][0]["CANTIDAD"]), "      .50 ");
  EXPECT_EQ(s(h["TABLA_AUSAL"][0]["VALOR"]), "        2500-");
  EXPECT_EQ(s(h["TABLA_AUSAL"][1]["CANTIDAD"]), "     3.00 ");

  remove_file(file);
  ErrorPage e = error_page(entry(EntryItems("4").set(5, "AUT000001")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACEX.DAT");
  EXPECT_EQ(e.programa_id, "voucher-entry-support");
}

// The setting is handed over when the demo starts, and googletest runs SetUpTestSuite once for a
// whole suite, so a test that needs another setting needs a fixture class of its own.
class AuthorizationFileSetting : public EntryTest {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"authorization-file", "\\\\DEMO\\DATOS\\AUTORIZACIONES\\KQ-AUTORIZA.DAT"}}});
  }
};

// The first request runs before the file exists: the path on the error page shows that the setting
// has replaced the default KQ-FACEX.DAT. The second reads a record put into that file.
TEST_F(AuthorizationFileSetting, TheSettingNamesTheFile) {
  ErrorPage e = error_page(entry(EntryItems("4").set(5, "AUT000001")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/AUTORIZACIONES/KQ-AUTORIZA.DAT");
  Record r(rec::AUTORIZACIONES_SALUD);
  r.initialize();
  r.put(rec::autorizaciones::LLAVE, "AUT000001");
  // The demo's own AUT000001 has specialty 001. The value 777 can only come from the record put
  // here, so the answer proves which file was read.
  r.put(rec::autorizaciones::ESPEC, "777");
  put_record("\\\\DEMO\\DATOS\\AUTORIZACIONES\\KQ-AUTORIZA.DAT", rec::AUTORIZACIONES_SALUD, r.bytes());
  EXPECT_EQ(s(parsed(entry(EntryItems("4").set(5, "AUT000001")))["AUTORIZACION"][0]["ESPEC"]), "777");
}

// ---- "I": emptying a voucher -----------------------------------------------------------

class EmptyVoucher : public EntryTest {
 public:
  // Fixes the clock, because emptying a voucher stamps the date of the correction. The expected
  // FECHA_CORREC, 20240501, is the date part of this setting.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240501103000"}}}); }
};

TEST_F(EmptyVoucher, AFullVoucherKeepsItsHeaderAndWhatFollowsTheRipsOrigin) {
  // Every byte of the voucher holds something: digits in the digit fields,
  // negative amounts, letters in text and in the reserved stretches.
  Record full(rec::FACTURA_SERVICIOS);
  // Fills the whole record first, so that stretches no field covers hold an R and a write into
  // them would show.
  full.assign(std::string(32760, 'R'));
  int k = 0;
  // The filler changes from field to field, so a value that lands in the wrong field is likely to
  // show. Digits run from 1 to 9 and never 0, and the remaining kinds get -1234.56, so a number
  // that was emptied cannot pass for one left alone.
  for (const Field& f : rec::FACTURA_SERVICIOS.fields) {
    ++k;
    if (f.kind == Kind::Text) {
      full.put(f, std::string(f.width, static_cast<char>('A' + k % 26)));
    } else if (f.kind == Kind::Unsigned) {
      full.put(f, std::string(f.width, static_cast<char>('1' + k % 9)));
    } else {
      full.set(f, -Decimal(123456, 2));
    }
  }
  // Must follow the loop, which has also overwritten the key. Without it the voucher could not be
  // found in its class file.
  full.put(fs::LLAVE, "013000042");
  put_record(class_file("013000042"), rec::FACTURA_SERVICIOS, full.bytes());

  Response r =
      entry(EntryItems("I").set(5, "013000042").set(20, "OPER").set(21, "ANULADO POR \"ERROR\" DE DIGITACION"));
  EXPECT_EQ(r.body, "\"PROCESO TERMINADO\"");

  Record want(rec::FACTURA_SERVICIOS);
  want.assign(full.bytes());
  for (const Field& f : rec::FACTURA_SERVICIOS.fields) {
    // Only fields that begin at offsets 57 to 16948 are emptied. The header before them and
    // everything from 16949 on must come back as stored.
    if (f.offset < 57 || f.offset >= 16949) continue;
    if (f.kind == Kind::Text) {
      want.put(f, "");
    } else {
      want.set(f, 0);
    }
  }
  // These three are set after the emptying because they hold what the request and the clock
  // supply. The quotation marks of the reason are stored as sent.
  want.put(fs::OPER_CORREC, "OPER");
  want.put(fs::FECHA_CORREC, "20240501");
  want.put(fs::DETALLE, "ANULADO POR \"ERROR\" DE DIGITACION");
  std::string got = stored_voucher("013000042");
  ASSERT_EQ(got.size(), 32760u);
  for (uint32_t i = 0; i < 32760; ++i) ASSERT_EQ(got[i], want.bytes()[i]) << "byte " << i;
  // Only the date is stamped. The time is emptied with the rest, so it reads 0000 although the
  // clock stands at 10:30.
  EXPECT_EQ(got.substr(fs::HORA_CORREC.offset, 4), "0000");
  // A signed zero ends in @, which is the digit 0 with a plus sign. An emptied amount is therefore
  // not fourteen plain zeros.
  EXPECT_EQ(got.substr(fs::VLR(140).offset, 14), "0000000000000@");
  // The emptying goes field by field, so reserved bytes between the fields keep their old
  // contents.
  EXPECT_EQ(got.substr(fs::RESERVADO_LINEA(1).offset, 20), std::string(20, 'R'));
  EXPECT_EQ(got.substr(fs::UPC.offset, 14), full.str(fs::UPC));
  EXPECT_EQ(got.substr(0, 57), std::string(full.bytes(0, 57)));

  expect_kq1(entry(EntryItems("I").set(5, "013000043")), "01");
}

// ---- "J": the voucher against its invoice's month ---------------------------------------

TEST_F(VoucherJobs, TheInvoiceMonthCheckAnswersDoneAndStoresNothing) {
  // Takes a copy of the invoice headers before the job runs. Comparing the full records afterwards
  // shows that the check changed none of them.
  const std::string headers = demo::Writer::company(rec::ARCHIVO_NUMERACION.default_name);
  std::vector<std::string> before = records_of(headers, rec::ARCHIVO_NUMERACION);
  for (const char* key : {"011000001", "011000002"}) {
    Response r = entry(EntryItems("J").set(5, key));
    EXPECT_EQ(r.body, "\"PROCESO TERMINADO\"") << key;
  }
  EXPECT_EQ(records_of(headers, rec::ARCHIVO_NUMERACION), before);
  // A voucher whose invoice is not on file: done all the same.
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, "011000050");
  v.put(fs::FACTURA, "Z999999");
  put_record(class_file("011000050"), rec::FACTURA_SERVICIOS, v.bytes());
  EXPECT_EQ(entry(EntryItems("J").set(5, "011000050")).body, "\"PROCESO TERMINADO\"");
  // A missing voucher is reported with "01", whereas the missing invoice just above is passed
  // over.
  expect_kq1(entry(EntryItems("J").set(5, "011000051")), "01");

  // The voucher is still on file here. The missing invoice header file alone is enough to turn the
  // answer into the error page.
  remove_file(headers);
  ErrorPage e = error_page(entry(EntryItems("J").set(5, "011000001")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-NUMER.DAT");
}

// ---- "K": a care package ---------------------------------------------------------------

TEST_F(VoucherJobs, ACarePackageWithItsItemsDescribed) {
  // The package key travels in item 9. Vouchers and authorizations use item 5 and agreements item
  // 6.
  Response r = entry(EntryItems("K").set(9, "PQ1PARTO0001"));
  std::vector<std::string> lines = lines_of(r.body);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "{\"PAQUETES\":[");
  EXPECT_EQ(lines[1].size(), 135u);
  // This line and the next differ by 30 characters because the description is 80 wide for the
  // first item and 50 for the second, as the checks below show.
  EXPECT_EQ(lines[2].size(), 176u);
  EXPECT_EQ(lines[3].size(), 146u);
  // A row of empty strings closes the table after the three items, so TABLA has four entries.
  // Whoever reads the answer must leave out the last one.
  EXPECT_EQ(lines[5], "{\"ARTICULO\":\"\",\"DESCRIPARTICULO\":\"\",\"CANTIDAD\":\"\"}]");
  EXPECT_EQ(lines[6], "}]}");
  json p = parsed(r)["PAQUETES"][0];
  EXPECT_EQ(s(p["OBSERVACION"]), fit("PARTO NORMAL SIN COMPLICACIONES", 60));
  EXPECT_EQ(s(p["LLAVE"]), fit("PQ1PARTO0001", 15));
  EXPECT_EQ(s(p["VALOR"]), "00001500000");
  ASSERT_EQ(p["TABLA"].size(), 4u);
  EXPECT_EQ(s(p["TABLA"][0]["ARTICULO"]), fit("890201", 17));
  EXPECT_EQ(s(p["TABLA"][0]["DESCRIPARTICULO"]), fit("CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", 80));
  // Quantity 001, class 1 and price mark S, joined.
  EXPECT_EQ(s(p["TABLA"][0]["CANTIDAD"]) + s(p["TABLA"][0]["CLASE"]) + s(p["TABLA"][0]["PRECIO"]), "0011S");
  EXPECT_EQ(s(p["TABLA"][1]["DESCRIPARTICULO"]), fit("ACETAMINOFEN 500 MG X 10 TABLETAS", 50));
  EXPECT_EQ(s(p["TABLA"][1]["CANTIDAD"]) + s(p["TABLA"][1]["CLASE"]), "0100");
  EXPECT_EQ(s(p["TABLA"][2]["ARTICULO"]), fit("999999", 17));  // not in the catalogue
  EXPECT_EQ(s(p["TABLA"][2]["DESCRIPARTICULO"]), std::string(80, ' '));
  expect_kq1(entry(EntryItems("K").set(9, "PQ1PARTO0002")), "01");
}

// Twenty-five items are stored and 18 come back: items 2, 3 and 4 have no positive quantity, and
// 22 to 25 lie past the last one read.
TEST_F(VoucherJobs, APackagesItemsOfNoPositiveQuantityAndThoseAfterThe21st) {
  namespace p = rec::paquete;
  const std::string file = demo::Writer::company(rec::ARCHIVO_PAQUETE_INTEG.default_name);
  Record r(rec::ARCHIVO_PAQUETE_INTEG);
  r.initialize();
  r.put(p::LLAVE, "PQ2VARIOS");
  for (int i = 1; i <= 25; ++i) {
    r.set(p::TIPO(i), 1);
    r.put(p::ITEM_COD(i), "90" + digits(i, 4));
    r.set(p::CANTIDAD(i), 1);
  }
  // Three ways of not being positive: blank, minus one (Q is a 1 with a minus) and zero. Each item
  // is skipped without ending the list.
  r.put(p::CANTIDAD(2), "   ");
  r.put(p::CANTIDAD(3), "00Q");  // -1
  r.put(p::CANTIDAD(4), "000");
  put_record(file, rec::ARCHIVO_PAQUETE_INTEG, r.bytes());
  json items = parsed(entry(EntryItems("K").set(9, "PQ2VARIOS")))["PAQUETES"][0]["TABLA"];
  // 21 items read less 3 skipped gives 18, plus the empty closing row. Skipped items leave no gap,
  // so item 5 follows item 1 and item 21 is at index 17.
  ASSERT_EQ(items.size(), 18u + 1u);
  EXPECT_EQ(s(items[0]["ARTICULO"]), fit("900001", 17));
  EXPECT_EQ(s(items[1]["ARTICULO"]), fit("900005", 17));
  EXPECT_EQ(s(items[17]["ARTICULO"]), fit("900021", 17));

  remove_file(file);
  ErrorPage e = error_page(entry(EntryItems("K").set(9, "PQ2VARIOS")).body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.datosrecibidos, "//DEMO/DATOS/EMPRESA/CONTROL/KQ-PAQUE.DAT");
}

}  // namespace
}  // namespace ips::test
