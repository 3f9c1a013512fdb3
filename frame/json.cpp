#include "frame/json.h"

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

JsonElement& JsonElement::pair(std::string_view key, std::string_view value, size_t width, Spacing s) {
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
  std::string v = fit(value, width);
  switch (values_) {
    case Values::Json: v = json_text(v); break;
    case Values::NulAsBlank: replace_all(v, '\0', ' '); break;
    case Values::AsStored: break;
  }
  text_ += v;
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

}  // namespace ips
