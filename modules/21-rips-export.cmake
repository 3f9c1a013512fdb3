# RIPS export of a remittance: the transactions step, with the discount
# total and the copayment work file of its invoices.
set(S endpoints/21-rips-export)
ips_module(rips-transactions-export SOURCE ${S}/rips-transactions-export.cpp
           ROUTINES rips-lines patient-prior-invoices-R patient-prior-invoices-PU)
