#include "frame/shared_lock.h"

#include <algorithm>

#include "platform/common/settings.h"

namespace ips {

int SharedFileLock::wait_ms() {
  long ms = settings::get_int("shared-file-lock-wait-ms", 20000);
  return static_cast<int>(std::max(0L, std::min(ms, 3600000L)));
}

SharedFileLock::SharedFileLock(File& file) { file.check(claim_.take(file.name.name(), wait_ms())); }

}  // namespace ips
