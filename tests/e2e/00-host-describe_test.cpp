// ips-host --describe: every built module says of itself what it is for (its
// summary), its frame build, its request items with their widths, its files
// and its answers, and the endpoint reference (docs/endpoints.md) is what
// they say, grouped by area, with each area's own notes.
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
  int st =
      std::system(("unset IPS_E2E_LOADS IPS_E2E_UNDECLARED IPS_E2E_BUILD; " + shell_word(host_program()) +
                   " --modules " + shell_word(module_folder()) + " " + args + " > " + dir + "/out 2> " + dir + "/err")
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

// A module's summary: the line after its heading.
std::string summary_of(const std::string& description) {
  size_t b = description.find("\n\n");
  if (b == std::string::npos) return "";
  b += 2;
  size_t e = description.find('\n', b);
  std::string line = description.substr(b, e == std::string::npos ? std::string::npos : e - b);
  return line.rfind("Identifier \"", 0) == 0 ? "" : line;
}

// The areas of the system: the folders endpoints/NN-name, by number.
struct Area {
  std::string number, folder, title, notes;
};

std::map<std::string, Area> areas() {
  std::map<std::string, Area> out;
  const fs::path endpoints = fs::path(IPS_SOURCE_DIR) / "endpoints";
  for (const auto& e : fs::directory_iterator(endpoints)) {
    std::string folder = e.path().filename().string();
    if (!e.is_directory() || folder.size() < 4 || !std::isdigit(static_cast<unsigned char>(folder[0])) ||
        !std::isdigit(static_cast<unsigned char>(folder[1])) || folder[2] != '-')
      continue;
    Area a{folder.substr(0, 2), folder, folder.substr(3), ""};
    std::replace(a.title.begin(), a.title.end(), '-', ' ');
    a.title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(a.title[0])));
    // The area's own notes (endpoints/NN-name/README.md): its first line,
    // "# Title", names the area; the rest opens the area's section.
    std::string notes = fs::exists(e.path() / "README.md") ? file_bytes((e.path() / "README.md").string()) : "";
    if (notes.rfind("# ", 0) == 0) {
      size_t nl = notes.find('\n');
      a.title = notes.substr(2, nl - 2);
      notes = nl == std::string::npos ? "" : notes.substr(nl + 1);
      while (!notes.empty() && notes[0] == '\n') notes.erase(0, 1);
    }
    a.notes = notes;
    out[a.number] = a;
  }
  return out;
}

// Each deliverable module's area, as the build lists them.
std::map<std::string, std::string> module_areas() {
  std::map<std::string, std::string> out;
  std::istringstream lines(file_bytes(std::string(IPS_MODULE_DIR) + "/../module-areas.list"));
  for (std::string name, area; lines >> name >> area;) out[name] = area;
  return out;
}

