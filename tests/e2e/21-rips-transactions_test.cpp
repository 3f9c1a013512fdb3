// rips-transactions-export over HTTP on the demo root: a remittance of a few
// dozen invoices written as transactions (the header, payer and contract
// values, the copayment, discount and total under each amount option), the
// copayment work file from the vouchers, the voucher pass of the private
// accounts, the checks that stop the step, and two runs on one remittance.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-cont-cap.h"
#include "records/archivo-copagos.h"
#include "records/archivo-envios.h"
#include "records/archivo-incons.h"
#include "records/archivo-numeracion.h"
#include "records/archivo-terceros.h"
#include "records/archivo-trans-temp.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"
#include "tests/e2e/rips_support.h"

namespace ips::test {
namespace {

using namespace rips_data;

namespace e = rec::envios;
namespace n = rec::numeracion;
namespace t = rec::trans_temp;
namespace c = rec::copagos;
namespace fs = rec::factura_servicios;

const char* kStep = "rips-transactions-export";
const std::string kContracts = demo::Writer::company(rec::ARCHIVO_CONT_CAP.default_name);

// A closed invoice of March 2024 for the demo payer, with concept values.
Record header(std::string_view key, long long value_cents = 1000000) {
  Record h(rec::ARCHIVO_NUMERACION);
  h.initialize();
  h.put(n::LLAVE_NUM, key);
  h.put(n::ESTADO_NUM, "1");
  h.set(n::NIT_NUM, 800130907LL);
  h.put(n::FECHA_ING, "20240301");
  h.put(n::FECHA_RET, "20240315");
  h.put(n::TIPOPACI_NUM, "C");
  h.put(n::CONTRATO_NUM, "CONTRATO-HEADER-0001");
  h.put(n::NROPOL_NUM, "POL 123 456");
  h.put(n::CIUDAD_NUM, "11001");
  h.set(n::VLR_FACT(1), Decimal(value_cents, 2));
  return h;
}
void put_header(const Record& h) { put_record(kHeaders, rec::ARCHIVO_NUMERACION, h.bytes()); }

// A payment entry of a header: date, code, amount in cents.
void payment(Record& h, int i, std::string_view date, std::string_view code, long long cents) {
  h.put(n::FECHA_ABON(i), date);
  h.put(n::CLASE_ABON(i), code);
  h.set(n::VLR_ABON(i), Decimal(cents, 2));
}

void put_remittance(std::string_view number, const std::vector<std::pair<size_t, std::string>>& slots,
                    long long payer = 800130907LL, std::string_view period = "202403") {
  Record r(rec::ARCHIVO_ENVIOS);
  r.initialize();
  r.put(e::NUMERO, number);
  r.set(e::NIT, payer);
  r.put(e::PER_ENV, period);
  r.put(e::FECHA, std::string(period) + "31");
  for (auto& [slot, key] : slots) r.put(e::factura(slot), key);
  put_record(kRemittances, rec::ARCHIVO_ENVIOS, r.bytes());
}

Record voucher(std::string_view key, std::string_view invoice, std::string_view patient = "000001012345678") {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240310");
  v.put(fs::FACTURA, invoice);
  v.put(fs::ID_HISTORIA, patient);
  return v;
}
void put_voucher(const Record& v) { put_record(kVouchers, rec::FACTURA_SERVICIOS, v.bytes()); }

class RipsTransactions : public ListingDemoTest {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240401100000"}, {"shared-file-lock-wait-ms", "300"}}});
  }

 protected:
  void SetUp() override {
    ListingDemoTest::SetUp();
    // The demo payer as an administering entity.
    Record p(rec::ARCHIVO_TERCEROS);
    p.initialize();
    p.set(rec::terceros::NIT, 800130907LL);
    p.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOTA Y ALREDEDORES");
    p.put(rec::terceros::ENTIDAD, "EPS002");
    put_record(kPayers, rec::ARCHIVO_TERCEROS, p.bytes());
    // The voucher file exists, as in every company.
    put_voucher(voucher("019999999", "Z999999"));
  }

