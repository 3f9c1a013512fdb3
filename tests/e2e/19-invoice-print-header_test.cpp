// invoice-print-header over HTTP on the demo root: the header print with its
// patient, payer, referred third party, zone and payments; the header text
// update, the invoice close and the header field update under the record
// lock; the line pass over the class files; the error answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usunet.h"
#include "records/archivo-zonas.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace n = rec::numeracion;
namespace fs = rec::factura_servicios;
namespace t = rec::terceros;
namespace pa = rec::pacientes;

const char* kHeaderPrint = "invoice-print-header";
const std::string kThirdParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");

// A value as the answer shows it: at its width, every run of blanks one blank.
std::string shown(std::string_view value, size_t width) {
  // Blank runs shrink to one, so a value shorter than its field ends in a single blank and an
  // empty one is a lone blank: "CC" at width 3 gives "CC ". The out.empty() test keeps a leading
  // blank.
  std::string out;
  for (char c : fit(value, width))
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

// Everything but the number, name, zone and reference is the same for both payers, so a difference
// in their answers comes from those arguments. With refers left at 0 the payer stands for itself.
Record third_party(long long nit, std::string_view name, std::string_view zone, long long refers = 0) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.put(t::DIRECCION, "CALLE 80 # 10-20");
  r.put(t::DV, "7");
  r.put(t::ZONA, zone);
  r.put(t::TELEFONO, "6015551234");
  r.set(t::NIT_FACTURA, refers);
  r.set(t::CIUDAD, 11001);
  r.set(t::PLAZO, 30);
  r.put(t::REFERENCIA, "PRIMERA REFERENCIA");
  r.put(t::REFERENCIA_2, "SEGUNDA REFERENCIA");
  return r;
}

// Lays one set of master records for all the tests. A test changes an Ask, sends it through ask(),
// reads the reply with answer() or expect_error(), and for updates reads the stored header back
// with header_record().
class InvoicePrintHeader : public ListingDemoTest {
 public:
  // The clock is fixed at 10:00:00 on 20 March 2024. The invoice close test depends on it for the
  // modification date "20240320" and the hour "1000".
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240320100000"}}}); }

 protected:
  // The base class set-up has to come first, because the records below are added to the demo data.
  // The values are chosen so that look-alike sources can be told apart, such as the patient's city
  // and the payer's.
  void SetUp() override {
    ListingDemoTest::SetUp();
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(n::LLAVE_NUM, "A000701");
    h.put(n::CONVENIO_NUM, "01");
    h.put(n::ESTADO_NUM, "0");
    h.set(n::NIT_NUM, 800111222LL);
    h.put(n::DESCRIP_NUM, "EPS SALUD TOTAL");
    h.put(n::PACIENTE_NUM, "GOMEZ PEREZ JUAN");
    h.put(n::IDPAC_NUM, "1012345678");
    h.put(n::FECHA_ING, "20240310");
    h.put(n::FECHA_RET, "20240314");
    // Holds real line-feed and carriage-return bytes next to the plain characters "0A", and the
    // second text has "0D". The final carriage return turns into a blank that merges with the
    // field's padding, which is why the expected text ends in one blank.
    h.put(n::OBSERV_NUM, "CALLE 10A\nPISO 2\r");
    h.put(n::OBSERV2_NUM, "HISTORIA 0D");
    h.set(n::PORCENTCOP_NUM, Decimal(1250, 2));
    h.put(n::NUMERO_903, "000001500");
    h.set(n::DIASEST_NUM, 5);
    h.put(n::NROPOL_NUM, "POL-1");
    h.put(n::OPER_NUM, "ADMI");
    h.put(n::FECHAMOD_NUM, "20240315");
    // One negative and one positive payment cover both sign layouts: -35000 cents is expected as
    // "- 350.00" and 123450 cents as " 1234.50". The remaining entries stay unset, so the last of
    // the fifty shows a blank amount.
    h.put(n::CLASE_ABON(1), "R1");
    h.put(n::FECHA_ABON(1), "20240316");
    h.set(n::VLR_ABON(1), Decimal(-35000, 2));
    h.put(n::CLASE_ABON(2), "R2");
    h.put(n::FECHA_ABON(2), "20240317");
    h.set(n::VLR_ABON(2), Decimal(123450, 2));
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    // An invoice of a payer that refers to a third party not on file.
    h.put(n::LLAVE_NUM, "A000702");
    // The same record is reused, so A000702 keeps the patient, dates, texts and payments of
    // A000701 and differs in key and payer alone.
    h.set(n::NIT_NUM, 900555444LL);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());

