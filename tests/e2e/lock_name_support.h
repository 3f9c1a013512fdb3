// The lock file's name taken from a host that serves the root (removed,
// another file put there, a link, a FIFO, a folder), for the tests of the
// programs beside it: a host whose lock file made again under its name
// waits while the test holds it (tests/e2e/lock-remakes), so that the
// name stays taken for as long as the test runs its commands.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/store_in_place_support.h"

namespace ips::test::lock_name {

// A host on `root` whose lock file, removed, is made again under its name
// only once the file `hold` is gone (made again at once where it is not
// there).
inline HostOptions remakes_held(const std::string& root, const std::string& hold) {
  std::string sanitizer = "verify_asan_link_order=0";  // a sanitized host's runtime is not loaded first
  if (const char* a = std::getenv("ASAN_OPTIONS"); a && *a) sanitizer = std::string(a) + ":" + sanitizer;
  HostOptions options;
  options.args = {"--root", root};
  options.env = {{"LD_PRELOAD", preload_entry(IPS_LOCK_REMAKES)},
                 {"ASAN_OPTIONS", sanitizer},
                 {"LOCK_REMAKES_HOLD", hold}};
  return options;
}

// Whether the file `path` came within a minute (the host looks at its lock
// file's name once a second).
inline bool came(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return std::filesystem::exists(path);
}

// Whether the lock file of `root` is back under its name within a minute,
// recording the store whose journal stands beside it.
inline bool lock_file_back(const std::string& root) {
  const std::string lock = root + "/.ips-lock";
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (file_bytes(lock).find("\njournal ") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return file_bytes(lock).find("\njournal ") != std::string::npos;
}

// Clerks saving service groups over HTTP without end until stopped: each
// creates a group of its own codes (in_place::group_code), then changes
// the groups it made once each, in turn, and creates the next, so that
// they save all along whatever the test runs beside them.  The codes whose
// creation was answered done, in order, and every change not answered done
// (a creation of a code the demo holds already is refused, and left).
class SavingClerks {
 public:
  SavingClerks(Host& host, int clerks) {
    for (int k = 0; k < clerks; ++k)
      threads_.emplace_back([this, &host, k, clerks] {
        std::vector<std::string> made;
        for (int n = k, turn = 0; !stop_.load(); ++turn) {
          const bool create = made.empty() || (turn % 4 == 0 && n < 36 * 36);
          const std::string code = create ? in_place::group_code(n) : made[turn % made.size()];
          const Response r = host.post("service-group-save",
                                       {{"datosh", datosh({kSession, kCompany, "01", create ? "7" : "8", code,
                                                           "GRUPO " + std::to_string(turn), "1", "001", "1"})}});
          // A connection that the test's own process could not make (its
          // connect cut short by a signal of the tools it runs) never
          // reached the host: tried again.
          if (r.status == 0 && r.error.rfind("connect: ", 0) == 0) continue;
          const ErrorPage e = error_page(r.body);
          std::lock_guard<std::mutex> l(m_);
          ++answered_;
          const bool done = r.status == 200 && e.parsed && e.statuscode == "00";
          if (create) {
            // A code the demo holds already is left to it.
            if (done) made.push_back(code), made_.push_back(code);
            n += clerks;
          } else if (!done) {
            not_done_.push_back(code + ": HTTP " + std::to_string(r.status) + " " + r.error + " " + r.body);
          }
        }
      });
  }
  ~SavingClerks() { stop(); }
  SavingClerks(const SavingClerks&) = delete;
  SavingClerks& operator=(const SavingClerks&) = delete;

  void stop() {
    stop_.store(true);
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }
  // Waits until `more` answers more have come.
  void wait_answers(int more) {
    const int until = answered() + more;
    while (answered() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int answered() {
    std::lock_guard<std::mutex> l(m_);
    return answered_;
  }
  std::vector<std::string> made() {
    std::lock_guard<std::mutex> l(m_);
    return made_;
  }
  std::vector<std::string> not_done() {
    std::lock_guard<std::mutex> l(m_);
    return not_done_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::mutex m_;
  int answered_ = 0;
  std::vector<std::string> made_, not_done_;
  std::vector<std::thread> threads_;
};

}  // namespace ips::test::lock_name
