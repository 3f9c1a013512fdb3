/*
 * Holds a fixed-length record as one string of bytes and reads or writes its fields by the offset,
 * width and kind the layout gives them. Text goes in through move_text, and numbers pass through
 * Decimal and the zoned moves. The layout is kept by address, so it must outlive the record. Views
 * handed out by bytes, get and key point into the record's own buffer, so copy them before
 * changing the record.
 */
#include "vocabulary/record.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ips {

Record::Record(const Layout& layout) : layout_(&layout), bytes_(layout.length, ' ') {}

// Clipped to the record: in 10 bytes, offset 8 with width 5 gives 2 bytes, and an offset of 10
// gives an empty view.
std::string_view Record::bytes(uint32_t offset, uint32_t width) const {
  if (offset >= bytes_.size()) return {};
  return std::string_view(bytes_).substr(offset, std::min<size_t>(width, bytes_.size() - offset));
}

void Record::clear() { std::fill(bytes_.begin(), bytes_.end(), ' '); }

void Record::initialize() {
  clear();
  // The zero of a signed field depends on its kind and width only: made once
  // per width in this call and copied, not moved field by field (a voucher
  // has hundreds of them).
  struct Zero {
    Kind kind;
    uint32_t width;
    std::string bytes;
  };
  std::vector<Zero> zeros;
  for (const Field& f : layout_->fields) {
    // Already blank from clear; blanking again here would wipe the zeros of a numeric field
    // sharing these bytes.
    if (f.kind == Kind::Text) continue;
    if (f.offset + f.width > bytes_.size()) continue;
    char* dst = bytes_.data() + f.offset;
    if (f.kind == Kind::Unsigned) {
      std::memset(dst, '0', f.width);  // the zero of unsigned digits
      continue;
    }
    auto z = std::find_if(zeros.begin(), zeros.end(), [&](const Zero& x) { return x.kind == f.kind && x.width == f.width; });
    if (z == zeros.end()) {
      set(f, Decimal(0, f.decimals));
      zeros.push_back({f.kind, f.width, std::string(dst, f.width)});
    } else {
      std::memcpy(dst, z->bytes.data(), f.width);
    }
  }
}

// Both ends are inclusive: a field at offset 4 of width 3 lies inside 4..6. A field partly outside
// the range is left alone, and one byte shared with a kept stretch saves the whole field.
void Record::initialize(uint32_t first, uint32_t last, std::initializer_list<Stretch> kept) {
  auto inside = [](const Field& f, uint32_t a, uint32_t b) { return f.offset >= a && f.offset + f.width <= b + 1; };
  auto overlaps = [](const Field& f, const Stretch& k) {
    return f.offset <= k.last && f.offset + f.width > k.first;
  };
  for (const Field& f : layout_->fields) {
    if (!inside(f, first, last)) continue;
    bool keep = false;
    for (const Stretch& k : kept) keep = keep || overlaps(f, k);
    if (keep) continue;
    if (f.kind == Kind::Text)
      put(f, "");
    else
      set(f, Decimal(0, f.decimals));
  }
}

void Record::assign(std::string_view raw) { move_text(bytes_.data(), bytes_.size(), raw); }

// Only bytes change places; each record keeps its layout and length, so the shorter one loses the
// other's tail and the longer is blank-padded.
void Record::swap(Record& other) {
  if (other.bytes_.size() != bytes_.size()) {
    // Records of two lengths: the copy of assign, both ways.
    std::string mine = bytes_;
    assign(other.bytes_);
    other.assign(mine);
    return;
  }
  bytes_.swap(other.bytes_);
}

std::string_view Record::get(const Field& f) const { return bytes(f.offset, f.width); }

Decimal Record::num(const Field& f) const {
  std::string_view b = get(f);
  if (f.kind == Kind::Signed || f.kind == Kind::MinusSigned) return read_signed(b.data(), b.size(), f.decimals);
  return read_unsigned(b.data(), b.size(), f.decimals);
}

void Record::set(const Field& f, std::string_view value) {
  if (f.kind == Kind::Text) {
    put(f, value);
    return;
  }
  Decimal v = text_to_number(value);
  set(f, v);
}

void Record::set(const Field& f, const Decimal& value) {
  if (f.offset + f.width > bytes_.size()) return;
  char* dst = bytes_.data() + f.offset;
  switch (f.kind) {
    case Kind::Signed: move_signed(dst, f.width, f.decimals, value); break;
    case Kind::MinusSigned:
      // The sign is tested after cutting to the field: -0.004 with two decimals is kept as zero
      // and must be stored as plain digits, without a minus zone.
      if (kept_in(value, f.width, f.decimals).negative())
        move_signed(dst, f.width, f.decimals, value);
      else
        move_unsigned(dst, f.width, f.decimals, value);
      break;
    case Kind::Unsigned: move_unsigned(dst, f.width, f.decimals, value); break;
    // A number in a text field becomes zero-padded digits without sign or point: -7 at width 3
    // with no decimals gives "007".
    case Kind::Text: {
      std::string d(f.width, '0');
      move_unsigned(d.data(), f.width, f.decimals, value);
      std::copy(d.begin(), d.end(), dst);
      break;
    }
  }
}

void Record::put(const Field& f, std::string_view raw) { put(f.offset, f.width, raw); }

void Record::put(uint32_t offset, uint32_t width, std::string_view raw) {
  if (offset >= bytes_.size()) return;
  // Unlike set with a number, which skips a field that does not fit in the record, this writes the
  // part that does.
  width = std::min<uint32_t>(width, static_cast<uint32_t>(bytes_.size() - offset));
  move_text(bytes_.data() + offset, width, raw);
}

std::string_view Record::key(int k) const {
  const auto& ks = layout_->keys.at(static_cast<size_t>(k));
  return bytes(ks.offset, ks.length);
}

}  // namespace ips
