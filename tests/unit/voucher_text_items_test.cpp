// The item table of a voucher sent as "datosh" and a text file: every item's
// kind, place and width as the voucher screens send them, and the seven
// fields of a text line.
#include <gtest/gtest.h>

#include "endpoints/shared/voucher-text-engine.h"

namespace ips::voucher_text {
namespace {

// Checks kItemTable and kLineFields against values written out by hand, so a moved offset or
// changed width fails a test. An Expected row is compared with the table row at the same index,
// and kind_of reduces a table item to the letter the rows use. A second test marks the record
// bytes that items occupy to find overlaps, and a third computes field positions for chosen line
// numbers. The tests share no changing state, so their order does not matter.
struct Expected {
  int item;
  char kind;  // R request field, T text, N number, S signed number
  uint32_t offset;
  uint32_t width;
  int decimals;
};

// What the voucher screens send, item by item.
const Expected kExpected[] = {
    {1, 'R', 0, 29, 0},      {2, 'R', 0, 30, 0},      {3, 'R', 0, 2, 0},       {4, 'R', 0, 4, 0},
    {5, 'T', 0, 9, 0},       {6, 'T', 9, 8, 0},       {7, 'T', 17, 7, 0},      {8, 'T', 24, 10, 0},
    {9, 'T', 34, 15, 0},     {10, 'T', 49, 8, 0},     {11, 'N', 12937, 14, 2}, {12, 'T', 12951, 1, 0},
    {13, 'N', 12952, 9, 0},  {14, 'S', 12961, 14, 2}, {15, 'N', 12975, 10, 0}, {16, 'N', 12985, 10, 0},
    {17, 'N', 12995, 10, 0}, {18, 'N', 13005, 10, 0}, {19, 'N', 13015, 10, 0}, {20, 'N', 13025, 2, 0},
    {21, 'N', 13027, 2, 0},  {22, 'N', 13029, 2, 0},  {23, 'T', 13031, 1, 0},  {24, 'N', 13054, 1, 0},
    {25, 'T', 13055, 2, 0},  {26, 'T', 13057, 4, 0},  {27, 'T', 13061, 3, 0},  {28, 'T', 13064, 300, 0},
    {29, 'T', 13364, 2, 0},  {30, 'T', 13366, 27, 0}, {31, 'N', 13394, 2, 0},  {32, 'T', 13397, 16, 0},
    {33, 'T', 13413, 4, 0},  {34, 'T', 13417, 4, 0},  {35, 'T', 13421, 8, 0},  {36, 'T', 13429, 4, 0},
    {37, 'T', 13433, 4, 0},  {38, 'T', 14453, 1, 0},  {39, 'N', 14454, 3, 0},  {40, 'N', 14457, 2, 0},
    {41, 'T', 14459, 1, 0},  {42, 'T', 14460, 1, 0},  {43, 'N', 14461, 1, 0},  {44, 'N', 14462, 1, 0},
    {45, 'N', 14469, 2, 0},  {46, 'T', 14523, 8, 0},  {47, 'T', 14531, 4, 0},  {48, 'N', 14539, 10, 0},
    {49, 'T', 14549, 3, 0},  {50, 'T', 14552, 2, 0},  {51, 'T', 14554, 1, 0},  {52, 'N', 14556, 1, 0},
    {53, 'T', 14566, 8, 0},  {54, 'T', 14574, 9, 0},  {55, 'T', 14595, 50, 0}, {56, 'T', 14649, 3, 0},
    {57, 'T', 14836, 1, 0},  {58, 'T', 14837, 9, 0},  {59, 'T', 14846, 8, 0},  {60, 'T', 14854, 4, 0},
    {61, 'N', 14879, 3, 0},  {62, 'N', 14882, 1, 0},  {63, 'T', 14883, 1, 0},  {64, 'S', 14884, 14, 2},
    {65, 'S', 14898, 14, 2}, {66, 'S', 14912, 14, 2}, {67, 'T', 17051, 50, 0}, {68, 'R', 0, 28, 0},
};

// The store is looked at first; the target's kind only separates S from N, for items kept neither
// in the request nor as text.
char kind_of(const RequestItem& s) {
  if (s.store == Store::Request) return 'R';
  if (s.store == Store::Text) return 'T';
  return s.target.kind == Kind::Signed ? 'S' : 'N';
}

TEST(VoucherTextItems, EveryItemHasItsKindPlaceAndWidth) {
  // Must stop the test on a mismatch: the loop below indexes kExpected by the size of kItemTable.
  ASSERT_EQ(kItemTable.size(), std::size(kExpected));
  int numbers = 0;
  for (size_t i = 0; i < kItemTable.size(); ++i) {
    const RequestItem& s = kItemTable[i];
    const Expected& e = kExpected[i];
    SCOPED_TRACE(e.item);
    EXPECT_EQ(s.item, e.item);
    EXPECT_EQ(kind_of(s), e.kind);
    EXPECT_EQ(s.target.width, e.width);
    // Request items have no place in the record to compare; their zero offsets in kExpected are
    // fillers, while their width was already checked above.
    if (e.kind == 'R') continue;
    EXPECT_EQ(s.target.offset, e.offset);
    if (s.store == Store::Number) {
      ++numbers;
      // kind_of would still answer N for a number item aimed at a text field, so the kind is
      // checked here as well.
      EXPECT_NE(s.target.kind, Kind::Text);  // a number item fills a digit field
      EXPECT_EQ(s.target.decimals, e.decimals);
    }
  }
  // 21 N rows and 4 S rows.
  EXPECT_EQ(numbers, 25);
}

TEST(VoucherTextItems, NoTwoItemsShareAByte) {
  // One slot per record byte holding the item that claimed it; 0 can mean free because item
  // numbers start at 1.
  std::vector<int> owner(rec::FACTURA_SERVICIOS.length, 0);
  for (const RequestItem& s : kItemTable) {
    if (s.store == Store::Request) continue;
    for (uint32_t b = s.target.offset; b < s.target.offset + s.target.width; ++b) {
      EXPECT_EQ(owner[b], 0) << "item " << s.item << " and item " << owner[b] << " at " << b;
      owner[b] = s.item;
    }
    // No item reaches the line table.
    EXPECT_TRUE(s.target.offset + s.target.width <= 57 || s.target.offset >= 12937) << s.item;
  }
}

TEST(VoucherTextItems, TheSevenLineFieldsFillTheirEntry) {
  struct Line {
    char kind;
    uint32_t at;  // in the entry
    uint32_t width;
  };
  const Line expected[] = {{'T', 0, 5}, {'T', 5, 17}, {'T', 22, 4}, {'S', 35, 14},
                           {'S', 49, 14}, {'N', 63, 3}, {'N', 71, 1}};
  ASSERT_EQ(kLineFieldCount, std::size(expected));
  // The first entry, the next one to prove the 92-byte step, and the last: entry 140 starts at
  // 12845 and ends at 12937, where item 11 begins.
  for (int n : {1, 2, 140}) {
    for (size_t i = 0; i < kLineFieldCount; ++i) {
      Field f = kLineFields[i].at(n);
      char kind = kLineFields[i].store == Store::Text ? 'T' : f.kind == Kind::Signed ? 'S' : 'N';
      EXPECT_EQ(kind, expected[i].kind) << i;
      EXPECT_EQ(f.offset, 57 + 92 * static_cast<uint32_t>(n - 1) + expected[i].at) << i;
      EXPECT_EQ(f.width, expected[i].width) << i;
    }
  }
}

}  // namespace
}  // namespace ips::voucher_text
