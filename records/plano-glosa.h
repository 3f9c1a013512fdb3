// PLANO-GLOSA: a payer's glosa file, placed in the temp folder for import:
// a header line, then one comma-separated glosa row a line (month name,
// process year, filing date, a second date, the glosa file reference,
// invoice prefix and number, patient, glosa text, reason, the glosa,
// accepted and supported values, response text and the end marker "FIN"
// among its 27 columns), read as line-sequential records of 2004
// characters.  The system never writes it.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace plano_glosa {
inline constexpr int kColumns = 27;      // columns of a row
inline constexpr size_t kSplit = 998;    // the characters of a row taken apart into columns
}  // namespace plano_glosa

inline const Layout PLANO_GLOSA{"PLANO-GLOSA", Organization::LineSequential, 2004, {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_GLOSA);

}  // namespace ips::rec
