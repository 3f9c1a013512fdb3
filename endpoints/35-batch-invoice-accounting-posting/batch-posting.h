// What the batch postings and the filing journal share: the control record
// of the request's path piece, the posting routines' call block and the
// installation's companies and payers of the filing rules.
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "records/regcont.h"
#include "routines/postings/filing-entries.h"
#include "routines/postings/invoice-posting.h"

namespace ips::batch_posting {

// The first record of the control file; a file that holds none is answered
// as its "10" (no date, year or period is made up).  `detail`: the detail
// of the file's error answers (empty: the endpoint's identifier).
inline Record read_control(Request& req, const NameField& name, std::string_view detail = {}) {
  File regcont(req, rec::REGCONT, name);
  regcont.error_detail = std::string(detail);
  regcont.open_input();
  const bool found = regcont.next();
  regcont.close();
  if (!found) regcont.check(files::status::kAtEnd);
  return regcont.rec;
}

// The posting routines' block as every call of a walk starts it: the server
// prefix and directory of the request, the invoice, the operator of the
// request's session (the routines check its access and the period lock
// with it), option "2" and the path piece; return code "00", every output
// blank.
inline routines::PostingBlock posting_block(Request& req, const invoice_posting::Names& names,
                                            std::string_view invoice) {
  routines::PostingBlock b;
  b.set_server(names.server);
  b.set_directory(names.directory);
  b.set_invoice(invoice);
  b.set_operator(req.operator_code());
  b.caller[0] = '2';
  b.set_path(req.item("path-piece"));
  return b;
}

// The installation's companies C1 to C11 and payers P1 to P4.
inline filing::Parties posting_parties() {
  filing::Parties p;
  p.company[1] = Request::setting("posting-company-c1", "");
  p.company[2] = Request::setting("posting-company-c2", "");
  p.company[3] = Request::setting("posting-company-c3", "");
  p.company[4] = Request::setting("posting-company-c4", "");
  p.company[5] = Request::setting("posting-company-c5", "");
  p.company[6] = Request::setting("posting-company-c6", "");
  p.company[7] = Request::setting("posting-company-c7", "");
  p.company[8] = Request::setting("posting-company-c8", "");
  p.company[9] = Request::setting("posting-company-c9", "");
  p.company[10] = Request::setting("posting-company-c10", "");
  p.company[11] = Request::setting("posting-company-c11", "");
  p.payer[1] = Request::setting("posting-payer-p1", "");
  p.payer[2] = Request::setting("posting-payer-p2", "");
  p.payer[3] = Request::setting("posting-payer-p3", "");
  p.payer[4] = Request::setting("posting-payer-p4", "");
  return p;
}

}  // namespace ips::batch_posting
