// ARCHIVO-ENF-TRANSMI: the notifiable (transmissible) diseases, one 2008-byte
// record per diagnosis code and disease type, one file for the whole
// installation under the data root.  The prime key is the four-character
// code and the one-digit type (the same code may stand with type "1" and
// type "2", two records); the disease order, the report line under which the
// disease is counted, is an alternate key with duplicates.  Only the first
// eight bytes hold fields: a new record's filler is blank, a rewrite keeps it.
//
// Its name is the data root followed by "\PROG\DATOS\KQ-ENFTR.DAT": the data
// root ends with a backslash, so the name holds two in a row, and it is used
// as built (the name mapping counts a doubled separator once).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace enf_transmi {
inline constexpr Field COD = text(0, 4, "COD_ENF");
inline constexpr Field TIPO = unsigned_digits(4, 1, 0, "TIPO_ENF");
inline constexpr Field ORDEN = unsigned_digits(5, 3, 0, "ORDEN_ENF");
inline constexpr Field RELLENO = text(8, 2000);
// The prime key: code and type.
inline constexpr Field LLAVE = text(0, 5, "LLAVE_ENF");
// The alternate key read as text (the list positions on "000").
inline constexpr Field ORDEN_TEXTO = text(5, 3);
}  // namespace enf_transmi

inline const Layout ARCHIVO_ENF_TRANSMI{
    "ARCHIVO-ENF-TRANSMI",
    Organization::Indexed,
    2008,
    {key(enf_transmi::LLAVE), key(enf_transmi::ORDEN_TEXTO, kDuplicates)},
    {enf_transmi::COD, enf_transmi::TIPO, enf_transmi::ORDEN, enf_transmi::RELLENO},
    "\\PROG\\DATOS\\KQ-ENFTR.DAT",
    {enf_transmi::LLAVE, enf_transmi::ORDEN_TEXTO}};
IPS_REGISTER_LAYOUT(ARCHIVO_ENF_TRANSMI);

}  // namespace ips::rec