    Record tar(rec::ARCHIVO_TARIFAS);
    tar.initialize();
    tar.put(rec::tarifas::COD, "01");
    tar.put(rec::tarifas::DESCRIP, "CONVENIO EPS");
    tar.put(rec::tarifas::ACUERDO, "S");
    // Entry k holds "I" followed by k. The table keys laid by the line pass tests, I33902210 and
    // I11890201, begin with the values of entries 3 and 1, so a change here has to be matched
    // there.
    for (int k = 1; k <= rec::tarifas::kEntries; ++k) tar.put(rec::tarifas::CODTABTAR(k), "I" + std::to_string(k));
    put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, tar.bytes());

    Record p(rec::ARCHIVO_PACIENTES);
    p.initialize();
    p.put(pa::COD, "1012345678");
    p.put(pa::TIPO_ID, "CC");
    // The "*" between the surnames is treated differently by the two operations: the header print
    // shows "GOMEZ PEREZ JUAN", while the line pass keeps "GOMEZ*PEREZ JUAN".
    p.put(pa::_1ER_APEL, "GOMEZ*PEREZ");
    p.put(pa::_1ER_NOM, "JUAN");
    p.put(pa::NACIM, "19900101");
    p.put(pa::SEXO, "M");
    p.set(pa::CIUDAD, 5001);
    p.put(pa::NRO_AFIL, "AF-1");
    put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());

    for (auto [code, name] : {std::pair{5001LL, "MEDELLIN"}, std::pair{11001LL, "BOGOTA"}}) {
      Record c(rec::ARCHIVO_CIUDAD);
      c.initialize();
      c.set(rec::ciudad::CODIGO, code);
      c.put(rec::ciudad::NOMBRE, name);
      put_record(demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name), rec::ARCHIVO_CIUDAD, c.bytes());
    }
    put_record(kThirdParties, rec::ARCHIVO_TERCEROS, third_party(800111222, "EPS SALUD TOTAL", "05").bytes());
    // No third party 123 is stored, which makes this reference a dangling one for A000702.
    put_record(kThirdParties, rec::ARCHIVO_TERCEROS, third_party(900555444, "PAGADOR", "07", 123).bytes());
    // A zone key is "1" followed by the two-digit zone of the third party, so zone "05" is found
    // under "105" and "07" under "107".
    for (auto [key, description] : {std::pair{"105", "ZONA NORTE"}, std::pair{"107", "ZONA SUR"}}) {
      Record z(rec::ARCHIVO_ZONAS);
      z.clear();
      z.put(rec::zonas::LLAVE, key);
      z.put(rec::zonas::DESCRIP, description);
      put_record(demo::Writer::company(rec::ARCHIVO_ZONAS.default_name), rec::ARCHIVO_ZONAS, z.bytes());
    }
    // Empties the eight class files, '0' to '7', so the line pass finds just the vouchers a test
    // adds. The expected "08" answer for an invoice without vouchers rests on this.
    for (char d = '0'; d <= '7'; ++d)
      write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, {});
  }

  // The defaults ask for a plain header print of A000701, so a test sets only what it is about.
  // Branch "**" lets vouchers of branch "01" through, and date rule "N" shows the admission date
  // for a voucher dated before it.
  struct Ask {
    std::string op = "1", invoice = "A000701", first_text, second_text, state, date_rule = "N", branch = "**",
                nit = "0", patient_detail, drug_detail = "S", oper = "JEFE", days, policy, history, date, mark;
  };
  // The fields are sent by position, with a fixed empty one after the operation. Adding, dropping
  // or moving one shifts the meaning of those behind it, so this order must stay in step with the
  // program's request layout.
  static Response ask(const Ask& a) {
    return call(kHeaderPrint,
                datosh({kSession, kCompany, "\\CONTROL\\", a.op, "", a.invoice, a.first_text, a.second_text, a.state,
                        a.date_rule, a.branch, a.nit, a.patient_detail, a.drug_detail, a.oper, a.days, a.policy,
                        a.history, a.date, a.mark}));
  }
  static json answer(const Response& r) {
    list_lines(r, kHeaderPrint);
    return json::parse(list_json(r));
  }
  // Also checks the shape of the answer: at() throws when the key is missing and get() throws when
  // the value is not a string, and either fails the test.
  static std::string v(const json& o, const char* key) { return o.at(key).get<std::string>(); }
  // The ASSERT leaves just this helper when the body is not an error page, so the calling test
  // goes on with its next check. The error must also name the header print as its program.
  static void expect_error(const Response& r, const std::string& code, const std::string& text) {
    ErrorPage e = error_page(r.body);
    ASSERT_TRUE(e.parsed) << r.body;
    EXPECT_EQ(e.statuscode, code);
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, kHeaderPrint);
  }
};

