// ARCHIVO-CARGADO: the mark a flat-file import leaves beside a file it has
// loaded ("<the file's name>.CARGADO"), one line: "CARGADO", the date and
// time of the load (YYYYMMDD HHMMSS) and the SHA-256 digest of the lines
// loaded, in hexadecimal.  While a load that stores in steps runs, the line
// is "CARGANDO", the date and time, the lines stored so far (nine digits),
// their digest and an optional note (frame/load_marker.h).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_CARGADO{"ARCHIVO-CARGADO", Organization::LineSequential, 128, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_CARGADO);

}  // namespace ips::rec
