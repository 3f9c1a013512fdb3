// The names of the consultation purposes 0 to 11 as the appointment lists
// show them.  Purpose 11, the chronic patients, is named by each program in
// its own words, so the caller gives that name.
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

}  // namespace ips
