// The master-code lookup: one keyed read of a small master file, answered as
// "00" and the record's fields, or "01" and blanks of the same widths.
#pragma once

#include <vector>

#include "frame/frame.h"

namespace ips {

struct LookupField {
  Field field;
  bool plain_digits = false;  // a digit field sent unsigned (its sign dropped)
};

struct Lookup {
  const Layout* layout;
  const char* relative;       // the file's name under its root
  bool company_root;          // under the company root (else the data root)
  size_t name_width;          // the name field's width (70 or 100)
  std::vector<LookupField> answer;
};

// The items of every lookup: session key | company | month | code | piece.
std::vector<Item> lookup_items(uint16_t code_width, bool number);
// The lookup's frame builds: the current one and the older one deployed
// under the "-legacy" name.
FrameBuild lookup_frame(bool legacy, bool long_message = false);
// Reads the code (item 3) in `lookup`'s file and answers.
void run_lookup(Request& req, const Lookup& lookup);
// The endpoint of a lookup module: its identifier, its code item and which
// build it is.  `lookup` must outlive the module (a constant of its source).
Endpoint lookup_endpoint(const char* identifier, const Lookup& lookup, uint16_t code_width, bool number,
                         bool legacy, bool long_message = false);

// True in the module built as the older build (the -legacy deliverable).
#ifdef IPS_LEGACY
inline constexpr bool kLegacyBuild = true;
#else
inline constexpr bool kLegacyBuild = false;
#endif

}  // namespace ips
