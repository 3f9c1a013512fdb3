// The installed copy: `cmake --install` of the build the tests run (the
// sanitizer pass's, IPS_E2E_BUILD, there) into a temp DESTDIR at the docs'
// prefix /opt/ips, as `make install` makes it: what it holds, that nothing
// in it leads into the build or the source tree, its modes whatever the
// umask, the RUNPATHs of the build and of the install, the operator's
// settings file kept at a second install, and the copy run from there
// alone, as the service user under the example unit's settings.
#include <elf.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/root_owner_support.h"
#include "tests/e2e/unit_file_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "/opt/ips";
constexpr const char* kSettings = "/etc/ips/ips-host.conf";
constexpr const char* kUnit = "/etc/systemd/system/ips-host.service";
const std::vector<std::string> kLibraries = {"libipsplatform.so", "libipsvocabulary.so", "libipsrecords.so",
                                             "libipsframe.so", "libipsvouchers.so"};

std::string sh_quoted(const std::string& s) { return shell_word(s); }

// `command` run by the shell, its output and errors caught apart.
ToolRun run(const std::string& command) {
  const std::string dir = make_temp_folder("ips-run");
  const int st = std::system((command + " > " + dir + "/out 2> " + dir + "/err < /dev/null").c_str());
  ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(dir + "/out"), file_bytes(dir + "/err")};
  fs::remove_all(dir);
  return r;
}

// The build folder whose programs the tests run.
std::string build_folder() { return fs::canonical(fs::path(host_program()).parent_path()).string(); }

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// What the dynamic linker reads of an ELF file, and the strings of what it
// loads (the sections mapped into the process, the debug information left
// out) that name a path below one of `dirs`.
struct Elf {
  bool read = false;
  std::vector<std::string> needed, runpath, rpath;
  std::vector<std::string> loaded_paths_below;
};
Elf elf_of(const std::string& path, const std::vector<std::string>& dirs) {
  Elf e;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string b(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  if (!in.read(b.data(), static_cast<std::streamsize>(b.size()))) return e;
  if (b.size() < sizeof(Elf64_Ehdr) || b.compare(0, 4, ELFMAG) != 0 || b[EI_CLASS] != ELFCLASS64) return e;
  Elf64_Ehdr h;
  std::memcpy(&h, b.data(), sizeof h);
  if (h.e_shoff == 0 || h.e_shoff + uint64_t{h.e_shnum} * sizeof(Elf64_Shdr) > b.size()) return e;
  std::vector<Elf64_Shdr> sections(h.e_shnum);
  std::memcpy(sections.data(), b.data() + h.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  auto in_file = [&](const Elf64_Shdr& s) { return s.sh_type != SHT_NOBITS && s.sh_offset + s.sh_size <= b.size(); };
  for (const Elf64_Shdr& s : sections) {
    if (!in_file(s)) continue;
    if (s.sh_type == SHT_DYNAMIC && s.sh_link < sections.size() && in_file(sections[s.sh_link])) {
      const Elf64_Shdr& strings = sections[s.sh_link];
      auto text = [&](uint64_t at) { return std::string(b.c_str() + strings.sh_offset + at); };
      for (uint64_t at = s.sh_offset; at + sizeof(Elf64_Dyn) <= s.sh_offset + s.sh_size; at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn d;
        std::memcpy(&d, b.data() + at, sizeof d);
        if (d.d_tag == DT_NEEDED) e.needed.push_back(text(d.d_un.d_val));
        if (d.d_tag == DT_RUNPATH) e.runpath.push_back(text(d.d_un.d_val));
        if (d.d_tag == DT_RPATH) e.rpath.push_back(text(d.d_un.d_val));
      }
    }
    if (!(s.sh_flags & SHF_ALLOC)) continue;
    const std::string_view bytes(b.data() + s.sh_offset, s.sh_size);
    for (const std::string& dir : dirs)
      for (size_t at = bytes.find(dir); at != std::string_view::npos; at = bytes.find(dir, at + 1)) {
        size_t start = bytes.rfind('\0', at);
        start = start == std::string_view::npos ? 0 : start + 1;
        const size_t end = std::min(bytes.find('\0', at), bytes.size());
        e.loaded_paths_below.emplace_back(bytes.substr(start, end - start));
        at = end;
      }
  }
  e.read = true;
  return e;
}

// A source file's name, as a message of where it was raised names it
// (`frame/request.cpp:88`, a sanitizer's report): it leads nowhere.
bool names_a_source_file(const std::string& s) {
  static const std::regex source(".*\\.(cpp|cc|c|h|hpp|inc)(:[0-9]+)?");
  return std::regex_match(s, source);
}

// A folder a test lays an install in, removed once checked (passed or failed).
struct Laid {
  const std::string path;
  ~Laid() { std::error_code ec; fs::remove_all(path, ec); }
};

class InstalledCopy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(make_temp_folder("ips-installed"));
    fs::permissions(*folder_, fs::perms(0755));
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*folder_, ec);
    delete folder_;
    delete install_;
    install_ = nullptr;
  }
  // The suite's install (DESTDIR as a packager makes it), by the first test
  // that checks it, kept for the next ones, under the umask of hardened
  // servers, 077, as every install after it; a test that lays one of its own
  // takes it away first: one install at a time (the sanitized one: 1.1 GB).
  static void suite_installed() {
    if (!install_) {
      fs::create_directory(stage());
      fs::permissions(stage(), fs::perms(0755));
      install_ = new ToolRun(install());
    }
    ASSERT_EQ(install_->code, 0) << install_->out << install_->err;
  }
  static void without_suite_install() {
    std::error_code ec;
    fs::remove_all(stage(), ec);
    delete install_;
    install_ = nullptr;
  }
  static ToolRun install(const std::string& into = stage(), const char* umask = "077",
                         const std::string& prefix = kPrefix) {
    return run(std::string("umask ") + umask + " && DESTDIR=" + sh_quoted(into) + " cmake --install " +
               sh_quoted(build_folder()) + " --prefix " + sh_quoted(prefix));
  }
  static std::string stage() { return *folder_ + "/stage"; }
  // A path of the installed tree, by its name once installed.
  static std::string staged(const std::string& path) { return stage() + path; }

  static std::string* folder_;
  static ToolRun* install_;  // the suite's, while its stage is there
};
std::string* InstalledCopy::folder_ = nullptr;
ToolRun* InstalledCopy::install_ = nullptr;

