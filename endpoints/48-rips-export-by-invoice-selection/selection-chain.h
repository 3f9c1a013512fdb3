// What the four steps of the RIPS export by invoice selection share: the
// numbers and names of one selection, its lock, and the foreign-patient test.
//
// Every step gets the same final date (YYYYMMDD): its characters 3 to 8 are
// the selection number, which numbers the work files; the RIPS files carry
// the RIPS file number, the period (characters 1 to 6) when both
// country-prefix switches are "S", else the selection number.  Names are
// joined, each piece in its place, and every piece from the request goes
// through the checked name builder:
//   temp folder + "AF" or "PA" + selection number + ".TMP"
//   temp folder + operator (4, blanks kept) + "US", "AH", "AM" or "IN"
//     + selection number + ".TMP"
//   export folder + file code + RIPS file number + ".TXT"
//
// A step holds the export lock of its selection number, then that of its
// RIPS file number, for its whole run: two steps on them never interleave,
// whoever runs them; a second waits shared-file-lock-wait-ms, then answers
// "51".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/setting_lists.h"
#include "frame/work_names.h"
#include "records/archivo-usuarios.h"
#include "records/rips-selection-work-files.h"
#include "routines/rips/rips-export.h"
#include "routines/rips/rips-lines.h"

namespace ips::selection {

// Characters 3 to 8 of the final date as they stand.
inline std::string selection_number(std::string_view final_date) { return fit(final_date, 8).substr(2, 6); }
// Characters 1 to 6, the year and the month each moved as an unsigned
// number (the last character of each forced to a digit).
inline std::string period_number(std::string_view final_date) {
  const std::string d = fit(final_date, 8);
  return unsigned_image(d.substr(0, 4)) + unsigned_image(d.substr(4, 2));
}
inline std::string rips_file_number(std::string_view final_date, std::string_view prefix1, std::string_view prefix2) {
  return prefix1 == "S" && prefix2 == "S" ? period_number(final_date) : selection_number(final_date);
}

// The work files named by the selection number alone: "AF" (transactions),
// "PA" (private patients), and the "IN" the transactions step empties.
inline NameField work_file(std::string_view kind, std::string_view selection) {
  return joined_work_file_name(Request::temp_folder(), {kind, selection}, ".TMP", 35);
}
// The work files named by the operator too: "US", "AH", "AM", "IN".
inline NameField operator_work_file(std::string_view operator_code, std::string_view kind,
                                    std::string_view selection) {
  return rips::work_file_name(operator_code, kind, selection);
}
// A RIPS file of the export folder.
inline NameField rips_file(std::string_view code, std::string_view rips_number) {
  return rips::file_name(code, rips_number);
}

// The locks of a step: the selection number's, then the RIPS file number's
// when it is another.
class SelectionLock {
 public:
  SelectionLock(Request& req, std::string_view selection, std::optional<std::string> rips_number = std::nullopt)
      : selection_(req, selection) {
    if (rips_number && *rips_number != selection) rips_.emplace(req, *rips_number);
  }

 private:
  rips::RemittanceLock selection_;
  std::optional<rips::RemittanceLock> rips_;
};

// The provider code of every line of a selection: the company record's
// municipality (111, 5) and code (131, 5), then the branch suffix: blanks
// with the branch-suffix switch, "01" when the branch (136, 2) is not
// digits or the company is the single-branch company, else the branch.
inline std::string provider_code(Request& req, std::string_view branch_switch) {
  const bool single = listed_number(Request::setting("rips-selection-single-branch-company", ""),
                                    req.company().num(rec::usuarios::NIT));
  return rips::provider_code(req.company(), branch_switch == "S", single);
}

// The invoice letter company: every "A", "P" and "T" of an invoice field
// of its lines becomes "E".
inline bool letter_company(Request& req) {
  return listed_number(Request::setting("rips-selection-invoice-letter-company", ""),
                       req.company().num(rec::usuarios::NIT));
}
inline std::string lettered(std::string invoice, bool letter_rule) {
  if (letter_rule)
    for (char& c : invoice)
      if (c == 'A' || c == 'P' || c == 'T') c = 'E';
  return invoice;
}

// The short name of a RIPS file (code + number + ".TXT").
inline std::string short_name(std::string_view code, std::string_view rips_number) {
  return std::string(code) + std::string(rips_number) + ".TXT";
}

// A finding of the services step in the findings work file (open for
// update): the voucher key (9), the voucher's own invoice key (7), the
// 58-character message (rips::message_with places its datum) and the
// procedure code (12).  Written only when the voucher and invoice have no
// finding yet: the first stays, later ones are dropped.  The record starts
// blank, so no byte of an earlier finding stays in its gaps.  True when
// written.
inline bool record_finding(File& incons, std::string_view voucher, std::string_view invoice,
                           std::string_view message, std::string_view code) {
  namespace in = rec::sel_incons;
  Record& r = incons.rec;
  r.clear();
  r.put(in::COMPROBANTE, voucher);
  r.put(in::FACTURA, invoice);
  const std::string record(r.bytes());
  if (incons.read()) return false;
  r.assign(record);
  r.put(in::MENSAJE, message);
  r.put(in::CODIGO, code);
  incons.write_must();
  return true;
}

// The foreign patient: a document type of foreigners and a nationality
// neither blank nor "COL".
inline bool foreign_patient(std::string_view document_type, std::string_view nationality) {
  return one_of(fit(document_type, 3), {"CE ", "ASI", "MSI", "CD ", "SC ", "PE ", "CN "}) &&
         !is_blank(nationality) && fit(nationality, 3) != "COL";
}

}  // namespace ips::selection
