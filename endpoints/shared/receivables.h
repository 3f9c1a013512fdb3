// What the receivables agings, the collections and objection reports and the
// receivables reports share: the 360-day count, two-digit codes read as
// numbers, the tax-number settings, the customer-group renumbering by the
// company's grouping option, and the work files of the request's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "vocabulary/fixed.h"

namespace ips::receivables {

// A date's day number in the 360-day count: year x 360 + month x 30 + day
// (each digit read by its low four bits, so blanks count as zeros).
long long day_number(std::string_view yyyymmdd);
// Two digit characters as a number (blanks count as zeros).
int two_digits(std::string_view s);

// A tax number or identification setting: its number, none when empty.
std::optional<Decimal> number_setting(std::string_view name);
// True when the setting holds a number equal to `v` (an empty one matches nothing).
inline bool same(const std::optional<Decimal>& setting, const Decimal& v) { return setting && *setting == v; }

// The customer groups as the entity types of grouping option 3: 03 to 20,
// 04 to 21, 05 to 70, 55 to 05, the multiples of five from 10 to 50 kept,
// every other group 25.
int entity_type_group(int code);
// The group renumbering by grouping option: option 3 into the entity types,
// options 4 and 6 into the receivable subaccounts (21 to 27 as 01 to 07, 28
// as 15, 29 to 37 as 09 to 17, 38 and 39 as 11, every other group 90); any
// other option keeps the group.
int recoded_group(char option, int code);

// The name of a work file of the request's own in the temporary folder:
// `stem` with the operator item ("operator-code", through the checked form)
// and the time filled in, then a part that no other request's name has.
NameField work_file_name(Request& req, std::string_view stem = "AAAAT1T1T1");
// A work file made anew, empty, and opened for update.
void open_empty(File& f);

}  // namespace ips::receivables
