// einvoice-items-prepare over HTTP on the demo root: the items of the
// vouchers of a period and prefix in the work file (drugs with their
// article, classification and VAT rate, services with their tariff or
// procedure description, surgery fees, room and instruments), merged lines,
// the voucher amounts on the first item only, the invoice keys answered, the
// work file's name, and the error answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "vouchers/voucher_file.h"
#include "platform/files/file_claim.h"
#include "records/archivo-atc.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-cups.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-fe-items.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/billed_voucher_support.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/tariff_support.h"

namespace ips::test {
namespace {

using namespace billed;
namespace fs = rec::factura_servicios;
namespace w = rec::temporal_fe_items;
namespace n = rec::numeracion;

// The work file is named by the four-character operator code and the time of day. OPER with the
// suite's clock at 12:00:00 gives OPER120000.TEM, so a test that changes the clock setting or the
// default operator must change this name too.
const std::string kWorkName = "C:\\ZELTRIO\\TEMP\\OPER120000.TEM";
// The id under which the preparation answers its list. Its TEMP error page carries the same id
// with "-TEMP35" after it.
constexpr const char* kId = "e-bill-data-prep";

// Lays the fields that the preparation copies into the items over billed_voucher. The default date
// lies inside prepare()'s default period, so a voucher is taken unless a test moves its date or
// gives its invoice another prefix. The third digit of the key is the voucher's class: 010000901
// is of class 0, 013000904 of class 3.
Record voucher(std::string_view key, std::string_view invoice, std::string_view date = "20310310",
               std::string_view patient = "1012345678") {
  Record v = billed_voucher(key, invoice, date, patient);
  v.put(fs::HORA_ELAB, "0930");
  v.put(fs::COSTO, "C001");
  v.put(fs::NRO_AUTOR_ELAB, "AUT-0001");
  return v;
}

// Each test starts from the same master records: one patient, one invoice header, an agreement, a
// catalogue procedure, an article with its classification, and the company's VAT rates. The codes
// in these records refer to each other, so changing one means changing its partners and the
// expected items.
class EInvoiceItems : public ListingDemoTest {
 public:
  // The clock stands still for the whole suite. Without that the work file names could not be
  // written out as constants, and two requests could not be relied on to fall in the same second.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20310315120000"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    // The fifteen-digit form of the voucher helper's default patient 1012345678. The items give
    // the patient's code in this form.
    p.put(rec::pacientes::COD, "000001012345678");
    // The brace must not reach the item: the drug test expects the surname as plain GOMEZ.
    p.put(rec::pacientes::_1ER_APEL, "GOMEZ{");
    // Two given names, of which the item keeps just the first: nine characters cut from the whole
    // text would read "JUANITO C", while "JUANITO" and two blanks are expected.
    p.put(rec::pacientes::_1ER_NOM, "JUANITO CARLOS");
    p.put(rec::pacientes::SEXO, "M");
    put_record(demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, p.bytes());
    // The invoice's agreement gives table "T<class>" to each class.
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "W000900");
    h.put(n::CONVENIO_NUM, "ZZ");
    // Reaches the items when the voucher has no authorization of its own, as the service test
    // shows. The eight-character field then holds its start, "HEADER-A".
    h.put(n::NROAUTORI_NUM, "HEADER-AUTH-123");
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    put_agreement_zz("ALT902210", 700LL, "ALT890201");  // group 07 in the surgery entry
    Record c(rec::ARCHIVO_CUPS);
    c.initialize();
    // A procedure that the agreement's table does not price, so a line with it must take its
    // description from here. The text is longer than the 30 characters the item keeps, which makes
    // the cut visible.
    c.put(rec::cups::LLAVE, "903801");
    c.put(rec::cups::DESCRIP, "GLICEMIA EN AYUNAS SEGUN CATALOGO DE PROCEDIMIENTOS");
    put_record(demo::Writer::data(rec::ARCHIVO_CUPS.default_name), rec::ARCHIVO_CUPS, c.bytes());
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    // Group, number and class together form the 17-character code of a voucher line: PO,
    // 0000000000123 and AA make PO0000000000123AA. They must stay in step with the lines the tests
    // write.
    a.put(rec::maesart::ART_TIPO, "0");
    a.put(rec::maesart::ART_GRUPO, "PO");
    a.put(rec::maesart::ART_NUMERO, "0000000000123");
    a.put(rec::maesart::ART_CLASE, "AA");
    a.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG TABLETA");
    // The classification code sits after the first four characters of the reference: XXXXN02BE01
    // leads to the record N02BE01 written below.
    a.put(rec::maesart::ART_REFERENCIA, "XXXXN02BE01    ");
    // This is a tax class and not a rate. Class 1 selects TARIFA_IVA(1) of the company, set to 19
    // below, which is what the item shows.
    a.put(rec::maesart::ART_IVA, "1");
    put_record(demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, a.bytes());
    Record x(rec::ARCHIVO_ATC);
    x.initialize();
    x.put(rec::atc::CODIGO, "N02BE01");
    // Nineteen characters, of which the item keeps the first fifteen, CLASIF-ATC-0001.
    x.put(rec::atc::CONCENTRADO, "CLASIF-ATC-0001-MAS");
    put_record(demo::Writer::data(rec::ARCHIVO_ATC.default_name), rec::ARCHIVO_ATC, x.bytes());
    // The company's VAT rates of the tax classes 1 to 3.
    const std::string companies = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
    // The company file is read whole, its first record changed and all records written back, so
    // the other fields and records of the demo root stay as they were.
    std::vector<std::string> all = records_of(companies, rec::ARCHIVO_USUARIOS);
    // Stops here on an empty file, before all[0] is read below.
    ASSERT_FALSE(all.empty());
    Record co(rec::ARCHIVO_USUARIOS);
    co.assign(all[0]);
    co.set(rec::usuarios::TARIFA_IVA(1), 19);
    co.set(rec::usuarios::TARIFA_IVA(2), 5);
    co.set(rec::usuarios::TARIFA_IVA(3), 8);
    all[0] = std::string(co.bytes());
    write_records(companies, rec::ARCHIVO_USUARIOS, all);
  }

