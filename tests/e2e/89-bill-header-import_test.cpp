// The invoice-header imports over HTTP: bill-header-import-auto with the
// capitation vouchers of CSV-CONAUTO, and bill-header-import of the second
// client installation, on real flat files and record files of the demo root.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/day_import_support.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;
namespace nu = rec::numeracion;
using day_import::header_line;
using day_import::party;
using day_import::seed_header_masters;

// The relative part starts with its own backslash because kCompany is joined to the root with no
// separator. The root itself must end in one, as kProcedures relies on too.
std::string company(std::string_view relative) { return std::string(demo::kDataRoot) + kCompany + std::string(relative); }
const std::string kVouchers = company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kHeaders = company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kParties = company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kPatients = company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kTables = company("\\CONTROL\\KQ-TABLA.DAT");
const std::string kAgreements = company("\\CONTROL\\KQ-ARCHTAR.DAT");
// The procedure catalogue lies under PROG, beside the company's folder and not inside it, so its
// path is built without company().
const std::string kProcedures = std::string(demo::kDataRoot) + "PROG\\DATOS\\KQ-ARCHCUPS.DAT";
const std::string kFolder = "C:\\ZELTRIO\\PLANOS\\FACT-ESE\\";

// Reads the header file anew on each call, so a test sees what the last import stored. The key is
// the letter and the six-digit number, as in "A000501". Should a key come twice, emplace keeps the
// first record.
std::map<std::string, Record> headers() {
  std::map<std::string, Record> out;
  for (const Record& r : records_in(kHeaders, rec::ARCHIVO_NUMERACION)) out.emplace(r.str(nu::LLAVE), r);
  return out;
}

// The three texts come by value because they are edited here: trailing blanks are cut and
// backslashes become slashes, so callers can write Windows paths and padded fields as they stand
// in the code.
void expect_error(const Response& r, std::string code, std::string text, std::string detail) {
  for (std::string* s : {&code, &text, &detail}) {
    *s = std::string(rtrim(*s));
    // Only the expected side is converted here; the response is handed on as received.
    replace_all(*s, '\\', '/');
  }
  expect_error_page(r, code, text, detail);
}

class HeaderImport : public DemoTest {
 public:
  // The clock stands at 22 September 2021, 10:15:00, for the whole suite. The dated import
  // therefore looks for EncabezadoFE20210921.csv, and marks and refusals carry "20210922 101500".
  // A derived fixture replaces this by declaring its own static function of the same name.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210922101500"}}}); }

 protected:
  // The masters are laid after the base set-up and before each test, so a test adds its own
  // records on top of them. One test also calls this again midway to return to the starting state.
  void SetUp() override {
    DemoTest::SetUp();
    seed_header_masters();
  }
  // Every header import takes the same two values, the company and its control folder; only the
  // module name changes.
  static Response import(const char* module) { return call(module, datosh({kCompany, "\\CONTROL\\"})); }
  // Gives the answer's line entries. The checks in here do not stop the test: a body that is not
  // JSON yields an empty array, and the caller's ASSERT on the size then ends the test before an
  // entry is indexed.
  static json list(const Response& r) {
    EXPECT_EQ(r.status, 200);
    // With exceptions off, a bad body comes back as a discarded value, which lets the failure
    // message show the start of the body.
    json j = json::parse(r.body, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body.substr(0, 400);
    // The list holds one entry for each line of the flat file plus a blank closing entry, so the
    // tests expect the line count plus one.
    return j.is_discarded() ? json::array() : j["NUM-PLANO"];
  }
};

TEST_F(HeaderImport, NewAndExistingHeadersFromThePreviousDaysFile) {
  // A header on file keeps what the import does not own.
  Record old(rec::ARCHIVO_NUMERACION);
  // A record is initialized before fields are put, so that the fields left unset hold their
  // initial values and not undefined bytes.
  old.initialize();
  old.put(nu::LLAVE, "A000502");
  // A value the import must replace, whereas the branch and the second period entry below must
  // survive it.
  old.put(nu::MARCA, "X");
  old.put(at(1928, 20), "000000000000000000@");  // the second period entry
  old.put(nu::SUCUR_NUM, "07");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(old.bytes())});
  // Three lines: a new invoice with the default fields, one already on file, and one with a
  // lower-case prefix and a dollar sign before the payer's number. The map given to header_line
  // replaces fields by their number, counted from 1, and leaves the others at their defaults.
  write_flat(kFolder + "EncabezadoFE20210921.csv",
             {header_line({}), header_line({{2, "000502"}, {13, "0"}, {10, "SOAT"}}),
              header_line({{1, "fv"}, {2, "000503"}, {3, "$55555"}, {10, "ASEGURADORAS"}})});
  json l = list(import("bill-header-import-auto"));
  ASSERT_EQ(l.size(), 4u) << l.dump();
  EXPECT_EQ(l[0]["NROFACT"], "000501");
  // The answer fills the payer's number to fifteen digits, while the stored header holds ten,
  // "0900123456".
  EXPECT_EQ(l[0]["NITENT"], "000000900123456");
  EXPECT_EQ(l[0]["FECHAFACT"], "2021-09-20  ");
  EXPECT_EQ(l[0]["ERROR"], std::string(30, ' '));
  EXPECT_EQ(l[3]["NROFACT"], std::string(6, ' '));  // the closing entry

  auto h = headers();
  const Record& a = h.at("A000501");
  EXPECT_EQ(a.str(nu::CONVENIO_NUM), "01");
  EXPECT_EQ(a.str(nu::ESTADO_NUM), "1");
  EXPECT_EQ(a.str(nu::NIT_NUM), "0900123456");
  EXPECT_EQ(a.str(nu::DESCRIP_NUM), fit("ENTIDAD PAGADORA S.A.", 40));
  EXPECT_EQ(a.str(nu::PACIENTE_NUM), fit("CLINICA UNO", 40));
  EXPECT_EQ(a.str(nu::IDPAC_NUM), "000000000000001");
  EXPECT_EQ(a.str(nu::FECHA_ING), "20210920");
  EXPECT_EQ(a.str(nu::FECHA_RET), "20210920");
  EXPECT_EQ(a.get(at(916, 9)), "234567890");
  EXPECT_EQ(a.get(at(939, 20)), fit("REF0001", 20));
  EXPECT_EQ(a.str(nu::MARCA), " ");
  // A period entry takes 20 bytes, six for year and month and fourteen for the amount. The first
  // therefore starts at 1908 with its amount at 1914, and the second starts at 1928, where the
  // kept entry is checked below.
  EXPECT_EQ(a.get(at(1908, 6)), "202109");
  // Decimal takes the unscaled number and its count of decimals, so 15000050 with 2 is 150,000.50.
  EXPECT_EQ(a.num(at(1914, 14, Kind::Signed, 2)), Decimal(15000050, 2));
  EXPECT_EQ(a.get(at(1423, 16)), std::string(16, '0'));
  // The existing header: the import's fields rewritten, the rest kept.
  const Record& b = h.at("A000502");
  EXPECT_EQ(b.str(nu::MARCA), "T");  // "SOAT" on an invoice on file
  EXPECT_EQ(b.str(nu::CONVENIO_NUM), "01");
  EXPECT_EQ(b.str(nu::SUCUR_NUM), "07");
  EXPECT_EQ(b.get(at(1928, 20)), old.get(at(1928, 20)));
  // "FV" gives the letter E; a new insurer's invoice takes "SO" and "T".
  const Record& c = h.at("E000503");
  // The lower-case "fv" of the third line is read like "FV", and the unknown payer does not keep
  // this invoice from being stored.
  EXPECT_EQ(c.str(nu::CONVENIO_NUM), "SO");
  EXPECT_EQ(c.str(nu::MARCA), "T");
  EXPECT_EQ(c.str(nu::DESCRIP_NUM), std::string(40, ' '));  // no third party 55555
}

