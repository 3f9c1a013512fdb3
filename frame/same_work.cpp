#include "frame/same_work.h"

#include <algorithm>

#include "platform/common/settings.h"

namespace ips {

int SameWork::wait_ms() {
  long ms = settings::get_int("same-work-wait-ms", 20000);
  return static_cast<int>(std::max(0L, std::min(ms, 3600000L)));
}

SameWork::SameWork(File& file, std::string_view part) {
  if (file.name.refused()) return;  // its open answers it
  file.check(hold_.take(file.name.name(), part, wait_ms()));
}

SameWork::~SameWork() {
  if (!hold_.held()) return;
  if (files::RequestScope* scope = files::RequestScope::current()) scope->commit();
  hold_.release();
}

}  // namespace ips