// The programs, the libraries, every deliverable module, the pages, the
// settings file with the unit's data root and the unit with the install's
// folders; every program, library and module finds the libraries beside
// itself ($ORIGIN), and nothing it loads names the build or the source
// tree (the default modules and pages folders are beside ips-host).
TEST_F(InstalledCopy, HoldsWhatItRunsByAndLeadsNowhereIntoTheBuild) {
  ASSERT_NO_FATAL_FAILURE(suite_installed());
  const std::string prefix = staged(kPrefix);
  std::vector<std::pair<std::string, std::string>> elves;  // file, its RUNPATH
  for (const char* p : {"ips-host", "ips-data"}) elves.emplace_back(prefix + "/" + p, "$ORIGIN/lib");
  for (const std::string& l : kLibraries) elves.emplace_back(prefix + "/lib/" + l, "$ORIGIN");
  std::ifstream areas(build_folder() + "/module-areas.list");
  size_t modules = 0;
  for (std::string name, area; areas >> name >> area; ++modules)
    elves.emplace_back(prefix + "/modules/" + name + ".so", "$ORIGIN/../lib");
  ASSERT_GT(modules, 500u);
  size_t so_files = 0;
  for (const auto& e : fs::directory_iterator(prefix + "/modules")) so_files += e.path().extension() == ".so";
  EXPECT_EQ(so_files, modules) << "the deliverables alone";

  const std::string source = fs::canonical(IPS_SOURCE_DIR).string(), build = build_folder();
  for (const auto& [file, runpath] : elves) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(fs::is_regular_file(file));
    const Elf e = elf_of(file, {source, build});
    ASSERT_TRUE(e.read);
    EXPECT_EQ(e.runpath, std::vector<std::string>{runpath});
    EXPECT_EQ(e.rpath, std::vector<std::string>{});
    for (const std::string& n : e.needed) {
      if (n.rfind("libips", 0) == 0) {
        EXPECT_TRUE(fs::exists(prefix + "/lib/" + n)) << n;
      }
    }
    for (const std::string& s : e.loaded_paths_below) EXPECT_TRUE(names_a_source_file(s)) << s;
  }
  for (const auto& page : fs::recursive_directory_iterator(std::string(IPS_SOURCE_DIR) + "/pages")) {
    if (!page.is_regular_file()) continue;
    const std::string rel = fs::relative(page.path(), std::string(IPS_SOURCE_DIR) + "/pages").string();
    EXPECT_EQ(file_bytes(prefix + "/pages/" + rel), file_bytes(page.path())) << rel;
  }

  const std::string conf = file_bytes(staged(kSettings)), unit_text = file_bytes(staged(kUnit));
  const Unit unit = unit_of(unit_text);
  EXPECT_EQ(unit.value.at("ExecStart"), std::string(kPrefix) + "/ips-host --settings " + kSettings);
  EXPECT_TRUE(has(conf, "\nroot = " + unit.value.at("ReadWritePaths") + "\n")) << conf;
  EXPECT_EQ(unit.value.at("ReadWritePaths"), "/srv/ips/root");
  for (const std::string& text : {conf, unit_text}) EXPECT_FALSE(has(text, source)) << text;
  EXPECT_FALSE(has(install_->err, "CMake Error")) << install_->err;
}

// The files of an install with what each must be: the programs, the
// libraries and the modules (ELF files) 0755, the rest 0644, the folders
// 0755.  "" where they are.
std::string modes_wrong_below(const std::string& top) {
  std::string wrong;
  auto check = [&](const fs::path& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) {
      wrong += p.string() + ": cannot stat\n";
      return;
    }
    unsigned want = 0644;
    if (S_ISDIR(st.st_mode)) {
      want = 0755;
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(p, std::ios::binary);
      char head[4] = {};
      in.read(head, 4);
      if (std::memcmp(head, ELFMAG, 4) == 0) want = 0755;
    } else {
      wrong += p.string() + ": neither a file nor a folder\n";
      return;
    }
    if ((st.st_mode & 07777) != want || st.st_uid != ::geteuid()) {
      char line[64];
      std::snprintf(line, sizeof line, ": mode %04o uid %u, not %04o\n", st.st_mode & 07777, st.st_uid, want);
      wrong += p.string() + line;
    }
  };
  check(top);
  if (fs::is_directory(top))
    for (const auto& e : fs::recursive_directory_iterator(top)) check(e.path());
  return wrong;
}

