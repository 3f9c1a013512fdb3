// One run at a time of one piece of work: a file loaded, a voucher, a note
// or a receipt posted, a work file applied.  A request that comes while the
// same work runs waits for it to end and then goes on as a repeat after it
// does: it finds what the first one stored and answers what a repeat
// answers (the loaded file's refusal, the lines already on file), never a
// clash with the first one's writes.
//
// The work is named by a file and a part of it (a voucher's key, a
// receipt's lot and number; none: the file as a whole) and held from the
// construction to the end of the scope; the holder's writes are committed
// before the next request goes on.  Take it before the work reads what it
// changes.  The wait is bounded by the setting same-work-wait-ms (default
// 20000, less than a stop waits for the running requests): a request that
// the same work still holds off at its end answers "51" through the file's
// error procedure.
//
//   File plano(req, rec::PLANO_DETALLE_FE, name);
//   SameWork turn(plano);      // before the first read
//   plano.open_input(); ...
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "platform/files/file_hold.h"

namespace ips {

class SameWork {
 public:
  explicit SameWork(File& file, std::string_view part = {});
  // Commits the request's writes, then lets the next one go on.
  ~SameWork();
  SameWork(const SameWork&) = delete;
  SameWork& operator=(const SameWork&) = delete;

  // How long a request waits for the same work, in milliseconds.
  static int wait_ms();

 private:
  files::FileHold hold_;
};

}  // namespace ips
