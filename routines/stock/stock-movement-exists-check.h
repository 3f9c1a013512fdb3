// stock-movement-exists-check: tells whether the stock movements that billing
// issued for one service voucher are on file.  The voucher's movement
// document key is its movement class (the issue code of its branch) and a
// document number; the check positions the movement file on it (alternate
// key 2, its first nine characters) without reading a record and, when
// nothing is there, once more under the class "12" of the returns.  It
// writes nothing.
//
// The routine form looks for the number under which the stock issue files a
// voucher's lines ("1" and the six-digit voucher number); the endpoint for
// the number of another layout: "0", a head character for the number's
// first two digits (below 50 the second digit, 50 to 75 "A" to "Z", 76 to 99
// "a" to "x"), "0" and the number's last four digits.
//
// Seven parameters by reference: server prefix (30), company directory (30),
// return code (2) and message (70), written only on a failure, voucher key
// (9), found flag (1: "0" once the movement file is open, "1" when the
// movements exist) and the folder of the movement file (9).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/names.h"

namespace ips::routines {

struct StockMovementExistsBlock {
  char server[30];
  char directory[30];
  char code[2];
  char message[70];
  char voucher[9];
  char found[1];
  char piece[9];

  StockMovementExistsBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_voucher(std::string_view s);
  void set_piece(std::string_view s);
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

void STOCK_MOVEMENT_EXISTS_CHECK(Request& req, StockMovementExistsBlock& block);

}  // namespace ips::routines

namespace ips::stock {

// The endpoint's document number of a voucher number (6 characters).
std::string request_document_number(std::string_view number);
// The check: the company record and the movement file under their names.
// `routine`: failures become the routine's return code.  Sets *found ('0'
// or '1') once the file is open; true when found.
bool movements_exist(Request& req, const NameField& company, const NameField& movements, std::string_view voucher_key,
                     std::string_view document_number, bool routine, char* found);

}  // namespace ips::stock
