// The routine calls of the two batch endpoints: the server prefix, the
// directory parameter and the path piece they pass, and the answer of a
// routine's failure ("KQ-2", its return code, its message).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "records/archivo-usunet.h"
#include "routines/stock/stock-movement-exists-check.h"
#include "routines/postings/voucher-posting.h"
#include "routines/stock/voucher-stock-issue.h"

namespace ips::reprocessing {

// A routine's return code read as a two-digit number: above zero is a failure.
inline bool failed(const char* code) { return digit_value(code[0]) * 10 + digit_value(code[1]) > 0; }

struct Calls {
  Request& req;
  std::string server;     // 30: "\\" and the server-and-share item
  std::string directory;  // 35: "\" and the company directory
  std::string piece;      // 9: the path piece as received

  // `all_slashes`: every "/" of the server item becomes "\" (else the first).
  Calls(Request& r, bool all_slashes) : req(r) {
    std::string share = r.web_config().str(rec::usunet::SERVIDOR);
    for (size_t at = share.find('/'); at != std::string::npos; at = all_slashes ? share.find('/', at) : share.npos)
      share[at] = '\\';
    server = fit("\\\\" + share, 30);
    directory = fit("\\" + std::string(r.company_dir()), 35);
    piece = std::string(r.item("path-piece"));
  }

  void post(std::string_view key) {
    routines::VoucherPostingBlock b;
    b.set_server(server);
    b.set_directory(directory);
    b.set_voucher(key);
    b.set_path(piece);
    routines::VOUCHER_JOURNAL_POSTING(req, b);
    if (failed(b.code)) req.fail("KQ-2", b.return_code(), b.message_text());
  }

  void issue(std::string_view key) {
    auto b = std::make_unique<routines::VoucherStockIssueBlock>();
    b->set_server(server);
    b->set_directory(directory);
    b->set_voucher(key);
    b->unused[0] = '0';  // the option, not read
    b->set_piece(piece);
    routines::VOUCHER_STOCK_ISSUE_IN_DIRECTORY(req, *b);
    if (failed(b->code)) req.fail("KQ-2", b->return_code(), b->file_message());
  }

  bool has_movements(std::string_view key) {
    routines::StockMovementExistsBlock b;
    b.set_server(server);
    b.set_directory(directory);
    b.set_voucher(key);
    b.set_piece(piece);
    routines::STOCK_MOVEMENT_EXISTS_CHECK(req, b);
    if (failed(b.code)) req.fail("KQ-2", b.return_code(), b.file_message());
    return b.found[0] == '1';
  }
};

}  // namespace ips::reprocessing
