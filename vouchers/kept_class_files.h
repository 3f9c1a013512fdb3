// The eight voucher class files of a run ("0" to "7") kept open for input:
// a run over many invoices or records positions them again for each one
// instead of opening them anew, and sees what another request commits to
// them meanwhile, as after a new open.  Each file is made by the caller's
// `make` (its name and options) the first time it is needed and opened for
// input; one found closed (its open failed and was handled) is opened
// again.  Every file is closed when the object ends, on every road.
//
//   KeptClassFiles classes;
//   File& f = classes.input(digit, [&] {
//     return std::make_unique<File>(req, rec::FACTURA_SERVICIOS, voucher_class_file_name(req, digit));
//   });
#pragma once

#include <memory>

#include "frame/frame.h"

namespace ips {

class KeptClassFiles {
 public:
  // Class file `digit` ('0' to '7'), open for input.
  template <class Make>
  File& input(char digit, Make&& make) {
    std::unique_ptr<File>& f = files_[digit - '0'];
    if (!f) f = make();
    if (!f->is_open()) f->open_input();
    return *f;
  }
  // Closes the files open (as the run's end does).
  void close() {
    for (std::unique_ptr<File>& f : files_)
      if (f && f->is_open()) f->close();
  }

 private:
  std::unique_ptr<File> files_[8];
};

}  // namespace ips
