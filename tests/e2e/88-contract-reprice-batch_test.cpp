// contract-reprice-batch on the demo root: the selection tests of the walk
// (dates, payer, class, the control period, closed invoices for privileged
// operators or not, a missing agreement), the batch's line rules against
// their worked examples, a second run that changes nothing, two runs at
// once, and the refused requests.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>

#include "records/regcont.h"
#include "tests/e2e/reprice_support.h"

namespace ips::test {
namespace {
using namespace repricing;
using nlohmann::json;
namespace sd = rec::saldos;

// Runs contract-reprice-batch against files laid on a demo root and checks both its JSON answer
// and the vouchers it leaves stored. SetUp puts back the company, control period, agreement,
// headers and tariff entry, then lay_walk writes one voucher for each selection or pricing rule. A
// test calls batch() only after that, compares listed() with the expected keys and reads the
// prices back through stored(). The files are the state shared by these steps, while settings hold
// for a whole suite, so a rule that depends on a setting needs a derived fixture. Amounts are
// written in hundredths: cents(23000) is 230.00.
const std::string kControl = demo::Writer::company("\\CONTROL\\KQ-REGCONT.DAT");
const std::string kId = "contract-reprice-batch";

// State "0" is an open invoice and "1" a closed one. The date is the invoice's own, which the
// batch compares with the control period separately from the voucher's date.
Record dated_header(std::string_view key, std::string_view date, std::string_view state = "0",
                    std::string_view agreement = "C1") {
  Record h = header(key, agreement);
  h.put(rec::numeracion::FECHA_ING, date);
  h.put(rec::numeracion::ESTADO_NUM, state);
  return h;
}

// Replaces the whole control file with one record, so a later call in the same test moves the
// period. The year has two digits: 240315 selects March 2024 and 950415 falls in 1995.
void control_period(std::string_view yymmdd) {
  Record c(rec::REGCONT);
  c.clear();
  c.put(rec::regcont::FECHA_CONTROL, yymmdd);
  write_records(kControl, rec::REGCONT, {std::string(c.bytes())});
}

// Keeps the raw response beside the parsed list, so that a failed assertion can print the body and
// the refusal tests can read the error page, which is not JSON.
struct BatchRun {
  Response r;
  json list;
};

class ContractRepriceBatch : public DemoTest {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"test-clock", "20240320120000"}}}); }

 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // The 19 is the tax rate behind the expected tax amounts: 19 % of 115.00 is 21.85.
    set_company(900123456LL, 0, 19, 0, 900000);
    control_period("240315");
    // The balance and tariff files are laid empty rather than left out, so a lookup finds no
    // record instead of failing on an absent file.
    write_records(kBalances, rec::ARCHIVO_SALDOS, {});
    write_records(kDrugTariffs, rec::TABLA_MEDICAMENTOS, {});
    Agreement a;
    a.drug_method = '1';
    // Held in hundredths of a percent: 9550 is 95.50 %, the factor 0.955 applied to the article
    // whose code begins with MO.
    a.mo = 9550;
    put_agreement(a);
    // Four headers for four outcomes: open in March, closed in March, dated in April, and open but
    // naming agreement ZZ, which no test lays.
    put_header(dated_header("P000900", "20240305"));
    put_header(dated_header("P000901", "20240310", "1"));
    put_header(dated_header("P000902", "20240405"));
    put_header(dated_header("P000903", "20240305", "0", "ZZ"));
    put_entry("T1", '3', "890209", '3', 123456);
  }
  // The defaults give the widest run: class "*" takes the classes together, and payer 0000000099
  // does not narrow the list, since voucher 015000005 of payer 999 still appears under it. The end
  // date travels after the operator, not beside the start date, so keep the order of the items.
  static BatchRun batch(std::string_view start = "20240301", std::string_view end = "20240331",
                   std::string_view payer = "0000000099", std::string_view klass = "*",
                   std::string_view family = "1", std::string_view op = "JEFE") {
    BatchRun run;
    run.r = call(kId, items({start, payer, "00", "00", op, "", end, klass, family}));
    std::string all;
    for (const std::string& l : filled_lines_of(run.r.body)) all += l;
    // The body is Latin-1 and the parser accepts only UTF-8, hence the conversion. With exceptions
    // off, a reply that is not JSON becomes a discarded value, which listed() and the first test
    // check for.
    run.list = json::parse(latin1_to_utf8(all), nullptr, false);
    return run;
  }
  // Rebuilds the nine-character voucher key from branch, class and number, with the invalid flag
  // after a slash on request. The answer closes with a filler entry of blank branch and zeros, so
  // a run that selects nothing still gives "  0000000". An unparsed reply gives one odd string,
  // which makes the comparison fail instead of throwing.
  static std::vector<std::string> listed(const BatchRun& run, bool with_flag = false) {
    std::vector<std::string> out;
    if (run.list.is_discarded()) return {"not JSON"};
    for (const json& o : run.list["FACTURAS"]) {
      std::string k = o["SUC"].get<std::string>() + o["CL"].get<std::string>() + o["NRO"].get<std::string>();
      if (with_flag) k += "/" + o["SWINVALID"].get<std::string>();
      out.push_back(k);
    }
    return out;
  }
  // The third character of a key is its class and decides which class file holds the voucher.
  // Lines start with a token value such as 1.00, so an untouched line is easy to tell from a
  // priced one.
  static void lay_walk() {
    Record drugs = voucher("010000006", "P000900", "20240303");
    line(drugs, 1, "NP0000000000001AA", 200, 100);
    Record whole = voucher("010000007", "P000900", "20240301");
    line(whole, 1, "MO0000000000007AA", 250, 0);  // a zero value is priced too
    Record service = voucher("013000001", "P000900", "20240301");
    line(service, 1, "890209", 100, 100);
    Record later = voucher("013000003", "P000900", "20240401");  // after the end date: ends file 3
    line(later, 1, "890209", 100, 100);
    // Dated a day before its neighbour in file 4, so the walk meets the missing agreement first.
    // Neither voucher is then listed or priced, yet the walk goes on with file 5.
    Record no_agreement = voucher("014000008", "P000903", "20240305");
    Record after_it = voucher("014000009", "P000900", "20240306");
    line(after_it, 1, "890209", 100, 100);
    Record closed = voucher("015000004", "P000901", "20240310");
    line(closed, 1, "890209", 100, 100);
    Record other_payer = voucher("015000005", "P000900", "20240311");
    other_payer.set(fs::NIT, 999LL);
    Record out_of_period = voucher("015000006", "P000902", "20240312");  // the invoice dated in April
    // A class 1 voucher inside the dates, which stays out of the list even when class "1" is asked
    // for.
    Record one = voucher("011000010", "P000900", "20240305");
    put_article("NP0000000000001AA", '2');
    put_article("MO0000000000007AA", '0');
    // Day 3: the balance itself does not count, day 2's issues twice.
    Record b(rec::ARCHIVO_SALDOS);
    b.initialize();
    // The key is 32 characters: ALM01, a 0, the 17 of the article and nine blanks. A change in any
    // width would shift the article and the balance would not be found.
    b.put(at(0, 32), "ALM010NP0000000000001AA         ");
    b.set(sd::CANT_ENTRADA(1), cents(500));
    b.set(sd::VLR_ENTRADA(1), cents(60000));
    // Issues are stored negative, so the cost is a plain sum. The figures tell the rules apart:
    // counting day 2 once would give 470.00 / 4.00 = 117.50 instead of 115.00, and the stored
    // balance would give 1000.00 / 10.00 = 100.00.
    b.set(sd::CANT_SALIDA(2), cents(-200));
    b.set(sd::VLR_SALIDA(2), cents(-24000));
    b.set(sd::CANT_ENTRADA(3), cents(100));
    b.set(sd::VLR_ENTRADA(3), cents(11000));
    b.set(signed_digits(4000, 14, 2), cents(1000));
    b.set(signed_digits(4014, 14, 2), cents(100000));
    put_record(kBalances, rec::ARCHIVO_SALDOS, b.bytes());
    put_balance("ALM01", "MO0000000000007AA", 1000, 1234560);  // day 1: the balance, 1234.56
    lay_class_files({drugs, whole, service, later, no_agreement, after_it, closed, other_payer, out_of_period, one});
  }
};

