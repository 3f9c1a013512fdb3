// The master-code lookup: one keyed read of a small master file, answered as
// "00" and the record's fields, or "01" and blanks of the same widths.  A
// lookup module is a table:
//
//   const Lookup kCities{.layout = &rec::ARCHIVO_CIUDAD,
//                        .under = Root::Data, .name_width = 100, .code = {"code", 5},
//                        .answer = {{rec::ciudad::NOMBRE}}};
//   const Endpoint kCityCodeLookup = lookup_endpoint("city-code-lookup-legacy", kLookupFrame, kCities,
//                                                    "Looks up a city by its code");
//
// The account editor's lookups vary the table: the key formed from the code
// with its last character made a digit, values of the company record, a
// status placed last with a not-found status of its own, "|" after the last
// field too, or a search of the file's first record in place of the keyed
// read.  A not-found answer never shows a record: its record positions are
// blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/endpoint.h"

namespace ips {

// Where an answer position takes its value from.
enum class Source {
  Record,     // the field of the record read (blank when none was found)
  Company,    // the field of the company record (blank when it has none)
  Blank,      // a position the lookup never fills
  FoundFlag,  // one digit: "1" found, "0" not found
};

struct LookupField {
  Field field;
  bool plain_digits = false;  // a digit field sent unsigned (its last character made a digit)
  Source from = Source::Record;
};

// The answer position forms beside a plain record field.
constexpr LookupField digits_of(Field f) { return {f, true}; }
constexpr LookupField company_value(Field f) { return {f, false, Source::Company}; }
constexpr LookupField unfilled(uint32_t width) { return {text(0, width), false, Source::Blank}; }
constexpr LookupField found_flag() { return {text(0, 1), false, Source::FoundFlag}; }

// The root a file's relative name is under.  PatientFile: the patient file
// that the company record's third-party file name gives (no relative name).
enum class Root { Data, Company, PatientFile };

// How the code becomes the key: unchanged, or with its last character made a
// digit (low four bits kept, high four bits 3: a blank becomes "0").
enum class KeyForm { AsGiven, LastDigit };

// Where the status stands in the answer record.
enum class StatusAt { First, Last };

struct Lookup {
  const Layout* layout;
  // The file's name under its root; none: the layout's declared name.
  const char* file = nullptr;
  Root under = Root::Data;
  size_t name_width = 100;    // the name field's width (70 or 100)
  Item code;                  // the code item: its width, and whether it is a number
  std::vector<LookupField> answer;
  KeyForm key = KeyForm::AsGiven;
  // Set: the file's first record is read (none: a blank area) and this says
  // whether it answers the code; unset: the code is read by the prime key.
  bool (*first_record_matches)(const Record& record, std::string_view code) = nullptr;
  StatusAt status_at = StatusAt::First;
  std::string_view not_found = "01";
  bool bar_after_last = false;  // "|" after the last field too
  // The name is built from "\\" and the server-and-share item with every "/"
  // turned into "\" (not only the first), whatever the build's roots.
  bool every_slash = false;
  // The items of "datosh"; empty: lookup_items(code).
  std::vector<Item> items = {};
};

// The items of every master-code lookup: session key | company | month | code | piece.
std::vector<Item> lookup_items(const Item& code);
// The items of the account editor's lookups: session key | company | path
// piece | code | an unused item of `unused_width`.
std::vector<Item> account_lookup_items(const Item& code, uint16_t unused_width);

// The lookups' builds: 100 characters of "datosh", the current frame; the
// older builds deployed under the "-legacy" names run the 2020 frame, some
// of them with the current frame's message record.
inline constexpr FrameBuild kLookupFrame = frames::current({.buffer = 100});
inline constexpr FrameBuild kLookupFrame2020 = frames::of_2020({.buffer = 100});
inline constexpr FrameBuild kLookupFrame2020LongMessage = frames::of_2020_long_message({.buffer = 100});

// The key that `lookup` reads for the code item `code`.
std::string lookup_key(const Lookup& lookup, std::string_view code);
// Reads the code item in `lookup`'s file and answers.
void run_lookup(Request& req, const Lookup& lookup);
// The endpoint of a lookup module.  `lookup` must outlive the module (a
// constant of its source).
Endpoint lookup_endpoint(const char* identifier, const FrameBuild& frame, const Lookup& lookup,
                         std::string_view summary);

}  // namespace ips
