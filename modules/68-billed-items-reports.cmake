# Billed items and payment-type reports: the medication billing detail of
# an invoice, its vouchers of the eight voucher files priced by tariff kind
# and agreement percentage.
set(S endpoints/68-billed-items-and-payment-type-reports)
ips_module(medication-billing-detail-report SOURCE ${S}/medication-billing-detail-report.cpp)
