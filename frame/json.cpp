#include "frame/json.h"

#include <algorithm>

#include "vocabulary/fixed.h"
#include "vocabulary/record.h"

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

std::string latin1_enye_to_cp850(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\xD1')
      c = '\xA5';
    else if (c == '\xF1')
      c = '\xA4';
  }
  return out;
}

std::string cp850_without_stars(std::string_view value) {
  std::string out = latin1_enye_to_cp850(value);
  for (char& c : out)
    if (c == '*') c = ' ';
  return out;
}

JsonElement& JsonElement::pair(std::string_view key, std::string_view value, size_t width, Spacing s) {
  // The pair is appended in place, the value converted as it is copied: an
  // element of a hundred pairs is built without a string of its own per pair.
  if (text_.empty()) text_.reserve(1024);
  if (!text_.empty())
    text_ += ',';
  else if (!continued_)
    text_ += '{';
  text_.append(s.before_key, ' ');
  text_ += '"';
  text_ += key;
  text_ += "\":";
  text_.append(s.after_colon, ' ');
  text_ += '"';
  const size_t n = std::min(value.size(), width);
  const size_t at = text_.size();
  text_.append(value.data(), n);
  text_.append(width - n, ' ');
  char* v = text_.data() + at;
  switch (values_) {
    case Values::Json:
      for (size_t i = 0; i < n; ++i) {
        const unsigned char u = static_cast<unsigned char>(v[i]);
        if (u == '\\')
          v[i] = '/';
        else if (u == '"' || u < 0x20 || u == 0x7F)
          v[i] = ' ';
      }
      break;
    case Values::NulAsBlank:
      for (size_t i = 0; i < n; ++i)
        if (v[i] == '\0') v[i] = ' ';
      break;
    case Values::AsStored: break;
  }
  text_ += '"';
  return *this;
}

JsonElement& JsonElement::pair(std::string_view key, const Record& r, const Field& f, Spacing s) {
  return pair(key, r.get(f), f.width, s);
}

JsonElement& JsonElement::literal(std::string_view t) {
  text_ += t;
  return *this;
}

std::string one_element_list(std::string_view name, const JsonElement& e) {
  return "{\"" + std::string(name) + "\":[" + e.closed() + "]}";
}

}  // namespace ips
