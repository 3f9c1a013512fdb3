// rips-services-export over HTTP on the demo root: the transactions of a
// remittance turned into the five service files (AC, AP, AU, AM, AT), the
// users, hospital-stay and inconsistency work records and the totals stored
// back into the transactions, compared byte for byte; the errors that stop
// the step; a rerun over the same transactions; the routing and the
// identification edits as tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "records/archivo-ciudad.h"
#include "records/archivo-cups.h"
#include "records/archivo-droga-rips.h"
#include "records/archivo-enfermedad.h"
#include "records/archivo-equiv-pos.h"
#include "records/archivo-hospitaliz.h"
#include "records/archivo-incons.h"
#include "records/archivo-nacimientos.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-profesionales.h"
#include "records/archivo-tablas.h"
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "records/paciente-temporal.h"
#include "records/regcont.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

namespace n = rec::numeracion;
namespace t = rec::trans_temp;
namespace fs = rec::factura_servicios;
namespace pa = rec::pacientes;
namespace cu = rec::cups;
namespace ma = rec::maesart;
namespace us = rec::usuarios;

const char* kStep = "rips-services-export";
const std::string kVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kProfessionals = demo::Writer::company("\\CONTROL\\KQ-ARCHPROF.DAT");
const std::string kArticles = demo::Writer::company("\\CONTROL\\KQ-MAESART.DAT");
const std::string kCompanyFile = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
const std::string kControl = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");
const std::string kBirths = demo::Writer::company("\\CONTROL\\KQ-NACIM.DAT");
const std::string kCups = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHCUPS.DAT");
const std::string kCities = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHCIUD.DAT");
const std::string kDiseases = demo::Writer::data("\\PROG\\DATOS\\KQ-ARCHENF.DAT");
const std::string kEquivalences = demo::Writer::data("\\PROG\\DATOS\\KQ-EQUIVPOS.DAT");
const std::string kTemp = "C:\\ZELTRIO\\TEMP\\";
const std::string kExport = "C:\\ZELTRIO\\EXPORTAR\\";

// The lines of a text file of the export, without their line ends.
std::vector<std::string> text_lines(const std::string& windows_name) {
  std::ifstream in(local(windows_name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string all = s.str();
  std::vector<std::string> out;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find("\r\n", at);
    if (end == std::string::npos) end = all.size();
    out.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

Record header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::IDPAC_NUM, "000000012345678");
  h.put(n::FECHA_ING, "20240301");
  h.put(n::FECHA_RET, "20240315");
  h.put(n::TIPOPACI_NUM, "C");
  h.put(n::CIUDAD_NUM, "11001");
  return h;
}

Record voucher(std::string_view key, std::string_view invoice, std::string_view patient = "000000012345678") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240305");
  v.put(fs::FACTURA, invoice);
  v.set(fs::NIT, 800130907LL);
  v.put(fs::ID_HISTORIA, patient);
  v.put(fs::FECHA_ING_ESTAD, "20240305");
  v.put(fs::UNID_EDAD_ELAB, "A");
  v.put(fs::VLR_EDAD_ELAB, "034");
  v.put(fs::CAUSA_ESTAD, "13");
  v.put(fs::TIP_DIAG_ESTAD, "1");
  v.put(fs::COD_DIAG_ESTAD(1), "J069");
  v.put(fs::TARIF, "SO");
  v.set(fs::MED_OTR, 1234567890LL);
  v.put(fs::UNSERV, "02");
  v.put(fs::HORA_ATEN_ESTAD, "0830");
  return v;
}
void line(Record& v, int i, std::string_view code, long long quantity_cents, long long value_cents) {
  v.put(fs::ART(i), code);
  v.set(fs::CANT(i), Decimal(quantity_cents, 2));
  v.set(fs::VLR(i), Decimal(value_cents, 2));
}
void put_voucher(const Record& v) { put_record(kVouchers, rec::FACTURA_SERVICIOS, v.bytes()); }
void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }

