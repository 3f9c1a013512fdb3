// The invoice payment posting over HTTP on the demo root: a new posting over
// a header whose every other byte must stay, a repeated posting that replaces
// the tables, the fields up to the first absent one and the limits of 20 and
// 50, the amount conversion as a table (and the texts it refuses before
// anything is written), a missing header, and concurrent postings on one
// header.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "records/archivo-numeracion.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test {
namespace {

namespace n = rec::numeracion;
const char* kPosting = "invoice-payment-posting";

class InvoicePaymentPosting : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    put_record(kHeaders, rec::ARCHIVO_NUMERACION, busy_header("A000001").bytes());
  }
  static Response posting(const Fields& entries, std::string_view copayment = "0", std::string_view key = "A000001") {
    Fields f{{"datosh", datosh({kSession, kCompany, "\\CONTROL\\", key, copayment})}};
    f.insert(f.end(), entries.begin(), entries.end());
    return post(kPosting, f);
  }
  static void expect_done(const Response& r) {
    EXPECT_EQ(rtrim(body_line(r)), "\"PROCESO TERMINADO\"") << r.body.substr(0, 300);
  }
  static void expect_cleared_from(const Record& h, int value, int payment) {
    for (int i = value; i <= n::kValueEntries; ++i)
      EXPECT_EQ(h.get(at(n::fact_at(i), 20)), "000000" + std::string(13, '0') + "@") << "value " << i;
    for (int i = payment; i <= n::kPayments; ++i)
      EXPECT_EQ(h.get(at(n::abon_at(i), 33)), "00000000   00000   " + std::string(13, '0') + "@") << "payment " << i;
  }
};

TEST_F(InvoicePaymentPosting, NewPostingReplacesOnlyTheTablesAndTheCopayment) {
  const std::string before = stored_header("A000001");
  expect_done(posting({{"FACT-001", "202101|$1,500.50"},
                       {"FACT-002", "202102|-25.5|ignored"},
                       {"FACT-004", "202104|999"},
                       {"ABON-001", "20210115|1R A00012 XY|700|more"},
                       {"ABON-002", "20210116"}},
                      "-12,500.75"));
  const Record h = header_record("A000001");
  const std::string after(h.bytes());
  EXPECT_EQ(after.substr(0, 916), before.substr(0, 916));
  EXPECT_EQ(after.substr(925, 1908 - 925), before.substr(925, 1908 - 925));
  EXPECT_EQ(after.substr(3958), before.substr(3958));
  EXPECT_EQ(h.get(n::COPAGOS_NUM), "000012500");
  EXPECT_EQ(h.get(n::FECHA_FACT(1)), "202101");
  EXPECT_EQ(h.num(n::VLR_FACT(1)), Decimal(150050, 2));
  EXPECT_EQ(h.get(n::FECHA_FACT(2)), "202102");
  EXPECT_EQ(h.num(n::VLR_FACT(2)), Decimal(-2550, 2));
  EXPECT_EQ(h.get(n::VLR_FACT(2)).back(), 'P');  // minus, digit 0
  EXPECT_EQ(h.get(n::FECHA_ABON(1)), "20210115");
  EXPECT_EQ(h.get(n::SECU_ABON(1)), "1R A00012 X");
  EXPECT_EQ(h.num(n::VLR_ABON(1)), Decimal(70000, 2));
  // A payment field without its amount: zero; its sequence blank.
  EXPECT_EQ(h.get(n::FECHA_ABON(2)), "20210116");
  EXPECT_EQ(h.get(n::SECU_ABON(2)), std::string(11, ' '));
  EXPECT_EQ(h.get(n::VLR_ABON(2)), std::string(13, '0') + "@");
  // FACT-003 is absent: FACT-004 is not fetched.
  expect_cleared_from(h, 3, 3);
}

TEST_F(InvoicePaymentPosting, RepeatedPostingReplacesTheLists) {
  Fields three;
  for (int i = 1; i <= 3; ++i) three.push_back({"ABON-00" + std::to_string(i), "2021010" + std::to_string(i) + "|1R|10"});
  expect_done(posting(three));
  expect_done(posting({{"ABON-001", "20210201|2R|5"}}));
  Record h = header_record("A000001");
  EXPECT_EQ(h.get(n::FECHA_ABON(1)), "20210201");
  expect_cleared_from(h, 1, 2);
  // Nothing posted: both tables cleared.
  expect_done(posting({}));
  expect_cleared_from(header_record("A000001"), 1, 1);
}

