// Changes made by ips-data beside a host that serves the root, each seen by
// the host's next request, the answers it kept before among them: made by
// another user of the service's group, the root named by a relative path,
// through a symbolic link or with "..", from another mount namespace with a
// /dev/shm of its own, after the root's change stamps were removed or
// replaced.  A program that could not move the words the
// host goes by (stamps it may not write, or gone while the host holds the
// root) refuses to write, says why, and changes nothing.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/files/file_stamps.h"
#include "platform/files/root_store.h"
#include "tests/e2e/demo_support.h"
#include "tests/e2e/joined_threads_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/held_tool_support.h"
#include "tests/e2e/loop_disk_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/loop_disk_support.h"
#include "tests/e2e/other_user_support.h"
#include "tests/e2e/small_tmpfs_support.h"

extern char** environ;

namespace ips::test {
namespace {

namespace fs = std::filesystem;

const std::string kCities = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";
const std::string kCitiesAway = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD-OLD.DAT'";

// `command` run by the shell (its IPS_ settings left out of the
// environment: the tests' own), its input `input`: its exit code and what it
// wrote.
ToolRun run(const std::string& command, const std::string& input = "") {
  const std::string dir = make_temp_folder("ips-beside-run");
  std::ofstream(dir + "/in", std::ios::binary) << input;
  std::string unset;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "IPS_", 4) == 0) unset += "unset " + std::string(*e).substr(0, std::string(*e).find('=')) + "; ";
  const int st = std::system((unset + "( " + command + " ) > " + dir + "/out 2> " + dir + "/err < " + dir + "/in").c_str());
  ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(dir + "/out"), file_bytes(dir + "/err")};
  fs::remove_all(dir);
  return r;
}

// The name as a command line gives it (the constants are in quotes already).
const std::string& quoted(const std::string& name) { return name; }

// The service's user and group, and an operator's account of that group.
constexpr uid_t kService = 65534;
constexpr gid_t kServiceGroup = 65534;
constexpr uid_t kOperator = 64999;

// The demo root served by a host of one thread (every request on the
// connection that kept the answers before), as `uid` when given.
struct Served {
  explicit Served(int64_t uid = -1, int64_t gid = -1, bool group_writable = false) {
    EXPECT_EQ(host.stop(), 0) << host.log();
    copy_demo(host.root());
    if (uid >= 0) {
      give(host.root(), static_cast<uid_t>(uid), static_cast<gid_t>(gid), group_writable);
      fs::permissions(host.folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
      host.set_user(uid, gid);
    }
    host.set_settings({{"threads", "1"}});
    host.restart();
    bogota = city("11001");
    absent = city("08001");
  }
  static void give(const std::string& root, uid_t uid, gid_t gid, bool group_writable) {
    auto one = [&](const fs::path& p) {
      EXPECT_EQ(::lchown(p.c_str(), uid, gid), 0) << p;
      if (group_writable && !fs::is_symlink(p)) fs::permissions(p, fs::perms::group_write, fs::perm_options::add);
    };
    one(root);
    for (const auto& e : fs::recursive_directory_iterator(root)) one(e.path());
  }
  std::string city(const char* code) {
    return host.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", code, "0000"})}}).body;
  }
  // The answers asked again, so that the host answers them from what it kept.
  void ask_again() {
    for (int i = 0; i < 2; ++i) {
      city("11001");
      city("08001");
    }
  }
  Host host;
  std::string bogota, absent;
};

// ips-data run after `who` (a prefix of the command: a folder to run in)
// with the root as `root`; as the operator's account when `as_operator`,
// the copy of the program that account reaches (`program`).
struct Tool {
  std::string who, root;
  bool as_operator = false;
  std::string program = data_program();
  ToolRun operator()(const std::string& args, const std::string& input = "") const {
    const std::string command = who + shell_word(program) + " --root " + root + " " + args;
    return as_operator ? run_as_user(kOperator, kOperator, {kServiceGroup}, command, input) : run(command, input);
  }
};

// ips-data as the operator's account, a member of the service's group:
// the programs that account reaches wherever the checkout lies, or none
// (*why says why: the test skips).
std::optional<Tool> operators_tool(const std::string& root, std::string* why) {
  const std::optional<ProgramsForUser> programs = programs_for_user(kOperator, kOperator, {kServiceGroup}, why);
  if (!programs) return std::nullopt;
  return Tool{"", root, true, programs->data};
}

// Each change ips-data makes, seen by the host's next request: a city
// loaded, the file renamed away and back, removed, and made anew empty.
void expect_each_change_seen(Served& s, const Tool& tool) {
  ASSERT_EQ(s.bogota, "00|BOGOTA              |S");
  ASSERT_NE(s.absent.substr(0, 3), "00|") << s.absent;
  s.ask_again();

  ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("08001").substr(0, 16), "00|BARRANQUILLA ") << "a city loaded";
  EXPECT_EQ(s.city("11001"), s.bogota);
  s.ask_again();

  r = tool("rename " + quoted(kCities) + " " + quoted(kCitiesAway));
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  const std::string gone = s.city("11001");
  EXPECT_NE(gone.substr(0, 3), "00|") << "the file renamed away";
  EXPECT_NE(gone, s.absent) << "no file under the old name, where one without the city was";
  s.ask_again();

  r = tool("rename " + quoted(kCitiesAway) + " " + quoted(kCities));
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("11001"), s.bogota) << "the file renamed back";
  EXPECT_EQ(s.city("08001").substr(0, 16), "00|BARRANQUILLA ");
  s.ask_again();

  r = tool("remove " + quoted(kCities));
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("11001"), gone) << "the file removed";
  EXPECT_EQ(s.city("08001"), gone);
  s.ask_again();

  r = tool("create " + quoted(kCities) + " ARCHIVO-CIUDAD");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("11001"), s.absent) << "the file made anew, empty";
  EXPECT_EQ(s.city("08001"), s.absent);
}

