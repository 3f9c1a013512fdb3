#include "platform/files/file_hold.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "platform/files/short_run.h"

namespace ips::files {

namespace {

struct Holds {
  std::mutex m;
  std::condition_variable freed;
  std::set<std::string> names;        // held
  std::map<std::string, int> waiting;  // how many requests wait for a name held
};

Holds& holds() {
  static Holds h;
  return h;
}

std::string key_of(std::string_view windows_name) {
  std::string path;
  if (!map_windows_name(windows_name, &path)) path = std::string(windows_name);
  std::transform(path.begin(), path.end(), path.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return path;
}

}  // namespace

Status FileHold::take(std::string_view windows_name, std::string_view part) {
  return take(windows_name, part, config().lock_wait_ms);
}

Status FileHold::take(std::string_view windows_name, std::string_view part, int wait_ms) {
  release();
  // Its holder commits as it lets go, and it may wait for another holder: a
  // request that runs short goes no further (short_run.h).
  if (RequestScope::current() && moves_before_lasting_change()) return status::kMoved;
  std::string key = key_of(windows_name);
  if (!part.empty()) {
    // A path holds no NUL: the part follows one, so no name and part pair
    // spells another.
    key.push_back('\0');
    key.append(part);
  }
  Holds& h = holds();
  std::unique_lock<std::mutex> l(h.m);
  if (h.names.count(key)) {
    // Nothing of this request waits uncommitted while another one works.
    l.unlock();
    if (RequestScope* scope = RequestScope::current()) scope->commit();
    l.lock();
    ++h.waiting[key];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, wait_ms));
    const bool freed = h.freed.wait_until(l, deadline, [&] { return h.names.count(key) == 0; });
    if (--h.waiting[key] == 0) h.waiting.erase(key);
    if (!freed) return status::kLocked;
  }
  h.names.insert(key);
  key_ = std::move(key);
  return status::kOk;
}

bool FileHold::waited_for() const {
  if (key_.empty()) return false;
  Holds& h = holds();
  std::lock_guard<std::mutex> l(h.m);
  return h.waiting.count(key_) != 0;
}

void FileHold::release() {
  if (key_.empty()) return;
  Holds& h = holds();
  {
    std::lock_guard<std::mutex> l(h.m);
    h.names.erase(key_);
  }
  h.freed.notify_all();
  key_.clear();
}

}  // namespace ips::files
