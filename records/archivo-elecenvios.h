// ARCHIVO-ELECENVIOS: the electronic-invoice dispatches, one 29998-byte record
// per dispatch: its number, the customer's tax number and the period, the
// date, up to 3000 invoice slots (a prefix letter and six digits; a slot
// whose number is zero or blank is empty), a free text, the observation,
// who made and who last changed it and when, the folder and sheet counts of
// the paper bundle and two flags.  The rest of the record is always blank.
// Alternate keys: the tax number with the period, and the period, both
// with duplicates.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace elecenvios {
inline constexpr size_t kFacturas = 3000;
inline constexpr Field NUMERO = unsigned_digits(0, 6, 0, "NRO_ELENV");
inline constexpr Field NIT = unsigned_digits(6, 10, 0, "NIT_ELENV");
inline constexpr Field PERIODO = text(16, 6, "PER_ELENV");
inline constexpr Field FECHA = text(22, 8, "FECHA_ELENV");
inline constexpr Field FACTURAS = text(30, 7 * kFacturas);
inline constexpr Field TEXTO = text(21030, 100, "TEXTO_ELENV");
inline constexpr Field OBSERV = text(21130, 50, "OBSER_ELENV");
inline constexpr Field OPER_CRE = text(21180, 4, "OPER_CRE_ELENV");
inline constexpr Field FECHA_CRE = text(21184, 6, "FECHA_CRE_ELENV");
inline constexpr Field OPER_MOD = text(21190, 4, "OPER_MOD_ELENV");
inline constexpr Field FECHA_MOD = text(21194, 6, "FECHA_MOD_ELENV");
inline constexpr Field CANT_CARP = unsigned_digits(21200, 4, 0, "CANTCARP_ELENV");
inline constexpr Field CANT_FOL = unsigned_digits(21204, 6, 0, "CANTFOL_ELENV");
inline constexpr Field MINI = text(21210, 1, "MINI_ELENV");
inline constexpr Field SOAT = text(21211, 1, "SOAT_ELENV");
inline constexpr Field RESERVADO = text(21212, 8786);
// Laid over the fields above: the first alternate key (tax number and
// period), the period's year and month, the send date's year and month.
inline constexpr Field NIT_PERIODO = text(6, 16, "LLAVE_NIT_ELENV");
inline constexpr Field ANO_PER = unsigned_digits(16, 4, 0);
inline constexpr Field MES_PER = unsigned_digits(20, 2, 0);
inline constexpr Field ANO_MES = text(22, 6);
// Slot n (1 to 3000), its prefix letter and its number.
constexpr Field factura(size_t n) { return text(static_cast<uint32_t>(30 + 7 * (n - 1)), 7); }
constexpr Field prefijo(size_t n) { return text(static_cast<uint32_t>(30 + 7 * (n - 1)), 1); }
constexpr Field numero(size_t n) { return unsigned_digits(static_cast<uint32_t>(31 + 7 * (n - 1)), 6, 0); }
}  // namespace elecenvios

inline const Layout ARCHIVO_ELECENVIOS{
    "ARCHIVO-ELECENVIOS",
    Organization::Indexed,
    29998,
    {key(elecenvios::NUMERO), key(elecenvios::NIT_PERIODO, kDuplicates), key(elecenvios::PERIODO, kDuplicates)},
    {elecenvios::NUMERO, elecenvios::NIT, elecenvios::PERIODO, elecenvios::FECHA, elecenvios::FACTURAS,
     elecenvios::TEXTO, elecenvios::OBSERV, elecenvios::OPER_CRE, elecenvios::FECHA_CRE, elecenvios::OPER_MOD,
     elecenvios::FECHA_MOD, elecenvios::CANT_CARP, elecenvios::CANT_FOL, elecenvios::MINI, elecenvios::SOAT,
     elecenvios::RESERVADO},
    "\\CONTROL\\ARCH-ELENV.DAT",
    {elecenvios::NIT_PERIODO, elecenvios::ANO_PER, elecenvios::MES_PER, elecenvios::ANO_MES}};
IPS_REGISTER_LAYOUT(ARCHIVO_ELECENVIOS);

}  // namespace ips::rec
