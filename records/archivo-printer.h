// ARCHIVO-PRINTER: the settings of one workstation, a text file of lines of
// up to 664 characters kept by the installation ("PROG\DATOS\PRINTER.ZLT"
// under the data root for the common file, "PROG\DATOS\PRINTER-" with the
// three-digit station number and ".ZLT" for a station).  Only the first
// line is read, and of it only the station's location number; positions past
// the end of a shorter line read as blanks.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace printer {
// The station's location number, "00" to "99".
inline constexpr Field UBICACION = text(551, 2, "PRN-UBICACION");
}  // namespace printer

inline const Layout ARCHIVO_PRINTER{"ARCHIVO-PRINTER",
                                    Organization::LineSequential,
                                    664,
                                    {},
                                    {printer::UBICACION},
                                    "\\PROG\\DATOS\\PRINTER.ZLT"};
IPS_REGISTER_LAYOUT(ARCHIVO_PRINTER);

}  // namespace ips::rec
