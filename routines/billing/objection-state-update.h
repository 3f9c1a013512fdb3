// objection-state-update: brings the objections of one invoice, and the
// objection summary of that invoice's header (ARCHIVO-NUMERACION), into line
// with the values on the objections' reason lines.  Each objection of the
// invoice (ARCHIVO-GLOSAS, along the invoice + patient key) gets its five
// state totals recomputed from state entries 1 to 5 of reason lines 1 to 20
// and is rewritten when they changed; then the header receives the filing
// number, the objected, answered and accepted totals in whole pesos, the
// disputed balance, the date of the latest state, the lifted value and the
// date of the lifting, and is rewritten when any of them changed.  The
// objections are committed before the header is read, so that a failure of
// the header leaves them brought up to date and the header as it was.
//
// One logic behind two interfaces: the endpoint of the same name (one
// invoice per request) and the routine linked into objection-state-batch,
// called with five parameters by reference: server prefix (30), directory
// part (a backslash and the company directory; the first 30 characters are
// read), return code (2) and message (its first 20 characters), written only
// on a failure, and the invoice key (7).  The routine opens and closes its own
// handles in every call and keeps nothing between calls.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/names.h"

namespace ips::objection_state {

struct Names {
  NameField objections;  // ARCHIVO-GLOSAS
  NameField headers;     // ARCHIVO-NUMERACION
};

enum class Outcome {
  Done,
  NoHeader,  // no invoice header of that key: the objections are updated, the header is not
  TooLarge,  // a total of a billion pesos or more, which the header cannot hold: it is not rewritten
};

// The update of one invoice, for a company of tax number `company_nit`.  A
// file failure goes to the files' error procedure (in a routine: a
// RoutineFailure).
Outcome update(Request& req, const Names& names, std::string_view invoice, const Decimal& company_nit,
               bool routine);

}  // namespace ips::objection_state

namespace ips::routines {

struct ObjectionStateUpdateBlock {
  char server[30];
  char directory[35];
  char code[2];
  char message[35];
  char invoice[7];

  ObjectionStateUpdateBlock();  // blanks, code "00"
  void set_server(std::string_view s);
  void set_directory(std::string_view s);
  void set_invoice(std::string_view s);
  // Before a call: code "00", message blank.
  void reset();
  std::string return_code() const { return std::string(code, 2); }
  std::string message_text() const { return std::string(message, sizeof message); }
};

// The routine form.
void OBJECTION_STATE_UPDATE(Request& req, ObjectionStateUpdateBlock& block);

}  // namespace ips::routines
