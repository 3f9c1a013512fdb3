// The co-payment screen over HTTP on the demo root: the co-payment and
// balance of a voucher, the account and cost-centre names, the next free
// receipt number of a lot and the posting of one receipt line with the
// payment recorded in the paid voucher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vouchers/voucher_file.h"
#include "records/archivo-costo.h"
#include "records/archivo-maestros.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-pacientes.h"
#include "records/archivo-terceros.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "records/movimiento-diario.h"
#include "tests/e2e/at_once_support.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

namespace fs = rec::factura_servicios;
namespace mv = rec::movimiento_diario;
namespace u = rec::usuarios;

const std::string kModule = "copayment-receipt-posting";
const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
const std::string kHeaders = demo::Writer::company("\\CONTROL\\KQ-NUMER.DAT");
const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
const std::string kChart = demo::Writer::data("EMP00\\CONTROL\\KQ-ARCHMAE.DAT");
const std::string kCosts = demo::Writer::company("\\CONTROL\\KQ-ARCHCOS.DAT");
const std::string kPayerNit = "0800111222";

std::string vouchers(std::string_view key, char type = 'A') {
  return demo::Writer::company(voucher_file_relative(key, type));
}
Decimal pesos(long long whole) { return Decimal(whole * 100, 2); }

// The 29 items of "datosh", named (the unused ones blank).
struct Items {
  std::string mode = "1", voucher_key, override_flag, receipt_date = "240315", lookup_account, lookup_cost, lot = "CO",
              receipt_number = "000123", operator_code = "ADMI", account = "11050100001", third_party = kPayerNit,
              value = "-20000", item16 = "01", voucher_number = "004321", description = "COPAGO CONSULTA",
              branch = "SU", item21 = "REF21", voucher_class = "3", sequence = "002", settlement_account,
              voucher_flag, item29 = "CP0001", journal_folder = "\\CONTROL\\";
  std::string datosh() const {
    return ips::test::datosh({kSession, kCompany, journal_folder, mode, voucher_key, override_flag, receipt_date,
                              lookup_account, lookup_cost, lot, receipt_number, operator_code, account, third_party,
                              value, item16, "", voucher_number, description, branch, item21, voucher_class, sequence,
                              "", "", "", settlement_account, voucher_flag, item29});
  }
};

