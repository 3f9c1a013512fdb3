// Where a data root may lie: the file systems that other machines or other
// mounts reach too, by statfs's magic, are told in words; a disk's own and
// a tmpfs are not.  A root not made yet is looked at by the folder above it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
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

// The Makefile looks at the demo root's file system before it builds the
// programs, by scripts/local-root.sh's own list: the same file systems,
// in the same words, as the programs'.
TEST(RootFileSystem, TheMakefilesScriptTellsTheSameSharesInTheSameWords) {
  std::ifstream in(std::string(IPS_SOURCE_DIR) + "/scripts/local-root.sh");
  ASSERT_TRUE(in) << "scripts/local-root.sh";
  std::stringstream text;
  text << in.rdbuf();
  const std::string body = text.str();
  const size_t from = body.find("shared_file_system() {"), to = body.find("\n}\n", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // stat -f -c %t writes the magic in lowercase hex without leading zeros.
  const std::regex entry(R"(\n +([0-9a-f]+)\) echo '([^']*)' ;;)");
  const std::string list = body.substr(from, to - from);
  std::map<uint32_t, std::string> script, programs;
  size_t entries = 0;
  for (auto m = std::sregex_iterator(list.begin(), list.end(), entry); m != std::sregex_iterator(); ++m, ++entries)
    script[static_cast<uint32_t>(std::stoul((*m)[1].str(), nullptr, 16))] = (*m)[2].str();
  for (const SharedFileSystem& s : shared_file_systems()) programs[s.magic] = s.said;
  EXPECT_EQ(entries, script.size()) << "a magic twice in the script's list";
  EXPECT_EQ(script, programs);
  size_t cases = 0;
  for (size_t at = list.find(";;"); at != std::string::npos; at = list.find(";;", at + 2)) ++cases;
  EXPECT_EQ(cases, entries) << "an entry of the script's list not of the form `MAGIC) echo 'WORDS' ;;`: " << list;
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

// A root's own file at the end of a chain of local links (to a name not
// there yet) is allowed while the chain is no longer than the system
// follows, 40 links, the links of folders on the way counted with the rest
// as the kernel counts them; one link more, or a chain that goes round, is
// refused, naming the file.  A link on the way that cannot be looked past (a name
// that is not a folder) is left to the program's own open, which fails on
// it and names it.
TEST(RootFileSystem, AChainOfLinksFromARootsFileIsFollowedUpToFortyLinks) {
  std::string temp = (std::filesystem::temp_directory_path() / "ips-root-fs-XXXXXX").string();
  ASSERT_NE(::mkdtemp(temp.data()), nullptr);
  const struct {
    const char* what;
    int links;           // in the chain, the lock file's own first
    bool round = false;  // the last one leads back to the first
    bool allowed;
    int folder_links = 0;  // links of folders on the way from the lock file's own link
  } cases[] = {
      {"one link", 1, false, true},
      {"forty links", 40, false, true},
      {"forty-one links", 41, false, false},
      {"three links that go round", 3, true, false},
      // As the kernel counts them: 40, then 41 in all.
      {"thirty-seven links and three of folders on the way", 37, false, true, 3},
      {"thirty-eight links and three of folders on the way", 38, false, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = temp + "/data";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/hops");
    // .ips-lock -> hops/1 -> 2 -> ... -> the last -> "made" (or back to 1),
    // each but the first relative to the folder of its link.
    // hops/f1 -> ".", hops/f2 -> "." ...: each a folder's link, to hops.
    std::string hops = root + "/hops";
    for (int f = 1; f <= c.folder_links; ++f) {
      std::filesystem::create_symlink(".", root + "/hops/f" + std::to_string(f));
      hops += "/f" + std::to_string(f);
    }
    std::filesystem::create_symlink(c.links > 1 ? hops + "/1" : hops + "/made", root + "/.ips-lock");
    for (int n = 1; n < c.links; ++n) {
      const bool last = n == c.links - 1;
      std::filesystem::create_symlink(last ? (c.round ? "1" : "made") : std::to_string(n + 1),
                                      root + "/hops/" + std::to_string(n));
    }
    std::string why;
    EXPECT_EQ(root_on_local_file_system(root, &why), c.allowed) << why;
    if (!c.allowed) {
      EXPECT_NE(why.find("the data root " + root + " has its file " + root + "/.ips-lock behind more than 40 links"),
                std::string::npos)
          << why;
    }
  }
  std::ofstream(temp + "/file") << "x";
  std::filesystem::remove(temp + "/data/.ips-lock");
  std::filesystem::create_symlink(temp + "/file/lock", temp + "/data/.ips-lock");
  std::string why;
  EXPECT_TRUE(root_on_local_file_system(temp + "/data", &why)) << why;
  std::filesystem::remove_all(temp);
}

}  // namespace
}  // namespace ips::files
