// A block of bytes copied between two buffers of the heap: a record into
// its record area, an answer's lines into the page.
//
// The C library copies a block of more than a few kilobytes with one string
// instruction, which some processors run twenty times slower when the
// target lies less than 64 bytes above the source's place within a page: a
// patient record of 12,072 bytes then takes some 4.5 microseconds instead
// of 0.2, for whichever pair of areas the allocator happened to place so.
// Such a pair is copied in pieces of 2 KB, which the library copies with
// vector moves; every other copy is the library's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ips {

inline void copy_block(char* to, const char* from, size_t n) {
  constexpr size_t kPiece = 2048;
  const uintptr_t gap = (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from)) & 4095;
  if (n <= kPiece || gap >= 64) {
    std::memcpy(to, from, n);
    return;
  }
  while (n > kPiece) {
    std::memcpy(to, from, kPiece);
    to += kPiece;
    from += kPiece;
    n -= kPiece;
  }
  std::memcpy(to, from, n);
}

}  // namespace ips
