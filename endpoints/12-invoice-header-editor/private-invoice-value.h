// The net value of a private-patient invoice's voucher: the gross of its
// first 30 lines in whole units, the VAT of the lines by the VAT class of
// their article at the company's rates, less the voucher's discount.
//
//   Decimal net = private_invoice_net_value(voucher, company, [&](std::string_view key) { ... class ... });
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "vocabulary/fixed.h"
#include "vocabulary/record.h"
#include "records/archivo-usuarios.h"
#include "records/factura-servicios.h"

namespace ips::private_invoice {

namespace fs = rec::factura_servicios;

// The voucher's discount, read with its sign.
inline constexpr Field kDiscount{fs::VALOR_DES.offset, fs::VALOR_DES.width, Kind::Signed, 2, "valor_des"};

// `v` kept to `width` digits with `decimals` of them after the point, with
// its sign (the high-order digits that do not fit are lost).
inline Decimal held(const Decimal& v, size_t width, int decimals) {
  std::string d(width, '0');
  move_signed(d.data(), width, decimals, v);
  return read_signed(d.data(), width, decimals);
}

// The net value.  `vat_class(key)` gives the VAT class (1 character) of the
// article of the 18-character key, a blank when the article master does not
// hold it.  Under the company's VAT-inclusive flag "S" the line values of
// the voucher area are replaced by their bases without VAT (the area is not
// written back anywhere).
inline Decimal private_invoice_net_value(Record& voucher, const Record& company,
                                         const std::function<std::string(std::string_view)>& vat_class) {
  namespace u = rec::usuarios;
  const bool vat_included = company.get(u::IVA_INCLUIDO) == "S";
  Decimal gross = Decimal::whole(0);     // signed 12 digits, whole units
  Decimal base[4] = {};                  // classes 1 to 3: signed 11 digits, 2 decimals
  Decimal rate = Decimal::whole(0);      // the line's rate, kept from line to line
  for (int n = 1; n <= fs::kItemLines; ++n) {
    const std::string vat = vat_class("0" + voucher.str(fs::ART(n)));
    const int k = vat == "1" ? 1 : vat == "2" ? 2 : vat == "3" ? 3 : 0;
    if (vat == "0") rate = Decimal::whole(0);
    if (k) rate = company.num(u::TARIFA_IVA(k)).abs();
    if (vat_included) {
      // value / (100 + rate) cut to three decimals, times 100
      Decimal q = Decimal::divide(voucher.num(fs::VLR(n)), Decimal::whole(100) + rate, 3);
      voucher.set(fs::VLR(n), q * Decimal::whole(100));
    }
    const Decimal value = voucher.num(fs::VLR(n));
    gross = held(Decimal::whole((gross + value).to_int()), 12, 0);
    if (k) base[k] = held(base[k] + value, 11, 2);
  }
  Decimal vat = Decimal(0, 3);
  for (int k = 1; k <= 3; ++k)
    vat = vat + Decimal::divide(base[k] * company.num(u::TARIFA_IVA(k)), Decimal::whole(100), 3);
  return held(gross + vat.rounded(2) - voucher.num(kDiscount), 14, 2);
}

}  // namespace ips::private_invoice
