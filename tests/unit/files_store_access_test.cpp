// Whether this process may write a root's store, asked before the store is
// opened (store_access.h), on real files of a temp root beside other
// programs on the store: the check held between its look at a name and its
// asking of what it found, while another program's last close removes the
// store's shared index and journal (as SQLite does) and the next program's
// open makes them anew, takes what it found and refuses nothing; a store
// this process may not write, and a link at one of its names that leads to
// no file, are refused still, named.
#include "platform/files/store_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/store_file.h"

namespace ips::files {
namespace {

namespace fs = std::filesystem;

uint64_t inode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

// Another program on the store: a process of its own that opens it, reads
// it (SQLite makes its journal and shared index where they are not there)
// and holds it open until it is told to close it; its close, the store's
// last, folds the journal in and removes the journal and the shared index.
class Beside {
 public:
  explicit Beside(const std::string& store) {
    int told[2], said[2];
    if (::pipe(told) != 0 || ::pipe(said) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(told[1]);
      ::close(said[0]);
      sqlite3* db = nullptr;
      const bool ok = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, "SELECT count(*) FROM t", nullptr, nullptr, nullptr) == SQLITE_OK;
      (void)!::write(said[1], ok ? "o" : "n", 1);
      char c;
      (void)!::read(told[0], &c, 1);  // told to close, or the test gone
      const bool closed = sqlite3_close(db) == SQLITE_OK;
      ::_exit(ok && closed ? 0 : 1);
    }
    ::close(told[0]);
    ::close(said[1]);
    to_ = told[1];
    char c = 0;
    open_ = pid_ > 0 && ::read(said[0], &c, 1) == 1 && c == 'o';
    ::close(said[0]);
  }
  ~Beside() { (void)close_it(); }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  bool open() const { return open_; }
  // Closes the store in the other program and waits for its end: true when
  // its close went well.
  bool close_it() {
    if (pid_ <= 0) return false;
    ::close(to_);
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  bool open_ = false;
};

// What the hold of a case does, once, where the check looks at the name
// ending in `at`.
struct Held {
  std::string at;
  std::function<void()> does;
  int times = 0;
};
Held* g_held = nullptr;

void hold(const std::string& path) {
  if (!g_held || path.size() < g_held->at.size() || path.compare(path.size() - g_held->at.size(), std::string::npos,
                                                                  g_held->at) != 0)
    return;
  if (g_held->times++ == 0) g_held->does();
}

class StoreAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ips-store-access-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    folder_ = tmpl;
    root_ = folder_ + "/root";
    fs::create_directory(root_);
    store_ = root_ + "/" + store::kStoreFile;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  void TearDown() override {
    set_access_hold(nullptr);
    g_held = nullptr;
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string folder_, root_, store_;
};

// Held at the shared index or at the journal, found there by the look:
// another program's last close removes both before the check asks of what
// it found, and, in half of the cases, the next program's open makes them
// anew under their names.  The check says the store may be written, as it
// may, and never that the file it found may not be.
TEST_F(StoreAccess, AFileRemovedOrMadeAnewBetweenTheLookAndTheAskingIsNoRefusal) {
  const struct Case {
    const char* at;
    bool made_again;
  } cases[] = {{"-shm", false}, {"-shm", true}, {"-wal", false}, {"-wal", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + (c.made_again ? ", removed and made anew" : ", removed"));
    auto first = std::make_unique<Beside>(store_);
    ASSERT_TRUE(first->open());
    ASSERT_TRUE(fs::exists(store_ + "-shm") && fs::exists(store_ + "-wal")) << "the program's open made them";
    // The shared index found first, held here as a place alone, so that
    // one made anew is told from it (a freed inode is given again).
    const int first_index = ::open((store_ + "-shm").c_str(), O_PATH | O_CLOEXEC);
    ASSERT_GE(first_index, 0);
    const uint64_t index = inode_of(store_ + "-shm");
    std::unique_ptr<Beside> next;
    bool removed = false;
    Held held{c.at, [&] {
                removed = first->close_it() && !fs::exists(store_ + "-shm") && !fs::exists(store_ + "-wal");
                if (c.made_again) next = std::make_unique<Beside>(store_);
              }};
    g_held = &held;
    set_access_hold(hold);
    std::string error;
    const Status st = check_store_writable(root_, &error);
    set_access_hold(nullptr);
    g_held = nullptr;
    EXPECT_TRUE(st.ok()) << st.str() << ": " << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(held.times, 1) << "the check looked at the name once, and found the file there";
    EXPECT_TRUE(removed) << "the last close removed the journal and the shared index";
    if (c.made_again) {
      ASSERT_TRUE(next && next->open());
      EXPECT_TRUE(fs::exists(store_ + "-shm"));
      EXPECT_NE(inode_of(store_ + "-shm"), index) << "a shared index made anew";
      EXPECT_TRUE(next->close_it());
    }
    ::close(first_index);
    EXPECT_FALSE(fs::exists(store_ + "-shm")) << "every program closed the store";
  }
}

// A look alone at each name: what it finds, asked of the file found.
TEST_F(StoreAccess, EachNameIsLookedAtOnceAndWhatItHoldsIsAskedOfTheFileFound) {
  Beside other(store_);
  ASSERT_TRUE(other.open());
  const FileAccess index = access_at(store_ + "-shm", R_OK | W_OK);
  EXPECT_EQ(index.found, FileAccess::kAllowed);
  EXPECT_TRUE(index.of_file);
  EXPECT_EQ(static_cast<uint64_t>(index.st.st_ino), inode_of(store_ + "-shm"));
  EXPECT_EQ(access_at(root_ + "/none", R_OK).found, FileAccess::kNothing);
  // A file removed while held: nothing at the name, as the next open finds.
  Held held{"-shm", [&] { ASSERT_TRUE(other.close_it()); }};
  g_held = &held;
  set_access_hold(hold);
  EXPECT_EQ(access_at(store_ + "-shm", R_OK | W_OK).found, FileAccess::kNothing);
  EXPECT_EQ(held.times, 1);
}

// The words of a check run in a process of its own that runs as a user
// other than the files' owner (run as root: nobody; else this user, whose
// files the case made unwritable): "" when the store may be written.
std::string refused_as_another(const std::string& root) {
  int said[2];
  if (::pipe(said) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(said[0]);
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(2);
    std::string error;
    const Status st = check_store_writable(root, &error);
    const std::string out = st.ok() ? "" : std::string(st.str()) + " " + error;
    (void)!::write(said[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(said[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(said[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(said[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "the check's process failed";
}

// What stands refused: a store's file this user may not write, named with
// its owner and mode, and a link at one of its names that leads to no file.
TEST_F(StoreAccess, AFileThisUserMayNotWriteAndALinkToNothingAreRefusedNamed) {
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
  const bool as_root = ::geteuid() == 0;
  // The store with its journal and shared index, each the other user's
  // but the case's.
  for (const char* tail : {"-wal", "-shm"}) std::ofstream(store_ + tail, std::ios::binary).flush();
  auto others = [&](const std::string& path, bool theirs) {
    return as_root ? ::chown(path.c_str(), theirs ? 65534 : 0, theirs ? 65534 : 0) == 0 &&
                         ::chmod(path.c_str(), 0644) == 0
                   : ::chmod(path.c_str(), theirs ? 0644 : 0444) == 0;
  };
  for (const char* tail : {"", "-wal", "-shm"}) ASSERT_TRUE(others(store_ + tail, true));
  EXPECT_EQ(refused_as_another(root_), "") << "the other user's store";
  for (const char* tail : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(std::string("the store") + tail);
    const std::string path = store_ + tail;
    ASSERT_TRUE(others(path, false));
    const std::string said = refused_as_another(root_);
    EXPECT_EQ(said.rfind("37 ", 0), 0u) << said;
    EXPECT_NE(said.find(path + " (owned by "), std::string::npos) << said;
    EXPECT_NE(said.find(std::string(", mode ") + (as_root ? "0644" : "0444") + ") cannot be written: "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("may not write it (Permission denied)"), std::string::npos) << said;
    ASSERT_TRUE(others(path, true));
  }
  for (const char* tail : {"-wal", "-shm"}) ASSERT_EQ(::unlink((store_ + tail).c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (store_ + "-shm").c_str()), 0);
  std::string error;
  EXPECT_EQ(check_store_writable(root_, &error), status::kNoPermission);
  EXPECT_EQ(error, "the store's shared index " + store_ +
                       "-shm is a symbolic link that leads to no file (nowhere): make it a plain file of the data "
                       "root, or a link to one");
}

}  // namespace
}  // namespace ips::files
