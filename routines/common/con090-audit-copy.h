// CON090: the audit copy of a record a module has just changed.  The caller
// names the kind of record ("TRIAGE": a triage record by its 27-character
// key; "SALUD": a service voucher by its 9-character key) and the routine
// reads the record as it now stands in its own file and adds one record to
// the audit file (ARCHIVO-AUD) named from "N1N2-M1A1.DAT" in the audit
// folder: the header (process code, subject, date and time of the copy,
// operator, novelty digit) and the record's image at offset 140.  A copy of
// the same key (same process, subject and operator in the same second) that
// is already there, also one a concurrent call has just written, is left as
// it is.  A missing audit file is created, under a hold on its name.
//
// The return code stays as the caller set it ("00") when the copy is
// there; "01" with "NO EXISTE TRIAGE" or "NO EXISTE FACTURA" when the record
// is not on file; the status of a failing file operation (a letter in its
// second place as the digit of its low four bits) with the first 70
// characters of the file's name.  A call that passes fewer than twelve
// parameters has no record kind and no record: nothing is copied, "01" with
// "NO EXISTE TRIAGE".
#pragma once

#include <memory>
#include <string_view>

#include "frame/frame.h"
#include "routines/call-block.h"

namespace ips::routines {

struct Con090Block {
  char server[30];          // 1: "\\SERVER\SHARE", blank-padded
  char directory[30];       // 2: "\" and the company directory (voucher copies)
  char code[2];             // 3: the return code
  char message[70];         // 4
  char identification[10];  // 5: characters 7 to 10 fill "N1N2"
  char name_m1[2];          // 6: fills "M1"
  char name_a1[2];          // 7: fills "A1"
  char operator_code[4];    // 8
  char process[6];          // 9
  char novelty[1];          // 10
  char record[27];          // 11: the changed record's leading part (its key)
  char kind[15];            // 12: "TRIAGE" or "SALUD"
  int parameters;           // how many of the twelve the caller passes

  Con090Block();  // blanks, code "00", twelve parameters
  static void set(char* field, size_t width, std::string_view value) { move_text(field, width, value); }
  template <size_t N>
  static void set(char (&field)[N], std::string_view value) {
    move_text(field, N, value);
  }
  bool ok() const { return code[0] == '0' && code[1] == '0'; }
};

void CON090(Request& req, Con090Block& block);

// Holds open, in the request, the audit file that CON090 writes for a
// block's server and name pieces (made when missing, as CON090 makes it):
// while it is open the copies CON090 adds go into one transaction of the
// file, committed when it closes (or when the request waits or ends),
// instead of one commit a copy at CON090's own close.  A failing open or
// close sets the block's return code as CON090 would and answers false.
class KeptAudit {
 public:
  explicit KeptAudit(Request& req) : req_(req) {}
  bool open(Con090Block& block);
  bool close(Con090Block& block);
  bool is_open() const { return file_ != nullptr; }

 private:
  Request& req_;
  std::unique_ptr<File> file_;
};

// The audit-file step of CON090 and CON090V2: the audit file named from the
// server prefix and the three name pieces (each through the checked form),
// made when missing, and one copy of `image` under the key of process,
// subject, the request's date and time and the operator, unless a copy of
// that key is there.  A failing file operation unwinds as RoutineFailure.
struct AuditCopy {
  std::string_view server;          // "\\SERVER\SHARE", blank-padded
  std::string_view identification;  // 10: characters 7 to 10 fill "N1N2"
  std::string_view m1, a1;          // 2 each: fill "M1" and "A1"
  std::string_view operator_code;   // 4
  std::string_view process;         // 6
  std::string_view subject;         // 15
  char novelty;                     // stored as the digit of its low four bits
  std::string_view image;           // up to 31,000 characters
};
void write_audit_copy(Request& req, const AuditCopy& copy);
// A RoutineFailure as a call block's return code: the status (a letter in
// its second place as the digit of its low four bits).
std::string failure_code(const RoutineFailure& f);

}  // namespace ips::routines
