// The receipt postings' step after a journal line against an invoice: the
// line recorded in the payment table of the invoice's header
// (invoice-header-post-update), a failure answered "KQ-2" with the
// routine's code and message.
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "records/movimiento-diario.h"
#include "routines/postings/invoice-header-post-update.h"

namespace ips::receipts {

// The routine works on the line's own voucher identifier, date and amount:
// what it changes in them it changes in `line`.
inline void post_to_invoice_header(Request& req, std::string_view server, std::string_view directory,
                                   Record& line) {
  namespace mv = rec::movimiento_diario;
  routines::HeaderPostBlock b;
  b.set_server(server);
  b.set_directory(directory);
  b.reset();
  b.set_invoice(line.get(mv::DOCUMENTO));
  b.voucher_line = line.data() + mv::COMPROBANTE.offset;
  b.date = line.data() + mv::FECHA.offset;
  b.value = line.data() + mv::VALOR.offset;
  routines::INVOICE_HEADER_POST_UPDATE(req, b);
  if (b.failed()) req.fail("KQ-2", b.return_code(), b.message_text());
}

}  // namespace ips::receipts
