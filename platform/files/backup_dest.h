// A backup run as root (backup.h): the way to DEST, which root alone may
// change, and the ways out that its refusal offers, the backup run as the
// root's owner among them (backup_dest.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace ips::files {

// DEST's way, run as root, its absolute name `absolute` resolved from /:
// "" with *to the folder to build the copy in where every folder on it
// and every link may be changed by root alone; else why not, `ways_out`
// added, with *insecure (when given) naming what is not root's.
std::string dest_way(const std::string& dest, const std::filesystem::path& absolute, const std::string& ways_out,
                     std::filesystem::path* to, std::string* insecure);

// What a refused backup of `from` into `to` offers: a folder of root's
// alone, or the backup run as the root's owner with `program` where the
// owner may run it, else with `installed`.
std::string ways_out(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& program,
                     const std::string& installed);

}  // namespace ips::files
