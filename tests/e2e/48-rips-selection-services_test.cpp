// rips-selection-services over HTTP on the demo root: a selection whose
// vouchers reach the consultation, procedure, surgery, drug and observation
// stay lines; the five RIPS files byte for byte, the work files the later
// steps read (users, stays, findings, the transactions' marks and concept
// totals); the selection by payer, the private invoices, and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/archivo-atc.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-lote-farm.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-pos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/regcont.h"
#include "records/rips-selection-work-files.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/rips_support.h"

namespace ips::test {
namespace {

using namespace rips_data;
namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace t = rec::sel_trans;
namespace us = rec::usuarios;

constexpr const char* kStep = "rips-selection-services";
// The patient's code as stored, in fifteen digits. The RIPS lines drop its leading zeros, as the
// end of kHead shows.
const std::string kP1 = "000000012345678";
const std::string kTransactions = kTemp + "AF210930.TMP";
const std::string kFindings = kTemp + "ADMIIN210930.TMP";
const std::string kUsers = kTemp + "ADMIUS210930.TMP";
const std::string kStays = kTemp + "ADMIAH210930.TMP";
const std::string kPrivate = kTemp + "PA210930.TMP";
// The start of most expected lines after the invoice. Its first twelve digits are the company
// fields that SetUp writes: 05001, 12345 and 02.
const std::string kHead = "050011234502,CC,12345678,";

// Vouchers are spread over eight files, one for each class digit from 0 to 7.
std::string class_file(char digit) { return demo::Writer::company(std::string("\\CONTROL\\KQ-FACSA-") + digit + ".DAT"); }
// The third character of the key picks the file: voucher 015000001 goes to KQ-FACSA-5.DAT. A digit
// outside 0 to 7 would name a file that SetUp does not create.
void put_class_voucher(const Record& v) {
  put_record(class_file(v.get(fs::LLAVE)[2]), rec::FACTURA_SERVICIOS, v.bytes());
}
// Amounts are given in hundredths: 200 is a quantity of 2.00 and 3500000 a value of 35000.00. The
// value is the line's total, not a unit price.
void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}
// The discharge date reaches the output: an observation stay takes its exit date from here, not
// from the voucher.
void put_header(std::string_view key, std::string_view discharge) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::FECHA_RET, discharge);
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::FACTCAPIT_NUM, " 000000");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
}
// The selection writes its marks and concept totals into this record, so the tests lay one for
// each invoice whose totals they check.
void put_transaction(std::string_view key) {
  Record r(rec::SELECTION_TRANS_TEMP);
  r.initialize();
  r.put(t::FACTURA, key);
  r.put(t::AGRUPA, key);
  put_record(kTransactions, rec::SELECTION_TRANS_TEMP, r.bytes());
}
// Trailing blanks are cut so that the tests compare the fields and not the padding of the lines.
std::vector<std::string> trimmed_file(const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& l : text_lines(name)) out.emplace_back(rtrim(l));
  return out;
}
std::vector<std::string> rips(std::string_view code) { return trimmed_file(kExport + std::string(code) + "210930.TXT"); }

