// ARCHIVO-RESOL2175: the work file of the prenatal, delivery and child
// follow-up report, one 159-byte record per record kind and patient of the
// period: the dates of the consultations, supplements, laboratory tests and
// deliveries found in the period's vouchers, a few measurements and result
// classes.  Kind "2" is the newborn of a delivery; "3" to "7" the kinds the
// report gives a voucher.  Dates are YYYYMMDD, the weight and the laboratory
// result four digits of which the last is tenths.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace resol2175 {
inline constexpr Field TIPO = text(0, 1, "tipo");
inline constexpr Field ID_PACIENTE = text(1, 15, "id_paciente");
inline constexpr Field LLAVE = text(0, 16, "llave");
inline constexpr Field FECHA_NACIDO = unsigned_digits(16, 8, 0, "fecha_nacido");
inline constexpr Field FECHA_CONSULTA = unsigned_digits(24, 8, 0, "fecha_consulta");
inline constexpr Field FINALIDAD = unsigned_digits(32, 2, 0, "finalidad");
inline constexpr Field CODIGO = text(34, 6, "codigo");
inline constexpr Field PESO = unsigned_digits(40, 4, 0, "peso");
inline constexpr Field TALLA = unsigned_digits(44, 3, 0, "talla");
inline constexpr Field FECHA_HIERRO = unsigned_digits(47, 8, 0, "fecha_hierro");
inline constexpr Field FECHA_A11CV = unsigned_digits(55, 8, 0, "fecha_a11cv");
inline constexpr Field FECHA_SIN_USO = unsigned_digits(63, 8, 0, "fecha_sin_uso");
inline constexpr Field FECHA_LAB = unsigned_digits(71, 8, 0, "fecha_lab");
inline constexpr Field RESULTADO_LAB = unsigned_digits(79, 4, 0, "resultado_lab");
inline constexpr Field EDAD_GEST = unsigned_digits(83, 2, 0, "edad_gest");
inline constexpr Field FECHA_B03BF = unsigned_digits(85, 8, 0, "fecha_b03bf");
inline constexpr Field FECHA_A12AC = unsigned_digits(93, 8, 0, "fecha_a12ac");
inline constexpr Field FECHA_ANTICONC = unsigned_digits(101, 8, 0, "fecha_anticonc");
inline constexpr Field FECHA_906317 = unsigned_digits(109, 8, 0, "fecha_906317");
inline constexpr Field CLASE_906317 = unsigned_digits(117, 2, 0, "clase_906317");
inline constexpr Field FECHA_906916 = unsigned_digits(119, 8, 0, "fecha_906916");
inline constexpr Field CLASE_906916 = unsigned_digits(127, 2, 0, "clase_906916");
inline constexpr Field FECHA_Z717 = unsigned_digits(129, 8, 0, "fecha_z717");
inline constexpr Field FECHA_906249 = unsigned_digits(137, 8, 0, "fecha_906249");
inline constexpr Field CLASE_906249 = unsigned_digits(145, 2, 0, "clase_906249");
inline constexpr Field FECHA_A10003 = unsigned_digits(147, 8, 0, "fecha_a10003");
inline constexpr Field UNID_EDAD = text(155, 1, "unid_edad");
inline constexpr Field VLR_EDAD = unsigned_digits(156, 3, 0, "vlr_edad");
// The age unit and value as the voucher holds them (4 characters).
inline constexpr Field EDAD = text(155, 4);

inline std::vector<Field> fields() {
  return {TIPO,        ID_PACIENTE,   FECHA_NACIDO, FECHA_CONSULTA, FINALIDAD,    CODIGO,
          PESO,        TALLA,         FECHA_HIERRO, FECHA_A11CV,    FECHA_SIN_USO, FECHA_LAB,
          RESULTADO_LAB, EDAD_GEST,   FECHA_B03BF,  FECHA_A12AC,    FECHA_ANTICONC, FECHA_906317,
          CLASE_906317, FECHA_906916, CLASE_906916, FECHA_Z717,     FECHA_906249, CLASE_906249,
          FECHA_A10003, UNID_EDAD,    VLR_EDAD};
}
}  // namespace resol2175

inline const Layout ARCHIVO_RESOL2175{"ARCHIVO-RESOL2175",   Organization::Indexed, 159,
                                      {key(resol2175::LLAVE)}, resol2175::fields(),
                                      "C:\\ZELTRIO\\TEMP\\RSAAMM-N1N1N.DAT", {resol2175::LLAVE, resol2175::EDAD}};
IPS_REGISTER_LAYOUT(ARCHIVO_RESOL2175);

}  // namespace ips::rec
