#include "frame/setting_lists.h"

#include "frame/frame.h"

namespace ips {

namespace {
template <class F>
bool any_entry(std::string_view list, F matches) {
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    std::string_view entry = trim(list.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    if (!entry.empty() && matches(entry)) return true;
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return false;
}
}  // namespace

bool listed_code(std::string_view list, std::string_view code) {
  if (is_blank(code)) return false;
  return any_entry(list, [&](std::string_view e) { return e.size() <= code.size() && fit(e, code.size()) == code; });
}

bool listed_number(std::string_view list, const Decimal& number) {
  return any_entry(list, [&](std::string_view e) { return all_digits(e) && text_to_number(e) == number; });
}

bool privileged_operator(const Request& req, std::string_view op) {
  std::string code = fit(op, 4);
  if (is_blank(code) || code != fit(req.operator_code(), 4)) return false;
  return listed_code(Request::setting("privileged-operators", ""), code);
}

}  // namespace ips
