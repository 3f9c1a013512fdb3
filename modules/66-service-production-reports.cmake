# Service production and drug billing reports: the services billed in a
# period per payer and production category, and its older build (the single
# voucher file, the older patient record and work file).
set(S endpoints/66-service-production-and-drug-billing-reports)
ips_module(production-by-service SOURCE ${S}/production-by-service.cpp)
ips_module(production-by-service-old SOURCE ${S}/production-by-service.cpp OPTIONS IPS_PRODUCTION_OLD)
# The period's production counted into the numbered summary lines by user
# type, the finished dental treatments (BUSC-TRA-TER-ODO) among them.
ips_module(production-summary SOURCE ${S}/production-summary.cpp ROUTINES BUSC-TRA-TER-ODO)
# The non-benefit-plan drugs of a period's closed invoices, with the
# consultation-diagnosis routine consult-billing-batch-R4 linked beside it.
ips_module(dispensed-drug-report SOURCE ${S}/dispensed-drug-report.cpp ROUTINES consult-billing-batch-R4)
# An invoice's billed items with what a recovery claim for drugs outside the
# benefit plan needs, and the patient's justification
# (patient-appointment-history-NP).
ips_module(nonpos-drug-detail SOURCE ${S}/nonpos-drug-detail.cpp ROUTINES patient-appointment-history-NP)