// On a fixed clock, the day of the receipts: each journal line the posting
// stores carries its operator, date, hour and minute.
class CopaymentReceipts : public ListingDemoTest {
 public:
  static void SetUpTestSuite() { start_listing({.settings = {{"test-clock", "20240315101500"}}}); }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    company('2', "N");
    write_records(kJournal, rec::MOVIMIENTO_DIARIO, {});
    write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
    write_records(kPatients, rec::ARCHIVO_PACIENTES, {});
    for (char d = '0'; d <= '7'; ++d) {
      write_records(demo::Writer::company(voucher_class_relative(d)), rec::FACTURA_SERVICIOS, {});
      write_records(demo::Writer::company(voucher_class_relative(d, 'B')), rec::FACTURA_SERVICIOS, {});
    }
    Record t(rec::ARCHIVO_TERCEROS);
    t.initialize();
    t.put(rec::terceros::NIT, kPayerNit);
    t.put(rec::terceros::NOMBRE, "EPS SALUD");
    t.set(rec::terceros::GRUPO, 27);
    write_records(kThirdParties, rec::ARCHIVO_TERCEROS, {std::string(t.bytes())});
    Record a(rec::ARCHIVO_MAESTROS);
    a.initialize();
    a.put(rec::maestros::LLAVE, "110501000014");
    a.put(rec::maestros::NOMBRE, "CAJA GENERAL");
    write_records(kChart, rec::ARCHIVO_MAESTROS, {std::string(a.bytes())});
    Record c(rec::ARCHIVO_COSTO);
    c.initialize();
    c.put(rec::costo::CODIGO, "0101");
    c.put(rec::costo::NOMBRE, "CONSULTA EXTERNA");
    write_records(kCosts, rec::ARCHIVO_COSTO, {std::string(c.bytes())});
  }
  static void company(char scheme, std::string_view settle) {
    Record c(rec::ARCHIVO_USUARIOS);
    c.initialize();
    c.put(u::LLAVE, "CLINICA DEMO IPS");
    c.set(u::NIT, 900123456LL);
    c.put(u::TIPO_EMPRESA, std::string(1, scheme));
    c.put(u::CONTROL_FACTURA, settle);
    c.put(u::ARCHIVO_MAESTROS, "/EMP00/CONTROL/KQ-ARCHMAE.DAT");
    c.put(u::ARCHIVO_TERCEROS, std::string(demo::kCompany) + "\\CONTROL\\KQ-ARCHTER.DAT");
    write_records(demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT"), rec::ARCHIVO_USUARIOS, {std::string(c.bytes())});
  }
  static Record voucher(std::string_view key, std::string_view invoice, long long copay, std::string_view date) {
    Record v(rec::FACTURA_SERVICIOS);
    v.initialize();
    v.put(fs::LLAVE, key);
    v.put(fs::FECHA, date);
    v.put(fs::FACTURA, invoice);
    v.put(fs::NIT, kPayerNit);
    v.put(fs::ID_HISTORIA, "000001234567890");
    v.set(fs::COPAGO_ESTIM, copay);
    return v;
  }
  static void journal_line(std::string_view lot, std::string_view number) {
    Record j(rec::MOVIMIENTO_DIARIO);
    j.initialize();
    j.put(mv::CUENTA, "11050100001");
    j.put(mv::LOTE, lot);
    j.put(mv::NRO_COMP, number);
    j.put(mv::SECUENCIA, "001");
    put_record(kJournal, rec::MOVIMIENTO_DIARIO, j.bytes());
  }
  static Response ask(const Items& i) { return call(kModule, i.datosh()); }
  std::vector<std::string> lines(const Response& r) {
    std::vector<std::string> l = list_lines(r, kModule);
    for (std::string& s : l) s = std::string(rtrim(s));
    return l;
  }
  static void expect_error(const Response& r, std::string_view code, std::string_view text) {
    ErrorPage e = error_page(r.body);
    EXPECT_EQ(e.statuscode, code) << r.body;
    EXPECT_EQ(e.datosrecibidos, text) << r.body;
    EXPECT_EQ(e.programa_id, kModule) << r.body;
  }
  static Record stored_voucher(std::string_view key) {
    Record v(rec::FACTURA_SERVICIOS);
    v.assign(records_of(vouchers(key), rec::FACTURA_SERVICIOS).at(0));
    return v;
  }
};

TEST_F(CopaymentReceipts, QueryOfAVoucher) {
  // Prefix "E", voucher of the receipt's own day: the co-payment is the balance.
  Record e = voucher("SU3004321", "E000777", 5000, "20240315");
  e.set(fs::VLR(1), pesos(30000));
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(e.bytes())});
  Record p(rec::ARCHIVO_PACIENTES);
  p.initialize();
  p.put(rec::pacientes::COD, "000001234567890");
  p.put(rec::pacientes::_1ER_APEL, "GOMEZ");
  p.put(rec::pacientes::_1ER_NOM, "JUAN");
  write_records(kPatients, rec::ARCHIVO_PACIENTES, {std::string(p.bytes())});
  Items i;
  i.voucher_key = "SU3004321";
  std::vector<std::string> l = lines(ask(i));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "{\"VLRCOPAGO\":[");
  EXPECT_EQ(l[1],
            "{\"TOTALFACT\":\" 5000.00\",\"CTA_FACT\": \"E000777\",\"COPAGO\":\"000005000\",\"DESCRIP_TER\":\"EPS SALUD "
            "\",\"COD_TER\":\"0800111222\",\"ACT_TER\":\"27\",\"DESCRIP_PACI\":\"GOMEZ JUAN \",\"ID_PACI\":\" "
            "1,234,567,890\"}");
  EXPECT_EQ(l[2], "]}");
  // Another day: the lines, VAT and discount.
  i.receipt_date = "240316";
  l = lines(ask(i));
  EXPECT_NE(l[1].find("\"TOTALFACT\":\" 30000.00\""), std::string::npos) << l[1];

  // Another prefix: the invoice must be open unless overridden; a payment of
  // -1250.50 leaves 3749.50, the co-payment shows 1250; a third party not on
  // file answers fifty zeros and group 90.
  Record a = voucher("SU1000050", "A000050", 5000, "20240312");
  a.set(fs::VLR_ABON_SALUD(1), Decimal(-125050, 2));
  a.put(fs::NIT, "0900900900");
  write_records(vouchers("SU1", 'B'), rec::FACTURA_SERVICIOS, {std::string(a.bytes())});
  i.voucher_key = "SU1000050";
  i.voucher_flag = "D";
  expect_error(ask(i), "KQ-1", "Factura cerrada");
  i.override_flag = "D";
  l = lines(ask(i));
  EXPECT_EQ(l[1],
            "{\"TOTALFACT\":\" 3749.50\",\"CTA_FACT\": \"A000050\",\"COPAGO\":\"000001250\",\"DESCRIP_TER\":\"" +
                std::string(50, '0') + "\",\"COD_TER\":\"0900900900\",\"ACT_TER\":\"90\",\"DESCRIP_PACI\":\"GOMEZ JUAN \",\"ID_PACI\":\" "
                "1,234,567,890\"}");
  // The flag other than "D": the service vouchers' file, where it is not.
  i.voucher_flag = "d";
  expect_error(ask(i), "KQ-1", "No existe la factura");
}

