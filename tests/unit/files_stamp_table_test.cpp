// The tables of change stamps, in shared memory and in a root's stamps file:
// a word that a process left showing a commit under way when it died is
// cleared by the next process that maps the table while no other has it,
// and by no process while another runs.  Each test maps a table of its own,
// in processes of its own.  A root's stamps file is made whole with the
// store's mode, shared by every mapping of it, and made anew only by a
// program that may.
#include <fcntl.h>
#include <sys/stat.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <vector>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files/file_stamps.h"

namespace ips::files {
namespace {

constexpr size_t kWord = 4242;  // a word of a file

class StampTableTest : public ::testing::Test {
 protected:
  void TearDown() override { ::shm_unlink(name_.c_str()); }

  // Runs `body` in a child process given the table as that process maps
  // it; the child's failures fail the test.
  void in_child(const std::function<void(uint64_t*)>& body) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      uint64_t* t = map_stamp_table(name_, 0);
      if (!t) _exit(2);
      body(t);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int ws = 0;
    ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
    ASSERT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << "the child failed";
  }

  // The word as it stands, read without taking part in the table's lock.
  uint64_t peek() {
    int fd = ::shm_open(name_.c_str(), O_RDONLY, 0);
    if (fd < 0) return 0;
    void* p = ::mmap(nullptr, (kWord + 1) * sizeof(uint64_t), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return 0;
    const uint64_t v = std::atomic_ref<uint64_t>(static_cast<uint64_t*>(p)[kWord]).load();
    ::munmap(p, (kWord + 1) * sizeof(uint64_t));
    return v;
  }

  // A process that begins a commit of the file, moving its word as
  // FileStamp::before_commit does, and dies inside it.
  void die_inside_a_commit() {
    in_child([](uint64_t* t) { std::atomic_ref<uint64_t>(t[kWord]).fetch_add((uint64_t{1} << 16) + 1); });
  }

  std::string name_ = "/ips-file-stamps-test-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(StampTableTest, AWordLeftUnderWayIsClearedByTheNextProcessAloneOnTheTable) {
  in_child([](uint64_t* t) { std::atomic_ref<uint64_t>(t[kWord]).fetch_add(uint64_t{7} << 16); });  // seven commits ended
  die_inside_a_commit();
  const uint64_t left = peek();
  ASSERT_FALSE(FileStamp::quiet(left));
  in_child([](uint64_t*) {});
  const uint64_t now = peek();
  EXPECT_TRUE(FileStamp::quiet(now));
  EXPECT_GT(now, left) << "moved past every value it held: nothing kept under one is taken for current";
}

TEST_F(StampTableTest, AWordLeftUnderWayStaysWhileAnotherProcessHasTheTable) {
  // A process that keeps the table mapped until the test lets it go.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  int up[2];
  ASSERT_EQ(::pipe(up), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(go[1]);
    ::close(up[0]);
    const bool mapped = map_stamp_table(name_, 0) != nullptr;
    char c = mapped ? 'y' : 'n';
    (void)!::write(up[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    _exit(0);
  }
  ::close(go[0]);
  ::close(up[1]);
  char c = 0;
  ASSERT_EQ(::read(up[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  die_inside_a_commit();
  const uint64_t left = peek();
  in_child([](uint64_t*) {});
  EXPECT_EQ(peek(), left) << "a commit of the running process may be under way";

  ::close(go[1]);  // the holder ends
  int ws = 0;
  ASSERT_EQ(::waitpid(holder, &ws, 0), holder);
  ::close(up[0]);
  in_child([](uint64_t*) {});
  EXPECT_TRUE(FileStamp::quiet(peek()));
}

TEST_F(StampTableTest, AWordOfCommitsEndedIsLeftAsItIs) {
  in_child([](uint64_t* t) {
    std::atomic_ref<uint64_t> w(t[kWord]);
    w.fetch_add((uint64_t{1} << 16) + 1);  // one commit begun...
    w.fetch_add((uint64_t{1} << 16) - 1);  // ...and ended
  });
  const uint64_t ended = peek();
  in_child([](uint64_t*) {});
  EXPECT_EQ(peek(), ended);
}


// A data root with a store file (any file: the stamps go by its owner and
// mode) and the stamps file beside it, when made.
class StoreStampsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ips-store-stamps-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    std::ofstream(root_ + "/.ips-store") << "a store";
    ASSERT_EQ(::chmod((root_ + "/.ips-store").c_str(), 0660), 0);
    ASSERT_EQ(::stat((root_ + "/.ips-store").c_str(), &store_), 0);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::unique_ptr<StoreStamps> map(bool may_make, std::string* why) {
    return StoreStamps::map(root_, store_, may_make, /*owner=*/false, nullptr, why);
  }
  // Runs `body` in a child process with the stamps as it maps them.
  void in_child(const std::function<void(StoreStamps&)>& body) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string why;
      std::unique_ptr<StoreStamps> t = map(false, &why);
      if (!t) _exit(2);
      body(*t);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int ws = 0;
    ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
    ASSERT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << "the child failed";
  }
  // The word of file 7 as it stands, read without taking part in the lock.
  uint64_t peek() {
    std::ifstream in(path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t at = (16 + 7) * sizeof(uint64_t);
    uint64_t v = 0;
    if (bytes.size() >= at + sizeof v) std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
  }
  std::string path() const { return root_ + "/" + kStampsFile; }

  std::string root_;
  struct stat store_ {};
};

TEST_F(StoreStampsTest, MadeWholeWithTheStoresModeAndSharedByEveryMapping) {
  std::string why;
  EXPECT_FALSE(map(false, &why)) << "none there, and this program may not make it";
  EXPECT_NE(why.find("missing"), std::string::npos) << why;
  EXPECT_FALSE(std::filesystem::exists(path()));

  std::unique_ptr<StoreStamps> a = map(true, &why);
  ASSERT_TRUE(a) << why;
  struct stat st;
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  EXPECT_EQ(st.st_uid, store_.st_uid);
  EXPECT_EQ(st.st_gid, store_.st_gid);
  std::vector<std::string> beside;
  for (const auto& e : std::filesystem::directory_iterator(root_)) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{kStampsFile, ".ips-store"})) << "nothing half-made left beside";

  std::unique_ptr<StoreStamps> b = map(false, &why);
  ASSERT_TRUE(b) << why;
  const uint64_t file = b->file(7).now(), store = b->store().now(), names = b->catalogue().now();
  a->file(7).before_commit();
  EXPECT_FALSE(FileStamp::quiet(b->file(7).now()));
  a->file(7).after_commit();
  EXPECT_TRUE(FileStamp::quiet(b->file(7).now()));
  EXPECT_NE(b->file(7).now(), file);
  EXPECT_EQ(b->file(8).now(), 0u) << "another file's word";
  a->store().before_commit();
  a->store().after_commit();
  EXPECT_NE(b->store().now(), store);
  a->catalogue().changed();
  EXPECT_NE(b->catalogue().now(), names);
  EXPECT_FALSE(a->unlinked());
  EXPECT_TRUE(a->in_place(&why));

  ASSERT_EQ(::unlink(path().c_str()), 0);
  EXPECT_TRUE(a->unlinked());
  EXPECT_FALSE(a->in_place(&why));
  EXPECT_NE(why.find("removed"), std::string::npos) << why;
  std::unique_ptr<StoreStamps> c = map(true, &why);
  ASSERT_TRUE(c) << why;
  EXPECT_FALSE(a->in_place(&why)) << "another in its place";
  EXPECT_NE(why.find("replaced"), std::string::npos) << why;
}

TEST_F(StoreStampsTest, AFileThatIsNoStampsFileIsReplacedOnlyByAProgramThatMay) {
  std::ofstream(path()) << "something else";
  std::string why;
  EXPECT_FALSE(map(false, &why));
  EXPECT_NE(why.find("not a stamps file"), std::string::npos) << why;
  std::unique_ptr<StoreStamps> t = map(true, &why);
  ASSERT_TRUE(t) << why;
  EXPECT_TRUE(t->in_place(&why));
  EXPECT_TRUE(FileStamp::quiet(t->file(7).now()));
}

TEST_F(StoreStampsTest, AWordLeftUnderWayIsClearedByTheNextProcessAloneOnTheFile) {
  std::string why;
  auto held = map(true, &why);  // this process maps them, as a host beside would
  ASSERT_TRUE(held) << why;
  in_child([](StoreStamps& t) { t.file(7).before_commit(); });  // and dies inside the commit
  const uint64_t left = peek();
  ASSERT_FALSE(FileStamp::quiet(left));
  in_child([](StoreStamps&) {});
  EXPECT_EQ(peek(), left) << "a commit of the process beside may be under way";
  held.reset();
  in_child([](StoreStamps&) {});
  EXPECT_TRUE(FileStamp::quiet(peek()));
  EXPECT_GT(peek(), left) << "moved past every value it held";
}

// The words as another program (or an operator) leaves them in place, the
// file's identity unchanged: each found by the next look at the words
// alone, the words untouched by the process before it.
TEST_F(StoreStampsTest, WordsWrittenOverInPlaceAreFoundUnsound) {
  std::string why;
  // Another root's stamps, of the same layout but a mark of their own.
  const std::string other = root_ + "/other";
  std::filesystem::create_directory(other);
  std::ofstream(other + "/.ips-store") << "a store";
  ASSERT_TRUE(StoreStamps::map(other, store_, true, false, nullptr, &why)) << why;
  const std::string another = [&] {
    std::ifstream in(other + "/" + kStampsFile, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }();
  const struct {
    const char* what;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"zeros", std::string(another.size(), '\0'), "written over"},
      {"another root's", another, "written over"},
      {"its own of an earlier moment", "", "earlier moment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<StoreStamps> t = map(true, &why);
    ASSERT_TRUE(t) << why;
    t->store().before_commit();
    t->store().after_commit();
    std::string bytes = c.bytes;
    if (bytes.empty()) {  // the file as it was one commit ago
      std::ifstream in(path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
      t->store().before_commit();
      t->store().after_commit();
    }
    ASSERT_TRUE(t->sound(&why)) << why;
    const int fd = ::open(path().c_str(), O_WRONLY);  // in place, as cp writes
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    EXPECT_FALSE(t->sound(&why));
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_FALSE(t->in_place(&why));
    // Put right for the next case: stamps made anew.
    ASSERT_EQ(::unlink(path().c_str()), 0);
  }
}

// The file cut short under a mapping (truncate, or cp emptying it before it
// writes): a touch of the words is no signal; the words show a commit under
// way from then on and the stamps are found faulted.
TEST_F(StoreStampsTest, CutShortUnderTheMappingTheWordsFaultWithoutASignal) {
  for (const off_t left : {off_t{0}, off_t{4096}}) {
    SCOPED_TRACE(left);
    std::string why;
    std::unique_ptr<StoreStamps> t = map(true, &why);
    ASSERT_TRUE(t) << why;
    ASSERT_EQ(::truncate(path().c_str(), left), 0);
    // A word past what is left: the file's of the last id.
    FileStamp last = t->file((int64_t{1} << 15) - 1);
    EXPECT_FALSE(FileStamp::quiet(last.now()));
    last.before_commit();
    last.after_commit();
    EXPECT_FALSE(FileStamp::quiet(last.now()));
    EXPECT_FALSE(FileStamp::quiet(t->store().now())) << "every word of the mapping";
    EXPECT_FALSE(t->sound(&why));
    EXPECT_NE(why.find("cut short"), std::string::npos) << why;
    t.reset();
    ASSERT_EQ(::unlink(path().c_str()), 0);
  }
}

// The pages put in the place of words cut short show a commit under way from
// the instant they are mapped: threads that read a word while the file is
// cut short under them, one of them faulting first and replacing the pages,
// see the word as it was or the word under way, never anything between (a
// page of zeros not yet filled).
TEST_F(StoreStampsTest, WordsCutShortShowACommitUnderWayFromTheInstantTheirPagesAreMapped) {
  constexpr int kReaders = 4;
  int seen_between = 0;
  for (int round = 0; round < 40; ++round) {
    std::string why;
    std::unique_ptr<StoreStamps> t = map(true, &why);
    ASSERT_TRUE(t) << why;
    // The last word of the mapping, the last a fill of the pages reaches.
    FileStamp last = t->file((int64_t{1} << 15) - 1);
    last.before_commit();
    last.after_commit();
    const uint64_t was = last.now();
    ASSERT_NE(was, 0u);
    std::atomic<int> reading{0}, between{0};
    std::atomic<bool> cut{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
      readers.emplace_back([&] {
        ++reading;
        // Reads on until a read after the cut shows the word under way.
        for (;;) {
          const bool after = cut.load();
          const uint64_t w = last.now();
          if (w != was && w != kFaultedWord) ++between;
          if (after && w == kFaultedWord) break;
        }
      });
    while (reading.load() < kReaders) std::this_thread::yield();
    ASSERT_EQ(::truncate(path().c_str(), 0), 0);
    cut = true;
    for (auto& r : readers) r.join();
    seen_between += between.load();
    EXPECT_FALSE(t->sound(&why));
    t.reset();
    ASSERT_EQ(::unlink(path().c_str()), 0);
  }
  EXPECT_EQ(seen_between, 0) << "reads of a word that was neither its value nor the word under way";
}

// Stamps let go: their words show a commit under way, they answer as
// stamps unlinked, and their locks on the file are gone (another program
// alone on it may take it whole), while their descriptor stays open, the
// file's, until they are given back: a thread that took them before they
// went may still ask them, and asks no other file that took the number.
TEST_F(StoreStampsTest, StampsLetGoKeepTheirDescriptorUntilGivenBackAndAnswerAsUnlinked) {
  std::string why;
  std::unique_ptr<StoreStamps> t = map(true, &why);
  ASSERT_TRUE(t) << why;
  auto open_here = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      if (std::filesystem::read_symlink(e.path(), ec) == std::filesystem::path(path())) ++n;
    }
    return n;
  };
  auto locked = [&] {  // a write lock of another open file on the words' byte refused
    const int fd = ::open(path().c_str(), O_RDWR);
    struct flock only{};
    only.l_type = F_WRLCK;
    only.l_whence = SEEK_SET;
    only.l_start = 0;
    only.l_len = 1;
    const bool refused = ::fcntl(fd, F_OFD_SETLK, &only) != 0;
    ::close(fd);
    return refused;
  };
  EXPECT_EQ(open_here(), 1);
  EXPECT_TRUE(locked());
  EXPECT_FALSE(t->unlinked());
  EXPECT_TRUE(t->one_link());
  t->retire();
  EXPECT_EQ(t->store().now(), kFaultedWord);
  EXPECT_FALSE(FileStamp::quiet(t->file(7).now()));
  EXPECT_TRUE(t->unlinked());
  EXPECT_FALSE(t->one_link());
  EXPECT_FALSE(t->owner_maps());
  EXPECT_FALSE(locked());
  EXPECT_EQ(open_here(), 1) << "the descriptor of stamps let go, closed before they are given back";
  t.reset();
  EXPECT_EQ(open_here(), 0);
}

// A fault elsewhere than on words mapped so is still the signal it was.
TEST_F(StoreStampsTest, AFaultOnAnyOtherMappingStillEndsTheProcess) {
  std::string why;
  std::unique_ptr<StoreStamps> t = map(true, &why);  // the handler in place
  ASSERT_TRUE(t) << why;
  const std::string plain = root_ + "/plain";
  std::ofstream(plain) << std::string(8192, 'x');
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = ::open(plain.c_str(), O_RDWR);
    auto* p = static_cast<volatile char*>(::mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (p == MAP_FAILED || ::ftruncate(fd, 0) != 0) _exit(2);
    p[4100] = 'y';
    _exit(0);
  }
  int ws = 0;
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  // Ended by the signal, or, under a sanitizer that takes SIGBUS itself,
  // by its report of it.
  EXPECT_TRUE((WIFSIGNALED(ws) && WTERMSIG(ws) == SIGBUS) || (WIFEXITED(ws) && WEXITSTATUS(ws) != 0 && WEXITSTATUS(ws) != 2))
      << ws;
}

// A disk without room: stamps to be made are refused, saying so, and
// stamps with pages that never had their room (a sparse file, as earlier
// builds made them) are not mapped, so that no page is touched without
// disk behind it.
TEST_F(StoreStampsTest, NoRoomOnTheDiskIsAnErrorNeverAPageWithoutRoom) {
  const std::string mount = root_ + "/small";
  std::filesystem::create_directory(mount);
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "mounting a tmpfs: " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mount};
  std::ofstream(mount + "/.ips-store") << "a store";
  struct stat store;
  ASSERT_EQ(::stat((mount + "/.ips-store").c_str(), &store), 0);
  // A sparse stamps file of the layout's size, then the rest of the room
  // taken by a ballast.
  {
    std::string why;
    auto t = StoreStamps::map(mount, store, true, false, nullptr, &why);
    ASSERT_TRUE(t) << why;
  }
  const std::string stamps = mount + "/" + kStampsFile;
  std::string head(16, '\0');
  {
    std::ifstream in(stamps, std::ios::binary);
    in.read(head.data(), 16);
  }
  const off_t size = static_cast<off_t>(std::filesystem::file_size(stamps));
  ASSERT_EQ(::unlink(stamps.c_str()), 0);
  {
    const int fd = ::open(stamps.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), 16);
    ::close(fd);
  }
  const int ballast = ::open((mount + "/ballast").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(ballast, 0);
  for (off_t at = 0; ::fallocate(ballast, 0, at, 4096) == 0; at += 4096) {
  }
  ::close(ballast);

  std::string why;
  EXPECT_FALSE(StoreStamps::map(mount, store, /*may_make=*/true, false, nullptr, &why));
  EXPECT_NE(why.find("no room"), std::string::npos) << why;
  ASSERT_EQ(::unlink(stamps.c_str()), 0);
  EXPECT_FALSE(StoreStamps::map(mount, store, /*may_make=*/true, false, nullptr, &why));
  EXPECT_NE(why.find("no room"), std::string::npos) << why;
  std::vector<std::string> beside;
  for (const auto& e : std::filesystem::directory_iterator(mount)) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{".ips-store", "ballast"})) << "nothing half-made left beside";
  // With room again, the stamps are made whole.
  ASSERT_EQ(::unlink((mount + "/ballast").c_str()), 0);
  EXPECT_TRUE(StoreStamps::map(mount, store, true, false, nullptr, &why)) << why;
}

// A table in shared memory without room for its pages is not mapped: the
// process goes without it.
TEST_F(StampTableTest, NoRoomForTheTableLeavesTheProcessWithout) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A /dev/shm of the child's own, with a few pages of room.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=16k") != 0)
      _exit(3);
    if (map_stamp_table(name_, 0) != nullptr) _exit(1);
    _exit(0);
  }
  int ws = 0;
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  ASSERT_TRUE(WIFEXITED(ws)) << "ended by a signal: " << ws;
  if (WEXITSTATUS(ws) == 3) GTEST_SKIP() << "no mount namespace with a /dev/shm of its own here";
  EXPECT_EQ(WEXITSTATUS(ws), 0) << "the table was mapped without room";
}

