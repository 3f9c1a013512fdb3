// Moving request values into a record by a table, the one mechanism behind
// every form save: each entry names where a value comes from (a "datosh"
// item or a named form field) and the record field it goes to.  A text field
// takes the value left-aligned, cut or blank-padded; a digit field takes the
// text-to-number value of it, keeping its low-order digits.  Fields the table
// does not name keep what the record holds, so a modify overlays only the
// fields the form covers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/frame.h"

namespace ips {

struct FormEntry {
  const char* source;  // item name or form field name
  Field target;
};

// Items `first`, `first + 1`, ... of the request into `targets`, in order.
void move_items(Record& rec, const Request& req, size_t first, const std::vector<Field>& targets);
// Items named in the table.
void move_named_items(Record& rec, const Request& req, const std::vector<FormEntry>& table);
// Named form fields (each read once through the web interface).
void move_form_fields(Record& rec, Request& req, const std::vector<FormEntry>& table);

// ---- field maps -----------------------------------------------------------
//
// A field map is the whole description of a form: one entry per request
// value, saying which record field it fills and how.  The same map gives the
// request's positional items (map_items), fills a record from "datosh" items
// or from named form fields, and, for a modify, overlays a stored record with
// exactly the fields the map covers.

enum class Take : uint8_t {
  // The characters as they come, cut or blank-padded to `width`, also into a
  // digit field (dates and codes keep what was sent).
  Copy,
  // The text-to-number value of the first `width` characters: the fraction is
  // dropped and the field keeps the low-order digits of the whole part; an
  // unsigned field drops the sign, a signed one keeps it.
  Number,
};

struct MapEntry {
  Field target;             // the record field (or a run of fields) it fills
  uint16_t width = 0;       // characters taken; 0: the target's width
  Take take = Take::Copy;
  const char* source = nullptr;  // item or form field name; nullptr: the target's name

  uint32_t taken() const { return width ? width : target.width; }
  const char* name() const { return source ? source : target.name; }
};
using FieldMap = std::vector<MapEntry>;

inline MapEntry copy(const Field& f, uint16_t width = 0) { return MapEntry{f, width, Take::Copy}; }
inline MapEntry number(const Field& f, uint16_t width = 0) { return MapEntry{f, width, Take::Number}; }

// The request's items: `head` (the frame's and steering items), then one per
// map entry, in map order (number entries as number items).
std::vector<Item> map_items(std::vector<Item> head, const FieldMap& map);
// Puts one value into its field as the entry says.
void put_value(Record& rec, const MapEntry& e, std::string_view value);
// Items `first`, `first + 1`, ... (as split by split_items) into the record,
// one per map entry, in map order (so of two entries on the same bytes the
// later one stays).  Only the `present` items the request carried are placed:
// the fields of the others keep what the record holds (blank or zero in an
// initialised image).
void fill_from_items(Record& rec, const std::vector<std::string>& items, size_t first, const FieldMap& map,
                     size_t present = SIZE_MAX);
// How many "|"-separated items a request buffer carries.
size_t items_present(std::string_view buffer);
void fill_from_items(Record& rec, const Request& req, size_t first, const FieldMap& map);
// Named form fields into the record, fetched one by one in map order.
void fill_from_form(Record& rec, Request& req, const FieldMap& map);
// A modify: every field of the record's layout that an entry covers, wholly
// or in part, is copied from `image` into `stored` (so a field that an item
// fills in part takes the image's empty rest too); everything else of
// `stored`, reserved areas included, stays as it is.  Entry ranges that are
// not inside any layout field are copied as they stand.
void overlay(Record& stored, const Record& image, const FieldMap& map);

}  // namespace ips
