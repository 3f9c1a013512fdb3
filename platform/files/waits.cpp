#include "platform/files/waits.h"

#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/files/engine.h"

namespace ips::files {

namespace {

struct IdentityHash {
  size_t operator()(const FileIdentity& id) const noexcept { return std::hash<uint64_t>{}(id.inode * 31 + id.device); }
};

struct Waits {
  std::mutex m;
  std::unordered_map<FileIdentity, const void*, IdentityHash> writers;
  std::unordered_map<const void*, const void*> waiting;  // owner -> the owner it waits for
};

Waits& waits() {
  static Waits* w = new Waits;  // lives past the statics' destruction: the checkpoint thread may still commit
  return *w;
}

}  // namespace

const void* file_writer(const FileIdentity& id) {
  Waits& w = waits();
  std::lock_guard<std::mutex> l(w.m);
  auto it = w.writers.find(id);
  return it == w.writers.end() ? nullptr : it->second;
}

void note_file_writer(const FileIdentity& id, const void* owner) {
  if (!owner) return;
  Waits& w = waits();
  std::lock_guard<std::mutex> l(w.m);
  w.writers[id] = owner;
}

void forget_file_writer(const FileIdentity& id, const void* owner) {
  if (!owner) return;
  Waits& w = waits();
  std::lock_guard<std::mutex> l(w.m);
  auto it = w.writers.find(id);
  if (it != w.writers.end() && it->second == owner) w.writers.erase(it);
}

bool begin_wait(const void* owner, const void* holder) {
  if (!owner || !holder || owner == holder) return true;
  Waits& w = waits();
  std::lock_guard<std::mutex> l(w.m);
  // A circle is short (two or three requests); the walk stops at any length.
  const void* at = holder;
  for (size_t steps = 0; at && steps <= w.waiting.size(); ++steps) {
    if (at == owner) return false;
    auto it = w.waiting.find(at);
    at = it == w.waiting.end() ? nullptr : it->second;
  }
  w.waiting[owner] = holder;
  return true;
}

void end_holds(const void* owner) {
  if (!owner) return;
  Waits& w = waits();
  std::lock_guard<std::mutex> l(w.m);
  w.waiting.erase(owner);
  for (auto it = w.waiting.begin(); it != w.waiting.end();) it = it->second == owner ? w.waiting.erase(it) : std::next(it);
}

void end_wait(const void* owner) {
  if (!owner) return;
  Waits& w = waits();
  std::lock_guard<std::mutex> l(w.m);
  w.waiting.erase(owner);
}

}  // namespace ips::files
