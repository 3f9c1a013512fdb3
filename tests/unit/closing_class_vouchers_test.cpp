// The voucher test of the invoice closing tools over class files kept open
// across invoices: it finds a voucher in any of the eight class files, sees
// a voucher another request commits while the files are open, and answers a
// missing class file's "35" with its name when an invoice first needs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "endpoints/93-invoice-closing-and-sending-tools/closing-tools.h"
#include "records/factura-servicios.h"
#include "tests/unit/files_test_util.h"
#include "tests/unit/frame_request_util.h"
#include "vouchers/voucher_file.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace fs = rec::factura_servicios;

const std::string kCompany = "\\\\DEMO\\DATOS\\EMPRESA";

std::string class_file(char d) { return kCompany + voucher_class_relative(d); }

std::string voucher(std::string_view key, std::string_view invoice) {
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FACTURA, invoice);
  return std::string(v.bytes());
}

class ClosingClassVouchers : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    for (char d = '0'; d <= '7'; ++d) empty(class_file(d), rec::FACTURA_SERVICIOS);
  }
  // Runs `body` in one request of a company "EMPRESA"; the page it answers.
  std::string in_request(const std::function<std::string(Request&)>& body) {
    Endpoint probe{"probe", {kSessionKey, kCompanyDir}, frames::current(), [&](Request& req) {
                     req.line(body(req));
                     req.end_list();
                   }};
    return run(probe, std::string(frame_testing::kSession) + "|EMPRESA").text;
  }
  // A voucher written and committed by another request (a thread of its own).
  static void commit_voucher(char d, std::string_view key, std::string_view invoice) {
    std::thread([&] { put(class_file(d), rec::FACTURA_SERVICIOS, voucher(key, invoice)); }).join();
  }
};

TEST_F(ClosingClassVouchers, KeptFilesFindWhatIsCommittedMeanwhile) {
  put(class_file('0'), rec::FACTURA_SERVICIOS, voucher("010000001", "A000001"));
  put(class_file('7'), rec::FACTURA_SERVICIOS, voucher("017000001", "A000007"));
  const std::string page = in_request([&](Request& req) {
    closing_tools::ClassVouchers v(req);
    std::string seen;
    auto test = [&](std::string_view invoice) { seen += std::string(invoice) + (v.has_voucher(invoice) ? "+ " : "- "); };
    test("A000001");  // class 0
    test("A000007");  // class 7, after the other seven
    test("A000003");
    commit_voucher('3', "013000001", "A000003");
    test("A000003");  // committed meanwhile
    test("A000001");
    test("A000099");
    return seen;
  });
  EXPECT_NE(page.find("A000001+ A000007+ A000003- A000003+ A000001+ A000099-|"), std::string::npos) << page;
}

// Only a voucher of the very invoice counts: not the next invoice of a
// file, nor one that shares its leading characters; an invoice that two
// vouchers of one file carry is found.
TEST_F(ClosingClassVouchers, OnlyTheVeryInvoiceCountsAndTwoVouchersOfItAreFound) {
  put(class_file('2'), rec::FACTURA_SERVICIOS, voucher("012000001", "A000005"));
  put(class_file('2'), rec::FACTURA_SERVICIOS, voucher("012000002", "A000005"));
  put(class_file('2'), rec::FACTURA_SERVICIOS, voucher("012000003", "A000009"));
  put(class_file('6'), rec::FACTURA_SERVICIOS, voucher("016000001", "B10    "));
  const struct {
    const char* invoice;
    bool found;
  } cases[] = {
      {"A000005", true},  {"A000004", false}, {"A000006", false}, {"A000009", true},
      {"A00000", false},  {"B10", true},      {"B100", false},    {"B1", false},
      {"Z999999", false}, {"A000005", true},
  };
  const std::string page = in_request([&](Request& req) {
    closing_tools::ClassVouchers v(req);
    std::string seen;
    for (const auto& c : cases) seen += std::string(c.invoice) + (v.has_voucher(c.invoice) ? "+ " : "- ");
    return seen;
  });
  std::string expected;
  for (const auto& c : cases) expected += std::string(c.invoice) + (c.found ? "+ " : "- ");
  expected.pop_back();  // the answer line keeps no trailing blank
  EXPECT_NE(page.find(expected + "|"), std::string::npos) << page;
}

TEST_F(ClosingClassVouchers, AMissingClassFileAnswersItsNameWhenFirstNeeded) {
  put(class_file('0'), rec::FACTURA_SERVICIOS, voucher("010000001", "A000001"));
  ASSERT_TRUE(files::testing::remove_indexed(class_file('3')).ok());
  // Found in class 0: class 3 is never opened.
  EXPECT_NE(in_request([&](Request& req) {
              closing_tools::ClassVouchers v(req);
              return std::string(v.has_voucher("A000001") ? "found" : "none");
            }).find("found"),
            std::string::npos);
  const std::string page = in_request([&](Request& req) {
    closing_tools::ClassVouchers v(req);
    v.has_voucher("A000001");
    v.has_voucher("A000002");
    return std::string("not reached");
  });
  EXPECT_EQ(page.find("not reached"), std::string::npos) << page;
  EXPECT_NE(page.find("35"), std::string::npos) << page;
  EXPECT_NE(page.find("KQ-FACSA-3.DAT"), std::string::npos) << page;
}

}  // namespace
}  // namespace ips