TEST_F(HeaderImport, LineChecksAsATable) {
  // Each row replaces some fields of a good line. The rows fix these rules: an empty number counts
  // as zero; dates start at 1990-01-01; month and day need two digits; slashes pass as well as
  // hyphens; 29 February is refused for 2024 too, although that is a leap year. When number and
  // date are both wrong, the date's message is the one answered. An unknown payer is refused
  // unless the prefix is "FV".
  struct Case {
    std::map<int, std::string> set;
    // Written without padding; the comparison fills it to the thirty characters of the answer, and
    // an empty text stands for an accepted line.
    const char* error;
  } cases[] = {
      {{{2, "000000"}}, "NUMERO DE FACTURA EN CERO"},
      {{{2, ""}}, "NUMERO DE FACTURA EN CERO"},
      {{{2, "100000"}}, ""},
      {{{8, "2021-02-29"}}, "ERROR EN FECHA DE FACTURA"},
      {{{8, "2024-02-29"}}, "ERROR EN FECHA DE FACTURA"},
      {{{8, "2021-02-28"}}, ""},
      {{{8, "1989-12-31"}}, "ERROR EN FECHA DE FACTURA"},
      {{{8, "1990-01-01"}}, ""},
      {{{8, "2021-04-31"}}, "ERROR EN FECHA DE FACTURA"},
      {{{8, "2021-13-01"}}, "ERROR EN FECHA DE FACTURA"},
      {{{8, "2021-1-05"}}, "ERROR EN FECHA DE FACTURA"},
      {{{8, "2021/04/30"}}, ""},
      {{{2, "000000"}, {8, "2021-02-30"}}, "ERROR EN FECHA DE FACTURA"},
      {{{3, "77777"}}, "ERROR EN NIT TERCERO"},
      {{{3, "77777"}, {1, "FV"}}, ""},
  };
  std::vector<std::string> lines;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::map<int, std::string> set = cases[i].set;
    // Rows that do not set a number get one of their own, row 5 for instance "000605". With a
    // shared number the accepted rows would fall on one header and the count at the end would be
    // too low.
    if (!set.count(2)) set[2] = digits(600 + i, 6);
    lines.push_back(header_line(set));
  }
  write_flat(kFolder + "EncabezadoFE20210921.csv", lines);
  json l = list(import("bill-header-import-auto"));
  ASSERT_EQ(l.size(), std::size(cases) + 1) << l.dump();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(l[i]["ERROR"], fit(cases[i].error, 30)) << i;
  // Stored are 100000, 000605, 000607 and 000611 under the letter A, and 000614 under E.
  EXPECT_EQ(headers().size(), 5u);  // the stored lines only
}

TEST_F(HeaderImport, ACapitationPayerIsPostedOnce) {
  // Field 12 with "2" makes a line a capitation invoice. The first two lines carry the same
  // default number, 000501, so three lines must give two vouchers.
  write_flat(kFolder + "EncabezadoFE20210921.csv",
             {header_line({{12, "2"}}), header_line({{12, "2"}}), header_line({{2, "000777"}, {12, "2"}})});
  json l = list(import("bill-header-import-auto"));
  ASSERT_EQ(l.size(), 4u) << l.dump();
  EXPECT_EQ(l[0]["ERRORCAPITA"], std::string(30, ' '));
  EXPECT_EQ(l[1]["ERRORCAPITA"], fit("CAPITA YA CONTABILIZADA", 30));  // the same invoice again
  EXPECT_EQ(l[2]["ERRORCAPITA"], std::string(30, ' '));
  std::vector<Record> v = records_in(kVouchers, rec::FACTURA_SERVICIOS);
  ASSERT_EQ(v.size(), 2u);
  const Record& first = v[0];
  // The key is "01", then the series digit, here 4, then a six-digit number that runs up within
  // that series. The refused repeat between the two vouchers uses up no number.
  EXPECT_EQ(first.str(fs::LLAVE), "014000001");
  EXPECT_EQ(v[1].str(fs::LLAVE), "014000002");
  EXPECT_EQ(first.str(fs::FACTURA), "A000501");
  EXPECT_EQ(first.str(fs::FECHA), "20210920");
  EXPECT_EQ(first.str(fs::NIT), "0900123456");
  EXPECT_EQ(first.str(fs::ID_HISTORIA), "000000000000001");
  EXPECT_EQ(first.get(at(62, 17)), fit("XXCAPI", 17));
  // A quantity of 1.00, so the value below is the whole amount of the line.
  EXPECT_EQ(first.num(fs::CANT(1)), Decimal(100, 2));
  EXPECT_EQ(first.num(fs::VLR(1)), Decimal(15000050, 2));
  EXPECT_EQ(first.str(fs::ESPEC_ELAB), "385");
  EXPECT_EQ(first.str(fs::EDAD_ELAB), "A035");
  EXPECT_EQ(first.str(fs::COSTO), "01  ");
  EXPECT_EQ(first.str(fs::TARIF), "  ");
  // A repeat of the file is refused, naming its mark.
  expect_error(import("bill-header-import-auto"), "KQ-2",
               "PLANO YA CARGADO EL 20210922 101500; PARA CARGARLO DE NUEVO BORRE " + kFolder + "EncabezadoFE20210921.csv.CARGADO", "bill-header-import-first");
  // Removing the mark lifts only the refusal of the file. The vouchers stay, and it is against
  // them that each capitation invoice is checked again.
  remove_file(kFolder + "EncabezadoFE20210921.csv.CARGADO");
  l = list(import("bill-header-import-auto"));
  EXPECT_EQ(l[0]["ERRORCAPITA"], fit("CAPITA YA CONTABILIZADA", 30));  // a reload posts nothing twice
  EXPECT_EQ(records_in(kVouchers, rec::FACTURA_SERVICIOS).size(), 2u);
}

