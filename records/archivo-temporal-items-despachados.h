// ARCHIVO-TEMPORAL of the dispensed items detail report (registered as
// ARCHIVO-TEMPORAL-ITEMS-DESPACHADOS): one 215-byte record per voucher and
// article or procedure (or article group), with its description, the
// dispensed quantity and billed value (whole numbers), the article's last
// purchase value, the voucher's receipt total, dates, patient, entity, four
// diagnoses, operator, service unit, birth date and specialty.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_items_despachados {
inline constexpr Field LLAVE = text(0, 27, "LLAVE-ITEMS");
inline constexpr Field COMPROBANTE = text(0, 9, "COMPROBANTE");
inline constexpr Field ARTICULO = text(9, 18, "ARTICULO");
inline constexpr Field DESCRIPCION = text(27, 30, "DESCRIPCION");
inline constexpr Field CANTIDAD = signed_digits(57, 6, 0, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(63, 11, 0, "VALOR");
inline constexpr Field VALOR_ULTIMA_COMPRA = unsigned_digits(74, 11, 0, "VALOR_ULTIMA_COMPRA");  // never negative
inline constexpr Field VALOR_RBO = signed_digits(85, 11, 0, "VALOR_RBO");
inline constexpr Field FECHA = text(96, 8, "FECHA");
inline constexpr Field FECHA_ATENCION = text(104, 8, "FECHA_ATENCION");
inline constexpr Field ID_PACIENTE = text(112, 15, "ID_PACIENTE");
inline constexpr Field DESCRIPCION_PACIENTE = text(127, 25, "DESCRIPCION_PACIENTE");
inline constexpr Field ENTIDAD = text(152, 30, "ENTIDAD");
constexpr Field DIAGNOSTICO(int n) { return text(182 + 4 * static_cast<uint32_t>(n - 1), 4, "DIAGNOSTIO"); }
inline constexpr Field OPERADOR = text(198, 4, "OPERADOR");
inline constexpr Field UNIDAD_SERVICIO = text(202, 2, "UNIDAD_SERVICIO");
inline constexpr Field FECHA_NACIMIENTO = text(204, 8, "FECHA_NACIMIENTO");
inline constexpr Field ESPECIALIDAD = text(212, 3, "ESPECIALIDAD");

inline std::vector<Field> fields() {
  std::vector<Field> f{COMPROBANTE, ARTICULO, DESCRIPCION, CANTIDAD, VALOR, VALOR_ULTIMA_COMPRA, VALOR_RBO,
                       FECHA, FECHA_ATENCION, ID_PACIENTE, DESCRIPCION_PACIENTE, ENTIDAD};
  for (int n = 1; n <= 4; ++n) f.push_back(DIAGNOSTICO(n));
  for (Field x : {OPERADOR, UNIDAD_SERVICIO, FECHA_NACIMIENTO, ESPECIALIDAD}) f.push_back(x);
  return f;
}
}  // namespace temporal_items_despachados

inline const Layout ARCHIVO_TEMPORAL_ITEMS_DESPACHADOS{"ARCHIVO-TEMPORAL-ITEMS-DESPACHADOS",
                                                       Organization::Indexed,
                                                       215,
                                                       {key(temporal_items_despachados::LLAVE)},
                                                       temporal_items_despachados::fields(),
                                                       "C:\\ZELTRIO\\TEMP\\TEMPORAL.TMP",
                                                       {temporal_items_despachados::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_ITEMS_DESPACHADOS);

}  // namespace ips::rec