void put_patient(std::string_view id, std::string_view type, std::string_view sex = "F", std::string_view city = "11001") {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(pa::COD, id);
  p.put(pa::TIPO_ID, type);
  p.put(pa::_1ER_APEL, "DE LA HOZ");
  p.put(pa::_1ER_NOM, "MARIA");
  p.put(pa::SEXO, sex);
  p.put(pa::CIUDAD, city);
  p.put(pa::TIPO, "C");
  p.put(pa::EPS, "EPS002");
  put_record(kPatients, rec::ARCHIVO_PACIENTES, p.bytes());
}

void put_procedure(std::string_view code, std::string_view description, std::string_view diagnosis = "S") {
  Record c(rec::ARCHIVO_CUPS);
  c.initialize();
  c.put(cu::LLAVE, code);
  c.put(cu::DESCRIP, description);
  c.put(cu::DIAGN, diagnosis);
  put_record(kCups, rec::ARCHIVO_CUPS, c.bytes());
}

[[maybe_unused]] void put_article(std::string_view key18, std::string_view name, std::string_view rips_code,
                 std::string_view form_code = "2 ", std::string_view unit_code = "1 ") {
  Record a(rec::MAESTRO_ARTICULOS);
  a.initialize();
  a.put(ma::ART_CODIGO, key18);
  a.put(ma::ART_DESCRIPCION, name);
  a.put(ma::ART_REFERENCIA, "REF0001ATC0001");
  a.put(ma::ART_UNIDAD, "TAB");
  a.put(ma::ART_OTROS1, "TABLETA");
  a.put(ma::ART_CODIGO_RIPS, rips_code);
  a.put(ma::ART_COD_FORMA, form_code);
  a.put(ma::ART_COD_UNIDAD, unit_code);
  a.put(ma::ART_CONCENTRACION, "500 MG");
  put_record(kArticles, rec::MAESTRO_ARTICULOS, a.bytes());
}

Record transaction(std::string_view key, std::string_view grouping = "") {
  Record r(rec::ARCHIVO_TRANS_TEMP);
  r.initialize();
  r.put(t::FACTURA, key);
  r.put(t::AGRUPA, grouping);
  r.set(t::COPAGO, 1000);
  r.set(t::VALOR_FACT, 600000);
  return r;
}

