// The temporary files of long answers: a bound on how many are open at once.
#include "platform/web/answer_spill.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ips::web {
namespace {

// Puts back no bound at the end of the test.
struct MostOpen {
  explicit MostOpen(size_t most) { AnswerSpill::set_most_open(most); }
  ~MostOpen() { AnswerSpill::set_most_open(0); }
};

TEST(AnswerSpill, PastTheBoundOfFilesOpenNoFileIsMade) {
  MostOpen bound(2);
  std::unique_ptr<AnswerSpill> a = AnswerSpill::make();
  std::unique_ptr<AnswerSpill> b = AnswerSpill::make();
  ASSERT_TRUE(a && b) << "no temporary file could be made";
  EXPECT_EQ(AnswerSpill::make(), nullptr);  // the answer stays in memory
  a.reset();
  std::unique_ptr<AnswerSpill> c = AnswerSpill::make();  // the place given back is taken again
  ASSERT_TRUE(c);
  const std::string text(300 * 1024, 'x');  // past what is gathered before a write
  ASSERT_TRUE(c->append(text));
  std::string back(text.size(), '\0');
  EXPECT_EQ(c->read(0, back.data(), back.size()), text.size());
  EXPECT_EQ(back, text);
  EXPECT_EQ(AnswerSpill::make(), nullptr);
}

TEST(AnswerSpill, WithoutABoundAnyNumberIsMade) {
  std::vector<std::unique_ptr<AnswerSpill>> spills;
  for (int i = 0; i < 40; ++i) {
    spills.push_back(AnswerSpill::make());
    ASSERT_TRUE(spills.back()) << i;
  }
}

}  // namespace
}  // namespace ips::web
