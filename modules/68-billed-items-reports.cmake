# Billed items and payment-type reports: the medication billing detail of
# an invoice, its vouchers of the eight voucher files priced by tariff kind
# and agreement percentage; the payment summary of one third party's
# vouchers of a class in the control period; the revenue of a period's
# vouchers by service line and payment type, the dispensing order report of
# a period's vouchers per voucher or per line and the detail of their
# dispensed items (on the billing report kit).
set(S endpoints/68-billed-items-and-payment-type-reports)
set(KIT endpoints/shared/billing-report-kit.cpp)
ips_module(medication-billing-detail-report SOURCE ${S}/medication-billing-detail-report.cpp)
ips_module(voucher-payment-summary SOURCE ${S}/voucher-payment-summary.cpp)
ips_module(revenue-by-payment-report SOURCE ${S}/revenue-by-payment-report.cpp ${KIT} ROUTINES CON003)
ips_module(dispensing-order-report SOURCE ${S}/dispensing-order-report.cpp ${KIT} ROUTINES CON003)
ips_module(dispensed-items-detail-report SOURCE ${S}/dispensed-items-detail-report.cpp ${KIT} ROUTINES CON003)
