/*
 * Rewrites a stored value byte by byte for a JSON string.
 */
#include "frame/json_text.h"

namespace ips {

std::string json_text(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (char ch : stored) {
    // Unsigned, since where char is signed 0xF1 would test below 0x20 and go out blank.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      out += ' ';
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace ips
