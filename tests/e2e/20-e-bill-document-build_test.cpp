// e-bill-document-build over HTTP on the demo root: an invoice prepared by
// e-bill-data-prep, then its electronic-invoice document built from the
// answered name and compared with the expected lines; the header's
// variants (test numbering, classes, co-payment forms, the final consumer),
// the item lines, the totals and the error answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/fixed.h"
#include "vouchers/voucher_file.h"
#include "records/archivo-ciudad.h"
#include "records/archivo-especialidad.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-prefijos.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-temporal-fe.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/billed_voucher_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

using namespace billed;

// The preparation reads the company's voucher file (\CONTROL\KQ-FACSA.DAT),
// not the class files.
const std::string kVoucherFile = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
void put_voucher(const Record& v) { put_record(kVoucherFile, rec::FACTURA_SERVICIOS, v.bytes()); }

namespace fs = rec::factura_servicios;
namespace n = rec::numeracion;
namespace w = rec::temporal_fe;
namespace t = rec::terceros;
namespace pf = rec::prefijos;

const char* kPrep = "e-bill-data-prep";
const char* kBuild = "e-bill-document-build";
const std::string kTestKey = "fc8eac422eba16e22ffd8c6f94b3f40a6e38162c";
const std::string kTerceros = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");

Record voucher(std::string_view key, std::string_view invoice) {
  return billed_voucher(key, invoice, "20240310", "1012345678", "0000000123", "A033", "001");
}

Record header(std::string_view key) {
  Record h = billed_header(key);
  h.put(n::PACIENTE_NUM, "GOMEZ  JUAN CARLOS");
  h.put(n::IDPAC_NUM, "000001012345678");
  h.put(n::HORAING_NUM, "0800");
  h.put(n::HORARET_NUM, "1630");
  h.put(n::OBSERV_NUM, "NOTA DE LA FACTURA|UNO");
  h.put(n::OBSERV2_NUM, "SEGUNDA NOTA");
  h.put(n::NROPOL_NUM, "POLIZA 77");
  h.put(n::CODIGO_1398, "COD139");
  h.put(n::FACTCAPIT_NUM, "A000001");
  return h;
}

Record third_party(long long nit, std::string_view name) {
  Record r(rec::ARCHIVO_TERCEROS);
  r.initialize();
  r.set(t::NIT, nit);
  r.put(t::NOMBRE, name);
  r.set(t::CIUDAD, 11001);
  return r;
}

// The document's lines, their trailing blanks dropped.
struct Document {
  std::vector<std::string> lines;
  std::string line(size_t i) const { return i < lines.size() ? lines[i] : ""; }
  // The "|"-separated fields of line i (from the first character).
  std::vector<std::string> fields(size_t i) const {
    std::vector<std::string> out;
    std::string l = line(i), f;
    for (char c : l) {
      if (c == '|') {
        out.push_back(f);
        f.clear();
      } else {
        f += c;
      }
    }
    out.push_back(f);
    return out;
  }
};

