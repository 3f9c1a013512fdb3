// stock-posting-old-D: settles one day of one stock item.  A caller that has
// just written, rewritten or deleted a stock movement passes the first 40
// characters of its key (warehouse, article, lot, date: the item-day).  The
// routine zeroes that day's entry of the item's balance record (created when
// missing), starts a running quantity and value from the balance brought
// forward and the earlier days of the month, and walks the item's movements
// of that day in key order: receipts before issues, each adding to or taking
// from the running figures and the day's totals.  Movements of a costed
// transaction type are valued at the running average cost or by the
// fall-backs on the article, and rewritten when their value changes; an
// issue of the whole stock takes the whole value.  Purchases refresh the
// article's last-purchase figures and prices and the balance's average cost.
// Later days are not touched.
//
// Six parameters by reference: server prefix (30), company directory (35),
// return code (2) and message (70), written only on a failure (the file
// status, its second character made a digit, and the first 70 characters of
// the file's name), the item-day (40; its lot comes back as nine zeros when
// the article's group keeps no lots) and the folder of the movement and
// balance files (9).  The balance record is read for update at the start and
// its lock held to the rewrite at the end.  A day outside 1 to 31 settles
// nothing.  The routine keeps nothing between calls and may be called while
// its caller holds the same files open.
//
// The build linked into the voucher stock issue routine and the reversal
// (normalise_lot false) keeps blanks and NUL bytes of the lot in the balance
// key; the other makes them "0".
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct StockPostingBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char item_day[40];
  char piece[9];

  StockPostingBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_item_day(std::string_view s);
  void set_piece(std::string_view s);
  void reset();  // code "00", message blank
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

void STOCK_POSTING_OLD_D(Request& req, StockPostingBlock& block, bool normalise_lot = true);

}  // namespace ips::routines