TEST_F(InvoicePrintHeader, TheHeaderPrintShowsTheInvoiceItsPatientPayerZoneAndPayments) {
  // Blank, "6" and the unknown "X" are expected to give the same print as "1".
  for (const char* op : {"1", " ", "6", "X"}) {
    SCOPED_TRACE(op);
    Ask a;
    a.op = op;
    json all = answer(ask(a));
    const json& list = all.at("NUMERACION");
    // One object for the invoice and one closing object; the closing one is present even for a
    // single invoice.
    ASSERT_EQ(list.size(), 2u);
    const json& h = list[0];
    EXPECT_EQ(v(h, "DESCRIP_NUM"), shown("EPS SALUD TOTAL", 40));
    EXPECT_EQ(v(h, "NOMBREPAC_NUM"), shown("GOMEZ PEREZ JUAN", 40));
    EXPECT_EQ(v(h, "CONVENIO_NUM"), shown("CONVENIO EPS", 25));
    EXPECT_EQ(v(h, "ESTADO_NUM"), "0");
    EXPECT_EQ(v(h, "FECHARET_NUM"), "20240314");
    // The line-feed and carriage-return bytes go out as blanks, the texts
    // that look like their codes stay.
    EXPECT_EQ(v(h, "OBSERV_NUM"), "CALLE 10A PISO 2 ");
    EXPECT_EQ(v(h, "ANEXOS_NUM"), "HISTORIA 0D ");
    EXPECT_EQ(v(h, "NIT_NUM"), "0800111222");
    EXPECT_EQ(v(h, "NIT_TER"), "0000000000");  // no reference: the payer itself
    EXPECT_EQ(v(h, "DESCRIP_TER"), shown("EPS SALUD TOTAL", 50));
    EXPECT_EQ(v(h, "DV_TER"), "7");
    EXPECT_EQ(v(h, "DESCRIP_ZONA"), shown("ZONA NORTE", 20));
    EXPECT_EQ(v(h, "CIUDAD_TER"), shown("BOGOTA", 20));
    EXPECT_EQ(v(h, "CIUDAD_PACI"), shown("MEDELLIN", 20));
    EXPECT_EQ(v(h, "DESCRIP_PACI"), shown("GOMEZ PEREZ JUAN", 54));  // the "*" as a blank
    EXPECT_EQ(v(h, "TIPOID_PACI"), "CC ");
    EXPECT_EQ(v(h, "NROAFIL_PACI"), "AF-1 ");
    EXPECT_EQ(v(h, "PORCECOPAGO_NUM"), "12.50");
    EXPECT_EQ(v(h, "COPAGO_NUM"), "000001500");
    EXPECT_EQ(v(h, "DIASEST_NUM"), "005");
    EXPECT_EQ(v(h, "NROPOL_NUM"), "POL-1 ");
    // Only year and month are shown: the stored 20240315 is cut to its first six characters.
    EXPECT_EQ(v(h, "FECHAMOD_NUM"), "202403");
    EXPECT_EQ(v(h, "OPER_NUM"), "ADMI");
    EXPECT_EQ(v(h, "ACUERDO260"), "S");
    EXPECT_EQ(v(h, "PLAZO_TER"), "030 ");
    EXPECT_EQ(v(h, "REFER2_TER"), shown("SEGUNDA REFERENCIA", 40));
    EXPECT_EQ(v(h, "NOMBRE_PACI"), " ");
    const json& payments = h.at("TABLARBOS_NUM");
    ASSERT_EQ(payments.size(), 50u);
    EXPECT_EQ(v(payments[0], "LOTEABON_NUM"), "R1");
    EXPECT_EQ(v(payments[0], "FECHAABON_NUM"), "20240316");
    EXPECT_EQ(v(payments[0], "VLRABON_NUM"), "- 350.00");
    EXPECT_EQ(v(payments[1], "VLRABON_NUM"), " 1234.50");
    EXPECT_EQ(v(payments[49], "VLRABON_NUM"), " ");
    // The closing object: line 1's keys blank and one blank payment.
    const json& closing = list[1];
    EXPECT_EQ(closing.size(), 18u);
    EXPECT_EQ(v(closing, "DESCRIP_NUM"), " ");
    ASSERT_EQ(closing.at("TABLARBOS_NUM").size(), 1u);
  }
}

