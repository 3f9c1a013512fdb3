// Lists in settings: one reading of the "," lists, read once per value.
#include <gtest/gtest.h>

#include "platform/common/setting_list.h"
#include "platform/common/settings.h"
#include "vocabulary/fixed.h"

using namespace ips;

// Covers how a list text is cut into entries, how entries are looked up, when a setting's list is
// read anew, and the membership test one_of. An entry loses the blanks around it but keeps its
// position even when nothing is left of it, and lookups by number rely on that.
TEST(SettingList, EntriesWithoutBlanksEmptyOnesKeptInPlace) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  };
  // An empty text has no entries, but a single blank has one empty entry. Likewise ",A," gives
  // three, since a separator at either end has an empty entry beside it.
  for (const Case& c : std::initializer_list<Case>{{"", {}},
                                                   {" ", {""}},
                                                   {"ADMI", {"ADMI"}},
                                                   {"ADMI, JEFE", {"ADMI", "JEFE"}},
                                                   {" 900123456 ,800130907 ", {"900123456", "800130907"}},
                                                   {"A,,B", {"A", "", "B"}},
                                                   {",A,", {"", "A", ""}},
                                                   {"P000123=-15000.00, A000456=0", {"P000123=-15000.00", "A000456=0"}}}) {
    settings::List list(c.text);
    EXPECT_EQ(list.entries(), c.entries) << '"' << c.text << '"';
  }
}

TEST(SettingList, FilledEntryAndContains) {
  settings::List list("A, ,B,,C");
  EXPECT_EQ(list.filled(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(list.entry(1), "A");
  // Numbers start at 1 and count the empty entries, so B is entry 3 although it is second in
  // filled(). Entries 0 and 6 lie outside the list and also give an empty string, so that answer
  // alone does not tell a gap from a missing entry.
  EXPECT_EQ(list.entry(2), "");
  EXPECT_EQ(list.entry(3), "B");
  EXPECT_EQ(list.entry(5), "C");
  EXPECT_EQ(list.entry(6), "");
  EXPECT_EQ(list.entry(0), "");
  EXPECT_TRUE(list.contains("B"));
  // Entries 2 and 4 are empty, yet a search for the empty string finds nothing.
  EXPECT_FALSE(list.contains(""));
  EXPECT_FALSE(list.contains("D"));
  // Another separator: the parts of one entry ("8001:F:ABC:Z").
  EXPECT_EQ(settings::List("8001:F::Z", ':').entries(), (std::vector<std::string>{"8001", "F", "", "Z"}));
}

// The list in force follows the setting: read again when its value changes,
// the same reading while it stays.
TEST(SettingList, ReadOncePerValueOfTheSetting) {
  settings::set("rips-site-codes", "ADMI, JEFE");
  auto first = settings::list("rips-site-codes");
  EXPECT_EQ(first->filled(), (std::vector<std::string>{"ADMI", "JEFE"}));
  // This compares the handles and not the texts: the same reading has to come back while the value
  // is unchanged.
  EXPECT_EQ(settings::list("rips-site-codes"), first);
  settings::set("rips-site-codes", "OPER");
  auto second = settings::list("rips-site-codes");
  EXPECT_NE(second, first);
  EXPECT_EQ(second->filled(), (std::vector<std::string>{"OPER"}));
  EXPECT_EQ(first->filled(), (std::vector<std::string>{"ADMI", "JEFE"}));  // a reader's list stays whole
  settings::set("rips-site-codes", "");
  EXPECT_TRUE(settings::list("rips-site-codes")->entries().empty());
}

TEST(OneOf, CodesAndCharacters) {
  EXPECT_TRUE(one_of("12", {"11", "12", "13"}));
  // A code must match as a whole; "1" is not found as the start of "11". An empty code matches
  // only where the list names it.
  EXPECT_FALSE(one_of("1", {"11", "12"}));
  EXPECT_FALSE(one_of("", {"11"}));
  EXPECT_TRUE(one_of("", {"", "11"}));
  EXPECT_TRUE(one_of('V', "TVWXYZ"));
  EXPECT_FALSE(one_of('A', "TVWXYZ"));
  // The explicit length 3 keeps the zero character and the B inside the view; made from the plain
  // literal it would end after A, and the check would prove nothing.
  EXPECT_FALSE(one_of('\0', std::string_view("A\0B", 3)));
}
