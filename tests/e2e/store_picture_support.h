// The records of a few stored files as one picture, taken before a request
// and after it: a request that is refused leaves its files as they stood,
// and a test says so by comparing the two pictures whole (every record,
// byte for byte) and naming shortly where they differ.
//
//   const StorePicture before = picture_of(files);
//   expect_error_page(request(), "KQ-1", "TABLA DE CUENTAS LLENA", "bill-posting-entry-list");
//   EXPECT_EQ(picture_differences(picture_of(files), before), "");
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/demo_support.h"

namespace ips::test {

// A stored file: its name as the system names it and its layout.
struct StoredFile {
  std::string name;
  const Layout* layout;
};

// Every record of each file, by the file's name (a file that is not there
// holds none).
using StorePicture = std::map<std::string, std::vector<std::string>>;

inline StorePicture picture_of(const std::vector<StoredFile>& files) {
  StorePicture out;
  for (const StoredFile& f : files) out[f.name] = records_of(f.name, *f.layout);
  return out;
}

// Where two pictures differ, shortly: each file whose records differ, with
// its count of records in each and the start of the first record that
// differs; "" when they are equal.
inline std::string picture_differences(const StorePicture& now, const StorePicture& expected) {
  std::string out;
  for (const auto& [name, records] : expected) {
    const auto it = now.find(name);
    const std::vector<std::string> none;
    const std::vector<std::string>& got = it == now.end() ? none : it->second;
    if (got == records) continue;
    size_t i = 0;
    while (i < got.size() && i < records.size() && got[i] == records[i]) ++i;
    out += name + ": " + std::to_string(got.size()) + " records, expected " + std::to_string(records.size());
    if (i < got.size()) out += "; got [" + got[i].substr(0, 60) + "]";
    if (i < records.size()) out += "; expected [" + records[i].substr(0, 60) + "]";
    out += "\n";
  }
  return out;
}

}  // namespace ips::test
