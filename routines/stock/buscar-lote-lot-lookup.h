// BUSCAR-LOTE: the lot of an article in the stock balances.  Given an
// article code (18 characters, the balance key's form), it finds in the
// balances "KQ-SALDO.DAT" of the caller's folder the first record of that
// article in the lot warehouse (the setting lot-fix-warehouse, "DR001") whose
// lot code is above zero, in key order (so the smallest such lot), and hands
// that lot back.  It reads nothing else and writes nothing.
//
// Seven parameters by reference: server prefix (30, read up to its 30th
// character), company directory (35), path piece (9: the folder of the
// balances, "\CONTROL\"; the directory and the folder pass the checked name
// builder), return code (2: "00", or the status of a failing operation) and
// message (70: the balance file's name after a failure), article code (18)
// and lot code (9 digits, in and out).  When the article has no record at or
// after its key in the warehouse the lot becomes "000000000"; when its
// records there hold no positive lot, the lot stays as passed.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct BuscarLoteBlock {
  char server[30];
  char directory[35];
  char piece[9];
  char code[2];
  char message[70];
  char article[18];
  char lot[9];

  BuscarLoteBlock();  // blanks, code "00", lot "000000000"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_piece(std::string_view s);
  void set_article(std::string_view s);
  void set_lot(std::string_view s);
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
  std::string lot_code() const { return std::string(lot, 9); }
};

void BUSCAR_LOTE(Request& req, BuscarLoteBlock& block);

}  // namespace ips::routines