class EBillDocumentBuild : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240315120000"}, {"einvoice-test-technical-key", kTestKey}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The company: check digit, texts, city, common regime, VAT rate 19.
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
    c.put(rec::usuarios::DV, "7");
    c.put(rec::usuarios::TEXTO_61, "CALLE 10 # 20-30");
    c.put(rec::usuarios::CIUDAD, "11001");
    c.put(rec::usuarios::TEXTO_116, "6012345678");
    c.put(rec::usuarios::REGIMEN, "C");
    c.put(rec::usuarios::TEXTO_823, "SOFTWARE PROPIO");
    c.set(rec::usuarios::TARIFA_IVA(1), 19);
    put_record(kCompanyFile, rec::ARCHIVO_USUARIOS, c.bytes());

    // The numbering: a first "A" entry without resolution, then the one used.
    Record p(rec::ARCHIVO_PREFIJOS);
    p.initialize();
    p.put(pf::PREFIJO(1), "A");
    p.put(pf::RESOLUCION_GRUPO(1), "");
    p.put(pf::PREFIJO(2), "AB");
    p.put(pf::RESOLUCION(2), "18760000001234");
    p.put(pf::FECHA_INICIO(2), "20240101");
    p.put(pf::FECHA_FIN(2), "20251231");
    p.set(pf::NUMERO_INICIAL(2), 1);
    p.set(pf::NUMERO_FINAL(2), 999999);
    p.put(pf::CLAVE_TECNICA(2), "abcdef0123456789abcdef0123456789abcdef01");
    p.put(pf::PREFIJO(3), "T");
    p.put(pf::RESOLUCION(3), "18760000005555");
    write_records(kPrefixes, rec::ARCHIVO_PREFIJOS, {std::string(p.bytes())});

    Record payer = third_party(800130907LL, "EPS SALUD & VIDA, S.A.");
    payer.put(t::DIRECCION, "CRA 7 # 8-9");
    payer.put(t::DV, "5");
    payer.put(t::TIPO_ID, "NI");
    payer.set(t::PLAZO, 30);
    payer.put(t::TELEFONO, "6015551234");
    payer.put(t::EMAIL_FACTURA, "facturas@salud.com");
    put_record(kTerceros, rec::ARCHIVO_TERCEROS, payer.bytes());
    Record company = third_party(900123456LL, "CLINICA DEMO IPS");
    company.put(t::TIPO_ID, "NI");
    put_record(kTerceros, rec::ARCHIVO_TERCEROS, company.bytes());
    put_record(kTerceros, rec::ARCHIVO_TERCEROS, third_party(123LL, "GOMEZ PEREZ JUAN CARLOS MEDICO").bytes());

    Record pa(rec::ARCHIVO_PACIENTES);
    pa.initialize();
    pa.put(rec::pacientes::COD, "000001012345678");
    pa.put(rec::pacientes::TIPO_ID, "CC");
    pa.put(rec::pacientes::_1ER_APEL, "GOMEZ");
    pa.put(rec::pacientes::_1ER_NOM, "JUAN");
    pa.put(rec::pacientes::_2DO_NOM, "CARLOS");
    pa.put(rec::pacientes::NACIM, "19900915");
    pa.put(rec::pacientes::TELEFONO, "3001234567");
    pa.put(rec::pacientes::DIRECC, "CALLE 1 # 2-3");
    put_record(demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT"), rec::ARCHIVO_PACIENTES, pa.bytes());
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("A000900").bytes());

    Record tr(rec::ARCHIVO_TARIFAS);
    tr.initialize();
    tr.put(rec::tarifas::COD, "ZZ");
    for (int k = 1; k <= 6; ++k) tr.put(rec::tarifas::CODTABTAR(k), "T" + std::to_string(k));
    put_record(demo::Writer::company(rec::ARCHIVO_TARIFAS.default_name), rec::ARCHIVO_TARIFAS, tr.bytes());
    for (auto [key, description, soat] : {std::tuple{"T33902210     ", "HEMOGRAMA TIPO IV", "SOAT902"},
                                          std::tuple{"T11890201     ", "CONSULTA ESPECIALIZADA", "SOAT890"}}) {
      Record e(rec::ARCHIVO_TABLAS);
      e.initialize();
      e.put(rec::tablas::LLAVE, key);
      e.put(rec::tablas::DESCRIPTAB, description);
      e.put(rec::tablas::CODRIPSTAB, soat);
      put_record(demo::Writer::company(rec::ARCHIVO_TABLAS.default_name), rec::ARCHIVO_TABLAS, e.bytes());
    }
    Record a(rec::MAESTRO_ARTICULOS);
    a.initialize();
    a.put(at(0, 18), "0MQACETAMINOFEN 01");
    a.put(rec::maesart::ART_DESCRIPCION, "ACETAMINOFEN 500 MG*TAB");
    a.put(rec::maesart::ART_IVA, "1");
    put_record(demo::Writer::company(rec::MAESTRO_ARTICULOS.default_name), rec::MAESTRO_ARTICULOS, a.bytes());
  }

  // The usual invoice: a laboratory voucher (3 x 200.00, co-payment 3000 of
  // kind 1) and two drug vouchers of one taxed article (merged).
  static void usual_vouchers(std::string_view invoice = "A000900") {
    Record lab = voucher("013000904", invoice);
    line(lab, 1, "902210", 300, 20000);
    lab.put(fs::COPAGO_ESTIM, "000003000");
    lab.put(fs::TIPO_COPAGO, "1");
    put_voucher(lab);
    Record d1 = voucher("010000901", invoice);
    line(d1, 1, "MQACETAMINOFEN 01", 200, 5000);
    put_voucher(d1);
    Record d2 = voucher("010000902", invoice);
    line(d2, 1, "MQACETAMINOFEN 01", 100, 2500);
    put_voucher(d2);
  }

  // Prepares the invoice and answers the work file's name as posted back.
  static std::string prepared(std::string_view invoice = "A000900", std::string_view op = "ADMI") {
    Response r = call(kPrep, kSession + "|" + kCompany + "|\\CONTROL\\|1||" + std::string(op) + "|" + std::string(invoice));
    std::vector<std::string> lines = list_lines(r, kPrep);
    EXPECT_EQ(lines.size(), 1u) << r.body;
    if (lines.size() != 1) return "";
    std::string name = lines[0].substr(1, 35);
    for (char& c : name)
      if (c == '/') c = '\\';
    return std::string(rtrim(name));
  }
  static Response build_response(std::string_view invoice, std::string_view name, std::string_view date_switch = "N",
                                 std::string_view request_date = "20240315", std::string_view item_switch = "N") {
    return call(kBuild, kSession + "|" + kCompany + "|\\CONTROL\\|    |" + std::string(invoice) + "|" +
                            std::string(name) + "|" + std::string(date_switch) + "|" + std::string(request_date) +
                            "|" + std::string(item_switch));
  }
  static Document build(std::string_view invoice, std::string_view name, std::string_view date_switch = "N",
                        std::string_view request_date = "20240315", std::string_view item_switch = "N") {
    Response r = build_response(invoice, name, date_switch, request_date, item_switch);
    Document d;
    for (const std::string& l : list_lines(r, kBuild)) {
      d.lines.push_back(std::string(rtrim(l)));
    }
    return d;
  }
};

