// Reads of the root's store that a connection keeps from request to request
// (root_session_reads.cpp): the answer to a read by prime key and to a seek
// of a key from a place (the record found, or none), each under its file's
// change stamp (file_stamps.h).  A lookup repeated by the next request, the
// first rows of a list, the next record of a walk, are then answered from
// memory, with no read of SQLite's pages.
//
// A kept answer is used only while the file's word is the very word it was
// kept under: every commit to the file, of this program or another, moves
// the word before it becomes visible to any reader, so an answer under an
// unmoved word is what the store holds now.  An answer is kept only when
// the read that found it saw the store as it stands at the moment its file's
// word was taken: no commit to the store began since the stamp the read's
// transaction was begun under (Session::may_keep).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ips::files::store {

// A record as a request sees it: its bytes and the sequence of each key.
struct RecordImage {
  bool removed = false;
  bool fresh = false;  // a record the store did not hold when it was written (its key locked since)
  std::string data;    // without the blanks that end it past its last key (assign_record)
  std::vector<int64_t> seqs;  // per key; 0 for keys without duplicates
};

class KeptReads {
 public:
  // What the store answered to one read: a record at (value, sequence) of
  // the key read, or none.
  struct Answer {
    bool found = false;
    std::pair<std::string, int64_t> pos;
    RecordImage img;
  };
  // The answers of a connection take this much memory at most; past it,
  // everything kept is let go and keeping begins again.
  static constexpr size_t kMostBytes = 1 << 20;

  // The name of a read, in room of the connection's own that the next call
  // reuses: what it is (`op`), the key, the file, the place's sequence and
  // value.
  std::string_view query(char op, int key, int64_t file, int64_t seq, std::string_view value) {
    room_.resize(18 + value.size());
    room_[0] = op;
    room_[1] = static_cast<char>(key);
    std::memcpy(room_.data() + 2, &file, 8);
    std::memcpy(room_.data() + 10, &seq, 8);
    if (!value.empty()) std::memcpy(room_.data() + 18, value.data(), value.size());
    return room_;
  }

  // The answer kept for `q` under the word `word`, or null.  Good until the
  // next put or clear.
  const Answer* get(std::string_view q, uint64_t word) const {
    if (kept_.empty()) return nullptr;
    auto it = kept_.find(q);
    if (it == kept_.end() || it->second.word != word) return nullptr;
    return &it->second.answer;
  }

  // Keeps the answer to `q` under `word` (found: the record `img` at `pos`).
  void put(std::string_view q, uint64_t word, bool found, const std::pair<std::string, int64_t>* pos,
           const RecordImage* img) {
    const size_t cost = kOverhead + q.size() + (found ? pos->first.size() + img->data.size() + 8 * img->seqs.size() : 0);
    auto it = kept_.find(q);
    if (it != kept_.end()) {
      bytes_ -= std::min(bytes_, it->second.bytes);
      kept_.erase(it);
    }
    if (bytes_ + cost > kMostBytes) clear();
    Kept& k = kept_[std::string(q)];
    k.word = word;
    k.bytes = cost;
    k.answer.found = found;
    if (found) {
      k.answer.pos = *pos;
      k.answer.img = *img;
    }
    bytes_ += cost;
  }

  void clear() {
    kept_.clear();
    bytes_ = 0;
  }
  size_t size() const { return kept_.size(); }

 private:
  static constexpr size_t kOverhead = 128;  // a node, its key and answer beside the bytes
  struct Kept {
    uint64_t word = 0;
    size_t bytes = 0;
    Answer answer;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Kept, Hash, std::equal_to<>> kept_;
  size_t bytes_ = 0;
  std::string room_;
};

}  // namespace ips::files::store
