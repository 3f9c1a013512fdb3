// One invariant over every layout of the registry: a layout's keys and
// fields lie inside its record, its elementary fields never overlap one
// another (only its declared groups lie over them), and every key is a
// field or a group of the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vocabulary/record.h"

using namespace ips;

namespace {

bool inside(const Layout& l, uint32_t offset, uint32_t width) {
  return width > 0 && offset + width <= l.length;
}

std::string at(const Field& f) {
  return std::string(f.name) + " (" + std::to_string(f.offset) + ", " + std::to_string(f.width) + ")";
}

TEST(Layouts, EveryLayoutKeepsItsShape) {
  std::vector<const Layout*> layouts = all_layouts();
  ASSERT_GE(layouts.size(), 38u);  // those of the first subsystems at least
  for (const Layout* l : layouts) {
    SCOPED_TRACE(l->name);
    EXPECT_GT(l->length, 0u);
    EXPECT_EQ(find_layout(l->name), l);
    if (l->org == Organization::Indexed) {
      EXPECT_FALSE(l->keys.empty()) << "an indexed file has a prime key";
    } else {
      EXPECT_TRUE(l->keys.empty()) << "a sequential file has no key";
    }
    for (const Field& f : l->fields) {
      EXPECT_TRUE(inside(*l, f.offset, f.width)) << at(f);
      if (f.kind != Kind::Text) {
        EXPECT_LE(f.decimals, f.width) << at(f);
      }
    }
    for (const Field& g : l->groups) {
      EXPECT_TRUE(inside(*l, g.offset, g.width)) << at(g);
    }

    std::vector<Field> sorted = l->fields;
    std::sort(sorted.begin(), sorted.end(), [](const Field& a, const Field& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < sorted.size(); ++i)
      EXPECT_GE(sorted[i].offset, sorted[i - 1].offset + sorted[i - 1].width)
          << at(sorted[i - 1]) << " and " << at(sorted[i]) << " overlap and are no group";

    for (size_t k = 0; k < l->keys.size(); ++k) {
      const files::KeySpec& key = l->keys[k];
      EXPECT_TRUE(inside(*l, key.offset, key.length)) << "key " << k;
      EXPECT_EQ(key.duplicates, k > 0 && key.duplicates) << "key " << k << ": the prime key is unique";
      auto is_key = [&](const Field& f) { return f.offset == key.offset && f.width == key.length; };
      bool named = std::any_of(l->fields.begin(), l->fields.end(), is_key) ||
                   std::any_of(l->groups.begin(), l->groups.end(), is_key);
      EXPECT_TRUE(named) << l->name << ": key " << k << " (" << key.offset << ", " << key.length
                         << ") is no field or group of the layout";
    }
  }
}

TEST(Layouts, TheRegistryFindsALayoutByItsName) {
  const Layout* l = find_layout("ARCHIVO-CIUDAD");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->length, 1048u);
  EXPECT_EQ(find_layout("NO-SUCH-LAYOUT"), nullptr);
}

}  // namespace
