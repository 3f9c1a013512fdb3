// Where a data root may lie: the file systems that other machines or other
// mounts reach too, by statfs's magic, are told in words; a disk's own and
// a tmpfs are not.  A root not made yet is looked at by the folder above it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/root_file_system.h"

namespace ips::files {
namespace {

TEST(RootFileSystem, SharesAreToldInWordsAndLocalFileSystemsAreNot) {
  const struct {
    uint32_t magic;
    const char* said;
  } cases[] = {
      {0x6969, "an NFS share"},
      {0x517B, "an SMB (CIFS) share"},
      {0xFF534D42, "an SMB (CIFS) share"},
      {0xFE534D42, "an SMB (CIFS) share"},
      {0x65735546, "a FUSE file system"},
      {0x01021997, "a 9p share"},
      {0x00C36400, "a Ceph file system"},
      {0x5346414F, "an AFS share"},
      {0x6B414653, "an AFS share"},
      {0x0BD00BD0, "a Lustre file system"},
      {0x7461636F, "an OCFS2 cluster file system"},
      {0x01161970, "a GFS2 cluster file system"},
      {0x47504653, "a GPFS (Storage Scale) file system"},
      // A disk of the machine (a SAN's block device too), memory, layers.
      {0xEF53, ""},        // ext2, ext3, ext4
      {0x58465342, ""},    // xfs
      {0x9123683E, ""},    // btrfs
      {0x01021994, ""},    // tmpfs
      {0x794C7630, ""},    // overlayfs
      {0x2FC12FC1, ""},    // zfs
  };
  for (const auto& c : cases) EXPECT_EQ(shared_file_system(c.magic), c.said) << std::hex << c.magic;
}

TEST(RootFileSystem, ALocalRootMadeOrNotIsAllowedAndOneThatCannotBeLookedAtIsNot) {
  std::string temp = (std::filesystem::temp_directory_path() / "ips-root-fs-XXXXXX").string();
  ASSERT_NE(::mkdtemp(temp.data()), nullptr);
  std::string why;
  EXPECT_TRUE(root_on_local_file_system(temp, &why)) << why;
  EXPECT_TRUE(root_on_local_file_system(temp + "/not/made/yet", &why)) << why;
  EXPECT_FALSE(std::filesystem::exists(temp + "/not"));
  std::ofstream(temp + "/file") << "x";
  EXPECT_FALSE(root_on_local_file_system(temp + "/file/root", &why));
  EXPECT_NE(why.find("cannot tell the file system of the data root " + temp + "/file/root"), std::string::npos)
      << why;
  std::filesystem::remove_all(temp);
}

}  // namespace
}  // namespace ips::files
