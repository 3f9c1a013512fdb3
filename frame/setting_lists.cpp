#include "frame/setting_lists.h"

#include "frame/frame.h"

namespace ips {

namespace {
template <class F>
bool any_entry(const settings::List& list, F matches) {
  for (const std::string& entry : list.entries())
    if (!entry.empty() && matches(entry)) return true;
  return false;
}

bool listed_code_in(const settings::List& list, std::string_view code) {
  if (is_blank(code)) return false;
  return any_entry(list, [&](std::string_view e) { return e.size() <= code.size() && fit(e, code.size()) == code; });
}
}  // namespace

bool listed_code(std::string_view list, std::string_view code) { return listed_code_in(settings::List(list), code); }

bool listed_number(std::string_view list, const Decimal& number) {
  return any_entry(settings::List(list), [&](std::string_view e) { return all_digits(e) && text_to_number(e) == number; });
}

bool privileged_operator(const Request& req, std::string_view op) {
  std::string code = fit(op, 4);
  if (is_blank(code) || code != fit(req.operator_code(), 4)) return false;
  return listed_code_in(*settings::list("privileged-operators"), code);
}

}  // namespace ips