TEST_F(ContractRepriceBatch, WalksTheRangeChoosesTheVouchersAndPricesThem) {
  lay_walk();
  BatchRun run = batch();
  ASSERT_FALSE(run.list.is_discarded()) << run.r.body;
  // Within a class file the order is by date, not by key: 010000007 of 1 March comes before
  // 010000006 of 3 March. The closed invoice is listed with flag 13, the others with a blank one.
  EXPECT_EQ(listed(run, true),
            (std::vector<std::string>{"010000007/  ", "010000006/  ", "013000001/  ", "015000004/13", "015000005/  ",
                                      "  0000000/  "}));
  const json& first = run.list["FACTURAS"][0];
  EXPECT_EQ(first["FECHA"], "20240301");
  EXPECT_EQ(first["LLAVE"], "P000900");
  EXPECT_EQ(first["DESCRIP"], fit("EPS SALUD TOTAL", 40));
  EXPECT_EQ(run.list["FACTURAS"][5]["FECHA"], std::string(8, ' '));
  EXPECT_EQ(filled_lines_of(run.r.body).back(), "]}");

  auto drugs = stored('0');
  // 1234.56 to 1235.00, x 0.955 = 1179.43 to 1179.00, x 2.50.
  EXPECT_EQ(drugs.at("010000007").num(fs::VLR(1)), cents(294750));
  // (600.00 - 240.00 - 240.00 + 110.00) / (5.00 - 2.00 - 2.00 + 1.00) = 115.00, x 2.
  EXPECT_EQ(drugs.at("010000006").num(fs::VLR(1)), cents(23000));
  EXPECT_EQ(drugs.at("010000006").num(fs::VLR_IVA), cents(4370));  // 21.85 x 2
  EXPECT_EQ(drugs.at("010000006").str(fs::DETALLE), fit("RELIQUIDA CONVENIO", 300));
  EXPECT_EQ(drugs.at("010000006").str(fs::OPER_CORREC), "JEFE");
  auto services = stored('3');
  EXPECT_EQ(services.at("013000001").num(fs::VLR(1)), cents(123000));  // form 3: unit 10, to tens
  EXPECT_EQ(services.at("013000003").num(fs::VLR(1)), cents(100));
  EXPECT_EQ(stored('4').at("014000009").num(fs::VLR(1)), cents(100));  // after the missing agreement
  EXPECT_EQ(stored('5').at("015000004").num(fs::VLR(1)), cents(100));  // closed: listed, not priced
  EXPECT_EQ(stored('5').at("015000004").str(fs::OPER_CORREC), "    ");

  // A second run changes nothing.
  std::map<char, std::map<std::string, Record>> before;
  // A snapshot of the eight class files. The second run signs as OTRO, so a voucher rewritten even
  // with equal prices would differ in its operator field and fail the byte comparison.
  for (char d = '0'; d <= '7'; ++d) before[d] = stored(d);
  BatchRun again = batch("20240301", "20240331", "0000000099", "*", "1", "OTRO");
  EXPECT_EQ(listed(again), listed(run));
  for (char d = '0'; d <= '7'; ++d)
    for (auto& [key, r] : stored(d)) EXPECT_EQ(r.bytes(), before[d].at(key).bytes()) << key;
}

