# RIPS export of a remittance: the transactions step, with the discount
# total and the copayment work file of its invoices.
set(S endpoints/21-rips-export)
ips_module(rips-transactions-export SOURCE ${S}/rips-transactions-export.cpp endpoints/shared/rips-steps.cpp
           ROUTINES rips-lines patient-prior-invoices-R patient-prior-invoices-PU)
# The service files step: the five service files of the remittance written
# invoice by invoice, the transactions' totals stored back.
ips_module(rips-services-export SOURCE ${S}/rips-services-export.cpp
           ROUTINES rips-lines rips-service-files-write remittance-consult-billing patient-prior-invoices-CA
                    patient-prior-invoices-CB drug-equivalence-lookup LOG)
# The closing step: the transactions, grouped-services, copayments and
# control files, the counts stored in the remittance.
ips_module(rips-control-file-export SOURCE ${S}/rips-control-file-export.cpp endpoints/shared/rips-steps.cpp ROUTINES rips-lines)
