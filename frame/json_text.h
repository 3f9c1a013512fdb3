// Stored text placed inside a JSON string of a list line.  List lines are
// fixed templates filled with stored bytes; a stored double quote or
// backslash would end the string or start an escape, and a control byte is
// not allowed in it, so the bytes pass this first: NUL and the other control
// bytes become blanks, a double quote and a backslash are escaped.  Every
// other byte goes out as stored, so a value without those bytes keeps its
// width.
#pragma once

#include <string>
#include <string_view>

namespace ips {

std::string json_text(std::string_view stored);

}  // namespace ips