// The payer 900555444 refers to 123, which is not on file. The third party's texts come out blank
// and its numbers as zeros instead of an error, while the zone is still read through the payer's
// own "07".
TEST_F(InvoicePrintHeader, AReferenceToAMissingThirdPartyShowsAnEmptyOneAndThePayersZone) {
  Ask a;
  a.invoice = "A000702";
  const json h = answer(ask(a)).at("NUMERACION").at(0);
  EXPECT_EQ(v(h, "NIT_TER"), "0000000000");
  EXPECT_EQ(v(h, "DESCRIP_TER"), " ");
  EXPECT_EQ(v(h, "TEL_TER"), "000 ");
  EXPECT_EQ(v(h, "PLAZO_TER"), "000 ");
  EXPECT_EQ(v(h, "REFER1_TER"), " ");
  EXPECT_EQ(v(h, "DESCRIP_ZONA"), shown("ZONA SUR", 20));
}

// The three updates run one after another on the same invoice, and later checks rely on earlier
// ones: the text written by operation 2 must survive operation 5, and the stay written by
// operation 5 must survive the close. Reordering the steps breaks those checks.
TEST_F(InvoicePrintHeader, TheUpdatesRewriteTheirFieldsOnly) {
  // Taken before the first update, as the reference for the fields that the text update must leave
  // alone.
  const Record before = header_record("A000701");
  // Header text update.
  Ask a;
  a.op = "2";
  a.first_text = "NUEVA OBSERVACION";
  a.second_text = "NUEVO ANEXO";
  a.state = "3";
  Response r = ask(a);
  json descrip = answer(r).at("NUMERACION");
  ASSERT_EQ(descrip.size(), 2u);
  EXPECT_EQ(v(descrip[0], "DESCRIP"), "00 ");
  EXPECT_EQ(v(descrip[1], "DESCRIP"), " ");
  Record h = header_record("A000701");
  EXPECT_EQ(h.str(n::OBSERV_NUM), fit("NUEVA OBSERVACION", 240));
  EXPECT_EQ(h.str(n::OBSERV2_NUM), fit("NUEVO ANEXO", 180));
  EXPECT_EQ(h.str(n::ESTADO_NUM), "3");
  EXPECT_EQ(h.str(n::OPERBLOQ_NUM), "JEFE");
  EXPECT_EQ(h.str(n::COPAGOS_NUM), "000000000");
  EXPECT_EQ(h.str(n::NUMERO_903), before.str(n::NUMERO_903));
  EXPECT_EQ(h.str(n::TABLA_ABON), before.str(n::TABLA_ABON));

  // Header field update: a two-digit stay takes a zero as third digit.
  a = Ask{};
  a.op = "5";
  // The stay is filled from the left, so "12" is stored as "120" and not as "012".
  a.days = "12";
  a.policy = "POLIZA 99";
  a.history = "HC-4455";
  EXPECT_EQ(answer(ask(a)).at("NUMERACION").size(), 2u);
  h = header_record("A000701");
  EXPECT_EQ(h.str(n::DIASEST_NUM), "120");
  EXPECT_EQ(h.str(n::NROPOL_NUM), fit("POLIZA 99", 30));
  EXPECT_EQ(h.str(n::NROHIST_NUM), fit("HC-4455", 16));
  EXPECT_EQ(h.str(n::OBSERV_NUM), fit("NUEVA OBSERVACION", 240));

  // Invoice close, twice: the second overwrites the first.
  for (const char* date : {"20240318", "20240319"}) {
    a = Ask{};
    a.op = "4";
    a.date = date;
    a.mark = "S";
    r = ask(a);
    std::vector<std::string> lines = list_lines(r, kHeaderPrint);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::string(rtrim(lines[0])), "{\"NUMERACION\":[{\"FACTURA\":\"CERRADA\"}]}");
    h = header_record("A000701");
    EXPECT_EQ(h.str(n::ESTADO_NUM), "1");
    EXPECT_EQ(h.str(n::FECHA_RET), date);
    // The single mark of the request is written to two header fields, so both are checked.
    EXPECT_EQ(h.str(n::LISTARIPS), "S");
    EXPECT_EQ(h.str(n::SEGRIPS_NUM), "S");
    EXPECT_EQ(h.str(n::FECHAMOD_NUM), "20240320");
    EXPECT_EQ(h.str(n::HORARET_NUM), "1000");
    EXPECT_EQ(h.str(n::DIASEST_NUM), "120");
  }
}

