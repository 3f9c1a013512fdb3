// The same request posted by several clerks at the same moment: each on a
// connection of its own, all let go together.
#pragma once

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "host_fixture.h"

namespace ips::test {

// Posts module's form n times at once; the answers in the order of the
// posters (every one answered, or status 0 with the reason).
inline std::vector<Response> post_at_once(Host& host, const std::string& module, const Fields& fields, int n) {
  std::vector<Response> answers(n);
  std::latch ready(n);
  const std::string body = url_encode(fields);
  std::vector<std::thread> clerks;
  for (int i = 0; i < n; ++i)
    clerks.emplace_back([&, i] {
      HttpConnection connection(host.port());
      ready.arrive_and_wait();
      answers[i] = connection.request("POST", "/" + module, body,
                                      {{"Content-Type", "application/x-www-form-urlencoded"}});
    });
  for (auto& c : clerks) c.join();
  return answers;
}

}  // namespace ips::test
