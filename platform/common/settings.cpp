// Installation settings.  The file is read once when the process starts;
// every later read takes a shared lock, so modules may read settings from any
// worker thread while nothing writes them.
#include "platform/common/settings.h"

#include <algorithm>
#include <unordered_map>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <vector>

#include "platform/common/calendar.h"

extern char** environ;

namespace ips::settings {
namespace {

struct FileValue {
  std::string value;
  int line = 0;
};

// What the process holds besides its environment. Readers take the mutex shared, writers take it
// alone, and a writer moves g_changes before letting go, so the threads' cached copies are
// dropped. Keys are lower case, as key_of() makes them.
struct Store {
  std::shared_mutex mutex;
  std::string path;                                               // the file read last
  std::map<std::string, FileValue, std::less<>> from_file;
  std::map<std::string, std::string, std::less<>> from_set;      // wins over the rest
  std::vector<std::string> retired_lines;                         // of the file read last, told by check()
};

// Settings that earlier builds read and this one does not: a settings file
// written for such a build still loads, and check() tells that the line is
// read by nothing.
constexpr std::string_view kRetired[] = {
    "journal-open-retries",  // journal-open-check answers a journal that does not open at once
};

bool retired(std::string_view name) {
  for (std::string_view r : kRetired)
    if (r == name) return true;
  return false;
}

// Made at the first call, so code that runs during static initialization can already use it.
Store& store() {
  static Store s;
  return s;
}

// Moved by every change of the store: a thread's copy of what the store
// holds for a name is good while it stays.
std::atomic<uint64_t> g_changes{1};

// What the store and the environment held for one name, as a thread saw
// them last.
struct Seen {
  // 0 matches no state of the store, since g_changes starts at 1: a new entry is read before it is
  // used.
  uint64_t changes = 0;
  bool set = false, in_env = false, in_file = false;
  std::string set_value, env_value, file_value;
};

// With is_transparent, the map is searched by a string_view without making a string for each
// lookup.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The store's values and the environment's for the (lower-case) name `key`
// and its variable `env`, without the store's lock and without a walk of
// the environment when the thread saw them since the last change.
const Seen& seen(std::string_view key, const char* env) {
  thread_local std::unordered_map<std::string, Seen, NameHash, std::equal_to<>> by_name;
  const uint64_t now = g_changes.load(std::memory_order_acquire);
  auto it = by_name.find(key);
  if (it != by_name.end() && it->second.changes == now) return it->second;
  if (it == by_name.end()) {
    // Emptying the whole map bounds what a thread keeps when it is asked for many different names.
    // It also means that a reference returned earlier is good only until this thread's next call.
    if (by_name.size() >= 1024) by_name.clear();
    it = by_name.emplace(std::string(key), Seen{}).first;
  }
  Seen& s = it->second;
  Store& st = store();
  std::shared_lock lock(st.mutex);
  // Read again under the lock, which store writers hold while they move the count, so the count
  // and the store's values belong together. It is read before getenv(): if environment_changed()
  // comes in between, the entry carries the older count and is read anew next time.
  s.changes = g_changes.load(std::memory_order_acquire);
  auto a = st.from_set.find(key);
  s.set = a != st.from_set.end();
  s.set_value = s.set ? a->second : std::string();
  auto b = st.from_file.find(key);
  s.in_file = b != st.from_file.end();
  s.file_value = s.in_file ? b->second.value : std::string();
  const char* e = std::getenv(env);
  s.in_env = e != nullptr;
  s.env_value = e ? e : "";
  return s;
}

// Setting names are compared without regard to case.
std::string key_of(std::string_view name) {
  std::string k(name);
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}

std::string_view strip(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One line of the file.  Returns false for a line that is neither blank, a
// comment nor "name = value".  A value may be written in double quotes to
// keep blanks or a "#" in it.
bool parse_line(std::string_view line, std::string* name, std::string* value, bool* empty) {
  *empty = false;
  // strip() also takes off "\r", which stays on each line of a file with Windows line ends because
  // load() opens it in binary mode.
  std::string_view s = strip(line);
  if (s.empty() || s[0] == '#') {
    *empty = true;
    return true;
  }
  size_t eq = s.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view n = strip(s.substr(0, eq));
  // A "#" before the "=" makes the line malformed rather than a comment, so "root # = x" is
  // refused.
  if (n.empty() || n.find('#') != std::string_view::npos) return false;
  for (char c : n)
    if (c == ' ' || c == '\t') return false;
  std::string_view v = strip(s.substr(eq + 1));
  if (!v.empty() && v[0] == '"') {
    // The value ends at the next quote; there is no escape for a quote inside it. From "a # b" in
    // quotes, followed by # note, the value is a # b, and only a comment may follow the closing
    // quote.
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

// Edit distance, for "did you mean" (names are short).
size_t distance(std::string_view a, std::string_view b) {
  // One row of the edit distance table is kept. Before pass i, row[j] is the distance from the
  // first i-1 characters of `a` to the first j of `b`; `diagonal` saves the entry that the pass
  // has just overwritten. "rot" and "root" end at 1, one insertion.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The declared names near `name` (two edits at most, compared as `as` makes
// them), nearest first, three at most.
template <typename As>
std::vector<std::string> near_names(std::string_view name, As as) {
  std::vector<std::pair<size_t, std::string>> found;
  for (const Declared& d : declared()) {
    size_t n = distance(key_of(name), key_of(as(d.name)));
    if (n < 3) found.emplace_back(n, as(d.name));
  }
  // Stable, so names equally near stay in the order of their declarations.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (size_t i = 0; i < found.size() && i < 3; ++i) out.push_back(found[i].second);
  return out;
}

// " (did you mean A?)", " (did you mean A or B?)", or "" when none is near.
std::string did_you_mean(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string out = " (did you mean ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out + "?)";
}

std::string unknown(const std::string& where, std::string_view name, bool as_env) {
  std::vector<std::string> near = as_env ? near_names(name, [](const char* n) { return env_name_of(n); })
                                         : near_names(name, [](const char* n) { return std::string(n); });
  // For a variable, `where` already carries its name, so the message does not say it twice.
  std::string msg = where + (as_env ? " names no setting" : ": unknown setting \"" + std::string(name) + "\"");
  return msg + did_you_mean(near) + "; ips-host --print-settings lists every setting";
}

std::string malformed(const std::string& where, std::string_view name, std::string_view value,
                      const std::string& why) {
  return where + ": the setting " + std::string(name) + " must be " + why + ", not \"" + std::string(value) + "\"";
}

bool valid_clock(std::string_view v) {
  if (v.size() != 14 || !all_digits(v)) return false;
  auto n = [&](size_t at, size_t len) { return std::atoi(std::string(v.substr(at, len)).c_str()); };
  int year = n(0, 4), month = n(4, 2), day = n(6, 2), hour = n(8, 2), minute = n(10, 2), second = n(12, 2);
  // Day 0 has to be refused here, since the comparison with the month's length sets only an upper
  // bound.
  if (year < 1 || day < 1) return false;
  return day <= calendar::days_in_month(year, month) && hour < 24 && minute < 60 && second < 60;
}

bool valid_address(std::string_view v) {
  // The last colon parts host and port, so "[::1]:80" gives the host "[::1]". Without brackets,
  // "::1:80" leaves colons in the host and is refused below.
  size_t colon = v.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view port = v.substr(colon + 1);
  // At most five digits reach atol(), so the number cannot overflow before it is compared with
  // 65535.
  if (!all_digits(port) || port.size() > 5 || std::atol(std::string(port).c_str()) > 65535) return false;
  std::string_view host = v.substr(0, colon);
  if (host.front() == '[') return host.size() > 2 && host.back() == ']';
  return host.find(':') == std::string_view::npos && host.find_first_of(" \t/") == std::string_view::npos;
}

bool valid_integer(std::string_view v, long low, long high) {
  std::string text(v);
  // strtol() alone would take leading blanks and a "+"; this check lets through digits with at
  // most one "-" before them. A lone "-" fails because nothing follows it.
  if (text.empty() || !(all_digits(text) || (text[0] == '-' && all_digits(text.substr(1))))) return false;
  // strtol() sets errno on overflow but does not clear it on success, so an earlier error would
  // otherwise count against this number.
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && n >= low && n <= high;
}

bool valid_codes(std::string_view v, long width) {
  if (strip(v).empty()) return true;
  size_t pos = 0;
  for (;;) {
    size_t comma = v.find(',', pos);
    std::string_view code = strip(v.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    // Blanks around a code are allowed but an empty code is not: "A1, B2" passes, while "A1,,B2"
    // and "A1," fail. Only a value that is blank as a whole may list nothing.
    if (code.empty() || static_cast<long>(code.size()) > width || code.find_first_of(" \t") != std::string_view::npos)
      return false;
    if (comma == std::string_view::npos) return true;
    pos = comma + 1;
  }
}

// A test setting named where the tests' switch is off.
std::string refused_test_setting(const std::string& where, std::string_view name) {
  return where + ": the setting " + std::string(name) + " is a test setting, taken only by the hosts of the tests (" +
         kTestSwitch + "=1 in their environment); a deployment does not set it";
}

}  // namespace

bool test_settings_allowed() {
  const char* v = std::getenv(kTestSwitch);
  return v && std::string_view(v) == "1";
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

// Only the name asked for is put in lower case, so a declaration is found only if its own name is
// written in lower case. The pointer refers to the declaration itself, not to a copy.
const Declared* find_declared(std::string_view name) {
  std::string key = key_of(name);
  for (const Declared& d : declared())
    if (key == d.name) return &d;
  return nullptr;
}

// The words complete the sentence "the setting X must be ..." of malformed(), and stand by
// themselves in the example file and the table.
std::string form_of(const Kind& kind) {
  switch (kind.form) {
    case Kind::kText: return "any text";
    case Kind::kLocalFolder: return "a folder of this machine";
    case Kind::kWindowsFolder: return "a Windows folder name ending in \"\\\"";
    case Kind::kWindowsName: return "a Windows name";
    case Kind::kInteger: return "a number from " + std::to_string(kind.low) + " to " + std::to_string(kind.high);
    case Kind::kAddress: return "HOST:PORT (a port from 0 to 65535; 0: any free port)";
    case Kind::kClock: return "empty or a date and time YYYYMMDDHHMMSS";
    case Kind::kDigits:
      return kind.low == kind.high ? "empty or " + std::to_string(kind.low) + " digits"
                                   : "empty or " + std::to_string(kind.low) + " to " + std::to_string(kind.high) +
                                         " digits";
    case Kind::kCodes:
      return "empty or codes of up to " + std::to_string(kind.high) + " characters separated by \",\"";
    case Kind::kChoice: {
      std::string words, all = kind.spec;
      // The bound includes all.size() so that an empty last choice is still listed. The last word
      // sets at to size + 1, which ends the loop; "a,b,c" becomes "a", "b" or "c", each word in
      // quotes.
      for (size_t at = 0; at <= all.size();) {
        size_t comma = all.find(',', at);
        if (comma == std::string::npos) comma = all.size();
        const bool last = comma == all.size();
        if (!words.empty()) words += last ? " or " : ", ";
        words += "\"" + all.substr(at, comma - at) + "\"";
        at = comma + 1;
      }
      return words;
    }
    case Kind::kRows:
      return "empty or rows separated by \";\", each a tax number and items separated by \",\" of the forms " +
             rows_form(kind.spec) + " (a part's greatest number of characters; pairs: an even number)";
  }
  return "?";
}

// `why` is written only when the value is refused, and may be null. It gets the words of the form,
// not the value, which malformed() adds.
bool valid(const Kind& kind, std::string_view value, std::string* why) {
  bool ok = true;
  switch (kind.form) {
    case Kind::kText:
    case Kind::kLocalFolder:
      ok = true;
      break;
    case Kind::kWindowsFolder:
      ok = !value.empty() && (value.back() == '\\' || value.back() == '/');
      break;
    case Kind::kWindowsName:
      ok = !strip(value).empty();
      break;
    case Kind::kInteger:
      ok = valid_integer(value, kind.low, kind.high);
      break;
    case Kind::kAddress:
      ok = valid_address(value);
      break;
    case Kind::kClock:
      ok = value.empty() || valid_clock(value);
      break;
    case Kind::kDigits:
      ok = value.empty() || (all_digits(value) && static_cast<long>(value.size()) >= kind.low &&
                             static_cast<long>(value.size()) <= kind.high);
      break;
    case Kind::kCodes:
      ok = valid_codes(value, kind.high);
      break;
    case Kind::kChoice: {
      ok = false;
      std::string_view all = kind.spec;
      // Stops at the first word equal to the value; case and blanks count. An empty value passes
      // only when the spec has an empty word.
      for (size_t at = 0; at <= all.size() && !ok;) {
        size_t comma = all.find(',', at);
        if (comma == std::string_view::npos) comma = all.size();
        ok = value == all.substr(at, comma - at);
        at = comma + 1;
      }
      break;
    }
    case Kind::kRows: {
      std::string item;
      ok = parse_rows(kind.spec, value, nullptr, &item);
      // Rows return on their own path, so the reason names the failing row or item after the
      // general form.
      if (!ok && why) *why = form_of(kind) + "; " + item;
      return ok;
    }
  }
  if (!ok && why) *why = form_of(kind);
  return ok;
}

// Everything is read and checked into locals first, and the store changes only after the last line
// has passed. A failed load therefore leaves the earlier settings in force. An empty path reads no
// file and clears the values of the one before.
bool load(const std::string& path, std::string* error) {
  std::map<std::string, FileValue, std::less<>> values;
  std::vector<std::string> retired_lines;
  auto failed = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed("cannot read the settings file " + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::string where = path + ":" + std::to_string(number);
      std::string name, value;
      bool empty = false;
      if (!parse_line(line, &name, &value, &empty)) return failed(where + ": not a \"name = value\" line");
      if (empty) continue;
      const Declared* d = find_declared(name);
      // Asked only for names without a declaration, so a name declared again counts as a setting
      // even while it stands in kRetired.
      if (!d && retired(name)) {
        retired_lines.push_back(where + ": the setting " + name + " is no longer read; it is left alone");
        continue;
      }
      if (!d) return failed(unknown(where, name, false));
      if (d->test_only && !test_settings_allowed()) return failed(refused_test_setting(where, name));
      std::string why;
      if (!valid(d->kind, value, &why)) return failed(malformed(where, name, value, why));
      // A name given twice keeps the later value and its line number, the one that source_of()
      // reports.
      values[name] = FileValue{value, number};
    }
    // getline() ends the loop at the end of the file and at a read error alike; without this test,
    // a file cut short by an error would load as if complete.
    if (in.bad()) return failed("error reading the settings file " + path);
  }
  Store& s = store();
  std::unique_lock lock(s.mutex);
  // The swaps keep the time under the lock short. The old values end up in the locals, which are
  // destroyed after the lock, since they were declared before it.
  s.from_file.swap(values);
  s.retired_lines.swap(retired_lines);
  s.path = path;
  // Moved while the lock is still held: a thread that sees the new count and goes to read the
  // store waits until all its parts are in place.
  g_changes.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

// The store is not touched, so no lock is needed. Code that changes a variable of the running
// process must call this afterwards, or threads go on answering with the value they have cached.
void environment_changed() { g_changes.fetch_add(1, std::memory_order_acq_rel); }

// The value is taken unchecked, whatever the name; check() later tests each name and value held
// here and reports them as "--name".
void set(std::string_view name, std::string_view value) {
  Store& s = store();
  std::unique_lock lock(s.mutex);
  s.from_set[key_of(name)] = std::string(value);
  g_changes.fetch_add(1, std::memory_order_acq_rel);
}

// A copy of the store's contents without its mutex. The environment is no part of it, so
// put_back() does not restore variables.
struct Kept::Values {
  std::string path;
  std::map<std::string, FileValue, std::less<>> from_file;
  std::map<std::string, std::string, std::less<>> from_set;
  std::vector<std::string> retired_lines;
};

Kept::Kept() {
  Store& s = store();
  std::shared_lock lock(s.mutex);
  values_ = std::make_shared<const Values>(Values{s.path, s.from_file, s.from_set, s.retired_lines});
}

// Replaces the contents whole: a name set since the copy was taken is gone again. The values are
// copied, not moved out, so the same Kept can be put back more than once.
void Kept::put_back() const {
  Store& s = store();
  std::unique_lock lock(s.mutex);
  s.path = values_->path;
  s.from_file = values_->from_file;
  s.from_set = values_->from_set;
  s.retired_lines = values_->retired_lines;
  g_changes.fetch_add(1, std::memory_order_acq_rel);
}

namespace {

// The last values a thread read, each with the name and fallback it was
// read by and the store's change count then: read again by the same name
// and fallback, and no change since, the value is the same.
struct Recent {
  uint64_t changes = 0;
  std::string name, fallback, value;
};
constexpr size_t kRecent = 8;

struct RecentReads {
  // Filled in turn: `next` marks the slot to overwrite, the one filled longest ago, and returns to
  // 0 after the last.
  Recent slot[kRecent];
  size_t next = 0;
};

std::string get_in_force(std::string_view name, std::string_view fallback);

}  // namespace

std::string get(std::string_view name, std::string_view fallback) {
  // Read on every request (the test clock, the web data folder, the module
  // folder): a thread answers again what it read last, while nothing changed.
  thread_local RecentReads recent;
  // Taken before the value is read. If a setting changes during the read, the slot is marked with
  // the older count and misses at the next call, so a stale value is not kept.
  const uint64_t now = g_changes.load(std::memory_order_acquire);
  for (const Recent& r : recent.slot)
    if (r.changes == now && r.name == name && r.fallback == fallback) return r.value;
  Recent& r = recent.slot[recent.next];
  recent.next = (recent.next + 1) % kRecent;
  // Marks the slot as unusable while it is refilled. If an allocation throws halfway, its mixed
  // name and value can then match no later read.
  r.changes = 0;
  r.value = get_in_force(name, fallback);
  r.name.assign(name);
  r.fallback.assign(fallback);
  r.changes = now;
  return r.value;
}

namespace {

std::string get_in_force(std::string_view name, std::string_view fallback) {
  // The names are made on the stack, and the store and the environment are
  // read once after each change.
  constexpr size_t kRoom = 96;
  // The 5 is the "IPS_" prefix and the closing zero. A name of 91 characters fills the buffers' 96
  // exactly; one of 92 goes this slower way, which keeps the same order of sources but caches
  // nothing in seen().
  if (name.size() + 5 > kRoom) {
    std::string key = key_of(name);
    Store& s = store();
    std::shared_lock lock(s.mutex);
    if (auto it = s.from_set.find(key); it != s.from_set.end()) return it->second;
    if (const char* env = std::getenv(env_name_of(name).c_str())) return env;
    if (auto it = s.from_file.find(key); it != s.from_file.end()) return it->second.value;
    return std::string(fallback);
  }
  char key[kRoom], env[kRoom];
  std::memcpy(env, "IPS_", 4);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    key[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    env[4 + i] = c == '-' ? '_' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  env[4 + name.size()] = '\0';
  const Seen& v = seen(std::string_view(key, name.size()), env);
  if (v.set) return v.set_value;
  // A variable that is set but empty still counts, so it hides the file's value with an empty one.
  if (v.in_env) return v.env_value;
  if (v.in_file) return v.file_value;
  return std::string(fallback);
}

}  // namespace

std::string get(std::string_view name) {
  const Declared* d = find_declared(name);
  // The declared default is the fallback here, unlike in the call with two arguments, which uses
  // only what the caller passes. An undeclared name gives "" when no source holds it.
  return get(name, d ? d->fallback : "");
}

long get_int(std::string_view name, long fallback) {
  // Asks with an empty fallback, so the declared default plays no part: a setting that no source
  // holds gives the caller's number.
  std::string v = get(name, "");
  std::string_view t = strip(v);
  if (t.empty()) return fallback;
  std::string digits(t);
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(digits.c_str(), &end, 10);
  // The whole text must be a number that fits a long. "12x" leaves *end at the "x" and gives the
  // fallback, not 12.
  if (errno == ERANGE || end == digits.c_str() || *end != '\0') return fallback;
  return n;
}

std::shared_ptr<const Rows> rows(std::string_view name) {
  // Each worker thread keeps the rows of the value it saw last.
  thread_local std::unordered_map<std::string, std::pair<std::string, std::shared_ptr<const Rows>>> parsed;
  const Declared* d = find_declared(name);
  const std::string value = get(name);
  auto& slot = parsed[std::string(name)];
  // The null pointer marks a slot not yet filled. Comparing the values alone would take a new slot
  // as parsed when the setting is empty, and return null.
  if (!slot.second || slot.first != value) {
    auto r = std::make_shared<Rows>();
    // A name that is undeclared or not of the rows form, or a value that does not parse, gives an
    // empty list, so callers get a pointer they can follow in every case.
    if (!d || d->kind.form != Kind::kRows || !parse_rows(d->kind.spec, value, r.get(), nullptr)) r->clear();
    slot = {value, std::move(r)};
  }
  return slot.second;
}

// Judges what load() and set() have stored, so it belongs after them. The first fault ends it with
// false; warnings gathered up to then stay in the caller's list.
bool check(std::string* error, std::vector<std::string>* warnings) {
  auto failed = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  std::span<const Declared> all = declared();
  // find_declared() stops at the first match, so the second of two equal declarations would have
  // no effect; both places are named instead.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      if (std::string_view(all[i].name) == all[j].name)
        return failed(std::string("the setting ") + all[i].name + " is declared twice: " + all[i].file + ":" +
                      std::to_string(all[i].line) + " and " + all[j].file + ":" + std::to_string(all[j].line));
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry = *e;
    if (entry.substr(0, 4) != "IPS_") continue;
    size_t eq = entry.find('=');
    std::string_view var = entry.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
    if (var == kTestSwitch) continue;  // the tests' switch, no setting
    const Declared* found = nullptr;
    // Names are turned into variables and not the other way round, because "_" in a variable may
    // stand for "-" or for itself.
    for (const Declared& d : all)
      if (env_name_of(d.name) == var) found = &d;
    std::string where = "the environment variable " + std::string(var);
    if (!found) {
      // Environments carry the variables of other programs: a name that is
      // no setting is only told.
      if (warnings) warnings->push_back(unknown(where, var, true) + "; it is left alone");
      continue;
    }
    if (found->test_only && !test_settings_allowed()) return failed(refused_test_setting(where, found->name));
    std::string why;
    if (!valid(found->kind, value, &why)) return failed(malformed(where, found->name, value, why));
  }
  Store& s = store();
  std::shared_lock lock(s.mutex);
  if (warnings) warnings->insert(warnings->end(), s.retired_lines.begin(), s.retired_lines.end());
  for (const auto& [name, value] : s.from_set) {
    const Declared* d = find_declared(name);
    if (!d) return failed(unknown("--" + name, name, false));
    std::string why;
    if (!valid(d->kind, value, &why)) return failed(malformed("--" + name, name, value, why));
  }
  return true;
}

// Looks in the same order as get(), so it names the source whose value is in force.
std::string source_of(std::string_view name) {
  std::string key = key_of(name);
  Store& s = store();
  std::shared_lock lock(s.mutex);
  if (s.from_set.count(key)) return "--" + key;
  std::string var = env_name_of(key);
  if (std::getenv(var.c_str())) return "the environment variable " + var;
  if (auto it = s.from_file.find(key); it != s.from_file.end())
    return s.path + ":" + std::to_string(it->second.line);
  return "the default";
}

namespace {

// A value as the settings file writes it: quoted when it has blanks at
// either end or a "#".
std::string file_value(std::string_view v) {
  // Undoes what parse_line() would do to a bare value: it cuts at "#" and strips the ends. a#b is
  // written in quotes, while blanks inside a value need none.
  if (v.empty() || (v.find('#') == std::string_view::npos && v.front() != ' ' && v.back() != ' ')) return std::string(v);
  return "\"" + std::string(v) + "\"";
}

// What the setting holds, and its form.
std::string description(const Declared& d) {
  std::string out = d.what;
  if (d.kind.form != Kind::kText && d.kind.form != Kind::kLocalFolder) out += "; " + form_of(d.kind);
  return out;
}

// Lines of at most `width` characters, each starting with `lead`.
std::string wrapped(const std::string& text, const std::string& lead, size_t width) {
  std::string out, line;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    // The width counts the lead and the joining blank but not the line end. A word too long for a
    // line gets one of its own, unbroken.
    if (!line.empty() && lead.size() + line.size() + 1 + word.size() > width) {
      out += lead + line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) out += lead + line + "\n";
  return out;
}

// The folder of a declaration file: "platform/host/settings.def" -> "platform/host".
std::string group_of(const Declared& d) {
  std::string f = d.file;
  size_t slash = f.rfind('/');
  return slash == std::string::npos ? f : f.substr(0, slash);
}

}  // namespace

std::string example_file() {
  std::string out =
      "# Settings of ips-host: every setting, commented out, with its default.\n"
      "# One \"name = value\" a line; \"#\" starts a comment; a value with blanks\n"
      "# at either end or a \"#\" in it goes in double quotes.  Uncomment and set\n"
      "# what this installation needs (root at least).  The environment overrides\n"
      "# this file (IPS_ and the name in capitals, \"_\" for \"-\": IPS_TEMP_FOLDER);\n"
      "# the flags --root, --listen, --modules and --pages override both.  A name\n"
      "# that is not below, or a value of the wrong form, stops the start.\n"
      "#\n"
      "# Made from the settings declarations by: ips-host --print-settings\n"
      "# (The test settings of docs/settings.md are no settings of an\n"
      "# installation: a file that names one stops the start.)\n";
  std::string group;
  for (const Declared& d : declared()) {
    if (d.test_only) continue;
    // A heading is written whenever the folder changes from one declaration to the next, so a
    // folder's settings must stand together or its heading comes again. Test settings are passed
    // over before this, so a folder with nothing else gets no heading.
    if (group_of(d) != group) {
      group = group_of(d);
      out += "\n# ---- " + group + "\n";
    }
    out += "\n" + wrapped(description(d), "# ", 78);
    // An empty default leaves the line ending at "=", without a blank after it.
    out += "# " + std::string(d.name) + " =" + (*d.fallback ? " " + file_value(d.fallback) : "") + "\n";
  }
  return out;
}

std::string markdown_table() {
  auto cell = [](std::string s) {
    std::string out;
    for (char c : s) {
      // A bare "|" would end the table cell. Forms of rows can hold one: "S|N" is written as
      // "S\|N".
      if (c == '|') out += '\\';
      out += c;
    }
    return out;
  };
  auto row = [&](const Declared& d) {
    std::string fallback = *d.fallback ? "`" + std::string(d.fallback) + "`" : "(empty)";
    return "| `" + std::string(d.name) + "` | " + cell(fallback) + " | " + cell(description(d)) + " |\n";
  };
  std::string out, group, tests;
  for (const Declared& d : declared()) {
    if (d.test_only) {
      // Kept aside so that the test settings of all folders come together in one table at the end,
      // which is left out when there are none.
      tests += row(d);
      continue;
    }
    if (group_of(d) != group) {
      group = group_of(d);
      out += std::string(out.empty() ? "" : "\n") + "## " + group + "\n\n";
      out += "| setting | default | what it holds |\n|---|---|---|\n";
    }
    out += row(d);
  }
  if (!tests.empty()) {
    out += std::string(out.empty() ? "" : "\n") +
           "## Test settings\n"
           "\n"
           "Hooks of the tests, not settings of an installation: a settings file or an\n"
           "environment variable that names one stops the start with status 2, naming\n"
           "the file and line (or the variable), unless the host's environment holds\n"
           "`" + std::string(kTestSwitch) + "=1`, as the hosts that the tests' fixtures start have it.\n"
           "Tests and benchmarks that run endpoints in their own process set them\n"
           "directly. `ips-host --print-settings` leaves them out.\n"
           "\n"
           "| setting | default | what it holds |\n|---|---|---|\n" +
           tests;
  }
  return out;
}

}  // namespace ips::settings
