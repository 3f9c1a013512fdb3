// The data root's lock, and the words for file statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The root's store held (the host's hold, taken once the store is there):
// a take is refused while it is held, whatever stands at the lock file's
// name, and makes nothing there; the holder's look at the name makes a
// lock file removed again, and leaves another file put at it as it is,
// saying each once.
TEST(RootLock, AStoreHeldRefusesATakeWhateverStandsAtTheLockFilesName) {
  char tmpl[] = "/tmp/ips-lock-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  const std::string lock = root + "/" + RootLock::kFileName;
  const std::string store = root + "/.ips-store";
  const std::string host = "ips-host, pid " + std::to_string(::getpid());
  std::string holder, error, said;
  {
    RootLock first;
    ASSERT_TRUE(first.take(root, "ips-host", &holder, &error)) << error;
    EXPECT_FALSE(first.hold_store(&holder, &error)) << "no store there yet";
    EXPECT_EQ(holder, "");
    { std::ofstream(store) << ""; }
    EXPECT_FALSE(RootLock::store_held(root, &holder));
    ASSERT_TRUE(first.hold_store(&holder, &error)) << error;
    EXPECT_TRUE(RootLock::store_held(root, &holder));
    EXPECT_EQ(holder, host);
    first.look_at_name(&said);
    EXPECT_EQ(said, "") << "its own lock file there";

    // The name intact: refused as before.
    RootLock second;
    EXPECT_FALSE(second.take(root, "ips-data", &holder, &error));
    EXPECT_EQ(holder, host);
    EXPECT_EQ(error, "the data root " + root + " is in use by " + host);

    const std::string other = root + "/other";
    const std::string far = root + "/far";
    const std::string in_store = ", which holds its store " + store + " (the lock file " + lock +
                                 " is not the one it holds locked: removed, or another put in its place)";
    const struct {
      const char* what;
      std::function<void()> act;
      bool made;  // nothing stands at the name after the act
    } cases[] = {
        {"removed", [&] { std::filesystem::remove(lock); }, true},
        {"another file put in its place", [&] {
           std::ofstream(other) << "4321 ips-host\n";
           std::filesystem::rename(other, lock);
         }, false},
        {"the middle link of a chain at it pointed elsewhere", [&] {
           std::filesystem::remove(lock);
           std::filesystem::create_symlink("hop", lock);
           std::filesystem::create_symlink(far, root + "/hop");
         }, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      std::filesystem::remove(lock);
      std::filesystem::remove(root + "/hop");
      std::filesystem::remove(far);
      first.look_at_name(&said);
      ASSERT_TRUE(RootLock::held_under_name(root)) << said;
      c.act();
      const bool there = std::filesystem::exists(std::filesystem::symlink_status(lock));
      EXPECT_FALSE(second.take(root, "ips-data", &holder, &error));
      EXPECT_FALSE(second.refused());
      EXPECT_EQ(holder, host);
      EXPECT_EQ(error, "the data root " + root + " is in use by " + host + in_store);
      EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(lock)), there) << "nothing made at the name";
      EXPECT_FALSE(std::filesystem::exists(far)) << "nothing made where the chain leads";
      first.look_at_name(&said);
      if (c.made) {
        EXPECT_EQ(said, "the lock file " + lock + " was removed: made again, naming this host (pid " +
                            std::to_string(::getpid()) + ")");
        EXPECT_TRUE(RootLock::held_under_name(root));
        EXPECT_EQ(RootLock::holder(root), host);
      } else {
        EXPECT_NE(said.find("the lock file " + lock + " is not the one this host holds locked: "), std::string::npos)
            << said;
        EXPECT_NE(said.find("left as it is"), std::string::npos) << said;
        EXPECT_FALSE(RootLock::held_under_name(root));
        first.look_at_name(&said);
        EXPECT_EQ(said, "") << "said once";
      }
    }
  }
  // Let go with its holder: the root is taken again.
  RootLock again;
  EXPECT_FALSE(RootLock::store_held(root, &holder));
  EXPECT_TRUE(again.take(root, "ips-data", &holder, &error)) << error;
  std::filesystem::remove_all(root);
}

// A lock file behind more links than the system follows in one open
// cannot be opened: a refusal (the host's status 5), naming the file.
TEST(RootLock, ALockFileBehindTooManyLinksIsRefusedNamingIt) {
  char tmpl[] = "/tmp/ips-lock-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  const std::string lock = root + "/" + RootLock::kFileName;
  std::filesystem::create_symlink("1", lock);
  for (int n = 1; n <= 40; ++n)
    std::filesystem::create_symlink(n == 40 ? "made" : std::to_string(n + 1), root + "/" + std::to_string(n));
  RootLock l;
  std::string holder, error;
  EXPECT_FALSE(l.take(root, "ips-host", &holder, &error));
  EXPECT_TRUE(l.refused());
  EXPECT_EQ(holder, "");
  EXPECT_EQ(error, "cannot open the lock file " + lock + ": it lies behind more links than the system follows (" +
                       std::strerror(ELOOP) + "); make it a plain file of the root, or one link to a file of a disk "
                       "of this machine");
  EXPECT_FALSE(std::filesystem::exists(root + "/made"));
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
