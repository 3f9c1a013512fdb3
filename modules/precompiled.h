// The headers every module shares, compiled once for all of them: these and
// every header of frame/ (the module targets reuse the precompiled form).
// No header precompiled may test a module's OPTIONS: the compiler would
// refuse the precompiled form for that module, and the build stops on the
// warning.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/record_file.h"
#include "platform/web/cobw3.h"