class RipsSelectionServices : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    // The clock is fixed at 1 November 2021, 10:00, for the whole suite, so nothing depends on the
    // day it runs.
    start_listing({.settings = {{"test-clock", "20211101100000"}, {"shared-file-lock-wait-ms", "300"}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    Record u(rec::ARCHIVO_USUARIOS);
    // Starts from the company record already on file and changes only what the tests rely on;
    // at(0) throws if the file holds no record.
    u.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
    u.set(us::NIT, 900123456LL);
    u.put(us::ITEM_111, "05001");
    u.put(us::ITEM_131, "12345");
    u.put(us::SUCURSAL, "02");
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(u.bytes())});
    // The last six digits, 210930, are also the ones in the names of the work and export files.
    write_records(kControl, rec::REGCONT, {"0000000000000000" "2021" "210930"});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    // All eight must exist even when empty: a missing one ends the run with status 35, as Failures
    // shows for class 4.
    for (char d = '0'; d <= '7'; ++d) write_records(class_file(d), rec::FACTURA_SERVICIOS, {});
    write_records(kEquivalences, rec::ARCHIVO_EQUIV_POS, {});
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
    write_records(kTransactions, rec::SELECTION_TRANS_TEMP, {});
    Record city(rec::ARCHIVO_CIUDAD);
    city.initialize();
    city.put(0, 5, "11001");
    put_record(kCities, rec::ARCHIVO_CIUDAD, city.bytes());
    Record disease(rec::ARCHIVO_ENFERMEDAD);
    disease.initialize();
    // The key is one character followed by the diagnosis; the expected lines show J069 without the
    // leading 2.
    disease.put(0, 5, "2J069");
    put_record(kDiseases, rec::ARCHIVO_ENFERMEDAD, disease.bytes());
    put_patient(kP1, "CC ");
  }
  // Payer "99" takes the vouchers of every payer, and a NIT limits the run to that one. The end
  // date stays at 30 September 2021.
  static Response run(std::string_view payer = "99", std::string_view start = "20210901") {
    return call(kStep, datosh({kSession, kCompany, "\\CONTROL\\", start, "20210930", "N", "**", "N", payer, "ADMI",
                               "*", "**", "N", "N", "N", "1", "N", "*", "N", "N"}));
  }

  // The vouchers of the selection: a consultation, a laboratory line, a drug,
  // a surgery and an observation stay.
  static void lay_selection() {
    put_header("A000101", "20210930");
    put_header("P000200", "20210907");
    put_transaction("A000101");
    put_transaction("P000200");
    put_procedure("890201", "CONSULTA DE PRIMERA VEZ");
    put_procedure("903841", "GLUCOSA EN SUERO");
    // S13002, used by the observation stay, is deliberately given no procedure record. That is
    // what produces the one finding of the first test.
    put_procedure("471101", "APENDICECTOMIA");
    Record tariff(rec::ARCHIVO_TABLAS);
    tariff.initialize();
    // The tariff key ends in the service code. Its description is written to the AT file with the
    // blanks removed.
    tariff.put(rec::tablas::LLAVE, "SO4S13002");
    tariff.put(rec::tablas::DESCRIPTAB, "OBSERVACION URGENCIAS");
    put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, tariff.bytes());
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    // The article key is the code on the voucher line with "0" in front; without it the drug line
    // would not find its article.
    a.put(rec::maesart::ART_CODIGO, "0PO0000000000001  ");
    // The slash is there to be dropped: the AM line shows ACETAMINOFEN500.
    a.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN/500");
    a.put(rec::maesart::ART_CODIGO_RIPS, "N02BE01");
    a.put(rec::maesart::ART_IVA, "0");
    a.put(rec::maesart::ART_OTROS1, "TABLETA");
    a.put(rec::maesart::ART_CONCENTRACION, "500 MG");
    a.put(rec::maesart::ART_COD_UNIDAD, "4 ");
    put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
    Record plan(rec::ARCHIVO_POS);
    plan.initialize();
    // The plan's key is "PO" followed by the article's RIPS code, N02BE01.
    plan.put(rec::pos::CODIGO, "PON02BE01  ");
    put_record(demo::Writer::data(rec::ARCHIVO_POS.default_name), rec::ARCHIVO_POS, plan.bytes());

    Record consult = service_voucher("015000001", "A000101", kP1, "20210910");
    line(consult, 1, "890201", 100, 3500000);
    put_class_voucher(consult);
    Record lab = service_voucher("012000002", "A000101", kP1, "20210910");
    line(lab, 1, "903841", 100, 1200000);
    put_class_voucher(lab);
    Record drug = service_voucher("010000003", "A000101", kP1, "20210910");
    line(drug, 1, "PO0000000000001  ", 200, 100000);
    put_class_voucher(drug);
    Record surgery = service_voucher("011000004", "P000200", kP1, "20210905");
    line(surgery, 1, "471101", 100, 50000000);
    // A second line of the same surgery. It gets no AP line of its own; its 200000 is added to the
    // 500000 above, giving 700000.
    line(surgery, 2, "SURGEON", 100, 20000000);
    put_class_voucher(surgery);
    Record stay = service_voucher("014000005", "P000200", kP1, "20210905");
    line(stay, 1, "S13002", 200, 8000000);
    put_class_voucher(stay);
    // Outside the dates: not taken.
    Record late = service_voucher("015000006", "A000101", kP1, "20211001");
    line(late, 1, "890201", 100, 999900);
    put_class_voucher(late);
  }
};

