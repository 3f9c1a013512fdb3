// What the call blocks of the routines share: a block as its caller lays it
// out before a call (every parameter blank, the return code "00"), the
// return code and message set back for another call, and the reading of the
// return code.  A block is its parameters side by side, by reference: plain
// characters, nothing that owns memory.
#pragma once

#include <cstring>
#include <string_view>
#include <type_traits>

#include "vocabulary/fixed.h"

namespace ips::routines {

// Every parameter blank: a block without a return code of its own, or whose
// caller sets its other starting values after.
template <class Block>
void blank_fields(Block& b) {
  static_assert(std::is_standard_layout_v<Block> && std::is_trivially_copyable_v<Block>);
  std::memset(static_cast<void*>(&b), ' ', sizeof b);
}

template <class Block>
void blank_block(Block& b) {
  blank_fields(b);
  std::memcpy(b.code, "00", 2);
}

template <class Block>
void reset_return(Block& b) {
  std::memcpy(b.code, "00", 2);
  std::memset(b.message, ' ', sizeof b.message);
}

// The return code read as a number is above zero.
template <class Block>
bool return_failed(const Block& b) {
  return text_to_unsigned_whole(std::string_view(b.code, 2)).to_int() > 0;
}

}  // namespace ips::routines
