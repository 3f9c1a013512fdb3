// e-bill-data-prep over HTTP on the demo root: the e-invoice work file of one
// invoice and of a remittance, its merged lines, the payer's NIT and check
// digit, the surgery concepts, the medicines, the name of the file and the
// error answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "platform/files/file_claim.h"
#include "records/archivo-envios.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-fe.h"
#include "records/archivo-terceros.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "frame/endpoint.h"
#include "routines/billing/e-bill-data-prep.h"
#include "tests/e2e/billed_voucher_support.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/tariff_support.h"
#include "tests/e2e/store_support.h"

namespace ips::test {
namespace {

using namespace billed;

// The preparation reads the company's voucher file (\CONTROL\KQ-FACSA.DAT),
// not the class files.
const std::string kVoucherFile = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
// The same record put with class_file() instead goes where the preparation does not look, so a
// voucher meant to be billed has to be stored through here.
void put_voucher(const Record& v) { put_record(kVoucherFile, rec::FACTURA_SERVICIOS, v.bytes()); }

namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace w = rec::temporal_fe;

// The name is the endpoint's own, used both to call it and to read its list answer.
const char* kPrep = "e-bill-data-prep";
// Built from the operator code ADMI, the clock's time 120000 and .TEM. It holds exactly 30
// characters, the width answered_name() leaves for a name. Changing the suite's clock or prep()'s
// default operator means changing this too.
const std::string kWorkName = "C:\\ZELTRIO\\TEMP\\ADMI120000.TEM";

// The nine-digit key splits into branch, class and number: 013000904 comes back in the work file
// as 01, 3 and 000904. The fixed date 20240310 differs from the discharge date, so a test can tell
// which of the two a record took.
Record voucher(std::string_view key, std::string_view invoice, std::string_view patient = "1012345678") {
  return billed_voucher(key, invoice, "20240310", patient);
}

// These values are set here because the tests look for them in the work records: the payer's name,
// the patient's identification, the authorisation and the external network mark. A test that needs
// another header changes this record before storing it.
Record header(std::string_view key) {
  Record h = billed_header(key);
  h.put(n::PACIENTE_NUM, "GOMEZ PEREZ JUAN");
  h.put(n::IDPAC_NUM, "1012345678");
  h.put(n::NROAUTORI_NUM, "AUT-FACTURA");
  h.put(n::REDEXTER_NUM, "S");
  return h;
}

class EBillDataPrep : public ListingDemoTest {
 public:
  // The clock stands still at 12:00:00 for the whole suite. The work file's name is made from the
  // time, so with a running clock no test could expect a given name.
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240315120000"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The patient under the identification's one form: right-aligned, zeros before.
    Record pa(rec::ARCHIVO_PACIENTES);
    pa.initialize();
    pa.put(rec::pacientes::COD, "000001012345678");
    pa.put(rec::pacientes::TIPO_ID, "CC");
    pa.put(rec::pacientes::_1ER_APEL, "GOMEZ");
    // The brace must not reach the work file: with the second name CARLOS the patient's name is
    // expected as "GOMEZ  JUAN CARLOS".
    pa.put(rec::pacientes::_1ER_NOM, "JUAN{");
    pa.put(rec::pacientes::_2DO_NOM, "CARLOS");
    pa.put(rec::pacientes::SEXO, "M");
    put_record(demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, pa.bytes());
    // Every test starts with this header for A000900. Those that need another state, form or
    // patient type store a header under the same key again and expect the new values to count.
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("A000900").bytes());

    put_agreement_zz("SOAT902", 500LL, "SOAT890201");  // group 05 in the surgery entry
  }

