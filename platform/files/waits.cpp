#include "platform/files/waits.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/files/engine.h"
#include "platform/files/record_locks.h"

namespace ips::files {

namespace {

struct IdentityHash {
  size_t operator()(const FileIdentity& id) const noexcept { return std::hash<uint64_t>{}(id.inode * 31 + id.device); }
};

// The files' writers in shards, each under its own lock: every write
// transaction notes and forgets its writer, where only a wait asks.
constexpr size_t kWriterShards = 16;

struct WriterShard {
  std::mutex m;
  std::unordered_map<FileIdentity, const void*, IdentityHash> writers;
};

struct Waits {
  WriterShard shards[kWriterShards];
  std::mutex m;
  std::unordered_map<const void*, const void*> waiting;  // owner -> the owner it waits for
  // How many waits `waiting` holds, written under m: a request that ends
  // while it holds none (nearly every request) has no wait to forget.
  std::atomic<size_t> noted{0};
  std::atomic<uint64_t> holds_ended{0};  // moved under m, by an end_holds that ended waits for its owner
  WriterShard& shard(const FileIdentity& id) { return shards[IdentityHash{}(id) % kWriterShards]; }
};

Waits& waits() {
  static Waits* w = new Waits;  // lives past the statics' destruction: the checkpoint thread may still commit
  return *w;
}

}  // namespace

const void* file_writer(const FileIdentity& id) {
  WriterShard& s = waits().shard(id);
  std::lock_guard<std::mutex> l(s.m);
  auto it = s.writers.find(id);
  return it == s.writers.end() ? nullptr : it->second;
}

void note_file_writer(const FileIdentity& id, const void* owner) {
  if (!owner) return;
  WriterShard& s = waits().shard(id);
  std::lock_guard<std::mutex> l(s.m);
  s.writers[id] = owner;
}

void forget_file_writer(const FileIdentity& id, const void* owner) {
  if (!owner) return;
  WriterShard& s = waits().shard(id);
  std::lock_guard<std::mutex> l(s.m);
  auto it = s.writers.find(id);
  if (it != s.writers.end() && it->second == owner) s.writers.erase(it);
}

WaitNote begin_wait(const void* owner, const void* holder, const LockKey& lock) {
  if (!owner || !holder || owner == holder) return WaitNote::kHolderGone;
  Waits& w = waits();
  std::lock_guard<std::mutex> l(w.m);
  // The wait counted before the holder is looked at: a holder that gives
  // the lock up after this look, then ends its holds, finds a wait noted
  // (the count is read after its release of the lock) and ends this one.
  w.noted.store(w.waiting.size() + 1);
  // The holder as it stands while the waits are held (their mutex, then
  // the lock table's: nothing takes them the other way round).  Gone, what
  // the owner's wait noted before is no longer what it waits for.
  if (locks().holder(lock) != holder) {
    w.waiting.erase(owner);
    w.noted.store(w.waiting.size());
    return WaitNote::kHolderGone;
  }
  // A circle is short (two or three requests); the walk stops at any length.
  const void* at = holder;
  for (size_t steps = 0; at && steps <= w.waiting.size(); ++steps) {
    if (at == owner) {
      w.noted.store(w.waiting.size());
      return WaitNote::kCircle;
    }
    auto it = w.waiting.find(at);
    at = it == w.waiting.end() ? nullptr : it->second;
  }
  w.waiting[owner] = holder;
  w.noted.store(w.waiting.size());
  return WaitNote::kNoted;
}

void end_holds(const void* owner) {
  if (!owner) return;
  Waits& w = waits();
  // None noted: none of this owner nor for it (a wait noted for it from
  // now on is one that began after its holds ended, as it could before).
  if (w.noted.load() == 0) return;
  std::lock_guard<std::mutex> l(w.m);
  w.waiting.erase(owner);
  const size_t before = w.waiting.size();
  for (auto it = w.waiting.begin(); it != w.waiting.end();) it = it->second == owner ? w.waiting.erase(it) : std::next(it);
  if (w.waiting.size() != before) w.holds_ended.fetch_add(1);
  w.noted.store(w.waiting.size());
}

uint64_t holds_ended() { return waits().holds_ended.load(); }

void end_wait(const void* owner) {
  if (!owner) return;
  Waits& w = waits();
  if (w.noted.load() == 0) return;  // its own wait is noted by its own thread only
  std::lock_guard<std::mutex> l(w.m);
  w.waiting.erase(owner);
  w.noted.store(w.waiting.size());
}

}  // namespace ips::files
