// glosa-credit-note-edit: the note that settles the accepted value of an
// answered glosa on its invoice: a credit note ("KQ-NOTACREDITO.DAT") when
// the accepted value of the glosa's answers is above zero, a debit note
// ("KQ-NOTADEBITO.DAT") otherwise, of one item (the settlement article
// "099" + "00001" or "00002" of the stock master) at that value, observed
// "NOTA CREDITO CREADA POR UNA GLOSA, NO CONTABILIZA" and not posted.  A note
// of the same invoice, glosa and glosa state without an electronic document
// code is replaced under its key (no number is asked for then); otherwise a
// new note is numbered in the lot
// of the invoice's prefix letter and "X" (credit) or "x" (debit) through
// last-voucher-number, which reserves the number, a taken key moving on to
// the next number, and the number is recorded through
// last-voucher-number-lots.  A missing note file and a missing settlement
// article are made only while absent.
//
// Return codes: "00" done; "01" "NO EXISTE GLOSA", "NO EXISTE ART" or
// "credit-note-edit" (the note chosen for replacement is gone); a file
// status and the failing file's full name; the numbering's code and message.
#pragma once

#include "frame/frame.h"

namespace ips::routines {

struct GlosaCreditNoteBlock {
  char server[30];        // "\\SERVER\SHARE"
  char company[35];       // "\" and the company directory
  char code[2];
  char message[100];
  char glosa_key[10];
  char invoice_patient[22];  // not read
  char journal_folder[9];    // handed to the voucher numbering

  GlosaCreditNoteBlock();  // blanks, code "00"
};

void GLOSA_CREDIT_NOTE_EDIT(Request& req, GlosaCreditNoteBlock& block);

}  // namespace ips::routines