TEST_F(InvoicePrintHeader, AnInvoiceNotOnFileIsAnsweredInEveryOperation) {
  for (const char* op : {"1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(op);
    Ask a;
    a.op = op;
    a.invoice = "A000799";
    expect_error(ask(a), "KQ-1", "01");
  }
  // An invoice without vouchers in the eight class files.
  Ask a;
  // A000701 does exist here, which sets this "08" apart from the "01" of a missing header.
  a.op = "3";
  expect_error(ask(a), "KQ-1", "08");
}

// The key is two digits of branch, one of class and six of number: "013000701" is branch 01, class
// 3. The date lies before the admission of 20240310, so date rule "N" has something to replace,
// and the braces around the authorization are expected back as blanks.
Record voucher(std::string_view key, std::string_view invoice) {
  Record x(rec::FACTURA_SERVICIOS);
  x.initialize();
  x.put(fs::LLAVE, key);
  x.put(fs::FECHA, "20240305");
  x.put(fs::FACTURA, invoice);
  x.put(fs::ID_HISTORIA, "1012345678");
  x.put(fs::MED_OTR, "0000000044");
  x.put(fs::COPAGO_ESTIM, "000002000");
  x.put(fs::NRO_AUTOR_ELAB, "{AUT-77}");
  x.set(fs::VLR_IVA, Decimal(1900, 2));
  return x;
}
// The file is chosen from the voucher's own key, so the class digit in the key decides where the
// line pass meets it.
void put_voucher(const Record& x) {
  put_record(demo::Writer::company(voucher_file_relative(x.get(fs::LLAVE))), rec::FACTURA_SERVICIOS, x.bytes());
}

// Vouchers of classes 3, 0 and 1 are stored in that order and expected back as 0, 1, 3, since the
// pass goes file by file. A voucher of another invoice lies in a file that is read and must not
// show up, which leaves three objects and the closing one.
TEST_F(InvoicePrintHeader, TheLinePassAnswersOneObjectPerVoucher) {
  Record e(rec::ARCHIVO_TABLAS);
  e.initialize();
  e.put(rec::tablas::LLAVE, "I33902210");
  e.put(rec::tablas::DESCRIPTAB, "HEMOGRAMA");
  e.put(rec::tablas::CODRIPSTAB, "EQ90221X");
  put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());
  e.put(rec::tablas::LLAVE, "I11890201");
  e.put(rec::tablas::DESCRIPTAB, "CIRUGIA MAYOR");
  // The record is reused from the first entry, so the equivalent code has to be blanked or the
  // surgery would inherit it.
  e.put(rec::tablas::CODRIPSTAB, "");
  e.set(rec::tablas::GRUPO_QX, 5);
  put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());

  Record s = voucher("013000701", "A000701");
  s.put(fs::ART(1), "902210");
  s.set(fs::CANT(1), Decimal(300, 2));
  s.set(fs::VLR(1), Decimal(2000050, 2));
  // A supply needs no table entry: it is expected back as "INSUMOS", with the code XM1000 in place
  // of the stored XM0001.
  s.put(fs::ART(2), "XM0001");
  s.set(fs::VLR(2), Decimal(500, 2));
  put_voucher(s);
  Record d = voucher("010000702", "A000701");
  d.put(fs::ART(1), "MQACETAMINOFEN 01");
  d.set(fs::VLR(1), Decimal(100040, 2));
  // The returns of 1200.00 exceed the line's 1000.40, so the summary reads "MENOS DEVOLUCION
  // DROGA" with an unsigned amount. The expected 200 agrees with cutting the line to 1000 before
  // subtracting; cutting the exact difference of 199.60 would give 199.
  d.set(fs::VALOR_DES, Decimal(120000, 2));
  put_voucher(d);
  Record q = voucher("011000703", "A000701");
  q.put(fs::ART(1), "890201");
  // With the first value left at zero the surgery is split into fees, where value k becomes item k
  // - 2: value 2 is the surgeon's fee in item 0 and value 6 the room in item 4. The fees between
  // them are zero but still take their places.
  q.set(fs::VLR(2), Decimal(300000, 2));
  q.set(fs::VLR(6), Decimal(50000, 2));
  q.put(fs::MED_CIR, "0000000011");
  put_voucher(q);
  Record other = voucher("013000799", "A000702");
  put_voucher(other);

  Ask a;
  a.op = "3";
  a.drug_detail = "N";
  json list = answer(ask(a)).at("FACTURA");
  ASSERT_EQ(list.size(), 4u);
  // File 0 first: the drug summary.
  const json& drugs = list[0];
  EXPECT_EQ(v(drugs, "LLAVEFACT_TEM"), "010000702");
  EXPECT_EQ(v(drugs, "FECHA_TEM"), "20240310");  // date rule "N": the admission date
  EXPECT_EQ(v(drugs, "PACIENTE_TEM"), "GOMEZ*PEREZ JUAN 1012345678 ");
  EXPECT_EQ(v(drugs, "NIT_TEM"), "0800111222");
  EXPECT_EQ(v(drugs, "OPER_NUM"), "ADMI");
  EXPECT_EQ(v(drugs, "COPAGO_TEM"), "000002000 ");
  EXPECT_EQ(v(drugs, "AUTOR_TEM"), " AUT-77 ");
  ASSERT_EQ(drugs.at("TABLA").size(), 1u);
  EXPECT_EQ(v(drugs["TABLA"][0], "CONCEPTO_TEM"), "MENOS DEVOLUCION DROGA ");
  EXPECT_EQ(v(drugs["TABLA"][0], "VALOR_TEM"), "00000000200");
  EXPECT_EQ(v(drugs["TABLA"][0], "IVA_TEM"), "0000000019");
  // The surgery: five fee items, the room last.
  const json& surgery = list[1];
  ASSERT_EQ(surgery.at("TABLA").size(), 5u);
  EXPECT_EQ(v(surgery["TABLA"][0], "CONCEPTO_TEM"), "CIRUGIA MAYOR GR 5 H.QX");
  EXPECT_EQ(v(surgery["TABLA"][0], "COMP_TEM"), "0000000011");
  EXPECT_EQ(v(surgery["TABLA"][0], "VALOR_TEM"), "00000003000");
  EXPECT_EQ(v(surgery["TABLA"][4], "CONCEPTO_TEM"), "CIRUGIA MAYOR GR 5 SALA");
  EXPECT_EQ(v(surgery["TABLA"][4], "COMP_TEM"), "0 ");
  // The procedures: thirty items, whatever they hold.
  const json& procedures = list[2];
  ASSERT_EQ(procedures.at("TABLA").size(), 30u);
  EXPECT_EQ(v(procedures["TABLA"][0], "CONCEPTO_TEM"), "HEMOGRAMA EQ90221");
  EXPECT_EQ(v(procedures["TABLA"][0], "CANT_TEM"), "00003");
  // The stored value is 20000.50; the answer carries whole units, without the cents.
  EXPECT_EQ(v(procedures["TABLA"][0], "VALOR_TEM"), "00000020000");
  EXPECT_EQ(v(procedures["TABLA"][0], "CUPS_TEM"), "902210 ");
  EXPECT_EQ(v(procedures["TABLA"][1], "CONCEPTO_TEM"), "INSUMOS ");
  EXPECT_EQ(v(procedures["TABLA"][1], "CODIGO_TEM"), "XM1000 ");
  EXPECT_EQ(v(procedures["TABLA"][29], "VALOR_TEM"), "00000000000");
  // The blank object that ends the list.
  EXPECT_EQ(v(list[3], "LLAVEFACT_TEM"), " ");
  EXPECT_TRUE(list[3].at("TABLA").empty());

  // The branch filter leaves out the vouchers of other branches.
  a.branch = "02";
  // The invoice does have vouchers, so filtering them all out leaves the closing object alone and
  // not the "08" error.
  EXPECT_EQ(answer(ask(a)).at("FACTURA").size(), 1u);
}

