// The inconsistency work file of a RIPS export inside a probe request: one
// finding per voucher and invoice (the first message stays), a finding on a
// whole invoice beside those of its vouchers, the gaps of a record blank;
// and the remittance lock, held across operators.
#include <gtest/gtest.h>

#include <vector>

#include "platform/files/file_claim.h"
#include "records/archivo-incons.h"
#include "routines/rips/rips-export.h"
#include "routines/rips/rips-lines.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace i = rec::incons;

class RipsFindings : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
  }
  // Runs `work` inside a request; the page it answered.
  frame_testing::Page within(const std::function<void(Request&)>& work) {
    Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), [&](Request& req) {
                     work(req);
                     req.line("done");
                     req.end_list();
                   }};
    return run(probe, std::string(frame_testing::kSession) + "|EMPRESA|\\CONTROL\\");
  }
  static std::vector<std::string> stored() {
    std::vector<std::string> out;
    files::RecordFile f(rec::ARCHIVO_INCONS.spec());
    EXPECT_TRUE(f.open("C:\\ZELTRIO\\TEMP\\ABCDIN000045.TMP", files::OpenMode::Input).ok());
    std::string area(95, ' ');
    while (f.read_next(area.data()).ok()) out.push_back(area);
    f.close();
    return out;
  }
};

TEST_F(RipsFindings, TheFirstFindingOfAVoucherStays) {
  std::vector<bool> written;
  within([&](Request& req) {
    File incons(req, rec::ARCHIVO_INCONS, rips::work_file_name("ABCD", "IN", "000045"));
    incons.open_output();
    incons.close();
    incons.open_io();
    // The area holds another record's bytes: they never reach the file.
    std::memset(incons.rec.data(), 'Z', incons.rec.size());
    written.push_back(rips::record_finding(
        incons, {"013000001", "A000001", rips::message_with("ERROR EN DIAGN. D1D1", "D1D1", "J450"), "890201", ""}));
    written.push_back(rips::record_finding(
        incons, {"013000001", "A000001", rips::message_with("NO EXISTE CODIGO CUP"), "999999", ""}));
    written.push_back(rips::record_finding(
        incons, {"013000001", "A000002", rips::message_with("ERROR EN VALOR DE MEDICAMENTO"), "MED01",
                 rips::line_reference(1234)}));
    written.push_back(rips::record_invoice_finding(incons, "A000001", rips::message_with("ERROR ARCHIVO AF")));
    written.push_back(rips::record_invoice_finding(incons, "A000001", rips::message_with("OTRO")));
    incons.close();
  });
  EXPECT_EQ(written, (std::vector<bool>{true, false, true, true, false}));
  std::vector<std::string> got = stored();
  ASSERT_EQ(got.size(), 3u);
  auto record = [](std::string_view voucher, std::string_view invoice, std::string_view message,
                   std::string_view code, std::string_view reference) {
    return fit(voucher, 9) + fit(invoice, 7) + "  " + fit(message, 58) + "  " + fit(code, 12) + "  " +
           fit(reference, 3);
  };
  EXPECT_EQ(got[0], record("013000001", "A000001", "ERROR EN DIAGN. J450", "890201", ""));
  EXPECT_EQ(got[1], record("013000001", "A000002", "ERROR EN VALOR DE MEDICAMENTO", "MED01", "001"));
  // The whole invoice's finding comes after its vouchers' in key order.
  EXPECT_EQ(got[2], record("99999999 ", "A000001", "ERROR ARCHIVO AF", "FACTURA", ""));
}

TEST_F(RipsFindings, TheRemittanceIsHeldWhateverTheOperator) {
  settings::set("shared-file-lock-wait-ms", "50");
  files::FileClaim other;
  ASSERT_TRUE(other.take(rips::RemittanceLock::name("000045").name(), 0).ok());
  frame_testing::Page held = within([](Request& req) { rips::RemittanceLock lock(req, "000045"); });
  EXPECT_NE(held.text.find("51"), std::string::npos) << held.text;
  EXPECT_NE(held.text.find("C:/ZELTRIO/EXPORTAR/RIPS000045.LCK"), std::string::npos) << held.text;
  EXPECT_EQ(held.text.find("done"), std::string::npos);
  // Another remittance is free; and once given up, the first one too.
  EXPECT_NE(within([](Request& req) { rips::RemittanceLock lock(req, "000046"); }).text.find("done"),
            std::string::npos);
  other.release();
  EXPECT_NE(within([](Request& req) { rips::RemittanceLock lock(req, "000045"); }).text.find("done"),
            std::string::npos);
  settings::set("shared-file-lock-wait-ms", "");
}

}  // namespace
}  // namespace ips
