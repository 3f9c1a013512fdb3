// The vouchers of one invoice in the company's eight class files,
// "\CONTROL\KQ-FACSA-0.DAT" to "-7.DAT": each file is positioned on the
// invoice key (alternate key 3, relation not less than) and read up to its
// first voucher of another invoice, so a scan costs what the invoice holds,
// not what the files hold.  A file that positions runs `positioned` first
// (the caller reads the invoice header there and answers "01" when it is
// missing); every voucher of the invoice runs `voucher` with the record as
// read.  When no file positions at all, the request is answered
// `none_code` ("KQ-1" unless the endpoint answers otherwise) / "08".  The
// positioning takes the first key not less than the invoice's, or, with
// `relation` Equal, the invoice's own first voucher.  A missing class file is answered "35" with its name.
// With an empty `none_code` nothing is answered: the scan returns false when
// no file positioned (true otherwise), for a caller that answers the
// invoice without vouchers itself.
//
//   scan_invoice_vouchers(req, invoice, "invoice-print-detail-SAL",
//                         [&] { read_header(); }, [&](Record& v) { print(v); });
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files/record_file.h"

namespace ips {

class File;
class Record;
class Request;

// The same walk with more said to the caller: `positioned` gets the class
// digit of the file that positioned and says whether the file's vouchers
// are read (false: the file is closed and the walk goes on with the next
// class); `beyond`, when given, gets the record read after the invoice's
// last voucher of a class file (a voucher of another invoice), for a caller
// that counts the records read.
struct InvoiceWalk {
  std::function<bool(char class_digit)> positioned;
  std::function<void(Record&)> voucher;
  std::function<void(Record&)> beyond = nullptr;
};
bool walk_invoice_vouchers(Request& req, std::string_view invoice, const std::string& error_detail,
                           const InvoiceWalk& walk, std::string_view none_code = "KQ-1",
                           files::Relation relation = files::Relation::GreaterEqual);

bool scan_invoice_vouchers(Request& req, std::string_view invoice, const std::string& error_detail,
                           const std::function<void()>& positioned, const std::function<void(Record&)>& voucher,
                           std::string_view none_code = "KQ-1",
                           files::Relation relation = files::Relation::GreaterEqual);

// The vouchers of a period in the company's eight class files, walked in the
// order 0 to 7: each file positioned on the voucher date (alternate key 2) at
// its first voucher dated not before `from`, and read in date order up to its
// first voucher dated after `to` (dates compared as 8-character texts, so a
// blank `to` takes nothing).  Every voucher of the period runs `voucher` with
// the record as read (the caller may change it).  When no class file holds a
// voucher dated from `from` on, the request is answered `none_code` /
// `none_text` with the endpoint's identifier.  A missing class file is
// answered "35" with its name, and `error_detail` (empty: the identifier) is
// the detail of the class files' error answers.
//
//   scan_dated_vouchers(req, req.item("from"), req.item("to"), "", [&](Record& v) { count(v); });
void scan_dated_vouchers(Request& req, std::string_view from, std::string_view to, const std::string& error_detail,
                         const std::function<void(Record&)>& voucher, std::string_view none_code = "KQ-2",
                         std::string_view none_text = "08");

// The pass over the eight numbered voucher files that the billed-items
// reports make: for the digit 0 to 7 the file of the stem (`file_type` as
// voucher_class_file_name takes it: 'B' "KQ-FACEX-", otherwise "KQ-FACSA-")
// is opened for input (a missing one is answered "35" with its name, when
// its turn comes) and `position` places it (false: no record found);
// a positioned file runs `scan`, which reads it on as it likes; then the
// file is closed.  When not one file positions, the request is answered
// "KQ-2" / "08" with the endpoint's identifier at the pass of digit 7.
//
//   walk_numbered_voucher_files(req, 'A', [&](File& f) { return f.start(4, Relation::Equal, 10); },
//                               [&](File& f) { while (f.next()) take(f.rec); });
void walk_numbered_voucher_files(Request& req, char file_type, const std::function<bool(File&)>& position,
                                 const std::function<void(File&)>& scan);

}  // namespace ips
