# Receivables and invoice listings by customer: the invoice filing status.
set(S endpoints/81-receivables-and-invoice-listings-by-customer)
ips_module(invoice-filing-status SOURCE ${S}/invoice-filing-status.cpp endpoints/shared/aging.cpp)
