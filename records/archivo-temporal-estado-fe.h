// ARCHIVO-TEMPORAL-ESTADO-FE: the work file of the electronic-invoice status
// list, one 265-byte record per invoice of a dispatch: the invoice key, the
// dispatch and its customer and period, the invoice's date, description and
// patient, its gross, payment, moderating-fee and net values (whole pesos),
// its city, the state of its electronic invoice ("CUFE OK" or "ERROR") and
// its CUFE.  The program calls it ARCHIVO-TEMPORAL; it is registered under a
// name of its own.  Made per request in the temp folder ("....TMP").
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_estado_fe {
inline constexpr Field LLAVE = text(0, 7, "LLAVE");
inline constexpr Field ENVIO = unsigned_digits(7, 6, 0, "LLAVEENV");
inline constexpr Field NIT = unsigned_digits(13, 10, 0, "NIT");
inline constexpr Field ANO_PER = unsigned_digits(23, 4, 0, "ANOENV");
inline constexpr Field MES_PER = unsigned_digits(27, 2, 0, "MESENV");
inline constexpr Field FECHA = unsigned_digits(29, 8, 0, "FECHAENV");
inline constexpr Field DESCRIPCION = text(37, 30, "DESCRIP");
inline constexpr Field ID_PACIENTE = text(67, 15, "ID");
inline constexpr Field VLR_BRUTO = signed_digits(82, 11, 0, "VLRBRUTO");
inline constexpr Field VLR_ABONO = signed_digits(93, 11, 0, "VLRABONO");
inline constexpr Field CTAS_MODE = signed_digits(104, 11, 0, "CTASMODE");
inline constexpr Field VLR_NETO = signed_digits(115, 11, 0, "VLRNETO");
inline constexpr Field CIUDAD = unsigned_digits(126, 5, 0, "CIUDAD");
inline constexpr Field ESTADO = text(131, 7, "ESTADO");
inline constexpr Field CUFE = text(138, 127, "CUFE");
// Laid over the fields above: the period, and the date's parts.
inline constexpr Field PERIODO = text(23, 6);
inline constexpr Field ANO = text(29, 4);
inline constexpr Field MES = unsigned_digits(33, 2, 0);
inline constexpr Field DIA = text(35, 2);
}  // namespace temporal_estado_fe

inline const Layout ARCHIVO_TEMPORAL_ESTADO_FE{
    "ARCHIVO-TEMPORAL-ESTADO-FE",
    Organization::Indexed,
    265,
    {key(temporal_estado_fe::LLAVE)},
    {temporal_estado_fe::LLAVE, temporal_estado_fe::ENVIO, temporal_estado_fe::NIT, temporal_estado_fe::ANO_PER,
     temporal_estado_fe::MES_PER, temporal_estado_fe::FECHA, temporal_estado_fe::DESCRIPCION,
     temporal_estado_fe::ID_PACIENTE, temporal_estado_fe::VLR_BRUTO, temporal_estado_fe::VLR_ABONO,
     temporal_estado_fe::CTAS_MODE, temporal_estado_fe::VLR_NETO, temporal_estado_fe::CIUDAD,
     temporal_estado_fe::ESTADO, temporal_estado_fe::CUFE},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_estado_fe::PERIODO, temporal_estado_fe::ANO, temporal_estado_fe::MES, temporal_estado_fe::DIA}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_ESTADO_FE);

}  // namespace ips::rec
