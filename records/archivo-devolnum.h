// ARCHIVO-DEVOLNUM: the invoice returns, one 2296-byte record per invoice a
// payer sent back, numbered by a six-digit return number (the company's
// "KQ-DEVOLNUM.DAT" of its CONTROL folder).  Alternate keys: the invoice key
// and the return date, both with duplicates.  Dates, times and operators are
// stored as posted.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace devolnum {
inline constexpr Field NUMERO = text(0, 6, "NRO-DEV");
inline constexpr Field FACTURA = text(6, 7, "FACT-DEV");
inline constexpr Field FECHA = text(13, 8, "FECHA-DEV");
inline constexpr Field HORA = text(21, 4, "HORA-DEV");
inline constexpr Field REMITE = unsigned_digits(25, 10, 0, "REMITE-DEV");
inline constexpr Field CONCEPTO = unsigned_digits(35, 3, 0, "CONCEPTO-DEV");
inline constexpr Field DESCRIPCION = text(38, 180, "DESCRIP-DEV");
inline constexpr Field VALOR = signed_digits(218, 14, 2, "VALOR-DEV");
inline constexpr Field FECHA_ENTREGA = text(232, 8, "FECHA-ENTREGA-DEV");
inline constexpr Field PERSONA = text(240, 40, "PERSONA-DEV");
inline constexpr Field OPER_CREA = text(280, 4, "OPER-CREA-DEV");
inline constexpr Field FECHA_MODI = text(284, 8, "FECHA-MODI-DEV");
inline constexpr Field OPER_MODI = text(292, 4, "OPER-MODI-DEV");
inline constexpr Field RESTO = text(296, 2000);
}  // namespace devolnum

inline const Layout ARCHIVO_DEVOLNUM{
    "ARCHIVO-DEVOLNUM",
    Organization::Indexed,
    2296,
    {key(devolnum::NUMERO), key(devolnum::FACTURA, kDuplicates), key(devolnum::FECHA, kDuplicates)},
    {devolnum::NUMERO, devolnum::FACTURA, devolnum::FECHA, devolnum::HORA, devolnum::REMITE, devolnum::CONCEPTO,
     devolnum::DESCRIPCION, devolnum::VALOR, devolnum::FECHA_ENTREGA, devolnum::PERSONA, devolnum::OPER_CREA,
     devolnum::FECHA_MODI, devolnum::OPER_MODI, devolnum::RESTO},
    "\\CONTROL\\KQ-DEVOLNUM.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_DEVOLNUM);

}  // namespace ips::rec
