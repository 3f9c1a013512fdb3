// remittance-detail-report and remittance-list over HTTP on the demo root:
// the invoices of one remittance and of one payer's remittances from a period
// on, their values in the report's formats, the voucher-totals and
// payment-table companies, the existence checks and the failures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-envios.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/remittance_support.h"

namespace ips::test {
namespace {
namespace n = rec::numeracion;
namespace e = rec::envios;
namespace fs = rec::factura_servicios;

constexpr const char* kReport = "remittance-detail-report";
constexpr const char* kList = "remittance-list";
constexpr long long kCompanyNit = 900555111LL;
const std::string kCompanyFile = demo::Writer::company(rec::ARCHIVO_USUARIOS.default_name);
const std::string kParties = demo::Writer::company(rec::ARCHIVO_TERCEROS.default_name);
const std::string kSingleVouchers = demo::Writer::company("\\CONTROL\\KQ-FACSA.DAT");

void put_remittance(std::string_view number, long long payer, std::string_view period,
                    const std::vector<std::pair<size_t, std::string>>& slots) {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(e::NRO, number);
  r.set(e::NIT, payer);
  r.put(e::PER_ENV, period);
  r.put(e::FECHA_ENV, "20300105");
  r.put(e::OBSERV, "ENVIO \"URGENTE\" DE PRUEBA");
  r.put(e::OPER, "ADMI");
  r.put(e::OPER_MOD, "JEFE");
  for (size_t i = 1; i <= e::kFacturas; ++i) r.put(e::factura(i), " 000000");
  for (const auto& [slot, key] : slots) r.put(e::factura(slot), key);
  put_record(kRemittances, rec::ARCHIVO_ENVIOS, r.bytes());
}

Record header(std::string_view key) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::PACIENTE_NUM, "PEREZ GOMEZ ANA");
  h.put(n::IDPAC_NUM, "000000012345678");
  h.put(n::FECHA_ING, "20300101");
  h.put(n::FECHA_RET, "20300103");
  h.set(n::CIUDAD_NUM, 5001LL);
  return h;
}
void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }

void put_patient_with_companion() {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000000012345678");
  p.put(rec::pacientes::_1ER_APELA, "LOPEZ");
  p.put(rec::pacientes::_2DO_APELA, "RUIZ");
  put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
}

void put_payer(long long nit, std::string_view name) {
  Record t(rec::ARCHIVO_TERCEROS);
  t.initialize();
  t.set(rec::terceros::NIT, nit);
  t.put(rec::terceros::NOMBRE, name);
  put_record(kParties, rec::ARCHIVO_TERCEROS, t.bytes());
}

// One value of an answer object: the text between "KEY":" (or "KEY": ")
// and the next quote.
std::string value_of(const std::string& object, const std::string& key) {
  size_t at = object.find("\"" + key + "\":");
  if (at == std::string::npos) return "<none>";
  at = object.find('"', at + key.size() + 3) + 1;
  return object.substr(at, object.find('"', at) - at);
}

class RemittanceReports : public ListingDemoTest {
 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    Record c(rec::ARCHIVO_USUARIOS);
    c.assign(records_of(kCompanyFile, rec::ARCHIVO_USUARIOS).at(0));
    c.set(rec::usuarios::NIT, kCompanyNit);
    write_records(kCompanyFile, rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
    write_records(kSingleVouchers, rec::FACTURA_SERVICIOS, {});
  }
  static Response report(std::string_view option, std::string_view remittance, std::string_view payer = "",
                         std::string_view period = "") {
    return call(kReport, datosh({kSession, kCompany, "01", option, remittance, payer, period}));
  }
  static Response listing(std::string_view option, std::string_view first, std::string_view last,
                          std::string_view payer) {
    return call(kList, datosh({kSession, kCompany, "01", option, first, last, payer}));
  }
  // The invoices A000045 (values in the formats' examples), B000046 (no
  // header), P000047 and C000048 of remittance 000317.
  static void lay_remittance_317() {
    put_patient_with_companion();
    Record a = header("A000045");
    a.set(n::VLR_FACT(1), Decimal(123456789, 2));
    a.set(n::VLR_FACT(11), Decimal(99999900, 2));  // entries past 10 never count
    a.put(n::COD_ABON(1), "1R ");
    a.set(n::VLR_ABON(1), Decimal(-500000, 2));
    a.put(n::COD_ABON(2), "ZZ ");
    a.set(n::VLR_ABON(2), Decimal(-777700, 2));  // a "ZZ" entry counts nothing
    a.set(n::VLR_ABON(37), Decimal(-100, 2));     // past 36: never
    put_header(a);
    Record p = header("P000047");
    p.set(n::VLR_FACT(1), Decimal(10000000, 2));
    p.set(n::COPAGO_NUM, 3500LL);
    p.set(n::COPAGOS_NUM, 1200LL);
    p.put(n::FECHA_RET, "        ");
    put_header(p);
    Record c = header("C000048");
    c.set(n::VLR_FACT(1), Decimal(10000000, 2));
    c.set(n::COPAGO_NUM, 3500LL);
    put_header(c);
    put_remittance("000317", 800130907LL, "203001",
                   {{1, "X000000"}, {2, "A000045"}, {3, "B000046"}, {4, "P000047"}, {4500, "C000048"}});
  }
};