// The records of the cities' file as the store holds them.
std::string dumped(const Tool& tool) {
  const ToolRun r = tool("dump " + quoted(kCities) + " ARCHIVO-CIUDAD");
  EXPECT_EQ(r.code, 0) << r.err;
  return r.out;
}

TEST(ChangesBesideTheHost, ByAnotherUserOfTheServicesGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "the tests do not run as root: no other user to run the tool as";
  Served s(kService, kServiceGroup, /*group_writable=*/true);
  std::string why;
  const std::optional<Tool> tool = operators_tool(s.host.root(), &why);
  if (!tool) GTEST_SKIP() << why;
  expect_each_change_seen(s, *tool);
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

TEST(ChangesBesideTheHost, WithTheRootNamedAnotherWay) {
  const struct Case {
    const char* what;
    std::function<Tool(const Host&)> tool;
  } cases[] = {
      {"a relative path",
       [](const Host& h) {
         const fs::path root(h.root());
         return Tool{"cd " + root.parent_path().parent_path().string() + " && ",
                     (root.parent_path().filename() / root.filename()).string()};
       }},
      {"a symbolic link",
       [](const Host& h) {
         const std::string link = h.folder() + "/link-to-root";
         fs::create_directory_symlink(h.root(), link);
         return Tool{"", link};
       }},
      {"a path with ..",
       [](const Host& h) {
         const fs::path root(h.root());
         return Tool{"", (root / ".." / root.filename()).string()};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Served s;
    expect_each_change_seen(s, c.tool(s.host));
    EXPECT_EQ(s.host.stop(), 0) << s.host.log();
  }
}

TEST(ChangesBesideTheHost, FromAMountNamespaceWithADevShmOfItsOwn) {
  if (run("unshare -m sh -c \"mount -t tmpfs none /dev/shm\"").code != 0)
    GTEST_SKIP() << "unshare -m with a tmpfs of its own on /dev/shm is not allowed here";
  Served s;
  // The root bound to a folder outside /dev/shm (the host's may lie there),
  // and a /dev/shm of the namespace's own over the machine's.
  char place[] = "/tmp/ips-other-ns-XXXXXX";
  ASSERT_NE(::mkdtemp(place), nullptr);
  const std::string inside =
      "mount --bind " + shell_word(s.host.root()) + " " + place + " && mount -t tmpfs none /dev/shm && ";
  struct InNamespace {
    std::string inside;
    std::string place;
    ToolRun operator()(const std::string& args, const std::string& input = "") const {
      return run(
          "unshare -m sh -c " + shell_word(inside + shell_word(data_program()) + " --root " + place + " " + args),
          input);
    }
  };
  const InNamespace tool{inside, place};
  ASSERT_EQ(s.bogota, "00|BOGOTA              |S");
  s.ask_again();
  ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("08001").substr(0, 16), "00|BARRANQUILLA ") << "a city loaded from the other namespace";
  s.ask_again();
  r = tool("remove " + quoted(kCities));
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(s.city("11001").substr(0, 3), "00|") << "the file removed from the other namespace";
  r = tool("create " + quoted(kCities) + " ARCHIVO-CIUDAD");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("11001"), s.absent) << "the file made anew from the other namespace";
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
  ::rmdir(place);
}

// A /dev/shm with little room left, as a container's filled by another
// program: the host starts and serves, and the tool beside it writes, each
// without the user's table (nothing of what the system tells of a file
// used again) where there is no room for it.
TEST(ChangesBesideTheHost, WithADevShmOfLittleRoomLeft) {
  if (run("unshare -m sh -c \"mount -t tmpfs none /dev/shm\"").code != 0)
    GTEST_SKIP() << "unshare -m with a tmpfs of its own on /dev/shm is not allowed here";
  for (const uint64_t left : {uint64_t{0}, uint64_t{8192}, uint64_t{2} << 20}) {
    SCOPED_TRACE(left);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A mount namespace of its own, the test's folders outside /dev/shm;
      // the root laid, then a /dev/shm of 4 MB with `left` bytes free put
      // over the machine's, and the host started again there.  Whatever
      // happens, the child ends here.
      int code = 1;
      try {
        char tmp[] = "/tmp/ips-small-shm-XXXXXX";
        if (!::mkdtemp(tmp) || ::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
          _exit(3);
        ::setenv("TMPDIR", tmp, 1);
        bool ok = false;
        {
          Served s;
          ok = s.host.stop() == 0;
          if (::mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=4m") != 0) _exit(3);
          const int fd = ::open("/dev/shm/ballast", O_RDWR | O_CREAT, 0600);
          struct statvfs v {};
          if (fd < 0 || ::statvfs("/dev/shm", &v) != 0) _exit(3);
          const uint64_t free = static_cast<uint64_t>(v.f_bavail) * v.f_frsize;
          if (free > left && ::posix_fallocate(fd, 0, static_cast<off_t>(free - left)) != 0) _exit(3);
          ::close(fd);
          s.host.restart();
          const Tool tool{"", s.host.root()};
          const ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
          ok = ok && s.city("11001") == s.bogota && r.code == 0 &&
               s.city("08001").substr(0, 16) == "00|BARRANQUILLA " && s.city("11001") == s.bogota;
          if (!ok) std::fprintf(stderr, "%s%s\n%s\n", r.out.c_str(), r.err.c_str(), s.host.log().c_str());
          ok = s.host.stop() == 0 && ok;
        }
        fs::remove_all(tmp);
        code = ok && !::testing::Test::HasFailure() ? 0 : 1;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
      _exit(code);
    }
    int ws = 0;
    ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
    ASSERT_TRUE(WIFEXITED(ws)) << "ended by a signal: " << ws;
    if (WEXITSTATUS(ws) == 3) GTEST_SKIP() << "no /dev/shm of the test's own with little room";
    EXPECT_EQ(WEXITSTATUS(ws), 0);
  }
}

// A disk with no room left: stamps of an earlier build (a sparse file,
// pages that never had room) are not mapped and stamps to be made anew are
// not made, so that no program touches a page without disk behind it: the
// host serves keeping nothing, a save is answered as on any full disk, the
// tool refuses saying there is no room; with room again, all as before.
TEST(ChangesBesideTheHost, OnAFullDiskStampsWithoutRoomAreNeverTouched) {
  Served s;
  const Tool tool{"", s.host.root()};
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  ASSERT_EQ(s.host.stop(), 0);
  RootOnSmallDisk disk(s.host.root());
  std::string why;
  if (!disk.mount(&why)) GTEST_SKIP() << "no tmpfs can be mounted here (" << why << ")";
  // As an earlier build made them: the layout's first word, the rest holes.
  const std::string whole = file_bytes(stamps);
  ASSERT_EQ(::unlink(stamps.c_str()), 0);
  {
    const int fd = ::open(stamps.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(whole.size())), 0);
    ASSERT_EQ(::pwrite(fd, whole.data(), 8, 0), 8);
    ::close(fd);
  }
  // Room for the store's journal and shared index to open, not for the
  // stamps' pages; then none at all.
  ASSERT_TRUE(disk.fill(96 << 10));
  s.host.restart();
  ASSERT_TRUE(disk.fill());
  EXPECT_EQ(s.city("11001"), s.bogota) << s.host.log();
  EXPECT_EQ(s.city("11001"), s.bogota);
  ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("no room"), std::string::npos) << r.err;
  EXPECT_EQ(s.city("08001"), s.absent);

  // Stamps removed while the disk is full: none can be made.
  ASSERT_EQ(::unlink(stamps.c_str()), 0);
  EXPECT_EQ(s.city("11001"), s.bogota);
  EXPECT_FALSE(fs::exists(stamps));
  // The log is written by a thread of the host's own: waited for.
  EXPECT_TRUE(s.host.wait_for_log("no room")) << s.host.log();

  disk.give_room();
  // The host makes them again at a request a second or so later (its tries
  // at most once a second), a minute at most however busy the machine is;
  // then the tool's change goes through and is answered.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fs::exists(stamps) && std::chrono::steady_clock::now() < until) {
    s.city("11001");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(stamps));
  r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("08001").substr(0, 16), "00|BARRANQUILLA ");
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

