// The call block steps the routines share: the layout before a call, the
// return set back for another call and the reading of the return code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "routines/call-block.h"

namespace ips::routines {
namespace {

struct Sample {
  char server[4];
  char code[2];
  char message[5];
  char key[3];
};

std::string image(const Sample& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); }

TEST(CallBlock, LaidOutBlankWithCodeZeroAndResetKeepsTheParameters) {
  Sample b;
  std::memset(&b, 'x', sizeof b);
  blank_block(b);
  EXPECT_EQ(image(b), "    00        ");
  std::memcpy(b.server, "SRV1", 4);
  std::memcpy(b.code, "35", 2);
  std::memcpy(b.message, "FALLA", 5);
  std::memcpy(b.key, "K01", 3);
  reset_return(b);
  EXPECT_EQ(image(b), "SRV100     K01");
}

TEST(CallBlock, FailedWhenTheCodeReadAsANumberIsAboveZero) {
  const struct {
    const char* code;
    bool failed;
  } cases[] = {{"00", false}, {"  ", false}, {"01", true}, {"35", true}, {"10", true}};
  for (const auto& c : cases) {
    Sample b;
    blank_block(b);
    std::memcpy(b.code, c.code, 2);
    EXPECT_EQ(return_failed(b), c.failed) << "[" << c.code << "]";
  }
}

}  // namespace
}  // namespace ips::routines