  // The defaults take March 2031, prefix W and operator OPER. The fields are told apart by
  // position alone, so their order in datosh must stay as it is.
  static Response prepare(std::string_view mode = "2", std::string_view prefix = "W",
                          std::string_view from = "20310301", std::string_view to = "20310331",
                          std::string_view op = "OPER") {
    return call("einvoice-items-prepare", datosh({kSession, kCompany, "01", mode, prefix, "N", from, to, op}));
  }
  // Trailing blanks are cut from each line, so the expected lines are written without padding.
  // Blanks inside a line, as in the padded file name, stay and are compared.
  static std::vector<std::string> answer(const Response& r) {
    std::vector<std::string> out;
    for (const std::string& l : list_lines(r, kId)) out.emplace_back(rtrim(l));
    return out;
  }
  // Reads the work file back in the order it was written. Tests that do not mean to check that
  // order sort the result or look an item up by its code.
  static std::vector<Record> items(std::string_view name = kWorkName) {
    std::vector<Record> out;
    for (const std::string& raw : records_of(name, rec::ARCHIVO_TEMPORAL_FE_ITEMS)) {
      Record r(rec::ARCHIVO_TEMPORAL_FE_ITEMS);
      r.assign(raw);
      out.push_back(r);
    }
    return out;
  }
  // The answer gives the name with slashes, because a backslash would start an escape inside a
  // JSON string, and pads it to 35 characters. The text before the name is 13 characters long,
  // hence the substr(13, 35) with which later tests cut it out.
  static std::string opening(std::string_view name = kWorkName) {
    std::string slashed(name);
    for (char& c : slashed)
      if (c == '\\') c = '/';
    return "{\"TEMPORAL\":\"" + fit(slashed, 35) + "\",\"FACTURAS\":[";
  }
  // Each key ends in a comma because the list closes with an entry of seven blanks, which has
  // none.
  static std::string key_line(std::string_view key) { return "{\"LLAVE\":\"" + std::string(key) + "\"},"; }
};

// Four lines become two items. The lines of the known article add up to 2.00 + 1.50 = 3.50 and, in
// whole pesos, 10000 + 5000 = 15000; the unknown article stays an item of its own.
TEST_F(EInvoiceItems, DrugLinesMergeAndCarryTheirArticleClassificationAndRate) {
  Record v = voucher("010000901", "W000900");
  line(v, 1, "PO0000000000123AA", 200, 1000050);  // 10000.50
  line(v, 2, "PO0000000000123AA", 150, 500000);
  line(v, 3, "NP0000000000999AA", 100, 300000);  // no such article
  line(v, 4, "PO0000000000123AA", 100, 0);       // no value: not taken
  v.set(fs::COPAGO_ESTIM, 3500);
  v.put(fs::TIPO_COPAGO, "1");
  // This is 1900.99, with cents so that the item's 1900 shows that they are dropped and not
  // rounded.
  v.set(fs::VLR_IVA, Decimal(190099, 2));
  put_voucher(v);

  // The key comes twice although the voucher gives two items from three lines of value. A voucher
  // with items is answered twice however many it has, and one without items once, as the period
  // test shows.
  EXPECT_EQ(answer(prepare()), (std::vector<std::string>{opening(), key_line("W000900"), key_line("W000900"),
                                                          "{\"LLAVE\":\"       \"}", "]}"}));
  std::vector<Record> recs = items();
  ASSERT_EQ(recs.size(), 2u);
  // In key order: the article's description before "MEDICAMENTOS".
  const Record& first = recs[0];
  const Record& missing = recs[1];
  // The three fields are joined and compared as one text: voucher 010000901, date 20310310, time
  // 0930.
  EXPECT_EQ(first.str(w::COMPROBANTE) + first.str(w::FECHA) + first.str(w::HORA_MINUTO), "010000901203103100930");
  EXPECT_EQ(first.str(w::PACIENTE), fit("GOMEZ", 16) + "JUANITO  ");
  EXPECT_EQ(first.str(w::ID_IMPRESO), "     1,012,345,678");
  EXPECT_EQ(first.str(w::SERVICIO), "1");
  EXPECT_EQ(first.str(w::DESCRIPCION), fit("ACETAMINOFEN 500 MG TABLETA", 52));
  EXPECT_EQ(first.str(w::CODIGO), "PO0000000000123AA");
  EXPECT_EQ(first.num(w::CANTIDAD), Decimal(350, 2));
  EXPECT_EQ(first.num(w::VALOR), Decimal(1500000, 2));  // 10000 + 5000, whole pesos
  EXPECT_EQ(first.str(w::COD_PACI), "000001012345678");
  EXPECT_EQ(first.str(w::MEDICO), "0000001234");
  EXPECT_EQ(first.str(w::COPAGO), "0000003500");
  EXPECT_EQ(first.str(w::TIPO_COPAGO), "1");
  EXPECT_EQ(first.str(w::EDAD) + first.str(w::SEXO) + first.str(w::ESPEC), "A034M 320");
  EXPECT_EQ(first.str(w::AUTORIZ_8) + "|" + first.str(w::NRO_AUTOR), "AUT-0001|" + fit("AUT-0001", 20));
  EXPECT_EQ(first.num(w::IVA), Decimal::whole(1900));
  // The voucher's C001 is cut to the two characters the item has room for.
  EXPECT_EQ(first.str(w::COSTO), "C0");
  EXPECT_EQ(first.str(w::LOTE), std::string(15, ' '));
  EXPECT_EQ(first.str(w::PORC_IVA), "19");  // the company's rate of tax class 1
  EXPECT_EQ(first.str(w::ATC), fit("CLASIF-ATC-0001", 15));
  EXPECT_EQ(first.str(w::FACTURA), "W000900");
  // The missing article: its own code, "MEDICAMENTOS", no classification,
  // rate "00", and none of the voucher's amounts.
  EXPECT_EQ(missing.str(w::DESCRIPCION), fit("MEDICAMENTOS", 52));
  EXPECT_EQ(missing.str(w::CODIGO), "NP0000000000999AA");
  EXPECT_EQ(missing.str(w::ATC), std::string(15, ' '));
  EXPECT_EQ(missing.str(w::PORC_IVA), "00");
  EXPECT_EQ(missing.str(w::COPAGO), "0000000000");
  EXPECT_TRUE(missing.num(w::IVA).is_zero());
}

