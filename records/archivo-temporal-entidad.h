// ARCHIVO-TEMPORAL-ENTIDAD: the work file of the receivables aging by entity,
// one 112-byte record per classification code (the customer's group code
// after the company's mapping): the gross billing by class of account, the
// payments and notes of the accounts of the control year and of other years,
// the initial and moved objections and the co-payment values, in whole pesos.
// The program calls it ARCHIVO-TEMPORAL.
// Laid out like the other agings' work files but at offsets and widths of its own: each file is its program's.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_entidad {
inline constexpr Field TMP_CODIGO = unsigned_digits(0, 2, 0, "TMP-CODIGO");
inline constexpr Field TMP_CLASE_FACT = unsigned_digits(2, 2, 0, "TMP-CLASE-FACT");
inline constexpr Field TMP_BRUTO_CAP = signed_digits(4, 9, 0, "TMP-BRUTO-CAP");
inline constexpr Field TMP_ABONO_R_ACT = signed_digits(13, 9, 0, "TMP-ABONO-R-ACT");
inline constexpr Field TMP_ABONO_OTRO_ACT = signed_digits(22, 9, 0, "TMP-ABONO-OTRO-ACT");
inline constexpr Field TMP_GLOSA_INIC = signed_digits(31, 9, 0, "TMP-GLOSA-INIC");
inline constexpr Field TMP_GLOSA_MOV = signed_digits(40, 9, 0, "TMP-GLOSA-MOV");
inline constexpr Field TMP_VALOR_ACT = signed_digits(49, 9, 0, "TMP-VALOR-ACT");
inline constexpr Field TMP_BRUTO_HIJ = signed_digits(58, 9, 0, "TMP-BRUTO-HIJ");
inline constexpr Field TMP_BRUTO_EVE = signed_digits(67, 9, 0, "TMP-BRUTO-EVE");
inline constexpr Field TMP_ABONO_R_ANT = signed_digits(76, 9, 0, "TMP-ABONO-R-ANT");
inline constexpr Field TMP_ABONO_OTRO_ANT = signed_digits(85, 9, 0, "TMP-ABONO-OTRO-ANT");
inline constexpr Field TMP_RESERVA = signed_digits(94, 9, 0, "TMP-RESERVA");
inline constexpr Field TMP_VALOR_ANT = signed_digits(103, 9, 0, "TMP-VALOR-ANT");
}  // namespace temporal_entidad

inline const Layout ARCHIVO_TEMPORAL_ENTIDAD{
    "ARCHIVO-TEMPORAL-ENTIDAD",
    Organization::Indexed,
    112,
    {key(temporal_entidad::TMP_CODIGO)},
    {temporal_entidad::TMP_CODIGO, temporal_entidad::TMP_CLASE_FACT, temporal_entidad::TMP_BRUTO_CAP,
     temporal_entidad::TMP_ABONO_R_ACT, temporal_entidad::TMP_ABONO_OTRO_ACT, temporal_entidad::TMP_GLOSA_INIC,
     temporal_entidad::TMP_GLOSA_MOV, temporal_entidad::TMP_VALOR_ACT, temporal_entidad::TMP_BRUTO_HIJ,
     temporal_entidad::TMP_BRUTO_EVE, temporal_entidad::TMP_ABONO_R_ANT, temporal_entidad::TMP_ABONO_OTRO_ANT,
     temporal_entidad::TMP_RESERVA, temporal_entidad::TMP_VALOR_ANT},
    "C:\\ZELTRIO\\TEMP\\"};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_ENTIDAD);

}  // namespace ips::rec
