// Name fields: name-append, name-fill and the checked forms.
#include <gtest/gtest.h>

#include <string>
#include <utility>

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
