// contract-reprice, contract-reprice-apply and invoice-check-stub on the
// demo root: the service and drug line rules of each variant against their
// worked examples, the checks before the walk, the choice of vouchers, a
// second run that changes nothing, the audit copies and their failure.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "records/archivo-aud.h"
#include "tests/e2e/crash_rerun_support.h"
#include "tests/e2e/reprice_support.h"

namespace ips::test {
namespace {
using namespace repricing;
using nlohmann::json;

// Checks three requests on the demo root: contract-reprice, which prices an invoice's vouchers in
// the class files, contract-reprice-apply, which does so in the single voucher file with an audit
// copy of what it changes, and invoice-check-stub, which looks for a later header. Fixtures build
// on one another: the base SetUp lays company, header and empty cost files, and a test then adds
// agreement, tariffs, articles and vouchers before it posts. Results are read back from the files,
// often twice, since a repeated request must leave the same bytes. Settings hold per suite, so
// company variants are derived classes.
const std::string kInvoice = "P000900";

// The tests use three states: "0" is open, "1" is closed and refused, "2" is annulled and still
// priced. Putting it again replaces the header laid by SetUp, as the key is the same.
Record priced_header(std::string_view state = "0") {
  Record h = header(kInvoice, "C1");
  h.put(rec::numeracion::ESTADO_NUM, state);
  h.put(rec::numeracion::FECHA_ING, "20240305");
  return h;
}

// Lines count from 1, and the result is the value of the whole line, not of one unit.
Decimal value_of(const Record& v, int i) { return v.num(fs::VLR(i)); }

class ContractReprice : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240320120000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    set_company(900123456LL, 0, 19, 0, 900000);
    put_header(priced_header());
    write_records(kBalances, rec::ARCHIVO_SALDOS, {});
    write_records(kDrugTariffs, rec::TABLA_MEDICAMENTOS, {});
  }
  // The defaults are the plain request: every class filter open, family 1 and blank options.
  // Family "1" reads the KQ-FACSA files and "2" the KQ-FACEX ones. The items are positional, so a
  // new option must keep this order.
  static Response reprice(std::string_view op = "JEFE", std::string_view klass = "*", std::string_view family = "1",
                          std::string_view rounding = " ", std::string_view zero = " ",
                          std::string_view invoice = kInvoice) {
    return call("contract-reprice", items({invoice, klass, family, " ", rounding, zero, op, "2403"}));
  }
  // Success also arrives as an error page, with status 00 and the closing message, so a finished
  // run and a refusal are read in the same way.
  static void expect_done(const Response& r) { expect_error_page(r, "00", "Proceso terminado", "contract-reprice"); }
};

