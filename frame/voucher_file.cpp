#include "frame/voucher_file.h"

#include <string>

#include "frame/fixed.h"
#include "frame/frame.h"

namespace ips {

namespace {
const char* prefix_of(char file_type) {
  switch (file_type) {
    case 'B':
      return "KQ-FACEX-";
    case 'C':
      return "KQ-FACCO-";
    default:
      return "KQ-FACSA-";
  }
}
}  // namespace

char voucher_class_digit(std::string_view voucher_key) {
  return voucher_key.size() < 3 ? '0' : as_digit(voucher_key[2]);
}

std::string voucher_file_relative(std::string_view voucher_key, char file_type) {
  return std::string("\\CONTROL\\") + prefix_of(file_type) + voucher_class_digit(voucher_key) + ".DAT";
}

NameField voucher_file_name(const Request& req, std::string_view voucher_key, char file_type) {
  NameField n = req.company_name(std::string("\\CONTROL\\") + prefix_of(file_type));
  n.append_item(std::string(1, voucher_class_digit(voucher_key)) + ".DAT");
  return n;
}

}  // namespace ips
