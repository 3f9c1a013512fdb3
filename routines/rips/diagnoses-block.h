// The reading and setting of what the diagnosis routines' call blocks hold
// alike: the return code and message, the three diagnoses (principal and two
// related, 4 characters each) and the diagnosis type (1).  A block takes
// them by deriving from DiagnosesFields<itself>; its own fields and their
// order stay its own, and the base adds nothing to its layout.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"

namespace ips::routines {

template <class Block>
struct DiagnosesFields {
  void set_diagnoses(std::string_view d1, std::string_view d2, std::string_view d3, std::string_view t) {
    Block& b = static_cast<Block&>(*this);
    move_text(b.diagnoses[0], 4, d1);
    move_text(b.diagnoses[1], 4, d2);
    move_text(b.diagnoses[2], 4, d3);
    move_text(b.type, 1, t);
  }
  std::string return_code() const { return std::string(self().code, 2); }
  std::string message_text() const { return std::string(self().message, sizeof self().message); }
  std::string diagnosis(int i) const { return std::string(self().diagnoses[i], 4); }
  std::string diagnosis_type() const { return std::string(self().type, 1); }

 private:
  const Block& self() const { return static_cast<const Block&>(*this); }
};

}  // namespace ips::routines