std::string pad(std::string_view s, size_t n) { return fit(s, n); }
std::string bars(size_t n) { return std::string(n, '|'); }

// The usual invoice, prepared and built: the header's three lines, a merged
// taxed drug line and an untaxed laboratory line, the totals.
TEST_F(EBillDocumentBuild, TheDocumentOfAPreparedInvoice) {
  usual_vouchers();
  Document d = build("A000900", prepared());
  const std::string patient = pad("GOMEZ  JUAN CARLOS", 54);
  const std::string city = "BOGOTA|11|11001|BOGOTA D.C.|CO|11001|";
  std::vector<std::string> expected = {
      "[{\"EKO\": {",
      "\"CABECERA\":\"",
      // Issuer, numbering (the second "A" entry: the first has no
      // resolution), discharge, customer, value total; the total payable,
      // the note without its "|", the patient as description.
      "~900|" + pad("CLINICA DEMO IPS", 50) + "|900123456|" + pad("CALLE 10 # 20-30", 50) + "|||BOGOTA|" + city +
          "6012345678|" + bars(11) + "DIAN 2.1|AB  |18760000001234|2|2024-03-20|16:30:00|CALLE 10 # 20-30||||" + city +
          pad("EPS SALUD Y VIDA  S.A.", 50) + "|800130907|" + pad("CRA 7 # 8-9", 45) + "|" +
          pad("CALLE 1 # 2-3", 30) + "|Septiembre 15 de 1990|3001234567|" + city + "275.00|289.00|1|01|" +
          pad("NOTA DE LA FACTURA UNO", 240) + "|" + patient + "||",
      // Payment terms: term 30 (both due dates a month on), the amount in
      // words, the combined payments of class "M", the professional, the
      // patient's age at admission, the contact text.
      pad("SEGUNDA NOTA", 180) + "|" + bars(20) + "COP|30||0.00|||0.00|2|2024-04-20|" + bars(6) + "0.00||" +
          pad("DOSCIENTOS OCHENTA Y NUEVE PESOS M/CTE", 155) + "|" + bars(4) + "6015551234  |" +
          pad("CLINICA DEMO IPS", 50) + "|||289.00|||pesos||2024-04-20|||275.00|SS-POS|||0||" +
          "GOMEZ PEREZ JUAN CARLOS MEDICO 0000000123||A033||facturas@salud.com|COD139||0.00|0.00|275.00|" +
          bars(4) + "[M]|R-99-PN|R-99-PN|COP||",
      // The closing line: issuer, range, codes of two tax-number holders,
      // the total payable, the technical key, taxed and untaxed bases.
      "900123456AB  900||7|48|5|" + bars(6) + "03|||SOFTWARE PROPIO|0.00|0.00|0.00|0.00|2024-01-01;2025-12-31||" +
          "0.00|0.00|1;999999|||R-99-PN|" + bars(7) + "AB  000900||31|31|1|1|" + bars(4) +
          "0.00|289.00|abcdef0123456789abcdef0123456789abcdef01||1||75.00|200.00[@@CRLF]\"},",
      "\"DETALLES\": [",
      // Two drug vouchers of one article in one line (3 for 75.00 at 19 %).
      "{\"ITEMS\":\"=" + pad("ACETAMINOFEN 500 MGxTAB", 52) + "|3.00|ZZ|25.00|75.00|" + bars(10) +
          "0||0|0.00|25.00|||19.00|0.00|||75.00|0.00||CO|" + bars(12) + "ACETAMINOFEN 01|2024-03-20|    " +
          pad("MEDICINA GENERAL", 25) + "||" + pad("", 20) + "|0.00|||||" + patient + "|A033|  |" + bars(38) +
          "     1,012,345,678||CC |||MQACETAMINOFEN 01 !I|TR|19|0.00|75.00|||01|\"},",
      // Three tests for 200.00: unit price 66.67; the co-payment.
      "{\"ITEMS\":\"[@@CRLF]" + pad("HEMOGRAMA TIPO IV", 40) + pad("SOAT902", 12) + "|3.00|ZZ|66.67|200.00|" +
          bars(10) + "904||0|0.00|66.67|||0.00|0.00|||200.00|0.00||CO|" + bars(12) + "902210      |2024-03-10|    " +
          pad("MEDICINA GENERAL", 25) + "||" + pad("", 20) + "|3000.00|||||" + patient + "|A033|  |" + bars(38) +
          "     1,012,345,678||CC |||902210 !I|TR|0.00|0.00|200.00|||01|\"},",
      "{\"ITEMS\": \"\"}],",
      "\"TOTALES\": {\"IMPUESTOS\": \"",
      // Tax 14 (75.00 x 19 %, rounded); the rate of the last item read (00).
      "[@@CRLF]=TR|01|14.00|00||||75.00|14.00[@@CRLF]TR|01|0.00|00||||200.00|14.00\",",
      "\"RETEFUENTE\":\"\",",
      "\"SALUD\":\"[@@CRLF]=*SSS|SectorSalud|" + patient + "|1012345678|ZZ|2024-03-05|08:00:00|2024-03-20|16:30:00|" +
          std::string(17, '0') + "|" + pad("POLIZA 77", 30) + "|900||" + pad("", 20) + "||900|",
      "\",",
      "\"DESCUENTOS\":\"",
      // The gross total adds the patient payments (3000) to the value total.
      "[@@CRLF]DES|Descuentos|2|FALSE|01|Descuento comercial|0.00|0.00|3275.00|" + bars(8) + " \",",
      // The kind-1 payment is capped at the value total: 275.
      "\"ANTICIPOS\":\"[@@CRLF]ANT|Anticipos|COPAGOS|275.00|2024-03-20|2024-03-20|12:00:00|COPAGOS|" + bars(9) +
          " \"}",
      "}]"};
  ASSERT_EQ(d.lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(d.lines[i], expected[i]) << "line " << i + 1;
}

// Every operator code names a work file of the preparation's shape that the
// build finds: codes that end in "T1" or "T", hold "1T1", or are blank.
TEST_F(EBillDocumentBuild, EveryOperatorsPreparedFileIsBuilt) {
  usual_vouchers();
  const std::vector<std::string> expected = build("A000900", prepared()).lines;
  ASSERT_EQ(expected.size(), 18u);
  for (const char* op : {"ADMI", "ADT1", "T1T1", "ABCT", "A1T1", "1T1 ", "    "}) {
    const std::string name = prepared("A000900", op);
    ASSERT_EQ(name.size(), 30u) << op << ": " << name;
    EXPECT_EQ(name.substr(0, 20), std::string("C:\\ZELTRIO\\TEMP\\") + op) << name;
    EXPECT_TRUE(all_digits(name.substr(20, 6))) << name;
    EXPECT_EQ(name.substr(26), ".TEM") << name;
    EXPECT_EQ(build("A000900", name).lines, expected) << op;
  }
}

// The field of a line that begins with `start` (to the end of the line
// when `end` is empty, else up to `end`), "" when the line lacks it.
std::string between(const std::string& line, const std::string& start, const std::string& end = "") {
  size_t a = line.find(start);
  if (a == std::string::npos) return "";
  if (end.empty()) return line.substr(a);
  size_t b = line.find(end, a + start.size());
  return b == std::string::npos ? "" : line.substr(a, b + end.size() - a);
}

TEST_F(EBillDocumentBuild, TestNumberingAndAnAccidentInsuranceInvoice) {
  Record p(rec::ARCHIVO_PREFIJOS);
  p.assign(records_of(kPrefixes, rec::ARCHIVO_PREFIJOS).at(0));
  p.put(pf::MODO_PRUEBA, "S");
  write_records(kPrefixes, rec::ARCHIVO_PREFIJOS, {std::string(p.bytes())});
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("T000500").bytes());
  usual_vouchers("T000500");
  Document d = build("T000500", prepared("T000500"));
  ASSERT_EQ(d.lines.size(), 18u);
  // The header: the test prefix and resolution, the accident-insurance
  // description with the patient's names, surnames and grouped identification.
  EXPECT_NE(d.line(2).find("|DIAN 2.1|SETT|18760000001|2|2024-03-20|"), std::string::npos) << d.line(2);
  EXPECT_NE(d.line(2).find("|1|01|" + pad("NOTA DE LA FACTURA UNO", 240) +
                           "|Por concepto de servicios de salud correspondientes" +
                           pad("al Seguro Obligatorio de Accidente de Transito", 51) + "prestados a: " +
                           pad("JUAN", 12) + pad("CARLOS", 12) + pad("GOMEZ", 30) + "Ident:      1,012,345,678||"),
            std::string::npos)
      << d.line(2);
  // Class "T": no payment totals, the class letter in its field.
  EXPECT_NE(d.line(3).find("|0.00|0.00|0.00|||||[T]|R-99-PN|"), std::string::npos) << d.line(3);
  // The closing line: the test range and its technical key.
  EXPECT_EQ(d.line(4), "900123456SETT500||7|48|5|" + bars(6) + "03|||SOFTWARE PROPIO|0.00|0.00|0.00|0.00|" +
                           "2019-01-19;2030-01-19||0.00|0.00|1;5000000|||R-99-PN|" + bars(7) +
                           "SETT000500||31|31|1|1|" + bars(4) + "0.00|289.00|" + kTestKey +
                           "||1||75.00|200.00[@@CRLF]\"},");
  // Items: 31 characters of the description, the long code before the
  // twelve empty fields and the short code as product code of a service.
  EXPECT_EQ(between(d.line(7), "{\"ITEMS\":\"[@@CRLF]", "|3.00|"),
            "{\"ITEMS\":\"[@@CRLF]" + pad("HEMOGRAMA TIPO IV", 31) + "|3.00|");
  EXPECT_NE(d.line(7).find("|CO|902210      " + bars(12) + "SOAT902|2024-03-10|"), std::string::npos) << d.line(7);
  // A drug line keeps its own code in both places.
  EXPECT_NE(d.line(6).find("|CO|" + bars(12) + "ACETAMINOFEN 01|"), std::string::npos) << d.line(6);
  EXPECT_NE(d.line(16).find("|COPAGOS|0.00|2024-03-20|"), std::string::npos) << d.line(16);
}

