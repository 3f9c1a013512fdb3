// ips-host --describe: every built module says of itself its frame build,
// its request items with their widths, its files and its answers, and the
// endpoint reference (docs/endpoints.md) is what they say.
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/host_fixture.h"
#include "tests/e2e/file_text_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

// ips-host with `args`, its own IPS_ variables unset (a host refuses those
// that name no setting).
ToolRun describe(const std::string& args) {
  std::string dir = make_temp_folder("ips-describe");
  int st = std::system(("env -u IPS_E2E_LOADS -u IPS_E2E_UNDECLARED -u IPS_E2E_BUILD " + host_program() +
                        " --modules " + module_folder() + " " + args + " > " + dir + "/out 2> " + dir + "/err")
                           .c_str());
  ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(dir + "/out"), file_bytes(dir + "/err")};
  fs::remove_all(dir);
  return r;
}

std::vector<std::string> built_modules() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(module_folder()))
    if (e.path().extension() == ".so") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool updating() {
  const char* v = std::getenv("UPDATE_ENDPOINT_DOCS");
  return v && *v && std::string(v) != "0";
}

// Every module of the modules folder describes itself: a heading with its
// name, its identifier, its frame, its error form, at least one item, each
// named for what it holds (a name of its own within the module, as the work
// finds an item by name; "unused" for those it never reads), its files and
// its answers.
TEST(EndpointReference, EveryBuiltModuleDescribesItself) {
  std::vector<std::string> names = built_modules();
  ASSERT_GT(names.size(), 250u);
  const std::regex row(R"(  \| ([0-9]+) \| ([^ |]+) \| ([0-9]+) \| (text|number) \|)");
  const std::regex generic(R"(item(-[0-9]+)?|piece|tail-piece|second-piece|unused-[0-9]+)");
  for (const std::string& name : names) {
    ToolRun r = describe("--describe " + name);
    ASSERT_EQ(r.code, 0) << name << ": " << r.err;
    const std::string& d = r.out;
    EXPECT_EQ(d.rfind("\n## " + name + "\n\nIdentifier \"", 0), 0u) << d;
    for (const char* part : {"\n- Frame: ", "\n- Frame files: ", "\n- Errors: ", "\n- Items of \"datosh\" (",
                             "\n- Files: ", "\n- Answers: "})
      EXPECT_NE(d.find(part), std::string::npos) << name << " says nothing of" << part;
    std::set<std::string> items;
    size_t count = 0;
    std::istringstream lines(d);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, row)) continue;
      ++count;
      EXPECT_EQ(std::stoul(m[1]), count) << name << ": " << line;
      EXPECT_GT(std::stoul(m[3]), 0u) << name << ": " << line;
      // Items the work never reads may share the name "unused", and items
      // named for the record fields they fill (CTRLCL_NUM, e_mail) go into
      // the record by position, a field twice where the form sends it twice.
      const std::string n = m[2];
      if (n != "unused" && n.find('_') == std::string::npos && !std::isupper(static_cast<unsigned char>(n[0]))) {
        EXPECT_TRUE(items.insert(m[2]).second) << name << ": two items named " << m[2];
      }
      EXPECT_FALSE(std::regex_match(m[2].str(), generic)) << name << ": item " << m[1] << " is named " << m[2]
                                                          << ", not for what it holds";
    }
    EXPECT_GT(count, 0u) << name << " has no items";
  }
}

// The reference in the repository is what the modules say of themselves.
TEST(EndpointReference, IsCurrent) {
  ToolRun r = describe("--describe");
  ASSERT_EQ(r.code, 0) << r.err;
  for (const std::string& name : built_modules())
    EXPECT_NE(r.out.find("\n## " + name + "\n"), std::string::npos) << name << " is not in the reference";
  const std::string path = std::string(IPS_SOURCE_DIR) + "/docs/endpoints.md";
  if (updating()) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << r.out;
  }
  EXPECT_TRUE(file_bytes(path) == r.out) << path << " is not what the modules say of themselves; remake it with "
                                                "scripts/update-endpoint-docs.sh";
}

TEST(EndpointReference, UnknownModuleIsRefused) {
  ToolRun r = describe("--describe no-such-module");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("no module no-such-module in "), std::string::npos) << r.err;
  ToolRun bad = describe("--describe ../etc");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("no module ../etc in "), std::string::npos) << bad.err;
  // Without --describe a name is still an argument too many.
  ToolRun served = describe("city-code-lookup");
  EXPECT_EQ(served.code, 2);
  EXPECT_NE(served.err.find("unexpected argument \"city-code-lookup\""), std::string::npos) << served.err;
}

}  // namespace
}  // namespace ips::test
