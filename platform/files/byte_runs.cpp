/*
 * Folds bytes by looking for eight equal ones in a row, and unfolds the result. What lies between
 * runs goes through put_literal, and each run through put_run. Unfolding reads the same token
 * ranges back, so the constants and both directions must change together.
 */
#include "platform/files/byte_runs.h"

#include <cstdint>
#include <cstring>

namespace ips::files {

namespace {

constexpr size_t kMinRun = 8;
constexpr size_t kShortRuns = 0xFF - 0x80;  // lengths 8 .. 134 in one byte
constexpr size_t kMaxLiteral = 0x80;

uint64_t word(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Without the unsigned cast, a byte from 0x80 up could sign-extend and spoil the product.
uint64_t spread(char c) { return 0x0101010101010101ull * static_cast<unsigned char>(c); }

// 300 bytes become tokens of 128, 128 and 44; zero bytes write nothing, so callers need not check.
void put_literal(const char* p, size_t n, std::string* out) {
  while (n > 0) {
    const size_t k = n < kMaxLiteral ? n : kMaxLiteral;
    out->push_back(static_cast<char>(k - 1));
    out->append(p, k);
    p += k;
    n -= k;
  }
}

// Needs n from 8 to UINT32_MAX: 134 gives 0xFE, and 135 is the first to take the four-byte count.
void put_run(char c, size_t n, std::string* out) {
  if (n < kMinRun + kShortRuns) {
    out->push_back(static_cast<char>(0x80 + (n - kMinRun)));
  } else {
    out->push_back(static_cast<char>(0xFF));
    const uint32_t v = static_cast<uint32_t>(n);
    char b[4];
    std::memcpy(b, &v, 4);
    out->append(b, 4);
  }
  out->push_back(c);
}

}  // namespace

void fold_runs(const char* p, size_t n, std::string* out) {
  static_assert(kMinRun == 8, "a run is found by one word");
  // Bytes from literal up to i are scanned but not yet written.
  size_t i = 0, literal = 0;
  while (i + kMinRun <= n) {
    const uint64_t same = spread(p[i]);
    if (word(p + i) != same) {
      ++i;
      continue;
    }
    put_literal(p + literal, i - literal, out);
    size_t j = i + kMinRun;
    while (j + 8 <= n && word(p + j) == same) j += 8;
    while (j < n && p[j] == p[i]) ++j;
    // A run longer than a count holds is cut in runs that each do.
    for (size_t left = j - i; left > 0;) {
      const size_t k = left > UINT32_MAX ? UINT32_MAX : left;
      // A cut can leave a tail too short for put_run.
      if (k < kMinRun) {
        put_literal(p + j - left, k, out);
      } else {
        put_run(p[i], k, out);
      }
      left -= k;
    }
    i = literal = j;
  }
  put_literal(p + literal, n - literal, out);
}

bool unfold_runs(const char* p, size_t n, size_t limit, std::string* out) {
  // The limit counts only what this call appends.
  const size_t start = out->size();
  size_t i = 0;
  while (i < n) {
    const unsigned char t = static_cast<unsigned char>(p[i++]);
    size_t count = 0;
    if (t < 0x80) {
      count = static_cast<size_t>(t) + 1;
      if (i + count > n || out->size() - start + count > limit) return false;
      out->append(p + i, count);
      i += count;
      continue;
    }
    if (t == 0xFF) {
      if (i + 4 > n) return false;
      uint32_t v;
      std::memcpy(&v, p + i, 4);
      i += 4;
      count = v;
    } else {
      count = static_cast<size_t>(t - 0x80) + kMinRun;
    }
    // Checked before appending, so an oversized count allocates nothing.
    if (i >= n || out->size() - start + count > limit) return false;
    out->append(count, p[i++]);
  }
  return true;
}

}  // namespace ips::files
