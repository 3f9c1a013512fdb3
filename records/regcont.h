// REGCONT: the accounting control record of a company, a record-sequential
// file of 26-byte records ("KQ-REGCONT.DAT" in the company's "\CONTROL\"
// folder or in a period folder).  Only the first record is read: it gives
// the accounting year and the control date of the period, YYMMDD, whose
// two-digit year reads 19YY above 90 and 20YY otherwise.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace regcont {
inline constexpr Field INICIO = text(0, 16);  // not read by the system
inline constexpr Field ANO_CONTROL = unsigned_digits(16, 4, 0, "ANO-CONTROL");
inline constexpr Field FECHA_CONTROL = unsigned_digits(20, 6, 0, "FECHA-CONTROL");
// The control date's parts.
// The control year without its century.
inline constexpr Field ANO = unsigned_digits(20, 2, 0, "ANO-REGCONT");
inline constexpr Field MES_CONTROL = unsigned_digits(22, 2, 0, "MES-CONTROL");
inline constexpr Field DIA_CONTROL = unsigned_digits(24, 2, 0, "DIA-CONTROL");
}  // namespace regcont

inline const Layout REGCONT{"REGCONT",
                            Organization::RecordSequential,
                            26,
                            {},
                            {regcont::INICIO, regcont::ANO_CONTROL, regcont::FECHA_CONTROL},
                            "\\CONTROL\\KQ-REGCONT.DAT",
                            {regcont::ANO, regcont::MES_CONTROL, regcont::DIA_CONTROL}};
IPS_REGISTER_LAYOUT(REGCONT);

}  // namespace ips::rec
