// TEMPORAL-DROGA-92: the temporary drug file of the drug list that the front
// end reads as JSON, one 92-byte record per article and lot: the 17-character
// article code (group 2, number 13, class 2) and the 4-character lot code
// (the prime key, so the lots of an article follow each other), the
// description, the reference, the quantity (6 digits), the value (10 digits)
// and a 15-character alternate key (duplicates allowed).  The installation
// names the file (the setting temp-drug-file); no module writes it.  It is
// not the 124-byte work file of the billed-drug list (TEMPORAL-DROGA), which
// bears the same description name.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_droga_92 {
inline constexpr Field COD_ART = text(0, 17, "COD-ART");
inline constexpr Field COD_LOT = text(17, 4, "COD-LOT");
inline constexpr Field DESCRIP = text(21, 30, "DESCRIP");
inline constexpr Field REF = text(51, 10, "REF");
inline constexpr Field CANT = unsigned_digits(61, 6, 0, "CANT");
inline constexpr Field VALOR = unsigned_digits(67, 10, 0, "VALOR");
inline constexpr Field ALTERNA = text(77, 15, "ALTERNA");
inline constexpr Field LLAVE = text(0, 21, "LLAVE");
}  // namespace temporal_droga_92

inline const Layout TEMPORAL_DROGA_92{
    "TEMPORAL-DROGA-92",
    Organization::Indexed,
    92,
    {key(temporal_droga_92::LLAVE), key(temporal_droga_92::ALTERNA, kDuplicates)},
    {temporal_droga_92::COD_ART, temporal_droga_92::COD_LOT, temporal_droga_92::DESCRIP, temporal_droga_92::REF,
     temporal_droga_92::CANT, temporal_droga_92::VALOR, temporal_droga_92::ALTERNA},
    "",
    {temporal_droga_92::LLAVE}};
IPS_REGISTER_LAYOUT(TEMPORAL_DROGA_92);

}  // namespace ips::rec
