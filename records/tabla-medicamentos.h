// TABLA-MEDICAMENTOS: the drug tariff table of a company, one 2544-byte
// record per drug under each tariff: the price of the drug under that
// tariff, the regulated-price mark ("S" regulated), the limit value of a
// regulated price and a minimum and a maximum percentage.  The prime key is
// the tariff code followed by the article code; the article code alone is an
// alternate key with duplicates.  The first 544 bytes are the record's data
// part (what a copy to another tariff takes); the rest is blank.
//
// The writers store unsigned digits; some readers take the amounts as signed
// (the sign in the last digit), through the signed views below.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace tabmed {
inline constexpr Field LLAVE = text(0, 17);
inline constexpr Field TARIF = text(0, 2, "TARIF");
inline constexpr Field ARTICULO = text(2, 15, "ARTICULO");
inline constexpr Field MONTO = unsigned_digits(17, 14, 2, "MONTO");
inline constexpr Field REGUL = text(33, 1, "REGUL");
inline constexpr Field VLR_LIMITE = unsigned_digits(34, 14, 2, "VLR_LIMITE");
inline constexpr Field PORCE_MIN = unsigned_digits(48, 6, 2, "PORCE_MIN");
inline constexpr Field PORCE_MAX = unsigned_digits(54, 6, 2, "PORCE_MAX");
inline constexpr Field DATOS = text(0, 544);
inline constexpr uint32_t kDataLength = 544;

inline constexpr Field MONTO_SIGNO = signed_digits(17, 14, 2, "MONTO");
inline constexpr Field VLR_LIMITE_SIGNO = signed_digits(34, 14, 2, "VLR_LIMITE");
inline constexpr Field PORCE_MIN_SIGNO = signed_digits(48, 6, 2, "PORCE_MIN");
inline constexpr Field PORCE_MAX_SIGNO = signed_digits(54, 6, 2, "PORCE_MAX");
}  // namespace tabmed

inline const Layout TABLA_MEDICAMENTOS{
    "TABLA-MEDICAMENTOS", Organization::Indexed, 2544,
    {key(tabmed::LLAVE), key(tabmed::ARTICULO, kDuplicates)},
    {tabmed::TARIF, tabmed::ARTICULO, tabmed::MONTO, tabmed::REGUL, tabmed::VLR_LIMITE, tabmed::PORCE_MIN,
     tabmed::PORCE_MAX},
    "\\CONTROL\\KQ-TABMED.DAT",
    {tabmed::DATOS, tabmed::LLAVE, tabmed::MONTO_SIGNO, tabmed::VLR_LIMITE_SIGNO, tabmed::PORCE_MIN_SIGNO,
     tabmed::PORCE_MAX_SIGNO}};
IPS_REGISTER_LAYOUT(TABLA_MEDICAMENTOS);

}  // namespace ips::rec
