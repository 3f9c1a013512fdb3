#include "platform/files/short_run.h"

namespace ips::files {
namespace {

thread_local ShortRun* tl_run = nullptr;

// The clock is read once every this many steps: a step is a record read or
// written, a few microseconds at least, so the bound is passed by a few
// hundred microseconds at most.
constexpr uint32_t kStepsBetweenLooks = 32;

}  // namespace

ShortRun::ShortRun(std::chrono::nanoseconds time, uint64_t steps)
    : deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(time)),
      steps_left_(steps),
      previous_(tl_run) {
  tl_run = this;
}

ShortRun::~ShortRun() { tl_run = previous_; }

bool moves_before_lasting_change() {
  ShortRun* run = tl_run;
  if (!run || run->settled_) return false;
  run->move();
  return true;
}

bool moves_after_step() {
  ShortRun* run = tl_run;
  if (!run || run->settled_) return run && run->moved_;
  if (run->moved_) return true;
  if (run->steps_left_ > 0) {
    if (--run->steps_left_ == 0) run->move();
    return run->moved_;
  }
  if (run->until_look_ > 0) {
    --run->until_look_;
    return false;
  }
  run->until_look_ = kStepsBetweenLooks;
  if (ShortRun::Clock::now() >= run->deadline_) run->move();
  return run->moved_;
}

void settle_short_run() {
  if (ShortRun* run = tl_run; run && !run->moved_) {
    run->settled_ = true;
    run->said_.release();
  }
}

bool short_run_bound(std::chrono::steady_clock::time_point* deadline) {
  ShortRun* run = tl_run;
  if (!run || run->settled_) return false;
  const ShortRun::Clock::time_point end = run->steps_left_ > 0 ? ShortRun::Clock::now() : run->deadline_;
  if (end < *deadline) *deadline = end;
  return true;
}

bool moved() {
  ShortRun* run = tl_run;
  return run && run->moved_;
}

bool runs_short() {
  ShortRun* run = tl_run;
  return run && !run->moved_ && !run->settled_;
}

bool in_short_run() { return tl_run != nullptr; }

}  // namespace ips::files