TEST_F(CopaymentReceipts, AccountLookup) {
  Items i;
  i.mode = "2";
  i.lookup_account = "11050100001";
  i.lookup_cost = "0101";
  std::vector<std::string> l = lines(ask(i));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1], "{\"NOMBRE_MAE\":\"CAJA GENERAL \",\"NOMBRE_COSTO\":\"CONSULTA EXTERNA \"}");
  i.lookup_cost = "9999";
  EXPECT_EQ(lines(ask(i))[1], "{\"NOMBRE_MAE\":\"CAJA GENERAL \",\"NOMBRE_COSTO\":\" \"}");
  i.lookup_account = "11050100002";
  expect_error(ask(i), "KQ-1", "No existe codigo digitado");
}

TEST_F(CopaymentReceipts, NextFreeReceiptNumber) {
  for (int n = 1; n <= 10; ++n) journal_line("01", digits(n, 6));
  journal_line("01", "000015");
  journal_line("02", "000020");
  journal_line("03", "999999");
  struct Case {
    std::string lot, asked, answer;
  } cases[] = {{"01", "5", "000011"},  {"01", "000012", "000012"}, {"01", "15", "000016"},
               {"01", "20", "000020"}, {"04", "7", "000007"},      {"02", "20", "000021"}};
  for (const Case& c : cases) {
    Items i;
    i.mode = "3";
    i.lot = c.lot;
    i.receipt_number = c.asked;
    std::vector<std::string> l = lines(ask(i));
    ASSERT_EQ(l.size(), 1u) << c.lot << c.asked;
    EXPECT_EQ(l[0], "{\"COMP_INGRESO\":\"" + c.answer + "\"}") << c.lot << c.asked;
  }
  // A lot used up to 999999 has no next number.
  Items i;
  i.mode = "3";
  i.lot = "03";
  i.receipt_number = "999999";
  expect_error(ask(i), "KQ-1", "Lote sin numeros disponibles");
  // A journal folder that would leave the company's folder names no file.
  i.journal_folder = "\\..\\..\\";
  EXPECT_EQ(error_page(ask(i).body).statuscode, "35");
}

