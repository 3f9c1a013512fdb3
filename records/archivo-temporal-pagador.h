// ARCHIVO-TEMPORAL-PAGADOR: the payer key list of a remittance, one 168-byte
// record per service code, invoice and patient met in the remittance's
// service vouchers, the quantities and values of its lines summed, and one
// entry per voucher (or per invoice) carrying the patient's contribution or
// the invoice's deduction.  The programs call it ARCHIVO-TEMPORAL; it is
// registered under a name of its own beside the other work records of that
// name.  The key collector writes it in the temp folder under the operator,
// the time and two digits of the remittance; the payer export reads it back
// in invoice order (alternate key 1).
//
// ARCHIVO-TEMPORAL-MARCAS: the invoice marker file beside it (ARCHIVO-TEMPORAL2
// in the programs), one 23-byte record per invoice: whether the invoice's
// deduction has been placed.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace temporal_pagador {
inline constexpr Field CODIGO = text(0, 17, "COD_SER");
inline constexpr Field FACTURA = text(17, 7, "FACTURA");
inline constexpr Field PREFIJO = text(17, 1, "PREFIJO");
inline constexpr Field NRO_FACT = unsigned_digits(18, 6, 0, "NRO_FACT");
inline constexpr Field ID_PACIENTE = text(24, 15, "ID_PACIENTE");
inline constexpr Field MES_COMP = unsigned_digits(39, 6, 0, "MES_COMP");
inline constexpr Field DESCUENTO = signed_digits(45, 10, 0, "DESCUENTO");
inline constexpr Field COMPROBANTE = text(55, 9, "COMPROBANTE");
inline constexpr Field NIT = unsigned_digits(64, 10, 0, "NIT");
inline constexpr Field CANTIDAD = signed_digits(74, 4, 0, "CANTIDAD");
inline constexpr Field VALOR = signed_digits(78, 14, 2, "VALOR");
inline constexpr Field OTROS_APORTES = signed_digits(92, 14, 2, "OTROS_APORTES");
inline constexpr Field COPAGOS = signed_digits(106, 14, 2, "COPAGOS");
inline constexpr Field TOTAL_OTROS = signed_digits(120, 14, 2, "TOTAL_OTROS");
inline constexpr Field TOTAL_COPAGOS = signed_digits(134, 14, 2, "TOTAL_COPAGOS");
inline constexpr Field REFERENCIA = text(148, 20, "REFERENCIA");
// The prime key: service code, invoice key, patient.
inline constexpr Field LLAVE = text(0, 39, "LLAVE");
}  // namespace temporal_pagador

inline const Layout ARCHIVO_TEMPORAL_PAGADOR{
    "ARCHIVO-TEMPORAL-PAGADOR",
    Organization::Indexed,
    168,
    {key(temporal_pagador::LLAVE), key(temporal_pagador::FACTURA, kDuplicates)},
    {temporal_pagador::CODIGO, temporal_pagador::PREFIJO, temporal_pagador::NRO_FACT, temporal_pagador::ID_PACIENTE,
     temporal_pagador::MES_COMP, temporal_pagador::DESCUENTO, temporal_pagador::COMPROBANTE, temporal_pagador::NIT,
     temporal_pagador::CANTIDAD, temporal_pagador::VALOR, temporal_pagador::OTROS_APORTES, temporal_pagador::COPAGOS,
     temporal_pagador::TOTAL_OTROS, temporal_pagador::TOTAL_COPAGOS, temporal_pagador::REFERENCIA},
    "C:\\ZELTRIO\\TEMP\\",
    {temporal_pagador::LLAVE, temporal_pagador::FACTURA}};

namespace temporal_marcas {
inline constexpr Field FACTURA = text(0, 7, "FACTURA");
inline constexpr Field ID_PACIENTE = text(7, 15, "ID_PACIENTE");
inline constexpr Field DESCUENTO_PUESTO = unsigned_digits(22, 1, 0, "DESCUENTO_PUESTO");
}  // namespace temporal_marcas

inline const Layout ARCHIVO_TEMPORAL_MARCAS{
    "ARCHIVO-TEMPORAL-MARCAS",
    Organization::Indexed,
    23,
    {key(temporal_marcas::FACTURA)},
    {temporal_marcas::FACTURA, temporal_marcas::ID_PACIENTE, temporal_marcas::DESCUENTO_PUESTO},
    "C:\\ZELTRIO\\TEMP\\",
};

// PLANO-PAGADOR: the payer flat file, lines of up to 700 characters, which
// the payer export creates empty in the export folder (its lines travel in
// the answer).
inline const Layout PLANO_PAGADOR{"PLANO-PAGADOR", Organization::LineSequential, 700, {}, {}, ""};

IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_PAGADOR);
IPS_REGISTER_LAYOUT(ARCHIVO_TEMPORAL_MARCAS);
IPS_REGISTER_LAYOUT(PLANO_PAGADOR);

}  // namespace ips::rec