TEST_F(ContractReprice, ServiceLinesByLiquidationFormPercentageAndRounding) {
  Agreement a;
  // The index is the service class given as the last argument of put_entry, so class 4 is charged
  // at 90.00 % and class 5 at 85.55 %.
  a.percent[4] = 9000;
  a.percent[5] = 8555;
  a.fee_base = 123456;
  a.daily_wage = 3028420;
  put_agreement(a);
  // Form 2 rounds to the unit: 45000.00 at 90 % is 40500.00, and 2.00 of them make 81000.00.
  put_entry("T1", '3', "890201", '2', 4500000, '4');  // 45000.00 at 90.0 %
  // Form 1 multiplies and does not round to the unit: 35 x 1234.56 = 43209.60.
  put_entry("T1", '3', "890202", '1', 3500);          // 35 fee units of 1234.56
  put_entry("T1", '3', "890203", '4', 250);           // 2.50 daily wages of 30284.20
  // 123.45 lies halfway between two tenths and goes up to 123.50.
  put_entry("T1", '3', "890204", '7', 12345);         // another form: to tenths
  put_entry("T1", '3', "890207", '2', 0);             // no amount: the line stays
  // 1234.56 goes to 1235.00, at 85.6 % it is 1057.16 and then 1057.00, and three of them make
  // 3171.00. Rounding comes both before and after the percentage.
  put_entry("T1", '3', "890208", '2', 123456, '5');   // 85.55 % held as 85.6
  Record v = voucher("013000001", kInvoice, "20240305");
  line(v, 1, "890201", 200, 100);
  line(v, 2, "890202", 100, 100);
  line(v, 3, "890203", 100, 100);
  line(v, 4, "890204", 100, 100);
  line(v, 5, "890205", 100, 77700);  // no entry
  line(v, 6, "00ABC", 500, 500);     // an empty line
  line(v, 7, "890207", 100, 55500);
  line(v, 8, "890208", 300, 100);
  lay_class_files({v});

  expect_done(reprice());
  const Record after = stored('3').at("013000001");
  EXPECT_EQ(value_of(after, 1), cents(8100000));
  EXPECT_EQ(value_of(after, 2), cents(4320960));
  EXPECT_EQ(value_of(after, 3), cents(7571100));  // 75710.50 rounded to the unit
  EXPECT_EQ(value_of(after, 4), cents(12350));
  // A line without a tariff entry, or with an entry of zero, keeps the value it had instead of
  // falling to zero.
  EXPECT_EQ(value_of(after, 5), cents(77700));
  EXPECT_EQ(after.str(fs::ART(6)), std::string(17, ' '));
  EXPECT_EQ(after.num(fs::CANT(6)), cents(0));
  EXPECT_EQ(value_of(after, 7), cents(55500));
  EXPECT_EQ(value_of(after, 8), cents(317100));
  EXPECT_EQ(after.str(fs::TARIF), "T1");
  EXPECT_EQ(after.str(fs::OPER_CORREC), "JEFE");
  EXPECT_EQ(after.str(fs::FECHA_CORREC), "20240320");
  EXPECT_EQ(after.str(fs::DETALLE), fit("RELIQUIDA CONVENIO", 300));

  // A second run finds nothing to change: the voucher is not rewritten.
  expect_done(reprice("OTRO"));
  EXPECT_EQ(stored('3').at("013000001").bytes(), after.bytes());
}

