/*
 * Builds the names of voucher files from a prefix chosen by file type and a class digit, either as
 * relative paths or under the request's company root. The functions taking a voucher key do the
 * composing; those taking a class digit wrap it in a small key and call them. The lists are built
 * on the class versions, so the digit rule stays in one place.
 */
#include "vouchers/voucher_file.h"

#include <string>

#include "vocabulary/fixed.h"
#include "frame/frame.h"
#include "frame/paths.h"

namespace ips {

namespace {
const char* prefix_of(char file_type) {
  switch (file_type) {
    case 'B':
      return "KQ-FACEX-";
    case 'C':
      return "KQ-FACCO-";
    case 'R':
      return "KQ-FACRI-";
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

std::string voucher_class_relative(char class_digit, char file_type) {
  // Two blanks make the digit the third character, where voucher_class_digit looks: "4" becomes a
  // three-character key of class 4.
  return voucher_file_relative(std::string("  ") + class_digit, file_type);
}

NameField voucher_class_file_name(const Request& req, char class_digit, char file_type) {
  return voucher_file_name(req, std::string("  ") + class_digit, file_type);
}

std::vector<NameField> voucher_class_file_names(const Request& req, char file_type) {
  std::vector<NameField> names;
  for (char digit = '0'; digit <= '7'; ++digit) names.push_back(voucher_class_file_name(req, digit, file_type));
  return names;
}

NameField single_voucher_file_name(const Request& req) { return path_of(req, "FACTURA-SERVICIOS"); }

std::vector<NameField> all_voucher_file_names(const Request& req) {
  // Gives nine names, the single file first. The class files are those of the default type "A", so
  // files under the other prefixes are not in the list.
  std::vector<NameField> names{single_voucher_file_name(req)};
  for (NameField& n : voucher_class_file_names(req)) names.push_back(std::move(n));
  return names;
}

}  // namespace ips
