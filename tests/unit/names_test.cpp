// Name fields: name-append, name-fill and the checked forms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/fixed.h"
#include "frame/names.h"

using namespace ips;

TEST(NameField, AppendPlacesPieceAfterText) {
  NameField n(40, "\\\\");
  EXPECT_TRUE(n.append(std::string("SRV/DATOS") + std::string(11, ' ')));
  n.replace_first_char('/', '\\');
  EXPECT_TRUE(n.put_at_first_blank('\\'));
  EXPECT_TRUE(n.append("PROG\\DATOS\\KQ-ARCHCIUD.DAT"));
  EXPECT_EQ(n.name(), "\\\\SRV\\DATOS\\PROG\\DATOS\\KQ-ARCHCIUD.DAT");
  EXPECT_EQ(n.field().size(), 40u);
}

TEST(NameField, AppendThatDoesNotFitPlacesNothing) {
  NameField n(70, std::string(50, 'X'));
  EXPECT_TRUE(n.whole());
  EXPECT_FALSE(n.append(std::string(23, 'P')));
  EXPECT_EQ(n.name(), std::string(50, 'X'));
  // The name remembers that it lacks a piece, also after a later piece fits.
  EXPECT_FALSE(n.whole());
  EXPECT_TRUE(n.append("Y"));
  EXPECT_FALSE(n.whole());
  n.set("OTRO");
  EXPECT_TRUE(n.whole());
}

// A piece goes into the first run of blanks as long as it, on every field
// of up to nine characters over "X" and blank and every piece length to
// ten; an item's place is marked as a value (a later fill passes over it).
TEST(NameField, AppendTakesTheFirstRunLongEnoughInEveryField) {
  for (size_t w = 1; w <= 9; ++w)
    for (unsigned bits = 0; bits < (1u << w); ++bits) {
      std::string text(w, ' ');
      for (size_t i = 0; i < w; ++i)
        if (bits & (1u << i)) text[i] = 'X';
      for (size_t n = 1; n <= 10; ++n) {
        const std::string piece(n, 'p');
        size_t want = std::string::npos;
        for (size_t p = 0; p + n <= w && want == std::string::npos; ++p)
          if (text.compare(p, n, std::string(n, ' ')) == 0) want = p;
        NameField f(w);
        f.set(text);
        const bool placed = f.append_item(piece);
        std::string expected = text;
        if (want != std::string::npos) expected.replace(want, n, piece);
        ASSERT_EQ(placed, want != std::string::npos) << "\"" << text << "\" n " << n;
        ASSERT_EQ(f.field(), expected) << "\"" << text << "\" n " << n;
        ASSERT_EQ(f.whole(), placed);
        if (placed) {
          // The item's place holds a value: a placeholder there is not filled.
          EXPECT_FALSE(f.fill(piece, std::string(n, 'q'))) << "\"" << text << "\" n " << n;
        }
      }
    }
}

TEST(NameField, FillReplacesFirstOccurrenceOnly) {
  struct Case {
    const char* tmpl;
    const char* placeholder;
    const char* value;
    const char* name;
  };
  for (Case c : {Case{"C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP", "AAAA", "ABCD", "C:\\ZELTRIO\\TEMP\\ABCDT1T1T1.TMP"},
                 Case{"C:\\ZELTRIO\\TEMP\\ABCDT1T1T1T1.TMP", "T1T1T1", "100507", "C:\\ZELTRIO\\TEMP\\ABCD100507T1.TMP"},
                 Case{"C:\\ZELTRIO\\TEMP\\AAAAAFnnnnnn.TMP", "nnnnnn", "000123", "C:\\ZELTRIO\\TEMP\\AAAAAF000123.TMP"},
                 Case{"X.TMP", "aaaa", "ABCD", "X.TMP"}}) {
    NameField n(100, c.tmpl);
    n.fill(c.placeholder, c.value);
    EXPECT_EQ(n.name(), c.name);
  }
  NameField blank(100, "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP");
  blank.fill("AAAA", "    ");
  EXPECT_EQ(blank.name(), "C:\\ZELTRIO\\TEMP\\    T1T1T1.TMP");  // blanks stay in the name
}

