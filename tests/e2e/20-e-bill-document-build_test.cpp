// e-bill-document-build over HTTP on the demo root: an invoice prepared by
// e-bill-data-prep, then its electronic-invoice document built from the
// answered name and compared with the expected lines; the header's
// variants (test numbering, classes, co-payment forms, the final consumer),
// the item lines, the totals and the error answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/fixed.h"
#include "frame/voucher_file.h"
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
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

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

std::string class_file(std::string_view key) { return demo::Writer::company(voucher_file_relative(key)); }

Record voucher(std::string_view key, std::string_view invoice) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240310");
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, "1012345678");
  v.put(fs::MED_OTR, "0000000123");
  v.put(fs::EDAD_ELAB, "A033");
  v.put(fs::ESPEC_ELAB, "001");
  return v;
}
void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ALM(i), "FAR01");
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}
void put_voucher(const Record& v) { put_record(class_file(v.get(fs::LLAVE)), rec::FACTURA_SERVICIOS, v.bytes()); }

Record header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::CONVENIO_NUM, "ZZ");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::PACIENTE_NUM, "GOMEZ  JUAN CARLOS");
  h.put(n::IDPAC_NUM, "000001012345678");
  h.put(n::FECHA_ING, "20240305");
  h.put(n::FECHA_RET, "20240320");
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
  static std::string prepared(std::string_view invoice = "A000900") {
    Response r = call(kPrep, kSession + "|" + kCompany + "|\\CONTROL\\|1||ADMI|" + std::string(invoice));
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
  static void expect_error(const Response& r, const std::string& code, const std::string& text,
                           const std::string& detail) {
    ErrorPage e = error_page(r.body);
    ASSERT_TRUE(e.parsed) << r.body;
    EXPECT_EQ(e.statuscode, code);
    EXPECT_EQ(e.datosrecibidos, text);
    EXPECT_EQ(e.programa_id, detail);
  }
};

TEST_F(EBillDocumentBuild, Dump) {
  usual_vouchers();
  Document d = build("A000900", prepared());
  for (const std::string& l : d.lines) std::cout << "[" << l << "]\n";
}

}  // namespace
}  // namespace ips::test
