// What a deployed module says of itself without running, from its Endpoint
// table: its frame build, its request items with their widths, the files its
// work opens and how it answers (ips-host --describe, docs/endpoints.md).
//
// With the setting undeclared-notes naming a folder (tests only), a request
// also notes there every file its work opens and every answer form it gives
// that the table does not declare, one line each in a file named for the
// module ("FILE ARCHIVO-X", "ANSWER record ..\PAGINAS\RECIBIDOS.ASPX"):
// tests/descriptions-checked.sh reads them after the end-to-end tests.
#pragma once

#include <string>
#include <string_view>

#include "frame/endpoint.h"

namespace ips {

// The module's description, in Markdown: a heading with the module's name,
// then its identifier, frame, error form, items, files and answers.
std::string describe(const Endpoint& endpoint, std::string_view module);

// The frame build in words: its era's traits and the options it sets.
std::string describe_frame(const FrameBuild& build);
// How the build answers a failure.
std::string describe_error_form(const FrameBuild& build);

}  // namespace ips