TEST_F(RipsSelectionServices, TheFilesOfASelection) {
  lay_selection();
  // The answer gives bare file names, without the export path, in a fixed order that differs from
  // alphabetical.
  EXPECT_EQ(trimmed_list_lines(run(), kStep),
            std::vector<std::string>{
                "{\"RUTAS\":[\"AC210930.TXT\",\"AP210930.TXT\",\"AU210930.TXT\",\"AM210930.TXT\",\"AT210930.TXT\"]}"});
  EXPECT_EQ(rips("AC"), std::vector<std::string>{"A000101," + kHead + "10/09/2021,,890201,10,13,J069,,,,1,35000,0,35000"});
  // The class files in turn: the surgery of class 1 before the laboratory of class 2.
  EXPECT_EQ(rips("AP"), (std::vector<std::string>{"P000200," + kHead + "05/09/2021,,471101,2,1,,J069,,,1,700000",
                                                  "A000101," + kHead + "10/09/2021,,903841,1,1,,J069,,,,12000"}));
  // The entry is the voucher's date and time. The exit, 07/09/2021, is the discharge date laid in
  // the header of P000200.
  EXPECT_EQ(rips("AU"),
            std::vector<std::string>{"P000200," + kHead + "05/09/2021,08:30,,13,J069,,,,1,1,,07/09/2021,00:00"});
  // The unit value is worked out from the line: 80000 over a quantity of 2 gives 40000.00.
  EXPECT_EQ(rips("AT"),
            std::vector<std::string>{"P000200," + kHead + ",3,S13002,OBSERVACIONURGENCIAS,2.0,40000.00,80000"});
  // The unit value is 1000 over 2, so 500.00. Blanks are dropped from the concentration, and unit
  // "4 " is written as MILIG.
  EXPECT_EQ(rips("AM"), std::vector<std::string>{"A000101," + kHead +
                                                 ",N02BE01,1,ACETAMINOFEN500,TABLETA,500MG,MILIG,2.0,500.00,1000"});

  // The users, stays and findings work files.
  const std::vector<Record> users = records_in(kUsers, rec::SELECTION_PACIENTE_TEMPORAL);
  // Five vouchers were taken for the same patient, yet the patient is written once.
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(std::string(users[0].bytes().substr(0, 19)), kP1 + "A034");
  const std::vector<Record> stays = records_in(kStays, rec::SELECTION_HOSPITALIZ);
  ASSERT_EQ(stays.size(), 1u);
  // The stay is keyed by invoice and patient together.
  EXPECT_EQ(stays[0].str(rec::sel_stays::LLAVE), "P000200" + kP1);
  EXPECT_EQ(stays[0].num(rec::sel_stays::ESTANCIA), Decimal::whole(1));
  const std::vector<Record> findings = records_in(kFindings, rec::SELECTION_INCONS);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].str(rec::sel_incons::COMPROBANTE), "014000005");
  EXPECT_EQ(rtrim(findings[0].str(rec::sel_incons::MENSAJE)), "NO EXISTE CODIGO CUP");
  EXPECT_EQ(findings[0].str(rec::sel_incons::CODIGO), fit("S13002", 12));

  // The transactions' marks and concept totals.
  std::map<std::string, Record> trans;
  // Keyed by invoice, so the checks below do not depend on the order of the file.
  for (Record& r : records_in(kTransactions, rec::SELECTION_TRANS_TEMP)) trans.emplace(r.str(t::FACTURA), r);
  const Record& a = trans.at("A000101");
  EXPECT_EQ(a.str(t::MARCA2), "S");
  // This run did not ask for the extra file. In the next test, where it is asked for, the same
  // mark becomes "S".
  EXPECT_EQ(a.str(t::MARCA1), " ");
  // The concepts seen here are 1 for the consultation, 2 for the laboratory, 4 for the surgery, 6
  // for the observation and 12 for the drug.
  EXPECT_EQ(a.num(t::VLR_CONCEPTO(1)), Decimal::whole(35000));
  EXPECT_EQ(a.num(t::CANT_CONCEPTO(1)), Decimal(100, 2));
  EXPECT_EQ(a.num(t::VLR_CONCEPTO(2)), Decimal::whole(12000));
  EXPECT_EQ(a.num(t::CANT_CONCEPTO(12)), Decimal(200, 2));
  EXPECT_EQ(a.num(t::VLR_CONCEPTO(12)), Decimal::whole(1000));
  const Record& p = trans.at("P000200");
  EXPECT_EQ(p.num(t::VLR_CONCEPTO(4)), Decimal::whole(700000));
  // The surgery counts once although its voucher has two lines, while the value total includes
  // both.
  EXPECT_EQ(p.num(t::CANT_CONCEPTO(4)), Decimal(100, 2));
  EXPECT_EQ(p.num(t::VLR_CONCEPTO(6)), Decimal::whole(80000));
}

