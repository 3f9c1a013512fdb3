// The electronic laboratory results of the one company whose laboratory
// sends its results electronically: "\CONTROL\KQ-LABOR-EL.DAT" of the
// company root, one 24844-byte record per result, filed under the key of the
// voucher the result belongs to.  The programs that fill it lie outside this
// system; the patient merge only gives its results another patient (bytes
// 36 to 50).  Its programs name the file RESULTADOS-LAB, like the laboratory
// results of KQ-RESLAB.DAT, with which it shares nothing else; the registry
// knows it as RESULTADOS-LAB-EL.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace resultados_lab_el {
inline constexpr Field LLAVE = text(0, 21, "LLAVE");
inline constexpr Field COMPROBANTE = text(0, 9, "COMPROBANTE");  // the voucher key
inline constexpr Field ALTERNA_1 = text(21, 8, "ALTERNA_1");
inline constexpr Field ID_PACIENTE = text(36, 15, "ID_PACIENTE");
}  // namespace resultados_lab_el

inline const Layout RESULTADOS_LAB_EL{
    "RESULTADOS-LAB-EL", Organization::Indexed, 24844,
    {key(resultados_lab_el::LLAVE), key(resultados_lab_el::ALTERNA_1, kDuplicates)},
    {resultados_lab_el::LLAVE, resultados_lab_el::ALTERNA_1, resultados_lab_el::ID_PACIENTE},
    "\\CONTROL\\KQ-LABOR-EL.DAT",
    {resultados_lab_el::COMPROBANTE}};
IPS_REGISTER_LAYOUT(RESULTADOS_LAB_EL);

}  // namespace ips::rec