  // The fields travel in a fixed order joined by bars, with the operator ahead of the invoice
  // although it comes last in the parameters. For one invoice the tail reads
  // "\CONTROL\|1||ADMI|A000900"; the empty remittance keeps its place, or the later fields would
  // shift.
  static Response prep(std::string_view mode, std::string_view remittance, std::string_view invoice,
                       std::string_view op = "ADMI") {
    return call(kPrep, kSession + "|" + kCompany + "|\\CONTROL\\|" + std::string(mode) + "|" + std::string(remittance) +
                           "|" + std::string(op) + "|" + std::string(invoice));
  }
  // The answered name, checked, as a Windows name.
  static std::string answered_name(const Response& r) {
    // The answer must be a single line: a quote, 35 characters of name, a quote at position 36 and
    // then nothing but blanks.
    std::vector<std::string> lines = list_lines(r, kPrep);
    EXPECT_EQ(lines.size(), 1u) << r.body;
    // EXPECT_EQ lets the test go on after a failure, and ASSERT_EQ cannot be used in a function
    // that returns a value, so this return keeps the code below from indexing an empty list.
    if (lines.size() != 1) return "";
    EXPECT_EQ(lines[0][0], '"');
    EXPECT_EQ(lines[0][36], '"');
    EXPECT_EQ(lines[0].find_first_not_of(' ', 37), std::string::npos);
    std::string name = lines[0].substr(1, 35);
    // The name takes at most 30 of the 35 characters, so the last five have to be blank.
    EXPECT_EQ(name.substr(30), "     ");
    // The answer may carry forward slashes; they are turned so that the result compares equal to
    // kWorkName and can be opened as a Windows name.
    for (char& c : name)
      if (c == '/') c = '\\';
    return std::string(rtrim(name));
  }
  // Records come back in the order records_of() gives them. Tests where that order is not the
  // point sort what they collect before comparing; the remittance test relies on it.
  static std::vector<Record> work_records(const std::string& name) {
    std::vector<Record> out;
    for (const std::string& raw : records_of(name, rec::ARCHIVO_TEMPORAL_FE)) {
      Record r(rec::ARCHIVO_TEMPORAL_FE);
      r.assign(raw);
      out.push_back(r);
    }
    return out;
  }
};

TEST_F(EBillDataPrep, ServiceLinesMergeUnderOneKey) {
  Record p = voucher("013000904", "A000900");
  line(p, 1, "902210", 300, 20000);
  line(p, 2, "902210", 100, 5000);
  line(p, 3, "890201", 100, 0);  // no value: no line
  // Nine digits here, ten in the work file. The merged record must show 3000 and not 6000, which
  // is what adding the copayment once per line would give.
  p.put(fs::COPAGO_ESTIM, "000003000");
  p.set(fs::VLR_IVA, Decimal(150075, 2));
  put_voucher(p);
  put_voucher(voucher("013000905", "A000901"));  // another invoice

  Response r = prep("1", "", "A000900");
  std::string name = answered_name(r);
  EXPECT_EQ(name, kWorkName);
  std::vector<Record> recs = work_records(name);
  ASSERT_EQ(recs.size(), 1u);
  const Record& x = recs[0];
  EXPECT_EQ(x.str(w::SUC), "01");
  EXPECT_EQ(x.str(w::CL), "3");
  EXPECT_EQ(x.str(w::NRO_COMP), "000904");
  EXPECT_EQ(x.str(w::FECHA), "20240310");
  EXPECT_EQ(x.str(w::SERVICIO), "1");
  EXPECT_EQ(x.str(w::DESCRIPCION), fit("HEMOGRAMA TARIFA", 31));
  EXPECT_EQ(x.str(w::CODIGO), fit("902210", 17));
  EXPECT_EQ(x.str(w::SOAT_1) + x.str(w::SOAT_2), "SOAT902");
  EXPECT_EQ(x.str(w::COD_PROD), fit("902210", 12));
  EXPECT_EQ(x.num(w::CANTIDAD), Decimal(400, 2));
  EXPECT_EQ(x.num(w::VALOR), Decimal(25000, 2));
  // The copayment and VAT of the voucher's first line only.
  EXPECT_EQ(x.str(w::COPAGO), "0000003000");
  // The voucher's VAT is 1500.75 and the record holds 1500.00: the cents are cut, not rounded,
  // since rounding would give 1501.
  EXPECT_EQ(x.num(w::IVA), Decimal(150000, 2));
  EXPECT_EQ(x.str(w::PORC_IVA), "00");
  EXPECT_EQ(x.str(w::NIT), "0800130907");
  EXPECT_EQ(x.str(w::COD_PACI), fit("1012345678", 15));
  EXPECT_EQ(x.str(w::NOMBRE), fit("GOMEZ PEREZ JUAN", 40));
  EXPECT_EQ(x.str(w::RED_EXTERNA), "S");
  EXPECT_EQ(x.str(w::MEDICO), "0000001234");
  EXPECT_EQ(x.str(w::ESPEC), "320");
  EXPECT_EQ(x.str(w::NRO_AUTOR), fit("AUT-FACTURA", 20));
  // The short form is the first eight characters of the authorisation in the field above.
  EXPECT_EQ(x.str(w::AUTORIZ_8), "AUT-FACT");
  EXPECT_EQ(x.str(w::EDAD), "A034");
  EXPECT_EQ(x.str(w::SEXO), "M ");
  EXPECT_EQ(x.str(w::TIPO_ID), "CC ");
  // No second surname: two blanks before the first name.
  EXPECT_EQ(x.str(w::PACIENTE), fit("GOMEZ  JUAN CARLOS", 54));
  // The identification is here in the patient file's form, fifteen digits with zeros before, while
  // COD_PACI keeps it left-aligned as the header has it.
  EXPECT_EQ(x.str(w::ID_PACIENTE), "000001012345678");
}