// Where a service line gets its description: first the agreement's table, then the procedure
// catalogue. The three lines cover a code in the table, one only in the catalogue, and a value of
// 0.40, which gives no item once the cents are gone.
TEST_F(EInvoiceItems, ServiceLinesTakeTheAgreementsTableOrTheCatalogue) {
  Record v = voucher("013000904", "W000900");
  v.put(fs::NRO_AUTOR_ELAB, "");  // the header lends its authorization
  line(v, 1, "902210", 100, 2000000);
  line(v, 2, "903801", 100, 1500000);  // not in the table: the catalogue
  line(v, 3, "999999", 100, 40);       // less than a peso: no item
  put_voucher(v);
  std::vector<std::string> lines = answer(prepare());
  // Opening, the voucher's key twice, the blank key and the closing: five lines, though two items
  // were written.
  ASSERT_EQ(lines.size(), 5u);
  std::vector<Record> recs = items();
  ASSERT_EQ(recs.size(), 2u);
  // The order of the two items is left open. The priced one is found by its code, and the next
  // line takes whichever record is left by comparing addresses, so both references must point into
  // recs.
  const Record& tariff = recs[1].str(w::CODIGO).substr(0, 6) == "902210" ? recs[1] : recs[0];
  const Record& catalogue = &tariff == &recs[0] ? recs[1] : recs[0];
  // A priced service carries the table's description in 40 characters and then the table's own
  // code in 12, which together fill the 52 of the field. The code billed, 902210, stays in
  // COD_PROD.
  EXPECT_EQ(tariff.str(w::DESCRIPCION), fit("HEMOGRAMA TARIFA", 40) + fit("ALT902210", 12));
  EXPECT_EQ(tariff.str(w::COD_PROD), fit("902210", 12));
  EXPECT_EQ(tariff.str(w::PORC_IVA), "00");
  EXPECT_EQ(tariff.str(w::NRO_AUTOR), fit("HEADER-AUTH-123", 20));
  EXPECT_EQ(tariff.str(w::AUTORIZ_8), "HEADER-A");
  EXPECT_EQ(catalogue.str(w::DESCRIPCION), fit("GLICEMIA EN AYUNAS SEGUN CATAL", 52));
  EXPECT_EQ(catalogue.num(w::VALOR), Decimal(1500000, 2));
}

TEST_F(EInvoiceItems, ASurgeryVoucherGivesItsFeesRoomAndInstruments) {
  Record v = voucher("011000905", "W000900");
  line(v, 1, "890201", 100, 0);
  line(v, 2, "", 0, 5000000);
  line(v, 3, "", 0, 0);  // no assistant
  line(v, 4, "", 0, 2000000);
  line(v, 5, "", 0, 100000);
  line(v, 6, "", 0, 800000);
  line(v, 7, "", 0, 0);  // no instruments
  // The doctor goes with the fee: 111 must appear on H.QX and 333 on ANES, while SALA and M.QX
  // have ten zeros in its place.
  v.set(fs::MED_CIR, 111LL);
  v.set(fs::MED_ANE, 333LL);
  put_voucher(v);
  answer(prepare());
  std::vector<std::string> concepts;
  for (const Record& r : items()) {
    // These are parts of the same 52-character description: 30 of text, 6 of group and the concept
    // after them. The surgery document below prints them joined.
    EXPECT_EQ(r.str(w::DESCRIPCION_30), fit("CIRUGIA TARIFA", 30));
    EXPECT_EQ(r.str(w::GRUPO_TEXTO), " GR 7 ");
    EXPECT_EQ(r.str(w::CODIGO), std::string(17, ' '));
    EXPECT_EQ(r.str(w::PORC_IVA), "00");
    concepts.push_back(r.str(w::CONCEPTO) + ":" + r.str(w::MEDICO) + ":" + std::to_string(r.num(w::VALOR).to_int()));
  }
  // Sorted so that the comparison does not depend on the order in which the fees were written.
  std::sort(concepts.begin(), concepts.end());
  EXPECT_EQ(concepts, (std::vector<std::string>{"ANES:0000000333:20000", "H.QX:0000000111:50000",
                                                "M.QX:0000000000:1000", "SALA:0000000000:8000"}));
}

