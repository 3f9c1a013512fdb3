// CON003: an operator's name, identity number and two-character code, from
// the restrictions file (ARCHIVO-RESTRICCION) under the server prefix.
//
// A blank operator code gets a blank name and the number 0000000000; the
// configured operator (settings "con003-operator-code", "-name", "-id")
// gets the configured name and number without a read; a code not in the
// file gets the code itself as name and zeros.  Blanks in a stored number
// become zeros.  The file must open in every case.  A file failure puts its
// status into the return code and the first 70 characters of the file's name
// into the message, and leaves the outputs unwritten (a failing close comes
// after they were written); on success the return code and the message stay
// as the caller set them ("00", blanks).
//
// Two forms: the seven-parameter one with the two-character code, and the
// older six-parameter one without it.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct Con003Block {
  std::string code = "00";              // 2: the return code
  std::string message = std::string(70, ' ');
  std::string server;                   // 30: "\\SERVER\SHARE", blank-padded
  std::string operator_code;            // 4
  std::string name = std::string(30, ' ');
  std::string two_char = std::string(2, ' ');  // the seven-parameter form only
  std::string identity = std::string(10, '0');
  bool written = false;                 // the outputs were written

  bool ok() const { return code == "00"; }
};

// The seven-parameter form.
void CON003(Request& req, Con003Block& block);
// The six-parameter form: parameters 1 to 5 and the identity number.
void CON003(Request& req, std::string& code, std::string& message, std::string_view server,
            std::string_view operator_code, std::string& name, std::string& identity);

}  // namespace ips::routines
