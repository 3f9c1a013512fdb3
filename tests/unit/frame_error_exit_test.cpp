// The error exit runs once: a commit that fails while a file is still open
// is answered as failed, in every build's form, and the request ends (the
// error exit of the tax page and the older page set used to send through the
// commit that failed again, and the two called each other without end).
#include <signal.h>
#include <sys/resource.h>

#include "frame/maintain.h"
#include "tests/unit/frame_request_util.h"

namespace ips::frame_testing {
namespace {

// 4000-byte records: enough of them fill more than the journal holds, so
// their commit must write.
const Layout kBig{"BIG-FILE", Organization::Indexed, 4000, {{0, 8, false}}, {}, ""};
constexpr const char* kBigFile = "\\\\DEMO\\DATOS\\BIG.DAT";

// No file of the process may grow while `limit` is held: a write past a
// file's end fails (EFBIG) instead of stopping the process.
struct NoFileGrowth {
  NoFileGrowth() {
    getrlimit(RLIMIT_FSIZE, &saved);
    old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileGrowth() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
  }
  rlimit saved;
  void (*old_handler)(int);
};

// Writes the records and answers with the file still open: the answer's
// commit is the one that fails.
void write_big(File& big) {
  big.open_io();
  for (int i = 1; i <= 64; ++i) {
    big.rec.clear();
    big.rec.put(0, 8, digits(i, 8));
    big.write_must();
  }
}

void write_and_answer(Request& req) {
  File big(req, kBig, NameField(100, kBigFile));
  write_big(big);
  NoFileGrowth held;
  req.answer("00|GRABADO");
}

struct Case {
  const char* name;
  FrameBuild frame;
  const char* folder;
  std::string page;  // what the failed commit answers
};

class ErrorExit : public FrameTest {};

TEST_F(ErrorExit, AFailedCommitIsAnsweredOnceInEveryBuild) {
  const Case cases[] = {
      {"current", frames::current(), kWebFolder, "[RECIBIDOSPLANO.ASPX]30|ERROR AL GRABAR|probe"},
      {"2020", frames::of_2020(), kWebFolder, "[RECIBIDOSPLANO.ASPX]30|ERROR AL GRABAR|probe"},
      {"tax page", frames::tax_page(), kWebFolder, "[RECIBIDOSTAX.ASPX]30|ERROR AL GRABAR|probe"},
      {"older page set", frames::older_page_set(), kWebFolder,
       "[RECIBIDOS.ASPX]|" + fit("30|ERROR AL GRABAR", 103) + "|probe|"},
      {"oldest", frames::oldest(), kOldestWebFolder, "[FRAMEWORKS]|" + fit("30|ERROR AL GRABAR", 103) + "|probe|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lay_frame(c.folder);
    // The file exists, empty, before the request.
    put(kBigFile, kBig, "00000000");
    const Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, c.frame, write_and_answer};
    Page p = run(probe, std::string(kSession) + "|EMPRESA|01");
    EXPECT_EQ(p.sends, 1);
    EXPECT_EQ(p.text, c.page);

    // Nothing of the failed request is stored.
    files::RecordFile f(kBig.spec());
    ASSERT_TRUE(f.open(kBigFile, files::OpenMode::Input).ok());
    std::string area(kBig.length, ' ');
    int n = 0;
    while (f.read_next(area.data()).ok()) ++n;
    EXPECT_EQ(n, 1);
    f.close();
    files::remove_file(kBigFile);
  }
}

// The same writes answered done on the error exit's page (statuscode "00"
// on RECIBIDOSPLANO.ASPX, as answer_done_page and many endpoints answer):
// the commit that fails is answered as failed there too, never as done.
void write_and_answer_done(Request& req) {
  File big(req, kBig, NameField(100, kBigFile));
  write_big(big);
  NoFileGrowth held;
  answer_done_page(req, "PROCESO TERMINADO");
}

TEST_F(ErrorExit, AFailedCommitUnderADonePageIsAnsweredAsFailed) {
  lay_frame(kWebFolder);
  put(kBigFile, kBig, "00000000");
  const Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), write_and_answer_done};
  Page p = run(probe, std::string(kSession) + "|EMPRESA|01");
  EXPECT_EQ(p.sends, 1);
  EXPECT_EQ(p.text, "[RECIBIDOSPLANO.ASPX]30|ERROR AL GRABAR|probe");
  files::RecordFile f(kBig.spec());
  ASSERT_TRUE(f.open(kBigFile, files::OpenMode::Input).ok());
  std::string area(kBig.length, ' ');
  int n = 0;
  while (f.read_next(area.data()).ok()) ++n;
  EXPECT_EQ(n, 1);
  f.close();
}

}  // namespace
}  // namespace ips::frame_testing
