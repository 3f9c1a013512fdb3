// Windows names to local paths: case, separators, servers and shares,
// drives, "." and "..", names without a drive.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <thread>

#include "tests/unit/files_test_util.h"
#include "platform/files/file_stamps.h"
#include "platform/files/local_fs.h"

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
      // Windows takes no control character in a name.
      {"D:\\TEMP\\A\nB.TXT", nullptr},
      {"D:\\TEMP\\A\tB.TXT", nullptr},
      {"D:\\TEMP\\A.TXT\r", nullptr},
      {"D:\\TE\x1fMP\\A.TXT", nullptr},
      {"\\\\SRV\tX\\SHARE\\A.TXT", nullptr},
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

// The one check of a name given to make, open, remove or rename a file:
// what the mapping refuses, and a folder's name; for a folder's own name,
// what the mapping refuses alone.
TEST_F(NamesTest, TheCheckOfANameSaysWhyItNamesNoFile) {
  const struct {
    const char* name;
    const char* file;    // why not a file's name ("" when it is one)
    const char* folder;  // why not a folder's
  } cases[] = {
      {"D:\\TEMP\\X.TXT", "", ""},
      {"d:\\web\\main-noval\\datos\\kq-sesion.dat  ", "", ""},
      {"D:\\TEMP\\", "it is a folder's name (it ends in \\)", ""},
      {"D:\\TEMP", "it is a folder's name", ""},
      {"d:\\web\\MAIN-NOVAL", "it is a folder's name", ""},
      {"D:\\TEMP\\A\nB.TXT", "it holds a newline", "it holds a newline"},
      {"D:\\TEMP\\A\tB.TXT", "it holds a tab", "it holds a tab"},
      {"D:\\TEMP\\A\rB.TXT", "it holds a carriage return", "it holds a carriage return"},
      {"D:\\TEMP\\A\x7f.TXT", "it holds a control character", "it holds a control character"},
      {"D:\\..\\X.TXT", "it names no file below the data root",
       "it names no file below the data root"},
      {"   ", "it is empty", "it is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.name)));
    EXPECT_EQ(refused_file_name(c.name), c.file);
    EXPECT_EQ(refused_folder_name(c.name), c.folder);
  }
  EXPECT_EQ(refused_file_name(std::string("D:\\TEMP\\A\0B", 11)), "it holds a NUL");
}

TEST_F(NamesTest, FindsAFileWhoseSpellingChangedOrThatCameLater) {
  std::string out;
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\WORK.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/WORK.TXT"));  // not there: keeps its spelling
  std::ofstream(local("D/TEMP/work.txt")) << "x";
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\WORK.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/work.txt"));
  std::filesystem::rename(local("D/TEMP/work.txt"), local("D/TEMP/Work.Txt"));
  files::note_files_changed_outside();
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

// A name whose file is not there is remembered with its folder as it stood:
// in a folder that has not changed for a while (its time set back an hour
// here), a file that another program puts there afterwards, renames or
// removes is seen at the next lookup, without a word from that program.
TEST_F(NamesTest, AFileNotThereInAFolderLongUnchangedIsSeenOnceAnotherProgramPutsItThere) {
  const std::string dir = local("D/TEMP");
  auto set_back = [&] {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
  };
  set_back();
  std::string out;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(map_windows_name("D:\\TEMP\\LATER.TXT", &out));
    EXPECT_EQ(out, local("D/TEMP/LATER.TXT"));
  }
  struct stat st;
  bool told = false;
  ASSERT_TRUE(map_windows_name_stat("D:\\TEMP\\LATER.TXT", &out, &st, &told));
  ASSERT_TRUE(told);
  EXPECT_EQ(st.st_mode, 0u);  // told: nothing there
  EXPECT_EQ(probe_local(out, false, nullptr, &st), status::kMissing);
  std::ofstream(local("D/TEMP/later.txt")) << "x";
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\LATER.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/later.txt"));
  // Gone again and the folder set back: remembered as not there, then put
  // back under another spelling.
  std::filesystem::remove(local("D/TEMP/later.txt"));
  files::note_files_changed_outside();
  set_back();
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\LATER.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/LATER.TXT"));
  std::ofstream(local("D/TEMP/Later.Txt")) << "x";
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\LATER.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/Later.Txt"));
}

// The mapping by folders alone matches the folders and keeps the file name
// as spelled, whatever file of the disk has it in another case; a folder
// renamed since is followed.
TEST_F(NamesTest, TheMappingByFoldersAloneKeepsTheFileNameAsSpelled) {
  std::string out;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(map_windows_name_folders("d:\\web\\main-noval\\datos\\KQ-SESION.DAT", &out));
    EXPECT_EQ(out, local("D/WEB/Main-Noval/DATOS/KQ-SESION.DAT"));
  }
  ASSERT_TRUE(map_windows_name_folders("D:\\WEB\\MAIN-NOVAL\\NUEVA\\Archivo.Txt", &out));
  EXPECT_EQ(out, local("D/WEB/Main-Noval/NUEVA/Archivo.Txt"));
  std::filesystem::rename(local("D/WEB/Main-Noval/DATOS"), local("D/WEB/Main-Noval/Datos"));
  files::note_files_changed_outside();
  ASSERT_TRUE(map_windows_name_folders("d:\\web\\main-noval\\datos\\KQ-SESION.DAT", &out));
  EXPECT_EQ(out, local("D/WEB/Main-Noval/Datos/KQ-SESION.DAT"));
  EXPECT_FALSE(map_windows_name_folders("D:\\..\\X.DAT", &out));
  EXPECT_FALSE(map_windows_name_folders("", &out));
}

