// What a file status means, in words for messages to people:
// "39: the file's record length or keys differ from the layout".
#pragma once

#include <string>
#include <string_view>

#include "platform/files/record_file.h"

namespace ips::files {

// The meaning alone ("" for a status this runtime never gives).
std::string_view meaning(Status s);
// The status and its meaning: "35: the file does not exist".
std::string explained(Status s);

}  // namespace ips::files
