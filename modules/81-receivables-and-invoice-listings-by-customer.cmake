# Receivables and invoice listings by customer: the receivables by customer
# and the invoice filing status.
set(S endpoints/81-receivables-and-invoice-listings-by-customer)
ips_module(receivables-by-customer SOURCE ${S}/receivables-by-customer.cpp endpoints/shared/aging.cpp ROUTINES KQ-LETTER)
ips_module(invoice-filing-status SOURCE ${S}/invoice-filing-status.cpp endpoints/shared/aging.cpp)
ips_module(customer-invoice-totals SOURCE ${S}/customer-invoice-totals.cpp endpoints/shared/aging.cpp)
ips_module(activity-invoice-totals SOURCE ${S}/activity-invoice-totals.cpp endpoints/shared/aging.cpp)
ips_module(receivables-list-trial SOURCE ${S}/receivables-list-trial.cpp endpoints/shared/aging.cpp ROUTINES KQ-LETTER)