// Names a thread looks up again and again, among them many that differ only
// in a folder and end alike: each finds its own file, also after files are
// renamed or removed and after the thread's names are forgotten.
TEST_F(NamesTest, ManyNamesLookedUpInTurnEachFindTheirOwnFile) {
  std::vector<std::pair<std::string, std::string>> names;  // windows, local below the root
  for (int i = 0; i < 60; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "%02d", i);
    const std::string folder = std::string("D/WEB/Main-Noval/DATOS/E") + n;
    std::filesystem::create_directories(local(folder));
    std::ofstream(local(folder + "/SESIONES-WEB.DAT")) << "x";  // alike at the end
    std::ofstream(local(folder + "/T" + n + ".dat")) << "x";      // alike but for two digits
    names.push_back({std::string("D:\\WEB\\MAIN-NOVAL\\DATOS\\E") + n + "\\SESIONES-WEB.DAT",
                     folder + "/SESIONES-WEB.DAT"});
    names.push_back({std::string("D:\\WEB\\MAIN-NOVAL\\DATOS\\E") + n + "\\T" + n + ".DAT",
                     folder + "/T" + n + ".dat"});
  }
  auto all_found = [&](int rounds) {
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::string out;
    for (int round = 0; round < rounds; ++round) {
      std::reverse(order.begin(), order.end());
      std::rotate(order.begin(), order.begin() + 7 * (round + 1) % order.size(), order.end());
      for (size_t i : order) {
        ASSERT_TRUE(map_windows_name(names[i].first, &out)) << names[i].first;
        ASSERT_EQ(out, local(names[i].second)) << names[i].first;
      }
    }
  };
  all_found(3);
  // Some files take another spelling: their names find them so spelt, and
  // their old names no file.
  std::vector<std::string> old_names;
  for (size_t i = 0; i < names.size(); i += 9) {
    old_names.push_back(names[i].first);
    std::string& rel = names[i].second;
    const std::string renamed = rel.substr(0, rel.rfind('/') + 1) + "Moved.Dat";
    std::filesystem::rename(local(rel), local(renamed));
    names[i].first = names[i].first.substr(0, names[i].first.rfind('\\') + 1) + "MOVED.DAT";
    rel = renamed;
  }
  files::note_files_changed_outside();
  for (const std::string& name : old_names) {
    std::string out;
    ASSERT_TRUE(map_windows_name(name, &out));
    EXPECT_FALSE(std::filesystem::exists(out)) << name << " -> " << out;
  }
  all_found(2);
  clear_name_cache();
  all_found(2);
}

