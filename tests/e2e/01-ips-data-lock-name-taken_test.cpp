// ips-data beside a host of this build whose lock file's name was taken
// from it while four clerks save: the host's own hold of the very file
// under the store's name, marked as the one it serves, beside the shared
// index it has open, shows which store it serves, so load, create, rename,
// remove, dump, list and backup are made on that store (the host's next
// lookup finds the load; the backup holds every save answered done before
// it) whatever stands at the lock file's name: nothing (removed, with the
// root's folder read-only too, with the change stamps too), another file,
// a link to another file.  A FIFO or a folder there is refused as every
// command refuses one.  Where the store under the name is not the one the
// host serves (a backup's moved in while the host is frozen), every command
// is still refused, saying what was found, and goes on once the host has
// taken it.  And a plain `rm .ips-lock` beside the clerks, fifty times,
// never makes the load beside it fail.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/demo_support.h"
#include "tests/e2e/file_text_support.h"
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/lock_name_support.h"
#include "tests/e2e/shell_run_support.h"
#include "tests/e2e/store_in_place_support.h"

namespace ips::test {
namespace {

namespace fs = std::filesystem;
using lock_name::SavingClerks;
using in_place::kGroups;
using in_place::lay_hold;
using in_place::stored_keys;
using lock_name::remakes_held;

const std::string kCities = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'";
const std::string kMade = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-HECHA.DAT'";
const std::string kRenamed = "'\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-HECHA-2.DAT'";

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

ToolRun tool(const std::string& root, const std::string& args, const std::string& input = "") {
  return data_tool(root, args, input);
}

std::string city(Host& h, const std::string& code) {
  return h.post("city-code-lookup", {{"datosh", datosh({kSession, kCompany, "01", code, "0000"})}}).body;
}

// A tool's answer in the test's output, for the record of what each case
// answered.
void said(const std::string& what, const ToolRun& r) {
  std::string err = r.err;
  while (!err.empty() && err.back() == '\n') err.pop_back();
  std::printf("  %-8s exit %d  %s\n", what.c_str(), r.code, err.substr(0, 400).c_str());
}

struct Case {
  const char* name;
  // Takes the lock file's name of the root (`dir` the folder around it).
  std::function<void(const std::string& root, const std::string& dir)> take;
  // What the commands say of the name where they refuse it ("" they go on).
  const char* not_plain = "";
  // Puts the root's folder back as it was (its mode).
  std::function<void(const std::string& root)> undo = [](const std::string&) {};
};

const Case kCases[] = {
    {"removed", [](const std::string& root, const std::string&) { fs::remove(root + "/.ips-lock"); }},
    {"removed, the root's folder read-only",
     [](const std::string& root, const std::string&) {
       fs::remove(root + "/.ips-lock");
       ::chmod(root.c_str(), 0555);
     },
     "", [](const std::string& root) { ::chmod(root.c_str(), 0755); }},
    {"another file moved over it",
     [](const std::string& root, const std::string& dir) {
       std::ofstream(dir + "/notes") << "an editor's file\n";
       fs::rename(dir + "/notes", root + "/.ips-lock");
     }},
    {"it and the change stamps removed",
     [](const std::string& root, const std::string&) {
       fs::remove(root + "/.ips-lock");
       fs::remove(root + "/.ips-stamps");
     }},
    {"a link to another file",
     [](const std::string& root, const std::string& dir) {
       std::ofstream(dir + "/other") << "1 another program\n";
       fs::remove(root + "/.ips-lock");
       fs::create_symlink(dir + "/other", root + "/.ips-lock");
     }},
    {"a FIFO",
     [](const std::string& root, const std::string&) {
       fs::remove(root + "/.ips-lock");
       ASSERT_EQ(::mkfifo((root + "/.ips-lock").c_str(), 0644), 0);
     },
     "a FIFO"},
    {"a folder",
     [](const std::string& root, const std::string&) {
       fs::remove(root + "/.ips-lock");
       fs::create_directory(root + "/.ips-lock");
     },
     "a folder"},
};

TEST(LockFileNameTaken, TheToolsWorkOnTheStoreTheHostServesOrRefuseWhatIsNoPlainFile) {
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::printf("the lock file's name: %s\n", c.name);
    const std::string dir = make_temp_folder("ips-lock-name");
    const std::string root = dir + "/root", hold = dir + "/hold", copy = dir + "/copy";
    copy_demo(root);
    std::ofstream(hold) << "held\n";
    Host host(remakes_held(root, hold));
    SavingClerks clerks(host, 4);
    clerks.wait_answers(8);
    c.take(root, dir);
    if (HasFatalFailure()) return;

    const std::string code = "0890" + std::to_string(++n), line = code + "   CASO " + std::to_string(n);
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"load", "load " + kCities + " ARCHIVO-CIUDAD"},
        {"create", "create " + kMade + " ARCHIVO-CIUDAD"},
        {"rename", "rename " + kMade + " " + kRenamed},
        {"list", "list"},
        {"dump", "dump " + kCities + " ARCHIVO-CIUDAD"},
        {"remove", "remove " + kRenamed},
        {"backup", "backup '" + copy + "'"}};
    if (*c.not_plain) {
      // Refused, as every command refuses such a thing at a name of the
      // root's own files, nothing done; the host serves on.
      for (const auto& [what, args] : commands) {
        SCOPED_TRACE(args);
        const ToolRun r = tool(root, args, line + "\n");
        said(what, r);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_TRUE(has(r.err, root + "/.ips-lock is " + c.not_plain + ", not a plain file")) << r.err;
        EXPECT_EQ(occurrences(r.err, "\n"), 1u) << r.err;
      }
      EXPECT_FALSE(fs::exists(copy));
      const std::string found = city(host, code);
      std::printf("  next lookup of %s: %s\n", code.c_str(), found.c_str());
      EXPECT_FALSE(has(found, "CASO")) << found;
      EXPECT_EQ(city(host, "11001"), "00|BOGOTA              |S");
    } else {
      ToolRun r = tool(root, commands[0].second, line + "\n");
      said("load", r);
      EXPECT_EQ(r.code, 0) << r.err;
      const std::string found = city(host, code);
      std::printf("  next lookup of %s: %s\n", code.c_str(), found.c_str());
      EXPECT_EQ(found.substr(0, 8 + std::to_string(n).size()), "00|CASO " + std::to_string(n)) << host.log();
      for (size_t k = 1; k < 3; ++k) {
        r = tool(root, commands[k].second);
        said(commands[k].first, r);
        EXPECT_EQ(r.code, 0) << commands[k].second << ": " << r.err;
      }
      r = tool(root, "list");
      said("list", r);
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_TRUE(has(r.out, "KQ-HECHA-2.DAT\t")) << r.out;
      EXPECT_FALSE(has(r.out, "KQ-HECHA.DAT\t")) << r.out;
      r = tool(root, commands[4].second);
      said("dump", r);
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_TRUE(has(r.out, line)) << r.out;
      r = tool(root, commands[5].second);
      said("remove", r);
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_FALSE(has(tool(root, "list").out, "KQ-HECHA-2.DAT")) << "removed";
      // Every save answered done before the backup began is in it.
      const std::vector<std::string> done = clerks.made();
      r = tool(root, commands[6].second);
      said("backup", r);
      EXPECT_EQ(r.code, 0) << r.err;
      const std::set<std::string> copied = stored_keys(copy, kGroups, 2);
      size_t missing = 0;
      for (const std::string& g : done) missing += copied.count(g) == 0;
      std::printf("  the backup holds %zu of the %zu groups whose creation was answered done before it\n", done.size() - missing,
                  done.size());
      EXPECT_EQ(missing, 0u);
      EXPECT_EQ(stored_keys(copy, kCities, 5).count(code), 1u) << "the load, in the backup";
    }
    clerks.wait_answers(8);
    clerks.stop();
    EXPECT_EQ(clerks.not_done(), std::vector<std::string>{});
    c.undo(root);
    fs::remove(hold);
    if (!*c.not_plain && !fs::exists(root + "/.ips-lock")) {
      EXPECT_TRUE(lock_name::lock_file_back(root)) << "made again with its record\n" << host.log();
    }
    EXPECT_EQ(host.stop(), 0) << host.log();
    fs::remove_all(dir);
  }
}

