// The path table's entries; the stock month folders of a path piece and the
// names they give through the checked path builder.
#include <gtest/gtest.h>

#include <set>

#include "frame/names.h"
#include "frame/paths.h"

using namespace ips;

TEST(PathTable, EveryLayoutOnceAndEveryNameFitsAHundred) {
  std::set<std::string> seen;
  for (const PathEntry& e : path_table()) {
    EXPECT_TRUE(seen.insert(e.layout).second) << e.layout;
    // A 53-character company root plus the longest relative name still fits.
    EXPECT_LE(53 + std::string(e.relative).size(), 100u) << e.relative;
  }
  EXPECT_TRUE(seen.count("ARCHIVO-CUPS"));
  EXPECT_TRUE(seen.count("PATOLOGIAS-CRONICAS"));
}

// The twelve month folders, "/ENE/" to "/DIC/" and four blanks, name the
// month's files right behind the company directory, whichever file the
// program puts behind them.
TEST(StockMonthFolder, EachMonthNamesItsFilesUnderTheCompany) {
  const char* months[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};
  for (const char* m : months) {
    const std::string piece = "/" + std::string(m) + "/    ";
    EXPECT_TRUE(stock_month_folder(piece)) << piece;
    for (const char* file : {"KQ-SALDO.DAT", "KQ-MOVINV.DAT"}) {
      NameField n(100, "\\\\DEMO\\DATOS\\EMPRESA");
      EXPECT_TRUE(n.append_path_item(piece)) << piece;
      EXPECT_TRUE(n.append(file));
      EXPECT_FALSE(n.refused()) << piece;
      EXPECT_EQ(n.name(), "\\\\DEMO\\DATOS\\EMPRESA/" + std::string(m) + "/" + file);
    }
  }
}

// Another spelling is no month folder (the balance step then takes the
// company's "\CONTROL\" files); a piece that leaves the company, or holds a
// drive or a NUL, is still refused by the builder whatever its separators.
TEST(StockMonthFolder, OtherPiecesAndTheStillRefusedForms) {
  for (std::string_view other : {"\\CONTROL\\", "/ene/    ", "\\ENE\\    ", "/ENE/", "/ENE/   X", "/XXX/    ",
                                 "ENE      ", "         "})
    EXPECT_FALSE(stock_month_folder(other)) << other;
  const std::string nul(1, '\0');
  for (const std::string& bad : {std::string("/../    "), std::string("/ENE/../"), std::string("/../../"),
                                 std::string("\\..\\"), std::string(".."), std::string("/EN..E/"),
                                 std::string("C:/ENE/"), std::string("/ENE:/   "), "/ENE/" + nul + "   ",
                                 nul + "ENE/    "}) {
    NameField n(100, "\\\\DEMO\\DATOS\\EMPRESA");
    EXPECT_FALSE(n.append_path_item(bad)) << bad;
    EXPECT_TRUE(n.refused()) << bad;
    EXPECT_FALSE(n.append("KQ-SALDO.DAT"));
    EXPECT_EQ(n.name(), "\\\\DEMO\\DATOS\\EMPRESA");
  }
}