// Whether the system reports changes to watched folders here (without it
// the mapping lists a folder again after each change; the answers are the
// same, only the count of listings differs).
bool folder_reports() {
  int fd = ::inotify_init1(IN_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST_F(NamesTest, MakingFilesOneAfterAnotherListsTheFolderOnce) {
  std::string out;
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\FIRST.TXT", &out));
  const uint64_t before = folder_listings_read();
  RecordFile f(FileSpec{Organization::LineSequential, 20, {}});
  for (int i = 0; i < 300; ++i) {
    const std::string name = "D:\\TEMP\\OPNG" + std::to_string(1000 + i) + ".TXT";
    ASSERT_TRUE(f.open(name, OpenMode::Output).ok()) << name;
    ASSERT_TRUE(f.write_line("a", 1).ok());
    ASSERT_TRUE(f.close().ok());
  }
  // Each file is found under another spelling: the kept listing took them all.
  for (int i = 0; i < 300; i += 37) {
    const std::string n = std::to_string(1000 + i);
    ASSERT_TRUE(map_windows_name("d:\\temp\\opng" + n + ".txt", &out));
    EXPECT_EQ(out, local("D/TEMP/OPNG" + n + ".TXT"));
  }
  if (folder_reports()) {
    // (Other programs of the user noting outside changes meanwhile make the
    // folder be listed again: a few more.)
    EXPECT_LT(folder_listings_read() - before, 20u);
  }
}

// Threads making files in one folder while others look names up there:
// every file made is then found under another spelling.
TEST_F(NamesTest, FilesMadeOnManyThreadsAreAllFound) {
  constexpr int kThreads = 6, kFiles = 60;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      RecordFile f(FileSpec{Organization::LineSequential, 20, {}});
      std::string out;
      for (int i = 0; i < kFiles; ++i) {
        const std::string n = std::to_string(t) + "X" + std::to_string(i);
        if (!f.open("D:\\TEMP\\W" + n + ".TXT", OpenMode::Output).ok()) ADD_FAILURE() << n;
        if (!f.close().ok()) ADD_FAILURE() << n;
        map_windows_name("D:\\TEMP\\w" + std::to_string((t + 1) % kThreads) + "x" + std::to_string(i) +
                             ".txt",
                         &out);
      }
    });
  for (auto& th : threads) th.join();
  std::string out;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kFiles; ++i) {
      const std::string n = std::to_string(t) + "X" + std::to_string(i);
      ASSERT_TRUE(map_windows_name("d:\\temp\\w" + std::to_string(t) + "x" + std::to_string(i) + ".txt", &out));
      EXPECT_EQ(out, local("D/TEMP/W" + n + ".TXT"));
    }
}

// Changes made by other means, not noted: each lookup is made under a
// spelling not used before, so that only the folder's listing answers it.
TEST_F(NamesTest, TheKeptListingFollowsChangesMadeByOtherMeans) {
  namespace fs = std::filesystem;
  std::string out;
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\REPORT.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/REPORT.TXT"));  // not there
  const uint64_t before = folder_listings_read();
  std::ofstream(local("D/TEMP/Report.Txt")) << "x";
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\REPORT.txt", &out));
  EXPECT_EQ(out, local("D/TEMP/Report.Txt"));
  fs::rename(local("D/TEMP/Report.Txt"), local("D/TEMP/rePort.txt"));
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\REPORT.tXt", &out));
  EXPECT_EQ(out, local("D/TEMP/rePort.txt"));
  std::ofstream(local("D/TEMP/REPORT.TXT")) << "x";  // two spellings: the smaller is taken
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\report.TxT", &out));
  EXPECT_EQ(out, local("D/TEMP/REPORT.TXT"));
  fs::remove(local("D/TEMP/REPORT.TXT"));
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\Report.tXt", &out));
  EXPECT_EQ(out, local("D/TEMP/rePort.txt"));
  fs::remove(local("D/TEMP/rePort.txt"));
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\REPORT.TxT", &out));
  EXPECT_EQ(out, local("D/TEMP/REPORT.TxT"));  // gone: keeps its spelling
  if (folder_reports()) {
    EXPECT_LT(folder_listings_read() - before, 3u);  // 5 without the reports
  }
  // A folder removed and made again is listed anew.
  fs::create_directories(local("D/TEMP/Sub"));
  std::ofstream(local("D/TEMP/Sub/Old.txt")) << "x";
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\SUB\\OLD.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/Sub/Old.txt"));
  fs::remove_all(local("D/TEMP/Sub"));
  fs::create_directories(local("D/TEMP/Sub"));
  std::ofstream(local("D/TEMP/Sub/new.TXT")) << "x";
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\SUB\\OLD.txt", &out));
  EXPECT_EQ(out, local("D/TEMP/Sub/OLD.txt"));
  ASSERT_TRUE(map_windows_name("D:\\TEMP\\SUB\\NEW.TXT", &out));
  EXPECT_EQ(out, local("D/TEMP/Sub/new.TXT"));
}

