// Records laid into and read back from real files of a temp root, through
// the record runtime, for the routines' unit tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/record.h"
#include "platform/files/record_file.h"

namespace ips::test {

// Makes the file anew with these records.
inline void put_records(const std::string& name, const Layout& layout, const std::vector<Record>& records) {
  files::RecordFile file(layout.spec());
  ASSERT_TRUE(file.open(name, files::OpenMode::Output).ok()) << name;
  for (const Record& r : records) ASSERT_TRUE(file.write(r.data()).successful()) << name;
  ASSERT_TRUE(file.close().ok());
}

// The record of a prime key (its leading bytes).
inline Record read_record(const std::string& name, const Layout& layout, std::string_view key) {
  Record r(layout);
  r.clear();
  files::RecordFile file(layout.spec());
  EXPECT_TRUE(file.open(name, files::OpenMode::Input).ok()) << name;
  r.put(at(0, static_cast<uint32_t>(key.size())), key);
  EXPECT_TRUE(file.read(r.data()).successful()) << name;
  file.close();
  return r;
}

}  // namespace ips::test
