// KQ-LETTER and the answer-line conversion, with text in the three encodings
// the data store really holds: code page 850, UTF-8 and Latin-1.  The CP850
// and Latin-1 bytes are made by iconv from the UTF-8 text of the test, so the
// expectations do not rest on hand-typed byte values.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "routines/words/kq-letter-accented-letters-to-latin1.h"

namespace {
using namespace ips::routines;

std::string recode(const std::string& utf8, const char* to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string in = utf8, out(in.size() * 4 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv");
  out.resize(out.size() - ol);
  return out;
}
std::string cp850(const std::string& utf8) { return recode(utf8, "CP850"); }
std::string latin1(const std::string& utf8) { return recode(utf8, "ISO-8859-1"); }

std::string pad(std::string s) {
  s.resize(kLetterText, ' ');
  return s;
}

std::string letter(const std::string& text, LetterForm form = {}) {
  KqLetterBlock b(text);
  b.form = form;
  KQ_LETTER(b);
  return b.str();
}

const char* const kSpanish = "Peña Núñez, María José: acción Ángel Éxito Índice Óscar Úrsula ÑAME";

TEST(KqLetter, PlainAsciiComesBackUnchanged) {
  std::string t = pad("GOMEZ PEREZ JUAN {\"COD\":\"0001\"} 0123456789 ~!@#$%^&()");
  EXPECT_EQ(letter(t), t);
}

TEST(KqLetter, Cp850LettersBecomeLatin1WithoutShift) {
  std::string in = pad(cp850(kSpanish));
  EXPECT_EQ(letter(in), pad(latin1(kSpanish)));
}

TEST(KqLetter, Utf8LettersBecomeLatin1AndTheTextMovesLeft) {
  std::string utf8 = kSpanish;
  std::string out = letter(pad(utf8));
  std::string want = latin1(kSpanish);
  EXPECT_EQ(out.substr(0, want.size()), want);
  // One blank more at the end for every pair.
  EXPECT_EQ(out.substr(want.size()), std::string(kLetterText - want.size(), ' '));
  EXPECT_EQ(out.size(), kLetterText);
}

TEST(KqLetter, JoseMovesOnePlaceLeft) {
  std::string in = pad(std::string("Jos\xC3\xA9") + "X" + std::string(1017, 'y') + "Z");
  std::string out = letter(in);
  EXPECT_EQ(out.substr(0, 5), "Jos\xE9X");
  EXPECT_EQ(out.substr(1022), "Z ");
}

TEST(KqLetter, MixedEncodingsInOneLine) {
  std::string in = pad(cp850("Muñoz") + " " + std::string("Muñoz") + " " + latin1("Muñoz"));
  // Latin-1 ñ (F1) is no CP850 source byte and passes.
  EXPECT_EQ(letter(in), pad(latin1("Muñoz Muñoz Muñoz")));
}

// Latin-1 bytes that are also CP850 source bytes are converted again.
TEST(KqLetter, Latin1BytesThatAreCp850SourcesAreConvertedAgain) {
  struct Case { const char* utf8; unsigned char out; };
  const Case cases[] = {{"é", 0xDA}, {"à", 0xD3}, {"Ö", 0xCD}, {"\u00A0", 0xE1}, {"¡", 0xED}, {"¢", 0xF3},
                        {"£", 0xFA}, {"¤", 0xF1}, {"¥", 0xD1}, {"µ", 0xC1}};
  for (const Case& c : cases) {
    std::string out = letter(pad(latin1(c.utf8)));
    EXPECT_EQ(static_cast<unsigned char>(out[0]), c.out) << c.utf8;
  }
  // Latin-1 letters that are no source byte pass unchanged.
  std::string keep = latin1("áíóúñÁÉÍÓÚÑ");
  EXPECT_EQ(letter(pad(keep)), pad(keep));
}

TEST(KqLetter, C2IsBlankedAndTheNextByteConvertedAlone) {
  EXPECT_EQ(letter(pad("\xC2\xA0x")), pad(" \xE1x"));
  EXPECT_EQ(letter(pad("a°b")), pad("a \xB0" "b"));  // "°" is C2 B0
}

TEST(KqLetter, C3WithAnUnknownPartnerBecomesOneBlank) {
  EXPECT_EQ(letter(pad("Mü")), pad("M "));  // C3 BC
  EXPECT_EQ(letter(pad("a\xC3\xC3\xA1z")), pad("a \xEDz"));  // C3 C3 -> blank; A1 read as CP850
}

TEST(KqLetter, LoneContinuationByteIsReadAsCp850) {
  EXPECT_EQ(letter(pad("\xA1")), pad("\xED"));
}

TEST(KqLetter, OneFIsBlankedWithoutShift) {
  EXPECT_EQ(letter(pad("A\x1F" "B")), pad("A B"));
}

// The last byte of the area is a C3: no byte after the area is read, and the
// position becomes a blank.  The block sits between guard bytes that would
// show up if the routine read past it.
TEST(KqLetter, C3InTheLastPositionReadsNothingPastTheArea) {
  struct Guarded {
    KqLetterBlock b;
    char guard[16];
  } g;
  std::memset(g.b.text, 'a', kLetterText);
  g.b.text[kLetterText - 1] = '\xC3';
  std::memset(g.guard, '\xA9', sizeof g.guard);  // an é partner, if it were read
  KQ_LETTER(g.b);
  EXPECT_EQ(std::string(g.b.text, kLetterText), std::string(kLetterText - 1, 'a') + " ");
  EXPECT_EQ(std::string(g.guard, sizeof g.guard), std::string(sizeof g.guard, '\xA9'));
  // The same through the line conversion, on a heap string of exactly 1024.
  std::string line(kLetterText - 1, 'b');
  line.push_back('\xC3');
  EXPECT_EQ(convert_answer_line(line), std::string(kLetterText - 1, 'b') + " ");
}

TEST(KqLetter, EveryCallStartsFresh) {
  // A long UTF-8 text shifts everything; the next call on a short one must
  // not show anything of it.
  std::string first;
  for (int i = 0; i < 400; ++i) first += "ñ";
  letter(pad(first));
  EXPECT_EQ(letter(pad("ABC")), pad("ABC"));
}

// The older forms are options of the same routine.
TEST(KqLetter, FormsKeepTheStrayBytes) {
  std::string in = pad("a\x1F" "b\xC2" "c" + cp850("ñ"));
  EXPECT_EQ(letter(in, {true, true}), pad("a b c\xF1"));
  EXPECT_EQ(letter(in, {true, false}), pad("a b\xC2" "c\xF1"));
  EXPECT_EQ(letter(in, {false, false}), pad("a\x1F" "b\xC2" "c\xF1"));
}

// ---- the answer-line conversion --------------------------------------------

TEST(AnswerLine, NulAndBackslashAreReplacedBeforeTheLetters) {
  std::string in = pad(std::string("C:\\DATOS\\", 9) + std::string(1, '\0') + "x" + cp850("ñ"));
  EXPECT_EQ(convert_answer_line(in), pad("C:/DATOS/ x\xF1"));
}

TEST(AnswerLine, SqueezeMakesEveryRunOneBlank) {
  EXPECT_EQ(convert_answer_line(pad("A   B"), line_form::kSqueezed), pad("A B"));
  EXPECT_EQ(convert_answer_line(pad("   lead  and   trail"), line_form::kSqueezed), pad(" lead and trail"));
  // A line that ends in blanks keeps one at its end (the padding).
  EXPECT_EQ(convert_answer_line(pad("X"), line_form::kSqueezed), pad("X"));
  // Without the switch the blanks stay.
  EXPECT_EQ(convert_answer_line(pad("A   B")), pad("A   B"));
}

TEST(AnswerLine, SqueezeRunsAfterTheLetterConversion) {
  // The C2 that becomes a blank joins the blank run.
  EXPECT_EQ(convert_answer_line(pad("A \xC2 B"), line_form::kSqueezed), pad("A B"));
}

TEST(AnswerLine, ShortLinesArePaddedLongOnesCut) {
  EXPECT_EQ(convert_answer_line("abc"), pad("abc"));
  EXPECT_EQ(convert_answer_line(std::string(1100, 'q')), std::string(kLetterText, 'q'));
}

TEST(AnswerLine, NulOnlyFormKeepsTheBackslashes) {
  std::string in = pad(std::string("a\\b") + std::string(1, '\0') + "\x1F");
  EXPECT_EQ(convert_answer_line(in, line_form::kNulOnly), pad("a\\b \x1F"));
  EXPECT_EQ(convert_answer_line(in, line_form::kKeepStrays), pad("a/b \x1F"));
  EXPECT_EQ(convert_answer_line(in, line_form::kKeepC2), pad("a/b  "));
}

TEST(AnswerLine, Utf8ShiftsLeaveBlanksThatTheSqueezeFolds) {
  std::string in = pad(std::string("Pe\xC3\xB1" "a") + "  x");
  EXPECT_EQ(convert_answer_line(in, line_form::kSqueezed), pad("Pe\xF1" "a x"));
}


// ---- the one-pass conversion against the steps one after the other --------

// The conversion as the steps read, each over the whole 1024 bytes: step 1,
// KQ-LETTER, the squeeze.  The routine does them in one pass over the bytes
// before the padding; the two must agree on every line.
std::string stepwise(std::string_view line, const LineForm& form, bool letters = true) {
  std::string t(line.substr(0, kLetterText));
  t.resize(kLetterText, ' ');
  for (char& c : t) {
    if (form.nul_to_blank && c == '\0') c = ' ';
    if (form.backslash_to_slash && c == '\\') c = '/';
  }
  const std::string from850 = "\xA4\xA5\xB5\x90\xD6\xE0\xE9\xA0\x82\xA1\xA2\xA3";
  const std::string fromC3 = "\xB1\x91\x81\x89\x8D\x93\x9A\xA1\xA9\xAD\xB3\xBA";
  const std::string to = "\xF1\xD1\xC1\xC9\xCD\xD3\xDA\xE1\xE9\xED\xF3\xFA";
  std::string out;
  for (size_t i = 0; i < kLetterText; ++i) {
    const char c = t[i];
    if (!letters) {
      out += c;
    } else if (size_t k = from850.find(c); k != std::string::npos) {
      out += to[k];
    } else if ((c == '\x1F' && form.letter.blank_1f) || (c == '\xC2' && form.letter.blank_c2)) {
      out += ' ';
    } else if (c == '\xC3') {
      if (i + 1 == kLetterText) {
        out += ' ';
      } else {
        size_t k2 = fromC3.find(t[++i]);
        out += k2 == std::string::npos ? ' ' : to[k2];
      }
    } else {
      out += c;
    }
  }
  out.resize(kLetterText, ' ');
  if (form.squeeze) {
    std::string sq;
    for (char c : out)
      if (c != ' ' || sq.empty() || sq.back() != ' ') sq += c;
    sq.resize(kLetterText, ' ');
    out = sq;
  }
  return out;
}

TEST(AnswerLine, OnePassAgreesWithTheStepsOnRandomLines) {
  // Bytes that some step changes, mixed with plain text and blank runs, in
  // lines around the 8-byte words the routine looks at and around 1024.
  static const char kBytes[] = "ab  Z09{}\":,\\/\x1F\xC2\xC3\xA4\xB5\xE9\xA1\xB1\xA9\xF1\x7F\x80\xFF";
  const std::string alphabet = std::string(kBytes, sizeof kBytes - 1) + std::string(1, '\0');
  const LineForm forms[] = {line_form::kStandard, line_form::kSqueezed, line_form::kKeepC2,
                            line_form::kKeepStrays, line_form::kNulOnly};
  const size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 63, 300, 1016, 1023, 1024, 1025, 1100};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  int lines = 0;
  for (size_t length : lengths) {
    for (int round = 0; round < 60; ++round) {
      std::string line(length, 'x');
      // Some lines are plain text with few bytes to convert, some are dense.
      const unsigned dense = 1 + round % 5;
      for (char& c : line) c = next() % dense == 0 ? alphabet[next() % alphabet.size()] : "abcdef  "[next() % 8];
      // Runs of blanks longer than a word, as padded fields leave them.
      if (round % 3 == 1 && length > 40) line.replace(next() % (length - 30), 9 + round % 11, 9 + round % 11, ' ');
      if (round % 7 == 0 && length > 0) line.back() = '\xC3';
      for (const LineForm& form : forms) {
        ASSERT_EQ(convert_answer_line(line, form), stepwise(line, form)) << "length " << length << " round " << round;
        std::string in_place = line;
        convert_answer_line_in_place(in_place, form);
        ASSERT_EQ(in_place, stepwise(line, form)) << "length " << length << " round " << round;
        // In a text of the caller's, with bytes after the line that must stay.
        std::string text = line.substr(0, std::min<size_t>(length, 1024)) + "#tail";
        const size_t n = std::min<size_t>(length, 1024);
        const size_t kept = convert_answer_text(text.data(), n, form);
        ASSERT_LE(kept, n);
        ASSERT_EQ(text.substr(0, kept) + std::string(1024 - kept, ' '), stepwise(line, form))
            << "length " << length << " round " << round;
        ASSERT_EQ(text.substr(kept), std::string(n - kept, ' ') + "#tail") << "length " << length;
        ++lines;
      }
      KqLetterBlock b(line);
      KQ_LETTER(b);
      ASSERT_EQ(b.str(), stepwise(line, {LineForm{}.letter, false, false, false}));
      ASSERT_EQ(squeeze_blanks(line), stepwise(line, {{false, false}, false, false, true}, false));
    }
  }
  EXPECT_EQ(lines, 15 * 60 * 5);
}

}  // namespace