// The patient's identification as printed, grouped by commas in 18
// characters: the 14 digits they hold, a fifteenth one lost.
TEST_F(EInvoiceItems, ThePrintedIdentificationHoldsFourteenDigits) {
  struct Case {
    const char* id;
    std::string printed;
  };
  // Fourteen digits and four commas fill the 18 characters exactly. 123456789012345 therefore
  // loses its leading 1, and 100000000000000 is left with zeros alone, which print as blanks like
  // other leading zeros.
  const Case cases[] = {
      {"000001012345678", "     1,012,345,678"},
      {"000000000000007", std::string(17, ' ') + "7"},
      {"012345678901234", "12,345,678,901,234"},
      {"123456789012345", "23,456,789,012,345"},
      {"100000000000000", std::string(18, ' ')},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].id);
    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(rec::pacientes::COD, cases[i].id);
    p.put(rec::pacientes::_1ER_APEL, "GOMEZ");
    put_record(demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, p.bytes());
    // The index is the last digit of both the nine-character voucher key and the invoice number,
    // so this numbering holds for at most ten cases.
    const std::string key = "01300094" + std::to_string(i), invoice = "W00094" + std::to_string(i);
    Record v = voucher(key, invoice, "20310310", cases[i].id);
    line(v, 1, "902210", 100, 100000);
    put_voucher(v);
  }
  const Response r = prepare();
  ASSERT_EQ(r.status, 200) << r.body;
  std::vector<Record> recs = items();
  ASSERT_EQ(recs.size(), std::size(cases));
  // Each item is matched to its case by the patient's full code, which keeps all fifteen digits,
  // and not by its place in the file.
  for (const Record& rec : recs) {
    const std::string id = rec.str(w::COD_PACI);
    for (const Case& c : cases)
      if (id == c.id) {
        EXPECT_EQ(rec.str(w::ID_IMPRESO), c.printed) << id;
      }
  }
}

// Both ends of the period belong to it: the vouchers of 20310301 and 20310331 are taken and that
// of 20310401 is not. The prefix is that of the invoice number, so X000914 stays out although its
// date fits.
TEST_F(EInvoiceItems, OnlyThePeriodAndThePrefixAreTaken) {
  Record on_from = voucher("013000911", "W000911", "20310301");
  line(on_from, 1, "902210", 100, 100000);
  put_voucher(on_from);
  Record on_to = voucher("015000912", "W000912", "20310331");
  line(on_to, 1, "902210", 100, 100000);
  put_voucher(on_to);
  Record after = voucher("013000913", "W000913", "20310401");
  line(after, 1, "902210", 100, 100000);
  put_voucher(after);
  Record other = voucher("013000914", "X000914", "20310315");
  line(other, 1, "902210", 100, 100000);
  put_voucher(other);
  // It gives no item, yet its invoice key is still answered, once instead of twice.
  Record nothing = voucher("013000915", "W000915", "20310316");  // no line of value
  put_voucher(nothing);
  std::vector<std::string> lines = answer(prepare());
  // Class 3 first (slot order), then class 5.
  EXPECT_EQ(lines, (std::vector<std::string>{opening(), key_line("W000911"), key_line("W000911"),
                                             key_line("W000915"), key_line("W000912"), key_line("W000912"),
                                             "{\"LLAVE\":\"       \"}", "]}"}));
  // SERVICIO follows the voucher's class: "0" for class 5 and "1" for the class 3 voucher beside
  // it.
  for (const Record& r : items()) EXPECT_EQ(r.str(w::SERVICIO), r.str(w::CL) == "5" ? "0" : "1");
}

TEST_F(EInvoiceItems, OtherModesAndNothingToWalk) {
  Record v = voucher("013000921", "W000921");
  line(v, 1, "902210", 100, 100000);
  put_voucher(v);
  // Mode "1" ends with a plain message and writes no items, even though a voucher that mode "2"
  // would take is there.
  EXPECT_EQ(answer(prepare("1")), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  EXPECT_TRUE(items().empty());
  // A period without vouchers is answered with an error page and not with an empty list.
  ErrorPage p = error_page(prepare("2", "W", "20991231", "20991231").body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos + "|" + p.programa_id, "KQ-2|08|einvoice-items-prepare");
}

TEST_F(EInvoiceItems, ANameHeldByAnotherRequestMovesToTheNextSecond) {
  files::FileClaim other;
  // The claim must be taken before the request is sent, since it stands for another request that
  // already has the name of this second.
  ASSERT_EQ(other.take(kWorkName, 0), files::Status());
  Record v = voucher("013000931", "W000931");
  line(v, 1, "902210", 100, 100000);
  put_voucher(v);
  std::vector<std::string> lines = answer(prepare());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], opening("C:\\ZELTRIO\\TEMP\\OPER120001.TEM"));
  EXPECT_EQ(items("C:\\ZELTRIO\\TEMP\\OPER120001.TEM").size(), 1u);
  // An operator code that cannot be part of a file name names no file.
  ErrorPage p = error_page(prepare("2", "W", "20310301", "20310331", "..\\X").body);
  EXPECT_EQ(p.statuscode, "35");
  EXPECT_EQ(p.programa_id, "e-bill-data-prep-TEMP35");
}

// ---- the document built from the items ---------------------------------------------------

namespace pf = rec::prefijos;

