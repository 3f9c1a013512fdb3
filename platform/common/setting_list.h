// Settings that list entries separated by "," (codes, tax numbers, rows of a
// small table): the one reading of such a list.  Each entry stands without
// the blanks around it; an empty entry keeps its place, since some lists
// count their entries by position ("share-rule-clients": the fifth entry is
// the fifth client); an empty text lists no entry at all.
//
//   for (const std::string& site : settings::list("rips-site-codes")->filled()) ...
//   if (settings::list("privileged-operators")->contains(code)) ...
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ips::settings {

class List {
 public:
  List() = default;
  explicit List(std::string_view text, char separator = ',');

  // Every entry in order, empty ones included.
  const std::vector<std::string>& entries() const { return entries_; }
  // The entries that are not empty, in order.
  std::vector<std::string> filled() const;
  // The nth entry, counted from 1; "" beyond the last.
  std::string entry(size_t n) const;
  // True when `value` is one of the entries and not empty.
  bool contains(std::string_view value) const;

 private:
  std::vector<std::string> entries_;
};

// The list that the setting `name` holds now (get(name)), read once for each
// value the setting takes, not at every request.
std::shared_ptr<const List> list(std::string_view name);

}  // namespace ips::settings
