// Stored values inside the JSON strings of list lines.  Lines are fixed
// templates filled with stored bytes at their full width; the bytes that
// would end or break a string go out as what the system's lists have always
// answered for them: a double quote as a blank, a backslash as "/", NUL and
// the other control bytes as blanks.  So a value keeps its width and the list
// stays JSON.  In star-quote lines, where every "*" of a line becomes a double
// quote, a value's own "*" is kept as "*".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ips {

class Record;
struct Field;

// A value for a line written with plain double quotes.
std::string json_text(std::string_view value);
// The same rule on n bytes where they stand: a quote or a control byte
// becomes a blank, a backslash "/".
void json_text_in_place(char* value, size_t n);
// A value for a star-quote line: json_text, with its "*" marked so that
// star_quotes leaves them.
std::string star_text(std::string_view value);
// Turns the "*" of a star-quote line into double quotes, leaving the stars of
// values placed with star_text.
void star_quotes(std::string& line);
// The Latin-1 letters "\xD1" and "\xF1" (capital and small N with tilde) as
// the code-page-850 bytes A5 and A4 that the older screens show; every other
// byte as it is.
std::string latin1_enye_to_cp850(std::string_view value);
// A stored text as the catalogue lists show it: every "*" a blank, the
// Latin-1 N with tilde as the code-page-850 letters.
std::string cp850_without_stars(std::string_view value);


// An element (or its pairs) longer than a line, cut into lines of at most
// `width` characters, each ending after a member's separator (the "," after
// a pair), never inside a key or a value: the lines joined with line breaks
// are the element again as JSON.  A stretch of `width` characters without a
// separator outside a string is cut at the width.
std::vector<std::string_view> lines_at_members(std::string_view text, size_t width);

// ---- fixed-width elements -------------------------------------------------

// How an element's values go out.
enum class Values {
  Json,        // json_text: a quote or a control byte as a blank, a backslash as "/"
  NulAsBlank,  // as stored, NUL bytes as blanks (lists that have always sent backslashes and quotes)
  AsStored,    // as stored
};

// Blanks an element has around a pair: after the comma before the key, and
// after the colon ("NOMBRE":     "...").  They are part of what the system
// has always answered, so each list keeps its own.
struct Spacing {
  size_t before_key = 0;
  size_t after_colon = 0;
};

// One element of a JSON list, built pair by pair with every value cut or
// blank-padded to its width, so that an element has the same length
// whatever the record holds:
//
//   JsonElement e;
//   e.pair("LLAVE", r.get(b::LLAVE), 11).pair("NOMBRE", name, 50, {.after_colon = 5});
//   list.add(e);     // {"LLAVE":"...","NOMBRE":     "..."},
class JsonElement {
 public:
  explicit JsonElement(Values values = Values::Json) : values_(values) {}
  // The later part of an element sent over several lines: its first pair
  // opens nothing.
  static JsonElement continued(Values values = Values::Json) {
    JsonElement e(values);
    e.continued_ = true;
    return e;
  }

  // "KEY":"value", the value at `width`; the first pair opens the element.
  JsonElement& pair(std::string_view key, std::string_view value, size_t width, Spacing s = {});
  // "KEY":"value", the value at its own width (a text the endpoint built
  // to its form: an edited amount, a number, an empty value).
  JsonElement& pair(std::string_view key, std::string_view value, Spacing s = {}) {
    return pair(key, value, value.size(), s);
  }
  // A record field, as stored, at the field's width.
  JsonElement& pair(std::string_view key, const Record& r, const Field& f, Spacing s = {});
  // A literal of the element's own (a nested list's "[" and "]", a pair
  // written differently), placed as it stands.
  JsonElement& literal(std::string_view text);

  // The element closed with "}".
  std::string closed() const {
    std::string t;
    t.reserve(text_.size() + 2);
    t += text_;
    t += '}';
    return t;
  }
  // The element closed and followed by the separator: "," between elements,
  // a blank after the last one.
  std::string text(char separator = ',') const {
    std::string t = closed();
    t += separator;
    return t;
  }
  // The pairs so far, neither closed nor followed by a separator (an element
  // sent over several lines).
  const std::string& pairs() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  Values values_;
  bool continued_ = false;
  std::string text_;
};

// A list of one element on one line: {"NAME":[{...}]}.
std::string one_element_list(std::string_view name, const JsonElement& e);

}  // namespace ips
