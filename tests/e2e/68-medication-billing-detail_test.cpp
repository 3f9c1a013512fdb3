// medication-billing-detail-report over HTTP on the demo root: an invoice's
// vouchers across the eight voucher files, one line each with its patient;
// the pricing of lines by tariff kind and agreement percentage with its
// roundings, copayment, moderating fee, balance and discount; the supplies
// line; the merge of a class-1 voucher's first lines; the zero-value
// listing; the total line; the errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-tablas.h"
#include "records/archivo-tarifas.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/maestro-articulos.h"
#include "tests/e2e/demo_support.h"
#include "vouchers/voucher_file.h"

namespace ips::test {
namespace {

using nlohmann::json;
namespace fs = rec::factura_servicios;

const std::string kPatient = "000000068100001";
const std::string kAbsent = "000000068100999";
constexpr long long kCompanyNit = 890123456;

std::string b(size_t k) { return std::string(k, ' '); }
std::string company(const Layout& l) { return demo::Writer::company(l.default_name); }
// The 16-character edited amount of a value in cents.
std::string amt(long long cents) {
  if (cents == 0) return b(16);
  const long long m = cents < 0 ? -cents : cents;
  std::string whole = m / 100 == 0 ? "" : std::to_string(m / 100);
  std::string dec = std::to_string(m % 100);
  if (dec.size() < 2) dec = "0" + dec;
  return std::string(cents < 0 ? "-" : " ") + b(12 - whole.size()) + whole + "." + dec;
}

struct Line {
  std::string code;
  long long cents;
};
struct Voucher {
  std::string key, invoice, date;
  std::vector<Line> lines;
  std::string pay_kind = " ";
  long long fee = 0;
  std::string patient = kPatient;
};

std::string raw(const Voucher& x) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, x.key);
  v.put(fs::FECHA, x.date);
  v.put(fs::FACTURA, x.invoice);
  v.put(fs::ID_HISTORIA, x.patient);
  v.put(fs::TARIF, "T1");
  v.put(fs::TIPO_COPAGO, x.pay_kind);
  v.set(fs::COPAGO_ESTIM, x.fee);
  v.put(fs::NRO_AUTOR_ELAB, "AUT-" + x.key);
  for (size_t i = 0; i < x.lines.size(); ++i) {
    v.put(fs::ART(static_cast<int>(i) + 1), x.lines[i].code);
    v.set(fs::VLR(static_cast<int>(i) + 1), Decimal(x.lines[i].cents, 2));
  }
  return std::string(v.bytes());
}

// The pricing cases: one class-2 voucher each (slot 2), in this order.
struct Priced {
  const char* what;
  Voucher v;
  std::string codigo, detalle;
  long long proc, descto, neto, copago, moderadora, saldo;
};
std::vector<Priced> priced() {
  const std::string none = "Z00000000001" + b(18);
  return {
      {"kind 9: hundreds below the value", {"022000001", "F000123", "20240310", {{"Z00000000001AA", 1234500}}},
       "Z00000000001AA ", none, 1234500, 0, 1234500, 0, 0, 1234500},
      {"kind 9: hundreds above the value", {"022000002", "F000123", "20240310", {{"Z00000000001AA", 1235500}}},
       "Z00000000001AA ", none, 1240000, 4500, 1235500, 0, 0, 1235500},
      {"90 per cent", {"022000003", "F000123", "20240310", {{"P00000000001", 9000000}}}, "P00000000001   ",
       "PROC NOVENTA" + b(18), 10000000, 1000000, 9000000, 0, 0, 9000000},
      {"83.33 per cent", {"022000004", "F000123", "20240310", {{"P00000000002", 10000000}}}, "P00000000002   ",
       "PROC OCHENTA" + b(18), 12000000, 2000000, 10000000, 0, 0, 10000000},
      {"no kind: kind 9, pesos then hundreds", {"022000005", "F000123", "20240310", {{"P00000000009", 1234950}}},
       "P00000000009   ", "PROC SIN TIPO" + b(17), 1240000, 5050, 1234950, 0, 0, 1234950},
      {"a zero percentage", {"022000006", "F000123", "20240310", {{"P00000000004", 500000}}}, "P00000000004   ",
       "PROC CERO" + b(21), 500000, 0, 500000, 0, 0, 500000},
      {"a negative value", {"022000007", "F000123", "20240310", {{"Z00000000001AA", -1000000}}}, "Z00000000001AA ",
       none, -1000000, 0, -1000000, 0, 0, -1000000},
      {"copayment on line 1", {"022000008", "F000123", "20240310", {{"Z00000000001AA", 2000000}}, "1", 5000},
       "Z00000000001AA ", none, 2000000, 0, 2000000, 500000, 0, 1500000},
      {"moderating fee", {"022000009", "F000123", "20240310", {{"Z00000000001AA", 2000000}}, "2", 3000},
       "Z00000000001AA ", none, 2000000, 0, 2000000, 0, 300000, 1700000},
      {"a blank payment kind is a copayment", {"022000010", "F000123", "20240310", {{"Z00000000001AA", 2000000}}, " ", 2000},
       "Z00000000001AA ", none, 2000000, 0, 2000000, 200000, 0, 1800000},
      // the fee belongs to line 1: a priced line 2 takes none of it
      {"the last priced line", {"022000011", "F000123", "20240310",
                                {{"Z00000000001AA", 100000}, {"P00000000001", 90000}}, "1", 500},
       "P00000000001   ", "PROC NOVENTA" + b(18), 100000, 10000, 90000, 0, 0, 90000},
  };
}

