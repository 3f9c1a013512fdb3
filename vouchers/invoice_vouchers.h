// The vouchers of one invoice (and of one period) in the company's eight class files,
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

class Record;
class Request;

bool scan_invoice_vouchers(Request& req, std::string_view invoice, const std::string& error_detail,
                           const std::function<void()>& positioned, const std::function<void(Record&)>& voucher,
                           std::string_view none_code = "KQ-1",
                           files::Relation relation = files::Relation::GreaterEqual);

// The vouchers of a period in the eight class files: each file in turn,
// "\CONTROL\KQ-FACSA-0.DAT" first, is positioned on the voucher date
// (alternate key 2) not less than `from` and read in date order up to its
// first voucher dated after `to` (both compared as 8 characters), so a scan
// costs what the period holds.  `voucher` runs for each voucher with the
// record as read.  Every file must exist (a missing one is answered "35"
// with its name); when none of the eight holds a voucher on or after `from`
// the request is answered "KQ-2" / "08" with the identifier, given when the
// last file fails to position.  `file_detail`: the detail of the class
// files' error answers (empty: the identifier).
//
//   scan_dated_vouchers(req, from, to, [&](const Record& v) { count(v); });
void scan_dated_vouchers(Request& req, std::string_view from, std::string_view to,
                          const std::function<void(const Record&)>& voucher, std::string_view file_detail = {});

}  // namespace ips
