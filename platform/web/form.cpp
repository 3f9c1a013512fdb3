// The posted form: url-encoded query strings and bodies, multipart bodies.
// Values are kept as raw bytes: NUL bytes and non-ASCII characters pass
// through untouched.
#include <cstring>

#include "platform/web/web_state.h"

namespace ips::web {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string url_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // The run of plain bytes up to the next "+" or "%" goes in whole.
    size_t j = i;
    while (j < s.size() && s[j] != '+' && s[j] != '%') ++j;
    out.append(s.data() + i, j - i);
    if (j == s.size()) break;
    i = j;
    const char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

std::string_view trim_ws(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// The media type of a content type, without its parameters.
std::string_view media_type(std::string_view content_type) {
  size_t semi = content_type.find(';');
  return trim_ws(content_type.substr(0, semi));
}

// The parameters of a header value such as
//   multipart/form-data; boundary="xyz"   or   form-data; name="a"; filename="b"
// Calls f(name, value) for each; quoted values lose their quotes and
// backslash escapes.
template <typename F>
void for_each_parameter(std::string_view header, F f) {
  size_t i = header.find(';');
  while (i != std::string_view::npos && i < header.size()) {
    ++i;  // past ';'
    while (i < header.size() && (header[i] == ' ' || header[i] == '\t')) ++i;
    size_t name_start = i;
    while (i < header.size() && header[i] != '=' && header[i] != ';') ++i;
    std::string_view name = trim_ws(header.substr(name_start, i - name_start));
    std::string value;
    if (i < header.size() && header[i] == '=') {
      ++i;
      while (i < header.size() && (header[i] == ' ' || header[i] == '\t')) ++i;
      if (i < header.size() && header[i] == '"') {
        ++i;
        while (i < header.size() && header[i] != '"') {
          if (header[i] == '\\' && i + 1 < header.size()) ++i;
          value += header[i++];
        }
        if (i < header.size()) ++i;  // closing quote
        while (i < header.size() && header[i] != ';') ++i;
      } else {
        size_t v_start = i;
        while (i < header.size() && header[i] != ';') ++i;
        value = std::string(trim_ws(header.substr(v_start, i - v_start)));
      }
    }
    if (!name.empty()) f(name, value);
    if (i >= header.size() || header[i] != ';') break;
  }
}

bool is_form_type(std::string_view content_type, std::string_view want) {
  return iequals(media_type(content_type), want);
}

// The end of the line starting at `pos` (the position of its "\n"), or npos.
size_t line_end(std::string_view s, size_t pos) { return s.find('\n', pos); }

std::string_view without_cr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Whether a delimiter of `dash_size` bytes starting at `at` is a real one:
// followed by "--" (the last) or by blanks up to the end of its line.
bool is_delimiter(std::string_view body, size_t at, size_t dash_size) {
  if (at + dash_size > body.size()) return false;
  size_t i = at + dash_size;
  if (body.substr(i, 2) == "--") return true;
  while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) ++i;
  return i == body.size() || body[i] == '\n' || (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n');
}

// The next "\n--boundary" from `from` that starts a delimiter line.
size_t find_delimiter(std::string_view body, const std::string& nl_dash, size_t from) {
  for (;;) {
    size_t at = body.find(nl_dash, from);
    if (at == std::string_view::npos) return at;
    if (is_delimiter(body, at + 1, nl_dash.size() - 1)) return at;
    from = at + 1;
  }
}

}  // namespace

void parse_urlencoded(std::string_view text, FormFields* out) {
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) amp = text.size();
    std::string_view piece = text.substr(pos, amp - pos);
    if (!piece.empty()) {
      size_t eq = piece.find('=');
      if (eq == std::string_view::npos)
        out->emplace_back(url_decode(piece), std::string());
      else
        out->emplace_back(url_decode(piece.substr(0, eq)), url_decode(piece.substr(eq + 1)));
    }
    pos = amp + 1;
  }
}

bool parse_multipart(std::string_view content_type, std::string_view body, FormFields* out) {
  std::string boundary;
  for_each_parameter(content_type, [&](std::string_view name, const std::string& value) {
    if (iequals(name, "boundary")) boundary = value;
  });
  if (boundary.empty() || boundary.size() > 200) return false;
  const std::string dash = "--" + boundary;

  // The first delimiter: at the very start or at the start of a line.
  size_t pos;
  if (is_delimiter(body, 0, dash.size())) {
    pos = 0;
  } else {
    size_t found = find_delimiter(body, "\n" + dash, 0);
    if (found == std::string_view::npos) return false;
    pos = found + 1;
  }

  for (;;) {
    // `pos` is at a delimiter line.
    pos += dash.size();
    if (body.substr(pos, 2) == "--") return true;  // the closing delimiter
    size_t eol = line_end(body, pos);
    if (eol == std::string_view::npos) return false;
    if (!trim_ws(without_cr(body.substr(pos, eol - pos))).empty()) return false;
    pos = eol + 1;

    // The part's headers, up to an empty line.
    std::string name;
    bool named = false;
    for (;;) {
      eol = line_end(body, pos);
      if (eol == std::string_view::npos) return false;
      std::string_view line = without_cr(body.substr(pos, eol - pos));
      pos = eol + 1;
      if (line.empty()) break;
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      if (!iequals(trim_ws(line.substr(0, colon)), "content-disposition")) continue;
      std::string_view value = line.substr(colon + 1);
      for_each_parameter(value, [&](std::string_view pname, const std::string& pvalue) {
        if (iequals(pname, "name")) {
          name = pvalue;
          named = true;
        }
      });
    }

    // The content runs to the line break before the next delimiter.
    size_t next = find_delimiter(body, "\n" + dash, pos > 0 ? pos - 1 : 0);
    if (next == std::string_view::npos) return false;
    size_t end = next;
    if (end > pos && body[end - 1] == '\r') --end;
    if (end < pos) end = pos;  // an empty part right after its headers
    if (named) out->emplace_back(std::move(name), std::string(body.substr(pos, end - pos)));
    pos = next + 1;
  }
}

FormFields parse_request(const IPS_ECB& ecb) {
  FormFields fields;
  const char* method = ecb.lpszMethod ? ecb.lpszMethod : "";
  if (std::strcmp(method, "POST") == 0 && ecb.lpbData && ecb.cbTotalBytes > 0) {
    std::string_view body(reinterpret_cast<const char*>(ecb.lpbData), ecb.cbTotalBytes);
    std::string_view type = ecb.lpszContentType ? ecb.lpszContentType : "";
    if (is_form_type(type, "multipart/form-data"))
      parse_multipart(type, body, &fields);
    else if (media_type(type).empty() || is_form_type(type, "application/x-www-form-urlencoded"))
      parse_urlencoded(body, &fields);
  }
  if (ecb.lpszQueryString && *ecb.lpszQueryString) parse_urlencoded(ecb.lpszQueryString, &fields);
  return fields;
}

}  // namespace ips::web
