// last-voucher-number and last-voucher-number-lots: the numbering of the
// accounting vouchers of a lot.  A lot (a two-character code: "1R" cash
// receipts, "9A" outpatient invoices, "80" drug service vouchers) keeps its
// last number in its last-number entry of the journal MOVIMIENTO-DIARIO
// (alternate key 1: "99999999", the class key digit, the lot code); the lots
// file ARCHIVO-LOTES says whether that entry lives in the company's main
// journal (continuous numbering) or in the journal of the period folder.
//
// last-voucher-number gives the lot's next number and the date of its last
// voucher.  It reserves the number: it reads the entry for update (the
// runtime's record lock holds other requests of the lot off), creates it with
// zero counters when missing (a creation by another request meanwhile is read
// again), advances the counter and rewrites the entry before it returns, so no
// number is handed out twice.  The look-only form (the programs that show the
// next number without using it) changes no counter.
//
// last-voucher-number-lots records a number the caller has used: the date
// of the lot's last voucher when later, the counter when the number is above
// it (a counter never goes back), and the lot's name as the entry's
// description while it is generic.
//
// Both take the seven-parameter block of voucher-numbering-rules.h; an
// eight-parameter block serves the older callers (its lots file and its
// messages are the caller's form).
// A routine writes the return code and the message only on a failure: the
// file status and the failing file's name.  The caller sets "00" and blanks
// before the call.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "routines/postings/voucher-numbering-rules.h"

namespace ips::routines {

struct NumberingOptions {
  // Show the next number without reserving it: the entry is created when
  // missing, no counter moves.
  bool look_only = false;
  // With look_only: a missing entry is not written either; the number is
  // the one a new entry would give (a check that must write nothing).
  bool create_missing = true;
};

void LAST_VOUCHER_NUMBER(Request& req, VoucherNumberBlock& block, NumberingOptions options = {});
void LAST_VOUCHER_NUMBER(Request& req, VoucherNumberBlock8& block, Block8Form form, NumberingOptions options = {});
void LAST_VOUCHER_NUMBER_LOTS(Request& req, VoucherNumberBlock& block);
// The eight-parameter form always answers with the tags.
void LAST_VOUCHER_NUMBER_LOTS(Request& req, VoucherNumberBlock8& block, Block8Form form);

// The lot brought up to a voucher a run cut short posted.  A request
// commits its files one after another in the order it opened them, the
// voucher's file before the journal that keeps the lot's counter, so that a
// crash between the two commits leaves the voucher on file and the counter
// where it stood before the voucher's number was reserved.  When the lot's
// next number is not past the block's number, both routines run as the
// posting ran them: the next number reserved, then the block's number
// recorded with the block's date (with `lot_date`, the lot's own date as
// the reservation gives it: a posting that recorded no date of its own).
// When it is past, the lot holds the number already and nothing is
// written.  A failure as the routines give it.
void catch_up_lot(Request& req, VoucherNumberBlock& block, bool lot_date = false);
void catch_up_lot(Request& req, VoucherNumberBlock8& block, Block8Form form);

}  // namespace ips::routines