// Whether the file at `path` has a hole among its bytes.
bool has_hole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool hole = ::fstat(fd, &st) == 0 && ::lseek(fd, 0, SEEK_HOLE) < st.st_size;
  ::close(fd);
  return hole;
}

// The root's stamps made as an earlier build made them: the layout's first
// word, the rest holes; false where the file system fills the holes, or
// gives them room (fallocate), which would not show the case.
bool earlier_builds_stamps(const std::string& stamps) {
  const std::string whole = file_bytes(stamps);
  if (whole.size() < 8 || ::unlink(stamps.c_str()) != 0) return false;
  const int fd = ::open(stamps.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(whole.size())) == 0 && ::pwrite(fd, whole.data(), 8, 0) == 8 &&
            ::lseek(fd, 0, SEEK_HOLE) < static_cast<off_t>(whole.size());
  if (ok && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(whole.size())) == 0) ok = false;
  ::close(fd);
  return ok;
}

// A root on ext2, whose file system has no fallocate, holding the sparse
// stamps of an earlier build: the first program to open the store (the
// tool with no host, the host at its start) makes them anew whole in their
// place, as missing ones, so that the tool's load is made and the host
// keeps what it reads and sees the tool's change.
TEST(ChangesBesideTheHost, AnEarlierBuildsSparseStampsOnExt2AreMadeAnewWhole) {
  Served s;
  const Tool tool{"", s.host.root()};
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  ASSERT_EQ(s.host.stop(), 0);
  RootOnLoopDisk disk(s.host.root());
  std::string why;
  if (!disk.mount("ext2", &why)) GTEST_SKIP() << "no ext2 loop disk here (" << why << ")";
  if (!earlier_builds_stamps(stamps)) GTEST_SKIP() << "this ext2 gives holes their room";
  const std::string head = file_bytes(stamps).substr(0, 8);

  // No host: the tool makes them anew and loads.
  ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_FALSE(has_hole(stamps));
  EXPECT_EQ(file_bytes(stamps).substr(0, 8), head);

  // The host at its start, and the tool's change beside it seen.
  ASSERT_TRUE(earlier_builds_stamps(stamps));
  s.host.restart();
  EXPECT_FALSE(has_hole(stamps));
  EXPECT_EQ(s.city("08001").substr(0, 16), "00|BARRANQUILLA ") << s.host.log();
  // Asked twice: the second answer is the one the host kept.
  for (int i = 0; i < 2; ++i) EXPECT_NE(s.city("13001").substr(0, 13), "00|CARTAGENA ");
  r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "13001   CARTAGENA\n");
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("13001").substr(0, 13), "00|CARTAGENA ") << s.host.log();
  EXPECT_EQ(s.city("11001"), s.bogota);
  EXPECT_EQ(s.host.log().find("cannot be mapped"), std::string::npos) << s.host.log();
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

// The change stamps of another root, which the tool makes anew.
std::string another_roots_stamps() {
  const std::string other = make_temp_folder("ips-other-root");
  const ToolRun r =
      run(shell_word(data_program()) + " --root " + other + " create " + quoted(kCities) + " ARCHIVO-CIUDAD");
  EXPECT_EQ(r.code, 0) << r.err;
  std::string bytes = file_bytes(other + "/" + files::kStampsFile);
  fs::remove_all(other);
  return bytes;
}

