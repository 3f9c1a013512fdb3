// ARCHIVO-ENVIOS: the remittances, one 32760-byte record per remittance of
// invoices to a payer: its number, its date and a table of 4500 invoice keys
// (a prefix letter and six digits; an entry whose digits are zero or blank is
// empty).  Only what the electronic invoice and the remittance date read is
// named here; the rest of the record is kept as stored.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace envios {
inline constexpr size_t kFacturas = 4500;
inline constexpr Field NUMERO = unsigned_digits(0, 6, 0, "NRO_ENV");
inline constexpr Field LLAVE_ALT_1 = text(6, 16);
inline constexpr Field FECHA = text(22, 8, "FECHA_ENV");
inline constexpr Field FACTURAS = text(30, 7 * kFacturas);
inline constexpr Field LLAVE_ALT_2 = text(16, 6);
// Entry n (1 to 4500) of the invoice table.
constexpr Field factura(size_t n) { return text(static_cast<uint32_t>(30 + 7 * (n - 1)), 7); }
}  // namespace envios

inline const Layout ARCHIVO_ENVIOS{"ARCHIVO-ENVIOS",
                                   Organization::Indexed,
                                   32760,
                                   {key(envios::NUMERO), key(envios::LLAVE_ALT_1, kDuplicates),
                                    key(envios::LLAVE_ALT_2, kDuplicates)},
                                   {envios::NUMERO, envios::LLAVE_ALT_1, envios::FECHA, envios::FACTURAS},
                                   "\\CONTROL\\KQ-ARCH-ENV.DAT",
                                   {envios::LLAVE_ALT_2}};
IPS_REGISTER_LAYOUT(ARCHIVO_ENVIOS);

}  // namespace ips::rec