// Where the store under the name is not the one the host serves (a
// backup's moved in while the host is frozen, SIGSTOP) and the lock file
// is removed, no hold of the store under the name can be seen: every
// command is refused, nothing done, the host's shared index being open for
// another store (never "of another build"), and goes on once the host has
// taken that store.  (The same with the lock file's record cut:
// 00-host-no-record-beside_test.cpp.)
TEST(LockFileNameTaken, AStorePutInPlaceThatTheFrozenHostHasNotTakenIsStillRefused) {
  const std::string kLoad = "load " + kCities + " ARCHIVO-CIUDAD";
  {
    std::printf("a store put in place under a frozen host, the lock file removed\n");
    const std::string dir = make_temp_folder("ips-lock-name");
    const std::string root = dir + "/root", hold = dir + "/hold", copy = dir + "/copy";
    copy_demo(root);
    std::ofstream(hold) << "held\n";
    Host host(remakes_held(root, hold));
    ASSERT_EQ(tool(root, "backup '" + dir + "/backup'").code, 0);
    ASSERT_EQ(tool(root, kLoad, "08001   BARRANQUILLA\n").code, 0);
    fs::remove(root + "/.ips-lock");
    ASSERT_TRUE(stopped_whole(host.pid()));
    fs::rename(dir + "/backup/.ips-store", root + "/.ips-store");
    for (const std::string& args : {kLoad, "remove " + kCities, "backup '" + copy + "'", "dump " + kCities + " ARCHIVO-CIUDAD"}) {
      SCOPED_TRACE(args);
      const ToolRun r = tool(root, args, "08002   SOLEDAD\n");
      said(args.substr(0, args.find(' ')), r);
      EXPECT_EQ(r.code, 1) << r.err;
      EXPECT_TRUE(has(r.err, "is open in another program (process " + std::to_string(host.pid()) +
                                 ") that does not have this store open"))
          << r.err;
      EXPECT_FALSE(has(r.err, "of another build")) << r.err;
      // A backup's refusal names the store not copied, then what it made.
      EXPECT_EQ(occurrences(r.err, "\n"), args.rfind("backup", 0) == 0 ? 2u : 1u) << r.err;
      EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(copy));
    // Going on, the host makes its lock file again, and then takes the
    // store put in place (it serves one only beside the lock file it holds).
    fs::remove(hold);
    ASSERT_EQ(::kill(host.pid(), SIGCONT), 0);
    EXPECT_TRUE(host.wait_for_log("the store " + root + "/.ips-store was replaced by another, which is served from now on"))
        << host.log();
    // What the backup held is served, nothing of the refused commands.
    EXPECT_EQ(city(host, "11001"), "00|BOGOTA              |S");
    EXPECT_NE(city(host, "08001").substr(0, 16), "00|BARRANQUILLA ");
    EXPECT_NE(city(host, "08002").substr(0, 11), "00|SOLEDAD ");
    const ToolRun r = tool(root, kLoad, "08002   SOLEDAD\n");
    said("load", r);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string found = city(host, "08002");
    std::printf("  once the host took it, next lookup of 08002: %s\n", found.c_str());
    EXPECT_EQ(found.substr(0, 11), "00|SOLEDAD ") << host.log();
    EXPECT_EQ(host.stop(), 0) << host.log();
    fs::remove_all(dir);
  }
}

