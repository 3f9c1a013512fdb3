// Windows names to local paths: case, separators, servers and shares,
// drives, "." and "..", names without a drive.
#include <fstream>

#include "tests/unit/files_test_util.h"

namespace ips::files::testing {
namespace {

class NamesTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    for (const char* d : {"D/WEB/Main-Noval/DATOS", "C/prognoval/Datos", "SRV1/Share/Export",
                          "srv2/DOCS/x", "D/TEMP"})
      std::filesystem::create_directories(local(d));
    for (const char* f : {"D/WEB/Main-Noval/DATOS/KQ-Sesion.dat", "C/prognoval/Datos/Maestro.DAT",
                          "SRV1/Share/Export/out.csv", "srv2/DOCS/x/Report.TXT"})
      std::ofstream(local(f)) << "x";
  }
};

struct NameCase {
  const char* windows;
  const char* expect;  // below the root; nullptr: the mapping fails
};

TEST_F(NamesTest, MapsNamesToPathsBelowTheRoot) {
  const std::vector<NameCase> cases = {
      {"D:\\WEB\\MAIN-NOVAL\\DATOS\\KQ-SESION.DAT", "D/WEB/Main-Noval/DATOS/KQ-Sesion.dat"},
      {"d:\\web\\main-noval\\datos\\kq-sesion.dat", "D/WEB/Main-Noval/DATOS/KQ-Sesion.dat"},
      {"D:/WEB/MAIN-NOVAL/DATOS/KQ-SESION.DAT", "D/WEB/Main-Noval/DATOS/KQ-Sesion.dat"},
      {"D:\\WEB\\\\MAIN-NOVAL\\DATOS\\\\KQ-SESION.DAT", "D/WEB/Main-Noval/DATOS/KQ-Sesion.dat"},
      {"D:\\WEB\\.\\MAIN-NOVAL\\\\.\\DATOS/KQ-SESION.DAT", "D/WEB/Main-Noval/DATOS/KQ-Sesion.dat"},
      {"D:\\WEB\\MAIN-NOVAL\\BIN\\..\\..\\MAIN-NOVAL\\DATOS\\KQ-SESION.DAT", "D/WEB/Main-Noval/DATOS/KQ-Sesion.dat"},
      {"D:\\WEB\\MAIN-NOVAL\\DATOS\\KQ-SESION.DAT   ", "D/WEB/Main-Noval/DATOS/KQ-Sesion.dat"},
      {"\\\\SRV1\\SHARE\\EXPORT\\OUT.CSV", "SRV1/Share/Export/out.csv"},
      {"//srv1/share/export/out.csv", "SRV1/Share/Export/out.csv"},
      {"\\\\SRV2\\docs\\X\\report.txt", "srv2/DOCS/x/Report.TXT"},
      {"\\\\NEWSRV\\NewShare\\A.TXT", "NEWSRV/NewShare/A.TXT"},
      {"\\\\SRV1\\SHARE\\EXPORT\\..\\IMPORT\\IN.CSV", "SRV1/Share/IMPORT/IN.CSV"},
      {"\\PROGNOVAL\\DATOS\\MAESTRO.DAT", "C/prognoval/Datos/Maestro.DAT"},
      {"prognoval\\datos\\maestro.dat", "C/prognoval/Datos/Maestro.DAT"},
      {"c:\\PROGNOVAL\\DATOS\\MAESTRO.DAT", "C/prognoval/Datos/Maestro.DAT"},
      {"D:\\WEB\\MAIN-NOVAL\\NUEVA\\Archivo.Txt", "D/WEB/Main-Noval/NUEVA/Archivo.Txt"},
      {"E:\\X\\Y.DAT", "E/X/Y.DAT"},
      {"D:\\TEMP\\", "D/TEMP"},
      {"D:", "D"},
      {"D:\\..\\X.DAT", nullptr},
      {"D:\\TEMP\\..\\..\\X.DAT", nullptr},
      {"..\\X.DAT", nullptr},
      {"\\\\SRV1\\SHARE\\..\\X.DAT", nullptr},
      {"\\\\SRV1\\..\\SHARE\\X.DAT", nullptr},
      {"\\\\SRV1", nullptr},
      {"", nullptr},
      {"    ", nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.windows);
    std::string out = "untouched";
    bool ok = map_windows_name(c.windows, &out);
    if (!c.expect) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(out, "untouched");
      continue;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, local(c.expect));
  }
}

TEST_F(NamesTest, FindsAFileWhoseSpellingChangedOrThatCameLater) {
  std::string out;
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\WORK.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/WORK.TXT"));  // not there: keeps its spelling
  std::ofstream(local("D/TEMP/work.txt")) << "x";
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\WORK.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/work.txt"));
  std::filesystem::rename(local("D/TEMP/work.txt"), local("D/TEMP/Work.Txt"));
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\WORK.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/Work.Txt"));
  // A file made by the runtime under one spelling is found under another.
  RecordFile f(FileSpec{Organization::LineSequential, 20, {}});
  ASSERT_TRUE(f.open("d:\\temp\\new\\Lines.csv", OpenMode::Output).ok());
  ASSERT_TRUE(f.write_line("a", 1).ok());
  ASSERT_TRUE(f.close().ok());
  EXPECT_TRUE(std::filesystem::exists(local("D/TEMP/new/Lines.csv")));
  ASSERT_TRUE(f.open("D:\\TEMP\\NEW\\LINES.CSV", OpenMode::Input).ok());
  EXPECT_EQ(f.local_path(), local("D/TEMP/new/Lines.csv"));
}

}  // namespace
}  // namespace ips::files::testing
