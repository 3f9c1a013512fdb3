// The names of the consultation purposes 0 to 11 as the appointment lists
// show them.  Purpose 11, the chronic patients, is named by each program in
// its own words, so the caller gives that name.  And the names of a
// patient's regime, whose displaced regimes each program also writes in its
// own words.
#pragma once

#include <string_view>

namespace ips {

inline std::string_view purpose_label(long long code, std::string_view chronic) {
  static constexpr const char* kLabels[] = {"",
                                            "ATENCION PARTO",
                                            "ATENCION REC.NACID",
                                            "ATENC.PLANIF.FAMIL",
                                            "DET.ALT CRECIM <10",
                                            "DET.ALT.DESA.JOVEN",
                                            "DET.ALT.EMBARAZO",
                                            "DET.ALT. ADULTO",
                                            "DET.ALT.AGUD.VISUA",
                                            "DET.ENFERM.PROFES.",
                                            "NO APLICA"};
  if (code == 11) return chronic;
  return code >= 0 && code <= 10 ? kLabels[code] : "";
}

// The words of the displaced regimes D, E and F, and of a code outside the
// table.
struct RegimeWords {
  std::string_view displaced_contributive, displaced_subsidised, displaced_linked;
  std::string_view other;
};
inline constexpr RegimeWords kRegimeWordsSpaced{"DESPLAZ CONT", "DESPLAZ SUBS", "DESPLAZ VINC", "SIN DETERMIN"};
inline constexpr RegimeWords kRegimeWordsDotted{"DESPLAZ.CONT", "DESPLAZ.SUBS", "DESPLAZ.VINC", ""};

inline std::string_view regime_label(char c, const RegimeWords& words) {
  switch (c) {
    case 'C': return "CONTRIBUTIVO";
    case 'S': return "SUBSIDIADO";
    case 'V': return "VINCULADO";
    case 'P': return "PARTICULAR";
    case 'O': return "OTRO TIPO";
    case 'D': return words.displaced_contributive;
    case 'E': return words.displaced_subsidised;
    case 'F': return words.displaced_linked;
    default: return words.other;
  }
}

}  // namespace ips
