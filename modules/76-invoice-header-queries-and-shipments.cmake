# Invoice header queries and shipments: the account lists and detail, the
# payer's invoices, the other-account checks, the copay total, the discharge
# order scan and the remittance lists.
set(S endpoints/76-invoice-header-queries-and-shipments)
ips_module(account-number-list SOURCE ${S}/account-number-list.cpp)
ips_module(account-number-detail SOURCE ${S}/account-number-detail.cpp ROUTINES KQ-LETTER)
ips_module(invoices-by-payer SOURCE ${S}/invoices-by-payer.cpp)
ips_module(duplicate-invoice-check SOURCE ${S}/duplicate-invoice-check.cpp)
ips_module(duplicate-invoice-audit SOURCE ${S}/duplicate-invoice-check.cpp OPTIONS IPS_SAME_AUTHORIZATION)
ips_module(account-copay-check SOURCE ${S}/account-copay-check.cpp)
ips_module(discharge-order-scan SOURCE ${S}/discharge-order-scan.cpp)
ips_module(invoice-shipment-list SOURCE ${S}/shipment-list.cpp)
ips_module(electronic-shipment-list SOURCE ${S}/shipment-list.cpp OPTIONS IPS_ELECTRONIC_SHIPMENTS)
ips_module(furips-shipment-list SOURCE ${S}/furips-shipment-list.cpp)
