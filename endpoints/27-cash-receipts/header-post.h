// The receipt postings' step after a journal line against an invoice: the
// line recorded in the payment table of the invoice's header
// (invoice-header-post-update), a failure answered "KQ-2" with the
// routine's code and message; and the room those lines take in their
// headers, found before a receipt's first line is written.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "records/archivo-numeracion.h"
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

// The journal lines a receipt will record in their invoices' headers, by
// invoice: a header on file whose payment table has fewer free entries than
// its lines take refuses the whole receipt before its first line is written,
// with the routine's answer to a full table ("KQ-2", "09", "TABLA DE
// ABONOS LLENA"), so that no line is left in the journal that its header
// never records.
class HeaderRoom {
 public:
  explicit HeaderRoom(const Decimal& company_nit) : company_nit_(company_nit) {}

  // A line of the receipt, as the routine will be handed it.
  void take(const Record& line) {
    lines_[std::string(line.get(rec::movimiento_diario::DOCUMENTO))].push_back(line);
  }

  void refuse_when_full(Request& req, const NameField& headers) const {
    namespace mv = rec::movimiento_diario;
    if (lines_.empty()) return;
    routines::PaymentRoom room(company_nit_);
    File numeracion(req, rec::ARCHIVO_NUMERACION, headers);
    numeracion.open_input();
    for (const auto& [invoice, lines] : lines_) {
      if (!numeracion.read_by_key(invoice)) continue;  // the routine leaves it alone
      for (const Record& l : lines) room.take(numeracion.rec, l.get(mv::COMPROBANTE), l.get(mv::FECHA), l.num(mv::VALOR));
    }
    numeracion.close();
    if (room.short_of_room()) req.fail("KQ-2", routines::kFullTableCode, routines::kFullTableText);
  }

 private:
  Decimal company_nit_;
  std::map<std::string, std::vector<Record>> lines_;
};

}  // namespace ips::receipts