void lay_files(const std::vector<std::vector<Voucher>>& slots) {
  for (char d = '0'; d <= '7'; ++d) {
    std::vector<std::string> raws;
    for (const Voucher& v : slots[static_cast<size_t>(d - '0')]) raws.push_back(raw(v));
    write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, raws);
  }
}

void lay_masters() {
  std::vector<std::string> tables;
  auto entry = [&](std::string_view key, std::string_view description, std::string_view kind) {
    Record t(rec::ARCHIVO_TABLAS);
    t.initialize();
    t.put(rec::tablas::LLAVE, key);
    t.put(rec::tablas::DESCRIPTAB, description);
    t.put(rec::tablas::INCREM, kind);
    tables.emplace_back(t.bytes());
  };
  entry("T12P00000000001", "PROC NOVENTA", "1");
  entry("T12P00000000002", "PROC OCHENTA", "2");
  entry("T12P00000000009", "PROC SIN TIPO", "0");
  entry("T12P00000000004", "PROC CERO", "4");
  entry("T12Z00000000007", "CONSULTA SIN VALOR", "1");
  write_records(company(rec::ARCHIVO_TABLAS), rec::ARCHIVO_TABLAS, tables);

  Record agreement(rec::ARCHIVO_TARIFAS);
  agreement.initialize();
  agreement.put(rec::tarifas::COD, "A1");
  agreement.set(rec::tarifas::CLASS_PERCENT(1), Decimal(9000, 2));
  agreement.set(rec::tarifas::CLASS_PERCENT(2), Decimal(8333, 2));
  agreement.set(rec::tarifas::CLASS_PERCENT(3), Decimal(5000, 2));
  write_records(company(rec::ARCHIVO_TARIFAS), rec::ARCHIVO_TARIFAS, {std::string(agreement.bytes())});

  std::vector<std::string> headers;
  for (const char* key : {"F000123", "G000001", "H000001", "K000001"}) {
    Record h(rec::ARCHIVO_NUMERACION);
    h.initialize();
    h.put(rec::numeracion::LLAVE_NUM, key);
    h.put(rec::numeracion::CONVENIO_NUM, std::string_view(key) == "K000001" ? "ZZ" : "A1");
    h.set(rec::numeracion::NIT_NUM, 800111222LL);
    headers.emplace_back(h.bytes());
  }
  write_records(company(rec::ARCHIVO_NUMERACION), rec::ARCHIVO_NUMERACION, headers);
  write_records(company(rec::MAESTRO_ARTICULOS), rec::MAESTRO_ARTICULOS, {});

  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, kPatient);
  p.put(rec::pacientes::TIPO_ID, "CC");
  p.put(rec::pacientes::NOMBRE, "GOMEZ          PEREZ          ANA         MARIA");
  put_record(company(rec::ARCHIVO_PACIENTES), rec::ARCHIVO_PACIENTES, p.bytes());

  std::vector<Record> users = records_in(company(rec::ARCHIVO_USUARIOS), rec::ARCHIVO_USUARIOS);
  ASSERT_FALSE(users.empty());
  users[0].set(rec::usuarios::NIT, kCompanyNit);
  write_records(company(rec::ARCHIVO_USUARIOS), rec::ARCHIVO_USUARIOS, {std::string(users[0].bytes())});
}

class MedicationBillingDetail : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    lay_masters();
    std::vector<std::vector<Voucher>> slots(8);
    for (const Priced& c : priced()) slots[2].push_back(c.v);
    lay_files(slots);
  }
  static Response report(std::string_view prefix, std::string_view number, std::string_view zero = "N",
                         std::string_view first = "20240301", std::string_view last = "20240331") {
    return call("medication-billing-detail-report",
                datosh({kSession, kCompany, "\\CONTROL\\", prefix, number, zero, first, last}));
  }
  static json list(const Response& r) {
    std::string text;
    for (const std::string& l : filled_lines_of(r.body)) text += l;
    json j = json::parse(latin1_to_utf8(text), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.body;
    return j.is_discarded() ? json::array() : j["DATOS"];
  }
};

