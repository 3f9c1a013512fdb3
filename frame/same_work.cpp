#include "frame/same_work.h"

#include <algorithm>
#include <exception>

#include "platform/common/settings.h"
#include "platform/files/held_take_back.h"

namespace ips {

int SameWork::wait_ms() {
  long ms = settings::get_int("same-work-wait-ms", 20000);
  return static_cast<int>(std::max(0L, std::min(ms, 3600000L)));
}

SameWork::SameWork(File& file, std::string_view part) {
  if (file.name.refused()) return;  // its open answers it
  file.check(hold_.take(file.name.name(), part, wait_ms()));
}

// The holder's writes are committed before the next request goes on, but
// for those of a batch that holds its commits, left on a failure (taken or
// not): the batch commits them with its next step, or its failure road
// takes them back (platform/files/held_take_back.h), and the next request
// meanwhile finds the files as the batch's last commit left them.
SameWork::~SameWork() {
  if (!hold_.held()) return;
  if (std::uncaught_exceptions() == 0 || !files::commits_held())
    if (files::RequestScope* scope = files::RequestScope::current()) scope->commit();
  hold_.release();
}

}  // namespace ips
