// ARCHIVO-TEMPORAL-UNIDADES: the work record of the unit voucher query, 313
// bytes, one per professional, line code (or line group), cost centre,
// specialty and (unless the request joins them) voucher, with the quantities
// by service setting, the value net of the vouchers' deductions and the
// copayments.  Prime key the first 79 bytes (professional's name and
// identification, line code, cost centre, specialty, voucher key).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_unidades {
inline constexpr Field MEDICO = text(0, 30, "MEDIC");
inline constexpr Field ID_MEDICO = text(30, 15, "CODMEDIC");
inline constexpr Field ARTICULO = text(45, 18, "ARTIC");
inline constexpr Field COSTO = text(63, 4, "COSTO");
inline constexpr Field ESPEC = text(67, 3, "ESPEC");
inline constexpr Field SUC = text(70, 2, "SUC");
inline constexpr Field CL = unsigned_digits(72, 1, 0, "CL");
inline constexpr Field NRO = unsigned_digits(73, 6, 0, "NRO");
inline constexpr Field ID_PAC = text(79, 15, "ID_PAC");
inline constexpr Field EDAD = text(94, 4, "EDAD");
inline constexpr Field EPS = text(98, 10, "EPS");
inline constexpr Field NOM_EPS = text(108, 60, "NOM_EPS");
inline constexpr Field DESCRIP = text(168, 30, "DESCRIP_ART");
inline constexpr Field CANT = signed_digits(198, 8, 2, "CANT");
inline constexpr Field URGE = signed_digits(206, 8, 2, "URGE");
inline constexpr Field EXTER = signed_digits(214, 8, 2, "EXTER");
inline constexpr Field HOSP = signed_digits(222, 8, 2, "HOSP");
inline constexpr Field PYP = signed_digits(230, 8, 2, "PYP");
inline constexpr Field VALOR = signed_digits(238, 14, 2, "VALOR");
inline constexpr Field COPAGO = unsigned_digits(252, 9, 0, "COPAGO");
inline constexpr Field FECHA = text(261, 8, "FECHA");
inline constexpr Field FINALIDAD = text(269, 2, "FINALIDAD");
inline constexpr Field TIPO_PROC = text(271, 2, "TIPO_PROC");
inline constexpr Field COD_PACI = text(273, 15, "COD_PACI");
inline constexpr Field NOM_PACI_1 = text(288, 14, "NOM_PACI_1");
inline constexpr Field NOM_PACI_2 = text(303, 10, "NOM_PACI_2");

inline constexpr Field LLAVE = text(0, 79, "LLAVE");
inline constexpr Field COMPROBANTE = text(70, 9, "LLAVE_COMP");
inline constexpr Field NOM_PACI = text(288, 25);
inline constexpr uint32_t kLength = 313;
}  // namespace temporal_unidades

inline const Layout ARCHIVO_TEMPORAL_UNIDADES{
    "ARCHIVO-TEMPORAL-UNIDADES", Organization::Indexed, temporal_unidades::kLength,
    {key(temporal_unidades::LLAVE)},
    {temporal_unidades::MEDICO, temporal_unidades::ID_MEDICO, temporal_unidades::ARTICULO, temporal_unidades::COSTO,
     temporal_unidades::ESPEC, temporal_unidades::SUC, temporal_unidades::CL, temporal_unidades::NRO,
     temporal_unidades::ID_PAC, temporal_unidades::EDAD, temporal_unidades::EPS, temporal_unidades::NOM_EPS,
     temporal_unidades::DESCRIP, temporal_unidades::CANT, temporal_unidades::URGE, temporal_unidades::EXTER,
     temporal_unidades::HOSP, temporal_unidades::PYP, temporal_unidades::VALOR, temporal_unidades::COPAGO,
     temporal_unidades::FECHA, temporal_unidades::FINALIDAD, temporal_unidades::TIPO_PROC,
     temporal_unidades::COD_PACI, temporal_unidades::NOM_PACI_1, temporal_unidades::NOM_PACI_2},
    "",
    {temporal_unidades::LLAVE, temporal_unidades::COMPROBANTE, temporal_unidades::NOM_PACI}};
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_UNIDADES);

}  // namespace ips::rec
