#include "frame/json.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frame/json_shape.h"
#include "vocabulary/fixed.h"
#include "vocabulary/record.h"

namespace ips {

namespace {
constexpr char kStarMark = '\x1A';  // a value's own "*" until the line is sent

constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;

uint64_t load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Whether a byte of the word is `b` (exact: the borrow of a lower byte can
// only flag a byte above one that matches).
bool has_byte(uint64_t w, unsigned char b) {
  const uint64_t x = w ^ (kOnes * b);
  return ((x - kOnes) & ~x & kHigh) != 0;
}

// Whether the eight bytes go into a JSON string as they are: no control
// byte, no double quote, no backslash, no 7F.
bool plain_json(const char* p) {
  const uint64_t w = load8(p);
  const bool below_20 = ((w - kOnes * 0x20) & ~w & kHigh) != 0;
  return !below_20 && !has_byte(w, '"') && !has_byte(w, '\\') && !has_byte(w, 0x7F);
}

// Whether the n bytes of a full slot end with a C3 that has no partner inside
// the slot.  The answer line's letter step (KQ-LETTER) takes every C3 with
// the byte after it as one letter; the byte before a slot is its opening
// quote, so the pairs are counted from the slot's first byte.  A C3 left at
// the end would take the slot's closing quote as its partner.
bool ends_in_lone_c3(const char* v, size_t n) {
  if (n == 0 || static_cast<unsigned char>(v[n - 1]) != 0xC3) return false;
  const char* end = v + n;
  for (const char* p = v; (p = static_cast<const char*>(std::memchr(p, 0xC3, end - p))) != nullptr; p += 2)
    if (p == end - 1) return true;
  return false;
}

// The n bytes of a value placed at the front of its slot of `width` bytes
// cleaned as `values` says, in place.
void clean_value(Values values, char* v, size_t n, size_t width) {
  switch (values) {
    case Values::Json: json_text_in_place(v, n); break;
    case Values::NulAsBlank:
      for (size_t i = 0; i < n; i += 8) {
        if (i + 8 <= n && !has_byte(load8(v + i), 0)) continue;
        for (size_t k = i; k < std::min(n, i + 8); ++k)
          if (v[k] == '\0') v[k] = ' ';
      }
      break;
    case Values::AsStored: break;
  }
  // A two-byte letter whose second byte the field's or the slot's width cut
  // off goes out as a blank, the slot's width kept: left as it is, the
  // answer line's letter step would swallow the closing quote.  A value
  // shorter than its slot has a padding blank for a partner.  Values sent as
  // stored keep every byte (edited numbers, codes and dates).
  if (values != Values::AsStored && n == width && ends_in_lone_c3(v, n)) v[n - 1] = ' ';
}
}  // namespace

void json_text_in_place(char* v, size_t n) {
  for (size_t i = 0; i < n; i += 8) {
    if (i + 8 <= n && plain_json(v + i)) continue;
    for (size_t k = i; k < std::min(n, i + 8); ++k) {
      const unsigned char u = static_cast<unsigned char>(v[k]);
      if (u == '\\')
        v[k] = '/';
      else if (u == '"' || u < 0x20 || u == 0x7F)
        v[k] = ' ';
    }
  }
}

std::string json_text(std::string_view value) {
  std::string out(value);
  json_text_in_place(out.data(), out.size());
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
  // The pair is written in place in one step, the value converted as it is
  // copied: an element of a hundred pairs is built without a string of its
  // own per pair.
  if (text_.empty()) text_.reserve(1024);
  const bool opens = text_.empty() && !continued_;
  const bool separated = !text_.empty();
  const size_t n = std::min(value.size(), width);
  const size_t at = text_.size();
  text_.resize(at + (opens || separated) + s.before_key + key.size() + 3 + s.after_colon + 1 + width + 1);
  char* p = text_.data() + at;
  if (separated) *p++ = ',';
  else if (opens) *p++ = '{';
  std::memset(p, ' ', s.before_key);
  p += s.before_key;
  *p++ = '"';
  std::memcpy(p, key.data(), key.size());
  p += key.size();
  *p++ = '"';
  *p++ = ':';
  std::memset(p, ' ', s.after_colon);
  p += s.after_colon;
  *p++ = '"';
  char* v = p;
  if (n != 0) std::memcpy(v, value.data(), n);  // an empty value may have no data at all
  std::memset(v + n, ' ', width - n);
  p += width;
  *p = '"';
  clean_value(values_, v, n, width);
  return *this;
}

JsonShape::JsonShape(Values values, const std::vector<Slot>& slots, char separator)
    : JsonShape(values, slots, separator, {}, {}) {}

JsonShape::JsonShape(Values values, const std::vector<Slot>& slots, char separator, std::string_view before,
                     std::string_view after)
    : values_(values) {
  // Laid out by the element itself, so that every byte around the values is
  // the element's.
  JsonElement e(values);
  slots_.reserve(slots.size());
  for (const Slot& s : slots) {
    e.pair(s.key, std::string_view(), s.width, {.before_key = s.before_key, .after_colon = s.after_colon});
    slots_.push_back({before.size() + e.pairs().size() - 1 - s.width, s.width});
  }
  text_.reserve(before.size() + e.pairs().size() + 2 + after.size());
  text_.append(before).append(e.text(separator)).append(after);
}

void JsonShape::put(std::string& line, size_t i, std::string_view value) const {
  const Place& p = slots_[i];
  char* v = line.data() + p.at;
  const size_t n = std::min(value.size(), p.width);
  if (n != 0) std::memcpy(v, value.data(), n);
  std::memset(v + n, ' ', p.width - n);
  clean_value(values_, v, n, p.width);
}

void JsonShape::fill(std::string& line, const std::string_view* values, size_t count) const {
  line.assign(text_);
  char* base = line.data();
  for (size_t i = 0; i < std::min(count, slots_.size()); ++i) {
    const Place& p = slots_[i];
    char* v = base + p.at;
    const size_t n = std::min(values[i].size(), p.width);
    if (n != 0) std::memcpy(v, values[i].data(), n);  // over the layout's blanks
    if (values_ == Values::Json) clean_value(values_, v, n, p.width);
    else if (values_ == Values::NulAsBlank && n == p.width && ends_in_lone_c3(v, n)) v[n - 1] = ' ';
  }
  // A NUL is a NUL wherever it stands, and the layout holds none: the
  // values' NULs are found in one look over the whole line.
  if (values_ == Values::NulAsBlank) {
    char* end = base + line.size();
    for (char* z = base; (z = static_cast<char*>(std::memchr(z, 0, static_cast<size_t>(end - z)))) != nullptr; ++z)
      *z = ' ';
  }
}

void JsonShape::json_text_in_place(Placed v) { clean_value(Values::Json, v.at, v.size, v.size + 1); }

void JsonShape::blank_bytes(Placed v, std::string_view which) {
  // Values are short and seldom hold such a byte: each eight bytes are
  // looked at as one word, and only a word that holds one byte by byte.
  auto holds = [which](uint64_t w) {
    for (char b : which)
      if (has_byte(w, static_cast<unsigned char>(b))) return true;
    return false;
  };
  auto blank = [which](char* from, char* to) {
    for (char* c = from; c != to; ++c)
      if (which.find(*c) != std::string_view::npos) *c = ' ';
  };
  size_t i = 0;
  for (; i + 8 <= v.size; i += 8)
    if (holds(load8(v.at + i))) blank(v.at + i, v.at + i + 8);
  if (i == v.size) return;
  // The last bytes: the word that ends with them, when the value has one.
  if (v.size >= 8 && !holds(load8(v.at + v.size - 8))) return;
  blank(v.at + i, v.at + v.size);
}

void JsonShape::finish(std::string& line) const {
  char* base = line.data();
  switch (values_) {
    case Values::Json:
      // The slots' blanks are clean, and a value shorter than its slot ends
      // in one: every slot can be cleaned whole.
      for (const Place& p : slots_) clean_value(values_, base + p.at, p.width, p.width);
      break;
    case Values::NulAsBlank: {
      // The layout holds no NUL: the values' NULs are found in one look over
      // the whole line.
      char* end = base + line.size();
      for (char* z = base; (z = static_cast<char*>(std::memchr(z, 0, static_cast<size_t>(end - z)))) != nullptr; ++z)
        *z = ' ';
      // A slot ends in a C3 only where its value filled it.
      for (const Place& p : slots_)
        if (p.width != 0 && static_cast<unsigned char>(base[p.at + p.width - 1]) == 0xC3 &&
            ends_in_lone_c3(base + p.at, p.width))
          base[p.at + p.width - 1] = ' ';
      break;
    }
    case Values::AsStored: break;
  }
}

JsonElement& JsonElement::pair(std::string_view key, const Record& r, const Field& f, Spacing s) {
  return pair(key, r.get(f), f.width, s);
}

namespace {

// The bytes of 64 of the text that are double quotes and commas, one bit
// each (bit k for byte k).
struct Marks {
  uint64_t quotes = 0, commas = 0;
};

Marks marks64(const char* p) {
  Marks m;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), comma = _mm_set1_epi8(',');
  for (int k = 0; k < 4; ++k) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    m.quotes |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, quote)))) << (16 * k);
    m.commas |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, comma)))) << (16 * k);
  }