TEST_F(RemittanceReports, TheDetailListsEveryInvoiceSlotWithANumber) {
  lay_remittance_317();
  const std::vector<std::string> lines = trimmed_list_lines(report("3", "000317"), kReport);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "{\"ENVIOS\":[");
  EXPECT_EQ(lines[6], "]}");
  const std::string& a = lines[1];
  EXPECT_EQ(a.size(), 476u);
  EXPECT_EQ(value_of(a, "LLAVE"), "A000045");
  EXPECT_EQ(value_of(a, "ENVIO"), "000317");
  EXPECT_EQ(value_of(a, "NIT_ENVIO"), "0800130907");
  EXPECT_EQ(value_of(a, "FECHA_ENVIO"), "20300103");
  EXPECT_EQ(value_of(a, "NOMBRE_PACIENTE"), fit("PEREZ GOMEZ ANA", 50));
  EXPECT_EQ(value_of(a, "VALOR_BRUTO"), std::string(7, ' ') + "1,234,567.89");
  EXPECT_EQ(value_of(a, "VALOR_ABONO"), std::string(8, ' ') + "-5,000");
  EXPECT_EQ(value_of(a, "CTA_MODE"), std::string(14, ' '));
  EXPECT_EQ(value_of(a, "VALOR_NETO"), std::string(7, ' ') + "1,229,567.89");
  EXPECT_EQ(value_of(a, "CIUDAD"), "05001");
  EXPECT_EQ(value_of(a, "FACTURA"), "A    45   ");
  EXPECT_EQ(value_of(a, "ACOMPANANTE"), fit("LOPEZ", 15) + fit("RUIZ", 15));
  EXPECT_EQ(value_of(a, "CONTEO"), "001");
  EXPECT_EQ(value_of(a, "PREFIJO"), "A");
  EXPECT_EQ(value_of(a, "NUMERO"), "    45");
  EXPECT_EQ(a.back(), ',');
  // A slot without header: a blank header with its key.
  EXPECT_EQ(value_of(lines[2], "LLAVE"), "B000046");
  EXPECT_EQ(value_of(lines[2], "VALOR_BRUTO"), std::string(19, ' '));
  EXPECT_EQ(value_of(lines[2], "ID_PACIENTE"), std::string(15, ' '));
  // Discharge date blank: the admission date; the header's amounts.
  EXPECT_EQ(value_of(lines[3], "FECHA_ENVIO"), "20300101");
  EXPECT_EQ(value_of(lines[3], "CTA_MODE"), std::string(9, ' ') + "1,200");
  EXPECT_EQ(value_of(lines[3], "VALOR_NETO"), std::string(10, ' ') + "95,300.00");
  // Slot 4500 is listed too; the count runs on.
  EXPECT_EQ(value_of(lines[4], "LLAVE"), "C000048");
  EXPECT_EQ(value_of(lines[4], "CONTEO"), "004");
  // The closing object: every value blank, a blank separator.
  EXPECT_EQ(value_of(lines[5], "LLAVE"), std::string(7, ' '));
  EXPECT_EQ(lines[5].back(), '}');
}

