# Invoice-header utilities: the batch recompute of a prefix and date range's
# active headers from their vouchers (the routine header-batch-recompute's
# endpoint form) and the invoice balances by payer at a cut-off date.
set(S endpoints/74-invoice-header-utilities)
ips_module(header-batch-recompute SOURCE ${S}/header-batch-recompute.cpp ROUTINES header-batch-recompute)
ips_module(invoice-balances-by-payer SOURCE ${S}/invoice-balances-by-payer.cpp)
