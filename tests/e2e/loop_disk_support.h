// A folder of a test put on a loop disk of its own, with a file system of
// another kind than the tests' temp folder's (tmpfs): an ext2 without
// fallocate, an ext4 that gives a freed inode number to the next file made.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {

// The served root on a loop disk of its own with a file system of `type`
// (made by mkfs.TYPE in a file of the tests' temp folder), what the root
// held copied onto it; unmounted at its end.
class RootOnLoopDisk {
 public:
  explicit RootOnLoopDisk(std::string root) : root_(std::move(root)), aside_(root_ + ".aside"), image_(root_ + ".img") {}
  ~RootOnLoopDisk() {
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(aside_, ec);
    std::filesystem::remove(image_, ec);
  }
  bool mount(const std::string& type, std::string* why) {
    if (::geteuid() != 0) {
      *why = "the tests do not run as root";
      return false;
    }
    std::error_code ec;
    std::filesystem::copy(root_, aside_, std::filesystem::copy_options::recursive, ec);
    if (ec) {
      *why = ec.message();
      return false;
    }
    const ToolRun made =
        run_without_test_settings("sh -c 'truncate -s 64M " + image_ + " && mkfs." + type + " -q -F " + image_ + "'");
    const ToolRun mounted =
        made.code == 0 ? run_without_test_settings("mount -o loop " + image_ + " " + root_) : ToolRun{};
    if (mounted.code != 0) {
      *why = "a loop disk of " + type + ": " + made.err + mounted.err;
      return false;
    }
    mounted_ = true;
    std::filesystem::remove(root_ + "/lost+found", ec);
    std::filesystem::copy(aside_, root_, std::filesystem::copy_options::recursive, ec);
    if (ec) *why = ec.message();
    return !ec;
  }

 private:
  std::string root_, aside_, image_;
  bool mounted_ = false;
};

}  // namespace ips::test