// The patient rules and the two surgery forms of the line pass.
TEST_F(InvoicePrintHeader, TheLinePassShowsPatientsAndSurgeriesByTheirRules) {
  Record e(rec::ARCHIVO_TABLAS);
  e.initialize();
  e.put(rec::tablas::LLAVE, "I11890201");
  e.put(rec::tablas::DESCRIPTAB, "CIRUGIA MAYOR");
  put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());
  // A surgery with the first line's value: that item alone.
  Record one = voucher("011000711", "A000701");
  one.put(fs::ART(1), "890201");
  one.set(fs::VLR(1), Decimal(700000, 2));
  // Must be ignored: once value 1 is set, the surgery is a single item of 7000 and this fee of
  // 1000 gets no item.
  one.set(fs::VLR(2), Decimal(100000, 2));
  put_voucher(one);
  // A surgery without it, with instruments: six fee items; a generic patient.
  Record fees = voucher("011000712", "A000701");
  fees.put(fs::ART(1), "890201");
  fees.set(fs::VLR(2), Decimal(100000, 2));
  // A value in position 7 adds the sixth item, the instruments; in the other line pass test it is
  // unset and the surgery stops at five.
  fees.set(fs::VLR(7), Decimal(20000, 2));
  // This identification marks a generic patient, whose caption comes from the voucher's own detail
  // text. It is shown even under patient detail "1", which blanks the detail of the known patient.
  fees.put(fs::ID_HISTORIA, "000000000000001");
  fees.put(fs::DETALLE, "PACIENTE DE PASO");
  put_voucher(fees);

  Ask a;
  a.op = "3";
  a.patient_detail = "1";
  json list = answer(ask(a)).at("FACTURA");
  ASSERT_EQ(list.size(), 3u);
  const json& single = list[0];
  EXPECT_EQ(v(single, "DETALLE_TEM"), " ");  // patient detail "1": no caption in the detail
  EXPECT_EQ(v(single, "PACIENTE_TEM"), "GOMEZ*PEREZ JUAN 1012345678 ");
  EXPECT_EQ(v(single, "SEXO_TEM"), "M");
  ASSERT_EQ(single.at("TABLA").size(), 1u);
  EXPECT_EQ(v(single["TABLA"][0], "VALOR_TEM"), "00000007000");
  const json& generic = list[1];
  EXPECT_EQ(v(generic, "DETALLE_TEM"), "PACIENTE DE PASO ");
  EXPECT_EQ(v(generic, "PACIENTE_TEM"), " ");
  EXPECT_EQ(v(generic, "SEXO_TEM"), " ");
  EXPECT_EQ(v(generic, "EDAD_TEM"), " ");
  ASSERT_EQ(generic.at("TABLA").size(), 6u);
  EXPECT_EQ(v(generic["TABLA"][5], "CONCEPTO_TEM"), "CIRUGIA MAYOR GR INST");
  EXPECT_EQ(v(generic["TABLA"][5], "VALOR_TEM"), "00000000200");
  EXPECT_EQ(v(generic["TABLA"][2], "VALOR_TEM"), "00000000000");  // a fee of zero is still an item
}

