// ARCHIVO-ENVIOS: the remittances, one 32760-byte record per numbered batch
// of invoices sent to one payer for one period: the payer, the period, the
// remittance date, a table of 4500 invoice keys (a prefix letter and six
// digits; an entry whose digits are zero or blank is empty, the prefix is
// never tested), ten RIPS counters that the RIPS export stores after writing
// a remittance's files, the observation, the operators and dates of creation
// and of the last change, the folder and sheet counts and two flags of the
// screen.  Bytes 31710-31727 and 31730-32759 carry no data: blank in a new
// record, kept by every rewrite.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace envios {
inline constexpr size_t kFacturas = 4500;
inline constexpr size_t kContadoresRips = 10;

inline constexpr Field NUMERO = unsigned_digits(0, 6, 0, "NRO");
inline constexpr Field NIT = unsigned_digits(6, 10, 0, "NIT");
inline constexpr Field PER_ENV = unsigned_digits(16, 6, 0, "PER_ENV");
inline constexpr Field FECHA = unsigned_digits(22, 8, 0, "FECHA_ENV");
inline constexpr Field FACTURAS = text(30, 7 * kFacturas, "TAB_REG_ENV");
inline constexpr Field CONTADORES_RIPS = text(31530, 10 * kContadoresRips, "CONTADORES_RIPS");
inline constexpr Field OBSERV = text(31630, 50, "OBSERV");
inline constexpr Field OPER = text(31680, 4, "OPER");
inline constexpr Field FECHA_CRE = text(31684, 6, "FECHA_CRE");
inline constexpr Field OPER_MOD = text(31690, 4, "OPER_MOD");
inline constexpr Field FECHA_MOD = unsigned_digits(31694, 6, 0, "FECHA_MOD");
inline constexpr Field CANT_CARP = unsigned_digits(31700, 4, 0, "CANT_CARP");
inline constexpr Field CANT_FOLIO = unsigned_digits(31704, 6, 0, "CANT_FOLIO");
inline constexpr Field MINI = text(31728, 1, "MINI");
inline constexpr Field SOAT = text(31729, 1, "SOAT");

// The record's names for the same fields.
inline constexpr const Field& NRO = NUMERO;
inline constexpr const Field& FECHA_ENV = FECHA;
inline constexpr const Field& TAB_REG_ENV = FACTURAS;

// Alternate key 1: the payer and the period; alternate key 2: the period.
inline constexpr Field LLAVE_ALT_1 = text(6, 16, "NIT-PER_ENV");
inline constexpr Field LLAVE_ALT_2 = text(16, 6, "PER_ENV-KEY");

// Entry n (1 to 4500) of the invoice table: the invoice key, its prefix
// letter and its number.
constexpr Field factura(size_t n) { return text(static_cast<uint32_t>(30 + 7 * (n - 1)), 7, "REG_ENV"); }
constexpr Field prefijo(size_t n) { return text(static_cast<uint32_t>(30 + 7 * (n - 1)), 1, "PREFIJO"); }
constexpr Field numero(size_t n) {
  return unsigned_digits(static_cast<uint32_t>(31 + 7 * (n - 1)), 6, 0, "NUMERO");
}
// RIPS counter n (1 to 10).
constexpr Field contador_rips(size_t n) {
  return unsigned_digits(static_cast<uint32_t>(31530 + 10 * (n - 1)), 10, 0, "CONTADOR_RIPS");
}
}  // namespace envios

inline const Layout ARCHIVO_ENVIOS{
    "ARCHIVO-ENVIOS",
    Organization::Indexed,
    32760,
    {key(envios::NUMERO), key(envios::LLAVE_ALT_1, kDuplicates), key(envios::LLAVE_ALT_2, kDuplicates)},
    {envios::NUMERO,
     envios::NIT,
     envios::PER_ENV,
     envios::FECHA,
     envios::FACTURAS,
     envios::contador_rips(1),
     envios::contador_rips(2),
     envios::contador_rips(3),
     envios::contador_rips(4),
     envios::contador_rips(5),
     envios::contador_rips(6),
     envios::contador_rips(7),
     envios::contador_rips(8),
     envios::contador_rips(9),
     envios::contador_rips(10),
     envios::OBSERV,
     envios::OPER,
     envios::FECHA_CRE,
     envios::OPER_MOD,
     envios::FECHA_MOD,
     envios::CANT_CARP,
     envios::CANT_FOLIO,
     envios::MINI,
     envios::SOAT},
    "\\CONTROL\\KQ-ARCH-ENV.DAT",
    {envios::LLAVE_ALT_1, envios::LLAVE_ALT_2, envios::CONTADORES_RIPS}};
IPS_REGISTER_LAYOUT(ARCHIVO_ENVIOS);

}  // namespace ips::rec