#else
  for (int k = 0; k < 64; ++k) {
    m.quotes |= static_cast<uint64_t>(p[k] == '"') << k;
    m.commas |= static_cast<uint64_t>(p[k] == ',') << k;
  }
#endif
  return m;
}

// Bit k: whether an odd number of the bits 0 to k are set.
uint64_t prefix_parity(uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

}  // namespace

// The cut of each line is after the last comma outside a string within the
// width.  The text is looked at 64 bytes at a time: the bytes inside a
// string are those after an odd number of quotes (from where the line
// starts inside or outside one), and the last comma outside them is the
// highest bit left of the commas.
std::vector<std::string_view> lines_at_members(std::string_view text, size_t width) {
  std::vector<std::string_view> lines;
  lines.reserve(width == 0 ? 1 : text.size() / width + 2);  // the usual count: lines are cut near the width
  bool in_string = false;  // at the start of the rest
  while (text.size() > width) {
    size_t cut = 0;
    bool in = in_string, in_at_cut = in_string;
    size_t i = 0;
    for (; i + 64 <= width; i += 64) {
      const Marks m = marks64(text.data() + i);
      const uint64_t inside = prefix_parity(m.quotes) ^ (in ? ~0ull : 0ull);
      const uint64_t outside_commas = m.commas & ~inside;
      if (outside_commas != 0) {
        const int last = 63 - __builtin_clzll(outside_commas);
        cut = i + static_cast<size_t>(last) + 1;
        in_at_cut = false;
      }
      in = (inside >> 63) & 1;
    }
    for (; i < width; ++i) {
      if (text[i] == '"') {
        in = !in;
      } else if (text[i] == ',' && !in) {
        cut = i + 1;
        in_at_cut = in;
      }
    }
    if (cut == 0) {
      cut = width;
      in_at_cut = in;
    }
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
    in_string = in_at_cut;
  }
  if (!text.empty()) lines.push_back(text);
  return lines;
}

JsonElement& JsonElement::literal(std::string_view t) {
  text_ += t;
  return *this;
}

std::string one_element_list(std::string_view name, const JsonElement& e) {
  return "{\"" + std::string(name) + "\":[" + e.closed() + "]}";
}

}  // namespace ips
