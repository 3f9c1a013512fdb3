// The seven web interface calls on a request of our own: a control block
// whose SendResponse keeps what was sent, and a pages folder in a temp dir.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/settings.h"
#include "platform/web/cobw3.h"
#include "platform/web/web_state.h"

namespace ips::web {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

struct Sent {
  int calls = 0;
  int status = 0;
  std::string content_type;
  std::string body;
};

int keep_answer(IPS_ECB* ecb, int status, const char* content_type, const void* body, size_t length) {
  auto* sent = static_cast<Sent*>(ecb->ConnID);
  ++sent->calls;
  sent->status = status;
  sent->content_type = content_type;
  sent->body.assign(static_cast<const char*>(body), length);
  return 0;
}

void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A pages folder like the one the system ships.
class PagesFolder {
 public:
  PagesFolder() {
    char tmpl[] = "/tmp/ips-web-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    pages_ = (fs::path(dir_) / "pages").string();
    write("RECIBIDOS.ASPX", "{{datosrecibidos}}");
    write("RECIBIDOSLISTADO.ASPX", "{{datosrecibidos}}");
    write("RECIBIDOSPLANO.ASPX",
          "{\"statuscode\":\"{{statuscode}}\",\"datosrecibidos\":\"{{datosrecibidos}}\","
          "\"programa-id\":\"{{programa-id}}\"}");
    write("FRAMEWORKS/PAGINAS/RECIBIDOS.ASPX", "fw:{{datosrecibidos}}");
  }
  ~PagesFolder() { fs::remove_all(dir_); }
  void write(const std::string& rel, const std::string& text) { write_file(fs::path(pages_) / rel, text); }
  const std::string& path() const { return pages_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, pages_;
};

void put(char* area, size_t width, std::string_view text) {
  size_t n = std::min(width, text.size());
  std::memcpy(area, text.data(), n);
  std::memset(area + n, ' ', width - n);
}

// One request: its control block, its web interface block and what it sent.
class Request {
 public:
  Request(const std::string& pages, std::string method = "POST", std::string query = "",
          std::string body = "", std::string content_type = "application/x-www-form-urlencoded")
      : method_(std::move(method)), query_(std::move(query)), body_(std::move(body)),
        content_type_(std::move(content_type)), pages_(pages) {
    std::memset(&ecb, 0, sizeof ecb);
    ecb.cbSize = sizeof ecb;
    ecb.ConnID = &sent;
    ecb.lpszMethod = method_.c_str();
    ecb.lpszModule = "test";
    ecb.lpszQueryString = query_.c_str();
    ecb.lpszContentType = content_type_.c_str();
    ecb.lpbData = reinterpret_cast<const unsigned char*>(body_.data());
    ecb.cbTotalBytes = body_.size();
    ecb.lpszPagesDir = pages_.c_str();
    ecb.SendResponse = keep_answer;
    std::memset(&block, 0, sizeof block);
    block.ecb = &ecb;
  }
  ~Request() { release_state(&ecb); }

  int init() { return COBW3_INIT(&block); }
  std::string value(std::string_view name) {
    put(block.field_name, sizeof block.field_name, name);
    EXPECT_EQ(COBW3_GET_VALUE(&block), 0);
    return std::string(block.value, sizeof block.value);
  }
  int cnv(std::string_view name, std::string_view value) {
    put(block.cnv_name, sizeof block.cnv_name, name);
    put(block.cnv_value, sizeof block.cnv_value, value);
    return COBW3_SET_CNV(&block);
  }
  int repeat(std::string_view name, std::string_view value) {
    put(block.cnv_name, sizeof block.cnv_name, name);
    put(block.cnv_value, sizeof block.cnv_value, value);
    return COBW3_SET_REPEAT(&block);
  }
  // The output step: the module folder, "\" and the template name.
  int send(std::string_view template_name) {
    block.info_code = '4';
    EXPECT_EQ(COBW3_GET_REQUEST_INFO(&block), 0);
    std::string path(block.result, static_cast<size_t>(block.result_length));
    path += "\\";
    path += template_name;
    put(block.template_path, sizeof block.template_path, path);
    return COBW3_PUT_HTML(&block);
  }

  IPS_ECB ecb;
  WebBlock block;
  Sent sent;