// A table that is not the user's alone is not mapped: the process goes
// without it (nothing kept) rather than let another user move its words
// or cut the table short under it.  One missing is made the user's alone.
TEST_F(StampTableTest, ATableNotTheUsersAloneIsNotMapped) {
  const std::string file = "/dev/shm" + name_;
  struct Case {
    const char* what;
    std::function<bool()> lay;  // false: cannot be laid here (skipped)
    bool mapped;
  };
  const std::string other = file + "-other";
  const std::vector<Case> cases = {
      {"missing: made, mode 0600", [] { return true; }, true},
      {"the user's, mode 0600", [&] { return ::close(::open(file.c_str(), O_CREAT | O_RDWR, 0600)) == 0; }, true},
      {"the user's, mode 0666",
       [&] { return ::close(::open(file.c_str(), O_CREAT | O_RDWR, 0600)) == 0 && ::chmod(file.c_str(), 0666) == 0; },
       false},
      {"another user's (nobody), mode 0666",
       [&] {
         return ::geteuid() == 0 && ::close(::open(file.c_str(), O_CREAT | O_RDWR, 0600)) == 0 &&
                ::chown(file.c_str(), 65534, 65534) == 0 && ::chmod(file.c_str(), 0666) == 0;
       },
       false},
      {"another user's (nobody), mode 0600",
       [&] {
         return ::geteuid() == 0 && ::close(::open(file.c_str(), O_CREAT | O_RDWR, 0600)) == 0 &&
                ::chown(file.c_str(), 65534, 65534) == 0;
       },
       false},
      {"a symbolic link to one of the user's",
       [&] { return ::close(::open(other.c_str(), O_CREAT | O_RDWR, 0600)) == 0 && ::symlink(other.c_str(), file.c_str()) == 0; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(file.c_str());
    ::unlink(other.c_str());
    if (!c.lay()) continue;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(map_stamp_table(name_, 0) != nullptr ? 0 : 1);
    int ws = 0;
    ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
    ASSERT_TRUE(WIFEXITED(ws)) << ws;
    EXPECT_EQ(WEXITSTATUS(ws) == 0, c.mapped);
    struct stat st;
    if (c.mapped) {
      ASSERT_EQ(::lstat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(st.st_uid, ::geteuid());
    }
  }
  ::unlink(other.c_str());
}

namespace {
// Runs the test `test` of this program in the calling (child) process, a
// fresh image of it, told that a test runs it (child_of_test).
[[noreturn]] void in_fresh_image(const char* test) {
  ::setenv("IPS_UNIT_CHILD_OF_TEST", test, 1);
  const std::string filter = std::string("--gtest_filter=") + test;
  ::execl("/proc/self/exe", "unit-tests", filter.c_str(), static_cast<char*>(nullptr));
  _exit(9);
}
bool child_of_test() {
  const char* of = ::getenv("IPS_UNIT_CHILD_OF_TEST");
  const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info();
  return of && std::string(of) == std::string(now->test_suite_name()) + "." + now->name();
}

// The process's descriptors and mappings.
std::pair<long, long> fds_and_maps() {
  long fds = 0, maps = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++fds;
  std::ifstream in("/proc/self/maps");
  for (std::string line; std::getline(in, line);) ++maps;
  return {fds, maps};
}
}  // namespace

// Made by the superuser for another user (root's ips-data on the service's
// root): the table is that user's alone from the moment its name shows,
// never a table of root's that the user's host would refuse; nothing of
// its making is left beside it.
TEST_F(StampTableTest, MadeByTheSuperuserForAUserItIsThatUsersFromItsFirstMoment) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a table for another user takes root";
  const std::string file = "/dev/shm" + name_;
  ::unlink(file.c_str());
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(map_stamp_table(name_, 65534) != nullptr ? 0 : 1);
  int ws = 0;
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  ASSERT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << ws;
  struct stat st;
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_nlink, 1u) << "its making's name is left";
  for (const auto& e : std::filesystem::directory_iterator("/dev/shm"))
    EXPECT_EQ(e.path().filename().string().find(name_.substr(1) + ".making-"), std::string::npos) << e.path();
}

// The user's table cut short again and again under a process: mapped anew
// at each next look, in the place of the one before, through one
// descriptor and one slot of the handler, so that the table is there after
// the thousandth cut as after the first, and other words still map.
TEST_F(StampTableTest, TheUsersTableCutAThousandTimesIsMappedAnewEachTime) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A /dev/shm of the child's own, and a fresh image in it: the user's
    // table there is the child's alone.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=8m") != 0)
      _exit(3);
    in_fresh_image("StampTableTest.TableCutChild");
  }
  int ws = 0;
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  ASSERT_TRUE(WIFEXITED(ws)) << "ended by a signal: " << ws;
  if (WEXITSTATUS(ws) == 3) GTEST_SKIP() << "no mount namespace with a /dev/shm of its own here";
  EXPECT_EQ(WEXITSTATUS(ws), 0);
}

