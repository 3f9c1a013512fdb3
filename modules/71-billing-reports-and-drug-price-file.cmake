# Billing reports: the invoice-state report of a payer's (or every payer's)
# invoices for the accounting period, and the stub that checks a
# stock-movement file opens.
set(S endpoints/71-billing-reports-and-drug-price-file)
ips_module(invoice-state-report SOURCE ${S}/invoice-state-report.cpp)
ips_module(stock-voucher-report-stub SOURCE ${S}/stock-voucher-report-stub.cpp ROUTINES KQ-LETTER)
