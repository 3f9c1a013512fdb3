// The note a patient record keeps: its date, five observation lines of 80
// characters and the operator who wrote it.
#pragma once

#include "frame/builds.h"
#include "records/archivo-pacientes.h"

namespace ips::patient_notes {

namespace p = rec::pacientes;

inline constexpr int kLines = 5;
inline constexpr uint32_t kLineWidth = 80;
// Observation line n (1 to 5) of the note.
constexpr Field line(int n) {
  return text(p::OBSERV_NOTA_PAC2.offset + kLineWidth * static_cast<uint32_t>(n - 1), kLineWidth, "observ_nota_pac2");
}

// The frame of the screens that read or write a patient's note: a missing
// web configuration is made on update and answered "KQ-2" / "Validacion
// usuario" (after creating it "Falta configurar usuario") with the
// endpoint's identifier.
inline constexpr FrameBuild kFrame = frames::current({.session_equal = true,
                                                      .create = ConfigCreate::WriteOnUpdate,
                                                      .missing = {"KQ-2", "", "Validacion usuario", missing::kUser},
                                                      .company_record = true});

}  // namespace ips::patient_notes