void expect_amounts(const json& e, long long proc, long long insu, long long descto, long long neto, long long copago,
                    long long moderadora, long long saldo) {
  EXPECT_EQ(e["VALOR_PROC"], amt(proc));
  EXPECT_EQ(e["VALOR_INSU"], amt(insu));
  EXPECT_EQ(e["DESCTO"], amt(descto));
  EXPECT_EQ(e["VALOR_NETO"], amt(neto));
  EXPECT_EQ(e["COPAGO"], amt(copago));
  EXPECT_EQ(e["MODERADORA"], amt(moderadora));
  EXPECT_EQ(e["SALDO"], amt(saldo));
}

// Each case's voucher gives one line with its code, description and amounts.
TEST_F(MedicationBillingDetail, PricingByKindAndPercentage) {
  Response r = report("F", "000123");
  const json l = list(r);
  const std::vector<Priced> cases = priced();
  ASSERT_EQ(l.size(), cases.size() + 1) << r.body;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Priced& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(l[i]["COMPROBANTE"], c.v.key);
    EXPECT_EQ(l[i]["CODIGO"], c.codigo);
    EXPECT_EQ(l[i]["DETALLE"], c.detalle);
    expect_amounts(l[i], c.proc, 0, c.descto, c.neto, c.copago, c.moderadora, c.saldo);
  }
  // the fixed form of a line: the offsets of its values, 520 characters
  const std::vector<std::string> lines = filled_lines_of(r.body);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "{\"DATOS\":[");
  const std::string& first = lines[1];
  ASSERT_EQ(first.size(), 520u) << first;
  EXPECT_EQ(first.substr(13, 2), "02");
  EXPECT_EQ(first.substr(32, 9), "022000001");
  EXPECT_EQ(first.substr(88, 3), "CC ");
  EXPECT_EQ(first.substr(135, 15), "GOMEZ" + b(10));
  EXPECT_EQ(first.substr(193, 24), "ANA         MARIA" + b(7));
  EXPECT_EQ(first.substr(228, 8), "20240310");
  EXPECT_EQ(first.substr(501, 16), amt(1234500));
  EXPECT_EQ(first.substr(518), "},");
  EXPECT_EQ(lines.back(), "]}");
}

// A second invoice across the slot files: a drug voucher with a supply line
// (slot 0), a class-1 voucher whose first lines merge (slot 1), a missing
// patient, vouchers outside the dates and of another invoice passed over,
// and the total line over every priced and supplies line.
TEST_F(MedicationBillingDetail, VouchersAcrossSlotsAndTheTotal) {
  std::vector<std::vector<Voucher>> slots(8);
  slots[0] = {{"010000001", "G000001", "20240305", {{"XM0000000000001", 70000}, {"D00000000001", 100000}}},
              {"010000002", "G000001", "20240305", {{"D00000000001", 2500000}}},
              {"010000003", "G000001", "20240305", {{"D00000000001", -1000000}}}};
  slots[1] = {{"011000001", "G000001", "20240306",
               {{"Z00000000001", 0}, {"Q00000000001", 10000}, {"Q00000000002", 20000}}, "1", 0, kAbsent}};
  slots[4] = {{"024000001", "G000001", "20240401", {{"Z00000000001", 100000}}},  // after the range
              {"024000002", "G000002", "20240310", {{"Z00000000001", 100000}}}}; // another invoice
  slots[6] = {{"026000001", "G000001", "20240331", {{"Z00000000001", 1235500}}, "1", 5000}};
  lay_files(slots);
  Response r = report("G", "000001");
  const json l = list(r);
  ASSERT_EQ(l.size(), 6u) << r.body;
  // the supplies line; the drug line before it still reaches the totals
  EXPECT_EQ(l[0]["CODIGO"], "XM9999" + b(9));
  EXPECT_EQ(l[0]["DETALLE"], "INSUMOS" + b(23));
  expect_amounts(l[0], 0, 70000, 0, 70000, 0, 0, 70000);
  EXPECT_EQ(l[1]["DETALLE"], "MEDICAMENTO" + b(19));
  expect_amounts(l[1], 2500000, 0, 0, 2500000, 0, 0, 2500000);
  expect_amounts(l[2], 0, 0, 1000000, -1000000, 0, 0, -1000000);
  // class 1: line 1 takes lines 1 to 6; the missing patient's identification
  EXPECT_EQ(l[3]["CODIGO"], "Z00000000001   ");
  expect_amounts(l[3], 30000, 0, 0, 30000, 0, 0, 30000);
  EXPECT_EQ(l[3]["APELLIDO_1"], kAbsent);
  EXPECT_EQ(l[3]["TIPO_DOC"], b(3));
  EXPECT_EQ(l[3]["NOMBRE"], b(24));
  EXPECT_EQ(l[4]["COMPROBANTE"], "026000001");
  expect_amounts(l[4], 1240000, 0, 4500, 1235500, 500000, 0, 735500);
  const json& t = l[5];
  EXPECT_EQ(t["DETALLE"], "TOTAL" + b(25));
  EXPECT_EQ(t["COMPROBANTE"], b(9));
  // the drug line of the supplies voucher: 1,000.00 full and net
  expect_amounts(t, 100000 + 2500000 + 0 + 30000 + 1240000, 70000, 1000000 + 4500,
                 100000 + 70000 + 2500000 - 1000000 + 30000 + 1235500, 500000, 0,
                 100000 + 70000 + 2500000 - 1000000 + 30000 + 735500);
  // a letter in the number's sixth place is the digit of its low bits
  EXPECT_EQ(list(report("G", "00000A")).size(), 6u);
}

