// The data root's lock, and the words for file statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/root_lock.h"
#include "platform/files/status_meaning.h"

namespace ips::files {
namespace {

TEST(RootLock, OneOwnerAtATimeNamedByPid) {
  char tmpl[] = "/tmp/ips-lock-XXXXXX";
  std::string root = ::mkdtemp(tmpl);
  const std::string me = "ips-test, pid " + std::to_string(::getpid());
  EXPECT_EQ(RootLock::holder(root), "");
  {
    RootLock first;
    std::string holder, error;
    ASSERT_TRUE(first.take(root, "ips-test", &holder, &error)) << error;
    EXPECT_EQ(RootLock::holder(root), me);
    RootLock second;
    EXPECT_FALSE(second.take(root, "other", &holder, &error));
    EXPECT_EQ(holder, me);
    EXPECT_EQ(error, "the data root " + root + " is in use by " + me);
  }
  // Let go with its owner; the file stays and is taken again.
  EXPECT_EQ(RootLock::holder(root), "");
  RootLock again;
  std::string holder, error;
  EXPECT_TRUE(again.take(root, "ips-test", &holder, &error)) << error;
  // A root that is not there cannot be locked, and says why.
  RootLock none;
  EXPECT_FALSE(none.take(root + "/missing", "ips-test", &holder, &error));
  EXPECT_EQ(holder, "");
  EXPECT_NE(error.find("cannot make the lock file"), std::string::npos) << error;
  std::filesystem::remove_all(root);
}

TEST(StatusMeaning, EveryStatusOfTheRuntimeHasItsWords) {
  for (Status s : {status::kOk, status::kDuplicateAlt, status::kShortRecord, status::kOptionalAbsent, status::kAtEnd, status::kKeyChanged,
                   status::kDuplicate, status::kNotFound, status::kPermanent, status::kMissing, status::kNoPermission,
                   status::kAttributes, status::kAlreadyOpen, status::kNotOpen, status::kNoPriorRead, status::kPastEnd,
                   status::kNotInput, status::kNotOutput, status::kNotIO, status::kLocked})
    EXPECT_NE(meaning(s), "") << s.str();
  EXPECT_EQ(explained(status::kAttributes), "39: the file's record length or keys differ from the layout");
  EXPECT_EQ(explained(status::kMissing), "35: the file does not exist");
  EXPECT_EQ(explained(Status('9', '9')), "99");
}

}  // namespace
}  // namespace ips::files
