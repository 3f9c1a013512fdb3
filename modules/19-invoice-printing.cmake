# Invoice printing: the detailed print data of an invoice and the update of
# its co-payment terms.
set(S endpoints/19-invoice-printing)
ips_module(invoice-print-detail SOURCE ${S}/invoice-print-detail.cpp ${S}/invoice-print-lines.cpp ROUTINES KQ-LETTER)
ips_module(invoice-header-amount-update SOURCE ${S}/invoice-header-amount-update.cpp)
