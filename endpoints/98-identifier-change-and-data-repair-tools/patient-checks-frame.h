// The frame of the patient checks of the identifier change screen: the first
// 100 characters of "datosh", a missing web configuration made on output and
// answered "Vali" / "Falta configurar usuarios"; no company record is read.
#pragma once

#include "frame/builds.h"

namespace ips::patient_checks {

inline constexpr FrameBuild kFrame = frames::current({.buffer = 100,
                                                      .session_equal = true,
                                                      .create = ConfigCreate::WriteOnOutput,
                                                      .missing = missing::vali(missing::kUsers)});

}  // namespace ips::patient_checks