TEST_F(RipsSelectionServices, PackagesVatReturnedDrugsFindingsAndForeignPatients) {
  put_header("A000101", "20210930");
  put_transaction("A000101");
  // A foreign patient with the extra file asked for.
  Record foreigner(rec::ARCHIVO_PACIENTES);
  foreigner.initialize();
  foreigner.put(rec::pacientes::COD, "000000087654321");
  foreigner.put(rec::pacientes::TIPO_ID, "CE ");
  // The country goes in front of the last twelve digits of the patient's code: the AT line shows
  // VEN000087654321.
  foreigner.put(rec::pacientes::PAIS_ORIG, "VEN");
  foreigner.put(rec::pacientes::SEXO, "M");
  foreigner.put(rec::pacientes::CIUDAD, "11001");
  put_record(kPatients, rec::ARCHIVO_PACIENTES, foreigner.bytes());
  // A class-1 package: one AT line at the voucher's total.
  Record package = service_voucher("011000010", "A000101", "000000087654321", "20210910");
  line(package, 1, "XX0001", 100, 100000);
  // The fifty cents matter: 1000.00 and 2500.50 make 3500.50, and the whole value must come out as
  // 3500, cut and not rounded up.
  line(package, 2, "XX0002", 100, 250050);
  package.put(fs::VLR_EDAD_ELAB, "130");          // the age finding comes first
  package.put(fs::COD_DIAG_ESTAD(1), "Z999");     // after the diagnosis finding
  put_class_voucher(package);
  // A drug of VAT class "1" at 19 %, and one returned in full and more.
  Record u(rec::ARCHIVO_USUARIOS);
  // Read back from the file, so the values that SetUp wrote stay and only the VAT rate is added.
  u.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  u.set(us::TARIFA_IVA(1), 19LL);
  write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(u.bytes())});
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(rec::maesart::ART_CODIGO, "0PO0000000000001  ");
  a.put(rec::maesart::ART_DESCRIPCION, "DROGA 1");
  a.put(rec::maesart::ART_IVA, "1");
  a.put(rec::maesart::ART_CODIGO_RIPS, "N02BE01");
  put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
  // The same record is reused for the second article, so any field not put again keeps the first
  // article's value.
  a.put(rec::maesart::ART_CODIGO, "0PO0000000000002  ");
  a.put(rec::maesart::ART_DESCRIPCION, "DROGA 2");
  a.put(rec::maesart::ART_IVA, "X");
  a.put(rec::maesart::ART_CODIGO_RIPS, "NP");
  a.put(rec::maesart::ART_OTROS1, "JARABE");
  a.put(rec::maesart::ART_CONCENTRACION, "5 MG");
  a.put(rec::maesart::ART_COD_UNIDAD, "7 ");
  put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
  Record plan(rec::ARCHIVO_POS);
  plan.initialize();
  plan.put(rec::pos::CODIGO, "PON02BE01  ");
  put_record(demo::Writer::data(rec::ARCHIVO_POS.default_name), rec::ARCHIVO_POS, plan.bytes());
  Record drugs = service_voucher("010000011", "A000101", kP1, "20210911");
  line(drugs, 1, "PO0000000000001  ", 100, 100000);  // 1000.00 and 190 of VAT
  put_class_voucher(drugs);
  Record returned = service_voucher("010000012", "A000101", kP1, "20210911");
  line(returned, 1, "PO0000000000002  ", 100, 50000);    // a class outside "0" to "3": no VAT
  // Together the two lines come to 500.00 less 1200.00, or -700.00. The article gets no AM line,
  // only a finding.
  line(returned, 2, "PO0000000000002  ", 100, -120000);  // returned, more than given
  put_class_voucher(returned);
  // Written out instead of calling run() because the fifteenth field must be "S", which asks for
  // the extra file of foreign patients; run() sends "N" there.
  const Response r = call(kStep, datosh({kSession, kCompany, "\\CONTROL\\", "20210901", "20210930", "N", "**", "N",
                                         "99", "ADMI", "*", "**", "N", "N", "S", "1", "N", "*", "N", "N"}));
  ASSERT_EQ(trimmed_list_lines(r, kStep).size(), 1u);
  // A service code of "X" without a tariff entry is blank (no special provider).
  EXPECT_EQ(rips("AT"), std::vector<std::string>{"A000101,050011234502,CE,VEN000087654321,,1,,,1.0,3500.50,3500"});
  // In the first test a class 1 voucher gives an AP line. As a package it is reported in AT alone.
  EXPECT_TRUE(rips("AP").empty());
  // The VAT is included in both values: 1000.00 at 19 % gives 1190.00.
  EXPECT_EQ(rips("AM"), std::vector<std::string>{"A000101," + kHead + ",N02BE01,1,DROGA1,,,,1.0,1190.00,1190"});
  std::map<std::string, std::string> findings;
  // A voucher may have several findings. Each assignment replaces the one before, so the map keeps
  // the last message read for each voucher.
  for (Record& f : records_in(kFindings, rec::SELECTION_INCONS))
    findings[f.str(rec::sel_incons::COMPROBANTE)] = std::string(rtrim(f.str(rec::sel_incons::MENSAJE)));
  EXPECT_EQ(findings.at("011000010"), "ERROR EN DIAGN. Z999");
  EXPECT_EQ(findings.at("010000012"), "DEVOL. DROGA NP" + std::string(16, ' ') + "PACI:" + kP1);
  EXPECT_FALSE(findings.count("010000011"));
  for (Record& f : records_in(kFindings, rec::SELECTION_INCONS))
    if (f.str(rec::sel_incons::COMPROBANTE) == "010000012") {
      EXPECT_EQ(f.str(rec::sel_incons::CODIGO), "        700-");  // 500 less 1200
    }
  const std::vector<std::string> extra =
      trimmed_file(kTemp + "RIP165RIPS210930NI050011234502.DAT");
  // One record only: the drug vouchers belong to a CC patient and add nothing to this file.
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra[0], "RIP,IPS,RIPS,00000000,NI/0800130907/20210901,20210910,CE,VEN,000000087654321");
  std::map<std::string, Record> trans;
  for (Record& t2 : records_in(kTransactions, rec::SELECTION_TRANS_TEMP)) trans.emplace(t2.str(t::FACTURA), t2);
  EXPECT_EQ(trans.at("A000101").str(t::MARCA1), "S");  // marked by the extra record
  // The concept total takes the whole value as well, 3500 and not 3500.50.
  EXPECT_EQ(trans.at("A000101").num(t::VLR_CONCEPTO(9)), Decimal::whole(3500));
}

