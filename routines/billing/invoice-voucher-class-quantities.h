// invoice-voucher-class-quantities: the service quantities of one invoice's
// vouchers by voucher class, over the company's eight class files (0 to 7,
// all of which must exist), and the diagnosis of the first class-5 or
// class-7 voucher whose first line's code begins "89" and whose diagnosis is
// not blank.  Each of a voucher's thirty lines adds its quantity's whole part
// to its class's accumulator (six digits and the sign kept); a class-1
// voucher adds one per line, 30 in all, whatever its lines hold; classes 6,
// 8 and 9 count into class 4.  An invoice without vouchers in any file gets
// every accumulator zero.  A file failure sets the status and the first 70
// characters of the file's name and returns; the other paths leave the
// return code and message as passed.
#pragma once

#include "frame/frame.h"

namespace ips::routines {

struct VoucherClassBlock {
  char server[30];     // "\\SERVER\SHARE"
  char directory[35];  // "\" and the company directory
  char code[2];
  char message[70];
  char invoice[7];
  // Signed six-digit accumulators (the sign in the last digit), in this
  // order: class 0, 1, 2, 3, 4 (and 6, 8, 9), 5, 7.
  char quantities[7][6];
  char diagnosis[4];

  // The caller's starting values: blank, "00", zero accumulators.
  VoucherClassBlock();
  long long quantity(int slot) const;
};

void INVOICE_VOUCHER_CLASS_QUANTITIES(Request& req, VoucherClassBlock& block);

}  // namespace ips::routines
