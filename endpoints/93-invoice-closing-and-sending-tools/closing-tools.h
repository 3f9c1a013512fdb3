// What the two-pass invoice header tools share: their work file, a name of
// the request's own in the temp folder ("NUME" and the time, then the
// process and a count), held against other requests while it is made and
// removed at the end on every road; an admission-date window setting; and
// whether a voucher of the eight class files carries an invoice (a missing
// class file answers its "35" with its name).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "frame/endpoint.h"
#include "platform/common/settings.h"
#include "frame/work_names.h"
#include "records/factura-servicios.h"
#include "vocabulary/dates.h"
#include "vouchers/kept_class_files.h"
#include "vouchers/voucher_file.h"

namespace ips::closing_tools {

inline NameField work_file() {
  return private_timed_work_file_name(Request::temp_folder(), "AAAAT1T1T1", "NUME", dates::now14(), ".TMP");
}

// Makes the work file empty under its hold and opens it for update.
inline void make_work_file(File& work) {
  work.remove_at_end = true;
  work.hold();
  work.open_output();
  work.close();
  work.open_io();
}

// The two dates of a window setting's value "YYYYMMDD,YYYYMMDD".
struct Window {
  std::string first, last;
};
inline Window window(const std::string& v) {
  const size_t comma = v.find(',');
  return {fit(trim(v.substr(0, comma)), 8), comma == std::string::npos ? fit("", 8) : fit(trim(v.substr(comma + 1)), 8)};
}

// Whether a voucher of one of the class files 0 to 7 carries an invoice,
// over many invoices: each class file is opened for input the first time a
// test needs it and stays open until the object ends, and is read again for
// every invoice (what another request commits to it meanwhile is seen, as
// after a new open).  The test is a read on the whole invoice key, not a
// start: a start at or after the invoice reads the next voucher of the file
// whole before it can tell that its invoice differs, where a read of a key
// no voucher carries reads no voucher at all.
class ClassVouchers {
 public:
  explicit ClassVouchers(Request& req) : req_(req) {}
  bool has_voucher(std::string_view invoice) {
    for (char slot = '0'; slot <= '7'; ++slot) {
      File& f = files_.input(slot, [&] {
        return std::make_unique<File>(req_, rec::FACTURA_SERVICIOS, voucher_class_file_name(req_, slot));
      });
      if (f.read_by_key(invoice, kInvoiceKey)) return true;
    }
    return false;
  }

 private:
  static constexpr int kInvoiceKey = 3;  // FACTURA, the invoice key (duplicates)
  Request& req_;
  KeptClassFiles files_;
};

}  // namespace ips::closing_tools
