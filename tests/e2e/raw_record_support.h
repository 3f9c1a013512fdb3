// A record's bytes laid by hand in a test: an initialised record of the
// layout with the given values put in, by field (raw) or by offset and width
// (raw_at).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "vocabulary/record.h"

namespace ips::test {

inline std::string raw(const Layout& layout, std::initializer_list<std::pair<Field, std::string>> values) {
  Record r(layout);
  r.initialize();
  for (const auto& [f, v] : values) r.put(f, v);
  return std::string(r.bytes());
}

inline std::string raw_at(const Layout& layout,
                          std::initializer_list<std::pair<std::pair<uint32_t, uint32_t>, std::string>> at) {
  Record r(layout);
  r.initialize();
  for (const auto& [where, text] : at) r.put(where.first, where.second, text);
  return std::string(r.bytes());
}

}  // namespace ips::test