// Under umask 077 (the suite's install) and under 000 alike, every folder
// and file of the install has its fixed mode, from the prefix's folders up
// (nothing that the service's user cannot read, nothing that another user
// may write), and the service's user runs the installed host on its
// libraries and a module of the tree.  An install over one of the wrong
// modes mends them.
TEST_F(InstalledCopy, HasItsOwnModesWhateverTheUmask) {
  ASSERT_NO_FATAL_FAILURE(suite_installed());
  std::string why;
  const std::optional<OtherUser> user = other_user(&why);
  auto check = [&](const std::string& top) {
    SCOPED_TRACE(top);
    for (const char* d : {"/opt", "/etc", "/etc/systemd", "/etc/systemd/system"}) {
      struct stat st;
      ASSERT_EQ(::stat((top + d).c_str(), &st), 0) << d;
      EXPECT_EQ(st.st_mode & 07777, 0755u) << d;
    }
    EXPECT_EQ(modes_wrong_below(top + kPrefix), "");
    EXPECT_EQ(modes_wrong_below(top + "/etc/ips"), "");
    EXPECT_EQ(modes_wrong_below(top + kUnit), "");
    if (!user) return;
    std::string env = "env -i";
    for (const char* v : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* s = std::getenv(v)) env += " " + sh_quoted(std::string(v) + "=" + s);
    const ToolRun described =
        run("setpriv --reuid=" + std::to_string(user->uid) + " --regid=" + std::to_string(user->gid) +
            " --clear-groups " + env + " " + sh_quoted(top + kPrefix + "/ips-host") + " --describe city-code-lookup");
    EXPECT_EQ(described.code, 0) << described.out << described.err;
    EXPECT_TRUE(has(described.out, "city-code-lookup")) << described.out;
  };
  ASSERT_NO_FATAL_FAILURE(check(stage()));
  without_suite_install();
  const Laid laid{*folder_ + "/stage-000"};
  const std::string& loose = laid.path;
  fs::create_directory(loose);
  fs::permissions(loose, fs::perms(0755));
  const ToolRun made = install(loose, "000");
  ASSERT_EQ(made.code, 0) << made.out << made.err;
  ASSERT_NO_FATAL_FAILURE(check(loose));
  if (!user) GTEST_SKIP() << "the modes checked; not run as another user: " << why;

  // An earlier install's folders and files left as a umask of 077 or 000
  // makes them, then an install over it.
  fs::permissions(loose + kPrefix, fs::perms(0700));
  fs::permissions(loose + kPrefix + "/lib", fs::perms(0777));
  fs::permissions(loose + kPrefix + "/modules", fs::perms(0700));
  fs::permissions(loose + "/etc/ips", fs::perms(0700));
  fs::permissions(loose + kPrefix + "/ips-host", fs::perms(0777));
  const ToolRun again = install(loose, "000");
  ASSERT_EQ(again.code, 0) << again.out << again.err;
  EXPECT_EQ(modes_wrong_below(loose + kPrefix), "");
  EXPECT_EQ(modes_wrong_below(loose + "/etc/ips"), "");
}

// The install gives its modes to the folders it lays alone: a folder of
// another program's below the same /opt and an operator's folder inside
// the prefix (each 0700, with a file) keep their modes and their files, as
// does a folder above the prefix that was there (/opt, 0711), while the
// install's own folders (the prefix and those that hold its files) and the
// ones it made (/etc and those below it, in this DESTDIR) get the
// install's, under umask 077 and 000 alike.
TEST_F(InstalledCopy, LeavesTheFoldersItDidNotMakeAsTheirOwnersSetThem) {
  auto mode_of = [](const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000000u;
  };
  without_suite_install();
  for (const char* umask : {"077", "000"}) {
    SCOPED_TRACE(std::string("umask ") + umask);
    const Laid laid{*folder_ + "/stage-others-" + umask};
    const std::string& top = laid.path;
    const std::string vendor = top + "/opt/othervendor", prefix = top + kPrefix;
    const std::string others = vendor + "/private", keys = prefix + "/site-keys";
    fs::create_directories(others);
    fs::create_directories(keys);
    for (const auto& [folder, mode] : std::vector<std::pair<std::string, unsigned>>{
             {top, 0755}, {top + "/opt", 0711}, {vendor, 0750}, {others, 0700}, {prefix, 0700}, {keys, 0700}})
      fs::permissions(folder, fs::perms(mode));
    for (const std::string& folder : {others, keys}) {
      std::ofstream(folder + "/secret") << "kept: " << folder << "\n";
      fs::permissions(folder + "/secret", fs::perms(0600));
    }
    const ToolRun made = install(top, umask);
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    for (const auto& [path, mode] : std::vector<std::pair<std::string, unsigned>>{
             {top + "/opt", 0711}, {vendor, 0750}, {others, 0700}, {keys, 0700},
             {others + "/secret", 0600}, {keys + "/secret", 0600},
             {prefix, 0755}, {top + "/etc", 0755}, {top + "/etc/systemd", 0755},
             {top + "/etc/systemd/system", 0755}}) {
      EXPECT_EQ(mode_of(path), mode) << path << ": mode " << std::oct << mode_of(path) << ", not " << mode;
    }
    for (const std::string& folder : {others, keys})
      EXPECT_EQ(file_bytes(folder + "/secret"), "kept: " + folder + "\n");
    for (const char* own : {"/lib", "/modules", "/pages", "/ips-host", "/ips-data"})
      EXPECT_EQ(modes_wrong_below(prefix + own), "") << own;
    EXPECT_EQ(modes_wrong_below(top + "/etc/ips"), "");
    EXPECT_EQ(modes_wrong_below(top + kUnit), "");
  }
}

