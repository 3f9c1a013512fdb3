// ARCHIVO-RESOL256: the work file of the quality-indicator report, one
// 132-byte record per category, patient, service code and specialty of the
// period, with the dates the indicators are written from: the appointment's
// request, assigned and third dates (category "2"), those of a surgery
// (category "4"), the triage and the clinical-history folio that followed it
// (category "6"), and the payer's entity code.  Dates YYYYMMDD, times HHMM.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace resol256 {
inline constexpr Field CATEGORIA = text(0, 1, "categoria");
inline constexpr Field ID_PACIENTE = text(1, 15, "id_paciente");
inline constexpr Field CODIGO = text(16, 17, "codigo");
inline constexpr Field BLANCOS = text(33, 13, "blancos");
inline constexpr Field ESPECIALIDAD = text(46, 3, "especialidad");
inline constexpr Field LLAVE = text(0, 49, "llave");
inline constexpr Field SUBINDICADOR = unsigned_digits(49, 1, 0, "subindicador");
inline constexpr Field ESTADO = unsigned_digits(50, 1, 0, "estado");
inline constexpr Field FECHA_SOLICITUD = unsigned_digits(51, 8, 0, "fecha_solicitud");
inline constexpr Field FECHA_ASIGNADA = unsigned_digits(59, 8, 0, "fecha_asignada");
inline constexpr Field FECHA_TERCERA = unsigned_digits(67, 8, 0, "fecha_tercera");
inline constexpr Field ESTADO_CIR = unsigned_digits(75, 1, 0, "estado_cir");
inline constexpr Field FECHA_SOLICITUD_CIR = unsigned_digits(76, 8, 0, "fecha_solicitud_cir");
inline constexpr Field FECHA_ASIGNADA_CIR = unsigned_digits(84, 8, 0, "fecha_asignada_cir");
inline constexpr Field MARCA_1 = unsigned_digits(92, 1, 0, "marca_1");
inline constexpr Field MARCA_2 = unsigned_digits(93, 1, 0, "marca_2");
inline constexpr Field FOLIO_PREFIJO = text(94, 2, "folio_prefijo");
inline constexpr Field FOLIO_NUMERO = unsigned_digits(96, 6, 0, "folio_numero");
inline constexpr Field FOLIO = text(94, 8);
inline constexpr Field FECHA_TRIAGE = unsigned_digits(102, 8, 0, "fecha_triage");
inline constexpr Field HORA_TRIAGE = unsigned_digits(110, 4, 0, "hora_triage");
inline constexpr Field FECHA_HISTORIA = unsigned_digits(114, 8, 0, "fecha_historia");
inline constexpr Field HORA_HISTORIA = unsigned_digits(122, 4, 0, "hora_historia");
inline constexpr Field ENTIDAD = text(126, 6, "entidad");

inline std::vector<Field> fields() {
  return {CATEGORIA,       ID_PACIENTE,    CODIGO,         BLANCOS,       ESPECIALIDAD,       SUBINDICADOR,
          ESTADO,          FECHA_SOLICITUD, FECHA_ASIGNADA, FECHA_TERCERA, ESTADO_CIR,         FECHA_SOLICITUD_CIR,
          FECHA_ASIGNADA_CIR, MARCA_1,     MARCA_2,        FOLIO_PREFIJO, FOLIO_NUMERO,       FECHA_TRIAGE,
          HORA_TRIAGE,     FECHA_HISTORIA, HORA_HISTORIA,  ENTIDAD};
}
}  // namespace resol256

inline const Layout ARCHIVO_RESOL256{"ARCHIVO-RESOL256",   Organization::Indexed, 132,
                                     {key(resol256::LLAVE)}, resol256::fields(),
                                     "C:\\ZELTRIO\\TEMP\\RSAAMM-N1N1N.DAT", {resol256::LLAVE, resol256::FOLIO}};
IPS_REGISTER_LAYOUT(ARCHIVO_RESOL256);

}  // namespace ips::rec
