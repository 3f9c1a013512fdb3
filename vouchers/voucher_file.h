// The file of a service voucher.  A company keeps its vouchers in one file
// per voucher class, the third character of the voucher key: the company
// root, "\CONTROL\", a prefix, the class digit and ".DAT".  The class digit
// is the character's low four bits under the digit zone (a digit stays
// itself, a blank gives 0, "A" gives 1).  The prefix follows a file type:
// "B" the external vouchers ("KQ-FACEX-"), "C" "KQ-FACCO-", "R" the risk
// contracts' vouchers ("KQ-FACRI-"), anything else the service vouchers
// ("KQ-FACSA-").
//
//   File facturas(req, rec::FACTURA_SERVICIOS, voucher_file_name(req, key));
#pragma once

#include <string_view>
#include <vector>

#include "frame/names.h"

namespace ips {

class Request;

// The class digit of a voucher key (its third character; "0" when the key is
// shorter).
char voucher_class_digit(std::string_view voucher_key);
// "\CONTROL\KQ-FACSA-4.DAT" for a class-4 key (type "A").
std::string voucher_file_relative(std::string_view voucher_key, char file_type = 'A');
// The voucher file's full name under the request's company root, in a
// 100-character field.  The class digit passes the checked name builder: a
// key whose third character gives no name piece (":") names a file that is
// answered as missing.
NameField voucher_file_name(const Request& req, std::string_view voucher_key, char file_type = 'A');
// The same by the class digit itself ('0' to '7'): the files a search over
// every class of voucher walks.
std::string voucher_class_relative(char class_digit, char file_type = 'A');
NameField voucher_class_file_name(const Request& req, char class_digit, char file_type = 'A');
// The class files of every voucher class, "0" to "7" in that order: the
// files that a change of every voucher of a professional or of a patient
// walks one after the other.
std::vector<NameField> voucher_class_file_names(const Request& req, char file_type = 'A');
// The company's single voucher file of the path table ("\CONTROL\KQ-FACSA.DAT"),
// which some programs keep using beside the class files.
NameField single_voucher_file_name(const Request& req);
// Every file that holds vouchers of the company: the single file of the
// path table, then the class files of every voucher class, where the
// voucher save keeps them; the files that a change of every voucher of a
// patient walks.
std::vector<NameField> all_voucher_file_names(const Request& req);

}  // namespace ips