// The vouchers come from the company's voucher file alone: one in a class
// file is not the invoice's.
TEST_F(EBillDataPrep, TheVouchersOfTheCompanysVoucherFile) {
  Record p = voucher("013000906", "A000902");
  line(p, 1, "902210", 100, 7000);
  put_record(class_file(p.get(fs::LLAVE)), rec::FACTURA_SERVICIOS, p.bytes());
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("A000902").bytes());
  // Only in a class file: the invoice has no voucher, its work file no record.
  EXPECT_TRUE(work_records(answered_name(prep("1", "", "A000902"))).empty());
  // The same voucher, unchanged, now in the company's file. The place where it is stored is the
  // one difference between the two requests, so the record must come from this file.
  put_voucher(p);
  std::vector<Record> recs = work_records(answered_name(prep("1", "", "A000902")));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].str(w::NRO_COMP), "000906");
}

// The third digit of the key is the class: 011... gives the surgery voucher and 010... the two
// drug vouchers. The loop below tells their records apart by that class, 1 for surgery and
// otherwise medicines.
TEST_F(EBillDataPrep, SurgeryConceptsAndMedicines) {
  Record s = voucher("011000903", "A000900");
  surgery_fees(s);
  put_voucher(s);
  // Two drug vouchers of one article merge under voucher 000000.
  Record d1 = voucher("010000901", "A000900");
  line(d1, 1, "MQACETAMINOFEN 01", 200, 2000);
  line(d1, 2, "MQNOEXISTE     01", 100, 0);  // a zero line: not written
  put_voucher(d1);
  Record d2 = voucher("010000902", "A000900");
  line(d2, 1, "MQACETAMINOFEN 01", 100, 1000);
  // This line has a value, so it is written although its article is not in the master. The record
  // then takes the general name MEDICAMENTOS, a blank ATC code and a zero VAT rate.
  line(d2, 2, "MQNOEXISTE     01", 100, 700);
  put_voucher(d2);

  // An empty mode prepares the single invoice too, and here the drug lines of different vouchers
  // come together.
  std::vector<Record> recs = work_records(answered_name(prep("", "", "A000900")));
  std::vector<std::string> concepts;
  int medicines = 0;
  for (const Record& x : recs) {
    if (x.str(w::CL) == "1") {
      concepts.push_back(x.str(w::CONCEPTO));
      EXPECT_EQ(x.str(w::GR) + x.str(w::GRUPO), "GR 5 ");
      EXPECT_EQ(x.str(w::DESCRIPCION), fit("CIRUGIA TARIFA", 31));
      EXPECT_EQ(x.str(w::CODIGO), std::string(17, ' ')) << "no code of another line";
      EXPECT_TRUE(x.num(w::CANTIDAD).is_zero());
      if (x.str(w::CONCEPTO) == "H.QX") {
        EXPECT_EQ(x.num(w::VALOR), Decimal(300000, 2));
        EXPECT_EQ(x.str(w::MEDICO), "0000000011");
      }
    } else {
      ++medicines;
      EXPECT_EQ(x.str(w::NRO_COMP), "000000");
      EXPECT_EQ(x.str(w::FECHA), "20240320");  // the invoice's discharge date
      // Lines of 2.00 and 1.00 units, worth 20.00 and 10.00, meet in one record of 3.00 units and
      // 30.00.
      if (x.str(w::CODIGO) == fit("MQACETAMINOFEN 01", 17)) {
        EXPECT_EQ(x.num(w::CANTIDAD), Decimal(300, 2));
        EXPECT_EQ(x.num(w::VALOR), Decimal(3000, 2));
      } else {
        EXPECT_EQ(x.str(w::CODIGO), fit("MQNOEXISTE     01", 17));
        EXPECT_EQ(x.str(w::NOMBRE_ARTICULO), fit("MEDICAMENTOS", 40));
        EXPECT_EQ(x.str(w::ATC), std::string(15, ' '));
        EXPECT_EQ(x.str(w::PORC_IVA), "00");
      }
    }
  }
  std::sort(concepts.begin(), concepts.end());
  // The whole list is compared, so a concept that is missing, extra or written twice fails the
  // test.
  EXPECT_EQ(concepts, (std::vector<std::string>{"ANES", "H.AY", "H.QX", "M.QX", "SALA"}));
  // Three drug lines with a value give two records, because the two of the same article are
  // merged.
  EXPECT_EQ(medicines, 2);
}