TEST_F(ContractRepriceBatch, ThePayerClassAndPeriodFilters) {
  lay_walk();
  EXPECT_EQ(listed(batch("20240301", "20240331", "0000000999")),
            (std::vector<std::string>{"015000005", "  0000000"}));
  EXPECT_EQ(listed(batch("20240301", "20240331", "", "3")), (std::vector<std::string>{"013000001", "  0000000"}));
  // Vouchers exist in the range but none passes the filter, so the answer is a list with only the
  // filler. That differs from a range holding no voucher, which is refused with 08.
  EXPECT_EQ(listed(batch("20240301", "20240331", "0000000099", "1")), (std::vector<std::string>{"  0000000"}));
  // Another control month: no invoice of the period.
  control_period("240415");
  // With the period in April the choice is reversed: the March invoices drop out and the voucher
  // of the April invoice, itself dated 12 March, is the one left.
  EXPECT_EQ(listed(batch("20240301", "20240331")), (std::vector<std::string>{"015000006", "  0000000"}));
  control_period("950415");  // 1995
  EXPECT_EQ(listed(batch("20240301", "20240331")), (std::vector<std::string>{"  0000000"}));
}

TEST_F(ContractRepriceBatch, RefusesAMissingEndDateOrControlRecord) {
  lay_walk();
  // An empty date, one with month 13 and day 40, and one of seven digits are refused alike, with
  // 09.
  for (const char* end : {"", "20241340", "2024033"})
    expect_error_page(batch("20240301", end).r, "KQ-1", "09", kId);
  // An empty control file gives the same 09. The record is put back before the next request, so
  // that the 08 there comes from the range alone.
  write_records(kControl, rec::REGCONT, {});
  expect_error_page(batch().r, "KQ-1", "09", kId);
  control_period("240315");
  expect_error_page(batch("20250101", "20251231").r, "KQ-1", "08", kId);
  // Still the 1.00 it was laid with: none of the refused requests priced the voucher.
  EXPECT_EQ(stored('3').at("013000001").num(fs::VLR(1)), cents(100));
}

