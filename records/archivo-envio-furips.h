// ARCHIVO-ENVIO-FURIPS: the FURIPS remittances, one 6220-byte record per
// numbered batch of traffic-accident claim invoices sent together to the
// insurer: its number, the grouping key the screen gives it (an alternate key
// with duplicates, by which the shipment list selects), its date and a table
// of 600 invoice keys (a prefix letter and six digits), filled from entry 1 on
// in the order posted, every later entry blank.  The remittance editor is the
// only writer; the FURIPS export and the shipment list read it.  Bytes 4220
// to the end hold no field: blank in a new record, kept by every rewrite.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace envio_furips {
inline constexpr size_t kFacturas = 600;
inline constexpr Field NRO = unsigned_digits(0, 6, 0, "NRO");
inline constexpr Field LLAVE_PER = text(6, 6, "LLAVE_PER");
inline constexpr Field FECHA = unsigned_digits(12, 8, 0, "FECHA");
inline constexpr Field FACTURAS = text(20, 7 * kFacturas, "FACTURAS");
// Entry n (1 to 600) of the invoice table: the invoice key, its prefix
// letter and its number.
constexpr Field factura(size_t n) { return text(static_cast<uint32_t>(20 + 7 * (n - 1)), 7, "LLAVE_NUM"); }
constexpr Field prefijo(size_t n) { return text(static_cast<uint32_t>(20 + 7 * (n - 1)), 1, "PREFIJO"); }
constexpr Field numero(size_t n) { return unsigned_digits(static_cast<uint32_t>(21 + 7 * (n - 1)), 6, 0, "NUMERO"); }
}  // namespace envio_furips

inline const Layout ARCHIVO_ENVIO_FURIPS{
    "ARCHIVO-ENVIO-FURIPS",
    Organization::Indexed,
    6220,
    {key(envio_furips::NRO), key(envio_furips::LLAVE_PER, kDuplicates)},
    {envio_furips::NRO, envio_furips::LLAVE_PER, envio_furips::FECHA, envio_furips::FACTURAS},
    "\\CONTROL\\KQ-ENV-FURIP.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_ENVIO_FURIPS);

}  // namespace ips::rec