// The group of the stand-in /usr/local: staff, as Debian gives it, where the
// test may give a folder to it (run by root, or by a member); else another
// group of the user's own (a folder's group is set only to a group of its
// owner's, and its setgid bit kept only then); its own group at the least.
gid_t shared_prefix_group() {
  const group* staff = ::getgrnam("staff");
  std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  if (staff && (::geteuid() == 0 || std::find(groups.begin(), groups.end(), staff->gr_gid) != groups.end()))
    return staff->gr_gid;
  for (const gid_t g : groups)
    if (g != ::getegid()) return g;
  return ::getegid();
}

// Below a prefix shared with other software, /usr/local as older Debian
// lays it (the prefix, lib/, bin/ and share/ 2775 root:staff, holding other
// software's files; staff here where the test may give a folder to it,
// else another group of the user's), every folder that was there keeps its
// mode (the setgid bit and the group's write with it), its owner and its
// group, and the other files are left as they were, under umask 077 and
// 000 alike and at an install over that one, which keeps so the folders the
// first one made where they were set otherwise since; the install's files
// are there with their modes, and the folders it made (modules/, pages/)
// have its mode.
TEST_F(InstalledCopy, KeepsTheFoldersOfASharedPrefixAsTheyWere) {
  struct stat st;
  const gid_t shared_gid = shared_prefix_group();
  const std::string prefix = "/usr/local";
  struct Was {
    std::string path;
    unsigned mode;
    uid_t uid;
    gid_t gid;
    std::string bytes;  // a file's; "" for a folder
  };
  without_suite_install();
  for (const char* umask : {"077", "000"}) {
    SCOPED_TRACE(std::string("umask ") + umask);
    const Laid laid{*folder_ + "/stage-usr-local-" + umask};
    const std::string& top = laid.path;
    const std::vector<Was> others = {
        {"/usr", 0755, ::geteuid(), ::getegid(), ""},
        {prefix, 02775, ::geteuid(), shared_gid, ""},
        {prefix + "/lib", 02775, ::geteuid(), shared_gid, ""},
        {prefix + "/bin", 02775, ::geteuid(), shared_gid, ""},
        {prefix + "/share", 02775, ::geteuid(), shared_gid, ""},
        {prefix + "/lib/libother.so.1", 0644, ::geteuid(), shared_gid, "another program's library\n"},
        {prefix + "/bin/other-tool", 0755, ::geteuid(), shared_gid, "#!/bin/sh\necho other\n"},
        {prefix + "/share/other.txt", 0664, ::geteuid(), shared_gid, "another program's data\n"},
    };
    fs::create_directory(top);
    fs::permissions(top, fs::perms(0755));
    for (const Was& w : others) {
      const std::string at = top + w.path;
      if (w.bytes.empty()) {
        fs::create_directory(at);
      } else {
        std::ofstream(at, std::ios::binary) << w.bytes;
      }
      ASSERT_EQ(::chown(at.c_str(), w.uid, w.gid), 0) << at;
      ASSERT_EQ(::chmod(at.c_str(), w.mode), 0) << at;
    }
    std::vector<Was> kept = others;
    for (int n = 1; n <= 2; ++n) {
      SCOPED_TRACE(n == 1 ? "the first install" : "an install over it, its folders made group-writable since");
      const ToolRun made = install(top, umask, prefix);
      ASSERT_EQ(made.code, 0) << made.out << made.err;
      for (const Was& w : kept) {
        const std::string at = top + w.path;
        ASSERT_EQ(::lstat(at.c_str(), &st), 0) << at;
        EXPECT_EQ(st.st_mode & 07777, w.mode) << at << ": mode " << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_uid, w.uid) << at;
        EXPECT_EQ(st.st_gid, w.gid) << at;
        if (!w.bytes.empty()) {
          EXPECT_EQ(file_bytes(at), w.bytes) << at;
        }
      }
      std::vector<std::string> own = {"/ips-host", "/ips-data", "/modules/city-code-lookup.so",
                                      "/pages/FRAMEWORKS/PAGINAS/RECIBIDOS.ASPX"};
      if (n == 1) own.insert(own.end(), {"/modules", "/pages"});  // its folders too, as it made them
      for (const std::string& l : kLibraries) own.push_back("/lib/" + l);
      for (const std::string& o : own) EXPECT_EQ(modes_wrong_below(top + prefix + o), "") << o;
      EXPECT_EQ(modes_wrong_below(top + "/etc/ips"), "");
      // The folders the first install made, there before the second one,
      // set as the shared prefix's others by its group.
      for (const char* f : {"/modules", "/pages", "/pages/FRAMEWORKS"}) {
        const std::string at = top + prefix + f;
        ASSERT_EQ(::chown(at.c_str(), ::geteuid(), shared_gid), 0) << at;
        ASSERT_EQ(::chmod(at.c_str(), 02775), 0) << at;
        kept.push_back({prefix + f, 02775, ::geteuid(), shared_gid, ""});
      }
    }
  }
}