// The co-payment form of the header decides the payment totals: the
// invoice's items carry 3000 of kind 1 and 2000 of kind 2; its header a
// co-payment of 5000, payment amounts 1500 and 700, and three movements:
// 7000 before the discharge, 8G of -20.40 and 150.75 after the discharge.
TEST_F(EBillDocumentBuild, CoPaymentForms) {
  struct Case {
    const char* form;
    bool own_related;
    const char* advance;    // class "M": kind 1 + kind 2
    const char* kinds;      // fields 69 to 71: kind 2, 8G movements, kind 1
    const char* copayment;  // the health sector's co-payment value
    const char* discount;   // percentage, discount, gross total
  } cases[] = {
      {"1", false, "5150.00", "|2000.00|20.00|3150.00|", "7000", "  .25000|20.00|8000.00|"},
      {"2", false, "150.00", "|0.00|20.00|150.00|", "00000000000000000", "  .66667|20.00|3000.00|"},
      {"3", false, "150.00", "|0.00|20.00|150.00|", "00000000000000000", "  .66667|20.00|3000.00|"},
      {"4", false, "3150.00", "|0.00|20.00|3150.00|", "00000000000000000", "  .25000|20.00|8000.00|"},
      {"1", true, "1650.00", "|1500.00|20.00|150.00|", "7000", "  .25000|20.00|8000.00|"},
  };
  Record lab = voucher("013000904", "A000900");
  line(lab, 1, "902210", 100, 200000);
  lab.put(fs::COPAGO_ESTIM, "000003000");
  lab.put(fs::TIPO_COPAGO, "1");
  put_voucher(lab);
  Record other = voucher("013000905", "A000900");
  line(other, 1, "890201", 100, 100000);
  other.put(fs::COPAGO_ESTIM, "000002000");
  other.put(fs::TIPO_COPAGO, "2");
  put_voucher(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("form ") + c.form + (c.own_related ? ", its own related invoice" : ""));
    Record h = header("A000900");
    h.put(n::FORMACOPAG_NUM, c.form);
    if (c.own_related) h.put(n::FACTCAPIT_NUM, "A000900");
    h.set(n::NUMERO_903, 5000);
    h.set(n::COPAGOS_NUM, 1500);
    h.set(n::ABONO3_NUM, 700);
    h.put(n::FECHA_ABON(1), "20240318");
    h.put(n::CLASE_ABON(1), "1R");
    h.set(n::VLR_ABON(1), Decimal(700000, 2));
    h.put(n::FECHA_ABON(2), "20240301");
    h.put(n::CLASE_ABON(2), "8G");
    h.set(n::VLR_ABON(2), Decimal(-2040, 2));
    h.put(n::FECHA_ABON(3), "20240325");
    h.put(n::CLASE_ABON(3), "2R");
    h.set(n::VLR_ABON(3), Decimal(15075, 2));
    h.put(n::FECHA_ABON(21), "20240325");  // entries after the twentieth are not summed
    h.put(n::CLASE_ABON(21), "2R");
    h.set(n::VLR_ABON(21), Decimal(99900, 2));
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    Document d = build("A000900", prepared());
    ASSERT_EQ(d.lines.size(), 18u);
    EXPECT_NE(d.line(16).find("|COPAGOS|" + std::string(c.advance) + "|2024-03-20|"), std::string::npos)
        << d.line(16);
    EXPECT_NE(d.line(3).find(std::string(c.kinds) + "||||[M]|"), std::string::npos) << d.line(3);
    EXPECT_NE(d.line(12).find("|16:30:00|" + std::string(c.copayment) + "|"), std::string::npos) << d.line(12);
    EXPECT_NE(d.line(15).find("|Descuento comercial|" + std::string(c.discount) + bars(8)), std::string::npos)
        << d.line(15);
    // The total payable: the value total, whole unless the invoice is its
    // own related invoice, less the 8G movements.
    EXPECT_NE(d.line(2).find("|3000.00|2980.00|1|01|"), std::string::npos) << d.line(2);
  }
}

