// ARCHIVO-TEMPORAL-SEGUIMIENTO: the work file of the invoice follow-up
// report, one 400-byte record per invoice header kept: the group (the payer
// when the report groups by payer, else blank) and the invoice key (the
// key), the header's identity and dates, its gross value, co-payments and
// three payments with their dates, the dates and amounts of its objections
// by stage (filled by the objection pass), its hand-over dates and its last
// return.  Amounts are whole pesos with the sign in the last byte.  The
// program calls it ARCHIVO-TEMPORAL.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace seguimiento {
inline constexpr Field GRUPO = text(0, 10, "GRUPO");
inline constexpr Field FACT = text(10, 7, "FACT");
inline constexpr Field CONVENIO = text(17, 2, "CONVENIO");
inline constexpr Field ESTADO = text(19, 1, "ESTADO");
inline constexpr Field NIT = unsigned_digits(20, 10, 0, "NIT");
inline constexpr Field DESCRIP = text(30, 40, "DESCRIP");
inline constexpr Field ENVIO = text(70, 6, "ENVIO");
inline constexpr Field FECHA_ING = unsigned_digits(76, 8, 0, "FECHA-ING");
inline constexpr Field FECHA_RET = unsigned_digits(84, 8, 0, "FECHA-RET");
inline constexpr Field FECHA_PRE = unsigned_digits(92, 8, 0, "FECHA-PRE");
inline constexpr Field FECHA_PRE2 = unsigned_digits(100, 8, 0, "FECHA-PRE2");
inline constexpr Field FECHA_GLO1 = unsigned_digits(108, 8, 0, "FECHA-GLO1");
inline constexpr Field RESERVA_1 = text(116, 3);
inline constexpr Field FECHA_GLO2 = unsigned_digits(119, 8, 0, "FECHA-GLO2");
inline constexpr Field RESERVA_2 = text(127, 3);
inline constexpr Field FECHA_GLO3 = unsigned_digits(130, 8, 0, "FECHA-GLO3");
inline constexpr Field FECHA_GLO4 = unsigned_digits(138, 8, 0, "FECHA-GLO4");
inline constexpr Field FECHA_GLO5 = unsigned_digits(146, 8, 0, "FECHA-GLO5");
inline constexpr Field FECHA_PAG1 = unsigned_digits(154, 8, 0, "FECHA-PAG1");
inline constexpr Field FECHA_PAG2 = unsigned_digits(162, 8, 0, "FECHA-PAG2");
inline constexpr Field FECHA_PAG3 = unsigned_digits(170, 8, 0, "FECHA-PAG3");
inline constexpr Field VLR_BRUTO = signed_digits(178, 11, 0, "VLR-BRUTO");
inline constexpr Field VLR_COPAGOS = signed_digits(189, 11, 0, "VLR-COPAGOS");
inline constexpr Field VLR_PAGO1 = signed_digits(200, 11, 0, "VLR-PAGO1");
inline constexpr Field VLR_PAGO2 = signed_digits(211, 11, 0, "VLR-PAGO2");
inline constexpr Field VLR_PAGO3 = signed_digits(222, 11, 0, "VLR-PAGO3");
inline constexpr Field VLR_GLOSA1 = signed_digits(233, 11, 0, "VLR-GLOSA1");
inline constexpr Field VLR_ACEP2 = signed_digits(244, 11, 0, "VLR-ACEP2");
inline constexpr Field VLR_RESP2 = signed_digits(255, 11, 0, "VLR-RESP2");
inline constexpr Field VLR_GLOSA3 = signed_digits(266, 11, 0, "VLR-GLOSA3");
inline constexpr Field VLR_ACEP4 = signed_digits(277, 11, 0, "VLR-ACEP4");
inline constexpr Field VLR_RESP4 = signed_digits(288, 11, 0, "VLR-RESP4");
inline constexpr Field VLR_ACEP5 = signed_digits(299, 11, 0, "VLR-ACEP5");
inline constexpr Field VLR_RESP5 = signed_digits(310, 11, 0, "VLR-RESP5");
inline constexpr Field FECHA_FACT_ARMA = unsigned_digits(321, 8, 0, "FECHA-FACT-ARMA");
inline constexpr Field FECHA_ARMA_FACT = unsigned_digits(329, 8, 0, "FECHA-ARMA-FACT");
inline constexpr Field FECHA_ARMA_RADI = unsigned_digits(337, 8, 0, "FECHA-ARMA-RADI");
inline constexpr Field FECHA_RADI_ARMA = unsigned_digits(345, 8, 0, "FECHA-RADI-ARMA");
inline constexpr Field FECHA_DEVOL = unsigned_digits(353, 8, 0, "FECHA-DEVOL");
inline constexpr Field NRO_DEVOLNUM = unsigned_digits(361, 6, 0, "NRO-DEVOLNUM");
inline constexpr Field CONCEPTO_DEVOL = unsigned_digits(367, 3, 0, "CONCEPTO-DEVOL");
inline constexpr Field CLIENTE_DEVOL = text(370, 30, "CLIENTE-DEVOL");
// The key: the group, then the invoice.
inline constexpr Field LLAVE = text(0, 17, "LLAVE-SEGUIMIENTO");
}  // namespace seguimiento

inline const Layout ARCHIVO_TEMPORAL_SEGUIMIENTO{
    "ARCHIVO-TEMPORAL-SEGUIMIENTO",
    Organization::Indexed,
    400,
    {key(seguimiento::LLAVE), key(seguimiento::FACT)},
    {seguimiento::GRUPO,           seguimiento::FACT,            seguimiento::CONVENIO,        seguimiento::ESTADO,
     seguimiento::NIT,             seguimiento::DESCRIP,         seguimiento::ENVIO,           seguimiento::FECHA_ING,
     seguimiento::FECHA_RET,       seguimiento::FECHA_PRE,       seguimiento::FECHA_PRE2,      seguimiento::FECHA_GLO1,
     seguimiento::RESERVA_1,       seguimiento::FECHA_GLO2,      seguimiento::RESERVA_2,       seguimiento::FECHA_GLO3,
     seguimiento::FECHA_GLO4,      seguimiento::FECHA_GLO5,      seguimiento::FECHA_PAG1,      seguimiento::FECHA_PAG2,
     seguimiento::FECHA_PAG3,      seguimiento::VLR_BRUTO,       seguimiento::VLR_COPAGOS,     seguimiento::VLR_PAGO1,
     seguimiento::VLR_PAGO2,       seguimiento::VLR_PAGO3,       seguimiento::VLR_GLOSA1,      seguimiento::VLR_ACEP2,
     seguimiento::VLR_RESP2,       seguimiento::VLR_GLOSA3,      seguimiento::VLR_ACEP4,       seguimiento::VLR_RESP4,
     seguimiento::VLR_ACEP5,       seguimiento::VLR_RESP5,       seguimiento::FECHA_FACT_ARMA, seguimiento::FECHA_ARMA_FACT,
     seguimiento::FECHA_ARMA_RADI, seguimiento::FECHA_RADI_ARMA, seguimiento::FECHA_DEVOL,     seguimiento::NRO_DEVOLNUM,
     seguimiento::CONCEPTO_DEVOL,  seguimiento::CLIENTE_DEVOL},
    "C:\\ZELTRIO\\TEMP\\",
    {seguimiento::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_SEGUIMIENTO);

}  // namespace ips::rec
