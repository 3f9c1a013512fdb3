# Invoice-header utilities: the batch recompute of a prefix and date range's
# active headers from their vouchers (the routine header-batch-recompute's
# endpoint form) and the invoice balances by payer at a cut-off date.
set(S endpoints/74-invoice-header-utilities)
ips_module(header-batch-recompute SOURCE ${S}/header-batch-recompute.cpp ROUTINES header-batch-recompute)
ips_module(invoice-balances-by-payer SOURCE ${S}/invoice-balances-by-payer.cpp)
# The invoices sent back by payers: the next or last return number and the
# save of a return, and the returns listed with their invoice, sender and reason.
ips_module(invoice-returns-edit SOURCE ${S}/invoice-returns-edit.cpp)
ips_module(invoice-returns-list SOURCE ${S}/invoice-returns-list.cpp)
# One invoice's summary: its state in words, dates, amounts and balance.
ips_module(invoice-voucher-list SOURCE ${S}/invoice-voucher-list.cpp)
# Fifteen fields of one invoice header overwritten from the request.
ips_module(invoice-header-update SOURCE ${S}/invoice-header-update.cpp)
# The filing of one invoice or of a remittance's invoices with their due
# date, the electronic submission's result, a remittance's date; it carries
# the leap-year test KQ-BISIESTO.
ips_module(shipment-date-update SOURCE ${S}/shipment-date-update.cpp ROUTINES KQ-BISIESTO)
# The statutory invoice report list.
ips_module(monthly-range-totals SOURCE ${S}/monthly-range-totals.cpp)
