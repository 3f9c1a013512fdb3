// PRE510A: rebuilds the balance record (SALDOS-PRE) of one budget item from
// all of the item's movements (MOVIMIENTO-PRE), so that the balance equals
// the sum of the movements: the type "10" total and totals 1 to 9 (type
// "0k" into total k; every type outside "01".."10" into total 4).  The
// record is first zeroed (written when missing), then rewritten with the
// totals, or deleted when they are all zero.
//
// Five parameters by reference: server prefix (30), company directory
// ("\" and the directory, 35), return code (2) and message (20), written
// only on a failure (the failing file's status and the first 20 characters
// of its full name), and a movement record whose first 19 characters name
// the item.  The routine opens and closes its own handles on every call:
// the movements are read through a handle of its own while its caller holds
// the movement file open for update.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct Pre510aBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[20];
  char movement[2599];

  Pre510aBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_movement(std::string_view s);
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
};

void PRE510A(Request& req, Pre510aBlock& block);

}  // namespace ips::routines