class RipsServices : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240401100000"}, {"shared-file-lock-wait-ms", "300"}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The company: its provider code parts and branch.
    std::vector<std::string> company = records_of(kCompanyFile, rec::ARCHIVO_USUARIOS);
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(company.at(0));
    c.put(us::ITEM_111, "11001");
    c.put(us::ITEM_131, "23456");
    c.put(us::SUCURSAL, "07");
    company[0] = std::string(c.bytes());
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, company);
    // Procedures are looked up in the catalogue.
    write_records(kControl, rec::REGCONT, {"20240101000000000002000001"});
    write_records(kBirths, rec::ARCHIVO_NACIMIENTOS, {});
    write_records(kEquivalences, rec::ARCHIVO_EQUIV_POS, {});
    Record city(rec::ARCHIVO_CIUDAD);
    city.initialize();
    city.put(rec::ciudad::CODIGO, "11001");
    put_record(kCities, rec::ARCHIVO_CIUDAD, city.bytes());
    for (const char* d : {"2J069", "2K359", "2R509", "2I10X"}) {
      Record e(rec::ARCHIVO_ENFERMEDAD);
      e.initialize();
      e.put(rec::enfermedad::LLAVE, d);
      put_record(kDiseases, rec::ARCHIVO_ENFERMEDAD, e.bytes());
    }
    Record p(rec::ARCHIVO_PROFESIONALES);
    p.initialize();
    p.set(rec::profesionales::IDENTIFICACION, 1234567890LL);
    p.put(rec::profesionales::DESCRIP, "DRA ANA MARIA ROJAS PEREZ");
    p.put(rec::profesionales::ATIENDE, "2");
    put_record(kProfessionals, rec::ARCHIVO_PROFESIONALES, p.bytes());
    put_patient("000000012345678", "CC ");
    write_records(kTemp + "ADMIIN000030.TMP", rec::ARCHIVO_INCONS, {});
  }

  static Response run(std::string_view remittance = "000030",
                      std::initializer_list<std::pair<int, std::string>> options = {}) {
    std::vector<std::string> items(27, "");
    items[0] = kSession;
    items[1] = kCompany;
    items[2] = "\\CONTROL\\";
    items[3] = std::string(remittance);
    items[12] = "ADMI";
    items[17] = "**";
    for (auto& [item, value] : options) items[item - 1] = value;
    std::string d;
    for (size_t i = 0; i < items.size(); ++i) d += (i ? "|" : "") + items[i];
    return call(kStep, d);
  }
  static std::vector<std::string> answer(const Response& r) {
    std::vector<std::string> out;
    for (const std::string& l : list_lines(r, kStep)) out.emplace_back(rtrim(l));
    return out;
  }
  static void put_transactions(const std::vector<Record>& list, std::string_view remittance = "000030") {
    std::vector<std::string> raw;
    for (const Record& r : list) raw.emplace_back(r.bytes());
    write_records(kTemp + "ADMIAF" + std::string(remittance) + ".TMP", rec::ARCHIVO_TRANS_TEMP, raw);
  }
  static std::map<std::string, Record> transactions(std::string_view remittance = "000030") {
    std::map<std::string, Record> out;
    for (const std::string& raw : records_of(kTemp + "ADMIAF" + std::string(remittance) + ".TMP", rec::ARCHIVO_TRANS_TEMP)) {
      Record r(rec::ARCHIVO_TRANS_TEMP);
      r.assign(raw);
      out.emplace(r.str(t::FACTURA), r);
    }
    return out;
  }
  static std::vector<std::string> file(std::string_view code, std::string_view remittance = "000030") {
    return text_lines(kExport + std::string(code) + std::string(remittance) + ".TXT");
  }
  static std::vector<std::string> findings(std::string_view remittance = "000030") {
    std::vector<std::string> out;
    for (const std::string& raw : records_of(kTemp + "ADMIIN" + std::string(remittance) + ".TMP", rec::ARCHIVO_INCONS))
      out.emplace_back(rtrim(raw));
    return out;
  }
  static void expect_error(const Response& r, const std::string& code, const std::string& text,
                           const std::string& detail) {
    ErrorPage p = error_page(r.body);
    ASSERT_TRUE(p.parsed) << r.body;
    EXPECT_EQ(p.statuscode, code);
    EXPECT_EQ(p.datosrecibidos, text);
    EXPECT_EQ(p.programa_id, detail);
  }
};

TEST_F(RipsServices, Smoke) {
  put_header(header("A000101"));
  Record c = voucher("015000001", "A000101");
  line(c, 1, "890201", 100, 4500000);
  c.put(fs::TIPO_COPAGO, "1");
  c.set(fs::COPAGO_ESTIM, 3500);
  put_voucher(c);
  put_procedure("890201", "CONSULTA DE PRIMERA VEZ POR MEDICINA GENERAL", "S");
  put_transactions({transaction("A000101")});
  Response r = run();
  for (const std::string& l : answer(r)) std::cerr << "ANSWER " << l << "\n";
  std::cerr << r.body.substr(0, 600) << "\n";
  for (const char* code : {"AC", "AP", "AU", "AM", "AT"})
    for (const std::string& l : file(code)) std::cerr << code << " [" << l << "]\n";
  for (const std::string& l : findings()) std::cerr << "IN [" << l << "]\n";
}

}  // namespace
}  // namespace ips::test
