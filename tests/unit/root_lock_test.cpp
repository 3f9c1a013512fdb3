// The data root's lock, and the words for file statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// The lock file's text as it stands on the disk.
std::string text_at(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The journal line of a lock file, as every program writes it.
std::string journal_line(uint64_t store, uint64_t journal) {
  char line[64];
  std::snprintf(line, sizeof line, "journal %016llx %016llx\n", static_cast<unsigned long long>(store),
                static_cast<unsigned long long>(journal));
  return line;
}

constexpr const char* kNoStamps = "stamps 0000000000000000 0000000000000000 0000000000000000\n";

bool same(const RootLock::JournalOf& a, const RootLock::JournalOf& b) {
  return a.kind == b.kind && a.store == b.store && a.journal == b.journal;
}

// The record of the store whose journal stands beside it: written on the
// disk, synced, by the holder alone; read back by the holder and by a
// program that holds nothing; carried over by the next take of the lock
// and into a lock file the host makes again after it was removed; always
// of one length, so that a record written over a longer text leaves none
// of it behind.  A lock file that records none (an earlier build's) and
// none at all are told apart.
TEST(RootLock, TheLockFileRecordsTheStoreWhoseJournalStandsBesideIt) {
  char tmpl[] = "/tmp/ips-lock-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  const std::string lock = root + "/" + RootLock::kFileName;
  const std::string first = std::to_string(::getpid()) + " ips-test\n";
  using J = RootLock::JournalOf;
  EXPECT_TRUE(same(RootLock::journal_of(root), J{})) << "no lock file: kNone";
  std::string error, holder, said;

  // An earlier build's lock file: its first line alone, or with a stamps
  // line, never a journal line.
  for (const std::string& earlier : {std::string("4321 ips-host\n"), "4321 ips-host\n" + std::string(kNoStamps)}) {
    SCOPED_TRACE(earlier);
    std::ofstream(lock, std::ios::binary | std::ios::trunc) << earlier;
    EXPECT_TRUE(same(RootLock::journal_of(root), J{J::kEarlier, 0, 0}));
    RootLock l;
    ASSERT_TRUE(l.take(root, "ips-test", &holder, &error)) << error;
    EXPECT_TRUE(same(RootLock::journal_of(root), J{J::kEarlier, 0, 0})) << "held: as found at the take";
    EXPECT_EQ(text_at(lock), first + kNoStamps) << "nothing recorded until said";
  }
  // One that this build made and recorded nothing in yet reads the same.
  EXPECT_TRUE(same(RootLock::journal_of(root), J{J::kEarlier, 0, 0}));

  // A longer text of another holder under the name (a longer first line,
  // a line of a later build after the record): the take writes its own
  // text whole, and keeps the record.
  const J recorded{J::kRecorded, 0x1234abcdull, 0x77ull};
  std::ofstream(lock, std::ios::binary | std::ios::trunc)
      << "4321987 ips-host-of-a-longer-name\n" << kNoStamps << journal_line(recorded.store, recorded.journal)
      << "another line of another build, longer than all the rest of this file together\n";
  {
    RootLock l;
    ASSERT_TRUE(l.take(root, "ips-test", &holder, &error)) << error;
    EXPECT_TRUE(same(RootLock::journal_of(root), recorded));
    EXPECT_EQ(text_at(lock), first + kNoStamps + journal_line(recorded.store, recorded.journal));

    // Written through the lock held: read back by the holder, and on the
    // disk; a record of larger numbers as long as one of small ones.
    for (const J& j : {J{J::kRecorded, ~0ull, ~0ull - 1}, J{J::kRecorded, 5, 0}, J{J::kRecorded, 0x9f, 0x3c1}}) {
      ASSERT_TRUE(RootLock::say_journal_of(root, j, &error)) << error;
      EXPECT_TRUE(same(RootLock::journal_of(root), j));
      EXPECT_EQ(text_at(lock), first + kNoStamps + journal_line(j.store, j.journal));
    }
    // The stamps said after it leave the record as it is.
    RootLock::say_stamps(root, RootLock::StampsFile{0xa, 0xb, 0xc});
    const std::string stamps = "stamps 000000000000000a 000000000000000b 000000000000000c\n";
    EXPECT_EQ(text_at(lock), first + stamps + journal_line(0x9f, 0x3c1));

    // Only the holder writes it.
    const std::string elsewhere = root + "/elsewhere";
    ASSERT_TRUE(std::filesystem::create_directory(elsewhere));
    EXPECT_FALSE(RootLock::say_journal_of(elsewhere, J{J::kRecorded, 1, 2}, &error));
    EXPECT_EQ(error, "the data root " + elsewhere + " is not held by this program");
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/" + RootLock::kFileName));

    // Removed, the lock file is made again by the host's look, the record
    // in it.
    std::filesystem::remove(lock);
    l.look_at_name(&said);
    EXPECT_NE(said.find("was removed: made again"), std::string::npos) << said;
    EXPECT_EQ(text_at(lock), first + stamps + journal_line(0x9f, 0x3c1));
    EXPECT_TRUE(same(RootLock::journal_of(root), J{J::kRecorded, 0x9f, 0x3c1}));
    // And written through the lock file made again, the one held.
    ASSERT_TRUE(RootLock::say_journal_of(root, J{J::kRecorded, 0x42, 0x43}, &error)) << error;
    EXPECT_EQ(text_at(lock), first + stamps + journal_line(0x42, 0x43));
  }
  // Read at the name by a program that holds nothing, then carried over
  // by the next take.
  EXPECT_TRUE(same(RootLock::journal_of(root), J{J::kRecorded, 0x42, 0x43}));
  {
    RootLock next;
    ASSERT_TRUE(next.take(root, "ips-data", &holder, &error)) << error;
    EXPECT_TRUE(same(RootLock::journal_of(root), J{J::kRecorded, 0x42, 0x43}));
    EXPECT_EQ(text_at(lock), std::to_string(::getpid()) + " ips-data\n" + kNoStamps + journal_line(0x42, 0x43));
  }
  std::filesystem::remove(lock);
  EXPECT_TRUE(same(RootLock::journal_of(root), J{}));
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
