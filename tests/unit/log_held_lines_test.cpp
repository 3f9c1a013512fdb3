// A request's lines held while its run may still be taken back
// (log::HeldLines): written in their order once it stands, forgotten with
// it when it is taken back, passed to the hold around it where one holds,
// and past their bound counted among the lines dropped.  The log, with no
// writing thread started, writes each line at once: stderr is read here
// from a file put in its place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/common/log.h"

namespace ips::log {
namespace {

// What the process writes to stderr while one lives.
class StderrRead {
 public:
  StderrRead() {
    char name[] = "/tmp/ips-log-XXXXXX";
    fd_ = ::mkstemp(name);
    ::unlink(name);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(fd_, STDERR_FILENO);
  }
  ~StderrRead() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(fd_);
  }
  // The lines of this test written so far (kMark and what follows it),
  // whatever the process's other threads write meanwhile.
  std::string text() const {
    std::string all;
    char buf[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, buf, sizeof buf, at);
      if (n <= 0) break;
      all.append(buf, static_cast<size_t>(n));
      at += n;
    }
    std::string ours;
    for (size_t from = 0, nl; (nl = all.find('\n', from)) != std::string::npos; from = nl + 1)
      if (all.compare(from, kMark.size(), kMark) == 0)
        ours += all.substr(from + kMark.size(), nl + 1 - from - kMark.size());
    return ours;
  }
  static inline const std::string kMark = "held-lines-test: ";

 private:
  int fd_ = -1;
  int saved_ = -1;
};

TEST(HeldLines, ARunThatStandsSaysItsLinesInOrderAndOneTakenBackSaysNone) {
  StderrRead err;
  request_line(StderrRead::kMark + "alone");
  {
    HeldLines held;
    request_line(StderrRead::kMark + "first");
    line(StderrRead::kMark + "the store's own");  // a line of the process goes out at once
    request_line(StderrRead::kMark + "second");
    EXPECT_EQ(err.text(), "alone\nthe store's own\n");
  }
  EXPECT_EQ(err.text(), "alone\nthe store's own\nfirst\nsecond\n");
  {
    HeldLines held;
    request_line(StderrRead::kMark + "settled");
    held.release();
    EXPECT_EQ(err.text(), "alone\nthe store's own\nfirst\nsecond\nsettled\n");
    request_line(StderrRead::kMark + "after");  // out as it comes
    EXPECT_EQ(err.text(), "alone\nthe store's own\nfirst\nsecond\nsettled\nafter\n");
  }
  {
    HeldLines held;
    request_line(StderrRead::kMark + "taken back");
    held.drop();
    request_line(StderrRead::kMark + "unwinding");
  }
  EXPECT_EQ(err.text(), "alone\nthe store's own\nfirst\nsecond\nsettled\nafter\n");
}

TEST(HeldLines, AnInnerHoldPassesItsLinesToTheOneAroundIt) {
  StderrRead err;
  {
    HeldLines outer;
    {
      HeldLines inner;
      request_line(StderrRead::kMark + "inner");
    }
    request_line(StderrRead::kMark + "outer");
    outer.drop();
  }
  EXPECT_EQ(err.text(), "");
  {
    HeldLines outer;
    {
      HeldLines inner;
      request_line(StderrRead::kMark + "inner");
      inner.release();
      request_line(StderrRead::kMark + "inner, released");
    }
    EXPECT_EQ(err.text(), "");
  }
  EXPECT_EQ(err.text(), "inner\ninner, released\n");
}

TEST(HeldLines, LinesPastTheBoundAreCountedAmongThoseDropped) {
  StderrRead err;
  const uint64_t before = dropped();
  {
    HeldLines held;
    for (size_t i = 0; i < HeldLines::kMostHeld + 3; ++i)
      request_line(StderrRead::kMark + "line " + std::to_string(i));
  }
  EXPECT_EQ(dropped() - before, 3u);
  const std::string text = err.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(HeldLines::kMostHeld));
  const std::string last = "line " + std::to_string(HeldLines::kMostHeld - 1) + "\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

}  // namespace
}  // namespace ips::log