// A family file missing further on ends the walk with its name: the
// vouchers re-priced in the files before it stay re-priced; the file laid
// again, the same request prices the rest and leaves the first as they are.
TEST_F(ContractReprice, AMissingFamilyFileKeepsTheVouchersPricedBeforeItAndARerunFinishes) {
  put_agreement(Agreement{});
  put_entry("T1", '3', "890201", '2', 4500000);
  put_entry("T1", '5', "890201", '2', 4500000);
  Record first = voucher("013000001", kInvoice, "20240305");
  line(first, 1, "890201", 100, 100);
  Record later = voucher("015000002", kInvoice, "20240305");
  line(later, 1, "890201", 100, 100);
  lay_class_files({first, later});
  // The raw records are kept before the file is removed, so that the rerun meets the same voucher
  // 015000002.
  const std::vector<std::string> file5 = records_of(class_file('5'), rec::FACTURA_SERVICIOS);
  remove_file(class_file('5'));
  expect_error_page(reprice(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACSA-5.DAT", "contract-reprice");
  const Record priced = stored('3').at("013000001");
  EXPECT_EQ(value_of(priced, 1), cents(4500000));
  EXPECT_EQ(priced.str(fs::DETALLE), fit("RELIQUIDA CONVENIO", 300));
  write_records(class_file('5'), rec::FACTURA_SERVICIOS, file5);
  expect_done(reprice("OTRO"));
  // The bytes still carry JEFE, so the rerun passed over this voucher, while the one in file 5 is
  // priced now and signed OTRO.
  EXPECT_EQ(stored('3').at("013000001").bytes(), priced.bytes());
  EXPECT_EQ(value_of(stored('5').at("015000002"), 1), cents(4500000));
  EXPECT_EQ(stored('5').at("015000002").str(fs::OPER_CORREC), "OTRO");
}

TEST_F(ContractReprice, DrugLinesByCostMethodTariffGroupAndTax) {
  Agreement a;
  a.drug_method = '1';
  // The last digit is dropped: 112.35 % works as the factor 1.123.
  a.np = 11235;
  put_agreement(a);
  put_article("NP0000000000001AA", '2');
  // 4621.14 / 3.00 = 1540.38, and x 1.123 is 1729.8467, cut to 1729.84. The cut comes before the
  // quantity, so the line is exactly three times that.
  put_balance("ALM01", "NP0000000000001AA", 300, 462114);  // 1540.38 a unit
  put_article("PO0000000000002AA", '0');
  put_drug_tariff("C1", "PO0000000000002", 10000);
  put_article("NP0000000000005AA", '2');
  put_balance("ALM01", "NP0000000000005AA", 200, 5000, "000000000");  // the lotless balance of zeros
  // With a balance quantity of zero there is no average to divide out, so the article's own cost
  // of 10.00 is used, and x 1.123 gives 11.23.
  put_article("NP0000000000006AA", '0', 0, 0, 0, 1000);
  put_balance("ALM01", "NP0000000000006AA", 0, 10000);  // no quantity: the cost stays
  Record v = voucher("010000001", kInvoice, "20240305");
  line(v, 1, "NP0000000000001AA", 300, 100);
  line(v, 2, "PO0000000000002AA", 200, 100);
  // Without an article the unit price is taken from the line itself: 1000.00 / 3.00 = 333.33, and
  // three of those are 999.99, a cent less than before.
  line(v, 3, "XX0000000000003AA", 300, 100000);  // no such article
  line(v, 4, "  0000000000004AA", 100, 100);    // empty
  line(v, 5, "NP0000000000005AA", 100, 100);
  line(v, 6, "NP0000000000006AA", 100, 100);
  lay_class_files({v});

  expect_done(reprice());
  const Record after = stored('0').at("010000001");
  EXPECT_EQ(value_of(after, 1), cents(518952));  // 1729.84 x 3
  EXPECT_EQ(value_of(after, 2), cents(20000));   // the tariff price, factor 1.000
  EXPECT_EQ(value_of(after, 3), cents(99999));   // 333.33 from the line, no tax of the article before
  EXPECT_EQ(after.str(fs::ART(4)), std::string(17, ' '));
  EXPECT_EQ(value_of(after, 5), cents(2807));    // 25.00 x 1.123
  EXPECT_EQ(value_of(after, 6), cents(1123));
  EXPECT_EQ(after.num(fs::VLR_IVA), cents(87801 + 475));
  EXPECT_EQ(after.str(fs::TARIF), std::string(2, ' '));
}

// The refusals are provoked in the order in which the request checks: header, closed state,
// agreement, then vouchers. Each step clears one obstacle and leaves the next in place.
TEST_F(ContractReprice, TheChecksBeforeTheWalk) {
  Agreement a;
  // 900000 / 30 = 30000.00 a day, and the entry of 2.00 daily wages makes 60000.00.
  a.daily_wage = 0;  // takes the company's: 900000 / 30
  put_agreement(a);
  put_entry("T1", '3', "890203", '4', 200);
  Record v = voucher("013000001", kInvoice, "20240305");
  line(v, 1, "890203", 100, 100);
  lay_class_files({v});
  expect_error_page(reprice("JEFE", "*", "1", " ", " ", "P000999"), "KQ-1", "01", "contract-reprice");
  put_header(priced_header("1"));
  remove_file(kAgreements);
  // A blank record of full length keeps the agreement file present but without C1. The invoice is
  // closed at the same time, so the answer shows that the state is checked before the agreement.
  put_record(kAgreements, rec::ARCHIVO_TARIFAS, std::string(2429, ' '));
  expect_error_page(reprice(), "KQ-1", "FACTURA CERRADA", "contract-reprice");
  put_header(priced_header("2"));  // annulled: priced all the same
  // State 2 gets past the closed check and stops at the agreement, so annulled invoices are not
  // refused for their state.
  expect_error_page(reprice(), "KQ-1", "NO EXISTE CONVENIO", "contract-reprice");
  put_agreement(a);
  expect_done(reprice());
  EXPECT_EQ(value_of(stored('3').at("013000001"), 1), cents(6000000));

  // The class files now hold only a voucher of another invoice, which counts as none found.
  lay_class_files({voucher("013000002", "P000901", "20240305")});
  expect_error_page(reprice(), "KQ-1", "08", "contract-reprice");
  expect_error_page(reprice("JEFE", "*", "2"), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-FACEX-0.DAT",
                    "contract-reprice");
  // The same request answered 08 a moment ago. Now the absent balance file is reported instead, so
  // it is needed before the walk can conclude that there are no vouchers.
  remove_file(kBalances);
  expect_error_page(reprice(), "35", "//DEMO/DATOS/EMPRESA/CONTROL/KQ-SALDO.DAT", "contract-reprice");
}

TEST_F(ContractReprice, TheClassPeriodAndClassOneChooseTheVouchers) {
  put_agreement(Agreement{});
  put_entry("T1", '3', "890201", '3', 5000);
  put_entry("T1", '5', "890201", '3', 5000);
  // Lines start at 1.00 and the tariff gives 50.00, so the value alone tells whether a voucher was
  // chosen.
  auto priced = [](std::string_view key, std::string_view date) {
    Record v = voucher(key, kInvoice, date);
    line(v, 1, "890201", 100, 100);
    return v;
  };
  lay_class_files({priced("013000001", "20240305"), priced("013000002", "20230305"),
                   priced("013000003", "20240505"), priced("013000004", "20230505"),
                   priced("015000005", "20240305"), priced("011000006", "20240305")});
  // The narrow run goes first, because the later run over all classes prices 015000005 and would
  // hide what the filter left out.
  expect_done(reprice("JEFE", "3"));
  auto three = stored('3');
  EXPECT_EQ(value_of(three.at("013000001"), 1), cents(5000));
  // Sharing either the month or the year with the invoice of March 2024 is enough: March 2023 and
  // May 2024 are priced, May 2023 is not.
  EXPECT_EQ(value_of(three.at("013000002"), 1), cents(5000));  // same month
  EXPECT_EQ(value_of(three.at("013000003"), 1), cents(5000));  // same year
  EXPECT_EQ(value_of(three.at("013000004"), 1), cents(100));   // neither
  EXPECT_EQ(value_of(stored('5').at("015000005"), 1), cents(100));  // the class filter
  expect_done(reprice());
  EXPECT_EQ(value_of(stored('5').at("015000005"), 1), cents(5000));
  EXPECT_EQ(value_of(stored('1').at("011000006"), 1), cents(100));  // class 1 is never priced
}

// The test company stands second in the truncation list, after a comma and a space, so the setting
// must be read as a list and not compared whole.
class ContractRepriceCompanies : public ContractReprice {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320120000"},
                             {"reprice-drug-truncation-companies", "800100200, 900123456"},
                             {"reprice-regulated-surcharge-company", "900123456"},
                             {"reprice-truncating-company", "900123456"}}});
  }
};