TEST_F(EBillDocumentBuild, SurgeryConceptsCountAsOneEach) {
  Record s = voucher("011000903", "A000900");
  s.put(fs::ART(1), "890201");
  for (auto [i, value] : {std::pair{2, 300000}, std::pair{3, 100000}, std::pair{4, 80000}, std::pair{5, 20000},
                          std::pair{6, 50000}})
    line(s, i, "", 0, value);
  s.put(fs::MED_CIR, "0000000011");
  put_voucher(s);
  Document d = build("A000900", prepared());
  // Quantity 1.00 and the value as unit price, in the order of the
  // concepts' keys (ANES, H.AY, H.QX, M.QX, SALA).
  std::vector<std::string> amounts;
  for (size_t i = 6; i < d.lines.size() && d.line(i).rfind("{\"ITEMS\":\"", 0) == 0; ++i) {
    std::vector<std::string> f = d.fields(i);
    amounts.push_back(f.at(1) + " " + f.at(3) + " " + f.at(4));
  }
  EXPECT_EQ(amounts, (std::vector<std::string>{"1.00 800.00 800.00", "1.00 1000.00 1000.00", "1.00 3000.00 3000.00",
                                               "1.00 200.00 200.00", "1.00 500.00 500.00"}));
  EXPECT_NE(d.line(2).find("|5500.00|5500.00|1|01|"), std::string::npos) << d.line(2);
}

