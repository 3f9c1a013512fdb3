// The stock issue of a billed service voucher: its drug and supply lines
// become stock movements (MOVIMIENTO-INVENT) under the voucher's document.
// For the voucher named by its key it
//   1. reads the voucher (FACTURA-SERVICIOS); a re-billed voucher (its
//      re-billing number above zero) is left alone;
//   2. removes the movements an earlier issue wrote, in two passes: the
//      returns (code "12", the series "1" and the voucher number) and the
//      issues (the voucher's issue code), each removal followed by a
//      rebuild of that item's balance (stock-balance-update);
//   3. writes one movement for each of the first 30 lines that carries a
//      quantity and names a warehouse that keeps stock (an issue under the
//      issue code, a return under "12", the quantity and value made
//      positive), each followed by a settle of its item-day
//      (stock-posting-old-D); a movement already on file under the same
//      prime key stays as it is.  A line whose article cannot be issued (a
//      group beginning with "9", "00" or blank, a blank number, a group "XP"
//      not in the article master) ends the issue; so does a voucher number
//      of the installation's diagnostic list, at its first issuable line.
// Issuing a voucher again therefore replaces its movements.
//
// One set of rules serves the four builds; they differ in where they find
// the voucher (the file of its class, "\CONTROL\KQ-FACSA-n.DAT", or the
// single "\CONTROL\KQ-FACSA.DAT"), how they name their files, how they
// position on a document and which builds of the balance routines they
// call:
//   - Endpoint: the endpoint voucher-stock-issue (the request's company
//     root and folder);
//   - Routine: its routine form: every path from parameter 1, the server
//     prefix; parameter 2 is set to blanks on entry;
//   - Rutina: voucher-stock-issue-RUTINA, called by voucher-stock-issue-
//     wrapper (server prefix, directory and folder);
//   - Older: the older build linked into voucher-stock-issue-older, which
//     posts each line into its balance itself and makes a bare article
//     master record for an article that has none.
//
// Seven parameters by reference: server prefix (30), directory (35),
// return code (2) and message (70), written only on a failure, the voucher
// (its key is the first 9 characters), one not used (8) and the folder of
// the movement and balance files (9).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

struct VoucherStockIssueBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[70];
  char voucher[32760];
  char unused[8];
  char piece[9];

  VoucherStockIssueBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_voucher(std::string_view s);
  void set_piece(std::string_view s);
  void reset();  // code "00", message blank
  std::string return_code() const { return std::string(code, 2); }
  std::string file_message() const { return std::string(message, 70); }
};

// The routine form of voucher-stock-issue.
void VOUCHER_STOCK_ISSUE(Request& req, VoucherStockIssueBlock& block);
// The older build of voucher-stock-issue.
// The routine form that keeps parameter 2: its files are named by the server
// prefix and the directory together (the batch reprocessing's call).
void VOUCHER_STOCK_ISSUE_IN_DIRECTORY(Request& req, VoucherStockIssueBlock& block);
void VOUCHER_STOCK_ISSUE_OLDER(Request& req, VoucherStockIssueBlock& block);
// voucher-stock-issue-RUTINA.
void VOUCHER_STOCK_ISSUE_RUTINA(Request& req, VoucherStockIssueBlock& block);

}  // namespace ips::routines

namespace ips::stock {

// The answer record of the endpoint: the status of the last removal pass,
// the voucher and invoice keys, the last movement removed, the quantity and
// voucher number of a diagnostic stop and the last movement stored.
struct IssueAnswer {
  std::string status = "  ";
  std::string voucher = std::string(9, ' ');
  std::string invoice = std::string(7, ' ');
  std::string removed = std::string(12, ' ');
  std::string stop_qty = std::string(14, ' ');
  std::string stop_number = std::string(6, ' ');
  std::string stored = std::string(12, ' ');
  // The 69 characters, each field followed by "|".
  std::string record() const;
};

// The endpoint voucher-stock-issue: the voucher of `voucher_key` in the
// request's company, its movement and balance files in `folder`.  Answers
// its failures; returns the answer record.
IssueAnswer issue_voucher_endpoint(Request& req, std::string_view voucher_key, std::string_view folder);

}  // namespace ips::stock