TEST_F(EBillDataPrep, ThePayersSecondNitTakesItsOwnCheckDigit) {
  Record payer(rec::ARCHIVO_TERCEROS);
  payer.initialize();
  payer.set(rec::terceros::NIT, 800130907LL);
  // This digit is stored with the first NIT. It must not go out beside the second one, which is
  // why the check below expects another value.
  payer.put(rec::terceros::DV, "5");
  payer.set(rec::terceros::NIT_FACTURA, 890900608LL);
  put_record(demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT"), rec::ARCHIVO_TERCEROS, payer.bytes());
  Record p = voucher("013000904", "A000900");
  line(p, 1, "902210", 100, 20000);
  put_voucher(p);
  std::vector<Record> recs = work_records(answered_name(prep("1", "", "A000900")));
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].str(w::NIT), "0890900608");
  // The digit is worked out by the modulo 11 rule for a NIT. For 890900608, from the right: 8x3 +
  // 6x13 + 9x23 + 9x37 + 8x41 = 970; 970 leaves 2 over 11, and 11 - 2 = 9.
  EXPECT_EQ(recs[0].str(w::DV), "9");
}

// The invoices lie far apart in the remittance's table, with unfilled places before, between and
// after them. An empty place therefore must not end the walk, and places beyond 4000 have to be
// reached.
TEST_F(EBillDataPrep, ARemittanceWalksItsWholeTableOnce) {
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("A000901").bytes());
  Record passed = header("A000902");
  passed.put(n::ESTADOFE_NUM, "2");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, passed.bytes());
  for (auto [key, invoice] : {std::pair{"013000904", "A000900"}, std::pair{"013000905", "A000901"},
                              std::pair{"013000906", "A000902"}}) {
    Record p = voucher(key, invoice);
    line(p, 1, "902210", 100, 10000);
    put_voucher(p);
  }
  Record e(rec::ARCHIVO_ENVIOS);
  e.initialize();
  e.put(rec::envios::NUMERO, "000777");
  e.put(rec::envios::factura(3), "A000900");
  e.put(rec::envios::factura(4000), "A000901");
  e.put(rec::envios::factura(4001), "A000900");  // listed twice: prepared once
  e.put(rec::envios::factura(4500), "A000902");  // state 2: passed over
  put_record(demo::Writer::company(rec::ARCHIVO_ENVIOS.default_name), rec::ARCHIVO_ENVIOS, e.bytes());

  std::vector<Record> recs = work_records(answered_name(prep("2", "000777", "")));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].str(w::NRO_COMP), "000904");
  // If the repeated invoice were prepared again, its line would show as a doubled value here or as
  // a third record above.
  EXPECT_EQ(recs[0].num(w::VALOR), Decimal(10000, 2));
  EXPECT_EQ(recs[1].str(w::NRO_COMP), "000905");

  // A remittance that is not on file is an error, unlike one whose invoices are passed over.
  expect_error_page(prep("2", "000778", ""), "KQ-1", "01", "e-bill-data-prep-ENV");
}

