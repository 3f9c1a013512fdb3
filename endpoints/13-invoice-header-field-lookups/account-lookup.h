// The frames of the account editor's lookups: all of "datosh", the fixed web
// data folder, a missing web configuration file made with its initialised
// record and answered "Vali" / "Falta configurar usuarios" / "Kq" (as is a
// blank user item), and the company record read, so that a company folder
// without one is answered "35" although most lookups take nothing from it.
#pragma once

#include "frame/lookup.h"

namespace ips::account_lookup {

inline constexpr FrameOptions kOptions{.create = ConfigCreate::WriteOnOutput,
                                       .missing = missing::vali(missing::kUsers),
                                       .company_record = true};
inline constexpr FrameBuild kFrame = frames::current(kOptions);

// The same without the company record.
constexpr FrameBuild without_company_record() {
  FrameOptions o = kOptions;
  o.company_record = false;
  return frames::current(o);
}
inline constexpr FrameBuild kFrameNoCompany = without_company_record();

}  // namespace ips::account_lookup
