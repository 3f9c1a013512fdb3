// The host's connection limit from the descriptors it may open.
#include "platform/host/connection_room.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace ips::host {
namespace {

TEST(ConnectionRoom, TheReserveGrowsWithTheThreads) {
  // 12 of the process, 2 of the web server for each thread and the daemon,
  // 2 of each store connection (2 a thread, and 4), a request's 24, an
  // answer going out on each thread and the file of the answers waiting.
  EXPECT_EQ(connection_reserve(1), 12u + 4 + 14 + 24 + 1 + 1);
  EXPECT_EQ(connection_reserve(16), 12u + 34 + 104 + 384 + 16 + 1);
  EXPECT_EQ(connection_reserve(17) - connection_reserve(16), 2u + 6 + kRequestDescriptors + 1);
}

TEST(ConnectionRoom, TheLimitIsWhatTheDescriptorsLeaveUpToTheMost) {
  struct Case {
    uint64_t open_limit;
    unsigned threads;
    uint64_t connections;
    uint64_t giving_way;
  };
  const Case cases[] = {
      {1024, 16, 1024 - 551 - 16, 16},   // a shell's common soft limit
      {65536, 16, kMostConnections, 16},  // the example unit's LimitNOFILE
      {524288, 16, kMostConnections, 16},
      {256, 2, 256 - 89 - 16, 16},
      {4096, 64, 4096 - connection_reserve(64) - 64, 64},  // one giving way a thread past 16
      {551 + 16 + 1, 16, 1, 16},
      {551 + 16, 16, 0, 16},             // nothing left: the host does not start
      {100, 16, 0, 16},                  // less than the reserve
      {0, 16, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.open_limit) + " descriptors at " + std::to_string(c.threads) + " threads");
    const ConnectionRoom room = connection_room(c.open_limit, c.threads);
    EXPECT_EQ(room.open_limit, c.open_limit);
    EXPECT_EQ(room.reserve, connection_reserve(c.threads));
    EXPECT_EQ(room.giving_way, c.giving_way);
    EXPECT_EQ(room.connections, c.connections);
    if (room.connections > 0) {
      EXPECT_LE(room.connections + room.reserve + room.giving_way, c.open_limit);
    }
  }
  EXPECT_EQ(connection_room(65536, 16, 100).connections, 100u);  // the most asked for
}

TEST(ConnectionRoom, TheSoftLimitIsRaisedToTheHardOne) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  if (before.rlim_max < 64) GTEST_SKIP() << "a hard limit below 64 descriptors";
  rlimit low = before;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  uint64_t hard = 0;
  const uint64_t soft = raise_open_limit(&hard);
  rlimit now{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
  ::setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_EQ(now.rlim_cur, before.rlim_max);
  EXPECT_EQ(soft, static_cast<uint64_t>(before.rlim_max));
  EXPECT_EQ(hard, static_cast<uint64_t>(before.rlim_max));
}

}  // namespace
}  // namespace ips::host
