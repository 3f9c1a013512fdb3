// The table of declared settings, gathered by the build from every file
// whose name ends in "settings.def" (see settings.h).  Each of those files
// holds IPS_SETTING and IPS_TEST_SETTING lines only; the generated include
// names each file and includes it.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/common/settings.h"

namespace ips::settings {
namespace {

using namespace kinds;

#define IPS_SETTING(name, fallback, kind, what) Declared{name, fallback, kind, what, IPS_SETTINGS_FILE, __LINE__},
#define IPS_TEST_SETTING(name, fallback, kind, what) \
  Declared{name, fallback, kind, what, IPS_SETTINGS_FILE, __LINE__, true},

const Declared kDeclared[] = {
#include "declared-settings.inc"
};

#undef IPS_SETTING
#undef IPS_TEST_SETTING

// The host's settings first, then the rest of the platform, the frame, the
// routines and the endpoints; within that by file and line.
int rank(std::string_view file) {
  static constexpr std::array<std::string_view, 5> kOrder = {"platform/host/", "platform/", "frame/", "routines/",
                                                             "endpoints/"};
  for (size_t i = 0; i < kOrder.size(); ++i)
    if (file.substr(0, kOrder[i].size()) == kOrder[i]) return static_cast<int>(i);
  return static_cast<int>(kOrder.size());
}

const std::vector<Declared>& sorted() {
  static const std::vector<Declared> table = [] {
    std::vector<Declared> t(std::begin(kDeclared), std::end(kDeclared));
    std::stable_sort(t.begin(), t.end(), [](const Declared& a, const Declared& b) {
      int ra = rank(a.file), rb = rank(b.file);
      if (ra != rb) return ra < rb;
      int by_file = std::string_view(a.file).compare(b.file);
      if (by_file != 0) return by_file < 0;
      return a.line < b.line;
    });
    return t;
  }();
  return table;
}

}  // namespace

std::span<const Declared> declared() { return sorted(); }

}  // namespace ips::settings