TEST_F(ContractRepriceCompanies, TruncationRegulatedSurchargeAndWholeDailyWages) {
  Agreement a;
  a.daily_wage = 3028420;
  put_agreement(a);
  put_drug_tariff("C1", "PO0000000000001", 1001);
  // 12345.67 is above the limit of 10000.00, so the last percentage, 8.00 %, applies: 987.65, cut
  // to 987, and the line is 13332.67. The first percentage, 5.00 %, would have added 617.
  put_drug_tariff("C1", "PO0000000000002", 1234567, "S", 1000000, 500, 800);
  put_entry("T1", '3', "890203", '4', 250);
  put_article("PO0000000000001AA", '0');
  put_article("PO0000000000002AA", '0');
  Record d = voucher("010000001", kInvoice, "20240305");
  // 10.01 x 0.50 = 5.005, which rounding would take to 5.01. The truncating company gets 5.00.
  line(d, 1, "PO0000000000001AA", 50, 0);  // a zero value is priced too
  line(d, 2, "PO0000000000002AA", 100, 100);
  Record s = voucher("013000002", kInvoice, "20240305");
  line(s, 1, "890203", 100, 100);
  lay_class_files({d, s});
  expect_done(reprice("JEFE", "*", "1", "S", "N"));
  const Record drugs = stored('0').at("010000001");
  EXPECT_EQ(value_of(drugs, 1), cents(500));        // 10.01 x 0.50 truncated
  EXPECT_EQ(value_of(drugs, 2), cents(1333267));    // 12345.67 and 987 above the limit
  EXPECT_EQ(value_of(stored('3').at("013000002"), 1), cents(7571000));  // 75710.50 in whole units
}

// ---- contract-reprice-apply ---------------------------------------------------------

const std::string kAuditFile = "\\\\DEMO\\DATOS\\PROG\\DATOS\\AUD\\3456-0324.DAT";

