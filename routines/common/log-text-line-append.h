// LOG: appends one 100-character line to a text file.  The caller names the
// file by its full path; a path left blank (or all NUL bytes) becomes the
// log of the day in the temp folder, temp folder + "LOG-" + YYYYMMDD +
// ".TXT", written into the path parameter from its first position and so
// handed back.  A missing file is made.  The line goes in as it stands, one
// record: no date, time or separator is added.
//
// Four parameters by reference: the status (2) and the message (100), written
// only on a failure (the failing operation's status, and the path); the path
// (100); the line (100).  A successful call leaves the status and the message
// as the caller set them.  The append holds the file against the appends of
// other requests to the same path, and the file is closed on every road.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct LogBlock {
  char status[2];
  char message[100];
  char path[100];
  char line[100];

  LogBlock();  // status "00", the rest blank
  void set_path(std::string_view s) { move_text(path, sizeof path, s); }
  void set_line(std::string_view s) { move_text(line, sizeof line, s); }
  std::string status_code() const { return std::string(status, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
  std::string path_text() const { return std::string(path, sizeof path); }
};

void LOG(Request& req, LogBlock& block);

}  // namespace ips::routines
