// ARCHIVO-TRANSACC: the inventory transaction types of a company, one
// 2168-byte record per transaction code and qualifier ("20" and "1": the
// type "201" of the movements coded "20"), kept outside the system.  For
// each type it says how the stock programs post its movements: at the value
// they carry or costed from the article, keeping or clearing their sale
// value, and whether they are purchases.  Bytes 3 to 32, 35 to 170 and 172
// to the end hold no field of the stock programs.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace transacc {
inline constexpr Field COD_MOV = text(0, 2, "TRN-COD-MOV");
inline constexpr Field SUBCOD = text(2, 1, "TRN-SUBCOD");
// "S": a movement of the type is posted at the cost value it carries.
inline constexpr Field VALOR_PROPIO = text(33, 1, "TRN-VALOR-PROPIO");
// "N": the posting clears a movement's sale value.
inline constexpr Field CON_VENTA = text(34, 1, "TRN-CON-VENTA");
// "S": a movement of the type is a purchase.
inline constexpr Field ES_COMPRA = text(171, 1, "TRN-ES-COMPRA");
inline constexpr Field CODIGO = text(0, 3, "TRN-CODIGO");
}  // namespace transacc

inline const Layout ARCHIVO_TRANSACC{"ARCHIVO-TRANSACC",
                                     Organization::Indexed,
                                     2168,
                                     {key(transacc::CODIGO)},
                                     {transacc::COD_MOV, transacc::SUBCOD, transacc::VALOR_PROPIO,
                                      transacc::CON_VENTA, transacc::ES_COMPRA},
                                     "\\CONTROL\\KQ-TRANSINV.DAT",
                                     {transacc::CODIGO}};
IPS_REGISTER_LAYOUT(ARCHIVO_TRANSACC);

}  // namespace ips::rec
