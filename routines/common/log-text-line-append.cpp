// LOG: one 100-character line appended to a text file.

#include "routines/common/log-text-line-append.h"

#include <cstring>

#include "records/archivo-plano-log.h"
#include "routines/call-block.h"

namespace ips::routines {

LogBlock::LogBlock() {
  blank_fields(*this);
  std::memcpy(status, "00", 2);
}

void LOG(Request& req, LogBlock& b) {
  std::string_view path(b.path, sizeof b.path);
  if (is_unwritten(path)) {
    // The day's log: the positions after the name keep what they held.
    std::string name = Request::temp_folder() + "LOG-" + std::string(up_to_blank(req.date())).substr(0, 8) + ".TXT";
    std::memcpy(b.path, name.data(), std::min(name.size(), sizeof b.path));
  }
  std::string given(b.path, sizeof b.path);
  size_t end = given.find_last_not_of(std::string_view(" \0", 2));
  given.resize(end == std::string::npos ? 0 : end + 1);

  // A missing file is made by the open for extend.
  File plano(req, rec::ARCHIVO_PLANO_LOG, NameField(100, given), FileOptions{.optional = true});
  plano.routine = true;
  try {
    plano.hold();
    plano.open_extend();
    plano.write_line(std::string_view(b.line, sizeof b.line));
    plano.close();
  } catch (const RoutineFailure& f) {
    // The file, when the open got that far, is closed as the File ends.
    std::string code(f.status.str());
    std::memcpy(b.status, code.data(), 2);
    std::memcpy(b.message, b.path, sizeof b.message);
  }
}

}  // namespace ips::routines
