// The catalogue list names the company's control record file by the request's
// path piece ("\CONTROL\"): folders between backslashes or slashes may pass,
// nothing that leaves the company's folder does.
#include <gtest/gtest.h>

#include "frame/names.h"

namespace ips {
namespace {

struct Piece {
  const char* piece;
  const char* name;  // the built name; "" when refused
};

class PathPiece : public ::testing::TestWithParam<Piece> {};

TEST_P(PathPiece, BuildsOrRefusesTheName) {
  const Piece& p = GetParam();
  NameField n(100, "\\\\DEMO\\DATOS\\EMPRESA");
  bool ok = n.append_path_item(p.piece);
  n.append("KQ-REGCONT.DAT");
  if (*p.name) {
    EXPECT_TRUE(ok) << p.piece;
    EXPECT_FALSE(n.refused());
    EXPECT_EQ(n.name(), p.name);
  } else {
    EXPECT_FALSE(ok) << p.piece;
    EXPECT_TRUE(n.refused()) << p.piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathPiece,
    ::testing::Values(Piece{"\\CONTROL\\", "\\\\DEMO\\DATOS\\EMPRESA\\CONTROL\\KQ-REGCONT.DAT"},
                      Piece{"\\A\\B\\", "\\\\DEMO\\DATOS\\EMPRESA\\A\\B\\KQ-REGCONT.DAT"},
                      Piece{"", "\\\\DEMO\\DATOS\\EMPRESAKQ-REGCONT.DAT"},
                      Piece{"\\..\\", ""}, Piece{"..", ""}, Piece{"\\X\\..\\..\\", ""}, Piece{"C:\\", ""},
                      // "/" is the separator "\" is: the same folder.
                      Piece{"/CONTROL/", "\\\\DEMO\\DATOS\\EMPRESA/CONTROL/KQ-REGCONT.DAT"},
                      Piece{"/../", ""}, Piece{"/CONTROL/../../", ""}));

TEST(PathPiece, TheCheckedPieceRules) {
  EXPECT_TRUE(safe_path_piece("\\CONTROL\\"));
  EXPECT_FALSE(safe_path_piece(std::string_view("\\A\0\\", 4)));
  EXPECT_FALSE(safe_path_piece("\\A..B\\"));
  // The name-piece check refuses every separator; the path piece allows "\"
  // and "/".
  EXPECT_FALSE(safe_name_piece("\\CONTROL\\"));
  EXPECT_FALSE(safe_name_piece("/ENE/"));
  EXPECT_TRUE(safe_path_piece("/ENE/    "));
}

}  // namespace
}  // namespace ips