// The endpoint reference: an index of every module with its summary, then
// the areas in their order, each with its notes and its modules'
// descriptions.
std::string endpoint_reference(const std::vector<std::string>& names, const std::map<std::string, std::string>& descriptions) {
  std::map<std::string, Area> all = areas();
  std::map<std::string, std::string> of = module_areas();
  std::map<std::string, std::vector<std::string>> by_area;
  for (const std::string& n : names) by_area[of.count(n) ? of.at(n) : "00"].push_back(n);
  std::string out =
      "# Endpoints\n"
      "\n"
      "Every deployed module, by area of the system (the folders endpoints/NN-name),\n"
      "made from what the modules say of themselves (`ips-host --describe`) and the\n"
      "areas' own notes (endpoints/NN-name/README.md). The test\n"
      "EndpointReference.IsCurrent keeps it so; `scripts/update-endpoint-docs.sh`\n"
      "remakes it.\n"
      "\n"
      "For each module: what it is for, its identifier (\"programa-id\"), its build\n"
      "of the request frame, the files the frame opens for it, how it answers a\n"
      "failure, the items of \"datosh\" in order with their widths, the files its\n"
      "work opens (by file description, with the name under its root where the\n"
      "description has one) and the forms of its answer when the work is done: a\n"
      "record (one \"datosrecibidos\" value), a list (\"datosrecibidos\" repeated, one\n"
      "line each) or a page of named values of its own.\n"
      "\n"
      "## Index\n"
      "\n"
      "| area | endpoint | what it is for |\n"
      "|---|---|---|\n";
  // The anchor of an area's heading "## NN Title", as Markdown makes it.
  auto anchor = [](const Area& a) {
    std::string out;
    for (char c : a.number + " " + a.title) {
      unsigned char u = static_cast<unsigned char>(c);
      if (std::isalnum(u) || c == '-' || c == '_') out += static_cast<char>(std::tolower(u));
      else if (c == ' ') out += '-';
    }
    return out;
  };
  for (const auto& [number, modules] : by_area) {
    const Area& a = all.count(number) ? all.at(number) : Area{number, number + "-other", "Other", ""};
    for (const std::string& n : modules)
      out += "| [" + number + "](#" + anchor(a) + ") | [" + n + "](#" + n + ") | " + summary_of(descriptions.at(n)) +
             " |\n";
  }
  for (const auto& [number, modules] : by_area) {
    const Area& a = all.count(number) ? all.at(number) : Area{number, number + "-other", "Other", ""};
    out += "\n## " + number + " " + a.title + "\n\n";
    out += "Source: `endpoints/" + a.folder + "/`.\n";
    if (!a.notes.empty()) out += "\n" + a.notes;
    for (const std::string& n : modules) out += "\n#" + descriptions.at(n);
  }
  return out;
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
    EXPECT_EQ(d.rfind("\n## " + name + "\n\n", 0), 0u) << d;
    // What it is for, in one line of its own, before its identifier.
    const std::string summary = summary_of(d.substr(1));
    EXPECT_FALSE(summary.empty()) << name << " says nothing of what it is for (its Endpoint has no summary)";
    EXPECT_LE(summary.size(), 120u) << name << ": a summary is one short line: " << summary;
    EXPECT_TRUE(summary.empty() || std::isupper(static_cast<unsigned char>(summary[0]))) << name << ": " << summary;
    EXPECT_FALSE(summary.ends_with(".")) << name << ": " << summary;
    EXPECT_NE(d.find("\n\nIdentifier \""), std::string::npos) << d;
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

// The reference in the repository is what the modules say of themselves,
// grouped by area: every module in the index with its summary and in its
// area's section with its description.
TEST(EndpointReference, IsCurrent) {
  ToolRun r = describe("--describe");
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> names = built_modules();
  std::map<std::string, std::string> descriptions;
  for (const std::string& name : names) {
    size_t b = r.out.find("\n## " + name + "\n");
    ASSERT_NE(b, std::string::npos) << name << " is not in the description of every module";
    size_t e = r.out.find("\n## ", b + 1);
    descriptions[name] = r.out.substr(b + 1, e == std::string::npos ? std::string::npos : e - (b + 1));
  }
  std::map<std::string, std::string> of = module_areas();
  std::map<std::string, Area> all = areas();
  for (const std::string& name : names) {
    EXPECT_TRUE(of.count(name)) << name << " is in no area (no modules/NN-*.cmake lists it)";
    if (of.count(name)) {
      EXPECT_TRUE(all.count(of.at(name))) << name << ": no folder endpoints/" << of.at(name) << "-*";
    }
  }
  std::string want = endpoint_reference(names, descriptions);
  for (const std::string& name : names) {
    EXPECT_NE(want.find("| [" + name + "](#" + name + ") | " + summary_of(descriptions[name]) + " |\n"),
              std::string::npos)
        << name << " is not in the index";
    EXPECT_NE(want.find("\n### " + name + "\n"), std::string::npos) << name << " is not in its area";
  }
  const std::string path = std::string(IPS_SOURCE_DIR) + "/docs/endpoints.md";
  if (updating()) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << want;
  }
  EXPECT_TRUE(file_bytes(path) == want) << path << " is not what the modules say of themselves; remake it with "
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