TEST_F(HeaderImport, CapitationChecksAsATable) {
  Record t(rec::ARCHIVO_TABLAS);
  t.initialize();
  // The key joins the tariff table's code "T1", the series digit 4 and the procedure "XXCAPI". The
  // lookup thus depends on the table named in the agreement's fourth slot, set below.
  t.put(rec::tablas::LLAVE, "T14XXCAPI");
  t.put(rec::tablas::FORMA_LIQ, "1");
  t.set(rec::tablas::MONTO, Decimal(1500, 2));
  put_record(kTables, rec::ARCHIVO_TABLAS, t.bytes());
  Record a(rec::ARCHIVO_TARIFAS);
  a.initialize();
  a.put(rec::tarifas::COD, "01");
  // Slot 4 belongs to series 4, the one of capitation vouchers; its percentage sits under the same
  // index.
  a.put(rec::tarifas::CODTABTAR(4), "T1");
  a.set(rec::tarifas::PORCTABTAR(4), Decimal(10000, 2));
  a.set(rec::tarifas::VLR_UNIDAD_CIRUJANO, Decimal(123456, 2));
  put_record(kAgreements, rec::ARCHIVO_TARIFAS, a.bytes());
  // The payer's agreement "ZZ" has no record, so pricing stops at the agreement.
  put_record(kParties, rec::ARCHIVO_TERCEROS, party(800111222, "SIN CONVENIO", "ZZ").bytes());
  // This payer's agreement "02" exists but names table "T9", which has no entry for the procedure,
  // so pricing gets one step further and stops at the table.
  put_record(kParties, rec::ARCHIVO_TERCEROS, party(800333444, "OTRA TABLA", "02").bytes());
  // Copied after the first agreement is complete, so the second differs from it only in its code
  // and its table.
  Record b = a;
  b.put(rec::tarifas::COD, "02");
  b.put(rec::tarifas::CODTABTAR(4), "T9");
  put_record(kAgreements, rec::ARCHIVO_TARIFAS, b.bytes());
  // A line with an amount uses it; a zero amount is priced from the agreement and its table.
  // 1994-12-31 passes the header's date check but not the voucher's. In the last row the amount
  // has one digit more than the voucher's value holds, and the leading 1 is dropped:
  // 123,456,789,012.34 becomes 23,456,789,012.34.
  struct Case {
    std::map<int, std::string> set;
    const char* check;
    const char* value;  // of the voucher, when one is written
  } cases[] = {
      {{{1, "FV"}}, "ERROR EN PREFIJO", nullptr},
      {{{8, "1994-12-31"}}, "ERROR EN FECHA DE FACTURA", nullptr},
      {{{14, "0"}}, "", "18518.40"},  // 15.00 x 1,234.56 at 100 %
      {{{14, "0"}, {3, "800111222"}}, "NO EXISTE CONVENIO", nullptr},
      {{{14, "0"}, {3, "800333444"}}, "NO EXISTE TABLA CUPS", nullptr},
      {{{14, "123456789012.34"}}, "", "23456789012.34"},
  };
  std::vector<std::string> lines;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::map<int, std::string> set = cases[i].set;
    // The number shows the row, 702 for row 2, and ties each voucher back to its case.
    set[2] = digits(700 + i, 6);
    set[12] = "2";
    lines.push_back(header_line(set));
  }
  write_flat(kFolder + "EncabezadoFE20210921.csv", lines);
  json l = list(import("bill-header-import-auto"));
  ASSERT_EQ(l.size(), std::size(cases) + 1) << l.dump();
  std::map<std::string, Record> by_invoice;
  for (const Record& r : records_in(kVouchers, rec::FACTURA_SERVICIOS)) by_invoice.emplace(r.str(fs::FACTURA), r);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A refused voucher does not make the line an error: the two messages are kept apart, and this
    // one stays blank in every row.
    EXPECT_EQ(l[i]["ERROR"], std::string(30, ' ')) << i;
    EXPECT_EQ(l[i]["ERRORCAPITA"], fit(cases[i].check, 30)) << i;
    // Row 0 alone has the prefix "FV", which gives the letter E; the others are looked up under A.
    const std::string key = (i == 0 ? "E" : "A") + digits(700 + i, 6);
    if (cases[i].value) {
      ASSERT_EQ(by_invoice.count(key), 1u) << i;
      EXPECT_EQ(by_invoice.at(key).num(fs::VLR(1)).str(), cases[i].value) << i;
    } else {
      EXPECT_EQ(by_invoice.count(key), 0u) << i;
    }
  }
  EXPECT_EQ(by_invoice.at("A000702").str(fs::TARIF), "T1");  // priced
  EXPECT_EQ(by_invoice.at("A000705").str(fs::TARIF), "  ");  // its own amount
}

TEST_F(HeaderImport, RunsAtOnceOnOneLotNeverShareANumber) {
  // One file: the second run waits for the first and finds its mark.
  std::vector<std::string> lines;
  // All fifteen lines are capitation invoices with different numbers, 900 to 914, so each must
  // draw a voucher number of its own.
  for (int i = 0; i < 15; ++i) lines.push_back(header_line({{2, digits(900 + i, 6)}, {12, "2"}}));
  write_flat(kFolder + "EncabezadoFE20210921.csv", lines);
  // Each thread writes its own response, and both are read only after the joins, so the test
  // itself needs no lock.
  Response ra, rb;
  std::thread a([&] { ra = import("bill-header-import-auto"); });
  std::thread b([&] { rb = import("bill-header-import-auto"); });
  a.join();
  b.join();
  // Counts the answers that are not error pages. Which thread gets in first is not fixed, so the
  // test asks for exactly one load and not for a particular one.
  int loaded = !error_page(ra.body).parsed + !error_page(rb.body).parsed;
  EXPECT_EQ(loaded, 1);
  // A set drops repeats; fifteen keys from fifteen vouchers show that no number was given twice.
  std::set<std::string> keys;
  std::vector<Record> v = records_in(kVouchers, rec::FACTURA_SERVICIOS);
  for (const Record& r : v) keys.insert(r.str(fs::LLAVE));
  EXPECT_EQ(v.size(), 15u);
  EXPECT_EQ(keys.size(), 15u);
}

