// The path table's entries.
#include <gtest/gtest.h>

#include <set>

#include "frame/paths.h"

using namespace ips;

TEST(PathTable, EveryLayoutOnceAndEveryNameFitsAHundred) {
  std::set<std::string> seen;
  for (const PathEntry& e : path_table()) {
    EXPECT_TRUE(seen.insert(e.layout).second) << e.layout;
    // A 53-character company root plus the longest relative name still fits.
    EXPECT_LE(53 + std::string(e.relative).size(), 100u) << e.relative;
  }
  EXPECT_TRUE(seen.count("ARCHIVO-CUPS"));
  EXPECT_TRUE(seen.count("PATOLOGIAS-CRONICAS"));
}