  static Response run(std::string_view remittance, std::string_view amount_option = " ",
                      std::string_view voucher_pass = "0", std::string_view grouping = "N",
                      std::string_view op = "ADMI") {
    return call(kStep, datosh({kSession, kCompany, "\\CONTROL\\", remittance, voucher_pass, grouping, op, "",
                               amount_option}));
  }
  // The lines of a successful answer, without their trailing blanks.
  static std::vector<std::string> answer(const Response& r) { return trimmed_list_lines(r, kStep); }
  static std::map<std::string, Record> transactions(std::string_view remittance, std::string_view op = "ADMI") {
    std::map<std::string, Record> out;
    for (const std::string& raw : records_of(kTemp + std::string(op) + "AF" + std::string(remittance) + ".TMP",
                                             rec::ARCHIVO_TRANS_TEMP)) {
      Record r(rec::ARCHIVO_TRANS_TEMP);
      r.assign(raw);
      out.emplace(r.str(t::FACTURA), r);
    }
    return out;
  }
  static std::vector<Record> copayments(std::string_view remittance) {
    std::vector<Record> out;
    for (const std::string& raw : records_of(kTemp + "ADMIPU" + std::string(remittance) + ".TMP", rec::ARCHIVO_COPAGOS)) {
      Record r(rec::ARCHIVO_COPAGOS);
      r.assign(raw);
      out.push_back(r);
    }
    return out;
  }
};

const std::string kClosingLine = R"({"ERROR":"                                   ","FACTURA":  "000000","LLAVE_NUM":" 000000"})";

// The transaction the step writes for header("A000001"), its total 10000.
Record expected_transaction(std::string_view key) {
  Record x(rec::ARCHIVO_TRANS_TEMP);
  x.initialize();
  x.put(t::FACTURA, key);
  x.put(t::PLAN, "CONTRIBUTIVO");
  x.put(t::AGRUPA, key);
  x.put(t::FECHA_FACT, "15032024");
  x.put(t::FECHA_INI, "01032024");
  x.put(t::FECHA_FIN, "15032024");
  x.put(t::ENTIDAD, "EPS002");
  x.put(t::NOMBRE_ENT, "EPS SALUD TOTAL SA DE LA CIUDAD DE BOGOT");
  x.put(t::CONTRATO, "CONTRATO-HEADER");
  x.put(t::POLIZA, " POL123456");
  x.set(t::VALOR_FACT, 10000);
  x.put(t::CIUDAD, "11001");
  return x;
}

TEST_F(RipsTransactions, ARemittanceOfSomeDozenInvoicesIsWrittenOncePerInvoice) {
  std::vector<std::pair<size_t, std::string>> slots;
  // Thirty plain invoices in slots 1 to 30, an empty slot among them, an
  // invoice listed twice, one in the last slot.
  for (int i = 1; i <= 30; ++i) {
    std::string key = "A" + digits(i, 6);
    put_header(header(key, 1000000 + i * 100));
    if (i != 7) slots.push_back({static_cast<size_t>(i), key});
  }
  put_header(header("A000007"));
  slots.push_back({31, "A000003"});
  slots.push_back({4500, "A000007"});
  put_remittance("000021", slots);

  Response r = run("000021");
  EXPECT_EQ(answer(r), (std::vector<std::string>{R"({"DATOSENV":[)", kClosingLine, "]}"}));
  std::map<std::string, Record> got = transactions("000021");
  ASSERT_EQ(got.size(), 30u);
  for (int i = 1; i <= 30; ++i) {
    std::string key = "A" + digits(i, 6);
    Record x = expected_transaction(key);
    x.set(t::VALOR_FACT, i == 7 ? 10000 : 10000 + i);
    EXPECT_EQ(got.at(key).bytes(), x.bytes()) << key;
  }
  // The inconsistency and copayment work files exist, empty.
  EXPECT_TRUE(records_of(kTemp + "ADMIIN000021.TMP", rec::ARCHIVO_INCONS).empty());
  EXPECT_TRUE(files::file_exists(kTemp + "ADMIIN000021.TMP"));
  EXPECT_TRUE(files::file_exists(kTemp + "ADMIPU000021.TMP"));

  // A second run for the same operator leaves only its own transactions.
  put_remittance("000021", {{1, "A000002"}});
  run("000021");
  got = transactions("000021");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got.begin()->first, "A000002");
}

