// Runs the request frame in the test's own process: a control block whose
// SendResponse keeps the page, a pages folder whose templates show every
// conversion, and a data root in a temp folder laid with the frame's files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "platform/common/settings.h"
#include "platform/files/record_file.h"
#include "platform/web/web_state.h"
#include "records/archivo-sesion.h"
#include "records/archivo-usunet.h"

namespace ips::frame_testing {

// A session that the clock below never expires: identifier, the request's
// date, its hour, four characters.
inline constexpr const char* kSession = "000000000012345" "20240315" "10" "ABCD";
inline constexpr const char* kUnknownSession = "000000000099999" "20240315" "10" "ABCD";
inline constexpr const char* kClock = "20240315103000";
inline constexpr const char* kWebFolder = "D:\\WEB\\MAIN-NOVAL\\DATOS\\";
inline constexpr const char* kOldestWebFolder = "D:\\prognoval\\DATOS\\";

// The page a request sent: "[TEMPLATE]" and its conversions, each value
// without its trailing blanks; "" when nothing was sent.
struct Page {
  int sends = 0;
  std::string text;
};

// Makes the file anew, empty.
inline void empty_file(const std::string& name, const Layout& layout) {
  files::RecordFile f(layout.spec());
  ASSERT_TRUE(f.open(name, files::OpenMode::Output).ok()) << name;
  ASSERT_TRUE(f.close().ok());
}

// What the probe endpoints of the routine tests run in their request: a test
// sets it before each run, and the probe answers what it returns.
inline std::function<std::string(Request&)> g_probe_work;
inline void answer_probe(Request& req) { req.answer(g_probe_work(req)); }

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ips-frame-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    pages_ = dir_ + "/pages";
    files::RuntimeConfig c;
    c.root = dir_ + "/root";
    std::filesystem::create_directories(c.root);
    files::configure(c);
    settings::set("test-clock", kClock);
    const char* conversions = "{{statuscode}}|{{datosrecibidos}}|{{programa-id}}";
    for (const char* page : {"RECIBIDOS.ASPX", "RECIBIDOSLISTADO.ASPX", "RECIBIDOSPLANO.ASPX", "RECIBIDOSTAX.ASPX"})
      write_page(page, std::string("[") + page + "]" + conversions);
    write_page("FRAMEWORKS/PAGINAS/RECIBIDOS.ASPX", std::string("[FRAMEWORKS]") + conversions);
    write_page("ERROR.HTML", "[ERROR.HTML]{{ERROR-H}}|{{MENSAJE1-H}}");
    write_page("MENSAJE.HTML", "[MENSAJE.HTML]{{ERROR-H}}|{{MENSAJE1-H}}|{{MENSAJE2-H}}");
  }
  void TearDown() override {
    settings::set("test-clock", "");
    files::configure(files::RuntimeConfig{});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // One record into a file (made when missing; a record of the same key is
  // replaced).
  static void put(std::string_view name, const Layout& layout, std::string_view raw) {
    files::RecordFile f(layout.spec());
    files::Status s = f.open(name, files::OpenMode::InputOutput);
    if (s == files::status::kMissing) s = f.open(name, files::OpenMode::Output);
    ASSERT_TRUE(s.ok()) << name << " " << s.str();
    std::string rec(layout.length, ' ');
    rec.replace(0, std::min(raw.size(), rec.size()), raw.substr(0, rec.size()));
    s = f.write(rec.data());
    if (s == files::status::kDuplicate) {
      std::string stored = rec;
      ASSERT_TRUE(f.read(stored.data()).successful()) << name;
      s = f.rewrite(rec.data());
    }
    ASSERT_TRUE(s.successful()) << name << " " << s.str();
    ASSERT_TRUE(f.close().ok()) << name;
  }

  // Makes the file anew, empty.
  static void empty(const std::string& name, const Layout& layout) { empty_file(name, layout); }

  // The session and web configuration files in `folder`: the session of
  // kSession and a configuration naming the server "DEMO/DATOS" (its user
  // item blank when `configured` is false).
  static void lay_frame(const std::string& folder, bool configured = true) {
    Record s(rec::ARCHIVO_SESION);
    s.put(rec::sesion::LLAVE, kSession);
    s.put(rec::sesion::OPERADOR, "OPER");
    put(folder + "KQ-SESION.DAT", rec::ARCHIVO_SESION, s.bytes());
    Record u(rec::ARCHIVO_USUNET);
    u.initialize();
    if (configured) u.put(rec::usunet::USUARIO, "DEMO");
    u.set(rec::usunet::NUMERO, 1);
    u.put(rec::usunet::SERVIDOR, "DEMO/DATOS");
    put(folder + "KQ-ARCHUSU.DAT", rec::ARCHIVO_USUNET, u.bytes());
  }

  // Runs one request of `endpoint` with the posted field "datosh".
  Page run(const Endpoint& endpoint, std::string_view datosh) {
    std::string body = "datosh=";
    for (unsigned char c : datosh) {
      if (std::isalnum(c)) {
        body += static_cast<char>(c);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        body += hex;
      }
    }
    Page page;
    IPS_ECB ecb;
    std::memset(&ecb, 0, sizeof ecb);
    ecb.cbSize = sizeof ecb;
    ecb.ConnID = &page;
    ecb.lpszMethod = "POST";
    ecb.lpszModule = "probe";
    ecb.lpszQueryString = "";
    ecb.lpszContentType = "application/x-www-form-urlencoded";
    ecb.lpbData = reinterpret_cast<const unsigned char*>(body.data());
    ecb.cbTotalBytes = body.size();
    ecb.lpszPagesDir = pages_.c_str();
    ecb.SendResponse = keep;
    EXPECT_EQ(run_endpoint(&ecb, endpoint), 1);
    web::release_state(&ecb);
    return page;
  }

  // Runs `fn` in one request of `probe` (whose work is answer_probe) and
  // gives its answer: what the page holds between "[RECIBIDOS.ASPX]|" and
  // its last "|".
  std::string probe_answer(const Endpoint& probe, std::function<std::string(Request&)> fn) {
    g_probe_work = std::move(fn);
    std::string page = run(probe, "").text;
    const std::string head = "[RECIBIDOS.ASPX]|";
    EXPECT_EQ(page.compare(0, head.size(), head), 0) << page;
    page = page.substr(std::min(head.size(), page.size()));
    return page.substr(0, page.rfind('|'));
  }

 private:
  static int keep(IPS_ECB* ecb, int, const char*, const void* body, size_t length) {
    auto* page = static_cast<Page*>(ecb->ConnID);
    ++page->sends;
    page->text.assign(static_cast<const char*>(body), length);
    return 0;
  }
  void write_page(const std::string& rel, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(pages_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }

  std::string dir_, pages_;
};

}  // namespace ips::frame_testing
