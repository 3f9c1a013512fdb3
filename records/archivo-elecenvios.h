// ARCHIVO-ELECENVIOS: the electronic-invoice dispatches, one 29998-byte record
// per dispatch: its number, its date and its invoice slots (a prefix letter
// and six digits; a slot whose number is zero is empty).  Only what the
// print data reads is named here; the rest is kept as stored.
#pragma once
#include "frame/record.h"

namespace ips::rec {

namespace elecenvios {
inline constexpr size_t kFacturas = 3000;
inline constexpr Field NUMERO = unsigned_digits(0, 6, 0, "NRO_ELENV");
inline constexpr Field FECHA = text(22, 8, "FECHA_ELENV");
inline constexpr Field ANO_MES = text(22, 6);
inline constexpr Field FACTURAS = text(30, 7 * kFacturas);
// Slot n (1 to 3000).
constexpr Field factura(size_t n) { return text(static_cast<uint32_t>(30 + 7 * (n - 1)), 7); }
}  // namespace elecenvios

inline const Layout ARCHIVO_ELECENVIOS{"ARCHIVO-ELECENVIOS",
                                       Organization::Indexed,
                                       29998,
                                       {key(elecenvios::NUMERO)},
                                       {elecenvios::NUMERO, elecenvios::FECHA, elecenvios::FACTURAS},
                                       "\\CONTROL\\ARCH-ELENV.DAT",
                                       {elecenvios::ANO_MES}};
IPS_REGISTER_LAYOUT(ARCHIVO_ELECENVIOS);

}  // namespace ips::rec
