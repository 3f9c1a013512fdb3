#include "frame/json.h"

namespace ips {

namespace {
constexpr char kStarMark = '\x1A';  // a value's own "*" until the line is sent
}

std::string json_text(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\')
      c = '/';
    else if (c == '"' || u < 0x20 || u == 0x7F)
      c = ' ';
  }
  return out;
}

std::string star_text(std::string_view value) {
  std::string out = json_text(value);
  for (char& c : out)
    if (c == '*') c = kStarMark;
  return out;
}

void star_quotes(std::string& line) {
  for (char& c : line) {
    if (c == '*')
      c = '"';
    else if (c == kStarMark)
      c = '*';
  }
}

}  // namespace ips
