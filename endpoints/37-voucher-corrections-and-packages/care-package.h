// care-package-maintenance: the integral-care packages of a company and the
// voucher lines of their invoices, one step per request by the form field
// "paso": 1 the next package number ("novedad" 7) or one package (8); 2 the
// package save: create (7), modify (8), delete (9); 3 the voucher lines of an
// invoice and patient; 4 new quantities and billed values of voucher lines;
// 5 whether a package holds an invoice; 6 every package.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::care_package {

inline constexpr const char* kIdentifier = "care-package-maintenance";

// The form field's first `width` characters when the request carries it;
// blank when it does not.
std::string form_value(Request& req, std::string_view name, size_t width);
// All blanks or all NUL bytes.
bool empty_value(std::string_view s);

// Steps 3 and 4, on the voucher class files.
void invoice_voucher_lines(Request& req);
void voucher_line_rewrite(Request& req);

}  // namespace ips::care_package
