// The tax authority's check digit of a NIT and the patient identification form.

#include "routines/words/nit-check-digit.h"

#include <algorithm>
#include <cstring>

namespace ips::routines {

// Three independent, stateless text rules: a weighted sum modulo 11, and two right-to-left copies
// that pack an identification against the right edge of 15 characters.
int nit_check_digit(std::string_view nit) {
  static constexpr int kWeights[10] = {43, 41, 37, 29, 23, 19, 17, 13, 7, 3};
  int sum = 0;
  for (size_t i = 0; i < 10; ++i) {
    // Blanks and missing places count as 0, but missing ones are on the right, so a shorter NIT
    // needs leading zeros to meet its weights.
    int d = i < nit.size() ? (nit[i] & 0x0F) : 0;
    sum += d * kWeights[i];
  }
  int r = sum % 11;
  // Remainders 0 and 1 would otherwise give 11 and 10, not one digit; "0800130907" sums to 546,
  // leaves 7 and gives 4.
  return r <= 1 ? r : 11 - r;
}

std::string normalized_patient_id(std::string_view id) {
  static constexpr char kDropped[] = "+*/!#?&()=^,.:;@";
  std::string in(id.substr(0, 15));
  in.resize(15, ' ');
  std::string out(15, ' ');
  bool other = false;
  int w = 14;
  for (int r = 14; r >= 0; --r) {
    char c = in[r];
    // The length leaves out the list's closing NUL, so a NUL byte in the input is kept and counts
    // as other.
    if (c == ' ' || std::memchr(kDropped, c, sizeof kDropped - 1) != nullptr) continue;
    if (!((c >= '0' && c <= '9') || c == '-')) other = true;
    out[w--] = c;
  }
  // An identification with nothing left also comes here and becomes fifteen zeros.
  if (!other)
    for (char& c : out)
      if (c == ' ') c = '0';
  return out;
}

std::string zero_filled_patient_id(std::string_view id) {
  std::string out(15, '0');
  size_t w = 15;
  // Testing before the decrement ends the unsigned count at 0; characters past the fifteenth are
  // ignored.
  for (size_t r = std::min<size_t>(id.size(), 15); r-- > 0;) {
    char c = id[r];
    if (c != ' ' && c != '\0') out[--w] = c;
  }
  return out;
}

}  // namespace ips::routines
