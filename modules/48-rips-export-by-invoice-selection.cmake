# RIPS export by invoice selection: the four steps of the chain.
set(S endpoints/48-rips-export-by-invoice-selection)
ips_module(rips-selection-transactions SOURCE ${S}/rips-selection-transactions.cpp
           ROUTINES rips-lines account-number-list-W)
ips_module(rips-selection-users SOURCE ${S}/rips-selection-users.cpp ROUTINES rips-lines)
ips_module(rips-selection-control SOURCE ${S}/rips-selection-control.cpp ROUTINES rips-lines)
