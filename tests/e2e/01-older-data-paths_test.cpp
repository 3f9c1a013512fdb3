// The older page set's data paths over HTTP, through a probe module whose
// "datosh" names the data server: the data root is "\\", the server, the
// share "ZLT$" (setting older-data-share) and "\"; the company directory
// follows; a server or directory that would leave its place builds no name.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/demo_support.h"

namespace ips::test {
namespace {

const std::string kOlderSession = demo::kOlderSessionKey;

class OlderDataPaths : public DemoTest {
 protected:
  static std::string probe(std::string_view server, std::string_view company) {
    std::string b = call("older-server-probe", datosh({kOlderSession, server, company, "03"})).body;
    while (!b.empty() && b.back() == '\n') b.pop_back();
    return b;
  }
};

TEST_F(OlderDataPaths, RootsComeFromTheRequestsServer) {
  EXPECT_EQ(probe("SRV01", "EMP1"), "00|\\\\SRV01\\ZLT$\\|\\\\SRV01\\ZLT$\\EMP1\\CONTROL\\KQ-UNSER.DAT");
  // The server is 18 characters, the directory 8: longer ones are cut.
  EXPECT_EQ(probe("SERVIDOR-DE-DATOS-PRINCIPAL", "EMPRESA-LARGA"),
            "00|\\\\SERVIDOR-DE-DATOS-\\ZLT$\\|\\\\SERVIDOR-DE-DATOS-\\ZLT$\\EMPRESA-\\CONTROL\\KQ-UNSER.DAT");
}

TEST_F(OlderDataPaths, ServerAndDirectoryPassTheCheckedBuilder) {
  for (auto [server, company] : {std::pair{"..", "EMP1"}, std::pair{"SRV\\C$", "EMP1"}, std::pair{"SRV01", ".."},
                                 std::pair{"SRV01", "A/B"}, std::pair{"D:", "EMP1"}}) {
    std::string b = probe(server, company);
    EXPECT_EQ(b.substr(b.size() - 2), "|R") << server << " " << company;
  }
}

class OlderDataShare : public OlderDataPaths {
 public:
  static void SetUpTestSuite() { start_demo({.settings = {{"older-data-share", "DATOS$"}}}); }
};

TEST_F(OlderDataShare, TheShareIsASetting) {
  EXPECT_EQ(probe("SRV01", "EMP1"), "00|\\\\SRV01\\DATOS$\\|\\\\SRV01\\DATOS$\\EMP1\\CONTROL\\KQ-UNSER.DAT");
}

}  // namespace
}  // namespace ips::test
