// ARCHIVO-GR-SER: the service groups of a company, one 2052-byte record per
// two-character group code: its name, the clinic's whole percentage, the
// third parties' percentage in tenths (the digits 125 are 12.5) and the
// account of the third parties' share.  Offsets 35-37 and 52-2051 hold no
// data; a modify carries them along.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace gr_ser {
inline constexpr Field CODIGO = text(0, 2, "COD_GRSER");
inline constexpr Field DESCRIPCION = text(2, 30, "DESCRIP_GRSER");
inline constexpr Field PORCENTAJE = unsigned_digits(32, 3, 0, "PORCEN");
inline constexpr Field PORCENTAJE_OTR = unsigned_digits(38, 3, 1, "PORCEN_OTR");
inline constexpr Field CUENTA_OTR = text(41, 11, "OTR_CTA");
}  // namespace gr_ser

inline const Layout ARCHIVO_GR_SER{
    "ARCHIVO-GR-SER", Organization::Indexed, 2052,
    {key(gr_ser::CODIGO)},
    {gr_ser::CODIGO, gr_ser::DESCRIPCION, gr_ser::PORCENTAJE, gr_ser::PORCENTAJE_OTR, gr_ser::CUENTA_OTR},
    "\\CONTROL\\KQ-GRUPOSER.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_GR_SER);

}  // namespace ips::rec