// The frames of the two prints: the header print finds its files beside the
// module folder and creates no web configuration; the settled print makes a
// missing one.
TEST_F(InvoicePrintHeader, AMissingWebConfigurationIsAnsweredByEachPrintsFrame) {
  const std::string usunet = std::string(demo::kWebFolder) + "KQ-ARCHUSU.DAT";
  const std::string configured = records_of(usunet, rec::ARCHIVO_USUNET).at(0);
  Record blank(rec::ARCHIVO_USUNET);
  // A copy of the working configuration with just its number set to zero, so the refusal can come
  // from nothing else in the record.
  blank.assign(configured);
  blank.set(rec::usunet::NUMERO, 0);
  write_records(usunet, rec::ARCHIVO_USUNET, {std::string(blank.bytes())});
  expect_error(ask({}), "KQ-2", "Falta configurar usuarios");

  remove_file(usunet);
  expect_error(ask({}), "35", "ARCHIVO-USUNET");
  EXPECT_TRUE(records_of(usunet, rec::ARCHIVO_USUNET).empty());
  ErrorPage e = error_page(
      call("invoice-print-settled", datosh({kSession, kCompany, "\\CONTROL\\", "A000701", "000701"})).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos, "Falta configurar usuario");
  EXPECT_EQ(e.programa_id, "invoice-print-settled");
  // One record now exists although the request was refused, so the settled print created the file
  // before answering.
  EXPECT_EQ(records_of(usunet, rec::ARCHIVO_USUNET).size(), 1u);
}

}  // namespace
}  // namespace ips::test
