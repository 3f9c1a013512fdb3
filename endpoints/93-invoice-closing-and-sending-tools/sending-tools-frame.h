// The frame of the invoice sending tools: a missing web configuration is made
// on output and answered "KQ-2" / "Falta configurar usuarios", and the web
// configuration's user item is not tested.
#pragma once

#include "frame/builds.h"

namespace ips::sending_tools {

constexpr FrameBuild frame() {
  FrameBuild b = frames::current({.session_equal = true,
                                  .create = ConfigCreate::WriteOnOutput,
                                  .missing = missing::kq2(missing::kUsers),
                                  .company_record = true});
  b.config_test = false;
  return b;
}

}  // namespace ips::sending_tools
