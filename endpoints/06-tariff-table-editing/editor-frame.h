// The request frame of the tariff editor's checks and views: 100 characters
// of "datosh", a session of another request's key answered as such, a
// missing web configuration made on update with its user item "." and
// answered "Vali", every "/" of the server item turned, and the files'
// error answers naming their descriptions.
#pragma once

#include "frame/endpoint.h"

namespace ips::tariff_editor {

inline constexpr FrameBuild kCheckFrame = frames::current({.buffer = 100,
                                                           .session_equal = true,
                                                           .create = ConfigCreate::WriteOnUpdate,
                                                           .create_sets_dot = true,
                                                           .missing = missing::vali(),
                                                           .all_slashes = true,
                                                           .description_names = true});

}  // namespace ips::tariff_editor
