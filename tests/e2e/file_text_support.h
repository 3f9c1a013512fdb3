// What a test reads of the files its programs and endpoints leave: a local
// file's bytes, a file's under the demo root by its Windows name, and a
// program's exit code with what it wrote; what a text holds.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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

// A flat file under the demo root, by its Windows name: the lines, each
// ended by CR LF, as the front end's uploads come.
inline void write_flat(const std::string& windows_name, const std::vector<std::string>& lines) {
  std::filesystem::path p = local(windows_name);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  for (const std::string& l : lines) out << l << "\r\n";
}

// A line file's lines under the demo root, without their trailing blanks
// and CR; none when the file is not there.
inline std::vector<std::string> lines_of_file(const std::string& windows_name) {
  std::vector<std::string> out;
  if (!std::filesystem::exists(local(windows_name))) return out;
  for (std::string l : filled_lines_of(text_of(windows_name))) {
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    out.push_back(l);
  }
  return out;
}

// How many times `what` stands in `text` (a host's log, a file's text),
// overlapping ones each.
inline size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A figure in kB of the process `pid`'s /proc status ("VmRSS", "RssAnon":
// its anonymous resident memory, its heaps and no file's pages); -1 where
// it is not there.
inline long status_kb(long pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  long kb = -1;
  while (status >> word)
    if (word == key + ":") status >> kb;
  return kb;
}

}  // namespace ips::test
