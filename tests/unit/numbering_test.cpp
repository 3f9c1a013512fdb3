// The next free number of a counter: taken in order from the first, wrapping
// after the highest, and given up after one full turn.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "vouchers/numbering.h"

namespace ips {
namespace {

TEST(NextFreeNumber, TheFirstFreeFromTheRequestedOneWrappingAfterTheHighest) {
  std::set<long long> taken{97, 98, 99, 0, 1};
  std::vector<long long> asked;
  auto take = [&](long long n) {
    asked.push_back(n);
    return !taken.count(n);
  };
  EXPECT_EQ(take_next_free(97, 2, take), 2);
  EXPECT_EQ(asked, (std::vector<long long>{97, 98, 99, 0, 1, 2}));
  asked.clear();
  EXPECT_EQ(take_next_free(5, 2, take), 5);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(take_next_free(123, 2, take), 23);  // only the counter's digits count
}

TEST(NextFreeNumber, AFullCounterIsGivenUpAfterOneTurn) {
  long long asked = 0;
  EXPECT_FALSE(take_next_free(42, 2, [&](long long) {
                 ++asked;
                 return false;
               }).has_value());
  EXPECT_EQ(asked, 100);
  asked = 0;
  EXPECT_FALSE(take_next_free(999999, 6, [&](long long) {
                 ++asked;
                 return false;
               }).has_value());
  EXPECT_EQ(asked, 1000000);
}

}  // namespace
}  // namespace ips