TEST_F(RipsSelectionServices, APayersVouchersAndPrivateInvoices) {
  lay_selection();
  // A private invoice of another payer: every line worth more than zero adds.
  put_header("E000300", "20210912");
  Record priv = service_voucher("015000007", "E000300", kP1, "20210912");
  priv.set(fs::NIT, 800999999LL);
  line(priv, 1, "890201", 100, 150075);
  line(priv, 2, "890201", 100, 100000);
  // The negative line must not be subtracted. The private total is 1500.75 and 1000.00, cut to
  // 2500; with this line it would be 2000.
  line(priv, 3, "890201", 100, -50000);
  put_class_voucher(priv);
  run("800999999");
  // All three lines of the voucher are listed, the negative one included, and the consultation of
  // A000101 is left out.
  EXPECT_EQ(rips("AC").size(), 3u);  // only the payer's consultation lines
  const std::vector<Record> priv_records = records_in(kPrivate, rec::ARCHIVO_PARTICULAR_TEMP);
  // The private file has one record for the invoice, not one for each line, with the date turned
  // to day, month and year.
  ASSERT_EQ(priv_records.size(), 1u);
  EXPECT_EQ(priv_records[0].str(rec::sel_private::FECHA), "12092021");
  EXPECT_EQ(priv_records[0].num(rec::sel_private::VALOR), Decimal::whole(2500));
  // The surgery and the laboratory line laid by lay_selection belong to another payer, so nothing
  // reaches AP.
  EXPECT_TRUE(rips("AP").empty());
}

// The full selection is laid first, so each failure comes from the one thing changed: a start date
// after every voucher, then a class file removed.
TEST_F(RipsSelectionServices, Failures) {
  lay_selection();
  // No class file positions at or after the start date.
  expect_error_page(run("99", "20991231"), "KQ-2", "08", kStep);
  // A class file missing: its status, its name and "FACTURA".
  remove_file(class_file('4'));
  const ErrorPage e = error_page(run().body);
  EXPECT_EQ(e.statuscode, "35");
  // The file's name is searched for inside the field instead of compared with it, since other text
  // may surround it.
  EXPECT_NE(e.datosrecibidos.find("KQ-FACSA-4.DAT"), std::string::npos);
  EXPECT_EQ(rtrim(e.programa_id), "FACTURA");
}

}  // namespace
}  // namespace ips::test
