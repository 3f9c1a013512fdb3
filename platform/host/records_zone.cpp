#include "platform/host/records_zone.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ips::host {
namespace {

// What follows the last "zoneinfo/" of `path`, or "" where there is none.
std::string zoneinfo_name(const std::string& path) {
  const size_t at = path.rfind("zoneinfo/");
  return at == std::string::npos ? std::string() : path.substr(at + 9);
}

}  // namespace

std::string records_zone(const char* tz, const std::string& localtime_file) {
  if (tz) {
    // glibc: an empty TZ is UTC; a leading ':' only says "a file's name".
    std::string name = tz;
    if (name.empty()) return "UTC (TZ empty)";
    if (name[0] == ':') name.erase(0, 1);
    if (name.empty()) return "UTC (TZ \":\")";
    return name + " (TZ)";
  }
  struct stat st;
  if (::lstat(localtime_file.c_str(), &st) != 0) return "UTC (TZ unset, no " + localtime_file + ")";
  const std::string from = " (" + localtime_file + ", TZ unset)";
  if (!S_ISLNK(st.st_mode)) return localtime_file + " (TZ unset)";
  // A link that leads nowhere is no zone: the C library takes UTC.
  if (::stat(localtime_file.c_str(), &st) != 0) return "UTC (TZ unset, " + localtime_file + " leads to nothing)";
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(localtime_file.c_str(), target.data(), target.size());
  target.resize(n > 0 ? static_cast<size_t>(n) : 0);
  std::string name = zoneinfo_name(target);
  if (name.empty()) {
    // A link to a link (a zone file of its own elsewhere): where it ends.
    if (char* real = ::realpath(localtime_file.c_str(), nullptr)) {
      target = real;
      std::free(real);
      name = zoneinfo_name(target);
    }
  }
  return (name.empty() ? target : name) + from;
}

std::string utc_offset(std::time_t t) {
  struct tm lt;
  if (!::localtime_r(&t, &lt)) return "UTC";
  const long off = lt.tm_gmtoff, a = off < 0 ? -off : off;
  char buf[32];
  std::snprintf(buf, sizeof buf, "UTC%c%02ld:%02ld", off < 0 ? '-' : '+', a / 3600, a / 60 % 60);
  return buf;
}

}  // namespace ips::host