// Adds what the second request needs: an invoice header with its dates, and the prefix record.
// Tests either prepare a work file first and post its name, or write the items themselves to
// control each value. Sixteen lines frame the document and each item of the invoice adds one,
// which explains the sizes 16, 17 and 18 below.
class EInvoiceDocument : public EInvoiceItems {
 protected:
  void SetUp() override {
    EInvoiceItems::SetUp();
    Record h(rec::ARCHIVO_NUMERACION);
    // Starts from the header the base fixture stored, so its agreement and authorization are kept
    // and only the fields below change.
    h.assign(stored_header("W000900"));
    h.put(n::FECHA_ING, "20310310");
    h.put(n::FECHA_RET, "20310331");
    h.set(n::NIT_NUM, 9999LL);
    h.put(n::IDPAC_NUM, "000001012345678");
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    Record p(rec::ARCHIVO_PREFIJOS);
    p.initialize();
    p.put(pf::PREFIJO(1), "W");
    p.put(pf::RESOLUCION_GRUPO(1), "");
    p.put(pf::PREFIJO(2), "WX");
    p.put(pf::RESOLUCION(2), "18760000009999");
    p.put(pf::FECHA_INICIO(2), "20310101");
    p.put(pf::FECHA_FIN(2), "20321231");
    p.set(pf::NUMERO_INICIAL(2), 1);
    p.set(pf::NUMERO_FINAL(2), 999999);
    p.put(pf::CLAVE_TECNICA(2), "abcdef0123456789abcdef0123456789abcdef01");
    write_records(kPrefixes, rec::ARCHIVO_PREFIJOS, {std::string(p.bytes())});
  }
  // The work file's name is passed on exactly as given, so a test can post it with slashes, with
  // backslashes or padded.
  static Response build(std::string_view work_file, std::string_view invoice = "W000900") {
    return call("einvoice-document-build",
                datosh({kSession, kCompany, "01", "", invoice, work_file, "N", "20310401"}));
  }
  // Builds invoice W000900 and cuts trailing blanks. The tests pick lines by index, so a line more
  // or less near the top shifts the ones after it.
  static std::vector<std::string> document(std::string_view work_file = kWorkName) {
    std::vector<std::string> out;
    for (const std::string& l : list_lines(build(work_file), "e-bill-document-build")) out.emplace_back(rtrim(l));
    return out;
  }
};

// Runs both requests in the order the front end uses them, from vouchers to document. The work
// file holds two invoices, so the build has to select the items of the one asked for.
TEST_F(EInvoiceDocument, PreparedItemsBecomeTheDocument) {
  Record drug = voucher("010000941", "W000900");
  line(drug, 1, "PO0000000000123AA", 200, 1000000);  // 10000, taxed at 19
  line(drug, 2, "PO0000000000123AA", 100, 500000);   // merged
  drug.set(fs::COPAGO_ESTIM, 1500);
  drug.put(fs::TIPO_COPAGO, "1");
  put_voucher(drug);
  Record service = voucher("013000942", "W000900");
  service.put(fs::ESPEC_ELAB, "ZZZ");
  line(service, 1, "902210", 100, 2000000);  // untaxed
  put_voucher(service);
  Record other = voucher("013000943", "W000901");  // another invoice in the same file
  line(other, 1, "902210", 100, 7700000);
  put_voucher(other);
  std::vector<std::string> prepared = answer(prepare());
  ASSERT_FALSE(prepared.empty());
  // The front end posts the name back as answered, with slashes.
  std::string posted = prepared[0].substr(13, 35);
  std::vector<std::string> d = document(posted);
  ASSERT_EQ(d.size(), 18u) << (d.empty() ? "" : d[0]);
  EXPECT_EQ(d[0], "[{\"EKO\": {");
  EXPECT_EQ(d[1], "\"CABECERA\":\"");
  EXPECT_EQ(d[2].substr(0, 5), "~900|");
  EXPECT_EQ(d[5], "\"DETALLES\": [");
  // The untaxed service line, whole.
  const std::string service_line =
      "{\"ITEMS\":\"[@@CRLF]" + fit("HEMOGRAMA TARIFA", 40) + fit("ALT902210", 12) + "|1.00|ZZ|20000.00|20000.00|" +
      std::string(10, '|') + "942||0|0.00|20000.00|||0.00|0.00|||20000.00|0.00|||CO||" + std::string(10, '|') +
      "902210|2031-03-10|    " + std::string(25, ' ') + "||" + fit("AUT-0001", 20) + "|0.00|||||" +
      fit("GOMEZ", 16) + "JUANITO       1,012,345,678|A034|M " + std::string(44, '|') +
      "902210 !I|TR|0.00|0.00|20000.00|||01|\"},";
  EXPECT_EQ(d[7], service_line);
  // The drug line first (voucher 941 sorts first): 15000 for 3.00, VAT rate 19.
  EXPECT_EQ(d[6].substr(0, 20), "{\"ITEMS\":\"=ACETAMINO");
  // The unit price is worked out from the merged item: 10000 + 5000 = 15000 over 2.00 + 1.00 =
  // 3.00 gives 5000.00.
  EXPECT_NE(d[6].find("|3.00|ZZ|5000.00|15000.00|"), std::string::npos) << d[6];
  EXPECT_NE(d[6].find("|19.00|"), std::string::npos) << d[6];
  EXPECT_EQ(d[8], "{\"ITEMS\": \"\"}],");
  EXPECT_EQ(d[9], "\"TOTALES\": {\"IMPUESTOS\": \"");
  // One tax text: 2850 of VAT on the taxed 15000; the rate of the last item.
  EXPECT_EQ(d[10], "[@@CRLF]=TR|01|2850.00|00||||15000.00|2850.00\",");
  EXPECT_EQ(d[11], "\"RETEFUENTE\":\"\",");
  EXPECT_EQ(d[12].substr(0, 30), "\"SALUD\":\"[@@CRLF]=*SSS|SectorS");
  EXPECT_EQ(d[13], "\",");
  EXPECT_EQ(d[14], "\"DESCUENTOS\":\"");
  EXPECT_EQ(d[17], "}]");
  // Nothing of the other invoice: its value appears nowhere.
  for (const std::string& l : d) EXPECT_EQ(l.find("77000.00"), std::string::npos) << l;
}

