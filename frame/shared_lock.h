// An exclusive lock on a work file that every request of the machine shares
// (one fixed name, emptied by each request that uses it): the request takes it
// before it empties the file and keeps it until the lock goes out of scope,
// across the opens and closes of its passes, so that two requests never fill
// or read the file at once.
//
// A request that finds the file locked waits up to the setting
// shared-file-lock-wait-ms (default 20000) and then answers "51" through the
// file's error procedure.  An error answer gives the lock up on its way out.
//
//   File salida(req, rec::ARCHIVO_SALIDA, name);
//   SharedFileLock lock(salida);
//   salida.open_output(); ...
#pragma once

#include "frame/frame.h"
#include "platform/files/file_claim.h"

namespace ips {

class SharedFileLock {
 public:
  explicit SharedFileLock(File& file);
  ~SharedFileLock() = default;
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;

  // Gives the lock up before the end of the scope.
  void release() { claim_.release(); }

  // How long a request waits for the lock, in milliseconds.
  static int wait_ms();

 private:
  files::FileClaim claim_;
};

}  // namespace ips
