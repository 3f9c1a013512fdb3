/*
 * The error texts are set before the open because a failing open already answers with them; a
 * missing key is no failure.
 */
#include "frame/code_check.h"

namespace ips {

std::optional<Record> checked_record(Request& req, const Layout& layout, const NameField& name, std::string_view key) {
  File file(req, layout, name);
  file.error_text = req.identifier();
  file.error_detail = file.name.field();
  file.open_input();
  std::optional<Record> found;
  if (file.read_by_key(key)) found = file.rec;
  file.close();
  return found;
}

}  // namespace ips