// Every operator code names a work file that the build takes: codes that end
// in "T1" or "T", hold "1T1", or are blank.
TEST_F(EInvoiceDocument, EveryOperatorsPreparedFileIsBuilt) {
  Record service = voucher("013000942", "W000900");
  line(service, 1, "902210", 100, 2000000);
  put_voucher(service);
  std::vector<std::string> expected;
  for (const char* op : {"OPER", "ADT1", "T1T1", "ABCT", "A1T1", "1T1 ", "    "}) {
    std::vector<std::string> prepared = answer(prepare("2", "W", "20310301", "20310331", op));
    ASSERT_FALSE(prepared.empty()) << op;
    const std::string posted = prepared[0].substr(13, 35);
    const std::string name(rtrim(posted));
    ASSERT_EQ(name.size(), 30u) << op << ": " << prepared[0];
    // The operator's blanks stay inside the name, so "1T1 " is followed by a blank and then the
    // digits. Cutting them would shift the layout that the next checks rely on.
    EXPECT_EQ(name.substr(0, 20), std::string("C:/ZELTRIO/TEMP/") + op) << name;
    EXPECT_TRUE(all_digits(name.substr(20, 6))) << name;
    EXPECT_EQ(name.substr(26), ".TEM") << name;
    std::vector<std::string> d = document(posted);
    // The first operator's document becomes the measure for the rest. Since the vouchers are the
    // same, the name of the work file must leave no trace in the document.
    if (expected.empty()) {
      ASSERT_GT(d.size(), 6u) << (d.empty() ? "" : d[0]);
      EXPECT_NE(d[6].find("HEMOGRAMA"), std::string::npos) << d[6];
      expected = d;
    }
    EXPECT_EQ(d, expected) << op;
  }
}

// The posted name must have the form a preparation gives. The first leaves the folder again, the
// second lies outside it, and the third has a letter among the six digits of the time; each gets
// status 35, the same as a missing file.
TEST_F(EInvoiceDocument, ANameThatNoPreparationGaveIsAnsweredAsMissing) {
  for (const char* posted : {"C:\\ZELTRIO\\TEMP\\..\\..\\DATOS\\KQ-NUMER.DAT", "D:\\DATOS\\EMPRESA\\CONTROL\\KQ-NUMER.DAT",
                             "C:/ZELTRIO/TEMP/OPER12000X.TEM"}) {
    ErrorPage p = error_page(build(posted).body);
    EXPECT_EQ(p.statuscode, "35") << posted;
    EXPECT_EQ(p.programa_id, "e-bill-document-build") << posted;
  }
}

// The items are written by hand here, with a negative value and with a zero quantity. The same
// record is changed from step to step, so each check builds on the state the one before it left.
TEST_F(EInvoiceDocument, TheChecksOfTheDrugLinesAndTheDischargeDate) {
  Record r(rec::ARCHIVO_TEMPORAL_FE_ITEMS);
  r.initialize();
  r.put(w::LLAVE, "010000951");
  r.put(w::FACTURA, "W000900");
  r.set(w::CANTIDAD, Decimal(100, 2));
  r.set(w::VALOR, Decimal(-100, 2));
  write_records(kWorkName, rec::ARCHIVO_TEMPORAL_FE_ITEMS, {std::string(r.bytes())});
  ErrorPage p = error_page(build(kWorkName).body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos, "KQ-2|VALOR DEL MEDICAMENTO ES NEGATIVO");
  // The unit price is the value divided by the quantity, so a drug line needs one that is not
  // zero. A surgery fee without quantity counts as one instead.
  r.set(w::CANTIDAD, Decimal());
  r.set(w::VALOR, Decimal(1000, 2));
  write_records(kWorkName, rec::ARCHIVO_TEMPORAL_FE_ITEMS, {std::string(r.bytes())});
  p = error_page(build(kWorkName).body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos, "KQ-2|CANTIDAD NO PUEDE SER CERO");
  // Of another invoice, the same line is not looked at.
  r.put(w::FACTURA, "W000901");
  write_records(kWorkName, rec::ARCHIVO_TEMPORAL_FE_ITEMS, {std::string(r.bytes())});
  EXPECT_EQ(document().size(), 16u);
  // The work file still holds only an item of W000901, so the missing date is reported even when
  // the invoice asked for has no items.
  Record h(rec::ARCHIVO_NUMERACION);
  h.assign(stored_header("W000900"));
  h.put(n::FECHA_RET, "00000000");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  p = error_page(build(kWorkName).body);
  EXPECT_EQ(p.statuscode + "|" + p.datosrecibidos, "KQ-2|FACTURA W000900 NO TIENE FECHA DE RETIRO");
}

// With MODO_PRUEBA on, the document shows a fixed prefix, resolution, validity and number range in
// place of those in the prefix record: SETT and 1;5000000 instead of WX and 1 to 999999.
TEST_F(EInvoiceDocument, TestModeNumbering) {
  Record p(rec::ARCHIVO_PREFIJOS);
  p.assign(records_of(kPrefixes, rec::ARCHIVO_PREFIJOS).at(0));
  p.put(pf::MODO_PRUEBA, "S");
  write_records(kPrefixes, rec::ARCHIVO_PREFIJOS, {std::string(p.bytes())});
  // An empty work file is still a work file: the build answers the sixteen lines of the frame and
  // not an error.
  write_records(kWorkName, rec::ARCHIVO_TEMPORAL_FE_ITEMS, {});
  std::vector<std::string> d = document();
  ASSERT_EQ(d.size(), 16u);
  EXPECT_NE(d[2].find("|DIAN 2.1|SETT|18760000001|1|2031-03-31|"), std::string::npos) << d[2];
  EXPECT_NE(d[4].find("2019-01-19;2030-01-19||0.00|0.00|1;5000000|||R-99-PN|"), std::string::npos) << d[4];
}

