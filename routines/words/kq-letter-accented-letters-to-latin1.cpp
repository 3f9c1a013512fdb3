// KQ-LETTER: the Spanish accented letters of a text turned into Latin-1.

#include "routines/words/kq-letter-accented-letters-to-latin1.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether a step of the conversion may change the byte: the control bytes
// (NUL, 1F), the backslash, and every byte from 80 up (the code page 850
// letters, C2, C3).  Every other byte passes every step unchanged.
inline bool may_change(unsigned char c) { return c < 0x20 || c == '\\' || c >= 0x80; }

// The first position at or after i, before n, whose byte may change; n when
// none.  Eight bytes at a time: a word with no byte from 80 up, none below 20
// and no backslash has nothing to convert.  (A word that shows one is looked
// at byte by byte, so a byte the word test flags wrongly costs only time.)
size_t next_to_convert(const unsigned char* t, size_t i, size_t n) {
#if defined(__SSE2__)
  // Sixteen bytes at a time first: as signed bytes, those from 80 up are
  // below zero, so one comparison finds them with those below 20.
  const __m128i below = _mm_set1_epi8(0x20), backslash = _mm_set1_epi8('\\');
  for (; i + 16 <= n; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(b, below), _mm_cmpeq_epi8(b, backslash))) != 0) break;
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, t + i, 8);
    const uint64_t below_20 = (w - kOnes * 0x20) & ~w & kHigh;
    const uint64_t x = w ^ (kOnes * '\\');
    const uint64_t backslash = (x - kOnes) & ~x & kHigh;
    if ((w & kHigh) | below_20 | backslash) break;
  }
  while (i < n && !may_change(t[i])) ++i;
  return i;
}

// The conversion of the first n bytes of a text whose bytes from n to its
// end are blanks: blanks pass every step unchanged and a squeeze leaves
// blanks after the last word, so the bytes past n need no work.  In one
// pass: NUL to blank and "\" to "/" where the form says (no letter step
// takes either byte), then KQ-LETTER.  A C3 pair gives one byte, so the text
// is written behind where it is read; the positions freed before n become
// blanks.  A C3 at n - 1 has no partner inside the text (past n it would
// meet a blank) and becomes a blank.
size_t convert_prefix(unsigned char* t, size_t n, const LetterForm& form, bool nul_to_blank,
                      bool backslash_to_slash) {
  size_t i = 0, j = 0;
  for (;;) {
    const size_t k = next_to_convert(t, i, n);
    if (j != i) std::memmove(t + j, t + i, k - i);
    j += k - i;
    i = k;
    if (i >= n) break;
    const unsigned char c = t[i++];
    unsigned char out = c;
    if (unsigned char l = kTables.cp850[c]) {
      // The code page 850 step comes first.
      out = l;
    } else if ((c == 0x1F && form.blank_1f) || (c == 0xC2 && form.blank_c2)) {
      out = ' ';
    } else if (c == 0xC3) {
      // A UTF-8 pair: two bytes in, one out.  A NUL or a backslash as the
      // partner is no letter either way.
      if (i >= n) {
        out = ' ';
      } else {
        const unsigned char l = kTables.utf8_second[t[i++]];
        out = l ? l : ' ';
      }
    } else if (c == 0 && nul_to_blank) {
      out = ' ';
    } else if (c == '\\' && backslash_to_slash) {
      out = '/';
    }
    t[j++] = out;
  }
  if (j < n) std::memset(t + j, ' ', n - j);
  return j;
}

// Each run of blanks of the first n bytes becomes one, in place; blanks to n.
// The squeezed length is returned.
// Eight bytes at a time: a blank whose byte before it is a blank is dropped,
// so a word with no such pair moves whole, a word of blanks after a blank is
// skipped whole, a word whose kept bytes stand together moves them in one,
// and only the other words are moved byte by byte (each byte written, and
// kept by moving on past it).  The text is written behind where it is read,
// never past the word read, and a word is read before it is written.
size_t squeeze_prefix(char* text, size_t n) {
  static_assert(std::endian::native == std::endian::little, "byte k of a word is its bits 8k to 8k + 7");
  constexpr uint64_t kBlanks = 0x2020202020202020ull, kLow7 = 0x7F7F7F7F7F7F7F7Full,
                     kHigh = 0x8080808080808080ull;
  size_t i = 0, j = 0;
  uint64_t blank_before = 0;  // 0x80 when the byte before i is a blank
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, text + i, 8);
    const uint64_t x = w ^ kBlanks;
    const uint64_t blanks = ~(((x & kLow7) + kLow7) | x) & kHigh;  // exactly the blank bytes
    const uint64_t dropped = blanks & ((blanks << 8) | blank_before);
    blank_before = blanks >> 56;
    if (dropped == 0) {
      std::memcpy(text + j, &w, 8);
      j += 8;
    } else if (dropped != kHigh) {
      const uint64_t kept = ~dropped & kHigh;
      const int first = __builtin_ctzll(kept) >> 3;
      const int count = static_cast<int>(((kept >> 7) * 0x0101010101010101ull) >> 56);
      if ((kept >> (8 * first)) == (kHigh >> (8 * (8 - count)))) {
        // The kept bytes stand together (a word's end before a run, or a
        // run's end before a word): moved in one.
        const uint64_t moved = w >> (8 * first);
        std::memcpy(text + j, &moved, 8);
        j += static_cast<size_t>(count);
      } else {
        for (int k = 0; k < 8; ++k) {
          text[j] = static_cast<char>(w >> (8 * k));
          j += ((dropped >> (8 * k + 7)) & 1) ^ 1;
        }
      }
    }
  }
  bool blank = blank_before != 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == ' ' && blank) continue;
    blank = c == ' ';
    text[j++] = c;
  }
  if (j < n) std::memset(text + j, ' ', n - j);
  return j;
}

// The length of the text without its trailing blanks.
size_t without_trailing_blanks(const char* t, size_t n) {
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  for (uint64_t w; n >= 8 && (std::memcpy(&w, t + n - 8, 8), w == kBlanks);) n -= 8;
  while (n > 0 && t[n - 1] == ' ') --n;
  return n;
}

}  // namespace

void KQ_LETTER(KqLetterBlock& b) {
  convert_prefix(reinterpret_cast<unsigned char*>(b.text), kLetterText, b.form, false, false);
}

std::string squeeze_blanks(std::string_view text) {
  std::string out(text.substr(0, kLetterText));
  const size_t n = out.size();
  out.resize(kLetterText, ' ');
  squeeze_prefix(out.data(), n);
  return out;
}

size_t convert_answer_text(char* text, size_t n, const LineForm& form) {
  // Trailing blanks are padding to every step (a C3 before them has no
  // partner either way).
  n = without_trailing_blanks(text, std::min(n, kLetterText));
  n = convert_prefix(reinterpret_cast<unsigned char*>(text), n, form.letter, form.nul_to_blank,
                     form.backslash_to_slash);
  if (form.squeeze) n = squeeze_prefix(text, n);
  return n;
}

void convert_answer_line_in_place(std::string& line, const LineForm& form) {
  const size_t n = std::min(line.size(), kLetterText);
  line.resize(kLetterText, ' ');
  convert_answer_text(line.data(), n, form);
}

std::string convert_answer_line(std::string_view line, const LineForm& form) {
  std::string out;
  out.reserve(kLetterText);
  out.assign(line.substr(0, kLetterText));
  convert_answer_line_in_place(out, form);
  return out;
}

}  // namespace ips::routines