// Lines without value: left out with "N"; with "S" listed while nothing is
// priced, under the voucher's own tariff key; with any other switch the
// voucher shows a blank code and blank amounts, not the previous voucher's.
TEST_F(MedicationBillingDetail, ZeroValueLinesBySwitch) {
  std::vector<std::vector<Voucher>> slots(8);
  slots[2] = {{"022000001", "H000001", "20240310", {{"Z00000000001", 100000}}},
              {"022000002", "H000001", "20240310", {{"Z00000000007", 0}, {"Z00000000008AB", 0}, {"  000", 0}}},
              {"022000003", "H000001", "20240310", {{"Z00000000007", 0}, {"Z00000000001", 50000}, {"Z00000000008", 0}}}};
  lay_files(slots);
  struct Case {
    const char* zero;
    std::vector<std::string> codes, details;
  };
  const Case cases[] = {
      {"N", {"Z00000000001   ", "Z00000000001   "}, {"Z00000000001" + b(18), "Z00000000001" + b(18)}},
      {"S",
       {"Z00000000001   ", "Z00000000008AB ", "Z00000000001   "},
       {"Z00000000001" + b(18), "Z00000000008AB   " + b(13), "Z00000000001" + b(18)}},
      {"X", {"Z00000000001   ", b(15), "Z00000000001   "}, {"Z00000000001" + b(18), b(30), "Z00000000001" + b(18)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zero);
    const json l = list(report("H", "000001", c.zero));
    ASSERT_EQ(l.size(), c.codes.size() + 1);
    for (size_t i = 0; i < c.codes.size(); ++i) {
      EXPECT_EQ(l[i]["CODIGO"], c.codes[i]) << i;
      EXPECT_EQ(l[i]["DETALLE"], c.details[i]) << i;
    }
    // the voucher without value shows no amount
    if (std::string(c.zero) != "N") expect_amounts(l[1], 0, 0, 0, 0, 0, 0, 0);
  }
}

TEST_F(MedicationBillingDetail, Errors) {
  // no header for the key
  expect_error_page(report("F", "123"), "KQ-2", "01", "medication-billing-detail-report");
  // a header without vouchers in any slot: "08" from the last slot
  expect_error_page(report("K", "000001"), "KQ-2", "08", "medication-billing-detail-report");
  // a missing slot file
  remove_file(demo::Writer::company(voucher_class_relative('5')));
  Response r = report("F", "000123");
  EXPECT_EQ(error_page(r.body).statuscode.substr(0, 2), "35") << r.body;
  EXPECT_EQ(error_page(r.body).programa_id.substr(0, 32), "medication-billing-detail-report");
}

// An entry without a tariff kind is kind 3 for the company the setting names.
class MedicationBillingKind3 : public MedicationBillingDetail {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"kind-3-company-nit", std::to_string(kCompanyNit)}}}); }
};

TEST_F(MedicationBillingKind3, EntryWithoutKind) {
  const json l = list(report("F", "000123"));
  ASSERT_GT(l.size(), 5u);
  // 12,349.50 at 50 per cent: 24,699.00, then 24,700
  EXPECT_EQ(l[4]["VALOR_PROC"], amt(2470000));
  EXPECT_EQ(l[4]["DESCTO"], amt(2470000 - 1234950));
}

}  // namespace
}  // namespace ips::test
