// The company files the receipt postings' tests lay and read (the invoice
// headers: invoice_header_support.h).
#pragma once

#include <string>

#include "records/archivo-numeracion.h"
#include "records/factura-servicios.h"
#include "tests/e2e/invoice_header_support.h"

namespace ips::test::receipt_data {

inline const std::string kJournal = demo::Writer::company("\\CONTROL\\KQ-ARCHMOV.DAT");
inline const std::string kThirdParties = demo::Writer::company("\\CONTROL\\KQ-ARCHTER.DAT");
inline const std::string kPatients = demo::Writer::company("\\CONTROL\\KQ-PACIE.DAT");
inline const std::string kMasters = demo::Writer::company("\\CONTROL\\KQ-ARCHMAE.DAT");
inline const std::string kCosts = demo::Writer::company("\\CONTROL\\KQ-ARCHCOS.DAT");
inline const std::string kLots = demo::Writer::company("\\CONTROL\\KQ-ARCHLOTE.DAT");

// A service voucher of `invoice` for a receipt: dated 2024-03-12, of the
// payer `payer_nit` and the demo patient, with its estimated co-payment.
inline Record receipt_voucher(std::string_view key, std::string_view invoice, std::string_view payer_nit,
                              long long copay = 0) {
  namespace fs = rec::factura_servicios;
  Record v(rec::FACTURA_SERVICIOS);
  v.initialize();
  v.put(fs::LLAVE, key);
  v.put(fs::FECHA, "20240312");
  v.put(fs::FACTURA, invoice);
  v.put(fs::NIT, payer_nit);
  v.put(fs::ID_HISTORIA, "000001012345678");
  v.set(fs::COPAGO_ESTIM, copay);
  return v;
}

// An invoice header's payment table with all fifty entries taken: payments
// of lot "1R" dated 2024-01-02, one peso each.
inline void fill_payment_table(Record& h) {
  namespace nu = rec::numeracion;
  for (int e = 1; e <= nu::kPayments; ++e) {
    h.put(nu::FECHA_ABON(e), "20240102");
    h.put(nu::SECU_ABON(e), "1R" + digits(e, 6) + "001");
    h.set(nu::VLR_ABON(e), Decimal(-100, 2));
  }
}

}  // namespace ips::test::receipt_data