 private:
  std::string method_, query_, body_, content_type_, pages_;
};

std::string blanks(size_t n) { return std::string(n, ' '); }

class WebCalls : public ::testing::Test {
 protected:
  PagesFolder pages;
};

TEST_F(WebCalls, GetValuePadsCutsAndBlanks) {
  std::string long_value(1500, 'x');
  long_value[1023] = 'y';
  std::string body = "datosh=123%7CABC&long=" + long_value + "&nul=a%00b&latin=%C1%F1&blank=+&empty=&bare";
  Request r(pages.path(), "POST", "", body);
  ASSERT_EQ(r.init(), 0);
  struct Case {
    std::string name;
    std::string want;
    char found;  // the found indicator: the request carries the field
  } cases[] = {
      {"datosh", "123|ABC" + blanks(1017), '1'},
      {"long", std::string(1023, 'x') + "y", '1'},  // cut at 1024
      {"nul", "a\0b"s + blanks(1021), '1'},
      {"latin", "\xc1\xf1" + blanks(1022), '1'},
      {"blank", blanks(1024), '1'},  // carried, with a blank value
      {"empty", blanks(1024), '1'},  // carried, empty
      {"bare", blanks(1024), '1'},   // a name without "=" is carried too
      {"absent", blanks(1024), '0'},
      {"DATOSH", blanks(1024), '0'},  // field names are matched as written
      {"datosh", "123|ABC" + blanks(1017), '1'},  // an absent field before sets nothing of the next
  };
  for (const auto& c : cases) {
    r.block.found = 'x';
    std::string got = r.value(c.name);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(r.block.found, c.found) << c.name;
    EXPECT_EQ(r.block.status, 0);
  }
  // A name that is not padded (the rest of a block cleared to zeros) reads the same.
  std::memset(r.block.field_name, 0, sizeof r.block.field_name);
  std::memcpy(r.block.field_name, "datosh", 6);
  ASSERT_EQ(COBW3_GET_VALUE(&r.block), 0);
  EXPECT_EQ(std::string(r.block.value, 7), "123|ABC");
}

TEST_F(WebCalls, FieldsFromQueryAndMultipart) {
  Request get(pages.path(), "GET", "datosh=q%7C1&x=2", "", "");
  ASSERT_EQ(get.init(), 0);
  EXPECT_EQ(get.value("datosh").substr(0, 5), "q|1  ");
  EXPECT_EQ(get.value("x").substr(0, 2), "2 ");

  std::string body = "--b1\r\nContent-Disposition: form-data; name=\"datosh\"\r\n\r\nm|2\r\n--b1--\r\n";
  Request post(pages.path(), "POST", "", body, "multipart/form-data; boundary=b1");
  ASSERT_EQ(post.init(), 0);
  EXPECT_EQ(post.value("datosh"), "m|2" + blanks(1021));
}

TEST_F(WebCalls, CallsOutsideABoundRequestFail) {
  Request r(pages.path());
  // Before COBW3_INIT.
  put(r.block.field_name, sizeof r.block.field_name, "datosh");
  EXPECT_NE(COBW3_GET_VALUE(&r.block), 0);
  EXPECT_NE(r.block.status, 0);
  EXPECT_NE(r.cnv("datosrecibidos", "x"), 0);
  EXPECT_NE(r.repeat("datosrecibidos", "x"), 0);
  EXPECT_NE(COBW3_PUT_HTML(&r.block), 0);
  EXPECT_NE(COBW3_FREE(&r.block), 0);
  // Bound, then released: the block is not usable any more.
  ASSERT_EQ(r.init(), 0);
  EXPECT_EQ(r.block.status, 0);
  ASSERT_EQ(COBW3_FREE(&r.block), 0);
  EXPECT_EQ(r.ecb.lpWebState, nullptr);
  EXPECT_NE(COBW3_FREE(&r.block), 0);
  EXPECT_NE(r.cnv("datosrecibidos", "x"), 0);
  EXPECT_EQ(r.sent.calls, 0);
  // No control block at all.
  WebBlock empty;
  std::memset(&empty, 0, sizeof empty);
  EXPECT_NE(COBW3_INIT(&empty), 0);
  EXPECT_NE(empty.status, 0);
  // An empty conversion name is refused.
  ASSERT_EQ(r.init(), 0);
  EXPECT_NE(r.cnv("", "x"), 0);
  EXPECT_NE(r.repeat("", "x"), 0);
}

TEST_F(WebCalls, RequestInfoFour) {
  Request r(pages.path());
  ASSERT_EQ(r.init(), 0);
  std::memset(r.block.result, 'z', sizeof r.block.result);
  r.block.info_code = '4';
  ASSERT_EQ(COBW3_GET_REQUEST_INFO(&r.block), 0);
  std::string folder = "D:\\WEB\\MAIN-NOVAL\\BIN\\ISAPI";
  EXPECT_EQ(r.block.result_length, static_cast<int32_t>(folder.size()));
  EXPECT_EQ(std::string(r.block.result, sizeof r.block.result), folder + blanks(256 - folder.size()));

  // The setting moves it; the template path built from it still finds the pages.
  ::setenv("IPS_MODULE_FOLDER", "E:\\OTRO\\SITIO\\BIN", 1);
  settings::environment_changed();
  ASSERT_EQ(COBW3_GET_REQUEST_INFO(&r.block), 0);
  EXPECT_EQ(std::string(r.block.result, static_cast<size_t>(r.block.result_length)), "E:\\OTRO\\SITIO\\BIN");
  ASSERT_EQ(r.cnv("datosrecibidos", "00|MOVED"), 0);
  EXPECT_EQ(r.send("..\\PAGINAS\\RECIBIDOS.ASPX"), 0);
  ::unsetenv("IPS_MODULE_FOLDER");
  settings::environment_changed();
  EXPECT_EQ(r.sent.body, "00|MOVED");

  for (char code : {'1', '0', '\0', ' '}) {
    r.block.info_code = code;
    r.block.status = 0;
    EXPECT_NE(COBW3_GET_REQUEST_INFO(&r.block), 0) << int(code);
    EXPECT_NE(r.block.status, 0);
  }
}

TEST_F(WebCalls, PlainAnswer) {
  Request r(pages.path());
  ASSERT_EQ(r.init(), 0);
  ASSERT_EQ(r.cnv("datosrecibidos", "00|BOGOTA D.C.   "), 0);
  ASSERT_EQ(r.send("..\\PAGINAS\\RECIBIDOS.ASPX"), 0);
  EXPECT_EQ(r.block.status, 0);
  EXPECT_EQ(r.sent.calls, 1);
  EXPECT_EQ(r.sent.status, 200);
  EXPECT_EQ(r.sent.content_type, "text/html; charset=ISO-8859-1");
  EXPECT_EQ(r.sent.body, "00|BOGOTA D.C.");  // trailing blanks do not reach the page
  EXPECT_EQ(COBW3_FREE(&r.block), 0);
}

TEST_F(WebCalls, ListAnswerAndErrorAfterLines) {
  {
    Request r(pages.path());
    ASSERT_EQ(r.init(), 0);
    for (const char* line : {"{\"CIUDADES\":[", "{\"cod\":\"05001\"},", "{\"cod\":\"05002\"}", "]}"})
      ASSERT_EQ(r.repeat("datosrecibidos", line), 0);
    ASSERT_EQ(r.cnv("statuscode", "00"), 0);
    ASSERT_EQ(r.cnv("programa-id", "city-list"), 0);
    ASSERT_EQ(r.send("..\\PAGINAS\\RECIBIDOSLISTADO.ASPX"), 0);
    EXPECT_EQ(r.sent.body, "{\"CIUDADES\":[\n{\"cod\":\"05001\"},\n{\"cod\":\"05002\"}\n]}");
  }
  {
    // A failure after some lines: the error's plain value replaces them.
    Request r(pages.path());
    ASSERT_EQ(r.init(), 0);
    ASSERT_EQ(r.repeat("datosrecibidos", "{\"CIUDADES\":["), 0);
    ASSERT_EQ(r.repeat("datosrecibidos", "{\"cod\":\"05001\"},"), 0);
    ASSERT_EQ(r.cnv("statuscode", "30  "), 0);
    ASSERT_EQ(r.cnv("datosrecibidos", "D:/WEB/MAIN-NOVAL/DATOS/KQ-CIUDAD.DAT" + blanks(60)), 0);
    ASSERT_EQ(r.cnv("programa-id", "city-list"), 0);
    ASSERT_EQ(r.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX"), 0);
    EXPECT_EQ(r.sent.body,
              "{\"statuscode\":\"30\",\"datosrecibidos\":\"D:/WEB/MAIN-NOVAL/DATOS/KQ-CIUDAD.DAT\","
              "\"programa-id\":\"city-list\"}");
  }
  {
    // A repeat after a plain value starts a list of its own; a later plain
    // value of the same name replaces the earlier one.
    Request r(pages.path());
    ASSERT_EQ(r.init(), 0);
    ASSERT_EQ(r.cnv("datosrecibidos", "plain"), 0);
    ASSERT_EQ(r.repeat("datosrecibidos", "a"), 0);
    ASSERT_EQ(r.repeat("datosrecibidos", "b"), 0);
    ASSERT_EQ(r.cnv("statuscode", "01"), 0);
    ASSERT_EQ(r.cnv("statuscode", "00"), 0);
    ASSERT_EQ(r.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX"), 0);
    EXPECT_EQ(r.sent.body, "{\"statuscode\":\"00\",\"datosrecibidos\":\"a\nb\",\"programa-id\":\"\"}");
  }
}

// A page that is one slot and nothing else answers the slot's text as it
// stands: whatever the request set last of that name, or nothing.
TEST_F(WebCalls, APageOfOneSlotAnswersWhatTheNameHolds) {
  struct Step {
    bool repeat;
    const char* name;
    const char* value;
  };
  struct Case {
    std::vector<Step> steps;
    std::string want;
  } cases[] = {
      {{}, ""},
      {{{false, "statuscode", "00"}}, ""},
      {{{false, "datosrecibidos", "00|A  "}}, "00|A"},
      {{{false, "DatosRecibidos", "x"}}, "x"},
      {{{true, "datosrecibidos", "a"}, {true, "datosrecibidos", "b "}, {true, "datosrecibidos", "c"}}, "a\nb\nc"},
      {{{true, "datosrecibidos", "a"}, {false, "datosrecibidos", "plain"}}, "plain"},
      {{{false, "datosrecibidos", "plain"}, {true, "datosrecibidos", "a"}}, "a"},
      {{{true, "datosrecibidos", "a"}, {false, "statuscode", "00"}, {true, "datosrecibidos", "b"}}, "a\nb"},
  };
  for (const Case& c : cases) {
    Request r(pages.path());
    ASSERT_EQ(r.init(), 0);
    for (const Step& s : c.steps) ASSERT_EQ(s.repeat ? r.repeat(s.name, s.value) : r.cnv(s.name, s.value), 0);
    ASSERT_EQ(r.send("..\\PAGINAS\\RECIBIDOSLISTADO.ASPX"), 0);
    EXPECT_EQ(r.sent.calls, 1);
    EXPECT_EQ(r.sent.body, c.want);
    // The state is the same after the answer: the page sent again is the same.
    ASSERT_EQ(r.send("..\\PAGINAS\\RECIBIDOSLISTADO.ASPX"), 0);
    EXPECT_EQ(r.sent.body, c.want);
  }
}

TEST_F(WebCalls, FillingCopiesEverythingElse) {
  pages.write("OTRA.HTML",
              "<p>{{datosrecibidos}}</p>{{ datosrecibidos }}{{}}{{unset}}{datosrecibidos}"
              "{{{datosrecibidos}}}{{datos recibidos}}{{statuscode");
  Request r(pages.path());
  ASSERT_EQ(r.init(), 0);
  ASSERT_EQ(r.cnv("DATOSRECIBIDOS", "v"), 0);  // conversion names without regard to case
  ASSERT_EQ(r.cnv("statuscode", "00"), 0);
  ASSERT_EQ(r.send("..\\PAGINAS\\OTRA.HTML"), 0);
  EXPECT_EQ(r.sent.body,
            "<p>v</p>{{ datosrecibidos }}{{}}{datosrecibidos}{v}{{datos recibidos}}{{statuscode");
}

TEST_F(WebCalls, TemplatePlaces) {
  struct Case {
    std::string path;  // as the program builds it after the module folder and "\"
    std::string want;
  } cases[] = {
      {"..\\PAGINAS\\RECIBIDOS.ASPX", "00|A"},
      {"..\\paginas\\recibidos.aspx", "00|A"},
      {"..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX", "fw:00|A"},
      {"../PAGINAS/RECIBIDOS.ASPX", "00|A"},
  };
  for (const auto& c : cases) {
    Request r(pages.path());
    ASSERT_EQ(r.init(), 0);
    ASSERT_EQ(r.cnv("datosrecibidos", "00|A"), 0);
    EXPECT_EQ(r.send(c.path), 0) << c.path;
    EXPECT_EQ(r.sent.body, c.want) << c.path;
  }
}

TEST_F(WebCalls, MissingTemplateFailsAndSendsNothing) {
  for (std::string path : {"..\\PAGINAS\\NOEXISTE.ASPX", "..\\PAGINAS\\", "..\\PAGINAS\\RECIBIDOS.ASPX\\X",
                           "..\\..\\..\\..\\etc\\passwd"}) {
    Request r(pages.path());
    ASSERT_EQ(r.init(), 0);
    EXPECT_NE(r.send(path), 0) << path;
    EXPECT_NE(r.block.status, 0);
    EXPECT_EQ(r.sent.calls, 0);
  }
  // Without a pages folder nothing can be found.
  Request r("");
  ASSERT_EQ(r.init(), 0);
  EXPECT_NE(r.send("..\\PAGINAS\\RECIBIDOS.ASPX"), 0);
  EXPECT_EQ(r.sent.calls, 0);
}

// A call that meets an exception fails with the exception's own reason;
// only an allocation that failed is "no memory".
TEST_F(WebCalls, AFailureKeepsItsReason) {
  Request r(pages.path());
  ASSERT_EQ(r.init(), 0);
  ASSERT_EQ(r.cnv("datosrecibidos", "x"), 0);
  EXPECT_STREQ(last_failure_reason(), "");

  r.ecb.SendResponse = [](IPS_ECB*, int, const char*, const void*, size_t) -> int {
    throw std::runtime_error("the connection is gone");
  };
  EXPECT_EQ(r.send("..\\PAGINAS\\RECIBIDOS.ASPX"), kFailed);
  EXPECT_EQ(r.block.status, kFailed);
  EXPECT_STREQ(last_failure_reason(), "the connection is gone");

  r.ecb.SendResponse = [](IPS_ECB*, int, const char*, const void*, size_t) -> int { throw std::bad_alloc(); };
  EXPECT_EQ(r.send("..\\PAGINAS\\RECIBIDOS.ASPX"), kNoMemory);
  EXPECT_STREQ(last_failure_reason(), "no memory");

  // A failure without an exception names itself; a call that is done clears it.
  EXPECT_EQ(r.send("..\\PAGINAS\\NO-SUCH.ASPX"), kNoTemplate);
  EXPECT_STREQ(last_failure_reason(), "the page template cannot be read");
  EXPECT_EQ(r.cnv("datosrecibidos", "y"), 0);
  EXPECT_STREQ(last_failure_reason(), "");
}

// A source taken by SendResponseSource, read out the way the host does:
// pieces of at most `piece` bytes in order, then released.
struct Streamed {
  int calls = 0;
  uint64_t length = 0;
  std::string body;
};
// What one request sent, either way (the control block's ConnID).
struct Both {
  Sent sent;
  Streamed streamed;
};
size_t g_piece = 4096;
int keep_source(IPS_ECB* ecb, int, const char*, uint64_t length, void* source,
                size_t (*next)(void*, uint64_t, char*, size_t), void (*release)(void*)) {
  Streamed* streamed = &static_cast<Both*>(ecb->ConnID)->streamed;
  ++streamed->calls;
  streamed->length = length;
  std::string buf(g_piece, '\0');
  for (size_t n; (n = next(source, streamed->body.size(), buf.data(), buf.size())) > 0;) streamed->body.append(buf, 0, n);
  release(source);
  return 0;
}

// A large answer goes out as a source when the host takes one: the same
// bytes as the whole answer, a repeat's lines one a line, also when a repeat
// fills two slots; a small answer still goes out whole.
TEST_F(WebCalls, LargeAnswerGoesOutPieceByPieceAsTheWholeWouldHave) {
  pages.write("DOS.ASPX", "[{{datosrecibidos}}]{{statuscode}}<{{datosrecibidos}}>");
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) lines.push_back(std::to_string(i) + std::string(700 + i % 300, 'a' + i % 26));
  auto fill = [&](Request& r, bool large) {
    EXPECT_EQ(r.init(), 0);
    EXPECT_EQ(r.cnv("statuscode", "00"), 0);
    for (size_t i = 0; i < (large ? lines.size() : 3); ++i) EXPECT_EQ(r.repeat("datosrecibidos", lines[i]), 0);
  };
  for (size_t piece : {size_t{1}, size_t{777}, size_t{65536}}) {
    g_piece = piece;
    Both whole_out, streamed_out;
    Request whole(pages.path()), streamed(pages.path());
    fill(whole, true);
    fill(streamed, true);
    whole.ecb.ConnID = &whole_out.sent;
    streamed.ecb.ConnID = &streamed_out.sent;
    streamed.ecb.SendResponseSource = keep_source;
    ASSERT_EQ(whole.send("..\\PAGINAS\\DOS.ASPX"), 0);
    ASSERT_EQ(streamed.send("..\\PAGINAS\\DOS.ASPX"), 0);
    ASSERT_EQ(whole_out.sent.calls, 1);
    EXPECT_GT(whole_out.sent.body.size(), size_t{2} << 20);
    EXPECT_EQ(streamed_out.sent.calls, 0);
    ASSERT_EQ(streamed_out.streamed.calls, 1);
    EXPECT_EQ(streamed_out.streamed.length, whole_out.sent.body.size());
    EXPECT_TRUE(streamed_out.streamed.body == whole_out.sent.body) << "pieces of " << piece;
  }
  Both out;
  Request small(pages.path());
  fill(small, false);
  small.ecb.ConnID = &out.sent;
  small.ecb.SendResponseSource = keep_source;
  ASSERT_EQ(small.send("..\\PAGINAS\\DOS.ASPX"), 0);
  EXPECT_EQ(out.streamed.calls, 0);
  EXPECT_EQ(out.sent.body, "[" + lines[0] + "\n" + lines[1] + "\n" + lines[2] + "]00<" + lines[0] + "\n" + lines[1] +
                               "\n" + lines[2] + ">");
}

// The files without a name that the process holds open in `folder`.
int unnamed_files_in(const std::string& folder) {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    std::string target = fs::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind(folder + "/", 0) == 0 && target.find("(deleted)") != std::string::npos) ++n;
  }
  return n;
}

// A list answer past a few megabytes goes on into a temporary file of the
// request, a file without a name in $TMPDIR: the same bytes, whole or piece
// by piece, also when the repeat fills two slots; the file goes with the
// request.  A plain value set after the lines (the error exit's page)
// replaces them all.
TEST_F(WebCalls, AnswerPastAFewMegabytesGoesOnFromATemporaryFile) {
  const std::string tmp = pages.dir() + "/tmp";
  fs::create_directories(tmp);
  const char* was = std::getenv("TMPDIR");
  const std::string old_tmpdir = was ? was : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  pages.write("DOS.ASPX", "[{{datosrecibidos}}]{{statuscode}}<{{datosrecibidos}}>");
  std::vector<std::string> lines;
  size_t bytes = 0;
  for (int i = 0; bytes < (RequestState::kSpillFrom * 2); ++i) {
    lines.push_back(std::to_string(i) + std::string(600 + i % 400, static_cast<char>('a' + i % 26)));
    bytes += lines.back().size() + 1;
  }
  std::string all;
  for (size_t i = 0; i < lines.size(); ++i) all += (i ? "\n" : "") + lines[i];
  const std::string expected = "[" + all + "]00<" + all + ">";
  auto fill = [&](Request& r) {
    EXPECT_EQ(r.init(), 0);
    EXPECT_EQ(r.cnv("statuscode", "00"), 0);
    for (const std::string& l : lines) EXPECT_EQ(r.repeat("datosrecibidos", l), 0);
  };
  for (size_t piece : {size_t{777}, size_t{65536}}) {
    g_piece = piece;
    Both out;
    {
      Request streamed(pages.path());
      fill(streamed);
      EXPECT_EQ(unnamed_files_in(tmp), 1) << "the lines past the first megabytes are in the file";
      ASSERT_NE(state_of(&streamed.ecb)->conversion("datosrecibidos"), nullptr);
      EXPECT_EQ(*state_of(&streamed.ecb)->conversion("datosrecibidos"), lines[0]);
      streamed.ecb.ConnID = &out.sent;
      streamed.ecb.SendResponseSource = keep_source;
      ASSERT_EQ(streamed.send("..\\PAGINAS\\DOS.ASPX"), 0);
    }
    EXPECT_EQ(unnamed_files_in(tmp), 0);
    ASSERT_EQ(out.streamed.calls, 1);
    EXPECT_EQ(out.streamed.length, expected.size());
    EXPECT_TRUE(out.streamed.body == expected) << "pieces of " << piece;
  }
  {
    // A host that takes whole answers only.
    Request whole(pages.path());
    fill(whole);
    ASSERT_EQ(whole.send("..\\PAGINAS\\DOS.ASPX"), 0);
    EXPECT_TRUE(whole.sent.body == expected);
  }
  {
    // The error exit after the lines: its page alone.
    Both out;
    Request failed(pages.path());
    fill(failed);
    EXPECT_EQ(failed.cnv("statuscode", "23  "), 0);
    EXPECT_EQ(failed.cnv("datosrecibidos", "KQ-PACIE.DAT"), 0);
    EXPECT_EQ(failed.cnv("programa-id", "probe"), 0);
    EXPECT_EQ(unnamed_files_in(tmp), 0) << "the file went with the lines it held";
    failed.ecb.ConnID = &out.sent;
    failed.ecb.SendResponseSource = keep_source;
    ASSERT_EQ(failed.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX"), 0);
    EXPECT_EQ(out.streamed.calls, 0);
    EXPECT_EQ(out.sent.body, "{\"statuscode\":\"23\",\"datosrecibidos\":\"KQ-PACIE.DAT\",\"programa-id\":\"probe\"}");
  }
  {
    // No temporary folder: the answer stays in memory, the same bytes.
    ::setenv("TMPDIR", (tmp + "/none").c_str(), 1);
    Request kept(pages.path());
    fill(kept);
    ASSERT_EQ(kept.send("..\\PAGINAS\\DOS.ASPX"), 0);
    EXPECT_TRUE(kept.sent.body == expected);
  }
  if (was) ::setenv("TMPDIR", old_tmpdir.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

// Puts back the answers' limits at the end of the test.
struct Limits {
  explicit Limits(AnswerLimits limits) : was(answer_limits()) { set_answer_limits(limits); }
  ~Limits() { set_answer_limits(was); }
  AnswerLimits was;
};

// A value that would take the answer past the limit of one answer refuses
// it: the host is told once (500 and a line that names the limit), the
// answer's values and its temporary file go at once, and every later call
// of the request fails the same, the page included (nothing else is sent).
// Up to the limit, the answer is made as ever.
TEST_F(WebCalls, AnAnswerPastItsLimitIsRefusedAsItIsMade) {
  const std::string tmp = pages.dir() + "/tmp";
  fs::create_directories(tmp);
  const char* was = std::getenv("TMPDIR");
  const std::string old_tmpdir = was ? was : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const std::string line(999, 'x');  // 1,000 bytes a line with its line end
  for (uint64_t limit : {uint64_t{100} * 1000 - 1, RequestState::kSpillFrom + 300 * 1024}) {
    Limits limits({limit, uint64_t{1} << 30});
    Request r(pages.path());
    ASSERT_EQ(r.init(), 0);
    ASSERT_EQ(r.cnv("statuscode", "00"), 0);  // 2 bytes
    uint64_t bytes = 2;
    int rc = 0;
    while (rc == 0) {
      rc = r.repeat("datosrecibidos", line);
      if (rc == 0) bytes += line.size() + (bytes > 2 ? 1 : 0);
      ASSERT_LE(bytes, limit);
    }
    EXPECT_GT(bytes + line.size() + 1, limit) << "refused only past the limit";
    EXPECT_EQ(rc, kAnswerRefused);
    EXPECT_EQ(r.block.status, kAnswerRefused);
    const std::string message = "the answer would pass the limit of one answer (answer-limit, " +
                                std::to_string(limit) + " bytes): it is not sent; ask for less";
    EXPECT_EQ(last_failure_reason(), message);
    EXPECT_EQ(r.sent.calls, 1);
    EXPECT_EQ(r.sent.status, 500);
    EXPECT_EQ(r.sent.content_type, "text/plain; charset=ISO-8859-1");
    EXPECT_EQ(r.sent.body, message + "\n");
    EXPECT_EQ(state_of(&r.ecb)->conversion("datosrecibidos"), nullptr) << "its lines are let go";
    EXPECT_EQ(unnamed_files_in(tmp), 0) << "and its file";
    // The error page after it, and the page: refused, nothing more sent.
    EXPECT_EQ(r.cnv("statuscode", "99"), kAnswerRefused);
    EXPECT_EQ(r.repeat("datosrecibidos", "x"), kAnswerRefused);
    EXPECT_EQ(r.send("..\\PAGINAS\\RECIBIDOSPLANO.ASPX"), kAnswerRefused);
    EXPECT_EQ(r.sent.calls, 1);
  }
  {
    // Exactly at the limit: answered whole.
    Limits limits({2 + 10 * 1000 - 1, uint64_t{1} << 30});
    Request r(pages.path());
    ASSERT_EQ(r.init(), 0);
    ASSERT_EQ(r.cnv("statuscode", "00"), 0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(r.repeat("datosrecibidos", line), 0) << i;
    // A plain value replaces what the name held: it counts once.
    ASSERT_EQ(r.cnv("statuscode", "01"), 0);
    ASSERT_EQ(r.send("..\\PAGINAS\\RECIBIDOSLISTADO.ASPX"), 0);
    EXPECT_EQ(r.sent.status, 200);
    EXPECT_EQ(r.sent.body.size(), 10u * 1000 - 1);
  }
  if (was) ::setenv("TMPDIR", old_tmpdir.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

int g_refusals = 0;
int keep_refusal(IPS_ECB* ecb, int status, const char* message, const char* why) {
  ++g_refusals;
  auto* sent = static_cast<Sent*>(ecb->ConnID);
  sent->status = status;
  sent->body = std::string(message) + "|" + why;
  return 0;
}

// A list whose temporary file can take no more (the temporary files' room
// taken) is refused 503, through the host's own refusal where it has one.
TEST_F(WebCalls, AListItsTemporaryFileCannotTakeIsRefused) {
  const std::string tmp = pages.dir() + "/tmp";
  fs::create_directories(tmp);
  const char* was = std::getenv("TMPDIR");
  const std::string old_tmpdir = was ? was : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  Limits limits({uint64_t{1} << 30, RequestState::kSpillFrom + 512 * 1024});
  g_refusals = 0;
  {
    Request r(pages.path());
    r.ecb.RefuseAnswer = keep_refusal;
    ASSERT_EQ(r.init(), 0);
    const std::string line(999, 'y');
    int rc = 0;
    for (int i = 0; rc == 0 && i < 100000; ++i) rc = r.repeat("datosrecibidos", line);
    EXPECT_EQ(rc, kAnswerRefused);
    EXPECT_EQ(g_refusals, 1);
    EXPECT_EQ(r.sent.calls, 0) << "the host's refusal in place of an answer";
    EXPECT_EQ(r.sent.status, 503);
    EXPECT_EQ(r.sent.body,
              "the answer could not be kept while it was made: the host's temporary room is full; try again "
              "later|its answer could not be kept while it was made: the temporary files of the answers hold "
              "their limit (spill-limit, " +
                  std::to_string(RequestState::kSpillFrom + 512 * 1024) + " bytes)");
    EXPECT_EQ(unnamed_files_in(tmp), 0);
    EXPECT_EQ(r.send("..\\PAGINAS\\RECIBIDOSLISTADO.ASPX"), kAnswerRefused);
    EXPECT_EQ(g_refusals, 1);
  }
  EXPECT_EQ(spilled_bytes(), 0u) << "the room of its file is given back";
  if (was) ::setenv("TMPDIR", old_tmpdir.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

// A page is looked at again at most once a second: a change shows within a
// second, and the pages of the requests in between come from what was read.
// That the second answer comes from what was read shows only when it comes
// within the second of the look before it: on a busy machine that lets
// more than a second pass between the two, the round is made again.
TEST_F(WebCalls, ChangedTemplateIsReadAgainWithinASecond) {
  auto answer = [&] {
    Request r(pages.path());
    EXPECT_EQ(r.init(), 0);
    EXPECT_EQ(r.cnv("datosrecibidos", "x"), 0);
    EXPECT_EQ(r.send("..\\PAGINAS\\CAMBIA.ASPX"), 0);
    return r.sent.body;
  };
  const auto past_a_second = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1050)); };
  // Each write of the page its own modification time (same size, new time).
  const auto written_at = fs::file_time_type::clock::now();
  int writes = 0;
  auto write = [&](const std::string& text) {
    pages.write("CAMBIA.ASPX", text);
    fs::last_write_time(fs::path(pages.path()) / "CAMBIA.ASPX", written_at + std::chrono::seconds(5 * ++writes));
  };
  using Clock = std::chrono::steady_clock;
  bool within = false;
  for (int round = 0; round < 20 && !within; ++round) {
    write("one:{{datosrecibidos}}");
    if (round > 0) past_a_second();
    const Clock::time_point before_look = Clock::now();
    EXPECT_EQ(answer(), "one:x");
    write("two:{{datosrecibidos}}");
    const std::string second = answer();
    within = Clock::now() - before_look < std::chrono::milliseconds(1000);
    if (within) {
      EXPECT_EQ(second, "one:x") << "looked at less than a second ago";
    }
  }
  ASSERT_TRUE(within) << "no two answers came within a second of each other";
  past_a_second();
  EXPECT_EQ(answer(), "two:x");
  // Renamed to another spelling, then removed: found again, then not at all.
  fs::rename(fs::path(pages.path()) / "CAMBIA.ASPX", fs::path(pages.path()) / "cambia.aspx");
  past_a_second();
  EXPECT_EQ(answer(), "two:x");
  fs::remove(fs::path(pages.path()) / "cambia.aspx");
  past_a_second();
  Request gone(pages.path());
  ASSERT_EQ(gone.init(), 0);
  EXPECT_NE(gone.send("..\\PAGINAS\\CAMBIA.ASPX"), 0);
}

TEST_F(WebCalls, RequestsKeepTheirOwnState) {
  // Two requests bound at once, on two threads, never see each other's fields
  // or conversions.
  auto run = [&](const std::string& tag, std::string* out) {
    for (int i = 0; i < 200; ++i) {
      Request r(pages.path(), "POST", "", "datosh=" + tag);
      EXPECT_EQ(r.init(), 0);
      std::string v = r.value("datosh");
      EXPECT_EQ(r.cnv("datosrecibidos", v), 0);
      EXPECT_EQ(r.send("..\\PAGINAS\\RECIBIDOS.ASPX"), 0);
      EXPECT_EQ(COBW3_FREE(&r.block), 0);
      if (r.sent.body != tag) *out = r.sent.body;
    }
  };
  std::string bad_a, bad_b;
  std::thread a(run, "AAA", &bad_a), b(run, "BBB", &bad_b);
  a.join();
  b.join();
  EXPECT_EQ(bad_a, "");
  EXPECT_EQ(bad_b, "");
}

}  // namespace
}  // namespace ips::web
