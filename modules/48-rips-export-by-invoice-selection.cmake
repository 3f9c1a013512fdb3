# RIPS export by invoice selection: the four steps of the chain.
set(S endpoints/48-rips-export-by-invoice-selection)
ips_module(rips-selection-transactions SOURCE ${S}/rips-selection-transactions.cpp endpoints/shared/rips-steps.cpp
           ROUTINES rips-lines account-number-list-W)
ips_module(rips-selection-users SOURCE ${S}/rips-selection-users.cpp endpoints/shared/rips-steps.cpp ROUTINES rips-lines)
ips_module(rips-selection-control SOURCE ${S}/rips-selection-control.cpp endpoints/shared/rips-steps.cpp ROUTINES rips-lines)
set(SS ${S}/rips-selection-services)
ips_module(rips-selection-services SOURCE ${SS}/run.cpp ${SS}/checks.cpp ${SS}/classify.cpp ${SS}/lines.cpp ${SS}/drugs.cpp
           ROUTINES rips-lines drug-equivalence-lookup patient-prior-invoices-CA patient-prior-invoices-CF
           patient-prior-invoices-CC)
