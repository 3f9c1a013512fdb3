// ips-host under many clients at once.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/host_fixture.h"

namespace ips::test {
namespace {

class HostLoad : public HostTest {};

TEST_F(HostLoad, SixtyFourClientsAllAnswered) {
  // 64 clients on kept connections, 200 requests each.
  constexpr int kClients = 64, kRequests = 200;
  std::atomic<long> answered{0}, wrong{0};
  std::vector<std::string> first_fault(kClients);
  std::vector<std::thread> clients;
  for (int id = 0; id < kClients; ++id) {
    clients.emplace_back([&, id] {
      HttpConnection c(host().port());
      const Headers form = {{"Content-Type", "application/x-www-form-urlencoded"}};
      for (long n = 0; n < kRequests; ++n) {
        // Even clients ask the fixed page; odd ones get their own value back,
        // so that an answer meant for another request would show.
        std::string want, got;
        Response r;
        if (id % 2 == 0) {
          r = c.request("POST", "/fixed-page", "datosh=123456789012345%7CEMPRESA", form);
          want = "00|FIXED";
        } else {
          std::string tag = std::to_string(id) + "-" + std::to_string(n);
          r = c.request("POST", "/form-echo", "fields=t&t=" + tag, form);
          want = "t=" + tag;
        }
        if (r.status == 200 && r.body == want) {
          ++answered;
        } else {
          ++wrong;
          if (first_fault[id].empty())
            first_fault[id] = std::to_string(r.status) + " " + r.body.substr(0, 80) + " " + r.error;
        }
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(wrong.load(), 0);
  for (int id = 0; id < kClients; ++id) EXPECT_EQ(first_fault[id], "") << "client " << id;
  EXPECT_EQ(answered.load(), kClients * kRequests);
}

TEST_F(HostLoad, FreshConnectionsAtOnce) {
  // 64 clients connecting at the same moment, one request each, several rounds.
  for (int round = 0; round < 5; ++round) {
    std::atomic<int> ok{0};
    std::vector<std::thread> clients;
    for (int id = 0; id < 64; ++id)
      clients.emplace_back([&] {
        if (post("fixed-page", {{"datosh", "x"}}).body == "00|FIXED") ++ok;
      });
    for (auto& t : clients) t.join();
    EXPECT_EQ(ok.load(), 64) << "round " << round;
  }
}

}  // namespace
}  // namespace ips::test
