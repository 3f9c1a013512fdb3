// The files the statutory lookups name from their call blocks: the company
// files under the server prefix and the company directory, the shared data
// files under the server prefix alone, and the eight voucher class files
// ("\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT") that each search walks in digit
// order.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines::statutory {

inline NameField company_file(std::string_view server, std::string_view directory, std::string_view relative) {
  return routine_file_name(server, rtrim(directory), relative);
}
inline NameField data_file(std::string_view server, std::string_view relative) {
  return routine_file_name(server, "", relative);
}
inline NameField voucher_class_file(std::string_view server, std::string_view directory, int digit) {
  return company_file(server, directory, std::string("\\CONTROL\\KQ-FACSA-") + char('0' + digit) + ".DAT");
}

}  // namespace ips::routines::statutory
