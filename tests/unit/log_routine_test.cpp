// The routine LOG inside a probe request: the day's log for a blank path
// (handed back in the path), appending to a named file, making a missing
// file, the status and message only on a failure, and appends of many
// requests at once to one path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "routines/common/log-text-line-append.h"
#include "tests/unit/frame_request_util.h"

namespace ips {
namespace {

using frame_testing::FrameTest;

class LogRoutine : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    lay_frame(frame_testing::kWebFolder);
  }

  // One call with `path` and `line`, the status and message preset with
  // "*": the block after the call.
  routines::LogBlock call(std::string_view path, std::string_view line) {
    routines::LogBlock out;
    Endpoint probe{"probe", {kSessionKey, kCompanyDir, kPathPiece}, frames::current(), [&](Request& req) {
                     routines::LogBlock b;
                     std::memset(b.status, '*', sizeof b.status);
                     std::memset(b.message, '*', sizeof b.message);
                     std::memcpy(b.path, path.data(), std::min(path.size(), sizeof b.path));
                     if (path.size() < sizeof b.path && path.find('\0') == std::string_view::npos)
                       std::memset(b.path + path.size(), ' ', sizeof b.path - path.size());
                     b.set_line(line);
                     routines::LOG(req, b);
                     out = b;
                     req.line("done");
                     req.end_list();
                   }};
    run(probe, std::string(frame_testing::kSession) + "|EMPRESA|\\CONTROL\\");
    return out;
  }
  static std::string local(const std::string& windows_name) {
    std::string path;
    EXPECT_TRUE(files::map_windows_name(windows_name, &path));
    return path;
  }
  static std::string content(const std::string& windows_name) {
    std::ifstream in(local(windows_name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

const std::string kDayLog = "C:\\ZELTRIO\\TEMP\\LOG-20240315.TXT";

TEST_F(LogRoutine, ABlankPathIsTheDaysLogAndComesBack) {
  routines::LogBlock b = call("", "PRIMERA LINEA");
  EXPECT_EQ(b.path_text(), fit(kDayLog, 100));
  EXPECT_EQ(b.status_code(), "**");
  EXPECT_EQ(b.message_text(), std::string(100, '*'));
  b = call(b.path_text(), "SEGUNDA LINEA");
  EXPECT_EQ(content(kDayLog), "PRIMERA LINEA\r\nSEGUNDA LINEA\r\n");

  // A path of NUL bytes gives the same file; the positions after the name
  // keep their NULs.
  b = call(std::string(100, '\0'), "TERCERA");
  EXPECT_EQ(b.path_text(), kDayLog + std::string(100 - kDayLog.size(), '\0'));
  EXPECT_EQ(content(kDayLog), "PRIMERA LINEA\r\nSEGUNDA LINEA\r\nTERCERA\r\n");
}

TEST_F(LogRoutine, ANamedFileIsAppendedToOrMade) {
  const std::string name = "C:\\ZELTRIO\\TEMP\\EXPORTE-RIPS.TXT";
  routines::LogBlock b = call(name, "UNA");
  EXPECT_EQ(b.status_code(), "**");
  EXPECT_EQ(content(name), "UNA\r\n");
  EXPECT_EQ(b.path_text(), fit(name, 100));
  call(name, std::string(100, 'X'));
  EXPECT_EQ(content(name), "UNA\r\n" + std::string(100, 'X') + "\r\n");
}

TEST_F(LogRoutine, AFailureGivesTheStatusAndThePath) {
  // A folder in the place of the file: the system refuses it.
  const std::string name = "C:\\ZELTRIO\\TEMP\\CARPETA";
  std::filesystem::create_directories(local(name));
  routines::LogBlock b = call(name, "LINEA");
  EXPECT_EQ(b.status_code(), "37");
  EXPECT_EQ(b.message_text(), fit(name, 100));
  // The file of the failed call is closed: the next call appends as usual.
  b = call(kDayLog, "DESPUES");
  EXPECT_EQ(b.status_code(), "**");
  EXPECT_EQ(content(kDayLog), "DESPUES\r\n");
}

TEST_F(LogRoutine, AppendsOfManyRequestsToOnePathAllArrive) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < 10; ++i) call(kDayLog, "HILO " + std::to_string(t) + " LINEA " + std::to_string(i));
    });
  for (std::thread& t : threads) t.join();
  std::string text = content(kDayLog);
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 40u);
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 10; ++i)
      EXPECT_NE(text.find("HILO " + std::to_string(t) + " LINEA " + std::to_string(i) + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ips
