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

namespace {

// KQ-LETTER on a 1024-byte text in place: each output position is at or
// before the input position it comes from, so the text is read ahead of
// where it is written.
void letters_in_place(char* text, const LetterForm& form) {
  auto* t = reinterpret_cast<unsigned char*>(text);
  size_t j = 0;
  for (size_t i = 0; i < kLetterText; ++i, ++j) {
    unsigned char c = t[i];
    // The code page 850 step comes first.
    if (unsigned char l = kTables.cp850[c]) {
      t[j] = l;
      continue;
    }
    if ((c == 0x1F && form.blank_1f) || (c == 0xC2 && form.blank_c2)) {
      t[j] = ' ';
      continue;
    }
    if (c == 0xC3) {
      // A UTF-8 pair: two bytes in, one out.  A C3 in the last position has
      // no partner inside the text and leaves a blank.
      if (i + 1 >= kLetterText) {
        t[j] = ' ';
        continue;
      }
      ++i;
      unsigned char l = kTables.utf8_second[t[i]];
      t[j] = l ? l : ' ';
      continue;
    }
    t[j] = c;
  }
  // The positions the pairs freed at the end.
  if (j < kLetterText) std::memset(t + j, ' ', kLetterText - j);
}

// Each run of blanks of the 1024-byte text becomes one, in place; blanks to
// the end.
void squeeze_in_place(char* text) {
  size_t j = 0;
  bool after_blank = false;
  for (size_t i = 0; i < kLetterText; ++i) {
    const char c = text[i];
    if (c == ' ') {
      if (after_blank) continue;
      after_blank = true;
    } else {
      after_blank = false;
    }
    text[j++] = c;
  }
  if (j < kLetterText) std::memset(text + j, ' ', kLetterText - j);
}

}  // namespace

void KQ_LETTER(KqLetterBlock& b) { letters_in_place(b.text, b.form); }

std::string squeeze_blanks(std::string_view text) {
  std::string out(text.substr(0, kLetterText));
  out.resize(kLetterText, ' ');
  squeeze_in_place(out.data());
  return out;
}

void convert_answer_line_in_place(std::string& line, const LineForm& form) {
  line.resize(kLetterText, ' ');
  char* t = line.data();
  if (form.nul_to_blank || form.backslash_to_slash) {
    for (size_t i = 0; i < kLetterText; ++i) {
      if (form.nul_to_blank && t[i] == '\0') t[i] = ' ';
      if (form.backslash_to_slash && t[i] == '\\') t[i] = '/';
    }
  }
  letters_in_place(t, form.letter);
  if (form.squeeze) squeeze_in_place(t);
}

std::string convert_answer_line(std::string_view line, const LineForm& form) {
  std::string out(line.substr(0, kLetterText));
  convert_answer_line_in_place(out, form);
  return out;
}

}  // namespace ips::routines