// A prefix that is a link to a folder elsewhere (an operator's /opt/ips ->
// /data/ips, 2755, for a bigger disk), named so or with a trailing slash:
// the folder it leads to keeps its mode (the setgid bit with it), owner and
// group, at the first install and at one over it, under umask 077 and 000
// alike; the link stays the link it was, and the install's files and the
// folders that hold them are there below with the install's modes.
TEST_F(InstalledCopy, KeepsTheFolderALinkOfThePrefixLeadsTo) {
  without_suite_install();
  int tops = 0;
  for (const std::string& prefix : {std::string(kPrefix), std::string(kPrefix) + "/"}) {
    for (const char* umask : {"077", "000"}) {
      SCOPED_TRACE("prefix " + prefix + ", umask " + umask);
      const Laid laid{*folder_ + "/stage-link-" + std::to_string(++tops)};
      const std::string& top = laid.path;
      fs::create_directory(top);
      fs::permissions(top, fs::perms(0755));
      const std::string data = top + "/data/ips", link = top + kPrefix;
      fs::create_directories(data);
      fs::create_directories(top + "/opt");
      fs::permissions(top + "/data", fs::perms(0755));
      fs::permissions(top + "/opt", fs::perms(0755));
      ASSERT_EQ(::chmod(data.c_str(), 02755), 0);
      fs::create_symlink(data, link);
      struct stat was;
      ASSERT_EQ(::lstat(data.c_str(), &was), 0);
      ASSERT_EQ(was.st_mode & 07777, 02755u) << "the setgid bit of a folder of the user's own group";
      for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n == 1 ? "the first install" : "an install over it");
        const ToolRun made = install(top, umask, prefix);
        ASSERT_EQ(made.code, 0) << made.out << made.err;
        struct stat st;
        ASSERT_EQ(::lstat(data.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 02755u) << data << ": mode " << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_uid, was.st_uid);
        EXPECT_EQ(st.st_gid, was.st_gid);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), data);
        for (const char* own : {"/lib", "/modules", "/pages", "/ips-host", "/ips-data"})
          EXPECT_EQ(modes_wrong_below(data + own), "") << own;
        EXPECT_EQ(modes_wrong_below(top + "/etc/ips"), "");
      }
    }
  }
}

// No RUNPATH of a program, a library or a module holds an empty element
// (the dynamic linker takes it as the folder the program was started in)
// or a relative one: each is absolute or starts at the file's own folder
// ($ORIGIN).  The build folders' (the programs the tests run, and this
// test program's) and the install's.
TEST_F(InstalledCopy, NoRunpathLeadsToTheFolderAProgramIsStartedIn) {
  ASSERT_NO_FATAL_FAILURE(suite_installed());
  auto elements_wrong = [](const std::vector<std::string>& paths) {
    std::string wrong;
    for (const std::string& p : paths) {
      size_t from = 0;
      for (size_t end;; from = end + 1) {
        end = std::min(p.find(':', from), p.size());
        const std::string e = p.substr(from, end - from);
        const bool anchored = (!e.empty() && e[0] == '/') || e == "$ORIGIN" || e.rfind("$ORIGIN/", 0) == 0 ||
                              e == "${ORIGIN}" || e.rfind("${ORIGIN}/", 0) == 0;
        if (!anchored) wrong += " [" + e + "]";
        if (end == p.size()) break;
      }
    }
    return wrong;
  };
  std::vector<std::string> folders;
  for (const std::string& build : {build_folder(), fs::canonical(IPS_HOST_BIN).parent_path().string()})
    for (const char* sub : {"", "/modules", "/test-modules", "/test-preload"})
      if (fs::is_directory(build + sub)) folders.push_back(build + sub);
  folders.push_back(staged(kPrefix));
  folders.push_back(staged(kPrefix) + "/lib");
  folders.push_back(staged(kPrefix) + "/modules");
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  size_t read = 0;
  for (const std::string& folder : folders)
    for (const auto& f : fs::directory_iterator(folder)) {
      if (!f.is_regular_file() || f.is_symlink()) continue;
      std::ifstream in(f.path(), std::ios::binary);
      char head[4] = {};
      if (!in.read(head, 4) || std::memcmp(head, ELFMAG, 4) != 0) continue;
      const Elf e = elf_of(f.path().string(), {});
      ASSERT_TRUE(e.read) << f.path();
      ++read;
      EXPECT_EQ(elements_wrong(e.runpath), "") << f.path() << ": RUNPATH " << ::testing::PrintToString(e.runpath);
      EXPECT_EQ(elements_wrong(e.rpath), "") << f.path() << ": RPATH " << ::testing::PrintToString(e.rpath);
    }
  EXPECT_GT(read, 1000u) << "the programs and modules of the build and of the install";
  // In the build folder, the programs, the libraries and the modules find
  // the libraries there, by its absolute name (a module linked into another
  // folder by a symbolic link finds them too).
  const std::string build = build_folder();
  for (const std::string& built : {build + "/ips-host", build + "/ips-data", build + "/libipsplatform.so",
                                   build + "/libipsvouchers.so", build + "/modules/city-code-lookup.so"}) {
    const Elf e = elf_of(built, {});
    ASSERT_EQ(e.runpath.size(), 1u) << built;
    std::istringstream elements(e.runpath[0]);
    for (std::string element; std::getline(elements, element, ':');) EXPECT_EQ(element, build) << built;
  }
}

