// PLANO-CAR: the text files the invoice header tools read from the
// flat-file folder, line by line.  The due-date CSV ("CARTERAFECHA.CSV",
// 277-character lines of five comma-separated fields: invoice identifier,
// amount, two fields not read, the due date DD/MM/YYYY) and the invoice-key
// list of the reopening (one 7-character invoice key a line).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout PLANO_CAR{"PLANO-CAR", Organization::LineSequential, 277, {}, {}, "C:\\ZELTRIO\\PLANOS\\CARTERAFECHA.CSV"};
IPS_REGISTER_LAYOUT(PLANO_CAR);

inline const Layout PLANO_CAR_LLAVES{"PLANO-CAR-LLAVES", Organization::LineSequential, 7, {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_CAR_LLAVES);

}  // namespace ips::rec
