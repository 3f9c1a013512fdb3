// What the two informed-consent screens share: their frame and the file.
#pragma once

#include "frame/builds.h"
#include "frame/frame.h"
#include "records/archivo-consen-cup.h"

namespace ips::consent {

// The first 1000 characters of "datosh"; a missing session is answered with
// its key as text, a missing web configuration is made on output and
// answered "KQ-2" / "Falta configurar usuarios" with the identifier, and
// every "/" of the server item is turned.
inline constexpr FrameBuild kFrame = frames::current_key_text({.buffer = 1000,
                                                               .create = ConfigCreate::WriteOnOutput,
                                                               .missing = missing::kq2_identified(missing::kUsers),
                                                               .all_slashes = true});

// The informed-consent file's name: its relative name follows the server
// and share with its own backslash.
inline NameField file_name(Request& req) {
  NameField name = req.server_name();
  name.append(rec::ARCHIVO_CONSEN_CUP.default_name);
  return name;
}

}  // namespace ips::consent
