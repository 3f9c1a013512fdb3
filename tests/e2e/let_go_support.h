// What a test holds (a request held in its module, a long commit, another
// program's lock) let go once the test is done with it, or, should what it
// waits for never come (the fault the test catches), after ten minutes, so
// that the test ends and fails rather than hangs.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace ips::test {

class LetGo {
 public:
  explicit LetGo(std::function<void()> let_go) : let_go_(std::move(let_go)) {
    thread_ = std::thread([this] {
      for (int i = 0; i < 600 * 10 && !done_.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      early_.store(!done_.load());
      let_go_();
    });
  }
  ~LetGo() { now(); }
  LetGo(const LetGo&) = delete;
  LetGo& operator=(const LetGo&) = delete;
  // Lets it go now (once).
  void now() {
    done_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  // Whether it was let go before the test had what it waited for.
  bool early() const { return early_.load(); }

 private:
  std::function<void()> let_go_;
  std::atomic<bool> done_{false}, early_{false};
  std::thread thread_;
};

}  // namespace ips::test
