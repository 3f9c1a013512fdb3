// PLANO-RECIBOS: a bank's receipts file for the receipts import, one payment
// a line: invoice prefix letter, invoice number and amount, separated by ",",
// lines of up to 20,000 characters (only the first three fields are read).
#pragma once
#include "vocabulary/record.h"

namespace ips::rec {

inline const Layout PLANO_RECIBOS{"PLANO-RECIBOS", Organization::LineSequential, 20000, {}, {}, ""};
IPS_REGISTER_LAYOUT(PLANO_RECIBOS);

}  // namespace ips::rec