// Each placeholder is filled where the template has it: one that an earlier
// value made, or that stands in an item, is not the template's.
TEST(NameField, FillTakesThePlaceholderOfTheTemplateNotOneAValueMade) {
  struct Fill {
    const char* placeholder;
    const char* value;
  };
  struct Case {
    const char* tmpl;
    std::vector<Fill> fills;
    const char* name;
  } cases[] = {
      {"C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TEM", {{"AAAA", "OPER"}, {"T1T1T1", "120000"}}, "C:\\ZELTRIO\\TEMP\\OPER120000.TEM"},
      // The operator's "T1" and the template's "T1T1" make a "T1T1T1" one
      // place too early.
      {"C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TEM", {{"AAAA", "ABT1"}, {"T1T1T1", "120000"}}, "C:\\ZELTRIO\\TEMP\\ABT1120000.TEM"},
      {"C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TEM", {{"AAAA", "T1T1"}, {"T1T1T1", "120000"}}, "C:\\ZELTRIO\\TEMP\\T1T1120000.TEM"},
      {"C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TEM", {{"AAAA", "A1T1"}, {"T1T1T1", "135959"}}, "C:\\ZELTRIO\\TEMP\\A1T1135959.TEM"},
      {"C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TEM", {{"AAAA", "ABCT"}, {"T1T1T1", "101010"}}, "C:\\ZELTRIO\\TEMP\\ABCT101010.TEM"},
      {"C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TEM", {{"AAAA", "    "}, {"T1T1T1", "120000"}}, "C:\\ZELTRIO\\TEMP\\    120000.TEM"},
      // An operator "AAAA" in the first template's place makes no second one.
      {"C:\\ZELTRIO\\TEMP\\OOOOAAAAMMDDHHmmss.TMP", {{"OOOO", "AAAA"}, {"AAAAMMDDHHmmss", "20210304050607"}},
       "C:\\ZELTRIO\\TEMP\\AAAA20210304050607.TMP"},
      // A value that is the placeholder itself is filled once: the next fill
      // goes to the template's next one.
      {"PRINTER-XXX-XXX.ZLT", {{"XXX", "XXX"}, {"XXX", "007"}}, "PRINTER-XXX-007.ZLT"},
      // A placeholder that only a value holds is not there.
      {"C:\\ZELTRIO\\TEMP\\AAAA.TMP", {{"AAAA", "T1T1"}, {"T1T1", "1200"}}, "C:\\ZELTRIO\\TEMP\\T1T1.TMP"},
  };
  for (const Case& c : cases) {
    NameField n(100, c.tmpl);
    for (const Fill& f : c.fills) n.fill_item(f.placeholder, f.value);
    EXPECT_EQ(n.name(), c.name) << c.tmpl << " " << c.fills[0].value;
    EXPECT_FALSE(n.refused());
  }
  NameField gone(35, "C:\\ZELTRIO\\TEMP\\AAAA.TMP");
  EXPECT_TRUE(gone.fill("AAAA", "T1T1"));
  EXPECT_FALSE(gone.fill("T1T1", "1200"));
}

// An item placed before the template's text (a server, a company directory)
// holds no placeholder of it, also once the name is copied into a field of
// another width; set() starts a template anew.
TEST(NameField, AnItemHoldsNoPlaceholderOfTheTemplate) {
  NameField root(60, "\\\\");
  EXPECT_TRUE(root.append_item("SRVX1"));
  EXPECT_TRUE(root.append("\\ZLT$\\"));
  NameField n(100, root);
  EXPECT_EQ(n.name(), "\\\\SRVX1\\ZLT$\\");
  EXPECT_TRUE(n.append("PROG\\DATOS\\KQ-AGENDX1.S19"));
  EXPECT_TRUE(n.fill_item("X1", "22"));
  EXPECT_EQ(n.name(), "\\\\SRVX1\\ZLT$\\PROG\\DATOS\\KQ-AGEND22.S19");

  NameField path(100, "\\\\SRV\\DATOS");
  EXPECT_TRUE(path.append_path_item("\\T1T1T1\\"));
  EXPECT_TRUE(path.append("AAAAT1T1T1.TMP"));
  EXPECT_TRUE(path.fill_item("AAAA", "OPER"));
  EXPECT_TRUE(path.fill("T1T1T1", "120000"));
  EXPECT_EQ(path.name(), "\\\\SRV\\DATOS\\T1T1T1\\OPER120000.TMP");

  path.set("AAAA.TMP");
  EXPECT_TRUE(path.fill("AAAA", "OPER"));
  EXPECT_EQ(path.name(), "OPER.TMP");
}