TEST_F(CopaymentReceipts, PostingOneLine) {
  Record v = voucher("SU3004321", "C004321", 20000, "20240312");
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  // Class 2 and no settlement flag: the cash line leaves the voucher alone.
  Items i;
  i.mode = "4";
  i.value = "$1,234.567";
  std::vector<std::string> l = lines(ask(i));
  ASSERT_EQ(l.size(), 1u);
  const std::string key = "11050100001" "0800111222" "3004321" "240315" "CO" "000123" "002";
  EXPECT_EQ(l[0], "{\"LLAVE_MOV\":\"" + key + "\"}");
  std::vector<std::string> j = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
  ASSERT_EQ(j.size(), 1u);
  Record line(rec::MOVIMIENTO_DIARIO);
  line.assign(j[0]);
  EXPECT_EQ(line.num(mv::VALOR), Decimal(123456, 2));
  EXPECT_EQ(line.str(mv::COSTO), "01  ");
  EXPECT_EQ(line.str(mv::TIPO_DOC), "CP0001");
  EXPECT_EQ(line.str(mv::DETALLE), fit("COPAGO CONSULTA", 50));
  EXPECT_EQ(line.str(mv::FLUJO), fit("REF21", 11));
  EXPECT_EQ(line.str(mv::SUCURSAL), "SU");
  EXPECT_EQ(line.str(mv::OPERADOR), "ADMI");
  EXPECT_TRUE(stored_voucher("SU3").num(fs::VLR_ABON_SALUD(1)).is_zero());
  // The same line again: refused, nothing written.
  expect_error(ask(i), "KQ-1", "Ya existe codigo digitado");
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO).size(), 1u);

  // The settlement account of class 2 fills the first free slot.
  i.account = "28150500010";
  i.value = "-20000";
  i.sequence = "003";
  ask(i);
  Record paid = stored_voucher("SU3");
  EXPECT_EQ(paid.str(fs::FECHA_ABON_SALUD(1)), "002403");
  EXPECT_EQ(paid.str(fs::SECU_ABON_SALUD(1)), "CO000123003");
  EXPECT_EQ(paid.num(fs::VLR_ABON_SALUD(1)), pesos(-20000));
  // With the settlement flag every line settles, in the next slot.
  company('7', "S");
  i.account = "11050100002";
  i.sequence = "004";
  ask(i);
  EXPECT_EQ(stored_voucher("SU3").str(fs::SECU_ABON_SALUD(2)), "CO000123004");

  // Slots 1 to 5 taken: the line is refused before it is written.
  for (int k = 1; k <= 5; ++k) v.set(fs::VLR_ABON_SALUD(k), pesos(-1));
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS, {std::string(v.bytes())});
  i.sequence = "005";
  expect_error(ask(i), "KQ-1", "TABLA DE ABONOS LLENA");
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO).size(), 3u);
  // A settling line whose voucher is not on file is posted.
  i.voucher_number = "009999";
  i.sequence = "006";
  EXPECT_EQ(lines(ask(i)).size(), 1u);
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO).size(), 4u);

  // A class outside 2 to 6: the request's settlement account settles.
  write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS,
                {std::string(voucher("SU3004321", "C004321", 20000, "20240312").bytes())});
  company('7', "N");
  i.voucher_number = "004321";
  i.account = i.settlement_account = "13809500001";
  i.sequence = "007";
  ask(i);
  i.account = "11050100001";
  i.sequence = "008";
  ask(i);
  Record settled = stored_voucher("SU3");
  EXPECT_EQ(settled.str(fs::SECU_ABON_SALUD(1)), "CO000123007");
  EXPECT_TRUE(settled.num(fs::VLR_ABON_SALUD(2)).is_zero());
  EXPECT_EQ(records_of(kJournal, rec::MOVIMIENTO_DIARIO).size(), 6u);
}

// One settling line posted by several clerks at the same moment: the first
// posts it and fills a slot of the voucher, each of the others is refused
// as the line sent again is, and the voucher is settled once.
TEST_F(CopaymentReceipts, OneLinePostedAtOnceAnswersAsPostedInTurn) {
  auto lay = [this] {
    SetUp();
    write_records(vouchers("SU3"), rec::FACTURA_SERVICIOS,
                  {std::string(voucher("SU3004321", "C004321", 20000, "20240312").bytes())});
  };
  auto stored = [] {
    std::vector<std::string> all = records_of(kJournal, rec::MOVIMIENTO_DIARIO);
    append(all, records_of(vouchers("SU3"), rec::FACTURA_SERVICIOS));
    return all;
  };
  Items i;
  i.mode = "4";
  i.account = "28150500010";
  i.value = "-20000";
  i.sequence = "003";
  for (int n : {1, 2, 4}) expect_at_once_as_in_turn(host(), kModule, {{"datosh", i.datosh()}}, n, lay, stored);
  EXPECT_EQ(stored_voucher("SU3").str(fs::SECU_ABON_SALUD(1)), "CO000123003");
  EXPECT_TRUE(stored_voucher("SU3").num(fs::VLR_ABON_SALUD(2)).is_zero());
}

}  // namespace
}  // namespace ips::test
