// The costing of stock movements in its three builds (the balance rebuild,
// its routine form and the item-day settle), the pricing after a purchase,
// the issue codes of vouchers and the existence check's number layout, as
// tables of cases.
#include <gtest/gtest.h>

#include "platform/common/settings.h"
#include "routines/stock/stock-movement-exists-check.h"
#include "routines/stock/stock-rules.h"

namespace ips::stock {
namespace {

// Lets the tables write amounts as whole hundredths, so 300 is 3.00 and 15500 is 155.00, with no
// binary fractions involved.
Decimal d(long long units) { return Decimal(units, 2); }  // two decimals
// Stock on hand, nothing received in the month, nothing brought forward.
ArticleFigures art(long long base, long long last, long long first) {
  // Takes the base price, the last cost and the first price, in that order. The fourth figure
  // stays zero in the whole table.
  return ArticleFigures{d(base), d(last), d(first), d(0)};
}
// The average cost comes from these two figures: 10.00 units worth 1000.00 give 100.00 a unit.
Stock held(long long qty, long long value) { return Stock{d(qty), d(value), d(0), d(0), d(0)}; }

struct Case {
  const char* what;
  // The build changes the fallback when there is no stock. For 2.00 units at a first price of
  // 10.00, the rebuild costs 85 % of the price, 17.00, and the settle costs the full 20.00.
  Build build;
  Stock stock;          // qty, value, receipt qty, receipt value, brought forward value
  ArticleFigures art;   // base price, last cost, first price, value 3
  const char* code;
  // The stored cost is what the movement already carries. It decides the result for code 21 in the
  // settle, which keeps 55.00 where the average would give 300.00.
  long long qty, sale, stored;  // in hundredths
  char below_cost_flag;
  long long cost;       // expected, in hundredths
};

class CostingTable : public ::testing::TestWithParam<Case> {};

TEST_P(CostingTable, CostsTheMovement) {
  const Case& c = GetParam();
  Company company;
  // With S the cost may exceed the sale: a settle costed at 300.00 against a sale of 150.00 stays
  // at 300.00. With a blank, the same movement falls to the last cost, 120.00.
  company.below_cost = c.below_cost_flag;
  // Warehouse ALM01 and article type 0 are the same for the whole table, so the special rules for
  // those two stay out of these results and are tested further down.
  Costed m{"ALM01", '0', c.code, d(c.qty), d(c.sale), d(c.stored)};
  EXPECT_EQ(cost_movement(c.build, c.stock, c.art, company, m).cost, d(c.cost)) << c.what;
}

// All figures are zero, so there is neither a last cost nor a price to fall back on, and the
// result rests on the stock and the sale.
const ArticleFigures kNone{};

INSTANTIATE_TEST_SUITE_P(
    Table, CostingTable,
    ::testing::Values(
        Case{"rebuild: average 100.00", Build::Rebuild, held(1000, 100000), kNone, "20", 300, 60000, 0, ' ',
             30000},
        Case{"rebuild: 155.00 over 10.00 is 15.50", Build::Rebuild, held(1000, 15500), kNone, "22", 300, 0, 0, ' ',
             4650},
        Case{"rebuild: average times quantity truncated", Build::Rebuild, held(300, 100), kNone, "22", 150, 0, 0,
             ' ', 49},
        Case{"rebuild: 200.00 over 3.00 is 66.67", Build::Rebuild, held(300, 20000), kNone, "22", 100, 0, 0, ' ',
             6667},
        Case{"rebuild: an issue of the whole stock takes its value", Build::Rebuild, held(1000, 100000), kNone,
             "22", 1000, 0, 0, ' ', 100000},
        // The pass, not the costing, gives an issue of all that is on hand
        // what value is left (18-stock-movements: the rebuild of lot 43).
        Case{"rebuild: the costing of the whole opening stock is the average's", Build::Rebuild,
             held(300, 100000), kNone, "22", 300, 0, 0, ' ', 99999},
        Case{"rebuild: a sale costed above twice its value", Build::Rebuild, held(100, 2500), kNone, "20", 100,
             1000, 0, ' ', 850},
        Case{"rebuild: twice the sale not below the cost", Build::Rebuild, held(100, 2000), kNone, "20", 100, 1000,
             0, ' ', 2000},
        Case{"rebuild: below cost, the last cost", Build::Rebuild, held(1000, 100000), art(0, 4000, 6000),
             "22", 300, 15000, 0, ' ', 12000},
        Case{"rebuild: below cost, a last cost above the price", Build::Rebuild, held(1000, 100000),
             art(0, 4000, 3000), "22", 300, 15000, 0, ' ', 12750},
        Case{"rebuild: code 21 is never below cost", Build::Rebuild, held(1000, 100000), art(0, 4000, 6000),
             "21", 300, 15000, 0, ' ', 30000},
        Case{"rebuild: no stock, 85 % of the price", Build::Rebuild, Stock{}, art(0, 0, 1000), "22", 200, 0, 0, ' ',
             1700},
        Case{"rebuild: an article with no cost and price 1000.00 is costed at 850.00", Build::Rebuild, {},
             art(100000, 0, 0), "22", 100, 0, 0, ' ', 85000},
        Case{"rebuild: nothing to cost from", Build::Rebuild, Stock{}, kNone, "22", 100, 0, 0, ' ', 0},
        Case{"routine: no opening stock, the article's cost", Build::RebuildRoutine, Stock{}, art(100000, 0, 0), "22",
             200, 0, 0, ' ', 170000},
        Case{"settle: average 100.00", Build::DaySettle, held(1000, 100000), kNone, "20", 300, 30000, 0, ' ',
             30000},
        Case{"settle: below cost, the last cost", Build::DaySettle, held(1000, 100000), art(0, 4000, 6000),
             "20", 300, 15000, 0, ' ', 12000},
        Case{"settle: below cost, 85 % of the billed value", Build::DaySettle, held(1000, 100000),
             art(0, 4000, 3000), "20", 300, 15000, 0, ' ', 12750},
        Case{"settle: code 21 keeps its value", Build::DaySettle, held(1000, 100000), art(0, 4000, 6000),
             "21", 300, 15000, 5500, ' ', 5500},
        Case{"settle: cost above sale allowed", Build::DaySettle, held(1000, 100000), art(0, 4000, 6000),
             "20", 300, 15000, 0, 'S', 30000},
        Case{"settle: no stock, the price itself", Build::DaySettle, Stock{}, art(0, 0, 1000), "20", 200, 0, 0, ' ',
             2000}));

TEST(CostingRules, ArticlesOfTypeZeroAndWarehousesCN) {
  Company company;
  // With this flag an article of type 0 costs nothing, although the stock would give 300.00 for
  // the 3.00 units.
  company.no_cost_type0 = 'S';
  Costed m{"ALM01", '0', "20", d(300), d(30000), d(100)};
  Costing k = cost_movement(Build::Rebuild, held(1000, 100000), kNone, company, m);
  EXPECT_TRUE(k.cost.is_zero());
  // A zero cost alone is ambiguous, so store says whether it must replace what the movement
  // carries. Here it does, and the carried 1.00 is overwritten with zero.
  EXPECT_TRUE(k.store);
  // The routine form keeps what the movement carries.
  EXPECT_FALSE(cost_movement(Build::RebuildRoutine, held(1000, 100000), kNone, company, m).store);
  Company plain;
  // Type 1 and a company without flags keep the type 0 rule out, so the zero below comes from the
  // warehouse code starting with CN.
  Costed cn{"CN001", '1', "20", d(300), d(30000), d(0)};
  EXPECT_TRUE(cost_movement(Build::DaySettle, held(1000, 100000), kNone, plain, cn).cost.is_zero());
  // The rebuild zeroes them only for the company of the setting.
  EXPECT_EQ(cost_movement(Build::Rebuild, held(1000, 100000), kNone, plain, cn).cost, d(30000));
}

struct Price {
  long long cost;    // hundredths
  // The margin is a percentage in hundredths, so 2500 adds 25.00 % to the cost.
  long long margin;  // hundredths
  char rounding;
  long long price;   // whole units
};
class Pricing : public ::testing::TestWithParam<Price> {};
TEST_P(Pricing, RoundsTheNewPrice) {
  const Price& p = GetParam();
  EXPECT_EQ(rounded_price(d(p.cost), d(p.margin), p.rounding), Decimal::whole(p.price))
      << p.cost << " " << p.margin << " " << p.rounding;
}
// The rounding character sets the step: 2 gives whole units, 3 tens, 4 hundreds and 5 thousands. A
// cost of 333.33 plus 25 % is 416.66, which becomes 417, 420, 400 and 0 in turn. Halves go up:
// 1500.00 gives 2000 by thousands, while 1499.00 gives 1000.
INSTANTIATE_TEST_SUITE_P(Table, Pricing,
                         ::testing::Values(Price{123456, 2500, '4', 1500}, Price{149900, 0, '5', 1000},
                                           Price{150000, 0, '5', 2000}, Price{1234500, 0, '4', 12300},
                                           Price{33333, 2500, '2', 417}, Price{33333, 2500, '3', 420},
                                           Price{33333, 2500, '4', 400}, Price{33333, 2500, '5', 0}));

class IssueCodes : public ::testing::Test {
 protected:
  // Clears both settings after each test, even if an expectation failed, so that no other test
  // sees a client list left behind.
  void TearDown() override {
    for (const char* s : {"branch-code-client", "branch-table-clients"}) settings::set(s, "");
  }
  // The number is fixed because the settings below name clients by it; the branch is what the
  // cases vary.
  static Company company(std::string branch) {
    Company c;
    c.nit = Decimal::whole(900123456);
    c.branch = branch;
    return c;
  }
};

TEST_F(IssueCodes, ByTheBranchOfTheVoucher) {
  Company c = company("00");
  // The leading digits of the voucher key choose the code: 02 gives 22 and 07 gives 27, while 00,
  // 01 and 09 give the general code 20.
  for (auto [key, code] : {std::pair{"010000100", "20"}, std::pair{"020000100", "22"}, std::pair{"090000100", "20"},
                           std::pair{"120000100", "22"}, std::pair{"070000100", "27"}, std::pair{"000000100", "20"}})
    EXPECT_EQ(issue_code(key, c, false), code) << key;
  // The last argument makes the difference here: the same key gives 2I with true and 20 with
  // false.
  EXPECT_EQ(issue_code("013000100", c, true), "2I");
  EXPECT_EQ(issue_code("013000100", c, false), "20");
  // The setting holds several client numbers separated by commas, and this company is the second
  // of them. It then gets codes by branch, such as 2a for 10 and 2l for 21, where upper and lower
  // case are distinct. Branch 51 has no code of its own and falls back to 20.
  settings::set("branch-table-clients", "800111222,900123456");
  Company own = company("01");
  for (auto [key, code] : {std::pair{"470000100", "2I"}, std::pair{"260000100", "2r"}, std::pair{"510000100", "20"},
                           std::pair{"010000100", "20"}, std::pair{"100000100", "2a"}, std::pair{"210000100", "2l"},
                           std::pair{"400000100", "2O"}})
    EXPECT_EQ(issue_code(key, own, false), code) << key;
  // The table has to be switched off before the other setting is tried, so that 23 can come only
  // from the branch code.
  settings::set("branch-table-clients", "");
  settings::set("branch-code-client", "900123456");
  EXPECT_EQ(issue_code("030000100", company("03"), false), "23");
}

TEST(StockNumbers, TheCheckRequestsNumberLayout) {
  // The first two of the six digits shrink to one character between two zeros, and the last four
  // follow. Below 50 the second digit is kept, so 12 gives 2 and 49 gives 9. From 50 on a letter
  // stands for the pair: 50 is A, 75 is Z, 76 is a and 99 is x.
  for (auto [number, doc] : {std::pair{"120345", "0200345"}, std::pair{"500001", "0A00001"},
                             std::pair{"750001", "0Z00001"}, std::pair{"760001", "0a00001"},
                             std::pair{"990001", "0x00001"}, std::pair{"490001", "0900001"},
                             std::pair{"050001", "0500001"}})
    EXPECT_EQ(request_document_number(number), doc) << number;
}

TEST(StockNumbers, LotsAndReturnCodes) {
  // The text is taken at nine characters, so the eight given here gain a blank at the end. With
  // true, blanks turn into zeros on both sides of 12. With false the leading blanks stay, and the
  // letter A becomes the digit 1.
  EXPECT_EQ(lot_digits("   12   ", true), "000120000");
  EXPECT_EQ(lot_digits("        A", false), "        1");
  EXPECT_TRUE(failed("35"));
  EXPECT_TRUE(failed("01"));
  EXPECT_FALSE(failed("00"));
  // A blank return code counts as success, just like 00.
  EXPECT_FALSE(failed("  "));
}

TEST(StockNames, FoldersThatLeaveTheCompanyNameNoFile) {
  NameField ok = routine_name("\\\\SRV\\DATOS", "\\EMPRESA", 35, "/ENE/", "KQ-SALDO.DAT");
  EXPECT_EQ(ok.name(), "\\\\SRV\\DATOS\\EMPRESA/ENE/KQ-SALDO.DAT");
  EXPECT_FALSE(ok.refused());
  // A folder that climbs with two dots is refused, and so is a directory that holds a drive
  // letter. The caller has to ask refused() before using the name.
  EXPECT_TRUE(routine_name("\\\\SRV\\DATOS", "\\EMPRESA", 35, "\\..\\", "KQ-SALDO.DAT").refused());
  EXPECT_TRUE(routine_name("\\\\SRV\\DATOS", "\\C:", 35, "\\CONTROL\\", "KQ-SALDO.DAT").refused());
  // The directory is cut to the given width before the folder is added: 30 characters leave the
  // backslash, EMPRESA and 22 of the digits.
  EXPECT_EQ(routine_name("\\\\SRV\\DATOS", "\\EMPRESA123456789012345678901234", 30, "\\CONTROL\\", "X.DAT").name(),
            "\\\\SRV\\DATOS\\EMPRESA1234567890123456789012\\CONTROL\\X.DAT");
}

}  // namespace
}  // namespace ips::stock