TEST_F(RipsTransactions, HeaderPayerAndContractValues) {
  struct Case {
    const char* key;
    const char* regime;
    const char* grouping_key;
    const char* grouping;  // request item
    long long contract_code;
    const char* policy;
    const char* plan;
    const char* grouped_under;
    const char* contract;
    const char* policy_written;
  };
  Record cc(rec::ARCHIVO_CONT_CAP);
  cc.initialize();
  cc.set(rec::cont_cap::CUENTA, 12);
  cc.put(rec::cont_cap::NRO_CONTRATO, "CAPITA-2024-NUMERO-X");
  put_record(kContracts, rec::ARCHIVO_CONT_CAP, cc.bytes());
  cc.set(rec::cont_cap::CUENTA, 13);
  cc.put(rec::cont_cap::NRO_CONTRATO, "");
  put_record(kContracts, rec::ARCHIVO_CONT_CAP, cc.bytes());
  const Case cases[] = {
      {"B000001", "S", "B000900", "S", 12, "ABCDEFGHIJKL", "SUBSIDIADO", "B000900", "CAPITA-2024-NUM", "CDEFGHIJKL"},
      {"B000002", "V", "0000000", "S", 0, "", "VINCULADO", "B000002", "CONTRATO-HEADER", ""},
      {"B000003", "D", "       ", "S", 9999, "X", "DESPLAZADO CONTRIBUTIVO", "B000003", "CONTRATO-HEADER", "X"},
      {"B000004", "E", "B000900", "N", 14, "1 2", "DESPLAZADO SUBSIDIADO", "B000004", "CONTRATO-HEADER", "12"},
      {"B000005", "F", "", "S", 13, "", "DESPLAZADO VINCULADO", "B000005", "CONTRATO-HEADER", ""},
      {"B000006", "X", "", "S", 0, "", "", "B000006", "CONTRATO-HEADER", ""},
  };
  for (const Case& k : cases) {
    Record h = header(k.key);
    h.put(n::TIPOPACI_NUM, k.regime);
    h.put(n::FACTCAPIT_NUM, k.grouping_key);
    h.set(n::CONTROLCAP_NUM, k.contract_code);
    h.put(n::NROPOL_NUM, k.policy);
    put_header(h);
    put_remittance("000022", {{1, k.key}});
    Response r = run("000022", " ", "0", k.grouping);
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    const Record got = transactions("000022").at(k.key);
    EXPECT_EQ(got.str(t::PLAN), fit(k.plan, 30)) << k.key;
    EXPECT_EQ(got.str(t::AGRUPA), k.grouped_under) << k.key;
    EXPECT_EQ(got.str(t::CONTRATO), k.contract) << k.key;
    EXPECT_EQ(trim(got.str(t::POLIZA)), k.policy_written) << k.key;
  }

  // A payer whose entity code means none keeps its name; a payer without a
  // record gives a blank code and name.
  Record p(rec::ARCHIVO_TERCEROS);
  p.initialize();
  p.set(rec::terceros::NIT, 800130907LL);
  p.put(rec::terceros::NOMBRE, "EPS SALUD TOTAL SA");
  p.put(rec::terceros::ENTIDAD, "SINCOD");
  put_record(kPayers, rec::ARCHIVO_TERCEROS, p.bytes());
  put_header(header("B000010"));
  put_remittance("000022", {{1, "B000010"}});
  run("000022");
  EXPECT_EQ(transactions("000022").at("B000010").str(t::ENTIDAD), "      ");
  EXPECT_EQ(transactions("000022").at("B000010").str(t::NOMBRE_ENT), fit("EPS SALUD TOTAL SA", 40));
  put_remittance("000022", {{1, "B000010"}}, 123456789LL);
  run("000022");
  EXPECT_EQ(transactions("000022").at("B000010").str(t::ENTIDAD), "      ");
  EXPECT_EQ(transactions("000022").at("B000010").str(t::NOMBRE_ENT), std::string(40, ' '));
}

