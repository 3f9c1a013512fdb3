// The code check's keyed read: the record of a code that is on file, none
// for one that is not, and the file's errors answered with the endpoint's
// identifier and the file's full name.
#include "frame/code_check.h"

#include "tests/unit/frame_request_util.h"

namespace ips::frame_testing {
namespace {

// 20-byte records: a 4-character code, then its name.
const Layout kCodes{"CHECK-CODES", Organization::Indexed, 20, {{0, 4, false}}, {}, ""};
constexpr const char* kCodesFile = "\\\\DEMO\\DATOS\\CODES.DAT";

void check(Request& req) {
  const std::optional<Record> found = checked_record(req, kCodes, NameField(100, kCodesFile), req.item("code"));
  req.answer(found ? "00|" + std::string(found->bytes()) : std::string("01|"));
}

const Endpoint kProbe{"code-check-probe", {kSessionKey, kCompanyDir, kPathPiece, {"code", 4}}, frames::current(), check};

class CodeCheck : public FrameTest {};

TEST_F(CodeCheck, AnswersTheRecordOfACodeOnFileAndNoneOtherwise) {
  lay_frame(kWebFolder);
  put(kCodesFile, kCodes, "A001FIRST");
  put(kCodesFile, kCodes, "B002SECOND");
  struct Case {
    const char* code;
    std::string page;
  };
  const Case cases[] = {
      {"B002", "[RECIBIDOS.ASPX]|00|B002SECOND|"},
      {"A001", "[RECIBIDOS.ASPX]|00|A001FIRST|"},
      {"C003", "[RECIBIDOS.ASPX]|01||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Page p = run(kProbe, std::string(kSession) + "|EMPRESA|01|" + c.code);
    EXPECT_EQ(p.sends, 1);
    EXPECT_EQ(p.text, c.page);
  }
}

TEST_F(CodeCheck, AMissingFileIsAnsweredWithTheIdentifierAndTheFileName) {
  lay_frame(kWebFolder);
  Page p = run(kProbe, std::string(kSession) + "|EMPRESA|01|A001");
  EXPECT_EQ(p.sends, 1);
  // The file error page: the status, the identifier and the name field (its
  // backslashes shown as slashes).
  EXPECT_EQ(p.text, "[RECIBIDOSPLANO.ASPX]35|code-check-probe|//DEMO/DATOS/CODES.DAT");
}

}  // namespace
}  // namespace ips::frame_testing
