// ips-host --describe: what each module of a modules folder says of itself
// (its exported IpsDescribe), printed without serving anything.
#pragma once

#include <string>
#include <vector>

namespace ips::host {

// The heading of the description of every module.
extern const char* const kDescriptionHeading;

// Prints the descriptions of the modules `names` of `folder` (none: every
// NAME.so of it, by name) to `out`.  False, with *error, when a module named
// is not there, does not load or describes nothing.
bool describe_modules(const std::string& folder, const std::vector<std::string>& names, std::string* out,
                      std::string* error);

}  // namespace ips::host
