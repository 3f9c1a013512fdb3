// The findings work file of the RIPS export by invoice selection inside a
// probe request: one finding per voucher and invoice key (the first message
// and code stay), another invoice key of the same voucher beside it, the
// gaps of a record blank whatever the record area held.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "endpoints/48-rips-export-by-invoice-selection/selection-chain.h"
#include "records/rips-selection-work-files.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;

class SelectionFindings : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
  }
  void within(const std::function<void(Request&)>& work) {
    Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), [&](Request& req) {
                     work(req);
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA|\\CONTROL\\");
  }
  static std::vector<std::string> stored() {
    std::vector<std::string> out;
    files::RecordFile f(rec::SELECTION_INCONS.spec());
    EXPECT_TRUE(f.open("C:\\ZELTRIO\\TEMP\\ABCDIN210930.TMP", files::OpenMode::Input).ok());
    std::string area(90, ' ');
    while (f.read_next(area.data()).ok()) out.push_back(area);
    f.close();
    return out;
  }
};

TEST_F(SelectionFindings, TheFirstFindingOfAVoucherAndInvoiceStays) {
  std::vector<bool> written;
  within([&](Request& req) {
    File incons(req, rec::SELECTION_INCONS, selection::operator_work_file("ABCD", "IN", "210930"));
    incons.open_output();
    incons.close();
    incons.open_io();
    std::memset(incons.rec.data(), 'Z', incons.rec.size());
    written.push_back(selection::record_finding(incons, "015000001", "A000001",
                                                rips::message_with("ERROR EN DIAGN. D1D1", "D1D1", "J450"), "890201"));
    written.push_back(selection::record_finding(incons, "015000001", "A000001",
                                                rips::message_with("NO EXISTE CODIGO CUP"), "999999"));
    std::memset(incons.rec.data(), 'Z', incons.rec.size());
    written.push_back(selection::record_finding(incons, "015000001", "A000002",
                                                rips::message_with("FALTAN DATOS RECIEN NACIDO"), "735301"));
    incons.close();
  });
  EXPECT_EQ(written, (std::vector<bool>{true, false, true}));
  const std::string gap(2, ' ');
  EXPECT_EQ(stored(), (std::vector<std::string>{
                          "015000001A000001" + gap + fit("ERROR EN DIAGN. J450", 58) + gap + fit("890201", 12),
                          "015000001A000002" + gap + fit("FALTAN DATOS RECIEN NACIDO", 58) + gap + fit("735301", 12)}));
}

}  // namespace
}  // namespace ips