// Works on the single voucher file instead of the class files, under the base company and header.
// The request takes only the invoice and the operator.
class ContractRepriceApply : public ContractReprice {
 protected:
  static Response apply(std::string_view op = "JEFE", std::string_view invoice = kInvoice) {
    return call("contract-reprice-apply", items({invoice, op}));
  }
  void SetUp() override {
    ContractReprice::SetUp();
    Agreement a;
    a.drug_method = '1';
    // 12345.67 a fee unit, so the entry of 10.00 units below comes to 123456.70.
    a.fee_base = 1234567;
    put_agreement(a);
    put_entry("T1", '3', "890201", '2', 123456);
    put_entry("T1", '3', "890202", '1', 1000);
    put_entry("T1", '3', "890209", '3', 5000);
    put_article("NP0000000000001AA", '2');
    // 100.00 / 3.00 is 33.33 a unit, and the line is three times the cut price, 99.99, not 100.00.
    put_balance("ALM01", "NP0000000000001AA", 300, 10000);
  }
  // Lays six vouchers: the first two must change and the other four must come back byte for byte.
  // Each of the four fails for a reason of its own, so keep them distinct when adding cases.
  static void lay_invoice() {
    Record s = voucher("013000001", kInvoice, "20240305");
    line(s, 1, "890201", 200, 100);
    line(s, 2, "890202", 100, 100);
    // The audit copy holds the first 31000 bytes of a voucher, and this text begins at 31500,
    // beyond them.
    s.put(at(31500, 5), "TAIL!");  // data past the audit image
    Record d = voucher("010000002", kInvoice, "20240306");
    line(d, 1, "NP0000000000001AA", 300, 100);
    // The month matches but the year does not. contract-reprice would price such a voucher, while
    // the apply leaves it alone.
    Record other_year = voucher("013000003", kInvoice, "20230305");
    line(other_year, 1, "890201", 100, 100);
    Record no_values = voucher("013000004", kInvoice, "20240305");
    line(no_values, 1, "890201", 100, 0);
    line(no_values, 4, "890201", 100, 100);
    Record one = voucher("011000005", kInvoice, "20240305");
    line(one, 1, "890201", 100, 100);
    // Already at its tariff of 50.00. The rate code must be set too, since pricing stores it: left
    // blank, the voucher would count as changed and be audited.
    Record priced = voucher("013000006", kInvoice, "20240305");
    line(priced, 1, "890209", 100, 5000);
    priced.put(fs::TARIF, "T1");
    std::vector<std::string> raw;
    for (const Record& r : {s, d, other_year, no_values, one, priced}) raw.emplace_back(r.bytes());
    write_records(kSingleVouchers, rec::FACTURA_SERVICIOS, raw);
  }
  // Read again from disk at each call and keyed by voucher, so a test can hold one map from before
  // the request and one from after it.
  static std::map<std::string, Record> single() {
    std::map<std::string, Record> out;
    for (Record& r : records_in(kSingleVouchers, rec::FACTURA_SERVICIOS)) out.emplace(r.str(fs::LLAVE), r);
    return out;
  }
};

