// ARCHIVO-TEXTO: the text key list of the identifier change tools, a
// line-sequential file of the temp folder that the front end writes before
// a change: one journal file a line, its path in "|"-separated pieces.  A
// line is read into 1000 characters (longer lines cut).
#pragma once

#include "vocabulary/record.h"

namespace ips::rec {

namespace texto {
inline constexpr Field LINEA = text(0, 1000, "LINEA");
}  // namespace texto

inline const Layout ARCHIVO_TEXTO{"ARCHIVO-TEXTO", Organization::LineSequential, 1000, {}, {texto::LINEA}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_TEXTO);

}  // namespace ips::rec
