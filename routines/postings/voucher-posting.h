// voucher-journal-posting: posts one billed service voucher (FACTURA-SERVICIOS,
// in its class file "\CONTROL\KQ-FACSA-" + class digit + ".DAT") to the
// journal of a period folder (company root, path piece, "KQ-ARCHMOV.DAT") as
// one accounting voucher, replacing its earlier posting.
//
// The road of one voucher: the company and control records; the voucher; the
// vouchers that are not posted (plans 4 and 6 with a prefix other than C, E
// and U; a rebilled voucher); the accounts of its account plan, its service
// party and payer and the receivable of its payer; the tariff agreement (read
// before anything is removed: a missing one changes nothing); the journal
// document (voucher-type character, "F", class digit and the number's last
// five digits) and the removal of every line filed under it; the stop of the
// prefixes other than C, E and U from June 2009 (or always, by the company's
// flag); the entry heading and description.  Old vouchers of those prefixes
// (before June 2006) post their copayment only, as a receivable and cash
// pair.  Every other voucher posts its lines: each service line split
// between the institution (its revenue account), the third party of its
// procedure or service group and the professional; each drug and supply
// line on its article's account; all of them gathered by class, account and
// cost centre in a summary of 95 entries and written one line per entry,
// the professionals' and third parties' payables as cost, withholding and
// payable lines; then the VAT lines, the self-withholding pair and the
// receivable of the voucher's total, whose account is registered in the
// chart.
//
// One logic behind three interfaces: the endpoint (answers "Proceso
// terminado"), the routine of 6 parameters linked into the batch
// reprocessing (the journal document in the message on success, "99" and
// "NO EXISTE LA FACTURA!" for a missing voucher, a file's status and name
// after a failure), and the older build bill-ledger-posting-old (its company
// settings from its request, its vouchers in "\CONTROL\KQ-FACSA.DAT").
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace ips::routines {

// The 6 parameters, by reference.  The caller sets the return code "00" and
// blanks the message before each call.
struct VoucherPostingBlock {
  char server[30];     // 1 "\\SERVER\SHARE"
  char directory[35];  // 2 "\EMPRESA"
  char code[2];        // 3 return code
  char message[70];    // 4
  char voucher[9];     // 5 voucher key
  char path[9];        // 6 path piece of the journal and control record

  VoucherPostingBlock();  // blanks, code "00"
  void set_server(std::string_view s) { move_text(server, sizeof server, s); }
  void set_directory(std::string_view s) { move_text(directory, sizeof directory, s); }
  void set_voucher(std::string_view s) { move_text(voucher, sizeof voucher, s); }
  void set_path(std::string_view s) { move_text(path, sizeof path, s); }
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, 70); }
  bool failed() const;  // the return code read as a number is above zero
};

void VOUCHER_JOURNAL_POSTING(Request& req, VoucherPostingBlock& block);

}  // namespace ips::routines

namespace ips::voucher_posting {

// The endpoints' work: voucher-journal-posting (items: session key, company
// directory, path piece, voucher key) and bill-ledger-posting-old (its
// older items, endpoints/17-journal-posting/voucher-journal-posting.cpp).
void voucher_journal_posting_endpoint(Request& req);
void bill_ledger_posting_old_endpoint(Request& req);

}  // namespace ips::voucher_posting
