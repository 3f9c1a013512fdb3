// KQ-LETTER: the Spanish accented letters of a text turned into Latin-1.

#include "routines/words/kq-letter-accented-letters-to-latin1.h"

#include <cstring>

namespace ips::routines {

namespace {

// Code page 850 byte -> Latin-1 byte; 0 where the byte is no such letter.
struct Tables {
  unsigned char cp850[256] = {};
  unsigned char utf8_second[256] = {};
  constexpr Tables() {
    const unsigned char from850[12] = {0xA4, 0xA5, 0xB5, 0x90, 0xD6, 0xE0, 0xE9, 0xA0, 0x82, 0xA1, 0xA2, 0xA3};
    const unsigned char fromC3[12] = {0xB1, 0x91, 0x81, 0x89, 0x8D, 0x93, 0x9A, 0xA1, 0xA9, 0xAD, 0xB3, 0xBA};
    const unsigned char latin1[12] = {0xF1, 0xD1, 0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xE1, 0xE9, 0xED, 0xF3, 0xFA};
    for (int i = 0; i < 12; ++i) {
      cp850[from850[i]] = latin1[i];
      utf8_second[fromC3[i]] = latin1[i];
    }
  }
};
constexpr Tables kTables{};

}  // namespace

KqLetterBlock::KqLetterBlock() { std::memset(text, ' ', sizeof text); }

KqLetterBlock::KqLetterBlock(std::string_view s) : KqLetterBlock() {
  std::memcpy(text, s.data(), s.size() < kLetterText ? s.size() : kLetterText);
}

void KQ_LETTER(KqLetterBlock& b) {
  unsigned char in[kLetterText];
  unsigned char out[kLetterText];
  std::memcpy(in, b.text, kLetterText);
  std::memset(out, ' ', kLetterText);

  size_t j = 0;
  for (size_t i = 0; i < kLetterText; ++i, ++j) {
    unsigned char c = in[i];
    // The code page 850 step comes first.
    if (unsigned char l = kTables.cp850[c]) {
      out[j] = l;
      continue;
    }
    if ((c == 0x1F && b.form.blank_1f) || (c == 0xC2 && b.form.blank_c2)) continue;  // stays blank
    if (c == 0xC3) {
      // A UTF-8 pair: two bytes in, one out.  A C3 in the last position has
      // no partner inside the text and leaves a blank.
      if (i + 1 >= kLetterText) continue;
      ++i;
      if (unsigned char l = kTables.utf8_second[in[i]]) out[j] = l;
      continue;
    }
    out[j] = c;
  }
  std::memcpy(b.text, out, kLetterText);
}

std::string squeeze_blanks(std::string_view text) {
  std::string out;
  out.reserve(kLetterText);
  bool after_blank = false;
  for (char c : text.substr(0, kLetterText)) {
    if (c == ' ') {
      if (after_blank) continue;
      after_blank = true;
    } else {
      after_blank = false;
    }
    out.push_back(c);
  }
  out.resize(kLetterText, ' ');
  return out;
}

std::string convert_answer_line(std::string_view line, const LineForm& form) {
  KqLetterBlock b(line);
  b.form = form.letter;
  for (char& c : b.text) {
    if (form.nul_to_blank && c == '\0') c = ' ';
    if (form.backslash_to_slash && c == '\\') c = '/';
  }
  KQ_LETTER(b);
  if (form.squeeze) return squeeze_blanks(std::string_view(b.text, kLetterText));
  return b.str();
}

}  // namespace ips::routines
