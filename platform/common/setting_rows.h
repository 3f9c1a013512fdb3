// Settings whose value is rows of a tax number and named items: a company's
// adjustments, one row per company.  The declaration gives the items' forms
// (settings.h, kinds::rows); a value not of them stops the start, naming the
// item.  The rows are read through settings::rows(name), parsed once per
// value; this file is the parser and the form's words.
//
//   900999011,lead=HS,convert=A1P1T1;900999013,variant=11001:V1:PZ
//
// Rows are separated by ";", items by ","; the first item of a row is its
// tax number, every other item NAME=VALUE.  Blanks around a row or an item
// do not count; an empty row or item is none.  The form of an item lists its
// parts, separated by ":" (a value of one part is taken whole):
//   N       up to N characters
//   pairs   an even number of characters
//   S|N     one of the words listed
// so "lead=2 variant=5:2:pairs check-digit=S|N" allows lead=XY,
// variant=11001:V1:PZ and check-digit=S.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ips::settings {

struct RowItem {
  std::string name;
  std::vector<std::string> parts;  // the value's parts, in order
};

struct Row {
  std::string number;  // the row's tax number, digits
  std::vector<RowItem> items;
};

using Rows = std::vector<Row>;

// Parses `value` by the item forms `spec`.  False with *why (when given)
// naming the first row or item not of its form.
bool parse_rows(std::string_view spec, std::string_view value, Rows* rows, std::string* why);

// The item forms in words, for the settings reference.
std::string rows_form(std::string_view spec);

}  // namespace ips::settings
