// ips-data: create, load and dump record files under a data root, list,
// remove and rename its indexed files, copy a root while it is served, lay
// out a demo root, bring a root of the older layout into the root's store,
// and say whether a host serves a root.  Usage and exit statuses: kUsage below.
//
// NAME is a Windows full name ("\\DEMO\DATOS\PROG\DATOS\KQ-ARCHCIUD.DAT").
#include <getopt.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "vocabulary/record.h"
#include "platform/common/settings.h"
#include "platform/common/version.h"
#include "platform/files/backup.h"
#include "platform/files/convert.h"
#include "platform/files/crash_point.h"
#include "platform/files/durability.h"
#include "platform/files/file_owner.h"
#include "platform/files/local_fs.h"
#include "platform/files/plain_open.h"
#include "platform/files/record_file.h"
#include "platform/files/root_file_system.h"
#include "platform/files/root_store.h"
#include "platform/files/root_lock.h"
#include "platform/files/status_meaning.h"
#include "platform/files/store_access.h"
#include "platform/files/unsynced_store.h"
#include "platform/files/windows_name.h"
#include "tools/ips-data/checks.h"
#include "tools/ips-data/demo.h"

namespace {

using ips::Layout;
using ips::files::OpenMode;
using ips::files::RecordFile;
using ips::files::Status;

using namespace ips::data;  // the exit statuses, messages and checks (checks.h)

constexpr const char* kUsage =
    "usage: ips-data --root DIR create NAME LAYOUT [--replace]   an empty file of LAYOUT\n"
    "       ips-data --root DIR load NAME LAYOUT     records from standard input, one a line\n"
    "       ips-data --root DIR dump NAME [LAYOUT]   every record and a newline, in prime-key order\n"
    "       ips-data --root DIR list [FOLDER]        the indexed files (below FOLDER): name, record\n"
    "                                                length and records, a tab between, one a line\n"
    "       ips-data --root DIR remove NAME          an indexed file removed, its records with it\n"
    "       ips-data --root DIR rename NAME NEW      an indexed file given the name NEW\n"
    "       ips-data --root DIR backup DEST          a copy of the whole root, also while it is served\n"
    "       ips-data --root DIR demo [--replace]     the demo data root; prints the session key\n"
    "       ips-data --root DIR convert              a root of the older layout (a database a file)\n"
    "                                                brought into the root's store, whole or not at all\n"
    "       ips-data --root DIR served               whether a program holds the root: its holder, or nothing\n"
    "       ips-data layouts                         the layouts it knows, with their record lengths\n"
    "       ips-data --help | --version\n"
    "\n"
    "NAME is a Windows full name, e.g. '\\\\DEMO\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT'.\n"
    "create refuses a file that exists, unless --replace is given; --replace\n"
    "refuses a data root that a host serves.  demo refuses a root that holds any\n"
    "of the demo's files, unless --replace is given, and a served root always.\n"
    "convert refuses a served root, and a root whose commit log (.ips-commits)\n"
    "holds requests' commits: start the older build's ips-host on it once and\n"
    "stop it, then convert.  It builds the store beside (.ips-store.converting),\n"
    "renames it into place and then removes the older files; run it again after\n"
    "a crash: before the rename it starts over, after it it finishes the removals.\n"
    "Run it as the root's owner (the host's user) or as root: run as root it\n"
    "acts as the root's owner, as every command does (below).\n"
    "backup builds the copy beside DEST (.DEST.partial-PID in DEST's folder)\n"
    "and gives it the name DEST once it is whole on disk: a DEST that exists is\n"
    "a finished backup.  DEST must not exist, or be an empty folder, which the\n"
    "copy replaces; a backup that fails removes what it made.\n"
    "list prints each file by a name the other commands take.  remove and rename\n"
    "work on indexed files only; rename refuses a NEW that names a file already.\n"
    "list, remove and rename refuse a root that holds no store (.ips-store); they\n"
    "and dump refuse a root below a folder this user may not pass, naming it.\n"
    "Every command refuses a NAME (and a NEW) that holds a control character\n"
    "(a newline, a tab) or names a folder, and changes nothing then.  Of two\n"
    "commands on one file at once one wins whole, the other is refused and\n"
    "says why (the file was removed, renamed or made meanwhile).\n"
    "Beside a host that serves the root, load, create (without --replace),\n"
    "remove and rename write the root's store as the host's requests do, each\n"
    "change one transaction, and the host's next requests see it; a request\n"
    "of the host that changed the removed file fails at its commit.  create\n"
    "--replace, demo and convert refuse a served root (exit status 3), also one\n"
    "whose lock file was removed, or has another file in its place, by the\n"
    "store that its host holds, and take it: they remove the change stamps\n"
    "that a program killed as it made them left half made\n"
    "(.ips-stamps.making-PID-N), once their maker is gone; every\n"
    "change is refused beside a host of another build: restart the host after\n"
    "an upgrade, then run the tools.  Beside a host of this build whose lock\n"
    "file was removed, has another file or a link in its place, or records no\n"
    "journal, every command goes by the host's hold of the store it serves;\n"
    "beside an earlier build's, load, create, remove, rename and backup refuse\n"
    "in one line, saying to restart it.  Every command but served refuses a\n"
    "root whose store, journal or\n"
    "shared index has more than one link (a hard-link copy, cp -al), and\n"
    "demo, convert and create --replace one whose lock file has, naming it\n"
    "and its links.  A load of more than a thousand records\n"
    "commits them a thousand at a time; a commit that fails stops it there,\n"
    "and it says which lines it loaded.\n"
    "Run as root on a root another user owns (the host's user), every command\n"
    "acts as that user, with the root folder's group, before it opens anything\n"
    "in the root: it reads, makes and writes there only what that user may, and\n"
    "what it makes is that user's.  A root not there yet is made as the owner\n"
    "of the nearest folder above it (root's own where that is root's).  backup\n"
    "keeps root's rights for DEST's folder alone: it makes the folder the copy\n"
    "is built in, gives it to the root's owner, and reads the root and fills\n"
    "the copy as that user.  Run as root (on any root), backup refuses a DEST\n"
    "reached through a folder that a user other than root may change (not\n"
    "root's, or writable by its group or every user; a sticky one, as /tmp,\n"
    "only above DEST's folder, to a name of root's) or through a link that is\n"
    "not root's, naming it and the ways out (a folder of root's alone, or the\n"
    "backup run as the root's owner: sudo -u OWNER /opt/ips/ips-data ...,\n"
    "this program by the path it was run as and the root and DEST from /, made\n"
    "absolute, every word quoted for the shell, to paste as it stands; sudo\n"
    "setpriv --reuid=UID ... for an owner without a name), and makes nothing.\n"
    "The command names this program only where the owner may run it (every\n"
    "folder on the way open to the owner); otherwise it names the installed\n"
    "ips-data of the build's install prefix, saying why, or says that the\n"
    "owner can run neither and how to run it once installed.\n"
    "Before it acts as the owner, a\n"
    "command gives back the root's own files it finds root's (the store, its\n"
    "journal and shared index, .ips-stamps, .ips-lock: left by an older build\n"
    "run as root), each where it is a plain file of one link, never through a\n"
    "link.\n"
    "backup copies a symbolic link of the root as the link it is, never\n"
    "following it, and says how many it copied so.  A command that writes indexed\n"
    "files refuses a store, journal or shared index this user may not write,\n"
    "naming it with its owner and mode.  Every command on the root's store,\n"
    "list and dump too, refuses a store of a layout this build does not know\n"
    "(a later build's, another program's database), naming the layout found\n"
    "and this build's, and changes nothing in it.  Every command refuses a root\n"
    "whose own files (.ips-lock, .ips-store and its journals, .ips-stamps) hold\n"
    "something other than a plain file (a FIFO, a socket, a device, a folder),\n"
    "and create, load and dump a sequential NAME that is one, demo a file it\n"
    "would write: at once, naming it, exit status 1, nothing changed.\n"
    "Every command on a root refuses a root on a network or FUSE file system\n"
    "(NFS, SMB, sshfs...), or one whose own files lead there by their links\n"
    "(each chain followed to its end, or to the folder a file would be made\n"
    "in; more than 40 links, those of folders on the way counted, refused\n"
    "too), before it makes anything there: the\n"
    "locks and the shared index that keep the host and the tools apart reach\n"
    "only the programs of one machine's mount.  Run the host and the tools on\n"
    "the machine that holds the root's disk, and let the others reach the host\n"
    "over HTTP; backup's DEST may be on a share.\n"
    "\n"
    "served only looks, as the commands that take the root look first: it\n"
    "prints the holder (\"ips-host, pid 1234\") and exits 3 where a host holds\n"
    "the root's store, whatever became of the lock file's name, or a program\n"
    "holds the lock file under its name; it prints nothing and exits 0 where\n"
    "none does, and exits 1 where it cannot tell (a store or lock file this\n"
    "user may not read).  It opens nothing but to look, and makes, takes and\n"
    "changes nothing, so that a host that starts meanwhile is never refused\n"
    "for it (make clean and make demo ask it before they remove a demo root).\n"
    "\n"
    "Exit status: 0 done; 1 done in part or not at all (the messages say what;\n"
    "a root on a network or FUSE file system among them); 2 the command line is\n"
    "wrong; 3 a host serves the data root (served: a program holds it).\n";

int usage_error(const std::string& message) {
  std::fprintf(stderr, "ips-data: %s (see ips-data --help)\n", message.c_str());
  return kBadUsage;
}

const Layout* layout_or_complain(const std::string& name) {
  const Layout* l = ips::find_layout(name);
  if (!l) std::fprintf(stderr, "ips-data: unknown layout %s (see: ips-data layouts)\n", name.c_str());
  return l;
}

int create(const std::string& root, const std::string& name, const Layout& l, bool replace) {
  if (refused_name("create", name) || not_plain_name("create", name)) return kNotDone;
  ips::files::RootLock lock;
  const bool there = ips::files::file_exists(name);
  auto exists_already = [&](const char* when) {
    std::fprintf(stderr, "ips-data: %s exists already%s; give --replace to empty it\n", shown(name).c_str(), when);
    return kNotDone;
  };
  if (there && !replace) return exists_already("");
  if (there) {
    int rc = kDone;
    if (!take_root(&lock, root, &rc)) return rc;
  }
  // Made only where no file is, at the open and at the commit: a file
  // another command made meanwhile under the name is left as it is.
  RecordFile f(l.spec());
  Status s = there ? f.open(name, OpenMode::Output) : f.create_new(name);
  if (s == ips::files::status::kNameTaken) return exists_already(" (made meanwhile)");
  if (!s.ok()) return fail("create", name, s);
  const std::string local = f.local_path();
  test_pause();
  s = f.close();
  if (s == ips::files::status::kNameTaken) return exists_already(" (made meanwhile: nothing was created)");
  if (!s.ok()) return fail("create", name, local, s, f.error_detail());
  return kDone;
}

int load(const std::string& name, const Layout& l) {
  if (refused_name("load", name) || not_plain_name("load", name)) return kNotDone;
  RecordFile f(l.spec());
  // Into the file that is there, or one made: made only where no file is,
  // at the open and at the commit (a file another command made meanwhile
  // refuses the load, which would empty it).
  const OpenMode into = l.org == ips::Organization::Indexed ? OpenMode::InputOutput : OpenMode::Extend;
  Status s = f.open(name, into);
  if (s == ips::files::status::kMissing) s = f.create_new(name);
  if (s == ips::files::status::kNameTaken) s = f.open(name, into);
  if (!s.ok()) return fail("open", name, s);
  const std::string local = f.local_path();
  std::string line;
  long number = 0, loaded = 0;
  // A large load commits as it goes, a thousand records at a time: the
  // first line whose record is not committed yet.  A failure other than a
  // key taken stops the load there, so that what it leaves is the records
  // of the lines before one line, each commit whole, and it says which.
  long uncommitted_from = 1, stopped_at = 0;
  int rc = kDone;
  while (!stopped_at && std::getline(std::cin, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string rec(l.length, ' ');
    std::memcpy(rec.data(), line.data(), std::min(line.size(), rec.size()));
    Status w = l.org == ips::Organization::LineSequential
                   ? f.write_line(rec.data(), static_cast<uint32_t>(std::min(line.size(), rec.size())))
                   : f.write(rec.data());
    if (w == ips::files::status::kDuplicate) {
      std::fprintf(stderr, "ips-data: line %ld: key already in %s\n", number, shown(name).c_str());
      rc = kNotDone;
    } else if (!w.ok() && w != ips::files::status::kDuplicateAlt) {
      fail("load", name, local, w, f.error_detail());
      std::fprintf(stderr, "ips-data: load %s: stopped at line %ld\n", shown(name).c_str(), number);
      stopped_at = number;
      rc = kNotDone;
    } else {
      ++loaded;
      if (f.pending_changes() == 0) uncommitted_from = number + 1;  // its write ended a commit
    }
  }
  test_pause();
  s = f.close();
  if (s == ips::files::status::kNameTaken) {
    std::fprintf(stderr, "ips-data: load %s: nothing loaded: a file of that name was made meanwhile; load again "
                 "to load into it\n", shown(name).c_str());
    return kNotDone;
  }
  if (s.ok()) uncommitted_from = stopped_at ? stopped_at : number + 1;  // the close committed the rest
  if (!s.ok() && !stopped_at) fail("load", name, local, s, f.error_detail());
  if (!s.ok() || stopped_at) {
    // What stands is every record of the lines before uncommitted_from.
    if (uncommitted_from <= 1)
      std::fprintf(stderr, "ips-data: nothing of the load was kept in %s\n", shown(name).c_str());
    else
      std::fprintf(stderr,
                   "ips-data: the records of lines 1 to %ld were loaded into %s (committed %llu at a time), nothing "
                   "from line %ld on: load from line %ld again\n",
                   uncommitted_from - 1, shown(name).c_str(),
                   static_cast<unsigned long long>(ips::files::kChangesPerCommit), uncommitted_from, uncommitted_from);
    return kNotDone;
  }
  std::fprintf(stderr, "ips-data: %ld records loaded into %s\n", loaded, shown(name).c_str());
  return rc;
}

int dump(const std::string& name, const Layout* given) {
  if (refused_name("dump", name, /*stored=*/true)) return kNotDone;
  const Layout* l = given;
  auto gone = [&](const char* how) {
    std::fprintf(stderr, "ips-data: %s: no such file%s\n", shown(name).c_str(), how);
    return kNotDone;
  };
  if (!stored_entry(name) && not_plain_name("dump", name)) return kNotDone;
  if (!ips::files::file_exists(name)) return gone("");
  // The file is read as a request reads it: every read in one read of the
  // store, from the first on, so that what is printed is the file at one
  // moment.
  ips::files::RequestScope scope;
  const std::shared_ptr<ips::files::store::FileEntry> first = stored_entry(name);
  if (!l) {
    // Find the layout by the file's stored attributes: try every known one.
    for (const Layout* cand : ips::all_layouts()) {
      if (cand->org != ips::Organization::Indexed) continue;
      RecordFile probe(cand->spec());
      if (probe.open(name, OpenMode::Input).ok()) {
        l = cand;
        probe.close();
        break;
      }
    }
    if (!l && !ips::files::file_exists(name)) return gone(" (removed meanwhile)");
    if (!l) {
      std::fprintf(stderr, "ips-data: %s: no known layout fits the file; give its layout\n", shown(name).c_str());
      return kNotDone;
    }
  }
  RecordFile f(l->spec());
  Status s = f.open(name, OpenMode::Input);
  if (s == ips::files::status::kMissing) return gone(" (removed meanwhile)");
  if (!s.ok()) return fail("open", name, s);
  test_pause();
  std::string rec(l->length, ' ');
  long printed = 0;
  while (true) {
    uint32_t len = 0;
    Status r = l->org == ips::Organization::LineSequential ? f.read_line(rec.data(), &len) : f.read_next(rec.data());
    if (r == ips::files::status::kAtEnd) break;
    if (!r.ok() && r != ips::files::status::kDuplicateAlt) return fail("read", name, r);
    std::fwrite(rec.data(), 1, rec.size(), stdout);
    std::fputc('\n', stdout);
    if (++printed == 1) test_pause();
  }
  f.close();
  // A file's records go with it, in one transaction: a read that found
  // some found the file.  One that found none found an empty file only if
  // the file is the same one still (a removed file's number is never
  // given again); otherwise the read came after its removal.
  if (printed == 0 && first) {
    const std::shared_ptr<ips::files::store::FileEntry> now = stored_entry(name);
    if (!now || now->id != first->id) return gone(" (removed meanwhile)");
  }
  return kDone;
}

// This program's own path, absolute, for the command a refusal offers to
// paste (backup's, run as the root's owner through sudo, whose secure_path
// holds no install's folder): the path it was run as, argv[0] where it
// holds a '/' (the caller's exec took it from the folder this started in,
// whose name it is given here, before anything else is done), kept as the
// operator spelt it (a link of theirs, as /opt/ips leading to a bigger
// disk); but only where it names the file that runs, as argv[0] is what the
// caller chose.  Otherwise (a name found on PATH, which sudo's would not
// find, or an argv[0] of another file) the file the kernel runs, by
// /proc/self/exe.
std::string own_path(const char* argv0) {
  namespace fs = std::filesystem;
  struct stat running {}, named {};
  const bool known = ::stat("/proc/self/exe", &running) == 0;
  if (argv0 && std::strchr(argv0, '/')) {
    std::error_code ec;
    const fs::path p = fs::absolute(argv0, ec).lexically_normal();
    if (!ec && ::stat(p.c_str(), &named) == 0 &&
        (!known || (named.st_dev == running.st_dev && named.st_ino == running.st_ino)))
      return p.string();
  }
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  if (n > 0 && static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  return argv0 && *argv0 ? argv0 : "ips-data";
}

// The installed ips-data: the install prefix this build was configured
// with (CMAKE_INSTALL_PREFIX, /opt/ips unless given), where make install
// puts it.
std::string installed_program() {
#ifdef IPS_INSTALL_PREFIX
  return (std::filesystem::path(IPS_INSTALL_PREFIX) / "ips-data").lexically_normal().string();
#else
  return "";
#endif
}

int backup(const std::string& root, const std::string& dest, const std::string& program) {
  // The tests cut a backup short at a chosen step (test-crash-after-changes),
  // on the store of unsynced writes (test-unsynced-writes) each of its
  // copy's syncs a step too (test-crash-at-syncs).
  if (ips::settings::test_settings_allowed()) {
    if (ips::settings::get_int("test-unsynced-writes", 0) == 1)
      ips::files::set_durability(ips::files::durability(), true);
    ips::files::count_syncs_for_crash(ips::settings::get_int("test-crash-at-syncs", 0) == 1);
    ips::files::crash_after_changes(static_cast<uint64_t>(ips::settings::get_int("test-crash-after-changes", 0)));
  }
  ips::files::BackupReport report;
  std::string error;
  const bool made = ips::files::backup_root(root, dest, program, installed_program(), &report, &error);
  for (const std::string& f : report.removed)
    std::fprintf(stderr, "ips-data: removed %s, the unfinished copy of a backup that did not end\n", f.c_str());
  for (const std::string& f : report.failed) std::fprintf(stderr, "ips-data: not copied: %s\n", f.c_str());
  if (!made) {
    std::fprintf(stderr, "ips-data: backup: %s\n", shown(error).c_str());  // one line, whatever DEST holds
    return kNotDone;
  }
  const std::string links = report.links == 0 ? ""
                            : " (" + std::to_string(report.links) +
                                  (report.links == 1 ? " symbolic link" : " symbolic links") +
                                  " copied as the links they are, not followed)";
  std::fprintf(stderr, "ips-data: %ld indexed and %ld other files copied into %s%s\n", report.indexed, report.plain,
               dest.c_str(), links.c_str());
  return kDone;
}

// Brings a root of the older layout into the root's store, never under a host.
int convert(const std::string& root) {
  ips::files::RootLock lock;
  int rc = kDone;
  if (!take_root(&lock, root, &rc)) return rc;
  // The tests kill a conversion at a chosen step (test-crash-after-changes).
  if (ips::settings::test_settings_allowed())
    ips::files::crash_after_changes(static_cast<uint64_t>(ips::settings::get_int("test-crash-after-changes", 0)));
  std::vector<std::string> said;
  std::string error;
  const ips::files::ConvertOutcome done = ips::files::convert_root(root, &said, &error);
  for (const std::string& line : said) std::printf("%s\n", line.c_str());
  if (!error.empty()) std::fprintf(stderr, "ips-data: convert %s: %s\n", root.c_str(), error.c_str());
  using ips::files::ConvertOutcome;
  return done == ConvertOutcome::kConverted || done == ConvertOutcome::kFinished || done == ConvertOutcome::kNothingToDo
             ? kDone
             : kNotDone;
}

// Whether a program holds the root, as every take of it looks first
// (root_lock.h): a host's hold of the root's store, which is there whatever
// became of the lock file's name, or the lock of the lock file under its
// name.  The holder printed, kRootInUse; nothing, kDone; kNotDone where a
// store or lock file is there that this user may not open, so that nothing
// can be told.  A look alone: nothing is made, taken or changed.
int served(const std::string& root) {
  if (const std::string holder = ips::files::RootLock::served_by(root); !holder.empty()) {
    std::printf("%s\n", holder.c_str());
    return kRootInUse;
  }
  // Each name looked at once, and asked of the file found (access_at): one
  // removed or made meanwhile is what the look found, never a refusal.
  for (const char* name : {ips::files::store::kStoreFile, ips::files::RootLock::kFileName}) {
    const std::string path = root + "/" + name;
    const ips::files::FileAccess a = ips::files::access_at(path, R_OK);
    if (a.found == ips::files::FileAccess::kRefused && a.of_file && S_ISREG(a.st.st_mode)) {
      std::fprintf(stderr, "ips-data: served: whether a program holds %s cannot be told: %s cannot be read (%s)\n",
                   shown(root).c_str(), shown(path).c_str(), std::strerror(a.err));
      return kNotDone;
    }
  }
  return kDone;
}

// The root's store, for a command on its indexed files; null (and the
// message said) when the root holds none: a root mistyped is not made.
std::shared_ptr<ips::files::store::Store> root_store(const std::string& root) {
  struct stat sb;
  if (::stat((root + "/" + ips::files::store::kStoreFile).c_str(), &sb) != 0) {
    std::fprintf(stderr, "ips-data: %s holds no store of indexed files (%s)\n", root.c_str(),
                 ips::files::store::kStoreFile);
    return nullptr;
  }
  Status st;
  std::string error;
  std::shared_ptr<ips::files::store::Store> s = ips::files::store::Store::of_root(&st, &error);
  if (!s) std::fprintf(stderr, "ips-data: %s\n", error.c_str());
  return s;
}

// The name of an indexed file in the store (store_name) of the Windows name
// `windows_name`, or "" (the message said) when it names none below the root.
std::string name_in_store(const ips::files::store::Store& s, const std::string& windows_name, std::string* local) {
  std::string name;
  if (ips::files::map_windows_name_folders(windows_name, local)) name = ips::files::store::store_name(s.root(), *local);
  if (name.empty())
    std::fprintf(stderr, "ips-data: %s names no file below the data root\n", shown(windows_name).c_str());
  return name;
}

// A Windows name that leads to the file at `below` below the root (its path
// there, "/" between the pieces): a drive's ("D/A/B" is "D:\A\B") or a
// share's ("SRV/DATOS/A" is "\\SRV\DATOS\A").
std::string windows_name_of(const std::string& below) {
  std::string name = below;
  for (char& c : name)
    if (c == '/') c = '\\';
  const size_t first = name.find('\\');
  if (first == std::string::npos) return name;  // at the top of the root: no name leads there
  const char d = name[0];
  if (first == 1 && ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z'))) return name.substr(0, 1) + ":" + name.substr(1);
  return "\\\\" + name;
}

int list(const std::string& root, const std::vector<std::string>& args) {
  std::shared_ptr<ips::files::store::Store> s = root_store(root);
  if (!s) return kNotDone;
  std::string prefix;
  if (!args.empty()) {
    if (const std::string why = ips::files::refused_folder_name(args[0]); !why.empty()) {
      std::fprintf(stderr, "ips-data: list %s: not a folder's name: %s\n", shown(args[0]).c_str(), why.c_str());
      return kNotDone;
    }
    std::string local;
    prefix = name_in_store(*s, args[0], &local);
    if (prefix.empty()) return kNotDone;
    prefix += '/';
  }
  std::vector<ips::files::store::ListedFile> files;
  std::string error;
  if (Status st = s->list_files(prefix, &files, &error); !st.ok()) {
    std::fprintf(stderr, "ips-data: %s\n", error.c_str());
    return kNotDone;
  }
  for (const auto& f : files)
    std::printf("%s\t%u\t%lld\n", windows_name_of(f.spelled).c_str(), f.record_length,
                static_cast<long long>(f.records));
  return kDone;
}

int remove_indexed(const std::string& root, const std::string& windows_name) {
  std::shared_ptr<ips::files::store::Store> s = root_store(root);
  if (!s) return kNotDone;
  if (refused_name("remove", windows_name, /*stored=*/true)) return kNotDone;
  std::string local;
  const std::string name = name_in_store(*s, windows_name, &local);
  if (name.empty()) return kNotDone;
  if (!s->find(name)) {
    std::fprintf(stderr, "ips-data: %s: no such indexed file\n", shown(windows_name).c_str());
    return kNotDone;
  }
  ips::files::set_pause_before_change(test_pause);
  std::string error;
  bool removed = false;
  if (Status st = s->remove_file(name, &error, &removed); !st.ok()) {
    std::fprintf(stderr, "ips-data: remove %s: file status %s: %s\n", shown(windows_name).c_str(),
                 ips::files::explained(st).c_str(), error.c_str());
    return kNotDone;
  }
  if (!removed) {
    std::fprintf(stderr, "ips-data: remove %s: the file was removed or renamed meanwhile; nothing was changed\n",
                 shown(windows_name).c_str());
    return kNotDone;
  }
  std::fprintf(stderr, "ips-data: %s removed\n", shown(windows_name).c_str());
  return kDone;
}

int rename_indexed(const std::string& root, const std::string& from, const std::string& to) {
  std::shared_ptr<ips::files::store::Store> s = root_store(root);
  if (!s) return kNotDone;
  if (refused_name("rename", from, /*stored=*/true) || refused_name("rename", to)) return kNotDone;
  std::string from_local, to_local;
  const std::string from_name = name_in_store(*s, from, &from_local);
  if (from_name.empty()) return kNotDone;
  const std::string to_name = name_in_store(*s, to, &to_local);
  if (to_name.empty()) return kNotDone;
  if (!s->find(from_name)) {
    std::fprintf(stderr, "ips-data: %s: no such indexed file\n", shown(from).c_str());
    return kNotDone;
  }
  // Never over a file: neither one of the store (whatever the spelling of
  // its name) nor one of the disk, which the name would then hide.
  if (to_name != from_name && (s->find(to_name) || ips::files::file_exists(to))) {
    std::fprintf(stderr, "ips-data: %s exists already; remove it first\n", shown(to).c_str());
    return kNotDone;
  }
  ips::files::set_pause_before_change(test_pause);
  // The new name's folders are made on the disk, as for any file, so that
  // the mapping of names finds them.
  if (Status made = ips::files::make_parent_folders(to_local); !made.ok()) return fail("rename", from, made);
  std::string error;
  // The transaction finds the file under its name and the new name free,
  // or refuses.
  const Status st = s->rename_file(from_name, to_name, to_local, &error, /*replace=*/false);
  if (st == ips::files::status::kMissing) {
    std::fprintf(stderr, "ips-data: rename %s: the file was removed or renamed meanwhile; nothing was changed\n",
                 shown(from).c_str());
    return kNotDone;
  }
  if (st == ips::files::status::kDuplicate) {
    std::fprintf(stderr, "ips-data: rename %s: %s: the name was taken meanwhile; nothing was changed\n",
                 shown(from).c_str(), shown(to).c_str());
    return kNotDone;
  }
  if (!st.ok()) {
    std::fprintf(stderr, "ips-data: rename %s: file status %s: %s\n", shown(from).c_str(),
                 ips::files::explained(st).c_str(), error.c_str());
    return kNotDone;
  }
  std::fprintf(stderr, "ips-data: %s renamed %s\n", shown(from).c_str(), shown(to).c_str());
  return kDone;
}

// What each command takes after its name: the least and the most words, and
// how to say it when some are missing.
struct Command {
  const char* name;
  size_t least, most;
  bool needs_root;
  const char* takes;
};
constexpr Command kCommands[] = {
    {"create", 2, 2, true, "a file name and a layout"},
    {"load", 2, 2, true, "a file name and a layout"},
    {"dump", 1, 2, true, "a file name (and its layout)"},
    {"list", 0, 1, true, "a folder name, or nothing"},
    {"remove", 1, 1, true, "a file name"},
    {"rename", 2, 2, true, "a file name and its new name"},
    {"backup", 1, 1, true, "the folder to copy into"},
    {"demo", 0, 0, true, "nothing more"},
    {"convert", 0, 0, true, "nothing more"},
    {"served", 0, 0, true, "nothing more"},
    {"layouts", 0, 0, false, "nothing more"},
};

int run(const std::string& root, const std::string& cmd, const std::vector<std::string>& args, bool replace,
        const std::string& program) {
  if (cmd == "layouts") {
    for (const Layout* l : ips::all_layouts()) std::printf("%s %u\n", l->name.c_str(), l->length);
    return kDone;
  }
  if (!root_reached(root)) return kNotDone;
  if (cmd == "demo") {
    // Never while a host serves the root: it would answer from what it holds.
    // A root that is not there yet is made, as the demo's files would make it.
    ips::files::RootLock lock;
    int rc = kDone;
    if (std::string why; ips::demo::not_plain_file(&why)) {
      std::fprintf(stderr, "ips-data: demo: %s; nothing was done\n", why.c_str());
      return kNotDone;
    }
    if (Status made = ips::files::make_parent_folders(root + "/.ips-lock"); !made.ok())
      return fail("cannot make the data root", root, made);
    if (!take_root(&lock, root, &rc)) return rc;
    if (!store_writable(root) || !store_opens(root)) return kNotDone;
    return ips::demo::build(root, replace) == 0 ? kDone : kNotDone;
  }
  if (cmd == "backup") return holder_records_journal(root) ? backup(root, args[0], program) : kNotDone;
  if (cmd == "convert") return convert(root);
  if (cmd == "list") return list(root, args);
  if ((cmd == "remove" || cmd == "rename") &&
      (!store_writable(root) || !holder_records_journal(root) || !changes_seen(root)))
    return kNotDone;
  if (cmd == "remove") return remove_indexed(root, args[0]);
  if (cmd == "rename") return rename_indexed(root, args[0], args[1]);
  if (cmd == "create" || cmd == "load") {
    const Layout* l = layout_or_complain(args[1]);
    if (!l) return kBadUsage;
    if (l->org == ips::Organization::Indexed &&
        (!store_writable(root) || (!replace && !holder_records_journal(root)) || !changes_seen(root)))
      return kNotDone;
    return cmd == "create" ? create(root, args[0], *l, replace) : load(args[0], *l);
  }
  const Layout* l = nullptr;  // dump
  if (args.size() > 1 && !(l = layout_or_complain(args[1]))) return kBadUsage;
  if (!store_opens(root)) return kNotDone;
  return dump(args[0], l);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = own_path(argv[0]);  // from the folder it started in
  enum { kRoot = 1000, kReplace, kHelp, kVersion };
  const option options[] = {
      {"root", required_argument, nullptr, kRoot},
      {"replace", no_argument, nullptr, kReplace},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  std::string root;
  bool replace = false;
  ::opterr = 0;
  for (;;) {
    int c = ::getopt_long(argc, argv, ":h", options, nullptr);
    if (c == -1) break;
    switch (c) {
      case kRoot: root = ::optarg; break;
      case kReplace: replace = true; break;
      case 'h':
      case kHelp:
        std::fputs(kUsage, stdout);
        return kDone;
      case kVersion:
        std::printf("ips-data %s\n", ips::kVersion);
        return kDone;
      case ':':
        return usage_error("--root needs a folder");
      default:
        return usage_error(std::string("unknown option ") + argv[::optind - 1]);
    }
  }
  if (::optind >= argc) return usage_error("no command given");
  std::string cmd = argv[::optind++];
  std::vector<std::string> args(argv + ::optind, argv + argc);
  const Command* command = nullptr;
  for (const Command& k : kCommands)
    if (cmd == k.name) command = &k;
  if (!command) return usage_error("unknown command \"" + cmd + "\"");
  if (args.size() < command->least || args.size() > command->most)
    return usage_error(cmd + " takes " + command->takes);
  for (const std::string& a : args)
    if (a.empty()) return usage_error(cmd + " takes " + command->takes + ", not an empty word");
  if (replace && cmd != "create" && cmd != "demo") return usage_error("--replace goes with create and demo only");
  if (command->needs_root && root.empty()) return usage_error(cmd + " needs --root DIR");

  // Only on a file system of this machine's own do the root's locks and
  // the store's shared index reach the host and this program alike: every
  // command on a root refuses a share before it makes or writes anything
  // in it (root_file_system.h).  backup's DEST is not looked at: a copy
  // onto a share is plain files.
  if (command->needs_root) {
    std::string why;
    if (!ips::files::root_on_local_file_system(root, &why)) {
      std::fprintf(stderr, "ips-data: %s; nothing was done\n", why.c_str());
      return kNotDone;
    }
  }
  if (!root.empty()) {
    // Run as root on a root another user owns (the host's user), this
    // program acts as that user: whoever has that user's rights controls
    // every name in the root, and a name resolved with root's rights could
    // lead anywhere (a link as the lock file to a file of root's elsewhere,
    // a folder swapped for a link between its making and its mode).  So,
    // in this order, and nothing else in the root before the drop:
    //  1. the root's own files left root's (by an older build run as root,
    //     or one killed) are given back, each by a descriptor of the name
    //     opened as a place, never followed (give_back_left);
    //  2. this process becomes the owner for good (act_as): from here on
    //     everything it opens, makes, writes, chowns or chmods in the root
    //     is what the owner could do, and is the owner's.
    // backup alone keeps root's rights, for DEST's side (the folders above
    // DEST and the folder the copy is built in, given to the owner), and
    // reads and writes the root and the copy in a child that acts as the
    // owner (backup_root).
    if (ips::settings::test_settings_allowed()) {
      ips::files::set_pause_in_giving(test_pause);
      ips::files::set_pause_in_making_stamps(stamps_pause);
    }
    if (const std::optional<ips::files::RootOwner> owner = ips::files::other_owner(root)) {
      std::vector<std::string> given, errors;
      if (cmd != "served") ips::files::give_back_root_files(root, &given, &errors);  // served changes nothing
      for (const std::string& path : given)
        std::fprintf(stderr, "ips-data: %s was left root's: given back to %s, the owner of the data root\n",
                     path.c_str(), ips::files::user_name(owner->uid).c_str());
      for (const std::string& error : errors) std::fprintf(stderr, "ips-data: %s\n", error.c_str());
      std::string why;
      if (cmd != "backup" && !ips::files::act_as(*owner, &why)) {
        std::fprintf(stderr, "ips-data: %s; nothing was done\n", why.c_str());
        return kNotDone;
      }
    }
    // served looks at the root's store and lock file alone, whatever stands
    // at its other names.
    if (cmd == "served") return root_reached(root) ? served(root) : kNotDone;
    ips::files::RuntimeConfig cfg;
    cfg.root = root;
    ips::files::configure(cfg);
    // The root's own files are plain files: a FIFO at one would hold an
    // open, so anything else there is refused before any is opened.
    std::string why;
    if (!ips::files::check_root_files_plain(root, &why).ok()) {
      std::fprintf(stderr, "ips-data: %s; nothing was done\n", why.c_str());
      return kNotDone;
    }
    // Nor one whose own files are another root's too (a hard-link copy).
    if (!ips::files::check_root_files_one_link(root, &why).ok()) {
      std::fprintf(stderr, "ips-data: %s\n", why.c_str());
      return kNotDone;
    }
  }
  int rc = run(root, cmd, args, replace, program);
  // Close every file, so that the root is left as plain files.
  for (const ips::files::KeptJournal& j : ips::files::close_all())
    std::fprintf(stderr, j.kept ? "ips-data: %s keeps its journal (%s)\n" : "ips-data: %s %s\n", j.path.c_str(),
                 j.cause.c_str());
  return rc;
}
