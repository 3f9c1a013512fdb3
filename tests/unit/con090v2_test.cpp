// The audit copy CON090V2 inside a probe request: the image the caller
// hands over, under the kind, key, date, time and operator of the block; the
// audit file named by the tax number, "M1" (parameter 7) and "A1"
// (parameter 6) and made when missing; one copy per key and second; a refused
// name piece answered by the return code.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "records/archivo-aud.h"
#include "routines/common/con090v2-audit-copy-with-image.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;
namespace a = rec::aud;

const std::string kServer = "\\\\DEMO\\DATOS";
const std::string kAuditFile = kServer + "\\PROG\\DATOS\\AUD\\4567-0324.DAT";

std::vector<std::string> records_in(const std::string& name) {
  std::vector<std::string> out;
  files::RecordFile f(rec::ARCHIVO_AUD.spec());
  if (!f.open(name, files::OpenMode::Input).ok()) return out;
  std::string area(rec::ARCHIVO_AUD.length, ' ');
  while (f.read_next(area.data()).ok()) out.push_back(area);
  f.close();
  return out;
}

class Con090V2 : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
  }
  static std::unique_ptr<routines::Con090V2Block> block(std::string_view op = "QAUD") {
    auto b = std::make_unique<routines::Con090V2Block>();
    using B = routines::Con090V2Block;
    B::set(b->server, kServer);
    B::set(b->identification, "0900124567");
    B::set(b->name_a1, "24");
    B::set(b->name_m1, "03");
    B::set(b->operator_code, op);
    B::set(b->record.kind, "I46");
    B::set(b->record.change, "8");
    B::set(b->record.key, "014000123");
    B::set(b->record.unused, std::string(984, 'u'));
    std::string image(31000, 'i');
    image.replace(0, 9, "014000123");
    image.replace(30990, 10, std::string(10, 'z'));
    B::set(b->record.image, image);
    return b;
  }
  void call(routines::Con090V2Block& b) {
    Endpoint probe{"probe", {kSessionKey, kCompanyDir}, frames::current(), [&](Request& req) {
                     routines::CON090V2(req, b);
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA");
  }
  static std::string code(const routines::Con090V2Block& b) { return std::string(b.code, 2); }
};

TEST_F(Con090V2, CopiesTheImageItIsHandedIntoTheFileOfTheTaxNumberMonthAndYear) {
  auto b = block();
  call(*b);
  EXPECT_EQ(code(*b), "00");
  std::vector<std::string> copies = records_in(kAuditFile);
  ASSERT_EQ(copies.size(), 1u);
  Record c(rec::ARCHIVO_AUD);
  c.assign(copies[0]);
  // The clock of the tests: 15 March 2024, 10:30:00.
  EXPECT_EQ(c.str(a::HEADER), "I46   " "014000123      " "20240315" "103000" "QAUD" "8");
  EXPECT_EQ(c.str(a::UNSET_40), std::string(100, ' '));  // nothing of the block's unused part
  EXPECT_EQ(c.str(a::IMAGE), std::string(b->record.image, 31000));

  // The same key in the same second: nothing more; another operator: a copy.
  auto again = block();
  call(*again);
  EXPECT_EQ(code(*again), "00");
  EXPECT_EQ(records_in(kAuditFile).size(), 1u);
  auto other = block("JEFE");
  call(*other);
  EXPECT_EQ(records_in(kAuditFile).size(), 2u);
}

TEST_F(Con090V2, ARefusedNamePieceAnswersTheMissingFile) {
  auto bad = block();
  routines::Con090V2Block::set(bad->name_a1, "..");
  call(*bad);
  EXPECT_EQ(code(*bad), "35");
  EXPECT_EQ(records_in(kAuditFile).size(), 0u);
}

}  // namespace
}  // namespace ips