TEST_F(InvoicePaymentPosting, LimitsOfTwentyAndFifty) {
  Fields all;
  for (int i = 1; i <= 21; ++i) all.push_back({"FACT-" + digits(i, 3), "2021" + digits(i % 12 + 1, 2) + "|" + std::to_string(i)});
  for (int i = 1; i <= 51; ++i) all.push_back({"ABON-" + digits(i, 3), "20210101|1R|" + std::to_string(i)});
  expect_done(posting(all));
  Record h = header_record("A000001");
  EXPECT_EQ(h.num(n::VLR_FACT(20)), Decimal(2000, 2));
  EXPECT_EQ(h.num(n::VLR_ABON(50)), Decimal(5000, 2));
  // The 21st value field and the 51st payment field are never stored: the
  // bytes after the tables are the header's own.
  EXPECT_EQ(std::string(h.bytes()).substr(3958), stored_header("A000001").substr(3958));
}

TEST_F(InvoicePaymentPosting, AmountConversion) {
  struct Case {
    const char* text;
    long long cents;  // as an entry value
    const char* copayment;
  };
  const std::vector<Case> cases{{"$1,234.567", 123456, "000001234"}, {"-25.5", -2550, "000000025"},
                                {"0", 0, "000000000"},              {"12,500.75", 1250075, "000012500"},
                                {"25.00-", -2500, "000000025"},     {"30CR", -3000, "000000030"},
                                {"  45DB ", -4500, "000000045"},    {"+7", 700, "000000007"},
                                {"", 0, "000000000"},               {"00000000123.4", 12340, "000000123"}, {"0000000000001234.5", 12300, ""}};  // the last one cut to 15 characters
  for (const Case& c : cases) {
    expect_done(posting({{"FACT-001", std::string("202101|") + c.text}}, std::string(c.text).substr(0, 9)));
    Record h = header_record("A000001");
    EXPECT_EQ(h.num(n::VLR_FACT(1)), Decimal(c.cents, 2)) << c.text;
    EXPECT_EQ(h.get(n::VLR_FACT(1)).back() >= 'P', c.cents < 0) << c.text;
    if (std::string(c.text).size() <= 9) {
      EXPECT_EQ(h.get(n::COPAGOS_NUM), c.copayment) << c.text;
    }
  }
  // Texts outside the conversion are refused before anything is written.
  const std::string kept = stored_header("A000001");
  for (const char* bad : {"12A", "--5", "-5-", "1234567890123", "1,,2", "$", "1.2.3", "CR"}) {
    expect_error_page(posting({{"FACT-001", "202101|1"}, {"ABON-001", std::string("20210101|1R|") + bad}}), "KQ-1",
                      "02", kPosting);
    EXPECT_EQ(stored_header("A000001"), kept) << bad;
  }
  expect_error_page(posting({}, "12X"), "KQ-1", "02", kPosting);
  EXPECT_EQ(stored_header("A000001"), kept);
}

TEST_F(InvoicePaymentPosting, MissingHeader) {
  const std::string kept = stored_header("A000001");
  expect_error_page(posting({{"FACT-001", "202101|5"}}, "0", "A000009"), "KQ-1", "01", kPosting);
  expect_error_page(posting({{"FACT-001", "202101|5"}}, "0", ""), "KQ-1", "01", kPosting);
  EXPECT_EQ(stored_header("A000001"), kept);
  EXPECT_EQ(stored_header("A000009"), "");
}

TEST_F(InvoicePaymentPosting, ConcurrentPostingsOnOneHeader) {
  constexpr int kThreads = 6;
  std::vector<std::thread> threads;
  std::vector<std::string> answers(kThreads);
  for (int k = 0; k < kThreads; ++k)
    threads.emplace_back([&, k] {
      Fields f;
      for (int i = 1; i <= k + 1; ++i) f.push_back({"ABON-" + digits(i, 3), "2021010" + std::to_string(k) + "|1R|" + std::to_string(k + 1)});
      answers[k] = posting(f).body;
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& a : answers) EXPECT_NE(a.find("PROCESO TERMINADO"), std::string::npos) << a.substr(0, 200);
  // The header holds one posting whole: k + 1 payments of k's date and amount.
  Record h = header_record("A000001");
  const std::string date(h.get(n::FECHA_ABON(1)));
  const int k = date.back() - '0';
  ASSERT_TRUE(k >= 0 && k < kThreads) << date;
  for (int i = 1; i <= k + 1; ++i) {
    EXPECT_EQ(h.get(n::FECHA_ABON(i)), date) << i;
    EXPECT_EQ(h.num(n::VLR_ABON(i)), Decimal((k + 1) * 100, 2)) << i;
  }
  expect_cleared_from(h, 1, k + 2);
}

}  // namespace
}  // namespace ips::test