TEST_F(RipsTransactions, CopaymentDiscountAndTotalUnderEachAmountOption) {
  // Reference date 15 April: entries up to that day count as receipts.
  Record h = header("C000001", 5000000);  // 50000.00
  h.set(n::COPAGOS_NUM, 1000);
  payment(h, 1, "20240320", "1R", -3000000);  // a receipt of 30000.00
  payment(h, 2, "20240320", "8G", -120050);   // 1200.50
  payment(h, 3, "20240420", "1R", 50000);     // after the reference date
  payment(h, 4, "20240320", "1R", 70000);     // a positive receipt
  payment(h, 5, "20240320", "1G", 40000);
  payment(h, 6, "20240320", "1R", -99);       // 0.99: nothing
  put_header(h);
  // The discount vouchers of the invoice: 1000.60 and 2000.70 give 3000.
  for (auto [key, value] : {std::pair{"019000001", 100060LL}, std::pair{"019000002", 200070LL}}) {
    Record v = voucher(key, "C000001");
    v.put(fs::ART(1), "XXDTOPA");
    v.set(fs::VLR(1), Decimal(value, 2));
    put_voucher(v);
  }
  Record not_discount = voucher("019000003", "C000001");
  not_discount.put(fs::ART(1), "XXDTOPA   1");
  not_discount.set(fs::VLR(1), Decimal(500000, 2));
  put_voucher(not_discount);
  put_remittance("000023", {{1, "C000001"}});

  struct Case {
    const char* option;
    long long copayment, discount, total;
  };
  // "S": every entry but the positive receipts in time lowers or raises the
  // discount: 30000 + 1200 - 500 - 400 = 30300; the total loses it.
  // "N": the discount vouchers' 3000; the receipts in time (30000 less the
  // positive 700) reach the copayment.  Other: "8G" is the discount; the
  // receipts reach the copayment.
  for (Case k : {Case{"S", 1000, 30300, 19700}, Case{"N", 30300, 3000, 50000}, Case{" ", 30300, 1200, 50000}}) {
    Response r = run("000023", k.option);
    ASSERT_EQ(answer(r).size(), 3u) << r.body;
    const Record got = transactions("000023").at("C000001");
    EXPECT_EQ(got.whole(t::COPAGO), k.copayment) << k.option;
    EXPECT_EQ(got.whole(t::DESCUENTO), k.discount) << k.option;
    EXPECT_EQ(got.whole(t::VALOR_FACT), k.total) << k.option;
  }

  // A discount above the total leaves the difference without its sign.
  Record big = header("C000002", 1000000);
  payment(big, 1, "20240320", "1G", -2500000);
  put_header(big);
  put_remittance("000023", {{1, "C000002"}});
  run("000023", "S");
  EXPECT_EQ(transactions("000023").at("C000002").whole(t::VALOR_FACT), 15000);
  EXPECT_EQ(transactions("000023").at("C000002").get(t::VALOR_FACT), "000000015000");
}

TEST_F(RipsTransactions, TheCopaymentWorkFileHoldsEachInvoiceAndPatient) {
  put_header(header("D000001"));
  struct V {
    const char* key;
    const char* patient;
    const char* type;
    long long copay;
  };
  for (V x : {V{"013000001", "000000000000111", "1", 5000}, V{"013000002", "000000000000111", "1", 3000},
              V{"013000003", "000000000000111", " ", 700}, V{"013000004", "000000000000111", "3", 300},
              V{"013000005", "000000000000222", "2", 0}, V{"011000006", "000000000000333", "1", 9000},
              V{"013000007", "000000000000222", "2", 4000}}) {
    Record v = voucher(x.key, "D000001", x.patient);
    v.put(fs::TIPO_COPAGO, x.type);
    v.set(fs::COPAGO_ESTIM, x.copay);
    put_voucher(v);
  }
  // A first line with a quantity and no value is passed over.
  Record q = voucher("013000008", "D000001", "000000000000444");
  q.set(fs::CANT(1), Decimal(100, 2));
  q.set(fs::COPAGO_ESTIM, 100);
  put_voucher(q);
  put_remittance("000024", {{1, "D000001"}, {2, "D000001"}});
  Response r = run("000024");
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  std::vector<Record> got = copayments("000024");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].str(c::LLAVE), "D000001000000000000111");
  EXPECT_EQ(got[0].whole(c::COPAGO_1), 8000);
  EXPECT_EQ(got[0].whole(c::COPAGO_2), 1000);  // a blank type and "3" count as 2
  EXPECT_EQ(got[1].str(c::LLAVE), "D000001000000000000222");
  EXPECT_EQ(got[1].whole(c::COPAGO_1), 0);
  EXPECT_EQ(got[1].whole(c::COPAGO_2), 4000);
  EXPECT_EQ(got[1].str(c::BLANCOS), "   ");
}