TEST_F(ContractRepriceApply, PricesAuditsAndListsTheInvoicesVouchers) {
  lay_invoice();
  const auto before = single();
  Response r = apply();
  std::vector<std::string> lines = filled_lines_of(r.body);
  // An opening line, three vouchers and the closing filler. The third voucher is the one that
  // needed no change, so the list shows what was considered, not only what was rewritten.
  ASSERT_EQ(lines.size(), 5u) << r.body;
  EXPECT_EQ(lines[0], "{\"RELIQUIDA\":[");
  EXPECT_EQ(lines[1], "{\"SUCURSAL\":\"01\",\"CLFACT\":\"3\",\"NROFACT\":\"000001\",\"FECHAFAT\": \"20240305\","
                      "\"CTAFACT\":  \"P000900\"},");
  EXPECT_NE(lines[3].find("\"NROFACT\":\"000006\""), std::string::npos);
  EXPECT_EQ(lines[4], "{\"SUCURSAL\":\"  \",\"CLFACT\":\"0\",\"NROFACT\":\"000000\",\"FECHAFAT\": \"00000000\","
                      "\"CTAFACT\":  \" 000000\"} ]}");
  auto after = single();
  EXPECT_EQ(value_of(after.at("013000001"), 1), cents(247000));     // 1234.56 to 1235.00, x 2
  EXPECT_EQ(value_of(after.at("013000001"), 2), cents(12345670));   // 10 units of 12345.67
  EXPECT_EQ(value_of(after.at("010000002"), 1), cents(9999));       // 33.33 x 3
  EXPECT_EQ(after.at("010000002").num(fs::VLR_IVA), cents(1899));   // 6.33 x 3
  EXPECT_EQ(after.at("013000001").str(fs::OPER_CORREC), "JEFE");
  EXPECT_EQ(after.at("013000001").str(fs::DETALLE), fit("RELIQUIDA CONVENIO", 300));
  for (const char* untouched : {"013000003", "013000004", "011000005", "013000006"})
    EXPECT_EQ(after.at(untouched).bytes(), before.at(untouched).bytes()) << untouched;

  // One audit copy of each voucher changed, its image the voucher before.
  std::vector<Record> copies = records_in(kAuditFile, rec::ARCHIVO_AUD);
  ASSERT_EQ(copies.size(), 2u);
  for (const Record& c : copies) {
    // The subject begins with the nine-character voucher key, which leads back to the state before
    // the request.
    const std::string key = c.str(rec::aud::SUBJECT).substr(0, 9);
    EXPECT_EQ(c.str(rec::aud::PROCESS), "I46   ");
    EXPECT_EQ(c.str(rec::aud::NOVELTY), "8");
    EXPECT_EQ(c.str(rec::aud::OPERATOR), "JEFE");
    // The image starts at byte 140 of the copy, behind its own header fields, and must equal the
    // voucher as it was before pricing.
    EXPECT_EQ(c.bytes(140, 31000), before.at(key).bytes(0, 31000)) << key;
  }

  // A second run: nothing changes, nothing more is audited.
  r = apply("OTRO");
  EXPECT_EQ(filled_lines_of(r.body).size(), 5u);
  for (auto& [key, rec] : single()) EXPECT_EQ(rec.bytes(), after.at(key).bytes()) << key;
  EXPECT_EQ(records_in(kAuditFile, rec::ARCHIVO_AUD).size(), 2u);
}

TEST_F(ContractRepriceApply, AFailingAuditCopyLeavesTheVoucherAsItWas) {
  lay_invoice();
  const auto before = single();
  // A folder under that name makes the audit file impossible to open or create, whatever the
  // rights of the account running the test.
  std::filesystem::create_directories(local(kAuditFile));  // a folder where the audit file should be
  Response r = apply();
  ErrorPage p = error_page(r.body);
  EXPECT_EQ(p.statuscode, "KQ-2") << r.body;
  // The voucher may not be stored without its copy, so a failure of the copy has to undo the new
  // price as well.
  EXPECT_EQ(single().at("013000001").bytes(), before.at("013000001").bytes());
  // The folder would block the audit file for later tests. The checks above are EXPECTs, which do
  // not leave the test early, so this line is reached.
  std::filesystem::remove_all(local(kAuditFile));
}

TEST_F(ContractRepriceApply, TheChecksOfTheHeader) {
  lay_invoice();
  expect_error_page(apply("JEFE", "P000999"), "KQ-1", "01", "contract-reprice-apply");
  put_header(priced_header("1"));
  // A closed header gives the same code 01 as an unknown invoice, and only the last text differs.
  // An agreement that is not on file gives 01 with NO EXISTE TARIFA.
  expect_error_page(apply(), "KQ-1", "01", "NO EXISTE CONVENIO");
  Record h = priced_header();
  h.put(rec::numeracion::CONVENIO_NUM, "ZX");
  put_header(h);
  expect_error_page(apply(), "KQ-1", "01", "NO EXISTE TARIFA");
  put_header(priced_header());
  // The header is good again at this point, so the 08 comes from the empty voucher file alone.
  write_records(kSingleVouchers, rec::FACTURA_SERVICIOS, {});
  expect_error_page(apply(), "KQ-1", "08", "contract-reprice-apply");
}

// ---- invoice-check-stub ------------------------------------------------------------

class InvoiceCheckStub : public DemoTest {};

