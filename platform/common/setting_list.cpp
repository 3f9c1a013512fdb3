/*
 * Cuts a setting's text at its separator into trimmed entries and shares each parsed list among
 * its callers. list() fetches the current text through get() on each call and parses again only
 * when it differs from the text kept for that name. A changed setting puts a new List in the map
 * rather than altering the old one, so a caller still holding the earlier pointer keeps reading
 * unchanged entries.
 */
#include "platform/common/setting_list.h"

#include <map>
#include <mutex>

#include "platform/common/settings.h"

namespace ips::settings {

namespace {

std::string_view without_blanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

List::List(std::string_view text, char separator) {
  if (text.empty()) return;
  size_t at = 0;
  for (;;) {
    size_t end = text.find(separator, at);
    if (end == std::string_view::npos) end = text.size();
    entries_.emplace_back(without_blanks(text.substr(at, end - at)));
    // A text that ends in the separator still gives its last, empty entry: for "a," the second
    // pass starts at 2, the size, and adds "".
    if (end == text.size()) break;
    at = end + 1;
  }
}

std::vector<std::string> List::filled() const {
  std::vector<std::string> out;
  for (const std::string& e : entries_)
    if (!e.empty()) out.push_back(e);
  return out;
}

std::string List::entry(size_t n) const { return n >= 1 && n <= entries_.size() ? entries_[n - 1] : std::string(); }

bool List::contains(std::string_view value) const {
  if (value.empty()) return false;
  for (const std::string& e : entries_)
    if (e == value) return true;
  return false;
}

std::shared_ptr<const List> list(std::string_view name) {
  struct Read {
    std::string text;
    std::shared_ptr<const List> list;
  };
  static std::mutex mutex;
  static std::map<std::string, Read, std::less<>> read;
  std::string text = get(name);
  std::lock_guard<std::mutex> lock(mutex);
  auto it = read.find(name);
  if (it != read.end() && it->second.text == text) return it->second.list;
  auto parsed = std::make_shared<const List>(text);
  read.insert_or_assign(std::string(name), Read{std::move(text), parsed});
  return parsed;
}

}  // namespace ips::settings
