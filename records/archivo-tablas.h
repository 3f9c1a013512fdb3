// ARCHIVO-TABLAS: a company's tariff-table entries, one 2343-byte record per
// tariff code, service type and service code (the 15-byte prime key).  All
// entries of one tariff are contiguous in key order: type, then service code.
//
// Offsets 93-104, 241-330 and 343-2342 hold no field.  The amount has two
// implied decimals; what it counts follows the liquidation form (1 points,
// 2 surgical group in the whole digits 52-57, 3 pesos, 4 daily minimum wages,
// 5 a factor).
//
// ARCHIVO-SALIDA: the tariff copy's transfer file, one file on the machine
// for every company; its 341-byte record repeats the entry's bytes 0-340 with
// the same three keys, the date cut to six digits (YYMMDD).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace tablas {
inline constexpr Field LLAVE = text(0, 15, "LLAVETAB");
inline constexpr Field CODTAB = text(0, 2, "CODTAB");
inline constexpr Field TIPO = unsigned_digits(2, 1, 0, "TIPO");
inline constexpr Field CODSERTAB = text(3, 12, "CODSERTAB");
inline constexpr Field GRSERTAB = text(3, 2, "GRSERTAB");
inline constexpr Field CDSER = text(5, 10, "CDSER");
// The key after the tariff code: the type and the service code.
inline constexpr Field TIPO_CODSER = text(2, 13);
inline constexpr Field DESCRIPTAB = text(15, 30, "DESCRIPTAB");
inline constexpr Field FORMA_LIQ = unsigned_digits(45, 1, 0, "FORMA_LIQ");
inline constexpr Field MONTO = unsigned_digits(46, 14, 2, "MONTO");
// The surgical group of a surgery entry: two digits within its amount.
inline constexpr Field GRUPO_QX = unsigned_digits(56, 2, 0, "GRUPOQXTAB");
inline constexpr Field CTATAB = text(60, 11, "CTATAB");
inline constexpr Field CODPAQINT = text(71, 10, "CODPAQINT");
inline constexpr Field CODRIPSTAB = text(81, 11, "CODRIPSTAB");
inline constexpr Field MARCATAB = text(92, 1, "MARCATAB");
inline constexpr Field NUMTAB = unsigned_digits(105, 3, 0, "NUMTAB");
inline constexpr Field INCREM = unsigned_digits(108, 1, 0, "INCREM");
inline constexpr Field DIVTAB = text(109, 2, "DIVTAB");
inline constexpr Field CONC_EXT = text(111, 120, "CONC_EXT");
inline constexpr Field CIFRA1TAB = unsigned_digits(231, 2, 0, "CIFRA1TAB");
inline constexpr Field CIFRA2TAB = unsigned_digits(233, 2, 0, "CIFRA2TAB");
inline constexpr Field CIFRA3TAB = unsigned_digits(235, 2, 0, "CIFRA3TAB");
inline constexpr Field CIFRA4TAB = unsigned_digits(237, 2, 0, "CIFRA4TAB");
inline constexpr Field CIFRA5TAB = unsigned_digits(239, 2, 0, "CIFRA5TAB");
inline constexpr Field OPERTAB = text(331, 4, "OPERTAB");
inline constexpr Field FECHATAB = unsigned_digits(335, 8, 0, "FECHATAB");

// The four 30-byte lines of the extended concept.
inline constexpr Field CONC_EXT_LINEA[4] = {text(111, 30), text(141, 30), text(171, 30), text(201, 30)};
inline constexpr Field CIFRAS[5] = {CIFRA1TAB, CIFRA2TAB, CIFRA3TAB, CIFRA4TAB, CIFRA5TAB};

// The stretches that carry no field.
inline constexpr Field RESERVADO_1 = text(93, 12);
inline constexpr Field RESERVADO_2 = text(241, 90);
inline constexpr Field RESERVADO_3 = text(343, 2000);
}  // namespace tablas

inline const Layout ARCHIVO_TABLAS{
    "ARCHIVO-TABLAS", Organization::Indexed, 2343,
    {key(tablas::LLAVE), key(tablas::DESCRIPTAB, kDuplicates), key(tablas::CODRIPSTAB, kDuplicates)},
    {tablas::LLAVE,     tablas::DESCRIPTAB, tablas::FORMA_LIQ, tablas::MONTO,     tablas::CTATAB,
     tablas::CODPAQINT, tablas::CODRIPSTAB, tablas::MARCATAB,  tablas::NUMTAB,    tablas::INCREM,
     tablas::DIVTAB,    tablas::CONC_EXT,   tablas::CIFRA1TAB, tablas::CIFRA2TAB, tablas::CIFRA3TAB,
     tablas::CIFRA4TAB, tablas::CIFRA5TAB,  tablas::OPERTAB,   tablas::FECHATAB},
    "\\CONTROL\\KQ-TABLA.DAT",
    {tablas::CODTAB, tablas::TIPO_CODSER, tablas::TIPO, tablas::CODSERTAB, tablas::GRSERTAB, tablas::CDSER,
     tablas::RESERVADO_1, tablas::RESERVADO_2, tablas::RESERVADO_3, tablas::GRUPO_QX}};
IPS_REGISTER_LAYOUT(ARCHIVO_TABLAS);

namespace salida {
// Bytes 0-334 are the entry's, field for field (tablas::*); the date is short.
inline constexpr Field CODTAB = tablas::CODTAB;
inline constexpr Field OPERTAB = tablas::OPERTAB;
inline constexpr Field FECHA = unsigned_digits(335, 6, 0, "FECHA");
}  // namespace salida

inline const Layout ARCHIVO_SALIDA{
    "ARCHIVO-SALIDA", Organization::Indexed, 341,
    {key(tablas::LLAVE), key(tablas::DESCRIPTAB, kDuplicates), key(tablas::CODRIPSTAB, kDuplicates)},
    {tablas::LLAVE, tablas::DESCRIPTAB, tablas::CODRIPSTAB},
    "C:\\ZELTRIO\\EXPORTAR\\KQ-TABLA.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_SALIDA);

}  // namespace ips::rec
