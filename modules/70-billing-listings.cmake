# Billing listings: a period's surgery billing by payment column, a
# patient's billed items voucher by voucher, a month's billing per invoice
# and service class, the month's invoice register with payments, and one
# invoice's IFRS receivables with running totals.  They share the billing
# report kit (endpoints/shared/billing-report-kit.cpp).
set(S endpoints/70-billing-listings)
set(KIT endpoints/shared/billing-report-kit.cpp)
ips_module(billing-period-report SOURCE ${S}/billing-period-report.cpp ${KIT} ROUTINES CON003)
ips_module(billed-item-listing SOURCE ${S}/billed-item-listing.cpp ${KIT} ROUTINES CON003)
ips_module(bill-summary-report SOURCE ${S}/bill-summary-report.cpp ${KIT} ROUTINES CON003)
ips_module(bill-register-listing SOURCE ${S}/bill-register-listing.cpp ${KIT} ROUTINES CON003)
ips_module(receivables-listing SOURCE ${S}/receivables-listing.cpp ${KIT} ROUTINES CON003)
