// The routine drug-equivalence-lookup through its six-parameter block, inside
// a probe request: the first pair of a drug code, a code without a pair, a
// missing file and a blank server prefix, and what each leaves in the block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "records/archivo-equiv-pos.h"
#include "routines/rips/drug-equivalence-lookup.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;

const std::string kServer = "\\\\DEMO\\DATOS";
const std::string kFile = "\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-EQUIVPOS.DAT";

std::string pair_of(std::string_view drug, std::string_view equivalent) { return fit(drug, 11) + fit(equivalent, 11); }

class DrugEquivalenceRoutine : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
    for (const char* p : {"00000000001N02BE01    ", "00000000002J01CA04    ", "00000000002A01AA01    ",
                          "00000000003J01CA04    "})
      put(kFile, rec::ARCHIVO_EQUIV_POS, p);
  }
  // One call with the block as a caller lays it: the return code, the
  // message and the equivalent preset to values the routine must not touch
  // unless it says so.
  routines::DrugEquivalenceBlock lookup(std::string_view drug, std::string_view server = kServer,
                                        std::string_view preset_code = "  ") {
    routines::DrugEquivalenceBlock b;
    b.set_server(server);
    b.set_drug(drug);
    std::memcpy(b.code, preset_code.data(), 2);
    move_text(b.message, sizeof b.message, "PRESET MESSAGE");
    move_text(b.equivalent, sizeof b.equivalent, "PRESET");
    Endpoint probe{"probe", {kSessionKey, kCompanyDir}, frames::current(), [&](Request& req) {
                     routines::DRUG_EQUIVALENCE_LOOKUP(req, b);
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA");
    return b;
  }
};

TEST_F(DrugEquivalenceRoutine, TheBlockByCase) {
  struct Case {
    const char* drug;
    const char* equivalent;  // what the block holds after the call
  } cases[] = {
      {"00000000001", "N02BE01    "},
      {"00000000002", "A01AA01    "},  // the lowest of its pairs
      {"00000000003", "J01CA04    "},  // an equivalent another drug shares
      {"0000000000", "PRESET     "},   // no pair: as the caller set it
      {"99999999999", "PRESET     "},
      {"", "PRESET     "},
  };
  for (const Case& c : cases) {
    routines::DrugEquivalenceBlock b = lookup(c.drug);
    EXPECT_EQ(b.equivalent_code(), c.equivalent) << c.drug;
    // Found or not, the return code and the message stay as they were: the
    // routine never writes "00".
    EXPECT_EQ(b.return_code(), "  ") << c.drug;
    EXPECT_EQ(b.message_text(), fit("PRESET MESSAGE", 70)) << c.drug;
  }
  // Two calls in a row answer as the first did.
  EXPECT_EQ(lookup("00000000002").equivalent_code(), "A01AA01    ");
  EXPECT_EQ(lookup("00000000002").equivalent_code(), "A01AA01    ");
}

TEST_F(DrugEquivalenceRoutine, AMissingFileIsItsReturnCodeAndName) {
  for (std::string_view preset : {"  ", "00"}) {
    routines::DrugEquivalenceBlock b = lookup("00000000001", "\\\\OTRO\\DATOS", preset);
    EXPECT_EQ(b.return_code(), "35");
    EXPECT_EQ(b.message_text(), fit("\\\\OTRO\\DATOS\\PROG\\DATOS\\KQ-EQUIVPOS.DAT", 70));
    EXPECT_EQ(b.equivalent_code(), "PRESET     ");
  }
  // A prefix that fills its 30 characters: the file's name follows it.
  const std::string long_server = "\\\\" + std::string(28, 'S');
  routines::DrugEquivalenceBlock b = lookup("00000000001", long_server);
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.message_text(), (long_server + "\\PROG\\DATOS\\KQ-EQUIVPOS.DAT" + std::string(70, ' ')).substr(0, 70));
}

TEST_F(DrugEquivalenceRoutine, ABlankServerPrefixNamesTheFileAlone) {
  routines::DrugEquivalenceBlock b = lookup("00000000001", "");
  EXPECT_EQ(b.return_code(), "35");
  EXPECT_EQ(b.message_text(), fit("\\PROG\\DATOS\\KQ-EQUIVPOS.DAT", 70));
  put("\\PROG\\DATOS\\KQ-EQUIVPOS.DAT", rec::ARCHIVO_EQUIV_POS, pair_of("00000000001", "C00CC00"));
  b = lookup("00000000001", "");
  EXPECT_EQ(b.return_code(), "  ");
  EXPECT_EQ(b.equivalent_code(), "C00CC00    ");
}

}  // namespace
}  // namespace ips
