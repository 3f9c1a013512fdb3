#include "frame/form.h"

#include <algorithm>

namespace ips {

void move_items(Record& rec, const Request& req, size_t first, const std::vector<Field>& targets) {
  for (size_t i = 0; i < targets.size(); ++i) rec.set(targets[i], req.item(first + i));
}

void move_named_items(Record& rec, const Request& req, const std::vector<FormEntry>& table) {
  for (const FormEntry& e : table) rec.set(e.target, req.item(e.source));
}

void move_form_fields(Record& rec, Request& req, const std::vector<FormEntry>& table) {
  for (const FormEntry& e : table) rec.set(e.target, req.field(e.source, 1024));
}

}  // namespace ips

namespace ips {

std::vector<Item> map_items(std::vector<Item> head, const FieldMap& map) {
  for (const MapEntry& e : map)
    head.push_back(Item{e.name(), static_cast<uint16_t>(e.taken()), e.take == Take::Number});
  return head;
}

void put_value(Record& rec, const MapEntry& e, std::string_view value) {
  std::string_view v = value.substr(0, std::min<size_t>(value.size(), e.taken()));
  if (e.take == Take::Copy) {
    rec.put(e.target.offset, e.taken(), v);
    return;
  }
  Decimal n = text_to_number(v).rescaled(0);
  if (e.target.kind == Kind::Text) {
    // A number into a text field: its digits, unsigned, at the field's width.
    std::string d(e.target.width, '0');
    move_unsigned(d.data(), d.size(), 0, n);
    rec.put(e.target.offset, e.target.width, d);
    return;
  }
  Field f = e.target;
  f.decimals = 0;
  rec.set(f, n);
}

void fill_from_items(Record& rec, const std::vector<std::string>& items, size_t first, const FieldMap& map,
                     size_t present) {
  for (size_t i = 0; i < map.size(); ++i) {
    size_t at = first + i;
    if (at >= present || at >= items.size()) break;
    put_value(rec, map[i], items[at]);
  }
}

size_t items_present(std::string_view buffer) {
  return static_cast<size_t>(std::count(buffer.begin(), buffer.end(), '|')) + 1;
}

void fill_from_items(Record& rec, const Request& req, size_t first, const FieldMap& map) {
  std::vector<std::string> items;
  for (size_t i = 0; i < first + map.size(); ++i) items.emplace_back(req.item(i));
  fill_from_items(rec, items, first, map, items_present(req.datosh()));
}

void fill_from_form(Record& rec, Request& req, const FieldMap& map) {
  for (const MapEntry& e : map) put_value(rec, e, req.field(e.name(), e.taken()));
}

void overlay(Record& stored, const Record& image, const FieldMap& map) {
  const Layout& layout = stored.layout();
  auto copy_range = [&](uint32_t offset, uint32_t width) { stored.put(offset, width, image.bytes(offset, width)); };
  for (const MapEntry& e : map) {
    uint32_t lo = e.target.offset, hi = e.target.offset + e.taken();
    copy_range(lo, hi - lo);
    for (const Field& f : layout.fields)
      if (f.offset < hi && lo < f.offset + f.width) copy_range(f.offset, f.width);
  }
}

}  // namespace ips
