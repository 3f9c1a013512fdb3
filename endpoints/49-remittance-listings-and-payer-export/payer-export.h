// What the remittance key collector and the payer export share: the names of
// the payer key list and its marker file, the claim that makes a name the
// request's own, and the whole-peso sums of their amounts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/names.h"
#include "frame/work_names.h"
#include "vocabulary/fixed.h"

namespace ips::payer_export {

// temp folder + operator (4) + HHMMSS + the two characters ("NN": the
// remittance's 5th and 6th, "XX" for the marker file) + ".TEM", in 35
// characters.  An operator that fails the checked form refuses the name.
inline NameField key_list_name(std::string_view op, std::string_view hhmmss, std::string_view two) {
  return joined_work_file_name(Request::temp_folder(), {op, hhmmss, two}, ".TEM", 35);
}

// Tries `take` at `hhmmss` and each second after it until it says the names
// of that second are the request's own (a day's seconds at most).
inline void claim_timed_names(std::string_view hhmmss, const std::function<bool(const std::string&)>& take) {
  std::string time(hhmmss);
  for (int tries = 0; tries < 86400 && !take(time); ++tries) time = next_second(time);
}

// The key list's name as the front end posts it back: "/" read as "\", and
// only a name of the collector's form (the temp folder, four name
// characters, six digits, two characters, ".TEM") is taken; any other posted
// name is refused, so the file is answered as missing ("35").
NameField posted_key_list_name(std::string_view posted);

// sum + amount in whole pesos, the fraction dropped toward zero and only the
// low nine digits kept.
inline Decimal whole_sum(const Decimal& sum, const Decimal& amount) { return kept_in(sum + amount, 9, 0); }

}  // namespace ips::payer_export
