// ARCHIVO-PLANO: a statutory submission file of the export folder, one
// "|"-separated line a record, written as 1000-character line-sequential
// records (the text and the line end).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout ARCHIVO_PLANO{"ARCHIVO-PLANO", Organization::LineSequential, 1000, {}, {}, ""};
IPS_REGISTER_LAYOUT(ARCHIVO_PLANO);

}  // namespace ips::rec
