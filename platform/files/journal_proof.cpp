// What a store's journal holds, and whether it continues the store beside
// it (journal_proof.h).
#include "platform/files/journal_proof.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/store_mark.h"

namespace ips::files {
namespace {

constexpr size_t kHeader = 32;       // the journal's own header
constexpr size_t kFrameHeader = 24;  // a frame's, before its page
constexpr uint32_t kMagic = 0x377f0682;  // its last bit: the checksums' words big-endian

// SQLite's checksum of the journal: `bytes` (a multiple of 8) taken as
// 32-bit words, big-endian or in little-endian order as the magic says, two
// at a time into the running sums s[0] and s[1].
void checksum(const unsigned char* bytes, size_t n, bool big, uint32_t s[2]) {
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint32_t x0, x1;
    if (big) {
      x0 = header_word(bytes + i);
      x1 = header_word(bytes + i + 4);
    } else {
      x0 = (uint32_t{bytes[i]}) | (uint32_t{bytes[i + 1]} << 8) | (uint32_t{bytes[i + 2]} << 16) |
           (uint32_t{bytes[i + 3]} << 24);
      x1 = (uint32_t{bytes[i + 4]}) | (uint32_t{bytes[i + 5]} << 8) | (uint32_t{bytes[i + 6]} << 16) |
           (uint32_t{bytes[i + 7]} << 24);
    }
    s[0] += x0 + s[1];
    s[1] += x1 + s[0];
  }
}

// Reads `n` bytes at `at`: false at the end of the file (fewer there), or
// with errno on a failure (*failed).
bool read_at(int fd, unsigned char* out, size_t n, off_t at, bool* failed) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out + got, n - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) *failed = true;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

bool read_journal(int fd, JournalHeld* held) {
  *held = {};
  bool failed = false;
  unsigned char head[kHeader];
  if (!read_at(fd, head, kHeader, 0, &failed)) return !failed;
  const uint32_t magic = header_word(head);
  const uint32_t page = header_word(head + 8);
  if ((magic & ~1u) != kMagic || page < 512 || page > 65536 || (page & (page - 1)) != 0) return true;
  const bool big = (magic & 1) != 0;
  uint32_t sum[2] = {0, 0};
  checksum(head, 24, big, sum);
  if (sum[0] != header_word(head + 24) || sum[1] != header_word(head + 28)) return true;
  // The frames, read a run of them at a time.
  const size_t frame = kFrameHeader + page;
  const size_t run = std::max<size_t>(1, (1u << 20) / frame);
  std::vector<unsigned char> buf(run * frame);
  JournalHeld seen;  // what the frames read so far hold, its commits those up to the last commit frame
  seen.page_size = page;
  uint32_t frames = 0;
  std::vector<std::array<unsigned char, 100>> pending;  // page 1s since the last commit frame
  bool first_commit = true, base_seen = false;
  uint32_t base = 0;
  off_t at = kHeader;
  for (bool more = true; more;) {
    size_t got = 0;
    for (; got < run; ++got) {
      if (!read_at(fd, buf.data() + got * frame, frame, at + static_cast<off_t>(got * frame), &failed)) {
        more = false;
        break;
      }
    }
    if (failed) return false;
    at += static_cast<off_t>(got * frame);
    for (size_t k = 0; k < got; ++k) {
      const unsigned char* f = buf.data() + k * frame;
      const uint32_t pgno = header_word(f);
      if (pgno == 0 || std::memcmp(f + 8, head + 16, 8) != 0) {
        more = false;
        break;
      }
      uint32_t next[2] = {sum[0], sum[1]};
      checksum(f, 8, big, next);
      checksum(f + kFrameHeader, page, big, next);
      if (next[0] != header_word(f + 16) || next[1] != header_word(f + 20)) {
        more = false;
        break;
      }
      sum[0] = next[0];
      sum[1] = next[1];
      ++frames;
      if (pgno == 1) {
        std::array<unsigned char, 100> first;
        std::memcpy(first.data(), f + kFrameHeader, first.size());
        pending.push_back(first);
        if (first_commit && header_word(first.data() + kMarkAt) != 0) {
          base_seen = true;
          base = header_word(first.data() + kBaseAt);
        }
      }
      if (header_word(f + 4) != 0) {  // a commit frame: the frames up to it count
        if (first_commit) {
          seen.marked = base_seen;
          seen.base = base;
          first_commit = false;
        }
        ++seen.commits;
        seen.frames = frames;
        seen.first_pages.insert(seen.first_pages.end(), pending.begin(), pending.end());
        pending.clear();
      }
    }
  }
  if (seen.commits > 0) *held = std::move(seen);
  return true;
}

bool continues(const JournalHeld& held, const std::array<unsigned char, 100>& store) {
  if (held.commits == 0) return true;
  if (!held.marked) return false;
  if (header_word(store.data() + kMarkAt) == held.base) return true;
  return std::find(held.first_pages.begin(), held.first_pages.end(), store) != held.first_pages.end();
}

std::string held_text(const JournalHeld& held) {
  if (held.commits == 0) return "no commit";
  return std::to_string(held.commits) + (held.commits == 1 ? " commit (" : " commits (") +
         std::to_string(held.frames) + (held.frames == 1 ? " page)" : " pages)");
}

}  // namespace ips::files
