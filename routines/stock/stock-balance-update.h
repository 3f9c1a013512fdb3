// stock-balance-update: rebuilds the balance record (ARCHIVO-SALDOS) of one
// item, one article in one warehouse (and one lot where the company keeps
// stock per lot), from the item's stock movements.  It walks the movements in
// key order, costs each movement whose transaction type asks for it and
// rewrites the movements it costs or whose sale value it clears, rebuilds the
// day entries 1 to 31 and the totals of the codes "1n" and "0d" from them,
// records the cost of purchases in the article master (re-pricing the
// article's twenty sale prices) and rewrites the balance record once at the
// end.  A missing balance record is created with every figure zero.
//
// One engine serves the endpoint stock-balance-update, its older build
// stock-posting-old and the routine form linked into the voucher stock
// issues; their differences are data of the call (Form).  The balance record
// is read for update before the first movement and its lock is held to its
// rewrite, so that two rebuilds or settles of one item take turns.
//
// The routine form takes seven parameters by reference: server prefix (30),
// company directory (35; 30 in the builds linked into voucher-stock-issue-
// wrapper and voucher-stock-issue-older), return code (2) and message (70),
// written only on a failure, a movement record whose first 32 characters
// (warehouse, article, lot) name the item, the folder of the movement and
// balance files (9) and an article area (23) whose last 18 characters name
// the article whose cost the purchases update (blank: none).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/names.h"

namespace ips::routines {

struct StockBalanceUpdateBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char movement[2304];
  char piece[9];
  char article[23];

  StockBalanceUpdateBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_movement(std::string_view s);
  void set_piece(std::string_view s);
  void set_article(std::string_view s);
  // Before a call: code "00", message blank.
  void reset();
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

// The routine form; `directory_width` 35, or 30 for the builds linked into
// the wrapper and the older voucher stock issue.
void STOCK_BALANCE_UPDATE(Request& req, StockBalanceUpdateBlock& block, size_t directory_width = 35);

}  // namespace ips::routines

namespace ips::stock {

enum class RebuildForm {
  Endpoint,       // the endpoint stock-balance-update
  OlderEndpoint,  // its older build stock-posting-old
  Routine,        // the routine form
};

struct RebuildNames {
  NameField company, transacc, articles, groups, movements, balances;
};

struct Rebuild {
  RebuildForm form = RebuildForm::Endpoint;
  RebuildNames names;
  std::string key;      // the item: warehouse 5, article 18, lot 9
  std::string article;  // the article the purchases update (18 characters; blank: none)
  bool routine = false; // failures become the routine's return code
};

// Runs the rebuild; returns the item's key as used (its lot blank or zero
// when the company keeps no lots).
std::string rebuild_balance(Request& req, const Rebuild& r);

}  // namespace ips::stock
