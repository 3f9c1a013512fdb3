// Bytes with their long runs of one byte folded: how the commit log's
// entry holds a row, whose records are mostly spaces and zeros (a voucher
// of 33,000 bytes holds some hundreds of its own), so that the entry of a
// step of a thousand vouchers is written, summed and synced at the size
// of what they hold rather than of their records.
//
// The folded bytes are tokens: a byte t below 0x80 and t + 1 bytes as
// they are; a byte t from 0x80 to 0xFE and one byte repeated t - 0x80 + 8
// times; 0xFF, four bytes of a count (little-endian) and one byte
// repeated that many times.
#pragma once

#include <cstddef>
#include <string>

namespace ips::files {

// Appends the folded `n` bytes at `p` to *out.
void fold_runs(const char* p, size_t n, std::string* out);

// Appends the bytes the `n` folded bytes at `p` stand for to *out: false
// (and *out as far as it got) where they are not folded bytes, or stand
// for more than `limit` bytes.
bool unfold_runs(const char* p, size_t n, size_t limit, std::string* out);

}  // namespace ips::files