TEST_F(EBillDataPrep, NoInvoicePassingStillAnswersItsOwnEmptyFile) {
  Record passed = header("A000900");
  // State 3 is passed over just as state 2 is in the remittance test.
  passed.put(n::ESTADOFE_NUM, "3");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, passed.bytes());
  std::string name = answered_name(prep("1", "", "A000900"));
  EXPECT_EQ(name, kWorkName);
  // Checked apart from the records: the caller gets a name even when nothing was written, so the
  // file behind that name has to exist.
  EXPECT_TRUE(files::file_exists(name));
  EXPECT_TRUE(work_records(name).empty());
}

TEST_F(EBillDataPrep, ANameHeldByAnotherRequestMovesToTheNextSecond) {
  files::FileClaim other;
  // The test itself holds the name 120000 while the request runs. The request must neither fail
  // nor write into that file but try the next second, 120001.
  ASSERT_EQ(other.take(kWorkName, 0), files::Status());
  Record p = voucher("013000904", "A000900");
  line(p, 1, "902210", 100, 20000);
  put_voucher(p);
  std::string name = answered_name(prep("1", "", "A000900"));
  EXPECT_EQ(name, "C:\\ZELTRIO\\TEMP\\ADMI120001.TEM");
  EXPECT_EQ(work_records(name).size(), 1u);
  other.release();
  // With the claim released and the clock still at 12:00:00, the first name is free again. The
  // file made under 120001 does not push the next request further on.
  EXPECT_EQ(answered_name(prep("1", "", "A000900")), kWorkName);
}

TEST_F(EBillDataPrep, Errors) {
  // No header exists under this number, so the request ends before any voucher is looked for.
  expect_error_page(prep("1", "", "A000999"), "KQ-1", "01", "e-bill-data-prep-NUM");
  // No voucher at or after the invoice's key.
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("Z999999").bytes());
  // Here the header exists but the search by invoice runs off the end of the voucher file, which
  // is status 08. An invoice without vouchers whose search does not run off the end gets an empty
  // work file instead, as A000902 does above.
  expect_error_page(prep("1", "", "Z999999"), "KQ-1", "08", "e-bill-data-prep");
  // An operator code that cannot be part of a file name.
  Record p = voucher("013000904", "A000900");
  line(p, 1, "902210", 100, 20000);
  put_voucher(p);
  // Header and voucher are both in order, so the refusal can come only from the operator code,
  // which becomes the start of the work file's name.
  ErrorPage e = error_page(prep("1", "", "A000900", "..\\X").body);
  EXPECT_EQ(e.statuscode, "35");
  EXPECT_EQ(e.programa_id, "e-bill-data-prep-TEMP");
}

TEST_F(EBillDataPrep, CoPaymentFormsTwoAndThreeCarryNoCopayment) {
  Record p = voucher("013000904", "A000900");
  line(p, 1, "902210", 100, 20000);
  p.put(fs::COPAGO_ESTIM, "000003000");
  // The voucher's own type stays 2 through all the rounds. The copayment must follow the header's
  // form instead, and the type must still reach the record unchanged.
  p.put(fs::TIPO_COPAGO, "2");
  put_voucher(p);
  for (auto [form, copayment] : {std::pair{"0", "0000003000"}, std::pair{"1", "0000003000"},
                                 std::pair{"2", "0000000000"}, std::pair{"3", "0000000000"},
                                 std::pair{"4", "0000003000"}}) {
    Record h = header("A000900");
    h.put(n::FORMACOPAG_NUM, form);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    std::vector<Record> recs = work_records(answered_name(prep("1", "", "A000900")));
    ASSERT_EQ(recs.size(), 1u) << "form " << form;
    EXPECT_EQ(recs[0].str(w::COPAGO), copayment) << "form " << form;
    EXPECT_EQ(recs[0].str(w::TIPO_COPAGO), "2") << "form " << form;
  }
}

