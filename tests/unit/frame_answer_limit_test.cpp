// An answer that would pass the limit of one answer is refused as the
// endpoint makes it: the request unwinds, what it wrote is taken back, and
// the one page sent is the refusal, never the error exit's page after it.
#include "platform/web/answer_spill.h"
#include "tests/unit/frame_request_util.h"

namespace ips::frame_testing {
namespace {

const Layout kLines{"LINES-FILE", Organization::Indexed, 100, {{0, 8, false}}, {}, ""};
constexpr const char* kLinesFile = "\\\\DEMO\\DATOS\\LINES.DAT";

// Writes records, then lists lines without end.
void write_then_list(Request& req) {
  File f(req, kLines, NameField(100, kLinesFile));
  f.open_io();
  for (int i = 1; i <= 8; ++i) {
    f.rec.clear();
    f.rec.put(0, 8, digits(i, 8));
    f.write_must();
  }
  for (long n = 0;; ++n) req.line("LINE " + digits(n, 8) + std::string(200, 'x'));
}

struct Limit {
  explicit Limit(uint64_t bytes) : was(web::answer_limits()) { web::set_answer_limits({bytes, was.spill_room}); }
  ~Limit() { web::set_answer_limits(was); }
  web::AnswerLimits was;
};

class AnswerLimit : public FrameTest {};

TEST_F(AnswerLimit, AListPastItIsRefusedAndItsWritesTakenBack) {
  Limit limit(1 << 20);
  for (const FrameBuild& frame : {frames::current(), frames::tax_page()}) {
    lay_frame(kWebFolder);
    put(kLinesFile, kLines, "00000000");
    const Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frame, write_then_list};
    Page p = run(probe, std::string(kSession) + "|EMPRESA|01");
    EXPECT_EQ(p.sends, 1);
    EXPECT_EQ(p.text, "the answer would pass the limit of one answer (answer-limit, 1048576 bytes): it is not "
                      "sent; ask for less\n");
    files::RecordFile f(kLines.spec());
    ASSERT_TRUE(f.open(kLinesFile, files::OpenMode::Input).ok());
    std::string area(kLines.length, ' ');
    int n = 0;
    while (f.read_next(area.data()).ok()) ++n;
    EXPECT_EQ(n, 1) << "the request's writes are taken back";
    f.close();
    files::remove_file(kLinesFile);
  }
}

}  // namespace
}  // namespace ips::frame_testing
