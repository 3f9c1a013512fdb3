// ARCHIVO-TEMPORAL-COMPACTA: the work file of the compact receivables aging,
// one 94-byte record per classification code: five columns for each of the
// two classes of account (an account of its own reference, "01", and one
// without a reference, "02"): gross billing, payments, notes, a reserved
// column and the co-payment value, in whole pesos.  The program calls it
// ARCHIVO-TEMPORAL.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_compacta {
inline constexpr Field TMP_CODIGO = unsigned_digits(0, 2, 0, "TMP-CODIGO");
inline constexpr Field TMP_CLASE_FACT = unsigned_digits(2, 2, 0, "TMP-CLASE-FACT");
inline constexpr Field TMP_BRUTO_CAP = signed_digits(4, 9, 0, "TMP-BRUTO-CAP");
inline constexpr Field TMP_ABONO_R_CAP = signed_digits(13, 9, 0, "TMP-ABONO-R-CAP");
inline constexpr Field TMP_ABONO_OTRO_CAP = signed_digits(22, 9, 0, "TMP-ABONO-OTRO-CAP");
inline constexpr Field RESERVADO_CAP = signed_digits(31, 9, 0);
inline constexpr Field TMP_VALOR_CAP = signed_digits(40, 9, 0, "TMP-VALOR-CAP");
inline constexpr Field TMP_BRUTO_EVE = signed_digits(49, 9, 0, "TMP-BRUTO-EVE");
inline constexpr Field TMP_ABONO_R_EVE = signed_digits(58, 9, 0, "TMP-ABONO-R-EVE");
inline constexpr Field TMP_ABONO_OTRO_EVE = signed_digits(67, 9, 0, "TMP-ABONO-OTRO-EVE");
inline constexpr Field RESERVADO_EVE = signed_digits(76, 9, 0);
inline constexpr Field TMP_VALOR_EVE = signed_digits(85, 9, 0, "TMP-VALOR-EVE");
}  // namespace temporal_compacta

inline const Layout ARCHIVO_TEMPORAL_COMPACTA{
    "ARCHIVO-TEMPORAL-COMPACTA",
    Organization::Indexed,
    94,
    {key(temporal_compacta::TMP_CODIGO)},
    {temporal_compacta::TMP_CODIGO, temporal_compacta::TMP_CLASE_FACT, temporal_compacta::TMP_BRUTO_CAP,
     temporal_compacta::TMP_ABONO_R_CAP, temporal_compacta::TMP_ABONO_OTRO_CAP, temporal_compacta::RESERVADO_CAP,
     temporal_compacta::TMP_VALOR_CAP, temporal_compacta::TMP_BRUTO_EVE, temporal_compacta::TMP_ABONO_R_EVE,
     temporal_compacta::TMP_ABONO_OTRO_EVE, temporal_compacta::RESERVADO_EVE, temporal_compacta::TMP_VALOR_EVE},
    "C:\\ZELTRIO\\TEMP\\"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_COMPACTA);

}  // namespace ips::rec