TEST_F(HeaderImport, AMissingFileAndAMissingThirdPartyFile) {
  // Status 35 is the COBOL file status for opening a file that does not exist; the page carries
  // the path of the flat file.
  remove_file(kFolder + "EncabezadoFE20210921.csv");
  expect_error(import("bill-header-import-auto"), "35", kFolder + "EncabezadoFE20210921.csv",
               "bill-header-import-first");
  // The flat file must exist now, or the request would stop at it and never reach the third-party
  // file. It can be empty, since opening the masters does not wait for a line.
  write_flat(kFolder + "EncabezadoFE20210921.csv", {});
  remove_file(kParties);
  Response r = import("bill-header-import-auto");
  ErrorPage e = error_page(r.body);
  EXPECT_EQ(e.statuscode, "35");
  // The suffix "-TER" tells this failure from that of the flat file, which has the same status and
  // the same program name without it.
  EXPECT_EQ(e.programa_id, "bill-header-import-first-TER");
}

class HeaderImportOnTheFirst : public HeaderImport {
 public:
  // On 1 March 2021 the day before is 28 February. Subtracting one from the day of the month would
  // give day zero, so this clock makes the step across a month's end visible.
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20210301080000"}}}); }
};

TEST_F(HeaderImportOnTheFirst, ReadsTheLastDayOfTheMonthBefore) {
  write_flat(kFolder + "EncabezadoFE20210228.csv", {});
  // An empty file still answers its closing entry, which shows that the file was found and read.
  EXPECT_EQ(list(import("bill-header-import-auto")).size(), 1u);
}

TEST_F(HeaderImport, TheSecondInstallationsFixedFile) {
  Record old(rec::ARCHIVO_NUMERACION);
  old.initialize();
  old.put(nu::LLAVE, "F000123");
  old.put(nu::MARCA, "M");
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(old.bytes())});
  // A decoy for the dated import. Were it read here, invoice 000999 would appear as a third
  // header.
  write_flat(kFolder + "EncabezadoFE20210921.csv", {header_line({{2, "000999"}})});
  // This module keeps other rules than the dated one: "FV" gives the letter F instead of E, "SOAT"
  // leaves no mark, and field 12 with "2" posts no voucher. Both lines share the number 000123, so
  // the letter alone keeps them apart.
  write_flat(kFolder + "Encabezado.csv",
             {header_line({{1, "FV"}, {2, "000123"}, {12, "2"}, {13, "0"}}),
              header_line({{1, "AB"}, {2, "000123"}, {10, "SOAT"}})});
  json l = list(import("bill-header-import"));
  ASSERT_EQ(l.size(), 3u) << l.dump();
  EXPECT_EQ(l[0]["ERRORCAPITA"], std::string(30, ' '));
  auto h = headers();
  EXPECT_EQ(h.size(), 2u);  // the dated file is not read
  // The "M" put there before the import is overwritten with a blank.
  EXPECT_EQ(h.at("F000123").str(nu::MARCA), " ");
  EXPECT_EQ(h.at("A000123").str(nu::MARCA), " ");
  EXPECT_EQ(h.at("A000123").str(nu::CONVENIO_NUM), "01");
  EXPECT_TRUE(records_in(kVouchers, rec::FACTURA_SERVICIOS).empty());
  // The fixed file is read again by the next request: no mark.
  EXPECT_EQ(list(import("bill-header-import")).size(), 3u);
}

// One header file imported by several clerks at the same moment: the
// imports run one after the other; the fixed file is read again by each
// (every one answers its list, each header stored once), the dated file is
// loaded by the first and refused as loaded to the others.
TEST_F(HeaderImport, OneFileImportedAtOnceAnswersAsImportedInTurn) {
  for (const char* module : {"bill-header-import", "bill-header-import-auto"}) {
    // The module is a plain character pointer, so it is turned into a string first; comparing it
    // directly would compare addresses.
    const std::string file = std::string(module) == "bill-header-import" ? "Encabezado.csv" : "EncabezadoFE20210921.csv";
    // Returns everything to the starting state and writes the file again. Without this a mark or
    // headers left by one run would change the answers of the next.
    auto lay = [&] {
      SetUp();
      std::vector<std::string> lines;
      for (int i = 0; i < 150; ++i) lines.push_back(header_line({{2, digits(2000 + i, 6)}}));
      write_flat(kFolder + file, lines);
    };
    // Headers and vouchers are joined in a fixed order into one list, so a single comparison
    // covers both files.
    auto stored = [] {
      std::vector<std::string> all = records_of(kHeaders, rec::ARCHIVO_NUMERACION);
      append(all, records_of(kVouchers, rec::FACTURA_SERVICIOS));
      return all;
    };
    // One clerk alone is the plain case; two and four make the imports wait for each other.
    for (int n : {1, 2, 4})
      expect_at_once_as_in_turn(host(), module, {{"datosh", datosh({kCompany, "\\CONTROL\\"})}}, n, lay, stored);
    // The lines are numbered 002000 to 002149. Each is stored once, however many clerks sent the
    // file last.
    EXPECT_EQ(headers().size(), 150u) << module;
  }
}

// ---- the first version ------------------------------------------------------

