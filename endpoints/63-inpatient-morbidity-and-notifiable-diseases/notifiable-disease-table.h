// What the two screens of the notifiable-disease table share: their frame.
#pragma once

#include "frame/builds.h"

namespace ips::notifiable {

// The first 100 characters of "datosh"; a missing web configuration is
// answered "KQ-2" / "Falta configurar usuarios" with the identifier (nothing
// is made), every "/" of the server item is turned and the files of the
// error answers are named by their descriptions.
inline constexpr FrameBuild kTableFrame = frames::current({.buffer = 100,
                                                           .missing = missing::kq2_identified(missing::kUsers),
                                                           .all_slashes = true,
                                                           .description_names = true});

}  // namespace ips::notifiable
