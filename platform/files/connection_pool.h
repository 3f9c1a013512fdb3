// The pool of connections to indexed files that the record-file runtime
// keeps between requests (see Pool).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files/engine.h"
#include "platform/files/file_types.h"

namespace ips::files {

// The idle connections, split in shards by thread: a thread hands its
// connections back to its own shard and takes them from there, so the
// worker threads of a host, each serving request after request on the same
// files, do not queue for one mutex.  (A thread whose shard has no idle
// connection to a file makes a new one.)  A full shard lets go of the
// connection that has been idle longest, so that the files in use keep
// theirs while files opened once (a run's work files) drop out.  Each shard
// has cache lines of its own, so that checkouts and checkins of different
// threads write nothing that another thread's write to its shard moves.
class Pool {
  static constexpr size_t kIdlePerFile = 32;
  static constexpr size_t kIdlePerShard = 64;
  static constexpr size_t kPoolShards = 16;

 public:
  // An idle connection to the file `id`, or nullptr.
  std::unique_ptr<IndexedStore> checkout(const std::string& path, const FileIdentity& id) {
    std::vector<std::unique_ptr<IndexedStore>> stale;
    std::unique_ptr<IndexedStore> found;
    {
      Shard& sh = own_shard();
      std::lock_guard<std::mutex> l(sh.m);
      auto it = sh.idle.find(path);
      if (it == sh.idle.end()) return nullptr;
      auto& list = it->second;
      while (!list.empty() && !found) {
        std::unique_ptr<IndexedStore> s = std::move(list.back().store);
        list.pop_back();
        --sh.count;
        if (s->identity() == id) {
          found = std::move(s);
        } else {
          stale.push_back(std::move(s));  // the file was removed and made anew
        }
      }
      // A file's entry stays when its last idle connection is taken: the
      // request hands it back to the same entry, without a new one made.
      if (list.empty()) sh.forget_empty();
    }
    return found;  // `stale` closes outside the lock
  }

  void checkin(const std::string& path, std::unique_ptr<IndexedStore> store) {
    if (!store || !store->pooled()) return;  // a work file's connection closes here
    make_idle(*store);
    std::unique_ptr<IndexedStore> closing;
    {
      Shard& sh = own_shard();
      std::lock_guard<std::mutex> l(sh.m);
      sh.place(path, std::move(store), &closing);
    }
    // `closing` closes outside the lock
  }

  // Hands back the connections of a request's links (each with its `path`
  // and `store`) at the request's end, in one hold of the shard's lock, in
  // the links' order: the same as a checkin of each in turn.
  template <class Links>
  void checkin_all(Links& links) {
    for (auto& link : links)
      if (link->store) make_idle(*link->store);
    std::vector<std::unique_ptr<IndexedStore>> closing;
    {
      Shard& sh = own_shard();
      std::lock_guard<std::mutex> l(sh.m);
      for (auto& link : links) {
        if (!link->store) continue;
        if (!link->store->pooled()) {
          closing.push_back(std::move(link->store));  // a work file's connection
          continue;
        }
        std::unique_ptr<IndexedStore> closed;
        sh.place(link->path, std::move(link->store), &closed);
        if (closed) closing.push_back(std::move(closed));
      }
    }
    // `closing` closes outside the lock
  }

  // Closes the idle connections of one file (all files when path is empty);
  // *closed (when given) gets the paths of the files closed.  `removing`:
  // the file goes next, and its journal is left to go with it.
  void purge(const std::string& path, std::vector<std::string>* closed = nullptr, bool removing = false) {
    std::vector<std::unique_ptr<IndexedStore>> closing;
    for (Shard& sh : shards_) {
      std::lock_guard<std::mutex> l(sh.m);
      for (auto it = sh.idle.begin(); it != sh.idle.end();) {
        if (path.empty() || it->first == path) {
          if (closed && !it->second.empty()) closed->push_back(it->first);
          for (auto& s : it->second) {
            if (removing) s.store->leave_journal_at_close();
            closing.push_back(std::move(s.store));
          }
          sh.count -= it->second.size();
          it = sh.idle.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

 private:
  struct Idle {
    std::unique_ptr<IndexedStore> store;
    uint64_t handed_back = 0;  // the shard's count of hand-backs when it came
  };
  // What a connection handed back drops first: its read, its uncommitted
  // writes, its listener and its working room.
  static void make_idle(IndexedStore& store) {
    store.end_held_read();
    if (store.in_transaction()) store.rollback();
    store.set_wait_listener(nullptr);
    store.idle();
  }

  struct alignas(64) Shard {
    std::mutex m;
    // Each file's idle connections, oldest first; a file whose connections
    // are all in use keeps its (empty) entry until there are many of those.
    std::unordered_map<std::string, std::vector<Idle>> idle;
    size_t count = 0;
    uint64_t clock = 0;

    // Keeps `store` idle for `path` (the lock held); *closing gets the
    // connection let go of, if any: this one when the file has enough idle,
    // or the one idle longest when the shard is full.
    void place(const std::string& path, std::unique_ptr<IndexedStore> store,
               std::unique_ptr<IndexedStore>* closing) {
      auto it = idle.find(path);
      if (it != idle.end() && it->second.size() >= kIdlePerFile) {
        *closing = std::move(store);  // enough of them for this file
        return;
      }
      if (count >= kIdlePerShard) {
        *closing = take_oldest();
        it = idle.find(path);  // the oldest's entry may have gone with it
      }
      if (it == idle.end()) it = idle.try_emplace(path).first;
      it->second.push_back(Idle{std::move(store), ++clock});
      ++count;
    }

    // Takes out the connection idle longest (the shard holds one at least).
    std::unique_ptr<IndexedStore> take_oldest() {
      auto oldest = idle.end();
      for (auto it = idle.begin(); it != idle.end(); ++it)
        if (!it->second.empty() &&
            (oldest == idle.end() || it->second.front().handed_back < oldest->second.front().handed_back))
          oldest = it;
      std::unique_ptr<IndexedStore> s = std::move(oldest->second.front().store);
      oldest->second.erase(oldest->second.begin());
      --count;
      forget_empty();
      return s;
    }

    // Drops the empty entries once they outnumber the idle connections a
    // shard keeps (files opened once, a run's work files, leave such entries).
    void forget_empty() {
      if (idle.size() <= 2 * kIdlePerShard) return;
      for (auto it = idle.begin(); it != idle.end();) it = it->second.empty() ? idle.erase(it) : std::next(it);
    }
  };
  Shard& own_shard() {
    thread_local const size_t index = next_index_.fetch_add(1, std::memory_order_relaxed) % kPoolShards;
    return shards_[index];
  }

  Shard shards_[kPoolShards];
  alignas(64) std::atomic<size_t> next_index_{0};
};

// The process's pool.
Pool& pool();

// A record's bytes with its keys, what the engine sizes a new file's pages by.
uint32_t record_bytes(const FileSpec& spec);

// Makes a connection: an idle one when the pool has one for this file.
std::unique_ptr<IndexedStore> connect(const std::string& path, const FileIdentity* id, bool create,
                                      const FileSpec& spec, Status* st, std::string* error);

}  // namespace ips::files