// A payer 0000009999 is the final consumer; with a patient of "CC" the
// customer is the patient.  Third parties missing from the file give the
// codes of a blank record.
TEST_F(EBillDocumentBuild, TheFinalConsumer) {
  Record h = header("A000900");
  h.set(n::NIT_NUM, 9999LL);
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  usual_vouchers();
  Document d = build("A000900", prepared());
  ASSERT_EQ(d.lines.size(), 18u);
  EXPECT_NE(d.line(2).find("|" + pad("GOMEZ  JUAN", 50) + "|222222222||" + pad("CALLE 1 # 2-3", 30) +
                           "|Septiembre 15 de 1990|3001234567||00|00000||CO|00000|275.00|"),
            std::string::npos)
      << d.line(2);
  // No third party 0222222222: payment term zero, due dates a month on.
  EXPECT_NE(d.line(3).find("|COP|" + std::string(17, '0') + "||0.00|||0.00|2|2024-04-20|"), std::string::npos)
      << d.line(3);
  EXPECT_NE(d.line(4).find("||7|48| |"), std::string::npos) << d.line(4);
  EXPECT_NE(d.line(4).find("AB  000900||31|13|1|2|"), std::string::npos) << d.line(4);
}

TEST_F(EBillDocumentBuild, AnEmptyWorkFileGivesTheEnvelopeWithZeroTotals) {
  Record h = header("A000900");
  h.put(n::ESTADOFE_NUM, "3");  // passed over: an empty work file
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  std::string name = prepared();
  h.put(n::ESTADOFE_NUM, "0");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  Document d = build("A000900", name);
  ASSERT_EQ(d.lines.size(), 16u);
  EXPECT_EQ(d.line(5), "\"DETALLES\": [");
  EXPECT_EQ(d.line(6), "{\"ITEMS\": \"\"}],");
  EXPECT_EQ(d.line(8), "\",");
  EXPECT_NE(d.line(2).find("|0.00|0.00|1|01|"), std::string::npos) << d.line(2);
  EXPECT_NE(d.line(3).find("|0.00|||0.00|" + std::string(17, '0') + "|2024-04-20|"), std::string::npos) << d.line(3);
  EXPECT_NE(d.line(3).find("|" + pad("", 155) + "|"), std::string::npos) << "no words for zero";
  EXPECT_NE(d.line(4).find("|0.00|0.00|abcdef"), std::string::npos) << d.line(4);
  const std::string tail = "ef01||1||0.00|0.00[@@CRLF]\"},";
  EXPECT_EQ(d.line(4).substr(d.line(4).size() - tail.size()), tail);
  EXPECT_EQ(d.line(13), "[@@CRLF]DES|Descuentos|2|FALSE|01|Descuento comercial|0.00|0.00|0.00|" + bars(8) + " \",");
  EXPECT_EQ(d.line(15), "}]");
}

// A work file written here, as e-bill-data-prep would have named it.
const std::string kWorkFile = "C:\\ZELTRIO\\TEMP\\ADMI120000.TEM";
Record item(int cl, int number, long long quantity_cents, long long value_cents) {
  Record x(rec::ARCHIVO_TEMPORAL_FE);
  x.initialize();
  x.put(w::SUC, "01");
  x.set(w::CL, cl);
  x.set(w::NRO_COMP, number);
  x.put(w::FECHA, "20240310");
  x.put(w::PACIENTE, "GOMEZ  JUAN CARLOS");
  x.put(w::ID_PACIENTE, "000001012345678");
  x.put(w::DESCRIPCION, "ITEM " + std::to_string(number));
  x.put(w::COD_PROD, "PROD" + std::to_string(number));
  x.set(w::CANTIDAD, Decimal(quantity_cents, 2));
  x.set(w::VALOR, Decimal(value_cents, 2));
  x.put(w::ESPEC, "001");
  x.put(w::FECHA_INGRESO, "20240306");
  return x;
}
void work_file(const std::vector<Record>& items) {
  std::vector<std::string> raw;
  for (const Record& x : items) raw.emplace_back(x.bytes());
  write_records(kWorkFile, rec::ARCHIVO_TEMPORAL_FE, raw);
}

