// What every step of a RIPS export shares beside its lines: the lock on the
// remittance, and the one way a finding is stored in the inconsistency work
// file (ARCHIVO-INCONS).
//
// The lock: a step holds its remittance for its whole run, whatever the
// operator, so that two runs on one remittance never interleave on its files;
// a second run waits up to shared-file-lock-wait-ms and then answers "51"
// (busy) with the lock's name.  The lock is given up when it goes out of
// scope, an error answer too.
//
// The provider code, the same for every step: the company record's two
// five-character code parts and its branch; a branch that is not digits,
// or a company whose code always takes the first branch, gives "01"; the
// short code ("short-code" "S") no branch at all.
//
// A finding belongs to a voucher and an invoice; the file is read by that
// key and the record is written only when absent, so the first finding of a
// voucher keeps its message and later ones of the same voucher are dropped.  A finding on a whole invoice takes the voucher
// key "99999999 " and the code "FACTURA".  The record is built afresh for
// each finding: its gaps are blank, never the bytes of the finding before.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "platform/files/file_claim.h"

namespace ips::rips {

std::string provider_code(const Record& company, bool short_code, bool first_branch = false);
// Whether the company's branch (08, 01 or 02) lets a configured company take
// the provider code the request posts.
bool branch_takes_posted_provider(const Record& company);

class RemittanceLock {
 public:
  RemittanceLock(Request& req, std::string_view remittance6);
  RemittanceLock(const RemittanceLock&) = delete;
  RemittanceLock& operator=(const RemittanceLock&) = delete;

  // The name the lock holds: export folder + "RIPS" + remittance + ".LCK".
  static NameField name(std::string_view remittance6);

 private:
  files::FileClaim claim_;
};

struct Finding {
  std::string voucher;    // the voucher key (9)
  std::string invoice;    // the invoice key (7)
  std::string message;    // 58 characters (rips::message_with)
  std::string code;       // the procedure code of the line (12)
  std::string reference;  // the line reference (3), blank unless set
};

// Stores `f` in `incons` (open for update) when no finding of its voucher and
// invoice is there: true when written.
bool record_finding(File& incons, const Finding& f);
// A finding on a whole invoice.
bool record_invoice_finding(File& incons, std::string_view invoice, std::string_view message);

}  // namespace ips::rips
