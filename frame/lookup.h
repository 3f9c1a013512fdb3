// The master-code lookup: one keyed read of a small master file, answered as
// "00" and the record's fields, or "01" and blanks of the same widths.  A
// lookup module is a table:
//
//   const Lookup kCities{.layout = &rec::ARCHIVO_CIUDAD, .file = "PROG\\DATOS\\KQ-ARCHCIUD.DAT",
//                        .under = Root::Data, .name_width = 100, .code = {"code", 5},
//                        .answer = {{rec::ciudad::NOMBRE}}};
//   const Endpoint kCityCodeLookup = lookup_endpoint("city-code-lookup-legacy", kLookupFrame, kCities);
#pragma once

#include <vector>

#include "frame/endpoint.h"

namespace ips {

struct LookupField {
  Field field;
  bool plain_digits = false;  // a digit field sent unsigned (its sign dropped)
};

// The root a file's relative name is under.
enum class Root { Data, Company };

struct Lookup {
  const Layout* layout;
  const char* file;           // the file's name under its root
  Root under = Root::Data;
  size_t name_width = 100;    // the name field's width (70 or 100)
  Item code;                  // the code item: its width, and whether it is a number
  std::vector<LookupField> answer;
};

// The items of every lookup: session key | company | month | code | piece.
std::vector<Item> lookup_items(const Item& code);

// The lookups' builds: 100 characters of "datosh", the current frame; the
// older builds deployed under the "-legacy" names run the 2020 frame, some
// of them with the current frame's message record.
inline constexpr FrameBuild kLookupFrame = frames::current({.buffer = 100});
inline constexpr FrameBuild kLookupFrame2020 = frames::of_2020({.buffer = 100});
inline constexpr FrameBuild kLookupFrame2020LongMessage = frames::of_2020_long_message({.buffer = 100});

// Reads the code item in `lookup`'s file and answers.
void run_lookup(Request& req, const Lookup& lookup);
// The endpoint of a lookup module.  `lookup` must outlive the module (a
// constant of its source).
Endpoint lookup_endpoint(const char* identifier, const FrameBuild& frame, const Lookup& lookup);

}  // namespace ips
