// What the appointment reports share: the follow-up appointments (a control
// consultation procedure of the setting control-consultation-codes, or an
// observation whose first fifteen characters, in capitals, are one of the
// follow-up words followed by blanks).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/common/setting_list.h"
#include "vocabulary/fixed.h"

namespace ips::follow_up {

// A procedure (the appointment's 12 characters, or the report row's 11) that
// is a control consultation: one of the codes followed by blanks.
inline bool control_procedure(std::string_view procedure) {
  for (const std::string& code : settings::list("control-consultation-codes")->filled())
    if (fit(code, procedure.size()) == procedure) return true;
  return false;
}

// The first fifteen characters of an observation are `word` and blanks.
inline bool observation_is(std::string_view observation15, std::string_view word) {
  return fit(word, 15) == fit(observation15, 15);
}
inline bool observation_is_one_of(std::string_view observation15, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (observation_is(observation15, w)) return true;
  return false;
}

// The observation with its letters "a" to "z" in capitals.
inline std::string capitals(std::string_view text) { return upper_ascii(text); }

}  // namespace ips::follow_up
