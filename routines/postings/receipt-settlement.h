// The steps every receipt posting shares: the write of one journal line that
// never overwrites a stored one, and the settlement of the service voucher
// the line pays in one of the voucher's payment slots 1 to 5.
//
//   PaidVoucher paid(req, voucher_file_name(req, key, type));
//   if (paid.read(key) && paid.choice(reference).full()) req.fail_kq1(...);  // before the journal line
//   if (write_receipt_line(journal, line)) paid.settle(line);               // the slot, then the rewrite
//
// The voucher is read for update before its journal line is written and
// rewritten through the same handle after it, so its record lock keeps a
// concurrent receipt from taking the same slot meanwhile, and a voucher whose
// slots are all taken refuses the line before anything is written.
#pragma once

#include <functional>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

// Opens the journal for update, reads the line's prime key and writes the
// line when no record has it; closes.  True when this request wrote it,
// false when the line was already on file (the stored one stays).
// `before_write` runs between the read that found no line and the write (a
// check that may still refuse the line).
//
// With `keep_open`, a journal the caller left open is used as it is and stays
// open after a line written, so that the lines of one receipt go into one
// commit: the caller closes the journal (committing its lines) before any
// step that changes another file, and at the end of its lines.  A line found
// on file still closes the journal.
bool write_receipt_line(File& journal, const Record& line, const std::function<void()>& before_write = {},
                        bool keep_open = false);

// Where a journal line's payment goes among slots 1 to 5 of a voucher.
struct SlotChoice {
  enum Kind { Free, Held, Full } kind = Full;
  int slot = 0;  // the free slot (Free) or the slot holding the reference (Held)
  bool full() const { return kind == Full; }
};
// The first slot holding the receipt reference (lot, number, line: 11
// characters) is Held; otherwise the first free slot (value zero); none is Full.
SlotChoice payment_slot(const Record& voucher, std::string_view reference);
// Fills slot `n` from a journal line: date "00" and the year and month of the
// line's voucher date (YYMM), the receipt reference and the line's value.
void fill_payment_slot(Record& voucher, int n, const Record& line);

// The paid voucher, read for update and held from before its journal line is
// written until the slot is filled.
class PaidVoucher {
 public:
  PaidVoucher(Request& req, const NameField& name);
  // Opens the file for update and reads the voucher (its record lock held);
  // false, the file closed, when no voucher has the key.
  bool read(std::string_view key);
  bool found() const { return found_; }
  SlotChoice choice(std::string_view reference) const { return payment_slot(file.rec, reference); }
  // Fills the line's slot (the first free one; none when a slot holds the
  // line's reference already or all are taken), rewrites the voucher (also
  // unchanged) and closes the file.  Nothing when the voucher was not found.
  void settle(const Record& line);
  // Lets the voucher go unchanged (its line was not written).
  void release();

  File file;

 private:
  bool found_ = false;
};

}  // namespace ips::routines
