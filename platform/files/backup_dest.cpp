// A backup run as root: the way to DEST and the ways out of its refusal
// (backup_dest.h).
#include "platform/files/backup_dest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/files/file_owner.h"

namespace ips::files {
namespace fs = std::filesystem;
namespace {

// Why a folder on DEST's way (its lstat `st`) is not one that root alone
// may change, or "".  `sticky_passes`: the folder is only passed through,
// to a name in it that is there and root's, which the sticky bit keeps
// from every other user (none may rename or remove it).
std::string not_roots_alone(const struct stat& st, bool sticky_passes) {
  if (st.st_uid != 0) return "it is " + user_name(st.st_uid) + "'s";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || ((st.st_mode & S_ISVTX) && sticky_passes)) return "";
  if ((st.st_mode & S_IWOTH) == 0) return "its group may write it";
  return st.st_mode & S_ISVTX ? "every user may make names in it" : "every user may write it";
}

// `word` as the shell reads it back: as it is where it holds nothing the
// shell would take apart, single-quoted otherwise; one that holds a control
// byte (a newline, a tab) in bash's $'...', the byte written as its escape
// ($'\n', $'\x01'), so that a message holding it stays one line.
std::string shell_word(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
    return std::isalnum(c) || std::strchr("_./-+,:=@%", c) != nullptr;
  });
  if (plain) return word;
  auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
  if (std::none_of(word.begin(), word.end(), control)) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
  std::string out = "$'";
  for (unsigned char c : word) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (control(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      if (c == '\\' || c == '\'') out += '\\';
      out += static_cast<char>(c);
    }
  }
  return out + "'";
}

// Why `as` may not run `program` (an absolute path) by its own rights, as
// the command offered runs it: the first folder on the way to it (or to
// the file a link of it leads to) that `as` may not pass, or the file
// itself; "" where it may, and where that cannot be looked at (the command
// is offered then).  Looked at in a child that acts as that user (run_as),
// so that the system's own check of the way (its modes, groups, ACLs)
// answers; `who` names the user in the words.
std::string cannot_run(const RootOwner& as, const std::string& who, const std::string& program) {
  std::error_code ec;
  const fs::path led_to = fs::canonical(program, ec);  // as root sees it, for the words alone
  const auto look = [&]() -> std::string {
    if (::access(program.c_str(), X_OK) == 0) return "";
    const int err = errno;
    for (const fs::path& way : {fs::path(program), led_to}) {
      if (way.empty()) continue;
      fs::path on_way;
      for (const fs::path& piece : way.parent_path()) {
        on_way /= piece;
        if (::access(on_way.c_str(), X_OK) == 0) continue;
        if (errno == ENOENT || errno == ENOTDIR) return "it is not there";
        return "the folder " + on_way.string() + " on the way to it is not open to " + who;
      }
    }
    if (err == ENOENT) return "it is not there";
    return who + " may not run it (" + std::strerror(err) + ")";
  };
  std::string said, error;
  return run_as(as, look, &said, &error) ? said : "";
}

}  // namespace

// DEST's way, run as root: its absolute name `absolute` resolved from /,
// name by name, as only root could change it.  A user who may change a
// folder on the way (the root's owner above all: a folder of its own, one
// of its group's, a world-writable one) could put a link or a folder of its
// own there between the looks and the making, and so have root build the
// copy, and give it to the owner, where that user chose.  So every folder
// on the way must be root's and writable by no one else; a folder writable
// by others but sticky (/tmp, /dev/shm) is passed through only to a name in
// it that is there already and root's (the sticky bit keeps it from every
// other user), and is never DEST's folder nor one the folders above DEST
// are made in (anyone may make a name there first).  A symbolic link is
// followed only where it is root's and lies in such a folder.  Once every
// folder on the way is so, no other user can change where the names lead,
// and the names are used as they stand from here on (the folders made, the
// folder the copy is built in, its rename to DEST).
// *to: DEST's name resolved; *insecure: the refusal of the first folder on
// the way that is not root's alone, said after the looks that name DEST
// itself (inside the root, there already, a mount); the result: "" or why
// DEST cannot be used at all.  `ways_out` ends each refusal (ways_out).
std::string dest_way(const std::string& dest, const fs::path& absolute, const std::string& ways_out, fs::path* to,
                     std::string* insecure) {
  std::deque<std::string> ahead;
  for (const fs::path& piece : absolute.relative_path()) ahead.push_back(piece.string());
  std::vector<std::string> at;  // the names resolved below /
  size_t there = 0;             // how many of them are there (the rest: still to be made)
  int links = 0;
  auto path_of = [&](size_t n) {
    fs::path p = "/";
    for (size_t i = 0; i < n; ++i) p /= at[i];
    return p;
  };
  auto cannot_use = [&](const fs::path& p, int err) {
    return "cannot use " + dest + ": " + p.string() + ": " + std::strerror(err);
  };
  auto refuse = [&](const fs::path& folder, const struct stat& st, const std::string& why) {
    if (insecure->empty())
      *insecure = "cannot back up into " + dest + ": the folder " + folder.string() + owner_and_mode(st) +
                  " on the way to it may be changed by a user other than root (" + why +
                  "): run as root, a backup is built only through folders that root alone may change" + ways_out;
  };
  auto last = [&] {
    return std::all_of(ahead.begin(), ahead.end(), [](const std::string& p) { return p.empty() || p == "."; });
  };
  while (!ahead.empty()) {
    const std::string piece = ahead.front();
    ahead.pop_front();
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!at.empty()) at.pop_back();
      there = std::min(there, at.size());
      continue;
    }
    if (there < at.size()) {  // below a folder still to be made
      at.push_back(piece);
      continue;
    }
    const fs::path folder = path_of(at.size());
    const fs::path next = folder / piece;
    struct stat fst {}, nst {};
    if (::lstat(folder.c_str(), &fst) != 0) return cannot_use(folder, errno);
    const bool found = ::lstat(next.c_str(), &nst) == 0;
    if (!found && errno != ENOENT) return cannot_use(next, errno);
    const bool sticky_passes = found && nst.st_uid == 0 && (!last() || S_ISLNK(nst.st_mode));
    if (const std::string why = not_roots_alone(fst, sticky_passes); !why.empty()) refuse(folder, fst, why);
    if (!found) {
      at.push_back(piece);
      continue;
    }
    if (S_ISLNK(nst.st_mode)) {
      if (!insecure->empty()) return *insecure;  // a link in a folder others may change is not followed
      if (nst.st_uid != 0)
        return "cannot back up into " + dest + ": the symbolic link " + next.string() + owner_and_mode(nst) +
               " on the way to it is not root's: run as root, a backup follows only root's links" + ways_out;
      std::vector<char> buf(PATH_MAX + 1);
      const ssize_t n = ::readlink(next.c_str(), buf.data(), buf.size());
      if (n < 0) return cannot_use(next, errno);
      if (static_cast<size_t>(n) >= buf.size()) return cannot_use(next, ENAMETOOLONG);
      if (++links > 40) return cannot_use(next, ELOOP);
      const fs::path target(std::string(buf.data(), static_cast<size_t>(n)));
      if (target.is_absolute()) {
        at.clear();
        there = 0;
      }
      std::vector<std::string> pieces;
      for (const fs::path& p : target.relative_path()) pieces.push_back(p.string());
      ahead.insert(ahead.begin(), pieces.begin(), pieces.end());
      continue;
    }
    if (!S_ISDIR(nst.st_mode) && !last()) return next.string() + " is not a folder";
    at.push_back(piece);
    ++there;
  }
  *to = path_of(at.size());
  // DEST's folder, or the folder there that the folders above DEST are
  // made in: root's alone, sticky or not.
  if (!at.empty()) {
    const fs::path folder = path_of(std::min(at.size() - 1, there));
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return cannot_use(folder, errno);
    if (const std::string why = not_roots_alone(st, false); !why.empty()) refuse(folder, st, why);
  }
  return "";
}

