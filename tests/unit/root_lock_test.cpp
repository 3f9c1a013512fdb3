// The data root's lock, and the words for file statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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

// The holder says on its lock file which stamps file it goes by; a holder
// that writes its pid and name alone (a build before this one) says
// nothing of them, and a root nobody holds has no one to say it.
TEST(RootLock, TheHolderSaysTheStampsFileItGoesBy) {
  char tmpl[] = "/tmp/ips-lock-XXXXXX";
  std::string root = ::mkdtemp(tmpl);
  std::string holder;
  RootLock::StampsFile said{1, 2, 3};
  EXPECT_EQ(RootLock::holder_says(root, &holder, &said), RootLock::Says::kNobody);
  {
    RootLock lock;
    std::string error;
    ASSERT_TRUE(lock.take(root, "ips-test", &holder, &error)) << error;
    EXPECT_EQ(RootLock::holder_says(root, &holder, &said), RootLock::Says::kStamps);
    EXPECT_EQ(said, RootLock::StampsFile{}) << "none mapped yet";
    EXPECT_EQ(holder, "ips-test, pid " + std::to_string(::getpid()));
    const RootLock::StampsFile file{0x1234abcd5678ef90ull, 66306, 1u << 31};
    RootLock::say_stamps(root, file);
    EXPECT_EQ(RootLock::holder_says(root, &holder, &said), RootLock::Says::kStamps);
    EXPECT_EQ(said, file);
    EXPECT_EQ(RootLock::holder(root), "ips-test, pid " + std::to_string(::getpid())) << "the first line as before";
    RootLock::say_stamps(root + "/elsewhere", RootLock::StampsFile{});  // a root not held here: nothing said
    EXPECT_EQ(RootLock::holder_says(root, &holder, &said), RootLock::Says::kStamps);
    EXPECT_EQ(said, file);
  }
  // Held as a build before this one held it: the first line alone.
  const int fd = ::open((root + "/" + RootLock::kFileName).c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const std::string text = "4321 ips-host\n";
  ASSERT_EQ(::ftruncate(fd, 0), 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(RootLock::holder_says(root, &holder, &said), RootLock::Says::kNothing);
  EXPECT_EQ(holder, "ips-host, pid 4321");
  ::close(fd);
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
