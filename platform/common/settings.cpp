// Installation settings.  The file is read once when the process starts;
// every later read takes a shared lock, so modules may read settings from any
// worker thread while nothing writes them.
#include "platform/common/settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>

namespace ips::settings {
namespace {

struct Store {
  std::shared_mutex mutex;
  std::map<std::string, std::string, std::less<>> from_file;
  std::map<std::string, std::string, std::less<>> from_set;  // wins over the file
};

Store& store() {
  static Store s;
  return s;
}

// Setting names are compared without regard to case.
std::string key_of(std::string_view name) {
  std::string k(name);
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}

std::string env_name_of(std::string_view name) {
  std::string e = "IPS_";
  for (char c : name) {
    if (c == '-')
      e += '_';
    else if (c >= 'a' && c <= 'z')
      e += static_cast<char>(c - 'a' + 'A');
    else
      e += c;
  }
  return e;
}

std::string_view strip(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// One line of the file.  Returns false for a line that is neither blank, a
// comment nor "name = value".  A value may be written in double quotes to
// keep blanks or a "#" in it.
bool parse_line(std::string_view line, std::string* name, std::string* value, bool* empty) {
  *empty = false;
  std::string_view s = strip(line);
  if (s.empty() || s[0] == '#') {
    *empty = true;
    return true;
  }
  size_t eq = s.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view n = strip(s.substr(0, eq));
  if (n.empty() || n.find('#') != std::string_view::npos) return false;
  for (char c : n)
    if (c == ' ' || c == '\t') return false;
  std::string_view v = strip(s.substr(eq + 1));
  if (!v.empty() && v[0] == '"') {
    size_t close = v.find('"', 1);
    if (close == std::string_view::npos) return false;
    std::string_view rest = strip(v.substr(close + 1));
    if (!rest.empty() && rest[0] != '#') return false;
    v = v.substr(1, close - 1);
  } else {
    size_t hash = v.find('#');
    if (hash != std::string_view::npos) v = strip(v.substr(0, hash));
  }
  *name = key_of(n);
  *value = std::string(v);
  return true;
}

}  // namespace

bool load(const std::string& path, std::string* error) {
  std::map<std::string, std::string, std::less<>> values;
  if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      if (error) *error = "cannot read the settings file " + path;
      return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::string name, value;
      bool empty = false;
      if (!parse_line(line, &name, &value, &empty)) {
        if (error) {
          std::ostringstream msg;
          msg << path << ":" << number << ": not a \"name = value\" line";
          *error = msg.str();
        }
        return false;
      }
      if (!empty) values[name] = value;
    }
    if (in.bad()) {
      if (error) *error = "error reading the settings file " + path;
      return false;
    }
  }
  Store& s = store();
  std::unique_lock lock(s.mutex);
  s.from_file.swap(values);
  return true;
}

void set(std::string_view name, std::string_view value) {
  Store& s = store();
  std::unique_lock lock(s.mutex);
  s.from_set[key_of(name)] = std::string(value);
}

std::string get(std::string_view name, std::string_view fallback) {
  if (const char* env = std::getenv(env_name_of(name).c_str())) return env;
  std::string key = key_of(name);
  Store& s = store();
  std::shared_lock lock(s.mutex);
  if (auto it = s.from_set.find(key); it != s.from_set.end()) return it->second;
  if (auto it = s.from_file.find(key); it != s.from_file.end()) return it->second;
  return std::string(fallback);
}

long get_int(std::string_view name, long fallback) {
  std::string v = get(name, "");
  std::string_view t = strip(v);
  if (t.empty()) return fallback;
  std::string digits(t);
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(digits.c_str(), &end, 10);
  if (errno == ERANGE || end == digits.c_str() || *end != '\0') return fallback;
  return n;
}

}  // namespace ips::settings
