// ARCHIVO-TEMPORAL-CARTERA-CUENTA: the work file of the receivables lists by
// account and by payer, one 180-byte record per closed invoice header kept:
// the invoice key (the key), the payer's name and tax number, the state
// word, five dates and the remittance as the header holds them, the days
// from filing to the end date (360-day count) and six amounts in whole pesos
// (each addition of a table value drops its cents), with the payer's
// activity and the filing accounting period.  The program calls it
// ARCHIVO-TEMPORAL.
//
// From offset 47 on, the receivables work record by entity
// (ARCHIVO-TEMPORAL-CARTERA-ENTIDAD) lays its fields out the same way; its
// first 47 bytes hold the name before the invoice key.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

// The fields both receivables work records share, from offset 47.
namespace cartera {
inline constexpr Field NIT = unsigned_digits(47, 10, 0, "CAR-NIT");
inline constexpr Field ESTADO = text(57, 10, "CAR-ESTADO");
inline constexpr Field FECHAING = unsigned_digits(67, 8, 0, "CAR-FECHAING");
inline constexpr Field FECHARET = unsigned_digits(75, 8, 0, "CAR-FECHARET");
inline constexpr Field FECHA_RAD = unsigned_digits(83, 8, 0, "CAR-FECHA-RAD");
inline constexpr Field MES_RAD = unsigned_digits(87, 2, 0, "CAR-MES-RAD");
inline constexpr Field FECHA_INGG = unsigned_digits(91, 8, 0, "CAR-FECHA-INGG");
inline constexpr Field FECHA_RADG = unsigned_digits(99, 8, 0, "CAR-FECHA-RADG");
inline constexpr Field ENVIO = unsigned_digits(107, 6, 0, "CAR-ENVIO");
inline constexpr Field DIAS = signed_digits(113, 7, 0, "CAR-DIAS");
inline constexpr Field BRUTO = signed_digits(120, 9, 0, "CAR-BRUTO");
inline constexpr Field ABONOS = signed_digits(129, 9, 0, "CAR-ABONOS");
inline constexpr Field NOTAS = signed_digits(138, 9, 0, "CAR-NOTAS");
inline constexpr Field GLOSA = signed_digits(147, 9, 0, "CAR-GLOSA");
inline constexpr Field VLR_GLOSA = signed_digits(156, 9, 0, "CAR-VLR-GLOSA");
inline constexpr Field COPAGOS = signed_digits(165, 9, 0, "CAR-COPAGOS");
inline constexpr Field ACTIV = unsigned_digits(174, 2, 0, "CAR-ACTIV");
inline constexpr Field PER_CONT_RAD = unsigned_digits(176, 4, 0, "CAR-PER-CONT-RAD");

inline std::vector<Field> shared_fields() {
  return {NIT,  ESTADO, FECHAING, FECHARET, FECHA_RAD, FECHA_INGG, FECHA_RADG, ENVIO,  DIAS,
          BRUTO, ABONOS, NOTAS,   GLOSA,    VLR_GLOSA, COPAGOS,    ACTIV,      PER_CONT_RAD};
}
}  // namespace cartera

namespace cartera_cuenta {
inline constexpr Field CTA = text(0, 7, "CAR-CTA");
inline constexpr Field DESCRIP = text(7, 40, "CAR-DESCRIP");
inline std::vector<Field> fields() {
  std::vector<Field> f{CTA, DESCRIP};
  for (const Field& x : cartera::shared_fields()) f.push_back(x);
  return f;
}
}  // namespace cartera_cuenta

inline const Layout ARCHIVO_TEMPORAL_CARTERA_CUENTA{"ARCHIVO-TEMPORAL-CARTERA-CUENTA",
                                                    Organization::Indexed,
                                                    180,
                                                    {key(cartera_cuenta::CTA)},
                                                    cartera_cuenta::fields(),
                                                    "C:\\ZELTRIO\\TEMP\\",
                                                    {cartera::MES_RAD}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CARTERA_CUENTA);

}  // namespace ips::rec