TEST_F(HeaderImport, TheFirstVersionsScannerAndHeader) {
  put_record(kParties, rec::ARCHIVO_TERCEROS, party(900123456, "PAGADOR PRIMERO", "07").bytes());
  put_record(kParties, rec::ARCHIVO_TERCEROS, party(12345678, "OTRO", "08").bytes());
  // This layout differs from the later one: the payer's number has dots and a check digit, the
  // date runs day, month, year, and the amount uses dots for thousands.
  const std::string first = "X,123456,900.123.456-7,,ABC1234,Paciente Uno,Consulta externa,N,03-12-2020,a,b,c,d,e,$1.500.000,z";
  // The same line with semicolons, and below with an opening quote. Its number becomes 123457, so
  // that it gives a header of its own instead of rewriting the first.
  std::string semis = first;
  std::replace(semis.begin(), semis.end(), ',', ';');
  // The first "123456" in the line is the invoice number; the payer's digits are split by dots and
  // cannot match.
  semis.replace(semis.find("123456"), 6, "123457");
  write_flat("C:\\ZELTRIO\\PLANOS\\EncabezadoFE.csv",
             {first, "\"" + semis,
              "X,000000,900123456-7,,R,N,O,N,03-12-2020,", "X,000200,12345678-9,,R,N,O,N,29-02-2020,",
              "X,000201,12345678-9,,R,N,O,N,2020-12-03,", "X,000202,12345678-9,,R,N,O,N,31/12/2020,",
              "X,000203,55555,,R,N,O,N,01-01-2021,", "X,000204,12345678-9,,R,N"});
  // The second value names no folder, and the file is still found: this module does not take the
  // flat file's place from it.
  json l = list(call("bill-header-import-first", datosh({kCompany, "ANY"})));
  ASSERT_EQ(l.size(), 9u) << l.dump();
  EXPECT_EQ(l[0]["NITENT"], "900123456 ");
  EXPECT_EQ(l[0]["FECHAFACT"], "0301202020  ");
  EXPECT_EQ(l[0]["ERROR"], std::string(30, ' '));
  EXPECT_EQ(l[1]["ERROR"], std::string(30, ' '));  // semicolons and quotes read alike
  // The expected texts for the third line onwards. 29 February 2020 is refused although it
  // existed, the year-first date is refused, and slashes are accepted. The last line breaks off
  // before its date and is answered as a wrong date.
  const char* errors[] = {"NUMERO DE FACTURA EN CERO", "ERROR EN FECHA DE FACTURA", "ERROR EN FECHA DE FACTURA", "",
                          "ERROR EN NIT TERCERO", "ERROR EN FECHA DE FACTURA"};
  // The offset of 2 skips the two good lines checked above.
  for (size_t i = 0; i < std::size(errors); ++i) EXPECT_EQ(l[i + 2]["ERROR"], fit(errors[i], 30)) << i;
  auto h = headers();
  const Record& a = h.at("A123456");
  EXPECT_EQ(a.str(nu::NIT_NUM), "0900123456");
  EXPECT_EQ(a.str(nu::CONVENIO_NUM), "07");
  EXPECT_EQ(a.str(nu::PACIENTE_NUM), fit("PACIENTE UNO", 40));
  // Fourteen digits and a blank here, where the later import stores fifteen digits.
  EXPECT_EQ(a.str(nu::IDPAC_NUM), "00000000000001 ");
  EXPECT_EQ(a.str(nu::FECHA_ING), "20201203");
  EXPECT_EQ(a.get(at(939, 20)), fit("ABC1234", 20));
  EXPECT_EQ(a.get(at(1908, 6)), "202012");
  // The dots are dropped as thousands marks, so "$1.500.000" is 1,500,000.00 and not 1.50.
  EXPECT_EQ(a.num(at(1914, 14, Kind::Signed, 2)), Decimal(150000000, 2));
  EXPECT_EQ(h.at("A000202").str(nu::NIT_NUM), "0012345678");
  // A line that ends before its fifteenth field: a zero amount, not blanks.
  EXPECT_EQ(h.at("A000202").get(at(1914, 14)), "0000000000000@");
  // Only 123456, 123457 and 000202 passed their checks.
  EXPECT_EQ(h.size(), 3u);
}

// ---- the detail variant ------------------------------------------------------

class DetailVariantImport : public HeaderImport {
 protected:
  // Lays the chain a detail line is priced through: the invoice's header names agreement "05", the
  // agreement names a table for the line's class, and that table holds the procedure. A test then
  // breaks a single link by changing a single field of its line.
  void SetUp() override {
    HeaderImport::SetUp();
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(nu::LLAVE, "P000003");
    h.put(nu::CONVENIO_NUM, "05");
    // Set as a number, it fills the field with leading zeros, and the voucher shows it as
    // "0800999888".
    h.set(nu::NIT_NUM, 800999888LL);
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {std::string(h.bytes())});
    Record a(rec::ARCHIVO_TARIFAS);
    a.initialize();
    a.put(rec::tarifas::COD, "05");
    // Each slot gets a different code, so the table on a voucher tells which slot was used: class
    // 3 takes slot 3 and class 7 takes slot 5.
    for (int n = 1; n <= 6; ++n) a.put(rec::tarifas::CODTABTAR(n), "V" + std::to_string(n));
    // Slot 3 is charged at 120 % and slot 5 at 100 %, so using the wrong one would change the
    // value.
    a.set(rec::tarifas::PORCTABTAR(3), Decimal(12000, 2));
    a.set(rec::tarifas::PORCTABTAR(5), Decimal(10000, 2));
    a.set(rec::tarifas::VLR_UNIDAD_CIRUJANO, Decimal(1000, 2));
    put_record(kAgreements, rec::ARCHIVO_TARIFAS, a.bytes());
    // Builds a table entry. The key joins table, class and procedure, as "V3", "3" and "890201";
    // the form decides how the amount is used, and the amount comes in hundredths.
    auto entry = [](std::string key, char form, long long cents, std::string inc) {
      Record t(rec::ARCHIVO_TABLAS);
      t.initialize();
      t.put(rec::tablas::LLAVE, key);
      t.put(rec::tablas::FORMA_LIQ, std::string(1, form));
      t.set(rec::tablas::MONTO, Decimal(cents, 2));
      t.put(rec::tablas::INCREM, inc);
      return t;
    };
    // One entry for each form under test: form 1 multiplies by the agreement's unit value, form 3
    // takes the amount as it is, and form 4 multiplies by a daily wage.
    put_record(kTables, rec::ARCHIVO_TABLAS, entry("V33890201", '1', 125050, "0").bytes());
    put_record(kTables, rec::ARCHIVO_TABLAS, entry("V57890299", '3', 1234567, " ").bytes());
    put_record(kTables, rec::ARCHIVO_TABLAS, entry("V33890203", '4', 250, "9").bytes());
  }
  // The lines' professional, with no specialty of his own.
  static void lay_professional() {
    Record pro(rec::ARCHIVO_PROFESIONALES);
    pro.initialize();
    pro.set(rec::profesionales::IDENTIFICACION, 79111222LL);
    // The record is needed even without a specialty, because a line whose professional is not on
    // file is refused.
    put_record(company("\\CONTROL\\KQ-ARCHPROF.DAT"), rec::ARCHIVO_PROFESIONALES, pro.bytes());
  }
  // Returns the raw response, since the callers expect an error page as often as a list.
  static Response post() { return import("bill-detail-import-variant"); }
  static std::string variant(std::string date, std::string procedure = "890201", std::string cls = "3",
                             std::string invoice = "P3", std::string professional = "79111222") {
    // The first field is the patient's number despite its look: dollar sign, blank and decimals
    // are dropped, giving "000000001234567". "P3" is filled to the key "P000003", and the age 41
    // becomes "A041".
    return "$ 1234567.89," + professional + "," + date + ",A000,X,A,41,10," + invoice + "," + cls + ",02," + procedure;
  }
};

