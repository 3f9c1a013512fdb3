// ARCHIVO-TEMPORAL-GLOSA-VALIDADA: the validated glosa work file of the
// glosa file import, one 1709-byte record per invoice, patient and reason
// (the key) of the rows that passed every check: the invoice's payer, the
// process year, the filing date, the glosa file reference, the glosa text,
// the glosa, accepted and supported values summed over the rows of the key,
// and the response text.  Its first 22 bytes are, byte for byte, the
// invoice-and-patient key of ARCHIVO-GLOSAS.  The validation writes it in
// the temp folder under "AAAA-GL-hhmmss.TMP" (operator and time); the commit
// reads it back by that name.  The program calls it ARCHIVO-TEMPORAL.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace glosa_validada {
inline constexpr Field CTA = text(0, 7, "TMP-CTA");
inline constexpr Field PREFIJO = text(0, 1, "TMP-PREFIJO");
inline constexpr Field NUMERO = unsigned_digits(1, 6, 0, "TMP-NUMERO");
inline constexpr Field PACIENTE = text(7, 15, "TMP-PACIENTE");
inline constexpr Field MOTIVO = unsigned_digits(22, 3, 0, "TMP-MOTIVO");
inline constexpr Field NIT = unsigned_digits(25, 10, 0, "TMP-NIT");
inline constexpr Field ANO = unsigned_digits(35, 4, 0, "TMP-ANO");
inline constexpr Field FECHA_RADICACION = unsigned_digits(39, 8, 0, "TMP-FECHA-RADICACION");
inline constexpr Field REFERENCIA = text(47, 20, "TMP-REFERENCIA");
inline constexpr Field TEXTO_GLOSA = text(67, 800, "TMP-TEXTO-GLOSA");
inline constexpr Field VLR_GLOSA = signed_digits(867, 14, 2, "TMP-VLR-GLOSA");
inline constexpr Field VLR_ACEPTADO = signed_digits(881, 14, 2, "TMP-VLR-ACEPTADO");
inline constexpr Field VLR_SOPORTADO = signed_digits(895, 14, 2, "TMP-VLR-SOPORTADO");
inline constexpr Field TEXTO_RESPUESTA = text(909, 800, "TMP-TEXTO-RESPUESTA");
// The key (invoice, patient, reason) and the glosa's invoice-and-patient key.
inline constexpr Field LLAVE = text(0, 25, "TMP-LLAVE");
inline constexpr Field CTA_PACIENTE = text(0, 22, "TMP-CTA-PACIENTE");
}  // namespace glosa_validada

inline const Layout ARCHIVO_TEMPORAL_GLOSA_VALIDADA{
    "ARCHIVO-TEMPORAL-GLOSA-VALIDADA",
    Organization::Indexed,
    1709,
    {key(glosa_validada::LLAVE)},
    {glosa_validada::PREFIJO, glosa_validada::NUMERO, glosa_validada::PACIENTE, glosa_validada::MOTIVO,
     glosa_validada::NIT, glosa_validada::ANO, glosa_validada::FECHA_RADICACION, glosa_validada::REFERENCIA,
     glosa_validada::TEXTO_GLOSA, glosa_validada::VLR_GLOSA, glosa_validada::VLR_ACEPTADO,
     glosa_validada::VLR_SOPORTADO, glosa_validada::TEXTO_RESPUESTA},
    "C:\\ZELTRIO\\TEMP\\",
    {glosa_validada::CTA, glosa_validada::LLAVE, glosa_validada::CTA_PACIENTE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_GLOSA_VALIDADA);

}  // namespace ips::rec