// The host of `s` started again with `threads` worker threads.
void with_threads(Served& s, int threads) {
  EXPECT_EQ(s.host.stop(), 0);
  s.host.set_settings({{"threads", std::to_string(threads)}});
  s.host.restart();
}

// Writes `bytes` over the file at `path` in place, as cp does: emptied
// first, then written, its identity kept.
void write_in_place(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The root's change stamps removed, replaced, cut short or written over
// while the host serves, its answers kept: the host maps stamps anew at its
// next look (its next request, or a tenth of a second with none), the
// tool's change waits for those, the host's next request answers it, and
// the host goes on.
TEST(ChangesBesideTheHost, StampsRemovedReplacedOrDamagedAreMendedAndNeverStale) {
  Served s;
  const Tool tool{"", s.host.root()};
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  ASSERT_TRUE(fs::exists(stamps)) << "the host made the root's stamps";
  const std::string earlier = file_bytes(stamps);
  const std::string another = another_roots_stamps();
  ASSERT_EQ(another.size(), earlier.size());

  const struct {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"removed", [&] { fs::remove(stamps); }},
      {"replaced by a copy", [&] {
         fs::copy_file(stamps, stamps + ".copy");
         fs::rename(stamps + ".copy", stamps);
       }},
      {"cut short to nothing", [&] { fs::resize_file(stamps, 0); }},
      {"cut short to a page", [&] { fs::resize_file(stamps, 4096); }},
      {"written over with zeros", [&] { write_in_place(stamps, std::string(earlier.size(), '\0')); }},
      {"another root's copied over", [&] { write_in_place(stamps, another); }},
      {"its own of an earlier moment copied over", [&] { write_in_place(stamps, earlier); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string code = "0800" + std::to_string(++n), name = "CIUDAD NUMERO " + std::to_string(n);
    const std::string before = s.city(code.c_str());
    ASSERT_NE(before.substr(0, 3), "00|") << before;
    s.ask_again();
    s.city(code.c_str());
    c.damage();
    const ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", code + "   " + name + "\n");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(s.city(code.c_str()).substr(0, 3 + name.size()), "00|" + name) << "the tool's change answered";
    EXPECT_EQ(s.city("11001"), s.bogota);
    EXPECT_EQ(file_bytes(stamps).size(), earlier.size()) << "the host made whole stamps again";
  }
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

// A read kept under the words of one moment, then a change answered done
// (and read by the host), then the stamps put back in place as they were at
// that moment (a copy of them, zeros, another root's): the host never
// answers what it kept before the change.
TEST(ChangesBesideTheHost, StampsPutBackNeverBringBackAnAnswerOlderThanAChange) {
  Served s;
  with_threads(s, 4);  // several connections, each keeping the answers it read
  const Tool tool{"", s.host.root()};
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  int n = 0;
  for (const char* what : {"its own of that moment", "zeros", "another root's"}) {
    SCOPED_TRACE(what);
    const std::string code = "0810" + std::to_string(++n), name = "CIUDAD PUESTA " + std::to_string(n);
    const std::string absent = s.city(code.c_str());
    ASSERT_NE(absent.substr(0, 3), "00|") << absent;
    for (int i = 0; i < 32; ++i) s.city(code.c_str());  // kept by every connection
    const std::string then = file_bytes(stamps);
    const ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", code + "   " + name + "\n");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(s.city(code.c_str()).substr(0, 3 + name.size()), "00|" + name) << "the change";
    std::string put = then;
    if (std::string(what) == "zeros") put.assign(then.size(), '\0');
    if (std::string(what) == "another root's") put = another_roots_stamps();
    write_in_place(stamps, put);
    int older = 0;
    for (int i = 0; i < 16; ++i)
      if (s.city(code.c_str()).substr(0, 3 + name.size()) != "00|" + name) ++older;
    EXPECT_EQ(older, 0) << "of 16 reads answered what was kept before the change";
  }
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

// The stamps damaged again and again while four clients read and two
// save: the host is never ended by a signal (a request that touches words
// cut short under it goes on), every read answers the city, and every save
// is done (one whose stamps were mapped anew meanwhile made again under
// the new ones).
TEST(ChangesBesideTheHost, StampsDamagedUnderReadersAndWritersEndNoRequest) {
  Served s;
  with_threads(s, 8);
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  const std::string earlier = file_bytes(stamps);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, answered{0}, saves{0};
  std::mutex m;
  std::vector<std::string> refused;
  std::vector<std::thread> clients;
  // The clients stopped and waited for however the test ends.
  JoinedAtEnd joined{stop, clients};
  for (int i = 0; i < 4; ++i)
    clients.emplace_back([&] {
      while (!stop.load()) {
        const std::string a = s.city("11001");
        if (a != s.bogota) ++wrong;
        ++answered;
      }
    });
  for (int i = 0; i < 2; ++i)
    clients.emplace_back([&] {
      const std::string procedure = datosh({kSession, kCompany, "01", "8", "871121",
                                            "RADIOGRAFIA DE TORAX PA O AP Y LATERAL", "3", "RXTOR", "15", "1", "1",
                                            "N", "N", "0001", "0", "120", "A", " ", "N", " ", "0", "0", "28150502001",
                                            "800130907", "41250500001", "43120500001", "48050500001", "01", "02",
                                            "ADMI", "20240115", "0830", "OPE2", "20240302", "1116"});
      while (!stop.load()) {
        const std::string a = s.host.post("procedure-save", {{"datosh", procedure}}).body;
        if (a.find("\"statuscode\":\"00\"") == std::string::npos) {
          std::lock_guard<std::mutex> l(m);
          refused.push_back(a);
        }
        ++saves;
      }
    });
  for (int round = 0; round < 60; ++round) {
    const int before = answered.load();
    std::error_code ec;  // the stamps may be made anew under the damage
    switch (round % 4) {
      case 0: fs::resize_file(stamps, 0, ec); break;
      case 1: fs::resize_file(stamps, 4096, ec); break;
      case 2: write_in_place(stamps, earlier); break;
      case 3: fs::remove(stamps, ec); break;
    }
    // Requests served while the stamps are as the damage left them, then
    // until the host has made them whole again.
    for (int i = 0; i < 100000 && answered.load() < before + 8; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    for (int i = 0; i < 500 && file_bytes(stamps).size() != earlier.size(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(s.city("11001"), s.bogota) << "round " << round << ": the host no longer answers\n"
                                         << s.host.log() << "\nits end: " << s.host.stop() << " (128 + a signal)";
  }
  stop = true;
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(saves.load(), 0);
  EXPECT_TRUE(refused.empty()) << refused.size() << " saves refused, the first: " << refused.front();
  EXPECT_EQ(s.city("11001"), s.bogota) << "the host still serves";
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

// Stamps the operator's account may not write: its changes are refused,
// with the file, its owner and mode named, and nothing changed.
TEST(ChangesBesideTheHost, StampsTheToolCannotWriteRefuseItsChanges) {
  if (::geteuid() != 0) GTEST_SKIP() << "the tests do not run as root: no other user to run the tool as";
  Served s(kService, kServiceGroup, /*group_writable=*/true);
  std::string why;
  const std::optional<Tool> operators = operators_tool(s.host.root(), &why);
  if (!operators) GTEST_SKIP() << why;
  const Tool& tool = *operators;
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  struct stat st;
  ASSERT_EQ(::stat(stamps.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kService);
  EXPECT_EQ(st.st_gid, kServiceGroup);
  EXPECT_EQ(st.st_mode & 0777, 0664u) << "the store's mode";
  ASSERT_EQ(::chmod(stamps.c_str(), 0644), 0);
  s.ask_again();
  const std::string before = dumped(tool);
  const struct {
    std::string args, input;
  } changes[] = {
      {"load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n"},
      {"remove " + quoted(kCities), ""},
      {"rename " + quoted(kCities) + " " + quoted(kCitiesAway), ""},
      {std::string("create ") + "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-NEW.DAT'" + " ARCHIVO-CIUDAD", ""},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.args);
    const ToolRun r = tool(c.args, c.input);
    EXPECT_NE(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.err.find(stamps), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mode 0644"), std::string::npos) << r.err;
  }
  EXPECT_EQ(dumped(tool), before) << "nothing changed";
  EXPECT_EQ(tool("list").out.find("KQ-NEW"), std::string::npos);
  EXPECT_EQ(s.city("08001"), s.absent);
  EXPECT_EQ(s.city("11001"), s.bogota);
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

// What a process holds of the system, by /proc: its address space (KB),
// its mappings, its descriptors, how many of its mappings are of a file
// whose name holds `name` (under that name, or "(deleted)"), and whether
// it runs under AddressSanitizer (maps its runtime).
struct ProcessHolds {
  long vm_kb = 0, maps = 0, fds = 0, maps_of_name = 0, fds_of_name = 0;
  bool maps_name = false, sanitized = false;
};
ProcessHolds holds_of(pid_t pid, const std::string& name = "ips-file-stamps") {
  ProcessHolds h;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream status(proc + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) h.vm_kb = std::stol(line.substr(7));
  std::ifstream maps(proc + "/maps");
  for (std::string line; std::getline(maps, line);) {
    ++h.maps;
    // The file's name, after the address, mode, offset, device and inode.
    std::istringstream fields(line);
    std::string skip, file;
    for (int i = 0; i < 5; ++i) fields >> skip;
    std::getline(fields >> std::ws, file);
    if (file.find(name) != std::string::npos) h.maps_name = true, ++h.maps_of_name;
    if (file.find("/libasan.so") != std::string::npos) h.sanitized = true;
  }
  for (const auto& e : fs::directory_iterator(proc + "/fd")) {
    ++h.fds;
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec).string().find(name) != std::string::npos) ++h.fds_of_name;
  }
  return h;
}

// What the host holds of the stamps `stamps` once it has given back those
// its last request let go: the stamps a request renews stay with it until
// the host's next look between requests (every tenth of a second, later
// on a busy machine), so that a look at /proc at once after its answer
// may find the ones let go still there.  Looked at again until one
// descriptor of the stamps is left, half a minute at most (a renewal kept
// never lets it come).
ProcessHolds settled_holds(pid_t pid, const std::string& stamps) {
  ProcessHolds h = holds_of(pid, stamps);
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       h.fds_of_name > 1 && std::chrono::steady_clock::now() < until; h = holds_of(pid, stamps))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return h;
}

// The user's table in /dev/shm laid beforehand by another hand: another
// user's (nobody's) open to all, or a symbolic link to one of the user's.
// The host of the service's user maps neither, says so once, and serves
// correctly without it: a change of ips-data beside it is seen.
TEST(ChangesBesideTheHost, ATableOfChangeStampsNotTheUsersAloneIsNeverMapped) {
  if (::geteuid() != 0) GTEST_SKIP() << "a table of another user is laid by root";
  // A user of the test's own, whose table no other test's host shares,
  // nor this test's run in another process at the same time: one of
  // 60000 to 63999 by this process's pid, no table of it there yet.
  uid_t kUser = 60000 + static_cast<uid_t>(::getpid() % 4000);
  for (int tries = 0; tries < 4000 && fs::exists(fs::symlink_status("/dev/shm/ips-file-stamps-" +
                                                                    std::to_string(kUser)));
       ++tries)
    kUser = 60000 + (kUser - 60000 + 1) % 4000;
  const std::string table = "/dev/shm/ips-file-stamps-" + std::to_string(kUser);
  const std::string aside = table + "-aside";
  struct Case {
    const char* what;
    std::function<void()> lay;
  };
  const std::vector<Case> cases = {
      {"nobody's, mode 0666",
       [&] {
         ASSERT_EQ(::close(::open(table.c_str(), O_CREAT | O_RDWR, 0600)), 0);
         ASSERT_EQ(::chown(table.c_str(), 65534, 65534), 0);
         ASSERT_EQ(::chmod(table.c_str(), 0666), 0);
       }},
      {"a symbolic link to one of the user's",
       [&] {
         ASSERT_EQ(::close(::open(aside.c_str(), O_CREAT | O_RDWR, 0600)), 0);
         ASSERT_EQ(::chown(aside.c_str(), kUser, kUser), 0);
         ASSERT_EQ(::symlink(aside.c_str(), table.c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(table.c_str());
    ::unlink(aside.c_str());
    c.lay();
    {
      Served s(kUser, kUser);
      ASSERT_EQ(s.bogota, "00|BOGOTA              |S") << s.host.log();
      EXPECT_FALSE(holds_of(s.host.pid()).maps_name) << "the host maps the table laid by another hand";
      EXPECT_NE(s.host.log().find("is not used"), std::string::npos) << s.host.log();
      const Tool tool{"", s.host.root()};
      ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
      ASSERT_EQ(r.code, 0) << r.out << r.err;
      EXPECT_EQ(s.city("08001").substr(0, 16), "00|BARRANQUILLA ") << "a city loaded";
      EXPECT_EQ(s.city("11001"), s.bogota);
      EXPECT_FALSE(holds_of(s.host.pid()).maps_name);
      EXPECT_EQ(s.host.stop(), 0) << s.host.log();
    }
    struct stat st;
    ASSERT_EQ(::lstat(table.c_str(), &st), 0);
    EXPECT_TRUE(c.what[0] == 'n' ? st.st_uid == 65534 : S_ISLNK(st.st_mode)) << "left as it was laid";
  }
  ::unlink(table.c_str());
  ::unlink(aside.c_str());
}

// The stamps written over ten thousand times (another mark put over
// theirs), each time mapped anew at the host's next request: what each
// renewal mapped is given back once no request holds it, so that the
// host's address space, mappings and descriptors after ten thousand
// renewals are those after the first thousand, and it answers as before.
// A sanitized host's own allocator and shadow grow by some megabytes and
// mappings as they will, with no renewal kept: there the stamps' mappings
// (by the file's name) and the descriptors are counted as ever, and the
// address space is bounded by what one renewal in sixteen would keep, its
// words' pages staying where they were (a renewal kept keeps them all).
TEST(ChangesBesideTheHost, TenThousandRenewalsOfTheStampsLeaveTheHostAsItWas) {
  Served s;
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  const ProcessHolds before = holds_of(s.host.pid(), stamps);
  ProcessHolds after_first;
  for (int i = 1; i <= 10000; ++i) {
    const int fd = ::open(stamps.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0) << i;
    const uint64_t mark = 0x5eed0000ull + static_cast<uint64_t>(i);
    ASSERT_EQ(::pwrite(fd, &mark, sizeof mark, sizeof mark), static_cast<ssize_t>(sizeof mark));
    ::close(fd);
    ASSERT_EQ(s.city("11001"), s.bogota) << "renewal " << i << "\n" << s.host.log();
    if (i == 1000) after_first = settled_holds(s.host.pid(), stamps);
  }
  const ProcessHolds after_all = settled_holds(s.host.pid(), stamps);
  std::cout << "the host" << (after_all.sanitized ? " (sanitized)" : "") << " before the renewals: VmSize "
            << before.vm_kb << " KB, " << before.maps << " maps (" << before.maps_of_name << " of the stamps), "
            << before.fds << " descriptors\n";
  std::cout << "the host after 1,000 renewals: VmSize " << after_first.vm_kb << " KB, " << after_first.maps
            << " maps (" << after_first.maps_of_name << " of the stamps), " << after_first.fds
            << " descriptors; after 10,000: VmSize " << after_all.vm_kb << " KB, " << after_all.maps << " maps ("
            << after_all.maps_of_name << " of the stamps), " << after_all.fds << " descriptors\n";
  EXPECT_GE(after_first.maps_of_name, 1) << "the stamps mapped, by their name";
  EXPECT_LE(after_all.maps_of_name, after_first.maps_of_name) << "mappings of the stamps, the renewed among them";
  // The descriptors of the stamps as ever.  Of the others, a thread's first
  // module opens its session of the store meanwhile (on a busy machine a
  // request outlasts its short run and goes to a worker that had none):
  // some more, far from the 9,000 that one kept a renewal would leave.
  EXPECT_LE(after_all.fds_of_name, after_first.fds_of_name) << "descriptors of the stamps";
  EXPECT_LE(after_all.fds, after_first.fds + 64) << "descriptors";
  if (!after_all.sanitized) {
    EXPECT_LE(after_all.vm_kb, after_first.vm_kb + 4096) << "address space, KB";
    EXPECT_LE(after_all.maps, after_first.maps + 8) << "mappings";
  } else {
    struct stat st;
    ASSERT_EQ(::stat(stamps.c_str(), &st), 0);
    const long renewal_kb = (st.st_size + 4095) / 4096 * 4;
    EXPECT_LT(after_all.vm_kb - after_first.vm_kb, 9000 * renewal_kb / 16)
        << "address space, KB: one renewal in sixteen kept, or more";
  }
  // The 10,001st renewal as the first: a change of ips-data beside it seen.
  const Tool tool{"", s.host.root()};
  ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(s.city("08001").substr(0, 16), "00|BARRANQUILLA ");
}

// A SIGBUS sent to the host (kill -BUS), once or twice, is no fault on its
// words: the host ends by it, as it would without taking SIGBUS over.
TEST(ChangesBesideTheHost, ASigbusSentToTheHostEndsIt) {
  for (int sends : {1, 2}) {
    SCOPED_TRACE(sends);
    Served s;
    const pid_t pid = s.host.pid();
    for (int i = 0; i < sends; ++i) ASSERT_EQ(::kill(pid, SIGBUS), 0);
    // Waited for a minute at most: a host the signal leaves alive is stopped.
    int ws = 0;
    pid_t done = 0;
    for (int i = 0; i < 6000 && (done = ::waitpid(pid, &ws, WNOHANG)) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(done, pid) << "the host lives on after the signal";
    const bool by_the_signal = WIFSIGNALED(ws) && WTERMSIG(ws) == SIGBUS;
    // The sanitizer pass's host (IPS_E2E_BUILD) had the sanitizer's handler
    // of SIGBUS before it took the signal over: that handler ends it, with
    // its report, as it would have without the host's.
    const char* other = std::getenv("IPS_E2E_BUILD");
    const bool by_the_sanitizer = other && *other && WIFEXITED(ws) && WEXITSTATUS(ws) != 0 &&
                                  s.host.log().find("AddressSanitizer: BUS") != std::string::npos;
    EXPECT_TRUE(by_the_signal || by_the_sanitizer) << ws << "\n" << s.host.log();
  }
}

// Whether the process `pid` maps the file now under `path` (its mappings
// in /proc name it, not "(deleted)").
bool maps_file_in_place(pid_t pid, const std::string& path) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0) return true;
  return false;
}

// A removal under way, SQLite's write lock held, when the stamps are
// removed: the host maps new ones at its next look without that lock, and
// so keeps nothing it reads under them until it has had the lock once: once
// the removal is answered done, no read answers a record removed (also
// with the host waiting a while for the lock, busy-wait-ms).
TEST(ChangesBesideTheHost, ARemovalUnderWayWhenTheStampsGoIsNeverReadPast) {
  Served s;
  EXPECT_EQ(s.host.stop(), 0);
  s.host.set_settings({{"threads", "1"}, {"busy-wait-ms", "200"}});
  s.host.restart();
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  ASSERT_EQ(s.city("11001"), s.bogota);
  s.ask_again();

  HeldTool remove(s.host.root(), "remove " + quoted(kCities), 2);
  ASSERT_TRUE(remove.held()) << "the removal came to its pause inside its transaction";
  ASSERT_TRUE(fs::remove(stamps));
  // The host's next look maps new stamps (the write lock not to be had).
  for (int i = 0; i < 5000 && !(fs::exists(stamps) && maps_file_in_place(s.host.pid(), stamps)); ++i) {
    s.city("11001");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(maps_file_in_place(s.host.pid(), stamps)) << "the host mapped new stamps";
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.city("11001"), s.bogota) << "the removal is not committed yet";

  const ToolRun r = remove.release();
  ASSERT_EQ(r.code, 0) << r.err;
  int stale = 0;
  std::string answer;
  for (int i = 0; i < 32; ++i)
    if ((answer = s.city("11001")) == s.bogota) ++stale;
  EXPECT_EQ(stale, 0) << "of 32 reads answered a record of the file removed";
  EXPECT_NE(answer.substr(0, 3), "00|") << answer;
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

// Another served root's stamps hard-linked in place of this root's: the
// tool maps that root's file, which that root's host holds its lock on,
// and still commits only through the stamps that the host of this root
// says it maps (its lock file): while that host cannot look (stopped), the
// change is refused and nothing changed; once it maps the file, the change
// is made and answered by its next reads.
TEST(ChangesBesideTheHost, AnotherServedRootsStampsLinkedInPlaceTakeNoChangeItsHostCannotSee) {
  Served a, b;
  const Tool tool{"", a.host.root()};
  const std::string stamps = a.host.root() + "/" + files::kStampsFile;
  const std::string code = "08201", name = "CIUDAD ENLAZADA";
  const std::string absent = a.city(code.c_str());
  ASSERT_NE(absent.substr(0, 3), "00|") << absent;
  for (int i = 0; i < 4; ++i) a.city(code.c_str());  // kept
  const std::string before = dumped(tool);

  ASSERT_TRUE(stopped_whole(a.host.pid()));
  ASSERT_EQ(::link((b.host.root() + "/" + files::kStampsFile).c_str(), (stamps + ".link").c_str()), 0);
  ASSERT_EQ(::rename((stamps + ".link").c_str(), stamps.c_str()), 0);
  ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", code + "   " + name + "\n");
  ::kill(a.host.pid(), SIGCONT);
  EXPECT_EQ(r.code, 1) << "a change answered done that the root's host could not see\n" << r.err;
  EXPECT_NE(r.err.find("are not those the host that serves the data root maps; nothing was changed"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dumped(tool), before) << "nothing changed";
  EXPECT_EQ(a.city(code.c_str()), absent);

  r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", code + "   " + name + "\n");
  ASSERT_EQ(r.code, 0) << r.err;
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(a.city(code.c_str()).substr(0, 3 + name.size()), "00|" + name) << "read " << i;
  EXPECT_EQ(b.city("11001"), b.bogota);
  EXPECT_EQ(a.host.stop(), 0) << a.host.log();
  EXPECT_EQ(b.host.stop(), 0) << b.host.log();
}

// A host of another build serving the root, as a build before this one
// served it: the root's lock held with its pid and name alone on the lock
// file, the stamps mapped with no lock on the byte that says the owner maps
// them.  The tool's changes are refused, naming that host and saying to
// restart it, and nothing is changed; once it has ended they are made.
TEST(ChangesBesideTheHost, AHostOfAnotherBuildIsNamedWithTheRestartThatLetsTheToolWrite) {
  const std::string dir = make_temp_folder("ips-other-build");
  const std::string root = dir + "/root";
  copy_demo(root);
  const Tool tool{"", root};
  ASSERT_EQ(tool("list").code, 0);  // the root's stamps made
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t stand_in = ::fork();
  if (stand_in == 0) {
    const int lock = ::open((root + "/.ips-lock").c_str(), O_RDWR | O_CREAT, 0644);
    const int st = ::open((root + "/" + files::kStampsFile).c_str(), O_RDWR);
    struct stat sb;
    if (lock < 0 || st < 0 || ::flock(lock, LOCK_EX) != 0 || ::fstat(st, &sb) != 0) ::_exit(1);
    const std::string text = std::to_string(::getpid()) + " ips-host\n";
    if (::ftruncate(lock, 0) != 0 || ::pwrite(lock, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
      ::_exit(1);
    void* words = ::mmap(nullptr, static_cast<size_t>(sb.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, st, 0);
    struct flock mapped{};
    mapped.l_type = F_RDLCK;
    mapped.l_whence = SEEK_SET;
    mapped.l_start = 0;
    mapped.l_len = 1;
    if (words == MAP_FAILED || ::fcntl(st, F_OFD_SETLK, &mapped) != 0) ::_exit(1);
    if (::write(ready[1], "r", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the stand-in holds the root";
  ::close(ready[0]);
  const std::string before = dumped(tool);
  const std::string holder = "ips-host, pid " + std::to_string(stand_in);
  for (const std::string& args : {"load " + quoted(kCities) + " ARCHIVO-CIUDAD", "remove " + quoted(kCities),
                                   "backup " + quoted(dir + "/copy")}) {
    SCOPED_TRACE(args);
    const ToolRun r = tool(args, "08001   BARRANQUILLA\n");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("is served by " + holder + ", of another build"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("restart it"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
  }
  EXPECT_EQ(dumped(tool), before);
  EXPECT_FALSE(fs::exists(dir + "/copy"));
  ::kill(stand_in, SIGKILL);
  ::waitpid(stand_in, nullptr, 0);
  const ToolRun r = tool("load " + quoted(kCities) + " ARCHIVO-CIUDAD", "08001   BARRANQUILLA\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(dumped(tool).find("08001   BARRANQUILLA"), std::string::npos);
  fs::remove_all(dir);
}

// A load beside the host whose second commit (of a thousand records) is
// refused, its stamps gone from their name while the host could not look:
// it stops there, so that the store holds the records of the lines before
// that commit and no later one, and says which lines those are.
TEST(ChangesBesideTheHost, ALoadRefusedAtOneOfItsCommitsStopsThereAndSaysWhatItLoaded) {
  Served s;
  const Tool tool{"", s.host.root()};
  const std::string stamps = s.host.root() + "/" + files::kStampsFile;
  const std::string file = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-CARGA.DAT'";
  ASSERT_EQ(tool("create " + file + " ARCHIVO-CIUDAD").code, 0);
  // Lines long enough that a pipe holds few of them: a write that returns
  // tells that the load has read all but the last few.
  auto lines = [](int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
      std::string line = std::to_string(10000 + i) + "   CIUDAD " + std::to_string(i);
      line.resize(900, 'X');
      out += line + "\n";
    }
    return out;
  };
  const std::string dir = make_temp_folder("ips-load-steps");
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  const std::string line = "exec " + shell_word(data_program()) + " --root " + s.host.root() + " load " + file +
                           " ARCHIVO-CIUDAD > " + dir + "/out 2> " + dir + "/err";
  const pid_t load = ::fork();
  if (load == 0) {
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  auto give = [&](const std::string& text) {
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(in[1], text.data() + done, text.size() - done);
      if (n <= 0) return;  // the load ended
      done += static_cast<size_t>(n);
    }
  };
  auto held = [&] {
    const std::string listed = tool("list").out;
    const size_t at = listed.find("KQ-CARGA.DAT\t");
    return at == std::string::npos ? std::string() : listed.substr(at, listed.find('\n', at) - at);
  };
  give(lines(1, 1500));
  for (int i = 0; i < 30000 && held().find("\t1000") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_NE(held().find("\t1000"), std::string::npos) << held() << " (the first thousand committed)";
  ASSERT_TRUE(stopped_whole(s.host.pid()));
  ASSERT_EQ(::link(stamps.c_str(), (stamps + ".kept").c_str()), 0);
  ASSERT_EQ(::unlink(stamps.c_str()), 0);
  give(lines(1501, 2300));  // past line 2000: the second commit made or refused
  ASSERT_EQ(::rename((stamps + ".kept").c_str(), stamps.c_str()), 0);
  ::kill(s.host.pid(), SIGCONT);
  give(lines(2301, 3500));
  ::close(in[1]);
  int st = 0;
  ::waitpid(load, &st, 0);
  ::signal(SIGPIPE, previous);
  const ToolRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, file_bytes(dir + "/out"), file_bytes(dir + "/err")};
  fs::remove_all(dir);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("stopped at line 2000"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the records of lines 1 to 1000 were loaded"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing from line 1001 on"), std::string::npos) << r.err;
  const ToolRun d = tool("dump " + file + " ARCHIVO-CIUDAD");
  std::string expected;
  const std::string given = lines(1, 1000);
  for (size_t from = 0, nl; (nl = given.find('\n', from)) != std::string::npos; from = nl + 1) {
    std::string rec = given.substr(from, nl - from);
    rec.resize(d.out.empty() ? rec.size() : d.out.find('\n'), ' ');
    expected += rec + "\n";
  }
  EXPECT_EQ(d.out.size(), expected.size()) << held();
  EXPECT_TRUE(d.out == expected) << "the store holds the records of lines 1 to 1000 alone: " << held();
  EXPECT_EQ(s.city("11001"), s.bogota);
  EXPECT_EQ(s.host.stop(), 0) << s.host.log();
}

}  // namespace
}  // namespace ips::test