TEST_F(DetailVariantImport, OneVoucherALinePricedToWholePesos) {
  // The professional and the company's daily base (908526 / 30 = 30284.20).
  Record pro(rec::ARCHIVO_PROFESIONALES);
  pro.initialize();
  pro.set(rec::profesionales::IDENTIFICACION, 79111222LL);
  pro.put(at(77, 3), "385");
  put_record(company("\\CONTROL\\KQ-ARCHPROF.DAT"), rec::ARCHIVO_PROFESIONALES, pro.bytes());
  const std::string usuarios = company("\\CONTROL\\KQ-ARCHUSU.DAT");
  std::vector<Record> firms = records_in(usuarios, rec::ARCHIVO_USUARIOS);
  // Stops the test here if there is no company record, since the next line takes the first one.
  ASSERT_FALSE(firms.empty());
  firms[0].set(rec::usuarios::SALARIO_MINIMO, 908526LL);
  put_record(usuarios, rec::ARCHIVO_USUARIOS, firms[0].bytes());
  // The first date has its month in lower case and is read all the same. The third line works out
  // as 2.50 x 30,284.20 = 75,710.50, which rounds up to 75,711; the 120 % of slot 3 is not applied
  // to form 4.
  write_flat(kFolder + "Detalle.csv", {variant("ene-05-2021"), variant("DIC-31-2020", "890299", "7"),
                                       variant("MAR-10-2021", "890203")});
  json l = json::parse(call("bill-detail-import-variant", datosh({kCompany, "\\CONTROL\\"})).body, nullptr, false);
  ASSERT_FALSE(l.is_discarded());
  json e = l["SALUD-PLANO"];
  ASSERT_EQ(e.size(), 4u) << e.dump();
  EXPECT_EQ(e[0]["FECHAFAC"], "20210105");
  EXPECT_EQ(e[0]["PACIENTE"], "000000001234567");
  EXPECT_EQ(e[0]["EDAD"], "A041");
  EXPECT_EQ(e[1]["FECHAFAC"], "20201231");  // every month name converts
  EXPECT_EQ(e[3]["NITENT"], "0000000000");
  std::map<std::string, Record> by_class;
  // The key is the service date, whatever the map's name says. The three dates differ, so no
  // voucher is dropped by emplace.
  for (const Record& r : records_in(kVouchers, rec::FACTURA_SERVICIOS)) by_class.emplace(r.str(fs::FECHA), r);
  ASSERT_EQ(by_class.size(), 3u);
  const Record& a = by_class.at("20210105");
  EXPECT_EQ(a.str(fs::LLAVE), "013000001");
  EXPECT_EQ(a.num(fs::VLR(1)), Decimal(1500600, 2));  // 1,250.50 x 10.00 = 12,505.00 at 120 %
  EXPECT_EQ(a.str(fs::FACTURA), "P000003");
  EXPECT_EQ(a.str(fs::NIT), "0800999888");
  EXPECT_EQ(a.str(fs::ESPEC_ELAB), "385");
  EXPECT_EQ(a.str(fs::TARIF), "V3");
  EXPECT_EQ(a.str(fs::COD_DIAG_ESTAD(1)), "A000");
  EXPECT_EQ(by_class.at("20201231").num(fs::VLR(1)), Decimal(1234600, 2));  // 12,345.67 to whole pesos
  EXPECT_EQ(by_class.at("20201231").str(fs::TARIF), "V5");
  // Form 4 with a zero minimum wage: the company's daily base, 2.50 x 30,284.20.
  EXPECT_EQ(by_class.at("20210310").num(fs::VLR(1)), Decimal(7571100, 2));
}

TEST_F(DetailVariantImport, TheFirstFailingLineEndsTheRequest) {
  lay_professional();
  // Each second line fails at a different step: the month's name, the invoice's header, the
  // professional, the price table. The error page gives the value that was not found, already
  // filled to its key's width, and the place where it was looked for.
  struct Case {
    std::string line;
    const char* code;
    std::string text;
    const char* detail;
  } cases[] = {
      {variant("XYZ-05-2021"), "KQ-1", "XYZ-05-2021", "FECHA-SERVICIO"},
      {variant("ENE-05-2021", "890201", "3", "Q9"), "KQ-1", "Q000009", "ARCHIVO-NUMERACION"},
      {variant("ENE-05-2021", "890201", "3", "P3", "987654321"), "KQ-1", "0987654321", "ARCHIVO-PROFESIONALES"},
      {variant("ENE-05-2021", "999999"), "KQ-1", "999999", "ARCHIVO-TABLA"},
  };
  for (const Case& c : cases) {
    // Emptied before each case, so that the single voucher counted below comes from this case's
    // own first line.
    write_records(kVouchers, rec::FACTURA_SERVICIOS, {});
    std::filesystem::remove(local(kFolder + "Detalle.csv.CARGADO"));  // each case a load from nothing
    // The good line comes first on purpose: its voucher shows that a later refusal does not undo
    // the lines already posted.
    write_flat(kFolder + "Detalle.csv", {variant("ENE-05-2021"), c.line});
    expect_error(call("bill-detail-import-variant", datosh({kCompany, "\\CONTROL\\"})), c.code, c.text, c.detail);
    EXPECT_EQ(records_in(kVouchers, rec::FACTURA_SERVICIOS).size(), 1u) << c.line;  // the line before it stays
  }
}