TEST_F(EBillDocumentBuild, ItemLines) {
  Record negative = item(1, 1, 100, -500);  // no line; its value is a discount
  Record surgery = item(1, 3, 0, 1000);     // quantity 0 of class 1: one
  Record small = item(3, 2, 100, 50);
  small.put(w::DESCRIPCION, "RX & TAC");
  small.set(w::PORC_IVA, 5);               // 0.025 of tax: none
  small.set(w::IVA, Decimal(-1250, 2));
  small.put(w::CUM, "CARDIOLOGIA");        // the line's specialty name
  small.set(w::UNID_SERV, 7);
  small.put(w::NRO_AUTOR, "AUT.123");
  small.put(w::ID_PACIENTE, "ABC-123");
  small.put(w::TIPO_ID, "TI");
  Record nothing = item(3, 4, 100, 0);
  work_file({negative, surgery, small, nothing});
  Document d = build("A000900", kWorkFile, "N", "20240315", "S");
  ASSERT_EQ(d.lines.size(), 18u);
  std::vector<std::string> f = d.fields(6);
  EXPECT_EQ(f.at(0), "{\"ITEMS\":\"=" + pad("ITEM 3", 52));
  EXPECT_EQ(f.at(1) + " " + f.at(3) + " " + f.at(4), "1.00 10.00 10.00");
  EXPECT_EQ(d.line(7), "{\"ITEMS\":\"[@@CRLF]" + pad("RX Y TAC", 52) + "|1.00|ZZ|.50|.50|" + bars(10) +
                           "2||0|0.00|.50|||5.00|-12.50|||-12.00|0.00||CO|" + bars(12) + pad("PROD2", 12) +
                           "|2024-03-06|  7 " + pad("CARDIOLOGIA", 25) + "||" + pad("AUT 123", 20) + "|0.00|||||" +
                           pad("GOMEZ  JUAN CARLOS", 54) + "|    |  |" + bars(38) + pad("ABC-123", 15) + "||TI |||" +
                           " !I|TR| 5|-12.50|.50|||01|\"},");
  // Untaxed 10.50; the value total without its cents (10.00), the
  // negative value as discount: 50 %, payable 5.00.
  EXPECT_EQ(d.line(10), "[@@CRLF]=TR|01|0.00|00||||10.50|0.00\",");
  EXPECT_NE(d.line(2).find("|10.50|5.00|1|01|"), std::string::npos) << d.line(2);
  EXPECT_EQ(between(d.line(15), "comercial|"), "comercial|50.00000|5.00|10.00|" + bars(8) + " \",");
}

// A discount on a gross total of zero is no division by zero: 0 percent.
TEST_F(EBillDocumentBuild, ADiscountOnNothingIsZeroPercent) {
  work_file({item(2, 1, 100, -1000)});
  Document d = build("A000900", kWorkFile);
  ASSERT_EQ(d.lines.size(), 16u);
  EXPECT_EQ(between(d.line(13), "comercial|"), "comercial|0.00|10.00|0.00|" + bars(8) + " \",");
  EXPECT_NE(d.line(2).find("|0.00|-10.00|1|01|"), std::string::npos) << d.line(2);
  EXPECT_NE(d.line(3).find("|" + pad("DIEZ PESOS M/CTE", 155) + "|"), std::string::npos) << d.line(3);
}

// An invoice whose prefix letter no entry carries: blank prefix and range.
TEST_F(EBillDocumentBuild, APrefixWithoutRange) {
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("E000500").bytes());
  work_file({item(3, 1, 100, 10000)});
  Document d = build("E000500", kWorkFile);
  ASSERT_EQ(d.lines.size(), 17u);
  EXPECT_NE(d.line(2).find("|DIAN 2.1|    ||2|2024-03-20|"), std::string::npos) << d.line(2);
  EXPECT_EQ(d.line(4), "900123456    500||7|48|5|" + bars(6) + "03|||SOFTWARE PROPIO|0.00|0.00|0.00|0.00|" +
                           "    -  -  ;    -  -  ||0.00|0.00|" + std::string(17, '0') + ";" + std::string(17, '0') +
                           "|||R-99-PN|" + bars(7) + "    000500||31|31|1|1|" + bars(4) +
                           "0.00|100.00||" + "|1||0.00|100.00[@@CRLF]\"},");
  // No class for "E": the class field is empty, three blanks before R-99-PN.
  EXPECT_NE(d.line(3).find("||||" "|   R-99-PN|R-99-PN|COP||"), std::string::npos) << d.line(3);
}

// A header text that does not fit its line is refused, not cut.
TEST_F(EBillDocumentBuild, ATextWithoutRoomIsRefused) {
  for (auto [code, name] : {std::pair{"95001", "SAN JOSE DEL GUAVIAR"}, std::pair{"95000", "GUAVIARE DEPARTAMENT"}}) {
    Record r(rec::ARCHIVO_CIUDAD);
    r.put(rec::ciudad::CODIGO, code);
    r.put(rec::ciudad::NOMBRE, name);
    put_record(demo::Writer::data(rec::ARCHIVO_CIUDAD.default_name), rec::ARCHIVO_CIUDAD, r.bytes());
  }
  Record c(rec::ARCHIVO_USUARIOS);
  c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
  c.put(rec::usuarios::CIUDAD, "95001");
  c.put(rec::usuarios::TEXTO_61, std::string(50, 'X'));
  put_record(kCompanyFile, rec::ARCHIVO_USUARIOS, c.bytes());
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, header("T000500").bytes());
  work_file({item(3, 1, 100, 10000)});
  expect_error_page(build_response("T000500", kWorkFile), "KQ-2", "DOCUMENTO EXCEDE LA LINEA", kBuild);
  // The same header fits with the short description of another prefix.
  Document d = build("A000900", kWorkFile);
  EXPECT_EQ(d.lines.size(), 17u);
}