// The unit as the operator's guide shows it is the example unit, setting
// for setting.
TEST(ExampleUnit, IsTheOneTheGuideShows) {
  std::vector<std::string> unit, shown;
  std::istringstream script(file_bytes(std::string(IPS_SOURCE_DIR) + "/scripts/ips-host.service"));
  for (std::string line; std::getline(script, line);)
    if (!line.empty() && line[0] != '#') unit.push_back(line);
  const std::string guide = file_bytes(std::string(IPS_SOURCE_DIR) + "/docs/operations.md");
  const size_t at = guide.find("The unit:\n\n    [Unit]\n");
  ASSERT_NE(at, std::string::npos);
  std::istringstream block(guide.substr(at + 11));
  for (std::string line; std::getline(block, line) && (line.empty() || line.rfind("    ", 0) == 0);)
    if (!line.empty()) shown.push_back(line.substr(4));
  EXPECT_EQ(shown, unit);
}

// The example unit starts the host again, after a pause, where a later
// start mends what ended it, by the host's exit statuses (ips-host --help):
// a crash, 4 (the address not up yet), 6 (a failed flush: the next start
// reads what the disk holds) and 8 (another program held the store past
// busy-wait-ms while the start opened it); never where the next start
// would end the same (1 a stop not clean, 2 the settings, 3 the root
// another program's, 5 a root not served, 126, 127 and 203 an install not
// whole: 203 is systemd's own status for a program it cannot run or find,
// the host never reached) or where a stop was asked for (0, and 7 during
// the start, which are successes).
TEST(ExampleUnit, RestartsAfterWhatALaterStartMends) {
  const Unit unit = unit_of(file_bytes(std::string(IPS_SOURCE_DIR) + "/scripts/ips-host.service"));
  ASSERT_TRUE(unit.value.count("RestartSec"));
  EXPECT_GT(std::stoi(unit.value.at("RestartSec")), 0);
  const std::set<int> success = statuses_of(unit, "SuccessExitStatus");
  for (const auto& [status, restarted, a_success] :
       std::vector<std::tuple<int, bool, bool>>{{0, false, true},    {1, false, false},  {2, false, false},
                                                {3, false, false},   {4, true, false},   {5, false, false},
                                                {6, true, false},    {7, false, true},   {8, true, false},
                                                {126, false, false}, {127, false, false}, {203, false, false}}) {
    SCOPED_TRACE("status " + std::to_string(status));
    EXPECT_EQ(restarts_after(unit, status), restarted);
    EXPECT_EQ(status == 0 || success.count(status) > 0, a_success);
  }
}

// A second install keeps the operator's settings file as it stands, this
// build's example beside it, and replaces the unit, saying that systemd
// must read it again to put it in force; an install that finds the unit
// as it would make it says nothing of it.
TEST_F(InstalledCopy, ASecondInstallKeepsTheOperatorsSettingsFile) {
  ASSERT_NO_FATAL_FAILURE(suite_installed());
  const std::string settings = staged(kSettings), unit = staged(kUnit);
  const std::string fresh = file_bytes(settings), fresh_unit = file_bytes(unit);
  const std::string edited = fresh + "threads = 4\n";
  std::ofstream(settings, std::ios::binary | std::ios::trunc) << edited;
  std::ofstream(unit, std::ios::binary | std::ios::app) << "# changed here\n";
  const ToolRun again = install();
  EXPECT_EQ(again.code, 0) << again.out << again.err;
  EXPECT_EQ(file_bytes(settings), edited);
  EXPECT_EQ(file_bytes(settings + ".dist"), fresh);
  EXPECT_TRUE(has(again.out, "Kept: " + settings)) << again.out;
  EXPECT_EQ(file_bytes(unit), fresh_unit);
  const std::string reload = "The unit " + unit + " changed: put it in force with `systemctl daemon-reload`, then "
                             "`systemctl restart ips-host`.";
  EXPECT_TRUE(has(again.err, reload)) << again.err;
  const ToolRun same = install();
  EXPECT_EQ(same.code, 0) << same.out << same.err;
  EXPECT_FALSE(has(same.out + same.err, "daemon-reload")) << same.out << same.err;
  // As the suite found it.
  std::ofstream(settings, std::ios::binary | std::ios::trunc) << fresh;
  fs::remove(settings + ".dist");
}

