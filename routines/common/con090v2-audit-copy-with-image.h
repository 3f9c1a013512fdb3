// CON090V2: the audit copy of a changed record whose image the caller hands
// over (the record as it was before the change), in place of CON090's read
// of the record from its file.  Nine parameters: the server prefix, the
// company directory (not used), the return code and message, the company's
// tax number (characters 7 to 10 fill "N1N2"), the "A1" and "M1" pieces of
// the audit file's name, the operator, and the block of the record kind,
// change code, changed-record key and the 31,000-character image.  The
// audit file and its handling are CON090's: made when missing under a hold
// on its name, one copy per key, a copy of the same key in the same second
// left as it is.  The return code stays "00" when the copy is there; a
// failing file operation gives its status and the first 70 characters of
// the audit file's name.
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "routines/call-block.h"

namespace ips::routines {

// The ninth parameter.
struct AuditImageBlock {
  char kind[6];          // record kind ("I46")
  char change[1];        // change code, one digit
  char key[15];          // the changed record's key
  char unused[984];
  char image[31000];     // the record before the change
};

struct Con090V2Block {
  char server[30];          // 1: "\\SERVER\SHARE", blank-padded
  char directory[30];       // 2: not used
  char code[2];             // 3: the return code
  char message[70];         // 4
  char identification[10];  // 5: characters 7 to 10 fill "N1N2"
  char name_a1[2];          // 6: fills "A1"
  char name_m1[2];          // 7: fills "M1"
  char operator_code[4];    // 8
  AuditImageBlock record;   // 9

  Con090V2Block();  // blanks, code "00"
  template <size_t N>
  static void set(char (&field)[N], std::string_view value) {
    move_text(field, N, value);
  }
  bool ok() const { return code[0] == '0' && code[1] == '0'; }
};

void CON090V2(Request& req, Con090V2Block& block);

}  // namespace ips::routines
