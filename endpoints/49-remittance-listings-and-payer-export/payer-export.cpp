/*
 * Takes a posted key-list name apart and has the checked name builder join it afresh, so the
 * caller gets either a refused name or one built from its three pieces.
 */
#include "endpoints/49-remittance-listings-and-payer-export/payer-export.h"

#include "frame/frame.h"

namespace ips::payer_export {

NameField posted_key_list_name(std::string_view posted) {
  std::string name(rtrim(posted));
  replace_all(name, '/', '\\');
  const std::string folder = Request::temp_folder();
  // After the folder come 16 characters: 4 + 6 + 2 + 4 for ".TEM".
  const bool ours = name.size() == folder.size() + 16 && name.compare(0, folder.size(), folder) == 0 &&
                    name.compare(name.size() - 4, 4, ".TEM") == 0 &&
                    all_digits(std::string_view(name).substr(folder.size() + 4, 6));
  if (!ours) {
    NameField refused(35);
    refused.refuse();
    return refused;
  }
  const std::string_view tail = std::string_view(name).substr(folder.size());
  return key_list_name(tail.substr(0, 4), tail.substr(4, 6), tail.substr(10, 2));
}

}  // namespace ips::payer_export