// Hostile names: each maps inside the root or is refused ("35"), and no
// open of any of them, in any mode, touches the canary folder beside the
// root or makes anything outside the root.
class HostileNamesTest : public FilesTest {
 protected:
  void tune(RuntimeConfig& c) override { c.root = c.root + "/root"; }
  void SetUp() override {
    FilesTest::SetUp();
    base_ = root_;
    root_ = config().root;
    std::filesystem::create_directories(root_ + "/D/DATA");
    RuntimeConfig outside = config();
    outside.root = base_;  // to lay the canary's indexed file
    configure(outside);
    {
      RecordFile f(test_spec());
      ASSERT_TRUE(f.open("\\\\CANARY\\X\\SECRET.DAT", OpenMode::Output).ok());
      ASSERT_TRUE(f.write(rec("S1").data()).ok());
      ASSERT_TRUE(f.close().ok());
    }
    std::ofstream(base_ + "/CANARY/NOTE.TXT") << "canary\n";
    close_all();  // the canary's store whole, its journal folded in
    RuntimeConfig inside = config();
    inside.root = root_;
    configure(inside);  // closes the connection to the canary's file
  }
  void TearDown() override {
    root_ = base_;
    FilesTest::TearDown();
  }

  // Every file below `dir` with its size and modification time.
  static std::map<std::string, std::string> listing(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      struct stat st;
      ::lstat(e.path().c_str(), &st);
      out[e.path().string()] = std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                               std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
  }

  std::string base_;  // holds the root and, beside it, the canary
};