TEST(NameField, CheckedFormsRefuseRequestPathCharacters) {
  const std::string nul(1, '\0');
  for (const std::string& bad : {std::string("..\\..\\x"), std::string("C:"), std::string("A/B"),
                                 std::string("A\\B"), std::string(".."), std::string("X..Y"), "EMPRESA" + nul,
                                 nul + "EMPRESA", "EMP" + nul + "RESA   "}) {
    NameField n(100, "\\\\SRV\\DATOS\\");
    EXPECT_FALSE(n.append_item(bad)) << bad;
    EXPECT_TRUE(n.refused()) << bad;
    EXPECT_FALSE(n.append("\\CONTROL\\KQ-ARCHPROF.DAT"));  // nothing more is placed
    EXPECT_EQ(n.name(), "\\\\SRV\\DATOS\\");
  }
  NameField ok(100, "\\\\SRV\\DATOS\\");
  EXPECT_TRUE(ok.append_item("EMPRESA1"));
  EXPECT_FALSE(ok.refused());
  NameField op(100, "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP");
  EXPECT_FALSE(op.fill_item("AAAA", "A:\\B"));
  EXPECT_TRUE(op.refused());
  NameField zero(100, "C:\\ZELTRIO\\TEMP\\AAAAT1T1T1.TMP");
  EXPECT_FALSE(zero.fill_item("AAAA", std::string("AD\0I", 4)));
  EXPECT_TRUE(zero.refused());
  NameField piece(100, "\\\\SRV\\DATOS");
  EXPECT_FALSE(piece.append_path_item(std::string("\\CON\0TROL\\", 10)));
  EXPECT_TRUE(piece.refused());
}

// Each checked form refuses exactly the pieces that hold one of its
// characters, a NUL or "..": every piece of up to five characters over an
// alphabet of those characters, a dot, a letter and a blank.
TEST(NameField, CheckedFormsRefuseExactlyTheirCharactersInEveryPiece) {
  const std::string alphabet("a. \\/:\0", 7);
  auto holds = [](std::string_view piece, std::string_view chars) {
    return piece.find_first_of(chars) != std::string_view::npos || piece.find("..") != std::string_view::npos;
  };
  size_t pieces = 0;
  std::string piece;
  std::function<void()> each = [&] {
    ++pieces;
    EXPECT_EQ(safe_name_piece(piece), !holds(piece, std::string_view("\\/:\0", 4))) << piece;
    EXPECT_EQ(safe_path_piece(piece), !holds(piece, std::string_view(":\0", 2))) << piece;
    if (piece.size() == 5) return;
    for (char c : alphabet) {
      piece.push_back(c);
      each();
      piece.pop_back();
    }
  };
  each();
  EXPECT_EQ(pieces, 19608u);  // 1 + 7 + 7^2 + ... + 7^5
}

TEST(NameField, ReplaceFirstKeepsWidth) {
  NameField n(100, "\\\\SRV\\DATOS\\EMP\\CONTROL\\KQ-ARCHTER.DAT");
  EXPECT_TRUE(n.replace_first("KQ-ARCHTER.DAT", "KQ-PACIE.DAT  "));
  EXPECT_EQ(n.name(), "\\\\SRV\\DATOS\\EMP\\CONTROL\\KQ-PACIE.DAT");
  NameField m(100, "\\\\SRV\\DATOS\\OTRO.DAT");
  EXPECT_FALSE(m.replace_first("KQ-ARCHTER.DAT", "KQ-PACIE.DAT  "));
  EXPECT_EQ(m.name(), "\\\\SRV\\DATOS\\OTRO.DAT");
}

// A routine's name joins its server prefix and directory at one "\",
// whichever of the two carries it (blank-padded as the call blocks hold them).
TEST(NameField, RoutineNameJoinsRootAndDirectoryAtOneBackslash) {
  const std::string want = "\\\\SRV\\DATOS\\EMPRESA\\CONTROL\\KQ-NUMER.DAT";
  for (auto [server, directory] : {std::pair{"\\\\SRV\\DATOS\\", "EMPRESA"}, std::pair{"\\\\SRV\\DATOS", "\\EMPRESA"},
                                   std::pair{"\\\\SRV\\DATOS\\", "\\EMPRESA"}, std::pair{"\\\\SRV\\DATOS", "EMPRESA"}}) {
    NameField n = routine_file_name(fit(server, 30), fit(directory, 35), "\\CONTROL\\KQ-NUMER.DAT");
    EXPECT_EQ(n.name(), want) << server << " " << directory;
    EXPECT_FALSE(n.refused());
  }
  EXPECT_TRUE(routine_file_name(fit("\\\\SRV\\DATOS\\", 30), fit("..\\OTRA", 35), "\\X.DAT").refused());
}