// A patient of type "S" on a line of the "SIN99" warehouse shows the
// article's name with its equivalent's; other lines the article's name.
TEST_F(EBillDataPrep, ThePatientTypeSNamesTheEquivalentArticle) {
  Record h = header("A000900");
  h.put(n::TIPOPACI_NUM, "S");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  const std::string articles = demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name);
  // The three articles cover the three cases: an equivalent that exists, none at all, and one that
  // points to an article not on file.
  for (auto [key, name, equivalent] :
       {std::tuple{"0MQACETAMINOFEN 01", "ACETAMINOFEN 500 MG TABLETA RECUBIERTA", "0MQDOLEX        01"},
        std::tuple{"0MQDOLEX        01", "DOLEX FORTE TABLETAS", ""},
        std::tuple{"0MQIBUPROFENO   01", "IBUPROFENO 400 MG TABLETA", "0MQNOHAY        01"}}) {
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    // The article's key is 18 characters, a leading 0 and then the 17-character code that the
    // voucher lines carry.
    a.put(at(0, 18), key);
    a.put(rec::maesart::ART_DESCRIPCION, name);
    // Tests the first character, so an empty string means no equivalent and leaves both fields as
    // initialize() set them.
    if (*equivalent) {
      a.put(rec::maesart::ART_HOMOLOGO, "S");
      a.put(rec::maesart::ART_EQUIVALENTE, equivalent);
    }
    put_record(articles, rec::MAESTRO_ARTICULOS, a.bytes());
  }
  Record d = voucher("010000901", "A000900");
  line(d, 1, "MQACETAMINOFEN 01", 100, 1000, "SIN99");
  line(d, 2, "MQIBUPROFENO   01", 100, 1000, "SIN99");  // an equivalent that does not exist
  line(d, 3, "MQDOLEX        01", 100, 1000, "SIN99");  // no equivalent
  put_voucher(d);
  Record other = voucher("010000902", "A000900");
  line(other, 1, "MQACETAMINOFEN 01", 100, 1000, "FAR01");  // another warehouse
  put_voucher(other);
  std::vector<std::string> names;
  for (const Record& x : work_records(answered_name(prep("1", "", "A000900"))))
    names.push_back(x.str(w::NOMBRE_ARTICULO));
  std::sort(names.begin(), names.end());
  // The 40 characters split into 31 for the article and 9 for its equivalent: "ACETAMINOFEN 500 MG
  // TABLETA REC" is followed by "DOLEX FOR". A missing equivalent puts "NO EXISTE" in those nine.
  // Without a join the article's name may use the full width, as in the FAR01 line.
  EXPECT_EQ(names, (std::vector<std::string>{fit("ACETAMINOFEN 500 MG TABLETA RECDOLEX FOR", 40),
                                             fit("ACETAMINOFEN 500 MG TABLETA RECUBIERTA", 40),
                                             fit("DOLEX FORTE TABLETAS", 40),
                                             fit("IBUPROFENO 400 MG TABLETA      NO EXISTE", 40)}));
}

// Behaviour code "T" in the header: the lines are priced under the tariff
// "SO" and carry the SOAT code as item code.
TEST_F(EBillDataPrep, BehaviourCodeTTakesTheSoatTariff) {
  Record h = header("A000900");
  h.put(n::MARCA, "T");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  Record e(rec::ARCHIVO_TABLAS);
  e.initialize();
  // The key starts with the tariff SO and ends with the item code filled up with blanks; without
  // those blanks the entry would have another key.
  e.put(rec::tablas::LLAVE, "SO3902210     ");
  e.put(rec::tablas::DESCRIPTAB, "HEMOGRAMA SOAT");
  e.put(rec::tablas::CODRIPSTAB, "S19902");
  put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());
  Record p = voucher("013000904", "A000900");
  line(p, 1, "902210", 100, 20000);
  line(p, 2, "890201", 100, 10000);  // in no tariff "SO": the catalogue's name, no SOAT code
  put_voucher(p);
  std::vector<Record> recs = work_records(answered_name(prep("1", "", "A000900")));
  ASSERT_EQ(recs.size(), 2u);
  std::vector<std::string> got;
  // Name and code are joined before sorting so that each name is checked with the code of its own
  // record.
  for (const Record& x : recs) got.push_back(x.str(w::DESCRIPCION) + "|" + x.str(w::CODIGO));
  std::sort(got.begin(), got.end());
  // The catalogue's name is cut at 30 characters, and the code beside it is blank rather than the
  // line's own 890201.
  EXPECT_EQ(got, (std::vector<std::string>{fit("CONSULTA DE PRIMERA VEZ POR ME", 31) + "|" + fit("", 17),
                                           fit("HEMOGRAMA SOAT", 31) + "|" + fit("S19902", 17)}));
}

