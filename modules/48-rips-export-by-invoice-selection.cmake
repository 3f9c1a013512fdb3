# RIPS export by invoice selection: the four steps of the chain.
set(S endpoints/48-rips-export-by-invoice-selection)
ips_module(rips-selection-transactions SOURCE ${S}/rips-selection-transactions.cpp
           ROUTINES rips-lines account-number-list-W)
