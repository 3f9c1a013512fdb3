# Service production and drug billing reports: the services billed in a
# period per payer and production category, and its older build (the single
# voucher file, the older patient record and work file).
set(S endpoints/66-service-production-and-drug-billing-reports)
ips_module(production-by-service SOURCE ${S}/production-by-service.cpp)
ips_module(production-by-service-old SOURCE ${S}/production-by-service.cpp OPTIONS IPS_PRODUCTION_OLD)
# The period's production counted into the numbered summary lines by user
# type, the finished dental treatments (BUSC-TRA-TER-ODO) among them.
ips_module(production-summary SOURCE ${S}/production-summary.cpp ROUTINES BUSC-TRA-TER-ODO)