// The routine form, as the early dispatch calls it in its own process: the
// names from the server prefix and the directory, failures in the return
// code and the message.
const Endpoint kDispatchEarly{"einvoice-dispatch-early", {}, frames::current({}), nullptr};

routines::EBillDataPrepBlock routine_call(std::string_view mode, std::string_view remittance,
                                          std::string_view invoice, std::string_view directory = "EMPRESA") {
  routines::EBillDataPrepBlock b;
  b.set_server(demo::kDataRoot);
  b.set_directory(directory);
  b.set_mode(mode);
  // Another operator than prep()'s ADMI, so the routine's work file can be told from those the
  // HTTP tests leave in the folder.
  b.set_operator("RUTI");
  b.set_remittance(remittance);
  b.set_invoice(invoice);
  b.set_path_piece("\\CONTROL\\");
  Request req(nullptr, kDispatchEarly);
  routines::E_BILL_DATA_PREP(req, b);
  return b;
}

TEST_F(EBillDataPrep, TheRoutineForm) {
  Record p = voucher("013000904", "A000900");
  line(p, 1, "902210", 300, 20000);
  put_voucher(p);
  routines::EBillDataPrepBlock ok = routine_call("1", "", "A000900");
  EXPECT_EQ(ok.return_code(), "00");
  EXPECT_EQ(ok.failure_message(), std::string(70, ' '));
  // Its work file, under the operator's name in the temp folder.
  std::vector<std::string> made;
  // The work file is found by its shape: RUTI, six characters and .TEM make 14. The time in the
  // name is left open here.
  for (const std::string& file : files_in_folder(std::filesystem::path(local(kWorkName)).parent_path().string())) {
    if (file.rfind("RUTI", 0) == 0 && file.size() == 14 && file.substr(10) == ".TEM") made.push_back(file);
  }
  // Exactly one match is needed, or the records read next might belong to another run.
  ASSERT_EQ(made.size(), 1u);
  std::vector<Record> recs = work_records("C:\\ZELTRIO\\TEMP\\" + made[0]);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].num(w::VALOR), Decimal(20000, 2));
  EXPECT_EQ(recs[0].str(w::NIT), "0800130907");

  struct Case {
    const char* mode;
    const char* remittance;
    const char* invoice;
    const char* directory;
    const char* code;
    // The last case's message is put together at run time from the data root, so this field owns
    // its text while the others point to literals.
    std::string message;
  } cases[] = {
      {"1", "", "A000999", "EMPRESA", "01", "NO EXISTE NUM"},
      {"2", "000778", "", "EMPRESA", "01", "e-bill-data-prep-ENV"},
      {"1", "", "Z999999", "EMPRESA", "08", "e-bill-data-prep-SALUD"},
      {"1", "", "A000900", "OTRA", "35", demo::kDataRoot + std::string("OTRA\\CONTROL\\KQ-ARCHUSU.DAT")},
  };
  // The third case needs this header to get past the header check and fail on the vouchers;
  // without it the code would be 01.
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("Z999999").bytes());
  for (const Case& c : cases) {
    routines::EBillDataPrepBlock b = routine_call(c.mode, c.remittance, c.invoice, c.directory);
    EXPECT_EQ(b.return_code(), c.code) << c.message;
    // Messages are compared at the field's full 70 characters. The first two cases share the code
    // 01, so the message is what tells a missing header from a missing remittance; for the file
    // that cannot be opened it is the full path.
    EXPECT_EQ(b.failure_message(), fit(c.message, 70));
  }
}

}  // namespace
}  // namespace ips::test
