// A called routine's failure as the merge and transfer tools answer it: the
// routine's return code (2 characters), " - " and its message.
#pragma once

#include <cstddef>
#include <string>

namespace ips {

inline std::string routine_failure_text(const char* code, const char* message, size_t width) {
  std::string text(code, 2);
  text.append(" - ");
  text.append(message, width);
  return text;
}

}  // namespace ips
