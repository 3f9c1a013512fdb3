// ARCHIVO-TEMPORAL-CITAS: the work file of the monthly appointment report,
// one 351-byte row per group of appointments that share date, professional,
// patient, procedure and affiliate type (the 45-character prime key; date
// and patient blank when the report groups without them).  Alternate key 1
// is the professional's detail text, the order in which the report answers
// the rows (duplicates in the order written).  The row keeps its first
// appointment's fields; later appointments only add to the eight counters;
// the clinical pass sets the attention times, discharge date and diagnosis.
// The program calls it ARCHIVO-TEMPORAL; it is registered under a name of
// its own because the detailed print's work record holds that name.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_citas {
// The key.
inline constexpr Field FECHA = text(0, 8, "FECHA_CIT");
inline constexpr Field MEDICO = unsigned_digits(8, 10, 0, "MED");
inline constexpr Field PACIENTE = text(18, 15, "PACI");
inline constexpr Field CUP = text(33, 11, "CUP");
inline constexpr Field TIPO_AFIL = text(44, 1, "TIPO_AFIL");
// The row.
inline constexpr Field ESPEC = text(45, 30, "ESPEC");
inline constexpr Field NOMBRE_MED = text(75, 50, "NOM_TEM");
inline constexpr Field CITAS = unsigned_digits(125, 6, 0, "CITAS");
inline constexpr Field ASIST = unsigned_digits(131, 6, 0, "ASIST");
inline constexpr Field INASI = unsigned_digits(137, 6, 0, "INASI");
inline constexpr Field CANCE = unsigned_digits(143, 6, 0, "CANCE");
inline constexpr Field CONTR = unsigned_digits(149, 6, 0, "CONTR");
inline constexpr Field PRIOR = unsigned_digits(155, 6, 0, "PRIOR");
inline constexpr Field PRAVEZ = unsigned_digits(161, 6, 0, "PRAVEZ");
inline constexpr Field REPET = unsigned_digits(167, 6, 0, "REPET");
inline constexpr Field SUC = text(173, 2, "SUC");
inline constexpr Field COMPROBANTE = text(175, 6, "COMPROBANTE");
inline constexpr Field OPER = text(181, 4, "OPER");
inline constexpr Field FINALIDAD = unsigned_digits(185, 2, 0, "FINA");
inline constexpr Field UNSERV = text(187, 2, "UNSERV");
inline constexpr Field OBSERV = text(189, 15, "OBSERV");  // the appointment's third observation piece
inline constexpr Field HORA_CIT = unsigned_digits(204, 4, 0, "HORA_CIT");
inline constexpr Field FECHA_FACT = unsigned_digits(208, 8, 0, "FECHA_FACT");
inline constexpr Field HORA_FACT = unsigned_digits(216, 4, 0, "HORA_FACT");
inline constexpr Field FECHA_SOLIC = unsigned_digits(220, 8, 0, "FECHA_SOLIC");
inline constexpr Field HORA_SOLIC = unsigned_digits(228, 4, 0, "HORA_SOLIC");
inline constexpr Field HORA_ATEN = unsigned_digits(232, 4, 0, "HORA_ATEN");
inline constexpr Field HORA_FIN = unsigned_digits(236, 4, 0, "HORAFINATEN");
inline constexpr Field FECHA_EGRE = unsigned_digits(240, 8, 0, "FECHA_EGRE");
inline constexpr Field DIAG = text(248, 4, "DIAG");
inline constexpr Field TERCERO = text(252, 30, "DESCRIPFACT");
inline constexpr Field ZONA = text(282, 20, "DESCRIPZONA_TER");
inline constexpr Field RELLENO = text(302, 10);
inline constexpr Field DIRECC = text(312, 30, "DIRECC");
inline constexpr Field CAUSA = text(342, 1, "CAUSA_CITA");
inline constexpr Field ENCUESTA = text(343, 8, "ENCUESTA");
// Groups.
inline constexpr Field LLAVE = text(0, 45, "LLAVE");
// The clinical pass's search: date, professional and patient.
inline constexpr Field DIA_MEDICO_PACIENTE = text(0, 33);
inline constexpr Field CANAL = text(194, 1, "TIPO_CITA");
// The zone's name and the ten blanks after it, answered as one value.
inline constexpr Field ZONA_30 = text(282, 30);
}  // namespace temporal_citas

inline const Layout ARCHIVO_TEMPORAL_CITAS{
    "ARCHIVO-TEMPORAL-CITAS",
    Organization::Indexed,
    351,
    {key(temporal_citas::LLAVE), key(temporal_citas::ESPEC, kDuplicates)},
    {temporal_citas::FECHA, temporal_citas::MEDICO, temporal_citas::PACIENTE, temporal_citas::CUP,
     temporal_citas::TIPO_AFIL, temporal_citas::ESPEC, temporal_citas::NOMBRE_MED, temporal_citas::CITAS,
     temporal_citas::ASIST, temporal_citas::INASI, temporal_citas::CANCE, temporal_citas::CONTR,
     temporal_citas::PRIOR, temporal_citas::PRAVEZ, temporal_citas::REPET, temporal_citas::SUC,
     temporal_citas::COMPROBANTE, temporal_citas::OPER, temporal_citas::FINALIDAD, temporal_citas::UNSERV,
     temporal_citas::OBSERV, temporal_citas::HORA_CIT, temporal_citas::FECHA_FACT, temporal_citas::HORA_FACT,
     temporal_citas::FECHA_SOLIC, temporal_citas::HORA_SOLIC, temporal_citas::HORA_ATEN, temporal_citas::HORA_FIN,
     temporal_citas::FECHA_EGRE, temporal_citas::DIAG, temporal_citas::TERCERO, temporal_citas::ZONA,
     temporal_citas::RELLENO, temporal_citas::DIRECC, temporal_citas::CAUSA, temporal_citas::ENCUESTA},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_citas::LLAVE, temporal_citas::DIA_MEDICO_PACIENTE, temporal_citas::CANAL, temporal_citas::ZONA_30}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CITAS);

}  // namespace ips::rec