// A companion's second surname typed in UTF-8 to its width, its last
// letter cut after the first byte (C3 last), ends its slot with a blank: the
// page stays JSON (the harness parses it) and the object keeps its length.
TEST_F(RemittanceReports, ACompanionNameCutInsideItsLastLetter) {
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000000012345678");
  p.put(rec::pacientes::_1ER_APELA, "LOPEZ");
  p.put(rec::pacientes::_2DO_APELA, std::string(14, 'R') + "\xC3");
  put_record(demo::Writer::company(rec::ARCHIVO_PACIENTES.default_name), rec::ARCHIVO_PACIENTES, p.bytes());
  put_header(header("A000045"));
  put_remittance("000317", 800130907LL, "203001", {{1, "A000045"}});
  const Response r = report("3", "000317");
  const std::vector<std::string> lines = trimmed_list_lines(r, kReport);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(nlohmann::json::parse(list_json(r))["ENVIOS"][0]["ACOMPANANTE"], fit("LOPEZ", 15) + std::string(14, 'R') + " ");
  EXPECT_EQ(lines[1].size(), 476u);
  EXPECT_EQ(value_of(lines[1], "ACOMPANANTE"), fit("LOPEZ", 15) + std::string(14, 'R') + " ");
  EXPECT_EQ(value_of(lines[1], "CONTEO"), "001");
}

TEST_F(RemittanceReports, TheExistenceCheckAndAMissingRemittance) {
  lay_remittance_317();
  EXPECT_EQ(trimmed_list_lines(report("1", "000317"), kReport), std::vector<std::string>{"\"PROCESO TERMINADO\""});
  expect_error_page(report("1", "000999"), "KQ-1", "01", kReport);
  expect_error_page(report("3", "000999"), "KQ-1", "01", kReport);
}

TEST_F(RemittanceReports, APayersRemittancesFromAPeriodOn) {
  lay_remittance_317();
  put_remittance("000318", 800130907LL, "203003", {{1, "A000045"}});
  put_remittance("000319", 800999999LL, "203002", {{1, "A000045"}});
  put_remittance("000316", 800130907LL, "202912", {{1, "A000045"}});  // before the period
  const std::vector<std::string> lines = trimmed_list_lines(report("2", "", "0800130907", "203001"), kReport);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(value_of(lines[1], "ENVIO"), "000317");
  EXPECT_EQ(value_of(lines[5], "ENVIO"), "000318");
  EXPECT_EQ(value_of(lines[5], "CONTEO"), "005");
  // A period past all of the payer's, another record after it: an empty list.
  EXPECT_EQ(trimmed_list_lines(report("2", "", "0800130907", "203004"), kReport).size(), 3u);
  // No record at or after the key at all.
  expect_error_page(report("2", "", "0899999999", "209912"), "KQ-1", "01", kReport);
}

TEST_F(RemittanceReports, TheListOfAPeriodRange) {
  lay_remittance_317();
  put_payer(800130907LL, "NUEVA \"EPS\" S.A. ENTIDAD PROMOTORA DE SALUD");
  Record v = header("F000050");
  v.set(n::VLR_FACT(1), Decimal(123499, 2));
  v.set(n::COPAGOS_NUM, 100LL);
  v.set(n::VLR_ABON(1), Decimal(-50000, 2));  // payments count only for the payment-table companies
  put_header(v);
  Record w = header("F000051");
  w.set(n::VLR_FACT(1), Decimal(-5075, 2));
  put_header(w);
  put_remittance("000320", 800130907LL, "203002", {{1, "F000050"}, {4500, "F000051"}});
  put_remittance("000321", 800888888LL, "203002", {});
  put_remittance("000322", 800130907LL, "203005", {{1, "F000050"}});  // past the range
  const std::vector<std::string> lines = trimmed_list_lines(listing("2", "203002", "203004", "800130907"), kReport);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"LSTADOENVIOS\":[");
  const std::string& o = lines[1];
  EXPECT_EQ(o.size(), 235u);
  EXPECT_EQ(value_of(o, "NRO"), "000320");
  EXPECT_EQ(value_of(o, "NIT"), "0800130907");
  EXPECT_EQ(value_of(o, "DESCRIPCION_TERCERO"), "NUEVA  EPS  S.A. ENTIDAD PROMO");
  EXPECT_EQ(value_of(o, "FECHA"), "Ene 05/2030");
  EXPECT_EQ(value_of(o, "OBSERVACION"), fit("ENVIO  URGENTE  DE PRUEBA", 30));
  // 1234.99 - 100 is 1134 whole pesos; -50.75 is -50, shown without sign.
  EXPECT_EQ(value_of(o, "VALOR"), std::string(10, ' ') + "1084");
  EXPECT_EQ(value_of(o, "OPER"), "ADMI");
  EXPECT_EQ(value_of(o, "CORRE"), "JEFE");
  EXPECT_EQ(value_of(lines[2], "NRO"), std::string(6, ' '));
  // Every payer, another's without its name on file.
  const std::vector<std::string> all = trimmed_list_lines(listing("2", "203002", "203004", "99"), kReport);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(value_of(all[2], "DESCRIPCION_TERCERO"), fit("NO EXISTE TERCERO", 30));
  EXPECT_EQ(value_of(all[2], "VALOR"), std::string(14, ' '));
  // The check and the failures.
  EXPECT_EQ(trimmed_list_lines(listing("1", "203002", "203004", "99"), kReport),
            std::vector<std::string>{"\"PROCESO TERMINADO\""});
  expect_error_page(listing("2", "209901", "209912", "99"), "KQ-1", "08", "invoice-shipment-list");
}