TEST_F(HostileNamesTest, EveryNameMapsInsideTheRootOrIsRefused) {
  const std::string nul(1, '\0');
  const std::string long_piece(256, 'X');
  const std::vector<std::pair<std::string, bool>> names = {  // name, mapped
      {"\\\\..\\X\\SHARE\\X.DAT", false},
      {"\\\\..\\CANARY\\X\\SECRET.DAT", false},
      {"\\\\X\\..\\CANARY\\X\\SECRET.DAT", false},
      {"\\\\.\\CANARY\\X\\SECRET.DAT", false},
      {"\\\\SRV\\.\\X.DAT", false},
      {"//../CANARY/X/SECRET.DAT", false},
      {"\\\\SRV\\SHARE\\..\\..\\CANARY\\X\\SECRET.DAT", false},
      {"\\\\SRV\\SHARE\\A\\..\\..\\..\\CANARY\\X\\SECRET.DAT", false},
      {"D:\\..\\CANARY\\X\\SECRET.DAT", false},
      {"D:\\..\\..\\CANARY\\X\\SECRET.DAT", false},
      {"D:\\DATA\\..\\..\\..\\CANARY\\NOTE.TXT", false},
      {"..\\CANARY\\X\\SECRET.DAT", false},
      {"..\\..\\CANARY\\X\\SECRET.DAT", false},
      {"C:..\\CANARY\\NOTE.TXT", false},
      {"/../CANARY/NOTE.TXT", false},
      {"\\..\\..\\CANARY\\NOTE.TXT", false},
      {"D:\\DATA" + nul + "\\..\\..\\..\\CANARY\\X\\SECRET.DAT", false},
      {"D:\\DATA\\X.DAT" + nul + "Y", false},
      {nul + "D:\\DATA\\X.DAT", false},
      {"D:\\DATA\\" + long_piece, false},
      {"\\\\" + long_piece + "\\SHARE\\X.DAT", false},
      {"\\\\SRV\\" + long_piece + "\\X.DAT", false},
      {"\\\\SRV", false},
      {"", false},
      {"D:\\DATA\\X.DAT" + nul + nul + "  ", true},  // padding after the name
      {"D:\\DATA\\" + std::string(255, 'X'), true},
      {"/etc/passwd", true},
      {"//etc/passwd", true},
      {"\\\\?\\C:\\CANARY\\X\\SECRET.DAT", true},
      {"D:\\CANARY\\X\\SECRET.DAT", true},
      {"D:\\DATA\\.. \\X.DAT", true},
      {"D:\\DATA\\...\\X.DAT", true},
      {"D:\\DATA\\..X\\Y.DAT", true},
      {"D:\\%2e%2e\\%2e%2e\\CANARY\\X\\SECRET.DAT", true},
      {"D:\\DATA\\..\\..\\D\\DATA\\X.DAT", false},
      {"D:\\DATA\\..\\X.DAT", true},
      {"~\\..\\X.DAT", true},
      {"\\\\SRV\\SHARE:\\X.DAT", true},
  };
  // The canary's indexed file is in the store of the folder beside the root.
  auto canary = [this] {
    auto out = listing(base_ + "/CANARY");
    for (const auto& [path, what] : listing(base_))
      if (path.rfind(base_ + "/" + store::kStoreFile, 0) == 0) out[path] = what;
    return out;
  };
  const auto canary_before = canary();
  const std::string canonical_root = std::filesystem::canonical(root_).string() + "/";
  for (const auto& [name, mapped] : names) {
    SCOPED_TRACE(::testing::PrintToString(name));
    std::string local = "untouched";
    bool ok = map_windows_name(name, &local);
    EXPECT_EQ(ok, mapped);
    if (ok) {
      std::string resolved = std::filesystem::weakly_canonical(local).string();
      EXPECT_EQ(resolved.rfind(canonical_root, 0), 0u) << resolved;
    } else {
      EXPECT_EQ(local, "untouched");
    }
    for (FileSpec s : {test_spec(), FileSpec{Organization::LineSequential, 20, {}},
                       FileSpec{Organization::RecordSequential, 20, {}}}) {
      for (bool optional : {false, true}) {
        s.optional = optional;
        for (OpenMode m : {OpenMode::Output, OpenMode::Extend, OpenMode::InputOutput, OpenMode::Input}) {
          RecordFile f(s);
          Status st = f.open(name, m);
          if (!mapped) {
            EXPECT_EQ(st.str(), "35");
          }
          if (f.is_open()) {
            std::string a(s.record_length, 'h');
            f.write(a.data());
            f.close();
          }
        }
      }
    }
  }
  EXPECT_EQ(canary(), canary_before);
  std::vector<std::string> beside;
  for (const auto& e : std::filesystem::directory_iterator(base_)) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{kStampsFile, store::kStoreFile, "CANARY", "root"}));
}

}  // namespace
}  // namespace ips::files::testing

namespace ips::files::testing {
namespace {

// A file removed by hand (not through the runtime) a moment after a thread
// opened it is missing for the thread's next open, never refused: the stat
// the name mapping remembers from a moment ago is of a file gone since.
TEST_F(NamesTest, AFileRemovedByHandIsMissingAtOnceNotRefused) {
  std::ofstream(local("D/TEMP/Plano.csv.CARGADO")) << "CARGADO\n";
  RecordFile f(FileSpec{Organization::LineSequential, 20, {}});
  for (int open = 0; open < 2; ++open) {
    ASSERT_TRUE(f.open("D:\\TEMP\\Plano.csv.CARGADO", OpenMode::Input).ok());
    ASSERT_TRUE(f.close().ok());
  }
  ASSERT_TRUE(std::filesystem::remove(local("D/TEMP/Plano.csv.CARGADO")));
  EXPECT_EQ(f.open("D:\\TEMP\\Plano.csv.CARGADO", OpenMode::Input).str(), std::string("35"));
  if (f.is_open()) f.close();
}

}  // namespace
}  // namespace ips::files::testing
