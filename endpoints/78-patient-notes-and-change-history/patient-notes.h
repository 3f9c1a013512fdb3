// The note a patient record keeps: its date, five observation lines of 80
// characters and the operator who wrote it.
#pragma once

#include "records/archivo-pacientes.h"

namespace ips::patient_notes {

namespace p = rec::pacientes;

inline constexpr int kLines = 5;
inline constexpr uint32_t kLineWidth = 80;
// Observation line n (1 to 5) of the note.
constexpr Field line(int n) {
  return text(p::OBSERV_NOTA_PAC2.offset + kLineWidth * static_cast<uint32_t>(n - 1), kLineWidth, "observ_nota_pac2");
}

}  // namespace ips::patient_notes
