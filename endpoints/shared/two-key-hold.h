// A hold on two keys of one file for a change that moves records from one
// key to the other (a patient's identification, a professional's code, a
// folio): the change and any change between the same two keys, in either
// direction, take turns, so that two opposite changes posted at once end as
// one after the other, never with the records of both mixed.
//
// Both keys are held before the change reads anything, always the lower one
// (byte for byte) first, so that two requests that hold the same pair never
// each hold one and wait for the other; the same key twice is held once.  The
// two waits together are bounded by lock-wait-ms: a change still held off at
// its end answers "51" through the file's error procedure, having changed
// nothing.  The holds last to the end of the scope; the holder's writes are
// committed before the next change goes on, but for those a failure leaves
// (the request takes them back on its way out: frame/frame.h), as SameWork
// does.
//
//   File turn(req, rec::ARCHIVO_PACIENTES, req.patient_name());
//   TwoKeyHold held(turn, fit(old_id, 15), fit(new_id, 15));  // before the first read
#pragma once

#include <algorithm>
#include <chrono>
#include <exception>
#include <string_view>

#include "frame/frame.h"
#include "platform/files/file_hold.h"
#include "platform/files/held_take_back.h"

namespace ips {

class TwoKeyHold {
 public:
  TwoKeyHold(File& file, std::string_view one, std::string_view other) {
    if (file.name.refused()) return;  // its open answers it
    const std::string_view low = std::min(one, other), high = std::max(one, other);
    const int wait_ms = files::config().lock_wait_ms;
    const auto start = std::chrono::steady_clock::now();
    file.check(low_.take(file.name.name(), low, wait_ms));
    if (high == low) return;
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    file.check(high_.take(file.name.name(), high, static_cast<int>(std::max<long long>(0, wait_ms - waited))));
  }
  // Commits the request's writes, then lets the next change go on; a
  // failure on its way out commits nothing.
  ~TwoKeyHold() {
    if (!low_.held()) return;
    if (std::uncaught_exceptions() == 0 || !files::commits_held())
      if (files::RequestScope* scope = files::RequestScope::current()) scope->commit();
    high_.release();
    low_.release();
  }
  TwoKeyHold(const TwoKeyHold&) = delete;
  TwoKeyHold& operator=(const TwoKeyHold&) = delete;

 private:
  files::FileHold low_, high_;
};

}  // namespace ips