TEST_F(RipsTransactions, TheVoucherPassAddsThePrivateAccountsOfTheMonth) {
  put_header(header("A000001"));
  put_remittance("000025", {{1, "A000001"}});
  struct V {
    const char* key;
    const char* invoice;
    const char* date;
    long long cents;
  };
  for (V x : {V{"013100001", "E000050", "20240229", 900000},   // the month before
              V{"013100002", "E000051", "20240301", 1000099},  // first day: 10000
              V{"013100003", "E000051", "20240305", 500000},   // the account is there
              V{"013100004", "C000052", "20240306", 0},        // no total: no transaction
              V{"013100005", "A000053", "20240310", 100000},   // another letter
              V{"013100006", "A000054", "20240402", 100000},   // a later month, letter A: read on
              V{"013100007", "C000055", "20240403", 100000},   // a later month: the pass ends
              V{"013100008", "E000056", "20240404", 100000}}) {
    Record v = voucher(x.key, x.invoice);
    v.put(fs::FECHA, x.date);
    v.set(fs::VLR(1), Decimal(x.cents, 2));
    v.set(fs::VLR(2), Decimal(99, 2));  // 0.99 adds nothing
    put_voucher(v);
  }
  Response r = run("000025", " ", "1");
  auto line = [](const char* number) {
    return std::string(R"({"ERROR":"                                   ","FACTURA":  ")") + number +
           R"(","LLAVE_NUM":"A000001"},)";
  };
  EXPECT_EQ(answer(r), (std::vector<std::string>{R"({"DATOSENV":[)", line("100002"), line("100003"),
                                                 line("100004"), kClosingLine, "]}"}));
  std::map<std::string, Record> got = transactions("000025");
  ASSERT_EQ(got.size(), 2u);
  Record x(rec::ARCHIVO_TRANS_TEMP);
  x.initialize();
  x.put(t::FACTURA, "E000051");
  x.put(t::AGRUPA, "E000051");
  x.put(t::NOMBRE_ENT, "PARTICULARES");
  for (const Field& f : {t::FECHA_FACT, t::FECHA_INI, t::FECHA_FIN}) x.put(f, "01032024");
  x.set(t::VALOR_FACT, 10000);
  // No plan, discount or municipality of the invoice before.
  EXPECT_EQ(got.at("E000051").bytes(), x.bytes());
}

TEST_F(RipsTransactions, ChecksThatStopTheStep) {
  Record open = header("F000001");
  open.put(n::ESTADO_NUM, "0");
  put_header(open);
  Record blank_state = header("F000002");
  blank_state.put(n::ESTADO_NUM, " ");
  put_header(blank_state);
  Record april = header("F000003");
  april.put(n::FECHA_RET, "20240402");
  put_header(april);
  put_header(header("F000004", 99));  // 0.99 in total
  put_header(header("F000005"));

  struct Case {
    std::vector<std::pair<size_t, std::string>> slots;
    const char* code;
    std::string text, detail;
  };
  const std::string id = kStep;
  for (const Case& k : {Case{{{1, "F000005"}, {2, "F000001"}}, "KQ-2", "FACTURA ABIERTA! F000001", id},
                        Case{{{1, "F000002"}}, "KQ-2", "FACTURA ABIERTA! F000002", id},
                        Case{{{1, "F000003"}}, "KQ-2", "ERROR FECHA RETIRO FACTURA: F000003", id},
                        Case{{{1, "F000004"}}, "KQ-2", "07", "FACTURA: F000004"},
                        Case{{{1, "F000099"}}, "KQ-2", "01", "NO EXISTE FACTURA! F000099"}}) {
    put_remittance("000026", k.slots);
    expect_error(run("000026"), k.code, k.text, k.detail);
  }
  // The invoice before the failing one is taken back with the refusal: the
  // transaction work file stands as before the step.
  put_remittance("000026", {{1, "F000005"}, {2, "F000001"}});
  const std::map<std::string, Record> before = transactions("000026");
  run("000026");
  EXPECT_EQ(transactions("000026").size(), before.size());
  EXPECT_EQ(transactions("000026").count("F000005"), before.count("F000005"));
  expect_error(run("000999"), "KQ-2", "01", id);

  // A remittance whose list is empty writes no transaction and answers as usual.
  put_remittance("000026", {});
  EXPECT_EQ(answer(run("000026")).size(), 3u);
  EXPECT_TRUE(transactions("000026").empty());

  // A routine that cannot read the vouchers stops the step with its status
  // and file; its files are closed, so the next run goes through.
  put_remittance("000026", {{1, "F000005"}});
  remove_file(kVouchers);
  expect_error(run("000026", "N"), "KQ-2", "35", "NOM-SALUD");
  expect_error(run("000026", " "), "KQ-2", "35", "NOM-SALUD");
  put_voucher(voucher("019999999", "Z999999"));
  EXPECT_EQ(answer(run("000026", "N")).size(), 3u);
}

