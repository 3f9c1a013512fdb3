// ARCHIVO-CONSEN-CUP: the informed-consent texts by procedure, one 9216-byte
// record per CUPS code in the shared tables of the data root: the
// procedure's description, the form's title, header, description, risks and
// benefits texts, and who created and last changed it (dates year, month and
// day apart).  The records come from outside the system; no endpoint writes
// one.  The stretches between the texts carry no field.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace consen_cup {
inline constexpr Field CODIGO = text(0, 12, "CODIGO");
inline constexpr Field DESCRIP = text(12, 80, "DESCRIP");
inline constexpr Field TITULO = text(92, 70, "TITULO");
inline constexpr Field ENCABEZADO = text(192, 700, "ENCABEZADO");
inline constexpr Field DESCRIPCION = text(1792, 900, "DESCRIPCION");
inline constexpr Field RIESGOS = text(3592, 900, "RIESGOS");
inline constexpr Field BENEFICIOS = text(5392, 900, "BENEFICIOS");
inline constexpr Field OPER_CREA = text(7192, 4, "OPER_CREA");
inline constexpr Field ANO_CREA = unsigned_digits(7196, 4, 0, "ANO_CREA");
inline constexpr Field MES_CREA = unsigned_digits(7200, 2, 0, "MES_CREA");
inline constexpr Field DIA_CREA = unsigned_digits(7202, 2, 0, "DIA_CREA");
inline constexpr Field OPER_MODIF = text(7204, 4, "OPER_MODIF");
inline constexpr Field ANO_MODIF = unsigned_digits(7208, 4, 0, "ANO_MODIF");
inline constexpr Field MES_MODIF = unsigned_digits(7212, 2, 0, "MES_MODIF");
inline constexpr Field DIA_MODIF = unsigned_digits(7214, 2, 0, "DIA_MODIF");

inline constexpr Field RESERVADO_162 = text(162, 30);
inline constexpr Field RESERVADO_892 = text(892, 900);
inline constexpr Field RESERVADO_2692 = text(2692, 900);
inline constexpr Field RESERVADO_4492 = text(4492, 900);
inline constexpr Field RESERVADO_6292 = text(6292, 900);
inline constexpr Field RESERVADO_7216 = text(7216, 2000);
}  // namespace consen_cup

inline const Layout ARCHIVO_CONSEN_CUP{
    "ARCHIVO-CONSEN-CUP", Organization::Indexed, 9216,
    {key(consen_cup::CODIGO)},
    {consen_cup::CODIGO, consen_cup::DESCRIP, consen_cup::TITULO, consen_cup::ENCABEZADO, consen_cup::DESCRIPCION,
     consen_cup::RIESGOS, consen_cup::BENEFICIOS, consen_cup::OPER_CREA, consen_cup::ANO_CREA, consen_cup::MES_CREA,
     consen_cup::DIA_CREA, consen_cup::OPER_MODIF, consen_cup::ANO_MODIF, consen_cup::MES_MODIF,
     consen_cup::DIA_MODIF},
    "\\PROG\\DATOS\\KQ-CONSENCUP.DAT",
    {consen_cup::RESERVADO_162, consen_cup::RESERVADO_892, consen_cup::RESERVADO_2692, consen_cup::RESERVADO_4492,
     consen_cup::RESERVADO_6292, consen_cup::RESERVADO_7216}};
IPS_REGISTER_LAYOUT(ARCHIVO_CONSEN_CUP);

}  // namespace ips::rec
