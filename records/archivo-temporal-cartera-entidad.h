// ARCHIVO-TEMPORAL-CARTERA-ENTIDAD: the work file of the receivables list by
// entity, one 186-byte record per invoice header kept, keyed by the payer's
// name (its first 40 characters), the invoice key and the payer's tax
// number, so the list reads payer by payer.  From offset 47 its fields are
// those of the receivables work record by account (dates, remittance, days
// since filing, whole-peso amounts, activity, filing period), then the
// payer's health entity.  The program calls it ARCHIVO-TEMPORAL.
#pragma once
#include "records/archivo-temporal-cartera-cuenta.h"

namespace ips::rec {

namespace cartera_entidad {
inline constexpr Field DESCRIP = text(0, 40, "CAR-DESCRIP");
inline constexpr Field CTA = text(40, 7, "CAR-CTA");
inline constexpr Field EPS = text(180, 6, "CAR-EPS");
inline constexpr Field LLAVE = text(0, 57, "CAR-LLAVE");
inline std::vector<Field> fields() {
  std::vector<Field> f{DESCRIP, CTA};
  for (const Field& x : cartera::shared_fields()) f.push_back(x);
  f.push_back(EPS);
  return f;
}
}  // namespace cartera_entidad

inline const Layout ARCHIVO_TEMPORAL_CARTERA_ENTIDAD{"ARCHIVO-TEMPORAL-CARTERA-ENTIDAD",
                                                     Organization::Indexed,
                                                     186,
                                                     {key(cartera_entidad::LLAVE)},
                                                     cartera_entidad::fields(),
                                                     "C:\\ZELTRIO\\TEMP\\",
                                                     {cartera_entidad::LLAVE, cartera::MES_RAD}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_CARTERA_ENTIDAD);

}  // namespace ips::rec
