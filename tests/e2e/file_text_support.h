// What a test reads of the files its programs and endpoints leave: a local
// file's bytes, a file's under the demo root by its Windows name, and a
// program's exit code with what it wrote.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/e2e/demo_support.h"

namespace ips::test {

// A program run from a test: its exit code (-1 when it did not exit), what
// it wrote to its output and to its errors.
struct ToolRun {
  int code = -1;
  std::string out, err;
};

// The bytes of a local file; empty when it does not open.
inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a file under the demo root, by its Windows name.
inline std::string text_of(std::string_view windows_name) { return file_bytes(local(windows_name)); }

}  // namespace ips::test