// The company whose invoice payments come from its vouchers, and whose list
// values count the payments.
class RemittanceReportsOfVoucherTotals : public RemittanceReports {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"remittance-voucher-totals-company", std::to_string(kCompanyNit)},
                                {"remittance-list-payment-table-companies", std::to_string(kCompanyNit)}}});
  }
};

TEST_F(RemittanceReportsOfVoucherTotals, PaymentsFromTheVouchersAndNetOfTheCoPaymentAlone) {
  lay_remittance_317();
  Record b = header("B000049");
  b.set(n::VLR_FACT(1), Decimal(10000000, 2));
  b.set(n::COPAGO_NUM, 3500LL);
  b.set(n::VLR_ABON(1), Decimal(-900000, 2));
  put_header(b);
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, "015000001");
  v.put(fs::FACTURA, "B000049");
  v.put(fs::TIPO_COPAGO, "1");
  v.set(fs::COPAGO_ESTIM, 250075LL);
  put_record(kSingleVouchers, rec::FACTURA_SERVICIOS, v.bytes());
  v.put(fs::LLAVE, "015000002");
  v.put(fs::TIPO_COPAGO, "2");
  v.set(fs::COPAGO_ESTIM, 1234567LL);
  put_record(kSingleVouchers, rec::FACTURA_SERVICIOS, v.bytes());
  put_remittance("000323", 800130907LL, "203001", {{1, "B000049"}, {2, "P000047"}, {3, "C000048"}});
  const std::vector<std::string> lines = trimmed_list_lines(report("3", "000323"), kReport);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(value_of(lines[1], "VALOR_NETO"), std::string(10, ' ') + "96,500.00");
  EXPECT_EQ(value_of(lines[1], "VALOR_ABONO"), std::string(5, ' ') + "  250,075");
  EXPECT_EQ(value_of(lines[1], "CTA_MODE"), std::string(5, ' ') + "1,234,567");
  // P without vouchers: the header's co-payment and fee.
  EXPECT_EQ(value_of(lines[2], "VALOR_ABONO"), std::string(9, ' ') + "3,500");
  EXPECT_EQ(value_of(lines[2], "CTA_MODE"), std::string(9, ' ') + "1,200");
  // C: no vouchers asked; the header's payments, net of the co-payment.
  EXPECT_EQ(value_of(lines[3], "VALOR_NETO"), std::string(10, ' ') + "96,500.00");
  EXPECT_EQ(value_of(lines[3], "VALOR_ABONO"), std::string(8, ' ') + "-3,500");

  // The list counts the payments: 91000 + 98800 + 100000.
  const std::vector<std::string> list = trimmed_list_lines(listing("2", "203001", "203001", "99"), kReport);
  ASSERT_GE(list.size(), 3u);
  for (const std::string& o : list)
    if (value_of(o, "NRO") == "000323") {
      EXPECT_EQ(value_of(o, "VALOR"), std::string(8, ' ') + "289800");
    }
}

}  // namespace
}  // namespace ips::test
