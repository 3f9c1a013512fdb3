// Threads of a test that run until it says stop: stopped and waited for
// however the test ends (an ASSERT that returns early included).
//
//   std::atomic<bool> stop{false};
//   std::vector<std::thread> clerks;
//   JoinedAtEnd joined{stop, clerks};
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace ips::test {

struct JoinedAtEnd {
  std::atomic<bool>& stop;
  std::vector<std::thread>& threads;
  ~JoinedAtEnd() {
    stop = true;
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
  }
};

}  // namespace ips::test