// What a refused DEST (dest_way) can be turned into: a folder of root's
// alone, or, on a root another user owns, the backup run as that user,
// whose backup goes through any folder that user may write (no folder on
// the way is then one another user could turn against root's rights).
// The command said for it works pasted as it stands, as the operator who
// ran this: `program` by its absolute path (sudo's secure_path holds no
// install's folder), the root and DEST resolved from / as root sees them
// now (`from`, and `to`: DEST made absolute), so that the owner need not
// pass through the folder this ran in nor through links of root's, every
// word quoted for the shell.  An owner without a name is run so by setpriv,
// with the root folder's group: sudo's own form, -u '#UID', is refused by
// its default policy for a uid that the system does not know.  Where the
// owner may not run `program` (a build in a folder of root's alone), the
// command names `installed`, the installed ips-data, where the owner may
// run that; otherwise it says so of both, and the command is the one to
// run once the owner can reach the installed program.
std::string ways_out(const fs::path& from, const fs::path& to, const std::string& program,
                     const std::string& installed) {
  std::string ways = "; back up into a folder of root's alone, such as /var/backups/ips";
  if (const std::optional<RootOwner> owner = other_owner(from.string())) {
    std::error_code ec;
    fs::path dest = fs::weakly_canonical(to, ec);
    if (ec) dest = to.lexically_normal();
    const std::optional<std::string> named = known_user_name(owner->uid);
    const std::string as = named ? "sudo -u " + shell_word(*named)
                                 : "sudo setpriv --reuid=" + std::to_string(owner->uid) + " --regid=" +
                                       std::to_string(owner->gid) + " --clear-groups";
    // The user and groups the command runs the program as: sudo's, the
    // user's login group and groups; setpriv's, the root folder's group.
    const RootOwner runs = named ? login_of(owner->uid).value_or(*owner) : *owner;
    const std::string name = user_name(owner->uid);
    const std::string rest = " --root " + shell_word(from.string()) + " backup " + shell_word(dest.string());
    const std::string why = cannot_run(runs, name, program);
    if (why.empty()) {
      ways += ", or run the backup as the root's owner, " + name + " (`" + as + " " + shell_word(program) + rest +
              "`), into any folder " + name + " may write";
      return ways;
    }
    struct stat a {}, b {};
    const bool same = installed.empty() || installed == program ||
                      (::stat(program.c_str(), &a) == 0 && ::stat(installed.c_str(), &b) == 0 &&
                       a.st_dev == b.st_dev && a.st_ino == b.st_ino);
    const std::string offered = installed.empty() ? program : installed;
    const std::string why_installed = same ? why : cannot_run(runs, name, installed);
    if (why_installed.empty()) {
      ways += ", or run the backup as the root's owner, " + name + ", with the installed " + installed + ", as " +
              name + " cannot run " + program + " (" + why + ") (`" + as + " " + shell_word(installed) + rest +
              "`), into any folder " + name + " may write";
      return ways;
    }
    ways += ", or run the backup as the root's owner, " + name + ", into any folder " + name + " may write, with an ips-data " +
            name + " can run: " + name + " cannot run " + program + " (" + why + ")" +
            (same ? std::string() : ", nor the installed " + installed + " (" + why_installed + ")") +
            "; install the build (make install) or let " + name + " reach " + offered + ", then run `" + as + " " +
            shell_word(offered) + rest + "`";
  }
  return ways;
}

}  // namespace ips::files