TEST_F(ContractRepriceBatch, TwoRunsAtOnceRepriceEachVoucherOnce) {
  lay_walk();
  // Sized before the threads start, so that each writes its own element and the vector is not
  // reallocated under them. The index is captured by value because the loop goes on changing it.
  std::vector<BatchRun> runs(2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) threads.emplace_back([&, i] { runs[i] = batch(); });
  for (std::thread& t : threads) t.join();
  for (const BatchRun& r : runs) EXPECT_EQ(listed(r).size(), 6u) << r.r.body;
  // Prices come from the cost and not from the stored value, so the run that arrives second gets
  // 230.00 again. A tax added twice would show as 87.40.
  EXPECT_EQ(stored('0').at("010000006").num(fs::VLR(1)), cents(23000));
  EXPECT_EQ(stored('0').at("010000006").num(fs::VLR_IVA), cents(4370));
}

// The same data under settings that make the session's operator privileged and switch on company
// rules. Its SetUpTestSuite hides the inherited one, so the host starts once, with these settings.
class ContractRepriceBatchSettings : public ContractRepriceBatch {
 public:
  static void SetUpTestSuite() {
    start_demo({.settings = {{"test-clock", "20240320120000"},
                             {"reprice-batch-privileged-operators", std::string(demo::kOperator)},
                             {"reprice-apply-companies-1", "900123456"},
                             {"reprice-remark-exempt-company", "900123456"}}});
  }
};

