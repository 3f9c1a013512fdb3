// The tax authority's check digit of a ten-digit NIT (weights 3, 7, 13, 17,
// 19, 23, 29, 37, 41, 43 from the right; remainder mod 11; 0 and 1 stand,
// otherwise 11 minus the remainder), and the one form of a voucher's patient
// identification before the patient is looked up: punctuation and blanks
// dropped, the rest right-aligned in 15 characters, led by zeros when only
// digits and hyphens remain, by blanks otherwise; and the form the repair
// tools give a stored identification (invoice headers, vouchers).
#pragma once

#include <string>
#include <string_view>

namespace ips::routines {

// The NIT is 10 characters; each one counts by the digit rule (low four bits).
int nit_check_digit(std::string_view nit);

// Rewrites a 15-character identification in place (shorter input is padded
// with blanks on the right first).
std::string normalized_patient_id(std::string_view id);

// The repair tools' form of a stored 15-character identification: its
// characters other than blanks and NUL bytes, in their order, right-aligned,
// with "0" in every place in front of them (fifteen "0" for an empty one).
// Letters, signs and zeros already there are kept; applied to its own result
// it gives the same.
std::string zero_filled_patient_id(std::string_view id);

}  // namespace ips::routines