// A plain `rm .ips-lock` beside four clerks, fifty times, a load beside
// each: every load done and found by the host's next lookup.  In every
// other round the host's making of the lock file again is held until the
// load has ended, so that the load runs while the name is taken for sure;
// in the rounds between, the load follows the rm at once, the host making
// the file again when it comes to it.
TEST(LockFileNameTaken, APlainRmBesideFourClerksNeverMakesTheLoadBesideFail) {
  const std::string dir = make_temp_folder("ips-lock-name");
  const std::string root = dir + "/root", hold = dir + "/hold";
  copy_demo(root);
  Host host(remakes_held(root, hold));
  SavingClerks clerks(host, 4);
  constexpr int kRounds = 50;
  int failed = 0, found = 0, held_rounds = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool held = round % 2 == 0;
    if (held) {
      ASSERT_TRUE(lay_hold(hold)) << "the hold of the round before was not let go\n" << host.log();
    }
    clerks.wait_answers(4);
    fs::remove(root + "/.ips-lock");
    // Held: the host is at its making of the lock file again, which waits.
    if (held && lock_name::came(hold + ".reached")) ++held_rounds;
    char code[8];
    std::snprintf(code, sizeof code, "%05d", 70000 + round);
    const ToolRun r = tool(root, "load " + kCities + " ARCHIVO-CIUDAD", std::string(code) + "   VUELTA\n");
    if (held) {
      EXPECT_FALSE(fs::exists(root + "/.ips-lock")) << "the name stayed taken through the load";
    }
    fs::remove(hold);
    if (r.code != 0) ++failed;
    EXPECT_EQ(r.code, 0) << r.err;
    if (city(host, code).substr(0, 10) == "00|VUELTA ") ++found;
    EXPECT_TRUE(lock_name::lock_file_back(root)) << host.log();
  }
  clerks.stop();
  std::printf("%d of %d loads beside a plain rm .ips-lock failed; the host's next lookup found %d of them; "
              "%d rounds held the lock file's making again through the load; %d saves answered\n",
              failed, kRounds, found, held_rounds, clerks.answered());
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(found, kRounds);
  EXPECT_EQ(held_rounds, kRounds / 2);
  EXPECT_EQ(clerks.not_done(), std::vector<std::string>{});
  EXPECT_EQ(host.stop(), 0) << host.log();
  const std::set<std::string> saved = stored_keys(root, kGroups, 2);
  for (const std::string& g : clerks.made()) EXPECT_EQ(saved.count(g), 1u) << "a save answered done: " << g;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ips::test