// The same "Detalle.csv" posted twice: the first load marks it with the
// digest of its lines, the second is refused with the mark to remove and
// writes nothing; a line changed under the same name loads, and removing
// the mark loads the same lines again.
TEST_F(DetailVariantImport, TheSameLinesPostedAgainAreRefusedUntilTheMarkIsRemoved) {
  lay_professional();
  const std::string file = kFolder + "Detalle.csv", mark = file + ".CARGADO";
  const std::string journal = company("\\CONTROL\\KQ-ARCHMOV.DAT");
  // The vouchers of invoice P000003 and the sum of their values.
  auto invoice = [] {
    // Count and sum together catch both a voucher written twice and one written with another
    // value.
    std::pair<size_t, Decimal> held{0, Decimal(0, 2)};
    for (const Record& v : records_in(kVouchers, rec::FACTURA_SERVICIOS))
      if (v.str(fs::FACTURA) == "P000003") held = {held.first + 1, held.second + v.num(fs::VLR(1))};
    return held;
  };

  write_flat(file, {variant("ENE-05-2021"), variant("DIC-31-2020", "890299", "7")});
  Response first = post();
  ASSERT_FALSE(error_page(first.body).parsed) << first.body.substr(0, 300);
  EXPECT_EQ(invoice(), std::make_pair(size_t{2}, Decimal(2735200, 2)));  // 15,006.00 and 12,346.00
  // Read before the second post, to show later that a refusal leaves the mark as it was.
  const std::vector<std::string> laid = lines_of_file(mark);

  // Posted again: refused, naming the mark to remove; nothing written.
  const std::vector<std::string> vouchers = records_of(kVouchers, rec::FACTURA_SERVICIOS);
  // The counters are compared as well as the vouchers: a number drawn and then not used would
  // leave the vouchers equal but a gap in the series.
  const std::vector<std::string> counters = records_of(journal, rec::MOVIMIENTO_DIARIO);
  expect_error(post(), "KQ-2", "PLANO YA CARGADO EL 20210922 101500; PARA CARGARLO DE NUEVO BORRE " + mark,
               "bill-detail-import");
  EXPECT_EQ(invoice(), std::make_pair(size_t{2}, Decimal(2735200, 2)));
  EXPECT_TRUE(records_of(kVouchers, rec::FACTURA_SERVICIOS) == vouchers) << "the vouchers changed";
  EXPECT_TRUE(records_of(journal, rec::MOVIMIENTO_DIARIO) == counters) << "the series' counters changed";
  ASSERT_EQ(laid.size(), 1u);
  // The mark starts with the word, date and time of the load; the digest of the lines follows.
  EXPECT_TRUE(laid[0].starts_with("CARGADO 20210922 101500 ")) << laid[0];
  EXPECT_EQ(lines_of_file(mark), laid);

  // A line changed: the file loads, its mark replaced; posted again, refused.
  write_flat(file, {variant("ENE-06-2021"), variant("DIC-31-2020", "890299", "7")});
  Response changed = post();
  ASSERT_FALSE(error_page(changed.body).parsed) << changed.body.substr(0, 300);
  // Both lines are posted again, the unchanged one too: 27,352.00 twice is 54,704.00. The
  // comparison is made on the file as a whole, not on single lines.
  EXPECT_EQ(invoice(), std::make_pair(size_t{4}, Decimal(5470400, 2)));
  ASSERT_EQ(lines_of_file(mark).size(), 1u);
  // The clock does not move in this suite, so it is the digest that makes the new mark differ.
  EXPECT_NE(lines_of_file(mark), laid);
  EXPECT_TRUE(error_page(post().body).parsed);
  EXPECT_EQ(invoice().first, 4u);

  // The way out: the mark removed, the same lines load again.
  ASSERT_TRUE(std::filesystem::remove(local(mark)));
  Response again = post();
  ASSERT_FALSE(error_page(again.body).parsed) << again.body.substr(0, 300);
  // A third load of two lines. Nothing compares these lines with the vouchers on file, so removing
  // the mark really does post them once more.
  EXPECT_EQ(invoice().first, 6u);
  EXPECT_EQ(lines_of_file(mark).size(), 1u);
}

// A line refused after the lines before it were stored: the count of those
// lines is committed with them, so the file mended and posted again stores
// only the rest, once, and is then marked loaded.  A file whose first lines
// are no longer those stored is refused and writes nothing.
TEST_F(DetailVariantImport, TheFilePostedAgainAfterARefusedLineStoresTheRestOnce) {
  lay_professional();
  const std::string file = kFolder + "Detalle.csv", mark = file + ".CARGADO";
  const std::string journal = company("\\CONTROL\\KQ-ARCHMOV.DAT");
  // The vouchers as "key invoice date", in key order.
  auto vouchers = [] {
    // Plain strings make a failed comparison readable and check number, invoice and date in one
    // go.
    std::vector<std::string> out;
    for (const Record& v : records_in(kVouchers, rec::FACTURA_SERVICIOS))
      out.push_back(v.str(fs::LLAVE) + " " + v.str(fs::FACTURA) + " " + v.str(fs::FECHA));
    return out;
  };
  // The classes 3, 7 and 3 draw from two series, so the third line must later take number 2 of
  // series 3.
  const std::vector<std::string> lines = {variant("ENE-05-2021"), variant("DIC-31-2020", "890299", "7"),
                                          variant("FEB-02-2021", "890201", "3", "P9")};
  write_flat(file, lines);

  // Invoice P000009 has no header: refused at the third line, the first two stored.
  expect_error(post(), "KQ-1", "P000009", "ARCHIVO-NUMERACION");
  // Each series starts at 1 on its own, so both vouchers end in 000001.
  const std::vector<std::string> two = {"013000001 P000003 20210105", "017000001 P000003 20201231"};
  EXPECT_EQ(vouchers(), two);
  ASSERT_EQ(lines_of_file(mark).size(), 1u);
  // A load cut short leaves "CARGANDO" in place of "CARGADO". That word lets the next post go on
  // from where this one stopped instead of being refused.
  EXPECT_EQ(lines_of_file(mark)[0], "CARGANDO 20210922 101500") << "not a loaded file";

  // Another file under the name, its first line changed: refused, nothing written.
  const std::vector<std::string> counters = records_of(journal, rec::MOVIMIENTO_DIARIO);
  // The changed line is one of the two already stored, so skipping two lines would leave out
  // something never posted. The count alone would not show this; the stored lines themselves must
  // match.
  write_flat(file, {variant("ENE-06-2021"), lines[1], lines[2]});
  expect_error(post(), "KQ-2",
               "PLANO CAMBIADO, YA CARGADAS 2 LINEAS EL 20210922 101500; PARA CARGARLO DE NUEVO BORRE " + mark,
               "bill-detail-import");
  EXPECT_EQ(vouchers(), two);
  EXPECT_TRUE(records_of(journal, rec::MOVIMIENTO_DIARIO) == counters) << "the series' counters changed";

  // The header laid and the same file posted again: the third line once.
  Record h(rec::ARCHIVO_NUMERACION);
  // Supplies what the third line lacked, with the same agreement as the other invoice so that its
  // price is found too.
  h.initialize();
  h.put(nu::LLAVE, "P000009");
  h.put(nu::CONVENIO_NUM, "05");
  h.set(nu::NIT_NUM, 800999888LL);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  write_flat(file, lines);
  Response rerun = post();
  ASSERT_FALSE(error_page(rerun.body).parsed) << rerun.body.substr(0, 300);
  json e = json::parse(rerun.body, nullptr, false)["SALUD-PLANO"];
  ASSERT_EQ(e.size(), 2u) << e.dump();  // the voucher it wrote and the closing entry
  EXPECT_EQ(e[0]["FECHAFAC"], "20210202");
  // The third line takes 013000002, directly after the first of its series, so neither the refusal
  // nor the rejected file used up a number. In key order it stands before the voucher of series 7.
  EXPECT_EQ(vouchers(), (std::vector<std::string>{"013000001 P000003 20210105", "013000002 P000009 20210202",
                                                  "017000001 P000003 20201231"}));
  ASSERT_EQ(lines_of_file(mark).size(), 1u);
  EXPECT_TRUE(lines_of_file(mark)[0].starts_with("CARGADO 20210922 101500 ")) << lines_of_file(mark)[0];

  // Loaded: posted once more, refused, nothing written.
  expect_error(post(), "KQ-2", "PLANO YA CARGADO EL 20210922 101500; PARA CARGARLO DE NUEVO BORRE " + mark,
               "bill-detail-import");
  EXPECT_EQ(vouchers().size(), 3u);
}

