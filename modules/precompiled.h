// The headers every module shares, compiled once for all of them (the
// module targets reuse the precompiled form of this header).  Only headers
// that no module's OPTIONS change may be listed here: a header that tests a
// module's option would make the compiler refuse the precompiled form for
// that module, and the build stops on the warning.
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

#include "frame/csv.h"
#include "frame/dates.h"
#include "frame/fixed.h"
#include "frame/form.h"
#include "frame/frame.h"
#include "frame/json.h"
#include "frame/maintain.h"
#include "frame/names.h"
#include "frame/paths.h"
#include "frame/record.h"
#include "frame/work_names.h"
#include "platform/files/record_file.h"
#include "platform/web/cobw3.h"