// The installed copy, at /opt/ips, /etc/ips and /srv/ips/root of a mount
// namespace of its own, where the build and the source tree are hidden
// under empty folders, served as the unit serves it, each of its settings
// made by the kernel's own means: User=, Group= and NoNewPrivileges= by
// setpriv (the service's user is uid 65534), LimitNOFILE= by prlimit,
// ProtectSystem=strict with ReadWritePaths= by every mount remounted read
// only (/proc, /sys and /dev left as they are) but the data root,
// ProtectHome= by empty mode-000 tmpfs over /home, /root and /run/user,
// PrivateTmp= by fresh tmpfs on /tmp and /var/tmp, UMask= by the shell's
// umask, Environment= (the time zone) and a clean environment by env -i.
// The other sandboxing settings are systemd's alone and are not made here.
// The settings file is the installed one; the environment gives the one
// setting more a test needs, a free port (IPS_LISTEN).  The installed
// ips-data lays the demo as that user; the host's first line names the
// unit's zone; a lookup and a save are answered, ips-data lists the root
// beside the host, and the host stops cleanly.  The sanitizer pass passes its
// sanitizer options on (its programs take the sanitizer's runtime from the
// system, as the plain build takes libstdc++).
TEST_F(InstalledCopy, ServesAsTheServiceUserUnderTheUnitsSettingsWithTheBuildOutOfReach) {
  ASSERT_NO_FATAL_FAILURE(suite_installed());
  std::string why;
  const std::optional<OtherUser> user = other_user(&why);
  if (!user) GTEST_SKIP() << why;
  if (run("unshare -m sh -c 'mount -t tmpfs none /tmp && mkdir /tmp/u /tmp/w && mount -t overlay overlay -o "
          "lowerdir=/etc,upperdir=/tmp/u,workdir=/tmp/w /etc && setpriv --help && prlimit --help && nsenter --help'")
          .code != 0)
    GTEST_SKIP() << "no mount namespace with a tmpfs and an overlay of /etc of its own here, or no setpriv, prlimit "
                    "or nsenter";
  const Unit unit = unit_of(file_bytes(staged(kUnit)));
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"User", "ips"}, {"Group", "ips"}, {"NoNewPrivileges", "yes"}, {"ProtectSystem", "strict"},
           {"ProtectHome", "yes"}, {"PrivateTmp", "yes"}, {"ReadWritePaths", "/srv/ips/root"}, {"UMask", "0077"}})
    ASSERT_EQ(unit.value.count(name) ? unit.value.at(name) : "(none)", value) << name << ": emulated as it was";
  ASSERT_TRUE(unit.value.count("LimitNOFILE") && unit.value.count("ExecStart"));
  EXPECT_TRUE(std::find(unit.environment.begin(), unit.environment.end(), "TZ=America/Bogota") !=
              unit.environment.end());

  // /srv/ips/root made as the docs make it: the service user's, empty; and
  // /etc/ips laid over the machine's /etc (an overlay of the namespace's).
  const Laid srv_laid{*folder_ + "/srv"}, upper_laid{*folder_ + "/etc-upper"}, work_laid{*folder_ + "/etc-work"};
  const std::string root = srv_laid.path + "/ips/root";
  fs::create_directories(root);
  ASSERT_EQ(::chown(root.c_str(), user->uid, user->gid), 0);
  const std::string &upper = upper_laid.path, &work = work_laid.path;
  fs::create_directories(upper);
  fs::create_directories(work);
  fs::copy(staged("/etc/ips"), upper + "/ips", fs::copy_options::recursive);
  // The build and the source tree (and this test program's build), hidden.
  std::vector<std::string> hidden;
  for (const std::string& d :
       {fs::canonical(IPS_SOURCE_DIR).string(), build_folder(), fs::canonical(IPS_HOST_BIN).parent_path().string()})
    hidden.push_back(d);
  std::sort(hidden.begin(), hidden.end());
  std::string hide;
  for (size_t i = 0; i < hidden.size(); ++i) {
    bool below = false;
    for (size_t j = 0; j < i; ++j) below = below || hidden[i] == hidden[j] || hidden[i].rfind(hidden[j] + "/", 0) == 0;
    // (one below /opt or /srv is hidden already)
    if (!below) hide += "[ ! -d " + sh_quoted(hidden[i]) + " ] || mount -t tmpfs -o mode=000 tmpfs " + sh_quoted(hidden[i]) + "\n";
  }
  std::string env = "env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin HOME=/ LANG=C.UTF-8";
  for (const std::string& e : unit.environment) env += " " + sh_quoted(e);
  for (const char* v : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* s = std::getenv(v)) env += " " + sh_quoted(std::string(v) + "=" + s);
  const std::string as_user = "setpriv --reuid=" + std::to_string(user->uid) + " --regid=" +
                              std::to_string(user->gid) + " --clear-groups --no-new-privs ";
  const std::string data = std::string(kPrefix) + "/ips-data --root " + unit.value.at("ReadWritePaths");
  // LimitNOFILE=, or the hard limit of a machine that does not let this
  // process raise it (a container without CAP_SYS_RESOURCE), said so.
  std::string nofile = unit.value.at("LimitNOFILE");
  if (run("prlimit --nofile=" + nofile + ":" + nofile + " true").code != 0) {
    rlimit lim{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &lim), 0);
    std::printf("LimitNOFILE=%s emulated as %llu, the hard limit this test may give\n", nofile.c_str(),
                static_cast<unsigned long long>(lim.rlim_max));
    nofile = std::to_string(lim.rlim_max);
  }
  const std::string script =
      "set -e\n"
      "mount -t tmpfs -o mode=755 tmpfs /opt && mkdir /opt/ips && mount --bind " + sh_quoted(staged(kPrefix)) +
      " /opt/ips\n"
      "mount -t overlay overlay -o lowerdir=/etc,upperdir=" + upper + ",workdir=" + work + " /etc\n"
      "mount --bind " + sh_quoted(srv_laid.path) + " /srv\n" + hide +
      // ProtectSystem=strict, ReadWritePaths=: every mount that its path
      // still reaches (the mount of an open of the path, its mnt_id, is
      // the one listed); a mount that the covering of /srv, /opt or /etc
      // hid (a chroot's below /srv, a container's /etc/hosts) is out of
      // reach already, and its path may be gone or lead elsewhere.
      "awk '{print $1, $5}' /proc/self/mountinfo | while read -r id m; do\n"
      "  case $m in /proc|/proc/*|/sys|/sys/*|/dev|/dev/*) continue ;; esac\n"
      "  at=$(sed -n 's/^mnt_id:[[:space:]]*//p' /proc/self/fdinfo/3 2>/dev/null 3< \"$m\") || true\n"
      "  [ \"$at\" != \"$id\" ] || mount -o remount,bind,ro \"$m\"\n"
      "done\n"
      "mount --bind /srv/ips/root /srv/ips/root && mount -o remount,bind,rw /srv/ips/root\n"
      // ProtectHome=yes, PrivateTmp=yes
      "for d in /home /root /run/user; do [ ! -d $d ] || mount -t tmpfs -o mode=000 tmpfs $d; done\n"
      "mount -t tmpfs -o mode=1777 tmpfs /tmp && mount -t tmpfs -o mode=1777 tmpfs /var/tmp\n"
      // What the remounts made read only, where a write would land in the
      // test's folder.
      "for d in /etc /srv /opt/ips; do ! touch $d/.ips-probe 2>/dev/null || { echo $d is not read only >&2; exit 91; }; done\n"
      "cd /\n"
      // UMask=
      "umask " + unit.value.at("UMask") + "\n" +
      as_user + env + " " + data + " demo >&2 || exit 90\n"
      "echo namespace ready >&2\n"
      "exec prlimit --nofile=" + nofile + ":" + nofile + " " + as_user +
      env + " IPS_LISTEN=127.0.0.1:0 " + unit.value.at("ExecStart") + "\n";

  const std::string log = *folder_ + "/host.log";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // unshare makes the namespace and runs the shell in this process, which
    // ends as the host: the host's pid is this one.
    if (!std::freopen(log.c_str(), "w", stderr) || !std::freopen("/dev/null", "r", stdin)) _exit(127);
    ::dup2(2, 1);
    ::execlp("unshare", "unshare", "-m", "--propagation", "private", "sh", "-c", script.c_str(), nullptr);
    _exit(127);
  }
  // Its port, once it listens (the demo first: a few seconds, more under
  // the sanitizers); whether it ended before.
  const std::string marker = "ips-host listening on 127.0.0.1:";
  int status = 0;
  bool ended = false;
  uint16_t port = 0;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
       !port && std::chrono::steady_clock::now() < until;) {
    const std::string text = file_bytes(log);
    if (const size_t at = text.find(marker); at != std::string::npos && text.find('\n', at) != std::string::npos)
      port = static_cast<uint16_t>(std::stoi(text.substr(at + marker.size())));
    else if (::waitpid(pid, &status, WNOHANG) == pid) ended = true;
    if (ended) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!port) {
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    FAIL() << "the installed host did not come up (status " << status << "):\n" << file_bytes(log);
  }

  std::string text = file_bytes(log);
  EXPECT_TRUE(has(text, ": data root /srv/ips/root; modules /opt/ips/modules (the default); pages /opt/ips/pages "
                        "(the default); settings /etc/ips/ips-host.conf; records dated in America/Bogota (TZ), "
                        "UTC-05:00 now\n"))
      << text;
  HttpConnection http(port);
  auto post = [&](const std::string& module, const std::string& d) {
    return http.request("POST", "/" + module, url_encode(Fields{{"datosh", d}}),
                        {{"Content-Type", "application/x-www-form-urlencoded"}});
  };
  Response r = post("city-code-lookup", datosh({kSession, kCompany, "01", "11001", "0000"}));
  EXPECT_EQ(r.status, 200) << r.error;
  EXPECT_EQ(r.body.substr(0, 16), "00|BOGOTA       ") << r.body;
  const std::string group = datosh({kSession, kCompany, "01", "7", "81", "SERVICIOS DE AMBULANCIA", "80", "200",
                                    "28150501"});
  ErrorPage saved = error_page(post("service-group-save", group).body);
  EXPECT_EQ(saved.statuscode, "00") << saved.datosrecibidos;
  EXPECT_EQ(saved.datosrecibidos, "Proceso terminado!");
  // Stored: a second create of the group is refused.
  EXPECT_EQ(error_page(post("service-group-save", group).body).statuscode, "KQ-1");
  // The installed ips-data beside the host, in its namespace, as its user.
  const ToolRun listed = run("nsenter -t " + std::to_string(pid) + " -m -- " + as_user + env + " " + data + " list");
  EXPECT_EQ(listed.code, 0) << listed.out << listed.err;
  EXPECT_TRUE(has(listed.out, "KQ-GRUPOSER.DAT")) << listed.out;
  http.close();

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  text = file_bytes(log);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << text;
  EXPECT_TRUE(has(text, "ips-host: stopped\n")) << text;
  std::printf("%s", text.c_str());
  EXPECT_EQ(not_owned_by(root, user->uid, user->gid), std::vector<std::string>{});
}

}  // namespace
}  // namespace ips::test