// ---- the procedure lookup of the capitation voucher --------------------------

TEST_F(HeaderImport, AMissingCapitationProcedureIsAnswered) {
  // Rewrites the catalogue without the capitation procedure. The records are copied out as bytes,
  // because the list being read ends with the loop.
  std::vector<std::string> keep;
  for (const Record& r : records_in(kProcedures, rec::ARCHIVO_CUPS))
    if (r.str(rec::cups::LLAVE) != fit("XXCAPI", 12)) keep.emplace_back(r.bytes());
  write_records(kProcedures, rec::ARCHIVO_CUPS, keep);
  // The date would fail the voucher's own check, yet the answer names the procedure: the later
  // message replaces the earlier one.
  write_flat(kFolder + "EncabezadoFE20210921.csv", {header_line({{12, "2"}, {8, "1994-12-31"}})});
  json l = list(import("bill-header-import-auto"));
  ASSERT_EQ(l.size(), 2u) << l.dump();
  EXPECT_EQ(l[0]["ERRORCAPITA"], fit("NO EXISTE CODIGO CUPS", 30));  // the lookup runs after the date check
  EXPECT_TRUE(records_in(kVouchers, rec::FACTURA_SERVICIOS).empty());
}

class HeaderImportFallbackCode : public HeaderImport {
 public:
  static void SetUpTestSuite() {
    // The setting is fixed when the demo starts, so this case needs a suite of its own. The clock
    // is repeated because this function replaces the one of the base fixture.
    start_demo({.settings = {{"test-clock", "20210922101500"}, {"fallback-code-nit", "900123456"}}});
  }
};

TEST_F(HeaderImportFallbackCode, TheFallbackCompanyPostsCode99996) {
  // The procedure is taken out as in the test before; without the setting this line would be
  // answered "NO EXISTE CODIGO CUPS".
  std::vector<std::string> keep;
  for (const Record& r : records_in(kProcedures, rec::ARCHIVO_CUPS))
    if (r.str(rec::cups::LLAVE) != fit("XXCAPI", 12)) keep.emplace_back(r.bytes());
  write_records(kProcedures, rec::ARCHIVO_CUPS, keep);
  write_flat(kFolder + "EncabezadoFE20210921.csv", {header_line({{12, "2"}})});
  json l = list(import("bill-header-import-auto"));
  ASSERT_EQ(l.size(), 2u) << l.dump();
  EXPECT_EQ(l[0]["ERRORCAPITA"], std::string(30, ' '));
  std::vector<Record> v = records_in(kVouchers, rec::FACTURA_SERVICIOS);
  ASSERT_EQ(v.size(), 1u);
  // The code on the voucher changes to 99996 behind the same "XX", and the line is posted without
  // a message.
  EXPECT_EQ(v[0].get(at(62, 17)), fit("XX99996", 17));
}

class HeaderImportLookupExempt : public HeaderImport {
 public:
  static void SetUpTestSuite() {
    // Differs from the fallback suite only in the setting's name, so the two exceptions can be
    // told apart: this one keeps the code and waives the lookups.
    start_demo({.settings = {{"test-clock", "20210922101500"}, {"lookup-exempt-nit", "900123456"}}});
  }
};

TEST_F(HeaderImportLookupExempt, TheExemptCompanyPostsAZeroValueWithoutATariffEntry) {
  std::vector<std::string> keep;
  for (const Record& r : records_in(kProcedures, rec::ARCHIVO_CUPS))
    if (r.str(rec::cups::LLAVE) != fit("XXCAPI", 12)) keep.emplace_back(r.bytes());
  write_records(kProcedures, rec::ARCHIVO_CUPS, keep);
  // An agreement with its code and nothing else: no slot names a table, so there is nothing to
  // price from.
  Record a(rec::ARCHIVO_TARIFAS);
  a.initialize();
  a.put(rec::tarifas::COD, "01");
  put_record(kAgreements, rec::ARCHIVO_TARIFAS, a.bytes());
  // The zero amount matters: with an amount of its own the line would never ask for a price, and
  // the exemption from the tariff would not be reached.
  write_flat(kFolder + "EncabezadoFE20210921.csv", {header_line({{12, "2"}, {14, "0"}})});
  json l = list(import("bill-header-import-auto"));
  ASSERT_EQ(l.size(), 2u) << l.dump();
  EXPECT_EQ(l[0]["ERRORCAPITA"], std::string(30, ' '));
  std::vector<Record> v = records_in(kVouchers, rec::FACTURA_SERVICIOS);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].get(at(62, 17)), fit("XXCAPI", 17));
  // The voucher is written with value zero, where another company would get a message and no
  // voucher.
  EXPECT_TRUE(v[0].num(fs::VLR(1)).is_zero());
}

}  // namespace
}  // namespace ips::test
