// slot_text: a stored text in a quoted slot of an answer line an endpoint
// writes by hand, for lines that go through the answer-line conversion.
//
// The conversion (KQ-LETTER) takes every C3 byte with the byte after it as
// one letter.  A text typed in UTF-8 whose slot cuts its last letter after
// the first byte leaves a lone C3 as the slot's last byte, and the
// conversion would take the closing quote as its partner.  That byte goes
// out as a blank, as the list elements of the frame write it; the slot keeps
// its width, and every other byte is the frame's JSON value rule.
#pragma once

#include <string>
#include <string_view>

#include "frame/json.h"
#include "vocabulary/fixed.h"

namespace ips {

// A slot already at its width: a lone C3 ending it becomes a blank (pairs
// counted from the slot's first byte, as the conversion reads them after the
// opening quote; blanks ahead of the value inside the quote change nothing).
inline void blank_cut_letter(char* slot, size_t n) {
  if (n == 0 || static_cast<unsigned char>(slot[n - 1]) != 0xC3) return;
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(slot[i]) != 0xC3) continue;
    if (i == n - 1) slot[i] = ' ';
    ++i;  // its partner
  }
}
inline void blank_cut_letter(std::string& slot) { blank_cut_letter(slot.data(), slot.size()); }

// The value cut or blank-padded to `width`, through json_text, a lone C3
// ending the slot as a blank.
inline std::string slot_text(std::string_view value, size_t width) {
  std::string slot = json_text(fit(value, width));
  blank_cut_letter(slot);
  return slot;
}

}  // namespace ips
