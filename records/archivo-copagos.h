// ARCHIVO-COPAGOS: the copayment work file of one RIPS export (operator +
// "PU" + remittance number + ".TMP" in the temp folder), one 45-byte record
// per invoice and patient: the sums, in whole units, of the copayments of
// the patient's vouchers on the invoice, of type 1 and of every other type.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace copagos {
inline constexpr Field FACTURA = text(0, 7, "FACT_COP");
inline constexpr Field ID_PACIENTE = text(7, 15, "ID_PACI_COP");
inline constexpr Field LLAVE = text(0, 22, "LLAVE_COP");
inline constexpr Field BLANCOS = text(22, 3);
inline constexpr Field COPAGO_1 = signed_digits(25, 10, 0, "COPAGO1_COP");
inline constexpr Field COPAGO_2 = signed_digits(35, 10, 0, "COPAGO2_COP");
}  // namespace copagos

inline const Layout ARCHIVO_COPAGOS{"ARCHIVO-COPAGOS",
                                    Organization::Indexed,
                                    45,
                                    {key(copagos::LLAVE)},
                                    {copagos::FACTURA, copagos::ID_PACIENTE, copagos::BLANCOS, copagos::COPAGO_1,
                                     copagos::COPAGO_2},
                                    "C:\\ZELTRIO\\TEMP\\AAAAPUnnnnnn.TMP",
                                    {copagos::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_COPAGOS);

}  // namespace ips::rec