// The child of the test above, in a /dev/shm of its own.
TEST_F(StampTableTest, TableCutChild) {
  if (!child_of_test()) GTEST_SKIP() << "run by the test above";
  const std::string table = "/dev/shm/ips-file-stamps-" + std::to_string(::getuid());
  ASSERT_TRUE(NameStamp("/some/path").live());
  std::pair<long, long> after_hundred{};
  for (int i = 1; i <= 1000; ++i) {
    ASSERT_EQ(::truncate(table.c_str(), 0), 0) << i;
    NameStamp cut("/some/path");
    EXPECT_FALSE(cut.live()) << "the words fault: they show a commit under way";
    NameStamp again("/some/path");
    ASSERT_TRUE(again.live()) << "mapped anew after cut " << i;
    again.changed();
    if (i == 100) after_hundred = fds_and_maps();
  }
  const std::pair<long, long> after_all = fds_and_maps();
  EXPECT_LE(after_all.first, after_hundred.first) << "descriptors";
  EXPECT_LE(after_all.second, after_hundred.second + 4) << "mappings";
  const std::unique_ptr<SharedWords> other(map_stamp_words(name_, 0));
  EXPECT_TRUE(other) << "a slot of the handler left for other words";
}

// A SIGBUS sent by a process is no fault on the words: the process ends
// by it as it would without the handler, sent once or twice; and a fault
// at an address of no such mapping still ends it by SIGBUS.
TEST_F(StampTableTest, ASigbusSentByAProcessEndsIt) {
  for (int sends : {1, 2}) {
    SCOPED_TRACE(sends);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (!map_stamp_table(name_, 0)) _exit(2);  // the handler in place
      (void)::write(ready[1], "r", 1);
      ::alarm(30);  // a child that the signal leaves alive ends by SIGALRM
      for (;;) ::pause();
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    for (int i = 0; i < sends; ++i) ::kill(pid, SIGBUS);
    int ws = 0;
    ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
    // Ended by the signal, or, under a sanitizer that takes SIGBUS itself,
    // by its report of it.
    EXPECT_TRUE((WIFSIGNALED(ws) && WTERMSIG(ws) == SIGBUS) || (WIFEXITED(ws) && WEXITSTATUS(ws) != 0 && WEXITSTATUS(ws) != 2))
        << ws;
  }
}

