// ARCHIVO-HOSPITALIZ: the hospital-stay work file of one RIPS export
// (operator + "AH" + remittance number + ".TMP" in the temp folder), one
// 126-byte record per stay, keyed by the invoice and the patient: admission
// and discharge (dates YYYYMMDD, times HHMM), route, authorization, external
// cause, the six diagnoses, the discharge status and cause of death, the
// reported invoice (blank when the invoice itself is reported) and the
// invoice's municipality.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace hospitaliz {
inline constexpr Field FACTURA = text(0, 7, "FACT_HOSP");
inline constexpr Field ID_PACIENTE = text(7, 15, "ID_PACI_HOSP");
inline constexpr Field LLAVE = text(0, 22, "LLAVE_HOSP");
inline constexpr Field SECUENCIA = unsigned_digits(22, 4, 0, "SECU_HOSP");
inline constexpr Field TIPO_ID = text(26, 2, "TIPO_ID_HOSP");
inline constexpr Field VIA_INGRESO = text(28, 1, "VIA_ING_HOSP");
inline constexpr Field FECHA_INGRESO = unsigned_digits(29, 8, 0, "FECHA_ING_HOSP");
inline constexpr Field HORA_INGRESO = unsigned_digits(37, 4, 0, "HORA_ING_HOSP");
inline constexpr Field AUTORIZACION = text(41, 15, "AUTORIZ_HOSP");
inline constexpr Field CAUSA_EXTERNA = text(56, 2, "CAUSA_EXT_HOSP");
inline constexpr Field DIAG_INGRESO = text(58, 4, "DIAG_ING_HOSP");
inline constexpr Field DIAG_EGRESO = text(62, 4, "DIAG_EGR_HOSP");
// Related diagnosis n (1 to 3).
constexpr Field DIAG_REL(int n) { return text(66 + 4 * static_cast<uint32_t>(n - 1), 4, "DIAG_REL_HOSP"); }
inline constexpr Field DIAG_COMPLICACION = text(78, 4, "DIAG_COMPL_HOSP");
inline constexpr Field ESTADO_SALIDA = text(82, 1, "ESTADO_SAL_HOSP");
inline constexpr Field DIAG_MUERTE = text(83, 4, "DIAG_MUERTE_HOSP");
inline constexpr Field FECHA_EGRESO = unsigned_digits(87, 8, 0, "FECHA_EGR_HOSP");
inline constexpr Field HORA_EGRESO = unsigned_digits(95, 4, 0, "HORA_EGR_HOSP");
inline constexpr Field FACTURA_REPORTADA = text(99, 7, "FACT_REP_HOSP");
inline constexpr Field BLANCOS = text(106, 15);
inline constexpr Field CIUDAD = text(121, 5, "CIUDAD_HOSP");
}  // namespace hospitaliz

inline const Layout ARCHIVO_HOSPITALIZ{
    "ARCHIVO-HOSPITALIZ",
    Organization::Indexed,
    126,
    {key(hospitaliz::LLAVE)},
    {hospitaliz::FACTURA,       hospitaliz::ID_PACIENTE,  hospitaliz::SECUENCIA,   hospitaliz::TIPO_ID,
     hospitaliz::VIA_INGRESO,   hospitaliz::FECHA_INGRESO, hospitaliz::HORA_INGRESO, hospitaliz::AUTORIZACION,
     hospitaliz::CAUSA_EXTERNA, hospitaliz::DIAG_INGRESO, hospitaliz::DIAG_EGRESO,  hospitaliz::DIAG_REL(1),
     hospitaliz::DIAG_REL(2),   hospitaliz::DIAG_REL(3),  hospitaliz::DIAG_COMPLICACION, hospitaliz::ESTADO_SALIDA,
     hospitaliz::DIAG_MUERTE,   hospitaliz::FECHA_EGRESO, hospitaliz::HORA_EGRESO, hospitaliz::FACTURA_REPORTADA,
     hospitaliz::BLANCOS,       hospitaliz::CIUDAD},
    "C:\\ZELTRIO\\TEMP\\AAAAAHnnnnnn.TMP",
    {hospitaliz::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_HOSPITALIZ);

}  // namespace ips::rec
