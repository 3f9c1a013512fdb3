// Helpers of the record-file tests: a fresh data root per test and records
// of a small layout.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/record_file.h"
#include "platform/files/root_store.h"
#include "tests/sqlite_pragma.h"

namespace ips::files::testing {

// How long a test's request waits for a record lock, a hold or another
// program's commit that it is meant to get: five minutes, so that a machine
// busier than its cores, which stretches the holder's way to its letting
// go, never ends the wait first, while a test that fails still ends within
// its run.  A test that means a wait to run out ("51", "30") sets a short
// one of its own (tune).
inline constexpr int kWaitToGetMs = 300000;

// A data root in a temp folder, configured for the test and removed after it.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ips-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    RuntimeConfig c;
    c.root = root_;
    c.lock_wait_ms = kWaitToGetMs;
    c.busy_wait_ms = kWaitToGetMs;
    tune(c);
    configure(c);
  }
  void TearDown() override {
    configure(RuntimeConfig{});
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::all, ec);
    std::filesystem::remove_all(root_, ec);
  }
  // Lets a test change the settings before they are applied.
  virtual void tune(RuntimeConfig&) {}

 public:
  // The local path of a name below the root ("D/DATA/X.DAT").
  std::string local(const std::string& rel) const { return root_ + "/" + rel; }

  std::string root_;
};

// The layout used by most tests: 40-byte records, prime key at 0 (8 bytes),
// alternate key 1 at 8 (6 bytes, duplicates), alternate key 2 at 14 (4
// bytes, no duplicates), the rest data.
inline FileSpec test_spec() {
  FileSpec s;
  s.org = Organization::Indexed;
  s.record_length = 40;
  s.keys = {{0, 8, false}, {8, 6, true}, {14, 4, false}};
  return s;
}

inline std::string fit(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// A value of the unique alternate key that no other record of the test has.
inline std::string unique_alt() {
  static std::atomic<unsigned> next{0};
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  unsigned n = next++;
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, n /= 62) s[i] = digits[n % 62];
  return s;
}

inline std::string rec(const std::string& prime, const std::string& alt1 = "",
                       const std::string& alt2 = "", const std::string& data = "") {
  return fit(prime, 8) + fit(alt1, 6) + fit(alt2.empty() ? unique_alt() : alt2, 4) + fit(data, 22);
}

inline std::string prime_of(const std::string& r) {
  std::string p = r.substr(0, 8);
  while (!p.empty() && p.back() == ' ') p.pop_back();
  return p;
}

inline std::string data_of(const std::string& r) {
  std::string d = r.substr(18);
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

// Reads on with read_next until "10" (or another status that is not a
// success), at most `limit`.
inline std::vector<std::string> scan(RecordFile& f, size_t limit = 1000) {
  std::vector<std::string> out;
  std::string area(f.spec().record_length, ' ');
  while (out.size() < limit) {
    Status st = f.read_next(area.data());
    if (!st.successful()) {
      if (!st.is("10")) out.push_back("status " + std::string(st.str()));
      break;
    }
    out.push_back(prime_of(area));
  }
  return out;
}

// Makes a file missing ("35"), as a test does: the indexed file of that
// Windows name goes from the root's store (a plain file from the disk).
inline Status remove_indexed(std::string_view windows_name) { return remove_file(windows_name); }

// Makes every file below the local folder `dir` missing: its indexed files go
// from the root's store, the folder from the disk.
inline void remove_folder(const std::filesystem::path& dir) {
  Status st;
  std::string why;
  if (const std::shared_ptr<store::Store>& root = store::Store::of_root(&st, &why)) {
    const std::string prefix = store::store_name(root->root(), dir.string()) + "/";
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(root->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT name FROM ips_files", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
          std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
          if (prefix.size() > 1 && name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
        }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    for (const std::string& n : names) EXPECT_TRUE(root->remove_file(n, &why).ok()) << n << ": " << why;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Large records: 2,000 bytes, prime key at 0 (10 bytes), alternate key at
// 10 (10 bytes, duplicates).
inline FileSpec big_spec() {
  FileSpec s;
  s.record_length = 2000;
  s.keys = {{0, 10, false}, {10, 10, true}};
  return s;
}

// Large record `n` (its key the number, its alternate key n mod 7), filled
// with `fill`.
inline std::string big_record(int n, char fill) {
  char key[16];
  std::snprintf(key, sizeof key, "%010d", n);
  std::string r(2000, fill);
  r.replace(0, 10, key);
  r.replace(10, 10, fit(std::to_string(n % 7), 10));
  return r;
}

// The bytes this process has handed to write calls so far (the checkpoint
// thread's copies into the files among them).
inline long long bytes_written_by_process() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == "wchar:") return value;
  return -1;
}

// What a child process writes to `fd` (after `got`, read already) until it
// ends, it reaped: its lines; *ended when it exited with 0 (a SIGKILL is no
// failure, any other end is).
inline std::vector<std::string> lines_of_child(int fd, pid_t pid, std::string got, bool* ended) {
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  ::close(fd);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  *ended = WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
  EXPECT_TRUE(*ended || (WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL)) << "the child failed: " << wstatus;
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t nl; (nl = got.find('\n', from)) != std::string::npos; from = nl + 1) lines.push_back(got.substr(from, nl - from));
  return lines;
}

// This test program run again as a child that runs the test `filter`
// alone, with `env` added to its environment and the number of the
// descriptor of a pipe in `fd_variable` (its output and errors thrown
// away): the lines it wrote to the pipe, once it ended, and whether it
// ran to its end (else it was killed, SIGKILL).
inline std::vector<std::string> lines_of_test_child(const std::string& filter,
                                                    const std::vector<std::pair<std::string, std::string>>& env,
                                                    const char* fd_variable, bool* ended) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    ::setenv(fd_variable, std::to_string(fds[1]).c_str(), 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    const std::string only = "--gtest_filter=" + filter;
    ::execl("/proc/self/exe", "unit-tests", only.c_str(), static_cast<char*>(nullptr));
    _exit(4);
  }
  ::close(fds[1]);
  return lines_of_child(fds[0], pid, "", ended);
}

}  // namespace ips::files::testing
