// Installation settings: one "name = value" a line, "#" starts a comment.
// The environment overrides the file: IPS_ followed by the name in capitals
// with "-" as "_" (temp-folder -> IPS_TEMP_FOLDER).  A setting nobody set
// reads its default.
#pragma once

#include <string>
#include <string_view>

namespace ips::settings {

// Reads the file (an empty path reads none).  Returns false with *error set
// when the file cannot be read or holds a line that is not "name = value".
bool load(const std::string& path, std::string* error);

// Sets one value (the host's command-line flags, tests).
void set(std::string_view name, std::string_view value);

// The value of a setting: environment, then file or set(), then fallback.
std::string get(std::string_view name, std::string_view fallback);
long get_int(std::string_view name, long fallback);

}  // namespace ips::settings