TEST_F(ContractRepriceBatchSettings, PrivilegedOperatorsSurchargeAndAgreementRules) {
  lay_walk();
  // Entries are held by class: without this one for class 5, voucher 015000004 would have no
  // tariff to be priced from.
  put_entry("T1", '5', "890209", '3', 123456);
  put_drug_tariff("C1", "NP0000000000001", 0, "S", 100000, 1000, 500);  // price 0: the factor of the group
  Agreement pp;
  pp.code = "PP";
  put_agreement(pp);
  put_header(dated_header("P000920", "20240305", "0", "PP"));
  put_entry("T1", '3', "890299", '3', 10033, '9');  // service class 9: no rounding after the percentage
  Record p = voucher("013000020", "P000920", "20240305");
  // 100.33 x 1.50 = 150.495, chosen to end on a half cent: agreement PP cuts it to 150.49 and C1
  // rounds it to 150.50.
  line(p, 1, "890299", 150, 100);
  Record q = voucher("013000021", "P000900", "20240305");
  line(q, 1, "890299", 150, 100);
  Agreement h4;
  h4.code = "H4";
  h4.percent[3] = 9000;
  put_agreement(h4);
  put_header(dated_header("P000930", "20240305", "0", "H4"));
  put_entry("T1", '3', "890230", '2', 123456);
  Record w = voucher("013000030", "P000930", "20240305");
  line(w, 1, "890230", 200, 100);
  std::vector<std::string> raw;
  // Writing a class file replaces it, so the vouchers lay_walk put there are read back first and
  // the three new ones added behind them.
  for (Record& r : records_in(class_file('3'), rec::FACTURA_SERVICIOS)) raw.emplace_back(r.bytes());
  for (const Record* r : {&p, &q, &w}) raw.emplace_back(r->bytes());
  write_records(class_file('3'), rec::FACTURA_SERVICIOS, raw);
  // Regulated drugs: above the threshold the percentage at 48, up to it the one at 54.
  put_drug_tariff("C1", "MO0000000000007", 123456, "S", 100000, 1000, 500);
  put_article("MO0000000000008AA", '0');
  put_drug_tariff("C1", "MO0000000000008", 20000, "S", 100000, 1000, 500);
  Record reg = voucher("010000011", "P000900", "20240304");
  line(reg, 1, "MO0000000000008AA", 250, 100);
  put_record(class_file('0'), rec::FACTURA_SERVICIOS, reg.bytes());

  BatchRun run = batch();
  // The session's operator is privileged: the closed invoice is priced.
  const std::vector<std::string> all = listed(run, true);
  // The flag is blank where the other suite expects 13. The entry is searched for, as the added
  // vouchers lengthen the list.
  EXPECT_NE(std::find(all.begin(), all.end(), "015000004/  "), all.end()) << run.r.body;
  EXPECT_EQ(stored('5').at("015000004").num(fs::VLR(1)), cents(123000));
  // The unit cost of the tariff price 0.00 is zero: the line is 0.00, no surcharge.
  EXPECT_EQ(stored('0').at("010000006").num(fs::VLR(1)), cents(0));
  EXPECT_EQ(stored('3').at("013000020").num(fs::VLR(1)), cents(15049));  // "PP": truncated
  EXPECT_EQ(stored('3').at("013000021").num(fs::VLR(1)), cents(15050));
  // "H4": 1234.56 to hundreds, 1200.00; at 90.0 % 1080.00, to whole units; x 2.
  EXPECT_EQ(stored('3').at("013000030").num(fs::VLR(1)), cents(216000));
  // 1235.00 x 2.50 = 3087.50 and 10 % (308); 200.00 x 2.50 = 500.00 and 5 % (25).
  EXPECT_EQ(stored('0').at("010000007").num(fs::VLR(1)), cents(339550));
  EXPECT_EQ(stored('0').at("010000011").num(fs::VLR(1)), cents(52500));
  // The remark-exempt company keeps the remarks.
  EXPECT_EQ(stored('3').at("013000021").str(fs::DETALLE), fit("VOUCHER 013000021", 300));
  EXPECT_EQ(stored('3').at("013000021").str(fs::OPER_CORREC), "JEFE");
}

}  // namespace
}  // namespace ips::test
