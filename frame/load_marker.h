// A flat file loaded once.  After a complete load an import leaves a mark
// beside the file ("DetalleFE20210921.csv.CARGADO": the date and time of the
// load and a digest of the lines it loaded); a request that finds the mark
// is answered before it reads the file, and removing the mark allows the
// file to be loaded again.  The mark's name is held for the whole run as
// the same work (frame/same_work.h), so two requests on one file take
// turns: the second waits for the first and finds its mark.
//
//   LoadMarker marker(req, plano.name);
//   marker.refuse_when_loaded();     // before any pass
//   ... marker.add(line) for every line loaded ...
//   marker.write();                  // after the load
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/same_work.h"

namespace ips {

// SHA-256 of a stream of bytes.
class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The digest in 64 lower-case hexadecimal characters (the stream ends).
  std::string hex();

 private:
  void block(const unsigned char* p);
  uint32_t h_[8];
  unsigned char buffer_[64];
  size_t used_ = 0;
  uint64_t length_ = 0;
};

class LoadMarker {
 public:
  // The mark of the file named by `loaded` (its name with ".CARGADO").
  LoadMarker(Request& req, const NameField& loaded);

  // Takes the mark's name as the same work and answers the request when the mark
  // is there: code "KQ-2", text "PLANO YA CARGADO" and the mark's name,
  // detail the endpoint's identifier.
  void refuse_when_loaded();
  // One line of what is loaded, for the digest.
  void add(std::string_view line);
  // Writes the mark.
  void write();
  const NameField& name() const { return file_.name; }

 private:
  Request& req_;
  File file_;
  Sha256 digest_;
  std::optional<SameWork> turn_;  // from the refusal's test to the end of the load
};

}  // namespace ips