// Two items of 50000.00 make 100000.00. Kind "1" brings 15000 as an advance and kind "2" brings
// 2000 as a discount, and the header's form decides which count. Form 0 takes both, 100000 - 15000
// - 2000 = 83000; form 4 takes the advance alone, 85000; form 3 takes neither.
TEST_F(EInvoiceDocument, TheCoPaymentFormsOfTheHeader) {
  auto item = [](std::string_view voucher, long long copayment, std::string_view kind) {
    Record r(rec::ARCHIVO_TEMPORAL_FE_ITEMS);
    r.initialize();
    r.put(w::LLAVE, voucher);
    r.put(w::FACTURA, "A000777");
    r.set(w::CANTIDAD, Decimal(100, 2));
    r.set(w::VALOR, Decimal(5000000, 2));
    r.set(w::COPAGO, copayment);
    r.put(w::TIPO_COPAGO, kind);
    return std::string(r.bytes());
  };
  write_records(kWorkName, rec::ARCHIVO_TEMPORAL_FE_ITEMS, {item("013000961", 15000, "1"), item("013000962", 2000, "2")});
  struct Case {
    int form;
    const char *advance, *discount, *payable;
  } cases[] = {
      {0, "COPAGOS|15000.00|", "| 1.70940|2000.00|117000.00|", "|83000.00|"},
      {3, "COPAGOS|0.00|", "|0.00|0.00|117000.00|", "|100000.00|"},
      {4, "COPAGOS|15000.00|", "|0.00|0.00|117000.00|", "|85000.00|"},
  };
  for (const Case& c : cases) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "A000777");
    // Needed in each header, since the build refuses an invoice without this date before any
    // amount could be compared.
    h.put(n::FECHA_RET, "20310331");
    h.set(n::FORMACOPAG_NUM, c.form);
    h.set(n::NUMERO_903, 0);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    std::vector<std::string> d;
    for (const std::string& l : list_lines(build(kWorkName, "A000777"), "e-bill-document-build"))
      d.emplace_back(rtrim(l));
    ASSERT_EQ(d.size(), 18u) << c.form;
    const std::string advance = std::string("\"ANTICIPOS\":\"[@@CRLF]ANT|Anticipos|") + c.advance;
    EXPECT_EQ(d[16].substr(0, advance.size()), advance) << c.form;
    EXPECT_NE(d[15].find(std::string("Descuento comercial") + c.discount), std::string::npos) << d[15];
    EXPECT_NE(d[2].find(std::string("|100000.00|100000.00") + c.payable + "1|01|"), std::string::npos) << c.form;
  }
}

// Two preparations of one operator in one second (the suite's clock stands
// still): the month, then its second half.  Each answers a name of its own
// and its file keeps its own vouchers, so the document built from the first
// has the first half's voucher; the later request takes the next second.
// One after the other, then posted at once round after round, the host
// holding the first of each round until the second has come.
TEST_F(EInvoiceDocument, TwoPreparationsOfOneOperatorInOneSecondKeepTheirOwnFilesInTurnAndAtOnce) {
  // The early voucher lies only in the month and the late one in both periods. A file that lost
  // its content to the other request would therefore show the wrong set of vouchers.
  Record early = voucher("013000941", "W000900", "20310310");
  line(early, 1, "902210", 100, 2000000);
  put_voucher(early);
  Record late = voucher("015000002", "W000902", "20310320");
  line(late, 1, "902210", 100, 3000000);
  put_voucher(late);
  const Fields month = {{"datosh", datosh({kSession, kCompany, "01", "2", "W", "N", "20310301", "20310331", "OPER"})}};
  const Fields half = {{"datosh", datosh({kSession, kCompany, "01", "2", "W", "N", "20310315", "20310331", "OPER"})}};
  // An answer shorter than 13 + 35 = 48 characters in its first line cannot hold a name, so an
  // error page gives "" and the caller reports its body.
  auto name_of = [](const Response& r) -> std::string {
    std::vector<std::string> lines = answer(r);
    if (lines.empty() || lines[0].size() < 48) return "";
    return lines[0].substr(13, 35);  // as posted back: slashes, blanks kept
  };
  // Takes its argument by value because it turns the slashes back into backslashes to open the
  // file on the demo root.
  auto vouchers_in = [](std::string posted) {
    for (char& c : posted)
      if (c == '/') c = '\\';
    std::vector<std::string> keys;
    for (const Record& r : items(rtrim(posted))) keys.push_back(r.str(w::COMPROBANTE));
    return keys;
  };
  const std::vector<std::string> both = {"013000941", "015000002"}, second_half = {"015000002"};
  // What the document of W000900 from the month's file holds: its one line
  // and its total.
  auto expect_built = [&](const std::string& posted) {
    std::vector<std::string> d = document(posted);
    ASSERT_EQ(d.size(), 17u) << posted << ": " << testing::PrintToString(d);
    EXPECT_NE(d[6].find(fit("HEMOGRAMA TARIFA", 40)), std::string::npos) << d[6];
    EXPECT_NE(d[6].find("|1.00|ZZ|20000.00|20000.00|"), std::string::npos) << d[6];
    EXPECT_NE(d[2].find("|20000.00|20000.00|"), std::string::npos) << d[2];
  };

  const std::string first = name_of(post("einvoice-items-prepare", month));
  const std::string second = name_of(post("einvoice-items-prepare", half));
  EXPECT_EQ(rtrim(first), "C:/ZELTRIO/TEMP/OPER120000.TEM");
  EXPECT_EQ(rtrim(second), "C:/ZELTRIO/TEMP/OPER120001.TEM");
  EXPECT_EQ(vouchers_in(first), both);
  EXPECT_EQ(vouchers_in(second), second_half);
  expect_built(first);

  // At once, round after round: the host holds each until the other has
  // come, so that the two are inside it together in every round.
  constexpr int kRounds = 30;
  // Collects each name answered. With the clock standing still no name may come twice, so after 30
  // rounds it holds 2 + 60 = 62 names.
  std::set<std::string> given = {first, second};
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const AtOnceRun run =
        post_each_at_once_together(host(), {{"einvoice-items-prepare", month}, {"einvoice-items-prepare", half}});
    // Without this check the rounds could pass with the two requests running one after the other,
    // which would say nothing about the claim.
    EXPECT_TRUE(run.together) << "an answer came back before the other request went out";
    const std::string a = name_of(run.answers[0]), b = name_of(run.answers[1]);
    ASSERT_FALSE(a.empty()) << run.answers[0].body;
    ASSERT_FALSE(b.empty()) << run.answers[1].body;
    // Which of the two gets the earlier second is left open; they only have to differ.
    EXPECT_NE(a, b);
    EXPECT_TRUE(given.insert(a).second) << a << " was answered before";
    EXPECT_TRUE(given.insert(b).second) << b << " was answered before";
    EXPECT_EQ(vouchers_in(a), both) << a;
    EXPECT_EQ(vouchers_in(b), second_half) << b;
    expect_built(a);
  }
  // Every file answered still holds what its request put in it.
  EXPECT_EQ(vouchers_in(first), both);
  EXPECT_EQ(vouchers_in(second), second_half);
}

