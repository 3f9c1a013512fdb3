// ARCHIVO-DROGA-RIPS: the drug work file of one invoice of a RIPS export
// (operator + "AM" + remittance number + ".TMP" in the temp folder), one
// 208-byte record per reported drug or supply, keyed by the reported
// invoice, the patient, the drug code, the article code and a sequence:
// document type, description, unit, form, concentration, authorization,
// value and quantity (signed), ATC code and the voucher it came from.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace droga_rips {
inline constexpr Field FACTURA = text(0, 7, "FACT_DROGA");
inline constexpr Field ID_PACIENTE = text(7, 15, "ID_PACI_DROGA");
inline constexpr Field COD_DROGA = text(22, 17, "COD_DROGA");
inline constexpr Field COD_ARTICULO = text(39, 15, "COD_ART_DROGA");
inline constexpr Field SECUENCIA = unsigned_digits(54, 5, 0, "SECU_DROGA");
inline constexpr Field LLAVE = text(0, 59, "LLAVE_DROGA");
inline constexpr Field TIPO_ID = text(59, 2, "TIPO_ID_DROGA");
inline constexpr Field DESCRIPCION = text(61, 30, "DESCRIP_DROGA");
inline constexpr Field MARCA = unsigned_digits(91, 1, 0, "MARCA_DROGA");
inline constexpr Field UNIDAD = text(92, 15, "UNIDAD_DROGA");
inline constexpr Field FORMA = text(107, 15, "FORMA_DROGA");
inline constexpr Field CONCENTRACION = text(122, 15, "CONCENT_DROGA");
inline constexpr Field AUTORIZACION = text(137, 15, "AUTORIZ_DROGA");
inline constexpr Field VALOR = signed_digits(152, 12, 0, "VALOR_DROGA");
inline constexpr Field CANTIDAD = signed_digits(164, 14, 2, "CANT_DROGA");
inline constexpr Field ATC = text(178, 11, "ATC_DROGA");
inline constexpr Field COMPROBANTE = text(189, 9, "COMPROB_DROGA");
inline constexpr Field NUMERO = unsigned_digits(198, 9, 0, "NUMERO_DROGA");
inline constexpr Field MARCA_207 = text(207, 1, "MARCA2_DROGA");
}  // namespace droga_rips

inline const Layout ARCHIVO_DROGA_RIPS{
    "ARCHIVO-DROGA-RIPS",
    Organization::Indexed,
    208,
    {key(droga_rips::LLAVE)},
    {droga_rips::FACTURA,      droga_rips::ID_PACIENTE, droga_rips::COD_DROGA,     droga_rips::COD_ARTICULO,
     droga_rips::SECUENCIA,    droga_rips::TIPO_ID,     droga_rips::DESCRIPCION,   droga_rips::MARCA,
     droga_rips::UNIDAD,       droga_rips::FORMA,       droga_rips::CONCENTRACION, droga_rips::AUTORIZACION,
     droga_rips::VALOR,        droga_rips::CANTIDAD,    droga_rips::ATC,           droga_rips::COMPROBANTE,
     droga_rips::NUMERO,       droga_rips::MARCA_207},
    "C:\\ZELTRIO\\TEMP\\AAAAAMnnnnnn.TMP",
    {droga_rips::LLAVE}};
IPS_REGISTER_LAYOUT(ARCHIVO_DROGA_RIPS);

}  // namespace ips::rec
