// ARCHIVO-ERRORFORM: the catalogue of form errors, one 32000-byte record per
// two-character code with the error's name, shared by every company of the
// data share.  The form-error save writes the code and the name; a
// modification keeps every other byte as it was read.  Nothing deletes a
// record and nothing makes the file: it is laid before the first save.
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

namespace errorform {
inline constexpr Field CODIGO = text(0, 2, "cod");
inline constexpr Field NOMBRE = text(2, 30, "nombre");
}  // namespace errorform

inline const Layout ARCHIVO_ERRORFORM{
    "ARCHIVO-ERRORFORM", Organization::Indexed, 32000,
    {key(errorform::CODIGO), key(errorform::NOMBRE, kDuplicates)},
    {errorform::CODIGO, errorform::NOMBRE},
    "PROG\\DATOS\\KQ-ERRFORMU.DAT"};
IPS_REGISTER_LAYOUT(ARCHIVO_ERRORFORM);

}  // namespace ips::rec
