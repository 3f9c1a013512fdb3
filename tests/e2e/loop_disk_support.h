// A data root on a file system of another kind: a loop disk made by mkfs
// in a file beside the root and mounted over it, the root's files copied
// onto it.  Unmounted, and the file removed, at its end.  Only root may
// mount one: mount() says why not elsewhere, for the test to skip.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/shell_run_support.h"

namespace ips::test {

class RootOnLoopDisk {
 public:
  explicit RootOnLoopDisk(std::string root) : root_(std::move(root)), aside_(root_ + ".aside"), image_(root_ + ".img") {}
  ~RootOnLoopDisk() {
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(aside_, ec);
    std::filesystem::remove(image_, ec);
  }
  RootOnLoopDisk(const RootOnLoopDisk&) = delete;
  RootOnLoopDisk& operator=(const RootOnLoopDisk&) = delete;

  // A disk of `type` ("ext2", "ext4": mkfs.TYPE) of 64 MB: false, with
  // *why, where it cannot be made or mounted.
  bool mount(const std::string& type, std::string* why) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) {
      *why = "the tests do not run as root";
      return false;
    }
    std::error_code ec;
    fs::copy(root_, aside_, fs::copy_options::recursive, ec);
    if (ec) {
      *why = ec.message();
      return false;
    }
    const ToolRun made = run_without_test_settings("truncate -s 64M " + shell_word(image_) + " && mkfs." + type +
                                                   " -q -F " + shell_word(image_));
    const ToolRun mounted =
        made.code == 0 ? run_without_test_settings("mount -o loop " + shell_word(image_) + " " + shell_word(root_))
                       : ToolRun{};
    if (mounted.code != 0) {
      *why = "a loop disk of " + type + ": " + made.err + mounted.err;
      return false;
    }
    mounted_ = true;
    fs::remove(root_ + "/lost+found", ec);
    fs::copy(aside_, root_, fs::copy_options::recursive, ec);
    if (ec) *why = ec.message();
    return !ec;
  }

 private:
  std::string root_, aside_, image_;
  bool mounted_ = false;
};

// Puts `disk`'s folder on a disk of `type` ("ext4") of its own; "" leaves
// it on the tests' temp folder.  False where no such disk can be made here,
// having said why: the case is skipped.
inline bool on_disk(RootOnLoopDisk& disk, const std::string& type) {
  if (type.empty()) return true;
  std::string why;
  if (disk.mount(type, &why)) return true;
  std::cout << "skipped on " << type << ": no loop disk here (" << why << ")\n";
  return false;
}

// The case's name for SCOPED_TRACE.
inline std::string disk_name(const std::string& type) { return type.empty() ? "the tests' temp folder" : type; }

// A folder of a case's own (make_temp_folder(stem)), for a root and what
// stands beside it on the same file system, on a disk of `type` as on_disk
// puts it; unmounted and removed at its end, once what the case started
// there has ended (declare it first).  usable() is false where no such disk
// can be made here.
class FolderOnDisk {
 public:
  FolderOnDisk(const std::string& stem, const std::string& type)
      : dir(make_temp_folder(stem)), disk_(std::make_unique<RootOnLoopDisk>(dir)), usable_(on_disk(*disk_, type)) {}
  ~FolderOnDisk() {
    disk_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  FolderOnDisk(const FolderOnDisk&) = delete;
  FolderOnDisk& operator=(const FolderOnDisk&) = delete;
  bool usable() const { return usable_; }

  const std::string dir;

 private:
  std::unique_ptr<RootOnLoopDisk> disk_;
  bool usable_;
};

}  // namespace ips::test
