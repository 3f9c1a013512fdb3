// Where a template path leads, and how a page is cut into text and slots.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/web/web_state.h"

namespace ips::web {
namespace {

namespace fs = std::filesystem;

const std::string kFolder = "D:\\WEB\\MAIN-NOVAL\\BIN\\ISAPI";

class TemplatePlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ips-web-tpl-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    pages_ = dir_ + "/pages";
    touch(pages_ + "/RECIBIDOS.ASPX");
    touch(pages_ + "/Mixed.Aspx");
    touch(pages_ + "/PAGINAS/INSIDE.ASPX");
    touch(pages_ + "/FRAMEWORKS/PAGINAS/RECIBIDOS.ASPX");
    touch(pages_ + "/FOLDER.ASPX/X");  // a folder, not a page
    touch(dir_ + "/SECRET.ASPX");      // beside the pages folder, never reachable
    touch(dir_ + "/outside/PAGE.ASPX");
    fs::create_symlink(dir_ + "/outside", pages_ + "/LINKOUT");
    fs::create_symlink(dir_ + "/SECRET.ASPX", pages_ + "/SECRETLINK.ASPX");
    fs::create_symlink(pages_ + "/RECIBIDOS.ASPX", pages_ + "/LINKIN.ASPX");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void touch(const std::string& p) {
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p) << "x";
  }

  // The page under the pages folder, "" when none.
  std::string resolve(const std::string& path, const std::string& folder = kFolder) {
    std::string local;
    if (!resolve_template(pages_, folder, path, &local)) return "";
    EXPECT_EQ(local.compare(0, pages_.size() + 1, pages_ + "/"), 0) << local;
    return local.substr(pages_.size() + 1);
  }

  std::string dir_, pages_;
};

TEST_F(TemplatePlaces, Table) {
  const std::string f = kFolder + "\\";
  struct Case {
    std::string path;
    std::string want;  // relative to the pages folder; "" not found
  } cases[] = {
      {f + "..\\PAGINAS\\RECIBIDOS.ASPX", "RECIBIDOS.ASPX"},
      {f + "..\\..\\FRAMEWORKS\\PAGINAS\\RECIBIDOS.ASPX", "FRAMEWORKS/PAGINAS/RECIBIDOS.ASPX"},
      {f + "..\\paginas\\recibidos.aspx", "RECIBIDOS.ASPX"},
      {f + "..\\PAGINAS\\MIXED.ASPX", "Mixed.Aspx"},
      {"d:\\web\\main-noval\\bin\\isapi\\..\\PAGINAS\\RECIBIDOS.ASPX", "RECIBIDOS.ASPX"},
      {f + "..\\PAGINAS\\PAGINAS\\INSIDE.ASPX", "PAGINAS/INSIDE.ASPX"},  // one PAGINAS only
      {f + ".\\..\\.\\PAGINAS\\\\RECIBIDOS.ASPX", "RECIBIDOS.ASPX"},
      {"D:/WEB/MAIN-NOVAL/BIN/ISAPI/../PAGINAS/RECIBIDOS.ASPX", "RECIBIDOS.ASPX"},
      {"\\..\\PAGINAS\\RECIBIDOS.ASPX", "RECIBIDOS.ASPX"},  // empty module folder
      {"..\\PAGINAS\\RECIBIDOS.ASPX", "RECIBIDOS.ASPX"},
      {f + "..\\PAGINAS\\LINKIN.ASPX", "LINKIN.ASPX"},   // a link that stays inside
      // Not found.
      {f + "..\\PAGINAS\\NOEXISTE.ASPX", ""},
      {f + "..\\PAGINAS\\FOLDER.ASPX", ""},
      {f + "..\\PAGINAS\\", ""},
      {f, ""},
      {"", ""},
      {kFolder + "X\\..\\PAGINAS\\RECIBIDOS.ASPX", ""},  // another folder: its pieces stay
      {"C:\\OTHER\\PAGINAS\\RECIBIDOS.ASPX", ""},
      {f + "..\\PAGINAS\\RECIBIDOS.ASPX\\X", ""},
      // Nothing leads out of the pages folder.
      {f + "..\\..\\SECRET.ASPX", ""},
      {f + "..\\..\\..\\..\\..\\..\\..\\SECRET.ASPX", ""},
      {f + "..\\PAGINAS\\..\\..\\SECRET.ASPX", ""},
      {f + "..\\PAGINAS\\SECRETLINK.ASPX", ""},
      {f + "..\\PAGINAS\\LINKOUT\\PAGE.ASPX", ""},
      {f + "..\\PAGINAS\\..%2F..%2FSECRET.ASPX", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve(c.path), c.want) << c.path;

  // A NUL byte inside a name finds nothing.
  std::string with_nul = f + "..\\PAGINAS\\RECIBIDOS.ASPX";
  with_nul[with_nul.size() - 3] = '\0';
  EXPECT_EQ(resolve(with_nul), "");
}

TEST_F(TemplatePlaces, ModuleFolderWithFinalBackslash) {
  EXPECT_EQ(resolve(kFolder + "\\..\\PAGINAS\\RECIBIDOS.ASPX", kFolder + "\\"), "RECIBIDOS.ASPX");
}

TEST(PageTemplate, Pieces) {
  struct Case {
    std::string text;
    std::vector<std::pair<bool, std::string>> want;
  } cases[] = {
      {"{{datosrecibidos}}", {{true, "datosrecibidos"}}},
      {"a{{X-Y_z.1}}b", {{false, "a"}, {true, "x-y_z.1"}, {false, "b"}}},
      {"{{a}}{{b}}", {{true, "a"}, {true, "b"}}},
      {"{{ a }}", {{false, "{{ a }}"}}},
      {"{{}}", {{false, "{{}}"}}},
      {"{{a", {{false, "{{a"}}},
      {"{{a}", {{false, "{{a}"}}},
      {"{{{a}}}", {{false, "{"}, {true, "a"}, {false, "}"}}},
      {"", {}},
      {"line\r\n\0end", {{false, "line\r\n"}}},  // (a C string stops at NUL)
  };
  for (const auto& c : cases) {
    PageTemplate page(c.text);
    std::vector<std::pair<bool, std::string>> got;
    for (const auto& p : page.pieces()) got.emplace_back(p.slot, p.text);
    EXPECT_EQ(got, c.want) << c.text;
  }
  // NUL bytes inside a page are kept.
  std::string with_nul("a\0{{b}}", 7);
  PageTemplate page(with_nul);
  ASSERT_EQ(page.pieces().size(), 2u);
  EXPECT_EQ(page.pieces()[0].text, std::string("a\0", 2));
}

}  // namespace
}  // namespace ips::web
