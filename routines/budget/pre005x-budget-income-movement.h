// PRE005X: the budget side of money received against a budget document.  It
// finds the document's opening movement in MOVIMIENTO-PRE (type "08" for a
// document numbered below 1000 x the year of the movement date or from
// 90000 on, else "10"; reference "00001"), replaces the document's income
// movement (type "05") of the given reference with one that carries the
// money received (prorated when it covers only part of the document) and
// has the item's balances recomputed by PRE510A.
//
// Parameters by reference: server prefix (30), company directory ("\" and
// the directory, 35), return code (2) and message (20), written only on a
// failure, document number (5 digits), reference (5), movement date
// (YYMMDD), amount received (14, signed, 2 decimals) and, optionally, the
// operator code the income movement records (4; left out: blanks).  The
// income movement's reference sequence (2 digits, "00" unless the caller
// sets it) goes with the reference: a receipt passes the last five digits of
// its voucher number as the reference and "0" and the first digit as the
// sequence, so that receipts whose numbers share five digits keep apart.
// The opening movement is always sought with both sequences "00".
//
// The proration works on the opening movement: its amount, its link and its
// base (amount plus link amount), whether or not an income movement of the
// reference was there before, so that a receipt sent again gives the same
// income movement.  For the company whose tax number is the setting
// budget-full-opening-company the income movement carries the whole opening
// amount.  A zero amount writes nothing: the reference's income movement is
// deleted and the balances recomputed.  Nothing is undone after a failure.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "frame/frame.h"

namespace ips::routines {

struct Pre005xBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[20];
  char document[5];
  char reference[5];
  char date[6];
  char amount[14];
  char operator_code[4];
  char reference_sequence[2];
  bool operator_given = false;  // the ninth parameter was passed

  Pre005xBlock();  // blanks, code "00", amount zero
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_document(std::string_view s);
  void set_reference(std::string_view s);
  void set_date(std::string_view s);
  void set_amount(const Decimal& v);
  void set_operator(std::string_view s);
  void set_reference_sequence(std::string_view s);
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
};

void PRE005X(Request& req, Pre005xBlock& block);

}  // namespace ips::routines
