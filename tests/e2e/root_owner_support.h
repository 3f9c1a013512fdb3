// A data root given to another user, as the service's root is to the user
// its host runs as, for the tests run by root of what the system's programs
// make there: the user (uid and gid 65534), a tree given to it, and the
// paths below a root that it does not own.
//
//   std::string why;
//   const std::optional<OtherUser> user = other_user(&why);
//   if (!user) GTEST_SKIP() << why;
//   give_tree(root, user->uid, user->gid);
//   ... a program run as root on the root ...
//   EXPECT_EQ(not_owned_by(root, user->uid, user->gid), std::vector<std::string>{});
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ips::test {

// The user a root is given to: uid and gid 65534 ("nobody" where the system
// names it).  None when the tests do not run as root (*why).
struct OtherUser {
  uid_t uid = 65534;
  gid_t gid = 65534;
  std::string name;  // as the system names it, or "uid 65534"
};
inline std::optional<OtherUser> other_user(std::string* why) {
  if (::geteuid() != 0) {
    *why = "the tests do not run as root: no other user to give a root to";
    return std::nullopt;
  }
  OtherUser u;
  const passwd* pw = ::getpwuid(u.uid);
  u.name = pw ? pw->pw_name : "uid " + std::to_string(u.uid);
  return u;
}

// `root` and everything below it given to `uid`:`gid`.
inline void give_tree(const std::string& root, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(root.c_str(), uid, gid), 0) << root;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    ASSERT_EQ(::lchown(e.path().c_str(), uid, gid), 0) << e.path();
}

// The paths below `root` (relative to it; "." for the root itself) that
// `uid` and `gid` do not own.
inline std::vector<std::string> not_owned_by(const std::string& root, uid_t uid, gid_t gid) {
  std::vector<std::string> out;
  struct stat st;
  if (::lstat(root.c_str(), &st) == 0 && (st.st_uid != uid || st.st_gid != gid)) out.push_back(".");
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (::lstat(e.path().c_str(), &st) == 0 && (st.st_uid != uid || st.st_gid != gid))
      out.push_back(e.path().string().substr(root.size() + 1));
  return out;
}

}  // namespace ips::test