// The comparison is strict: with one header of 5 March, asking from 4 March finds it and asking
// from 5 March does not. A blank date finds it as well, and with no headers the answer is 08.
TEST_F(InvoiceCheckStub, AnswersWhetherALaterHeaderExists) {
  write_records(kHeaders, rec::ARCHIVO_NUMERACION, {});
  auto check = [](std::string_view date) { return call("invoice-check-stub", items({date})); };
  expect_error_page(check("20240101"), "KQ-1", "08", "invoice-check-stub");
  Record h = header("P000001");
  h.put(rec::numeracion::FECHA_ING, "20240305");
  put_header(h);
  expect_error_page(check("20240304"), "00", "Proceso terminado", "invoice-check-stub");
  expect_error_page(check("20240305"), "KQ-1", "08", "invoice-check-stub");
  expect_error_page(check(""), "00", "Proceso terminado", "invoice-check-stub");
}

}  // namespace
}  // namespace ips::test

namespace ips::test {
namespace {

// ---- more of the rules, by suite of settings --------------------------------------

TEST_F(ContractReprice, TheTenPerCentRuleAndTheArticleCostMethods) {
  // Table I4 brings the ten per cent rule, and method 2 takes drug costs from the article, so this
  // test lays no balances.
  Agreement a;
  a.table = "I4";
  a.drug_method = '2';
  put_agreement(a);
  // 1234.56 x 1.10 = 1358.016, cut to 1358.01 and then rounded to 1358.00. The neighbouring code
  // gets only the usual rounding, to 1235.00.
  put_entry("I4", '3', "931000", '2', 123456);  // raised by 10 %: 1358.01, then to the unit
  put_entry("I4", '3', "931001", '2', 123456);  // not one of the four
  // The fourth argument is the second cost, 12.34, used only when the first is zero. The next
  // article has both and is priced from the first: 20.00 x 2.00 = 40.00.
  put_article("PO0000000000001AA", '0', 0, 1234);  // no cost: the second cost
  put_article("PO0000000000002AA", '0', 2000, 1234);  // its cost
  Record s = voucher("013000001", kInvoice, "20240305");
  line(s, 1, "931000", 100, 100);
  line(s, 2, "931001", 100, 100);
  Record d = voucher("010000002", kInvoice, "20240305");
  line(d, 1, "PO0000000000001AA", 100, 100);
  line(d, 2, "PO0000000000002AA", 200, 100);
  lay_class_files({s, d});
  expect_done(reprice());
  EXPECT_EQ(value_of(stored('3').at("013000001"), 1), cents(135800));
  EXPECT_EQ(value_of(stored('3').at("013000001"), 2), cents(123500));
  EXPECT_EQ(value_of(stored('0').at("010000002"), 1), cents(1234));
  EXPECT_EQ(value_of(stored('0').at("010000002"), 2), cents(4000));
}

// One suite for two settings: the first goes by the company and touches drugs, the second goes by
// the voucher's payer and touches services.
class ContractRepriceWholeUnits : public ContractReprice {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320120000"},
                             {"reprice-whole-unit-drug-company", "900123456"},
                             {"reprice-truncating-payer", "800130907"}}});
  }
};

TEST_F(ContractRepriceWholeUnits, WholeUnitDrugsAndTheTruncatingPayer) {
  Agreement a;
  a.drug_method = '1';
  a.np = 11235;
  put_agreement(a);
  put_article("NP0000000000001AA", '0');
  put_balance("ALM01", "NP0000000000001AA", 300, 462114);  // 1540.38
  put_entry("T1", '3', "890201", '2', 123456);
  Record d = voucher("010000001", kInvoice, "20240305");
  line(d, 1, "NP0000000000001AA", 250, 0);
  Record s = voucher("013000002", kInvoice, "20240305");
  // Set on the voucher itself, which is where the payer rule looks. Any other payer would get
  // 1235.00 by rounding.
  s.set(fs::NIT, 800130907LL);
  line(s, 1, "890201", 100, 100);
  lay_class_files({d, s});
  expect_done(reprice());
  // 1540 x 1.123 = 1729 (whole), x 2.50; a zero value is priced too.
  EXPECT_EQ(value_of(stored('0').at("010000001"), 1), cents(432250));
  // The truncating payer: 1234.56 cut to 1234.00 before the percentage.
  EXPECT_EQ(value_of(stored('3').at("013000002"), 1), cents(123400));
}

// Keeps the apply's data and request and adds only the setting that names the test company.
class ContractRepriceApplyCompany : public ContractRepriceApply {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320120000"}, {"reprice-apply-companies-1", "900123456"}}});
  }
};