// The same two preparations in one second, each moved off its short run at
// a step of its own (test-short-run-steps) and run again on a worker: each
// claims its name's second once, as a run that never moved does, and no
// moved run leaves a second taken.
class EInvoicePreparedTwice : public EInvoiceDocument {
 protected:
  void expect_each_second_claimed_once() {
    Record early = voucher("013000941", "W000900", "20310310");
    line(early, 1, "902210", 100, 2000000);
    put_voucher(early);
    const Fields month = {
        {"datosh", datosh({kSession, kCompany, "01", "2", "W", "N", "20310301", "20310331", "OPER"})}};
    auto name_of = [](const Response& r) -> std::string {
      std::vector<std::string> lines = answer(r);
      if (lines.empty() || lines[0].size() < 48) return "";
      return std::string(rtrim(lines[0].substr(13, 35)));
    };
    // If the moved run claimed a name afresh and its first claim stayed, this answer would already
    // be 120001. The second request then shows that exactly one second was used up.
    EXPECT_EQ(name_of(post("einvoice-items-prepare", month)), "C:/ZELTRIO/TEMP/OPER120000.TEM");
    EXPECT_EQ(name_of(post("einvoice-items-prepare", month)), "C:/ZELTRIO/TEMP/OPER120001.TEM");
    // The log is waited for before it is searched, since the answer can arrive before the host has
    // written its lines.
    EXPECT_TRUE(host().wait_for_log("POST einvoice-items-prepare 200 00")) << host().log();
    // Proves that a request really was moved. Otherwise the names above would be right without the
    // second run having taken place.
    EXPECT_NE(host().log().find("run again on a worker past its short run"), std::string::npos) << host().log();
  }
};
template <class Steps>
class EInvoiceMovedPreparation : public EInvoicePreparedTwice {
 public:
  // Hides the base fixture's function, so each step count starts its host with its own setting.
  // The clock must be given again because these settings replace the base's.
  static void SetUpTestSuite() {
    start_listing(
        {.settings = {{"test-clock", "20310315120000"}, {"test-short-run-steps", std::to_string(Steps::value)}}});
  }
};
using MovedAtSteps = ::testing::Types<std::integral_constant<int, 1>, std::integral_constant<int, 3>,
                                      std::integral_constant<int, 8>, std::integral_constant<int, 40>>;
// Each step count becomes a suite of its own, so the request is interrupted at an early, a middle
// or a late point of its work.
TYPED_TEST_SUITE(EInvoiceMovedPreparation, MovedAtSteps);

// The fixture depends on the type parameter here, so the inherited method is found only through
// this->.
TYPED_TEST(EInvoiceMovedPreparation, ClaimsEachSecondOnce) { this->expect_each_second_claimed_once(); }

TEST_F(EInvoiceDocument, ASurgeryVoucherBecomesItsFeeLines) {
  Record v = voucher("011000971", "W000900");
  line(v, 1, "890201", 100, 0);
  line(v, 2, "", 0, 5000000);
  line(v, 6, "", 0, 800000);
  v.set(fs::MED_CIR, 111LL);
  put_voucher(v);
  answer(prepare());
  std::vector<std::string> d = document();
  ASSERT_EQ(d.size(), 18u);
  // Class 1 without quantity counts one; no code, so the code texts are
  // bare separators.
  const std::string fee = d[6];
  // Ten characters open the entry, one is the "=" of the first item and 52 are the description: 30
  // of text, 6 of group, and the concept H.QX filled up with 12 blanks.
  EXPECT_EQ(fee.substr(0, 10 + 1 + 52), "{\"ITEMS\":\"=" + fit("CIRUGIA TARIFA", 30) + " GR 7 H.QX" + std::string(12, ' '));
  EXPECT_NE(fee.find("|1.00|ZZ|50000.00|50000.00|"), std::string::npos) << fee;
  EXPECT_NE(fee.find("|0.00|||CO|||||||||||||2031-03-10|"), std::string::npos) << fee;
  EXPECT_NE(d[7].find(" GR 7 SALA"), std::string::npos) << d[7];
}
}  // namespace
}  // namespace ips::test
