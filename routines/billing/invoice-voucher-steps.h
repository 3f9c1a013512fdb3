// Steps the routines that walk one invoice's service vouchers in the
// company's voucher file share.
#pragma once

#include <string_view>

#include "frame/frame.h"
#include "records/factura-servicios.h"

namespace ips::routines {

// The company record read and let go: its file must open and give its first
// record (a failure ends the call); the record is not used.
inline void read_company_for_failures(File& usuarios) {
  usuarios.open_input();
  usuarios.next();
  usuarios.close();
}

// The open voucher file set at the first voucher of `invoice` by the
// vouchers' invoice key; false when the invoice has none.
inline bool start_at_invoice(File& facturas, std::string_view invoice) {
  constexpr int kInvoiceKey = 3;  // the voucher's alternate key of its invoice
  Record& v = facturas.rec;
  v.clear();
  v.put(rec::factura_servicios::FACTURA, invoice);
  return facturas.start(kInvoiceKey, Relation::Equal);
}

}  // namespace ips::routines
