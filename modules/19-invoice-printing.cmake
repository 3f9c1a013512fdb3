# Invoice printing: the detailed print data of an invoice and the update of
# its co-payment terms.
set(S endpoints/19-invoice-printing)
ips_module(invoice-print-detail SOURCE ${S}/invoice-print-detail.cpp ${S}/invoice-print-lines.cpp ROUTINES KQ-LETTER)
ips_module(invoice-header-amount-update SOURCE ${S}/invoice-header-amount-update.cpp)
# The settled print of a payer's range of invoices (re-totalled, blocked,
# closed and posted again on the way) and the invoice print screen's header
# print, header updates, close and line pass.
ips_module(invoice-print-settled SOURCE ${S}/invoice-print-settled.cpp
           ROUTINES bill-number-record-save copayment-totals bill-value-totals bill-posting-entry-list
                    outpatient-bill-posting)
ips_module(invoice-print-header SOURCE ${S}/invoice-print-header.cpp ROUTINES KQ-LETTER)