TEST_F(RipsTransactions, ARunWaitsForTheRemittanceThenAnswersBusy) {
  put_header(header("A000001"));
  put_remittance("000027", {{1, "A000001"}});
  {
    files::FileClaim other;
    ASSERT_TRUE(other.take("C:\\ZELTRIO\\EXPORTAR\\RIPS000027.LCK", 0).ok());
    // Any operator: the remittance is held.
    expect_error(run("000027", " ", "0", "N", "OTRO"), "51", "C:/ZELTRIO/EXPORTAR/RIPS000027.LCK", kStep);
  }
  EXPECT_EQ(answer(run("000027", " ", "0", "N", "OTRO")).size(), 3u);
}

class RipsTransactionsConfigured : public RipsTransactions {
 public:
  static void SetUpTestSuite() {
    start_listing({.settings = {{"test-clock", "20240401100000"},
                                {"rips-closing-month-exempt-company", "900123456"},
                                {"rips-default-contract-company", "900123456"},
                                {"rips-default-contract-number", "CONTRATO-DEF14"},
                                {"rips-copay-floor-payers", "9991-9999"}}});
  }

 protected:
  void SetUp() override {
    RipsTransactions::SetUp();
    // A company of type 6.
    const std::string company = demo::Writer::company("\\CONTROL\\KQ-ARCHUSU.DAT");
    Record u(rec::ARCHIVO_USUARIOS);
    u.assign(records_of(company, rec::ARCHIVO_USUARIOS).at(0));
    u.put(rec::usuarios::TIPO_EMPRESA, "6");
    write_records(company, rec::ARCHIVO_USUARIOS, {std::string(u.bytes())});
  }
};

TEST_F(RipsTransactionsConfigured, ExemptCompanyDefaultContractAndCopaymentFloor) {
  Record april = header("H000001");
  april.put(n::FECHA_RET, "20240402");
  put_header(april);
  Record old = header("H000002");
  old.put(n::FECHA_RET, "20141230");
  old.put(n::CONTRATO_NUM, "");
  put_header(old);
  Record cutoff = header("H000003");
  cutoff.put(n::FECHA_RET, "20141231");
  cutoff.put(n::CONTRATO_NUM, "");
  put_header(cutoff);
  // The copayment floor: payer 9999 with an estimated copayment and no receipts.
  Record floor = header("H000004");
  floor.set(n::NIT_NUM, 9999LL);
  floor.set(n::COPAGO_NUM, 2500);
  floor.set(n::COPAGOS_NUM, 100);
  put_header(floor);
  Record above = floor;
  above.put(n::LLAVE_NUM, "H000005");
  above.set(n::NIT_NUM, 10000LL);
  put_header(above);
  put_remittance("000029", {{1, "H000001"}, {2, "H000002"}, {3, "H000003"}, {4, "H000004"}, {5, "H000005"}});
  Response r = run("000029");
  ASSERT_EQ(answer(r).size(), 3u) << r.body;
  std::map<std::string, Record> got = transactions("000029");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got.at("H000001").str(t::FECHA_FACT), "02042024");
  EXPECT_EQ(got.at("H000002").str(t::CONTRATO), fit("CONTRATO-DEF14", 15));
  EXPECT_EQ(got.at("H000003").str(t::CONTRATO), std::string(15, ' '));
  EXPECT_EQ(got.at("H000004").whole(t::COPAGO), 2600);
  EXPECT_EQ(got.at("H000005").whole(t::COPAGO), 100);
}

TEST_F(RipsTransactionsConfigured, TwoRunsOnOneRemittanceNeverInterleave) {
  std::vector<std::pair<size_t, std::string>> slots;
  for (int i = 1; i <= 40; ++i) {
    std::string key = "G" + digits(i, 6);
    put_header(header(key));
    slots.push_back({static_cast<size_t>(i), key});
  }
  put_remittance("000028", slots);
  Response a, b;
  std::thread one([&] { a = run("000028"); });
  std::thread two([&] { b = run("000028"); });
  one.join();
  two.join();
  // The second waits for the first: both end normally, and the file holds
  // one whole run.
  EXPECT_EQ(answer(a).size(), 3u) << a.body;
  EXPECT_EQ(answer(b).size(), 3u) << b.body;
  EXPECT_EQ(transactions("000028").size(), 40u);
}

}  // namespace
}  // namespace ips::test