// A process's own handling of SIGBUS from before the words took it over is
// honoured for a SIGBUS that is no fault on the words, and the words are
// still taken care of after it: a cut of them after a handled signal ends
// no process.
TEST_F(StampTableTest, AnEarlierHandlerIsHonouredAndTheWordsStayHandled) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // A fresh image, whose handler is in place before any words are mapped.
  if (pid == 0) in_fresh_image("StampTableTest.EarlierHandlerChild");
  int ws = 0;
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  ASSERT_TRUE(WIFEXITED(ws)) << "ended by a signal: " << ws;
  EXPECT_EQ(WEXITSTATUS(ws), 0);
}

namespace {
std::atomic<int> g_own_handled{0};
void own_bus(int) { g_own_handled.fetch_add(1); }
}  // namespace

// The child of the test above (a test of its own only in that child).
TEST_F(StampTableTest, EarlierHandlerChild) {
  if (!child_of_test()) GTEST_SKIP() << "run by the test above";
  struct sigaction a {};
  a.sa_handler = own_bus;
  sigemptyset(&a.sa_mask);
  ASSERT_EQ(::sigaction(SIGBUS, &a, nullptr), 0);
  const std::unique_ptr<SharedWords> words(map_stamp_words(name_, 0));
  ASSERT_TRUE(words);
  uint64_t* t = words->words();
  ::raise(SIGBUS);
  ::raise(SIGBUS);
  EXPECT_EQ(g_own_handled.load(), 2);
  // The table cut short under it: a touch is no signal.
  ASSERT_EQ(::truncate(("/dev/shm" + name_).c_str(), 0), 0);
  EXPECT_FALSE(FileStamp::quiet(std::atomic_ref<uint64_t>(t[kWord]).load()));
  EXPECT_EQ(g_own_handled.load(), 2);
}

}  // namespace
}  // namespace ips::files
