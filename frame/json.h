// Stored values inside the JSON strings of list lines.  Lines are fixed
// templates filled with stored bytes at their full width; the bytes that
// would end or break a string go out as what the system's lists have always
// answered for them: a double quote as a blank, a backslash as "/", NUL and
// the other control bytes as blanks.  So a value keeps its width and the list
// stays JSON.  In star-quote lines, where every "*" of a line becomes a double
// quote, a value's own "*" is kept as "*".
#pragma once

#include <string>
#include <string_view>

namespace ips {

// A value for a line written with plain double quotes.
std::string json_text(std::string_view value);
// A value for a star-quote line: json_text, with its "*" marked so that
// star_quotes leaves them.
std::string star_text(std::string_view value);
// Turns the "*" of a star-quote line into double quotes, leaving the stars of
// values placed with star_text.
void star_quotes(std::string& line);

}  // namespace ips
