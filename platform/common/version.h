// The version of this server's programs (ips-host, ips-data), as --version
// prints it.
#pragma once

namespace ips {
inline constexpr const char* kVersion = "0.1.0";
}  // namespace ips