TEST_F(ContractRepriceApplyCompany, TheFirstCompanyPricesRoundedAndPositive) {
  Agreement a;
  a.drug_method = '1';
  a.np = 12555;  // factor 1.255: the last digit dropped
  put_agreement(a);
  put_article("NP0000000000001AA", '2');
  put_balance("ALM01", "NP0000000000001AA", 100, 1000);  // 10.00
  Record d = voucher("010000001", kInvoice, "20240305");
  line(d, 1, "NP0000000000001AA", 300, 100);
  // The same article with the quantity negated: its value is stored as positive 37.65, but its tax
  // keeps the sign, so 5.70 and -5.70 cancel out in the voucher's total.
  line(d, 2, "NP0000000000001AA", -300, 100);
  write_records(kSingleVouchers, rec::FACTURA_SERVICIOS, {std::string(d.bytes())});
  Response r = apply();
  EXPECT_EQ(filled_lines_of(r.body).size(), 3u) << r.body;
  const Record after = single().at("010000001");
  EXPECT_EQ(value_of(after, 1), cents(3765));  // 12.55 x 3.00
  EXPECT_EQ(value_of(after, 2), cents(3765));  // stored positive
  // Rate 19 of category 2: 1.90 a unit, x 3.00 and x -3.00.
  EXPECT_EQ(after.num(fs::VLR_IVA), cents(0));
}

// Each voucher re-priced is committed with its audit copy (two files: two
// changes, and the instant between their commits one more): the apply killed
// at its third voucher leaves the first two priced, each with its copy, and
// the same request posted again prices the others, copying none twice.
TEST(ContractRepriceApplyKilled, TheVouchersPricedBeforeTheKillStayWithTheirCopiesAndTheRerunFinishes) {
  // Built from a tool that seeds, posts and reads the store, a function that counts finished
  // vouchers, and three numbers: four vouchers in all, the kill at the seventh change, two kept.
  // With three steps to a voucher, the seventh is the first of voucher three.
  const KeptSteps k{
      "contract-reprice-apply",
      CrashTool{.settings = {{"test-clock", "20240320120000"}},
                .seed =
                    [] {
                      // This is a plain TEST without a fixture, so the seed repeats what the SetUp
                      // methods lay elsewhere.
                      set_company(900123456LL, 0, 19, 0, 900000);
                      put_header(priced_header());
                      write_records(kBalances, rec::ARCHIVO_SALDOS, {});
                      write_records(kDrugTariffs, rec::TABLA_MEDICAMENTOS, {});
                      Agreement a;
                      put_agreement(a);
                      put_entry("T1", '3', "890201", '2', 123456);
                      std::vector<std::string> raw;
                      for (int i = 1; i <= 4; ++i) {
                        // The key has nine characters only while the counter has one digit, so
                        // more than nine vouchers would need padding.
                        Record v = voucher("01300000" + std::to_string(i), kInvoice, "20240305");
                        line(v, 1, "890201", 100, 100);
                        raw.emplace_back(v.bytes());
                      }
                      write_records(kSingleVouchers, rec::FACTURA_SERVICIOS, raw);
                    },
                .post =
                    [](Host& h) {
                      return h.post("contract-reprice-apply", {{"datosh", items({kInvoice, "JEFE"})}});
                    },
                .stored =
                    [] {
                      // Both files are captured together, since the rule under test ties the
                      // number of copies to the number of priced vouchers.
                      return Stored{{"vouchers", records_of(kSingleVouchers, rec::FACTURA_SERVICIOS)},
                                    {"audit", records_of(kAuditFile, rec::ARCHIVO_AUD)}};
                    }},
      [](const Stored& s) {
        size_t priced = 0;
        for (const std::string& raw : s.at("vouchers")) {
          Record v(rec::FACTURA_SERVICIOS);
          v.assign(raw);
          // The remark marks a priced voucher, and 18 is the length of that text without its
          // padding. The comparison adds 0 or 1.
          priced += v.get(fs::DETALLE).substr(0, 18) == "RELIQUIDA CONVENIO";
        }
        // Must hold after the kill as well as after the rerun: a price without its copy makes the
        // audit count too small, a repeated copy makes it too large.
        EXPECT_EQ(s.at("audit").size(), priced) << "a voucher priced without its copy, or copied twice";
        return priced;
      },
      4, 7, 2};
  expect_steps_kept(k);
}

}  // namespace
}  // namespace ips::test
