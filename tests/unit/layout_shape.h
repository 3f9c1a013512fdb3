// The shape of a layout as its description gives it: name, length, keys,
// default file name, registered, and the listed fields in record order,
// inside the record, none over another.  One row of a layout table test:
//
//   class MyShape : public ::testing::TestWithParam<Shape> {};
//   TEST_P(MyShape, LengthKeysAndFile) { expect_shape(GetParam()); }
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "vocabulary/record.h"

namespace ips {

struct Shape {
  const Layout* layout;
  const char* name;
  uint32_t length;
  std::vector<files::KeySpec> keys;
  const char* file;
};

inline void expect_shape(const Shape& s) {
  EXPECT_EQ(s.layout->name, s.name);
  EXPECT_EQ(s.layout->length, s.length);
  ASSERT_EQ(s.layout->keys.size(), s.keys.size());
  for (size_t i = 0; i < s.keys.size(); ++i) {
    EXPECT_EQ(s.layout->keys[i].offset, s.keys[i].offset) << "key " << i;
    EXPECT_EQ(s.layout->keys[i].length, s.keys[i].length) << "key " << i;
    EXPECT_EQ(s.layout->keys[i].duplicates, s.keys[i].duplicates) << "key " << i;
  }
  EXPECT_EQ(s.layout->default_name, s.file);
  EXPECT_EQ(find_layout(s.name), s.layout) << "registered";
  uint32_t end = 0;
  for (const Field& f : s.layout->fields) {
    EXPECT_GE(f.offset, end) << f.name << " at " << f.offset << " lies over the field before it";
    end = f.offset + f.width;
    EXPECT_LE(end, s.length) << f.name;
  }
}

}  // namespace ips