TEST_F(EBillDocumentBuild, Errors) {
  work_file({item(3, 1, 100, 10000)});
  // The answered name, "/" for "\", is taken as it was answered.
  EXPECT_EQ(build("A000900", "C:/ZELTRIO/TEMP/ADMI120000.TEM").lines.size(), 17u);
  // Only a work file's name in the temp folder; a missing one.
  for (std::string name : {"D:\\DATOS\\ADMI120000.TEM", "C:\\ZELTRIO\\TEMP\\..\\120000.TEM",
                           "C:\\ZELTRIO\\TEMP\\ADMI12000X.TEM", "C:\\ZELTRIO\\TEMP\\ADMI120001.TEM", ""})
  {
    std::string shown = name;  // as the error page shows it
    for (char& c : shown)
      if (c == '\\') c = '/';
    expect_error_page(build_response("A000900", name), "35", shown, kBuild);
  }
  expect_error_page(call(kBuild, kSession + "|" + kCompany + "|\\CONTROL\\|    |A000900"), "35", "", kBuild);
  // The items of class 0 that cannot be billed.
  Record drug = item(0, 0, 100, -500);
  drug.put(w::CODIGO, "MQACETAMINOFEN 01");
  drug.put(w::NOMBRE_ARTICULO, "ACETAMINOFEN");
  work_file({drug});
  std::string text = "Comp: 000000 - Cups: MQACETAMINOFEN 01 - Factura: A000900 - Medicamento: " +
                     pad("ACETAMINOFEN", 52) + " - Error: Valor del medicamento es negativo";
  expect_error_page(build_response("A000900", kWorkFile), "KQ-2", text, kBuild);
  drug.set(w::VALOR, Decimal(1000, 2));
  drug.set(w::CANTIDAD, Decimal());
  work_file({drug});
  ErrorPage e = error_page(build_response("A000900", kWorkFile).body);
  EXPECT_EQ(e.statuscode, "KQ-2");
  EXPECT_EQ(e.datosrecibidos.substr(e.datosrecibidos.size() - 36), " - Error: Cantidad no puede ser cero");
  // No discharge date.
  work_file({item(3, 1, 100, 10000)});
  Record h = header("A000900");
  h.put(n::FECHA_RET, "00000000");
  put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
  expect_error_page(build_response("A000900", kWorkFile), "KQ-2", "FACTURA NO TIENE FECHA DE RETIRO", kBuild);
  // A master of the document that is missing, needed or not.
  remove_file(demo::Writer::data(rec::ARCHIVO_ESPECIALIDAD.default_name));
  ErrorPage missing = error_page(build_response("A000900", kWorkFile).body);
  EXPECT_EQ(missing.statuscode, "35");
  EXPECT_NE(missing.datosrecibidos.find("KQ-ARCHESP.DAT"), std::string::npos) << missing.datosrecibidos;
}

// The two due dates of the header's second line (fields 30 and 53): a
// month after their base dates, two for a payment term of 60, February of
// 28 days; field 30 from the request date when the date switch asks it.
TEST_F(EBillDocumentBuild, DueDates) {
  struct Case {
    int term;
    const char* discharge;
    const char* date_switch;
    const char* request_date;
    const char* first;
    const char* second;
    const char* shown;  // the discharge date of the health sector and the advances
  } cases[] = {
      {60, "20211231", "N", "20240315", "2022-02-28", "2022-02-28", "2021-12-31"},
      {30, "20240131", "N", "20240315", "2024-02-28", "2024-02-28", "2024-01-31"},
      {0, "20211130", "N", "20240315", "2021-12-30", "2021-12-30", "2021-11-30"},
      {0, "20210920", "S", "20211005", "2021-11-05", "2021-10-20", "2021-09-20"},
      {0, "20210920", "S", "20210901", "2021-10-20", "2021-10-20", "2021-09-20"},  // the request date is earlier
      {30, "20210931", "N", "20240315", "2021-10-31", "2021-10-31", "2021-09-30"},  // a 31st in a 30-day month
  };
  work_file({item(3, 1, 100, 10000)});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.discharge) + " term " + std::to_string(c.term) + " switch " + c.date_switch);
    Record payer(rec::ARCHIVO_TERCEROS);
    for (const std::string& raw : records_of(kTerceros, rec::ARCHIVO_TERCEROS))
      if (raw.compare(0, 10, "0800130907") == 0) payer.assign(raw);
    ASSERT_EQ(payer.str(t::NIT), "0800130907");
    payer.set(t::PLAZO, c.term);
    put_record(kTerceros, rec::ARCHIVO_TERCEROS, payer.bytes());
    Record h = header("A000900");
    h.put(n::FECHA_RET, c.discharge);
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes());
    Document d = build("A000900", kWorkFile, c.date_switch, c.request_date);
    ASSERT_EQ(d.lines.size(), 17u);
    std::vector<std::string> f = d.fields(3);
    ASSERT_GT(f.size(), 52u);
    EXPECT_EQ(f[29], c.first);
    EXPECT_EQ(f[52], c.second);
    EXPECT_NE(d.line(11).find("|08:00:00|" + std::string(c.shown) + "|16:30:00|"), std::string::npos) << d.line(11);
    EXPECT_NE(d.line(15).find("|" + std::string(c.shown) + "|" + c.shown + "|12:00:00|"), std::string::npos)
        << d.line(15);
  }
}

}  // namespace
}  // namespace ips::test
