// The search popups' paging and text search.
#include <gtest/gtest.h>

#include "endpoints/24-search-popups-and-article-export/popup-list.h"

namespace ips::popups {
namespace {

TEST(PopupPaging, PageNumbersBecomeTheMatchesPassedOver) {
  struct Case {
    const char* paginacion;
    long long skip;
  };
  for (Case c : {Case{"0", 0}, Case{"1", 15}, Case{"3", 45}, Case{"  2  ", 30}, Case{"0.5", 7}, Case{"1.5", 22},
                 Case{"-1", 15}, Case{"-2", 30}, Case{"", 0}, Case{"00000000015", 15},
                 // 15 times 9999999999 has twelve digits: the leading two are lost.
                 Case{"9999999999", 9999999985}})
    EXPECT_EQ(skip_count(c.paginacion), c.skip) << c.paginacion;
  // The article popup takes the count itself.
  EXPECT_EQ(match_count("15"), 15);
  EXPECT_EQ(match_count("-30.7"), 30);
  EXPECT_EQ(match_count(""), 0);
}

TEST(PopupText, TypedTextsInCapitals) {
  EXPECT_EQ(upper_typed("p\xE9rez;a 1"), "P\xE9REZNA 1");
}

TEST(PopupText, SearchLength) {
  struct Case {
    const char* text;
    size_t length;
  };
  for (Case c : {Case{"PEREZ     ", 5}, Case{"AB        ", 3}, Case{"A B C     ", 5}, Case{"ABCDEFGHIJ", 10},
                 Case{"          ", 3}, Case{"ABC D     ", 5}, Case{"ABCD      ", 4}})
    EXPECT_EQ(search_length(c.text), c.length) << c.text;
  // The article popup's 26-character text.
  EXPECT_EQ(search_length(fit("GASA", 25) + "X"), 26u);
}

TEST(PopupText, TextSearch) {
  EXPECT_TRUE(text_search("ANA       ", "MARIANA ANA"));
  EXPECT_TRUE(text_search("ANA       ", "ANAANAANAANAANAANAANAANAANAANAANA"));
  EXPECT_FALSE(text_search("CONSULTA  ", "consulta general"));
  // One or two letters are looked for with the blank after them.
  EXPECT_TRUE(text_search("RX        ", "ESTUDIO RX DE TORAX"));
  EXPECT_FALSE(text_search("RX        ", "RXTORAX"));
  EXPECT_TRUE(text_search("RX        ", fit("TORAX RX", 20)));
  // A blank text: three blanks in a row.
  EXPECT_TRUE(text_search("          ", fit("CORTO", 20)));
  EXPECT_FALSE(text_search("          ", "SIN TRES BLANCOS"));
}

TEST(PopupText, PrefixBound) {
  EXPECT_FALSE(above_prefix("GARCIA", "GAR       ", 3));
  EXPECT_TRUE(above_prefix("GAS", "GAR       ", 3));
  // A text of one letter is compared with its blanks.
  EXPECT_TRUE(above_prefix("ABAD", "A         ", 3));
  EXPECT_FALSE(above_prefix("A  X", "A         ", 3));
  // Bytes compare as unsigned values.
  EXPECT_TRUE(above_prefix("\xD1U", "NU        ", 3));
}

}  // namespace
}  // namespace ips::popups
